// The figures of one NC program that batch checks need: element, move and
// arc counts, the end point, the path's box, and machining time and travel
// per G00 to G03.  The program is read as the viewer reads it, with the
// default tool path settings: start point (0, 0, 200), rapid feedrate
// 16000 mm/min, arc precision 0.001 mm, least input increment 0.001 mm.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "nc/ZtNcCode.h"
#include "plugin_interface/PluginRegistry.h"

struct CNcInspection {
  std::string file;
  std::string error;  // empty when the program was read
  size_t elements = 0;
  size_t moves = 0;  // line and arc elements
  size_t arcs = 0;
  CZtNcPoint end{0, 0, 0};
  CZtNcPoint min{0, 0, 0}, max{0, 0, 0};  // the path's box, start point included
  std::array<float, 4> timeTotals{};      // seconds of G00, G01, G02, G03
  std::array<float, 4> lengthTotals{};    // millimetres of G00, G01, G02, G03
};

// True when path leads to a file that no import plug-in takes: such a file
// is read as an NC program.
bool IsNcProgramFile(const CPluginRegistry& plugins, const std::string& path);

CNcInspection InspectNcFile(const std::string& path);

// One line per file: readable text, or one JSON object with the keys file,
// elements, moves, arcs, end, min, max, timeTotals and lengthTotals (or
// file and error).
std::string FormatNcInspectionText(const CNcInspection& inspection);
std::string FormatNcInspectionJson(const CNcInspection& inspection);
