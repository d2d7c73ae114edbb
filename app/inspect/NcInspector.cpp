/*
 * Reads an NC program with the default tool path settings and reports its element, move and arc
 * counts, its end point, the path's box, and time and travel totals for G00 to G03, as one text
 * line or one JSON object. IsNcProgramFile picks this path for any file that resolves but that no
 * import plug-in accepts.
 */
#include "app/inspect/NcInspector.h"

#include <charconv>
#include <cmath>

#include "app/inspect/ModelInspector.h"
#include "nc/NcProgramReader.h"
#include "plugin_interface/ModelFileLoader.h"

namespace {

// Shortest text that reads back as the same float; JSON has no NaN.
std::string Number(float value) {
  if (!std::isfinite(value)) return "null";
  char buffer[64];
  // The float overload gives the shortest text for a float, so 0.1f prints as "0.1" and not with a
  // double's extra digits.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string Fixed(float value) {
  // Non-finite values get their own words in the text form; finite ones are widened to double and
  // printed with four decimals.
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf";
  char buffer[512];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, 4);
  return std::string(buffer, result.ptr);
}

std::string Triple(const CZtNcPoint& p, bool json) {
  if (json) return "[" + Number(p.x) + "," + Number(p.y) + "," + Number(p.z) + "]";
  return "(" + Fixed(p.x) + ", " + Fixed(p.y) + ", " + Fixed(p.z) + ")";
}

// Entries 0 to 3 belong to G00, G01, G02 and G03 in that order.
std::string Totals(const std::array<float, 4>& totals, bool json) {
  if (json) {
    return "[" + Number(totals[0]) + "," + Number(totals[1]) + "," + Number(totals[2]) + "," +
           Number(totals[3]) + "]";
  }
  return "G00 " + Fixed(totals[0]) + " G01 " + Fixed(totals[1]) + " G02 " + Fixed(totals[2]) + " G03 " +
         Fixed(totals[3]);
}

}  // namespace

bool IsNcProgramFile(const CPluginRegistry& plugins, const std::string& path) {
  std::string resolved;
  // A path that cannot be resolved counts as no NC program, so it goes to the model reader, which
  // reports the error.
  return ResolveModelFilePath(path, resolved) == ModelFileError::kNone &&
         ChooseImportPlugin(plugins, resolved) < 0;
}

CNcInspection InspectNcFile(const std::string& path) {
  CNcInspection result;
  result.file = path;
  CZtNcCodePtrArray array;  // the tool path defaults
  // Any return value other than 1 counts as a failed read.
  if (ReadNcProgram(path.c_str(), array) != 1) {
    result.error = "ファイル読み込み失敗";
    return result;
  }
  result.elements = array.codes.size();
  for (const CZtNcCode* code : array.codes) {
    const int type = code->GetCodeType();
    // Every element that is not plain counts as a move, so arcs are also counted among the moves.
    if (type != NC_CODE_TYPE_PLAIN) ++result.moves;
    if (type == NC_CODE_TYPE_ARC) ++result.arcs;
  }
  // The end point is the end of the program's last element.
  result.end = array.codes.back()->end;
  array.GetPathBoundingBox(result.min, result.max);
  result.timeTotals = array.GetTimeTotals();
  result.lengthTotals = array.GetLengthTotals();
  return result;
}

std::string FormatNcInspectionText(const CNcInspection& r) {
  if (!r.error.empty()) return r.file + ": " + r.error;
  return r.file + ": " + std::to_string(r.elements) + " elements, " + std::to_string(r.moves) + " moves, " +
         std::to_string(r.arcs) + " arcs, end " + Triple(r.end, false) + ", min " + Triple(r.min, false) +
         ", max " + Triple(r.max, false) + ", time " + Totals(r.timeTotals, false) + " s, travel " +
         Totals(r.lengthTotals, false) + " mm";
}

std::string FormatNcInspectionJson(const CNcInspection& r) {
  std::string json = "{\"file\":" + JsonString(r.file);
  // The error object carries only the keys file and error.
  if (!r.error.empty()) return json + ",\"error\":" + JsonString(r.error) + "}";
  json += ",\"elements\":" + std::to_string(r.elements);
  json += ",\"moves\":" + std::to_string(r.moves);
  json += ",\"arcs\":" + std::to_string(r.arcs);
  json += ",\"end\":" + Triple(r.end, true);
  json += ",\"min\":" + Triple(r.min, true);
  json += ",\"max\":" + Triple(r.max, true);
  json += ",\"timeTotals\":" + Totals(r.timeTotals, true);
  json += ",\"lengthTotals\":" + Totals(r.lengthTotals, true);
  return json + "}";
}
