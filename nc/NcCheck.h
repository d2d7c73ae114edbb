// The checks an NC check plug-in runs over a program, as the viewer keeps
// them: one item per check with its reference value and the element
// indices its last run reported.
//
// A check is foreign code, so what it hands back is trusted no further than
// the block it returned: at most as many indices as the block holds are
// read, and indices that name no element (nor the start point) are dropped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugin_interface/ModelExchange.h"

class CZtNcCodePtrArray;
struct NcCheckPluginEntry;

struct CNcCheckItem {
  bool hasRun = false;  // the check has run successfully at least once
  CheckNcCodeFunction check = nullptr;
  std::wstring name;              // "チェック名"
  std::vector<int32_t> hitLines;  // element indices of the last run
  double referenceValue = 0.0;    // passed to the check
  std::wstring referenceName;     // "基準値名"; empty: no reference value

  bool HasReferenceValue() const { return !referenceName.empty(); }
};

// One item per check plug-in, in list order, with the plug-in's name,
// description (the reference value's name) and reference value.
std::vector<CNcCheckItem> MakeNcCheckItems(const std::vector<NcCheckPluginEntry>& plugins);

// Runs item's check over codes.  False (the item unchanged) when there is
// no check or it does not return 1; else the item has run and holds the
// reported indices that name an element or the start point (the element
// count), in the order reported, duplicates kept.  The returned block is
// freed either way.
bool RunNcCheck(CNcCheckItem& item, const CZtNcCodePtrArray& codes);

// The settings key of an item's reference value: "name_referenceName".
// Empty for an item without a reference value, which is not saved.
std::wstring NcCheckSettingsKey(const CNcCheckItem& item);

// The cells of a check row: "基準値名", "基準値" ("%9.4lf") and "行数"
// ("%5d", or "未" before the first run); "N/A" for an item without a
// reference value.
std::wstring NcCheckReferenceNameText(const CNcCheckItem& item);
std::wstring NcCheckReferenceValueText(const CNcCheckItem& item);
std::wstring NcCheckHitCountText(const CNcCheckItem& item);
