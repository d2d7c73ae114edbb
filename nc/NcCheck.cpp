#include "nc/NcCheck.h"

#include <algorithm>
#include <cstdio>

#include "nc/ZtNcCode.h"
#include "plugin_interface/DecimalText.h"
#include "plugin_interface/PluginRegistry.h"
#include "plugin_interface/TextCodec.h"

namespace {

// Copies the usable entries of a returned block into hits.
void TakeHits(HGLOBAL block, uint32_t reported, size_t elementCount, std::vector<int32_t>& hits) {
  hits.clear();
  if (!block || reported == 0) return;
  const size_t held = GlobalSize(block) / sizeof(uint32_t);
  const size_t usable = std::min<size_t>(reported, held);
  const auto* entries = static_cast<const uint32_t*>(GlobalLock(block));
  if (!entries) return;
  hits.reserve(usable);
  for (size_t k = 0; k < usable; ++k) {
    // The element count stands for the start point, as the path's queries take it.
    if (entries[k] <= elementCount && entries[k] <= static_cast<uint32_t>(INT32_MAX))
      hits.push_back(static_cast<int32_t>(entries[k]));
  }
  GlobalUnlock(block);
}

}  // namespace

std::vector<CNcCheckItem> MakeNcCheckItems(const std::vector<NcCheckPluginEntry>& plugins) {
  std::vector<CNcCheckItem> items;
  items.reserve(plugins.size());
  for (const NcCheckPluginEntry& plugin : plugins) {
    CNcCheckItem item;
    item.check = plugin.checkNcCode;
    item.name = plugin.name;
    item.referenceName = plugin.description;
    item.referenceValue = plugin.referenceValue;
    items.push_back(std::move(item));
  }
  return items;
}

bool RunNcCheck(CNcCheckItem& item, const CZtNcCodePtrArray& codes) {
  if (!item.check) return false;
  uint32_t count = 0;
  HGLOBAL block = nullptr;
  const int result = item.check(&codes, &count, &block, item.referenceValue);
  if (result == 1) {
    TakeHits(block, count, codes.codes.size(), item.hitLines);
    item.hasRun = true;
  }
  // Unlocked and freed whatever the result: a block left locked by the
  // plug-in goes too.
  GlobalFree(block);
  return result == 1;
}

std::wstring NcCheckSettingsKey(const CNcCheckItem& item) {
  if (!item.HasReferenceValue()) return {};
  return item.name + L"_" + item.referenceName;
}

std::wstring NcCheckReferenceNameText(const CNcCheckItem& item) {
  return item.HasReferenceValue() ? item.referenceName : std::wstring(L"N/A");
}

std::wstring NcCheckReferenceValueText(const CNcCheckItem& item) {
  if (!item.HasReferenceValue()) return L"N/A";
  // "%9.4lf" of the C locale, whatever locale the user's program runs in.
  std::string text = FormatFixedText(item.referenceValue, 4);
  if (text.size() < 9) text.insert(0, 9 - text.size(), ' ');
  return WideFromUtf8(text);
}

std::wstring NcCheckHitCountText(const CNcCheckItem& item) {
  if (!item.hasRun) return L"未";
  char text[32];
  std::snprintf(text, sizeof text, "%5zu", item.hitLines.size());
  return WideFromUtf8(text);
}
