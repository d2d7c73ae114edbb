/*
 * Loads one model file through the import plug-ins and measures it: facet count, the bounding box
 * of the vertices the triangles use, projected area, gap edges, and volume when the surface is
 * closed. The result is printed as one text line or one JSON object; a non-empty error reduces
 * both forms to the file name and the error.
 */
#include "app/inspect/ModelInspector.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "geometry/ProjectionArea.h"
#include "geometry/ZtMeshAdjacency.h"
#include "geometry/ZtVolume.h"
#include "plugin_interface/ModelFileLoader.h"
#include "plugin_interface/TextCodec.h"

namespace {

// Only vertices that a triangle refers to by a valid index and that have finite coordinates count.
// The first such vertex seeds both min and max, so hasBox stays false when none qualifies.
void MeasureBox(const CZtModel& model, CModelInspection& result) {
  const auto vertexCount = static_cast<int64_t>(model.vertices.size());
  for (const CZtIndexedTriangle& t : model.triangles)
    for (int32_t index : t.vertexIndex) {
      if (index < 0 || index >= vertexCount) continue;
      const TZtVector3<float>& p = model.vertices[static_cast<size_t>(index)];
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
      if (!result.hasBox) {
        result.min = result.max = p;
        result.hasBox = true;
        continue;
      }
      result.min = {std::fmin(result.min.x, p.x), std::fmin(result.min.y, p.y), std::fmin(result.min.z, p.z)};
      result.max = {std::fmax(result.max.x, p.x), std::fmax(result.max.y, p.y), std::fmax(result.max.z, p.z)};
    }
}

// Shortest text that reads back as the same double; JSON has no NaN.
std::string Number(double value) {
  if (!std::isfinite(value)) return "null";
  char buffer[64];
  // Without a format argument, to_chars writes the shortest text that reads back as the same
  // double; 64 characters hold any such text.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string Fixed(double value) {
  if (!std::isfinite(value)) return "nan";
  // Fixed notation of a huge double writes every integer digit, which can be over 300 characters,
  // hence the large buffer; 2.5 prints as "2.5000".
  char buffer[512];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
  return std::string(buffer, result.ptr);
}

std::string Triple(const TZtVector3<float>& p, bool json) {
  if (json) return "[" + Number(p.x) + "," + Number(p.y) + "," + Number(p.z) + "]";
  return "(" + Fixed(p.x) + ", " + Fixed(p.y) + ", " + Fixed(p.z) + ")";
}

}  // namespace

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t length = Utf8CharacterLength(std::string_view(text).substr(i));
    char escape[8];
    if (length == 0) {
      std::snprintf(escape, sizeof escape, "\\udc%02x", c);
      out += escape;
      ++i;
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          std::snprintf(escape, sizeof escape, "\\u%04x", c);
          out += escape;
        } else {
          out.append(text, i, length);
        }
    }
    i += length;
  }
  return out + "\"";
}

CModelInspection InspectModelFile(const CPluginRegistry& plugins, const std::string& path,
                                  int divisionCount) {
  CModelInspection result;
  result.file = path;
  // A load without a model ends the inspection with only the file name and the error text.
  ModelFileResult loaded = LoadModelFile(plugins, path);
  if (!loaded.model) {
    result.error = ModelFileErrorText(loaded.error);
    return result;
  }
  CZtModel& model = *loaded.model;

  result.facets = static_cast<uint32_t>(model.triangles.size());
  MeasureBox(model, result);
  std::vector<CZtPolygon2f> polygons;
  // The area is summed over every polygon of the projection; when the projection fails,
  // projectedArea stays empty.
  if (ProjectionLoopsByDivision(model, divisionCount, polygons)) {
    float area = 0.0f;
    for (const CZtPolygon2f& polygon : polygons) area += PolygonArea(polygon);
    result.projectedArea = area;
  }
  std::vector<CZtEdge> edges;
  // The boundary edges found are the model's gap edges, and their count is reported even when the
  // surface is open.
  result.closed = FindBoundaryEdges(&model, edges);
  result.gapEdges = static_cast<uint32_t>(edges.size());
  float volume = 0.0f;
  // Volume is computed only for a closed surface and is kept only when SignedVolume succeeds.
  if (result.closed && SignedVolume(&model, &volume)) result.volume = volume;
  return result;
}

std::string FormatInspectionText(const CModelInspection& r) {
  if (!r.error.empty()) return r.file + ": " + r.error;
  std::string text = r.file + ": " + std::to_string(r.facets) + " facets, ";
  // Gives, for example, "closed" or "open (3 gap edges)".
  text += r.closed ? "closed" : "open (" + std::to_string(r.gapEdges) + " gap edges)";
  text += ", volume " + (r.volume ? Fixed(*r.volume) : std::string("-"));
  if (r.hasBox) text += ", min " + Triple(r.min, false) + ", max " + Triple(r.max, false);
  text += ", projected area " + (r.projectedArea ? Fixed(*r.projectedArea) : std::string("計算失敗"));
  return text;
}

std::string FormatInspectionJson(const CModelInspection& r) {
  std::string json = "{\"file\":" + JsonString(r.file);
  if (!r.error.empty()) return json + ",\"error\":" + JsonString(r.error) + "}";
  json += ",\"facets\":" + std::to_string(r.facets);
  json += std::string(",\"closed\":") + (r.closed ? "true" : "false");
  json += ",\"gapEdges\":" + std::to_string(r.gapEdges);
  // A missing volume, box or area becomes JSON null rather than being left out, so every object
  // has the same keys.
  json += ",\"volume\":" + (r.volume ? Number(*r.volume) : std::string("null"));
  json += ",\"min\":" + (r.hasBox ? Triple(r.min, true) : std::string("null"));
  json += ",\"max\":" + (r.hasBox ? Triple(r.max, true) : std::string("null"));
  json += ",\"projectedArea\":" + (r.projectedArea ? Number(*r.projectedArea) : std::string("null"));
  return json + "}";
}
