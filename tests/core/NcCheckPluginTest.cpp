// The plain C view of the element array that NC check plug-ins read: a
// check compiled as C (NcCheckPluginExample.c) walks a real array, calls
// the virtual operations through their tables and reads the polylines, and
// must see what the C++ classes hold.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "nc/NcProgramReader.h"
#include "plugin_interface/ModelExchange.h"
#include "support/TestSupport.h"

extern "C" {
struct NcElementView {
  int type;
  int32_t modalFlags, wordFlags;
  float feedrate, length;
  NcPoint3 end, boxMin, boxMax;
  char text[64];
  float radius, startAngle, sweepAngle;
  NcPoint3 centre, lastPoint;
  size_t pointCount;
};
int ExampleCheckNcCode(const void* ncCodes, uint32_t* hitCount, HGLOBAL* hits, double referenceValue);
int ExampleViewNcElement(const void* ncCodes, size_t i, NcElementView* view);
void ExampleNcSettings(const void* ncCodes, NcPoint3* startPoint, float settings[3]);
}

namespace {

bool Same(const NcPoint3& a, const CZtNcPoint& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

TEST(NcCheckPlugin, ACCheckSeesWhatTheClassesHold) {
  testsupport::TempDir folder;
  const std::string path = folder.File("program.nc");
  testsupport::WriteFile(path,
                         "G90 G17 G00 X10. Y0 Z5.\n"
                         "G01 Z-1. F300 (plunge)\n"
                         "G02 X0 Y-10. I-10. J0\n"
                         "G18 G03 X-10. Z-11. I0 K-10.\n"
                         "M05\n");
  CZtNcCodePtrArray array;
  array.startPoint = {1, 2, 3};
  array.arcPrecision = 0.01f;
  ASSERT_EQ(ReadNcProgram(path.c_str(), array), 1);
  ASSERT_EQ(array.codes.size(), 5u);

  NcPoint3 start;
  float settings[3];
  ExampleNcSettings(&array, &start, settings);
  EXPECT_TRUE(Same(start, array.startPoint));
  EXPECT_EQ(settings[0], array.rapidFeedrate);
  EXPECT_EQ(settings[1], array.arcPrecision);
  EXPECT_EQ(settings[2], array.leastInputIncrement);

  for (size_t i = 0; i < array.codes.size(); ++i) {
    SCOPED_TRACE(i);
    const CZtNcCode& code = *array.codes[i];
    NcElementView view;
    ASSERT_EQ(ExampleViewNcElement(&array, i, &view), 1);
    EXPECT_EQ(view.type, code.GetCodeType());
    EXPECT_EQ(view.modalFlags, code.modalFlags);
    EXPECT_EQ(view.wordFlags, code.wordFlags);
    EXPECT_EQ(view.feedrate, code.feedrate);
    EXPECT_STREQ(view.text, code.text);
    EXPECT_TRUE(Same(view.end, code.end));
    const CZtNcPoint prev = array.GetPreviousPoint(i);
    EXPECT_EQ(view.length, code.GetLength(prev));
    CZtNcPoint min, max;
    code.GetBoundingBox(prev, min, max);
    EXPECT_TRUE(Same(view.boxMin, min));
    EXPECT_TRUE(Same(view.boxMax, max));
    if (code.GetCodeType() != NC_CODE_TYPE_ARC) continue;
    const auto& arc = static_cast<const CZtNcCodeArc&>(code);
    EXPECT_EQ(view.radius, arc.radius);
    EXPECT_EQ(view.startAngle, arc.startAngle);
    EXPECT_EQ(view.sweepAngle, arc.sweepAngle);
    EXPECT_TRUE(Same(view.centre, arc.centre));
    EXPECT_EQ(view.pointCount, arc.points.size());
    EXPECT_TRUE(Same(view.lastPoint, arc.points.back()));
  }
  // The arc element kinds are where the classes put them: two arcs, the
  // second in G18 with its length from the sweep and the rise.
  NcElementView arc;
  ExampleViewNcElement(&array, 3, &arc);
  EXPECT_EQ(arc.type, NC_CODE_TYPE_ARC);
  EXPECT_EQ(arc.modalFlags, NC_MODAL_G90 | NC_MODAL_G18 | NC_MODAL_G03);
}

TEST(NcCheckPlugin, ACheckReturnsItsHitsInABlock) {
  testsupport::TempDir folder;
  const std::string path = folder.File("program.nc");
  // Moves of 5, 1 and 30 mm; a quarter arc of radius 10 whose polyline at
  // precision 0.5 has 3 chords of 20 sin(pi/12) = 5.176 mm.
  testsupport::WriteFile(path, "G01 X5. Y0 Z0\nX6.\nX36.\nG02 X46. Y-10. I0 J-10.\n");
  CZtNcCodePtrArray array;
  array.startPoint = {0, 0, 0};
  array.arcPrecision = 0.5f;
  ASSERT_EQ(ReadNcProgram(path.c_str(), array), 1);
  struct Case {
    double reference;
    std::vector<uint32_t> hits;
  } cases[] = {{10, {2}}, {5.2, {2}}, {5.1, {2, 3}}, {4, {0, 2, 3}}, {0.5, {0, 1, 2, 3}}, {100, {}}};
  for (const Case& c : cases) {
    uint32_t count = 0;
    HGLOBAL block = nullptr;
    ASSERT_EQ(ExampleCheckNcCode(&array, &count, &block, c.reference), 1);
    const auto* entries = static_cast<const uint32_t*>(GlobalLock(block));
    EXPECT_EQ(std::vector<uint32_t>(entries, entries + count), c.hits) << c.reference;
    GlobalUnlock(block);
    GlobalFree(block);
  }
}

}  // namespace
