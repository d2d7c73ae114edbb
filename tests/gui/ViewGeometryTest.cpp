// The view chain's pure computations: point on an edge or facet under a
// click, selection buffer records, and the layout of the distance scales.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "view/OpenGLPickView.h"
#include "view/OpenGLUtilView.h"
#include "view/PickGeometry.h"

namespace {

using V3 = TZtVector3<float>;

void ExpectNear(const V3& actual, const V3& expected, float tolerance = 1e-6f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// ---------------------------------------------------------------------------
// Point on an edge

struct EdgeCase {
  const char* what;
  WindowPoint s0, s1;
  int x, y;
  float t;  // expected parameter along p0-p1
};

TEST(PointOnEdgeWindow, InterpolatesInModelSpaceAlongTheLongerWindowAxis) {
  const V3 p0{1.0f, 2.0f, 3.0f}, p1{5.0f, -2.0f, 7.0f};
  const EdgeCase cases[] = {
      {"midway", {0, 0}, {100, 0}, 50, 0, 0.5f},
      {"before p0 clamps to p0", {0, 0}, {100, 0}, -30, 0, 0.0f},
      {"beyond p1 clamps to p1", {0, 0}, {100, 0}, 130, 3, 1.0f},
      // A steep edge takes its parameter from y; x alone would clamp to 1.
      {"steep edge uses y", {0, 0}, {2, 10}, 50, 5, 0.5f},
      {"reversed direction", {100, 50}, {0, 50}, 25, 50, 0.75f},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectNear(PointOnEdgeWindow(c.x, c.y, c.s0, c.s1, p0, p1), p0 + (p1 - p0) * c.t);
  }
}

TEST(PointOnEdgeWindow, EndsOnOnePixelGiveP1) {
  const V3 p0{1.0f, 2.0f, 3.0f}, p1{5.0f, -2.0f, 7.0f};
  ExpectNear(PointOnEdgeWindow(3, 4, {10, 10}, {10, 10}, p0, p1), p1, 0.0f);
}

// ---------------------------------------------------------------------------
// Point on a facet

struct FacetCase {
  const char* what;
  float x, y;
  float u, v;  // expected weights of p1 - p0 and p2 - p0
};

TEST(PointOnFacetWindow, GivesThePointUnderTheClickOrTheNearestOfTheOutline) {
  // Window triangle (0,0) (10,0) (0,10); model corners deliberately unlike it.
  const WindowPoint s0{0, 0}, s1{10, 0}, s2{0, 10};
  const V3 p0{1.0f, 1.0f, 1.0f}, p1{3.0f, 1.0f, 0.0f}, p2{1.0f, 5.0f, 2.0f};
  const FacetCase cases[] = {
      {"inside", 2, 3, 0.2f, 0.3f},
      {"at a half pixel", 2.5f, 3.5f, 0.25f, 0.35f},
      {"corner p2", 0, 10, 0.0f, 1.0f},
      {"beyond the far edge", 8, 6, 0.6f, 0.4f},
      {"beyond the far edge, nearer p2", 3, 9, 0.2f, 0.8f},
      {"beyond the middle of the far edge", 6, 6, 0.5f, 0.5f},
      {"left of p0-p2", -5, 3, 0.0f, 0.3f},
      {"below p0-p1", 4, -7, 0.4f, 0.0f},
      {"beyond p0", -3, -3, 0.0f, 0.0f},
      {"beyond p1", 14, -2, 1.0f, 0.0f},
  };
  for (const FacetCase& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectNear(PointOnFacetWindow(c.x, c.y, s0, s1, s2, p0, p1, p2), p0 + (p1 - p0) * c.u + (p2 - p0) * c.v,
               1e-5f);
  }
}

TEST(PointOnFacetWindow, BesideALongThinTriangleStaysNextToTheClick) {
  // A sliver 100 pixels long and 1 high, as a fan of a round hole gives; a
  // click half a pixel above its long edge near the middle belongs on that
  // edge, not at the far corner p2.
  const WindowPoint s0{0, 0}, s1{100, 0}, s2{0, 1};
  const V3 p0{0.0f, 0.0f, 0.0f}, p1{100.0f, 0.0f, 0.0f}, p2{0.0f, 1.0f, 0.0f};
  const V3 point = PointOnFacetWindow(50.0f, 1.0f, s0, s1, s2, p0, p1, p2);
  // The model matches the window here: the distance is in pixels.
  EXPECT_LE(std::hypot(point.x - 50.0f, point.y - 1.0f), 0.5f) << point.x << " " << point.y;
  EXPECT_NEAR(point.x + 100.0f * point.y, 100.0f, 1e-3f) << "on the long edge";
}

TEST(PointOnFacetWindow, EdgeOnTriangleGivesTheNearestPointP0P2First) {
  // Collinear on the window's x axis: det = 0.
  const WindowPoint s0{0, 0}, s1{10, 0}, s2{20, 0};
  const V3 p0{0.0f, 0.0f, 0.0f}, p1{1.0f, 1.0f, 0.0f}, p2{4.0f, 0.0f, 2.0f};
  // On p0-p2 and on p1-p2 alike: p0-p2 is taken.
  ExpectNear(PointOnFacetWindow(15, 0, s0, s1, s2, p0, p1, p2), p0 + (p2 - p0) * 0.75f);
  ExpectNear(PointOnFacetWindow(25, 0, s0, s1, s2, p0, p1, p2), p2);
  ExpectNear(PointOnFacetWindow(-5, 3, s0, s1, s2, p0, p1, p2), p0);
}

TEST(PointOnFacetWindow, AllCornersOnOnePixelGiveP1) {
  const V3 p0{0.0f, 0.0f, 0.0f}, p1{1.0f, 1.0f, 0.0f}, p2{4.0f, 0.0f, 2.0f};
  ExpectNear(PointOnFacetWindow(7, 7, {3, 3}, {3, 3}, {3, 3}, p0, p1, p2), p1, 0.0f);
}

// ---------------------------------------------------------------------------
// What a triangle covers in the window, and its depth there

TEST(WindowTriangle, CoversItsInsideAndOutlineInEitherWinding) {
  // Depth 0.2 + 0.01 x + 0.02 y over the window.
  const auto at = [](double x, double y) { return WindowDepthPoint{x, y, 0.2 + 0.01 * x + 0.02 * y}; };
  const CWindowTriangle counterClockwise(at(0, 0), at(10, 0), at(0, 10));
  const CWindowTriangle clockwise(at(0, 0), at(0, 10), at(10, 0));
  struct Case {
    const char* what;
    double x, y;
    bool covered;
    double distance;
  } cases[] = {
      {"inside", 2.5, 3.5, true, 0.0},   {"on the shared diagonal", 5.0, 5.0, true, 0.0},
      {"a corner", 0.0, 0.0, true, 0.0}, {"beyond the diagonal", 6.0, 6.0, false, std::sqrt(2.0)},
      {"below", 4.0, -3.0, false, 3.0},  {"beyond a corner", -3.0, -4.0, false, 5.0},
  };
  for (const CWindowTriangle& triangle : {counterClockwise, clockwise}) {
    EXPECT_FALSE(triangle.IsEdgeOn());
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(triangle.Covers(c.x, c.y), c.covered);
      EXPECT_NEAR(triangle.DistanceTo(c.x, c.y), c.distance, 1e-9);
      // The plane's depth, inside and out.
      EXPECT_NEAR(triangle.DepthAt(c.x, c.y), at(c.x, c.y).z, 1e-12);
    }
  }
}

TEST(WindowTriangle, SeenEdgeOnCoversNothingAndMeasuresToItsOutline) {
  const CWindowTriangle wall({0, 0, 0.5}, {10, 0, 0.5}, {0, 0, 0.6});
  EXPECT_TRUE(wall.IsEdgeOn());
  EXPECT_FALSE(wall.Covers(5, 0));
  EXPECT_TRUE(std::isnan(wall.DepthAt(5, 0)));
  EXPECT_NEAR(wall.DistanceTo(5, 2), 2.0, 1e-12);
  EXPECT_NEAR(wall.DistanceTo(13, 4), 5.0, 1e-12);
}

// ---------------------------------------------------------------------------
// Selection buffer records

TEST(ParseSelectionBuffer, ReadsCountDepthsAndNamesInBufferOrder) {
  const std::vector<uint32_t> buffer = {
      2, 0u,          0xFFFFFFFFu, 7, 1024,            // whole object, depths 0 and ~2
      5, 0x80000000u, 0x80000001u, 7, 1024, 1, 42, 2,  // a corner
  };
  const auto hits = ParseSelectionBuffer(buffer.data(), buffer.size(), 2);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].nameCount, 2u);
  EXPECT_EQ(hits[0].depthMin, 0.0f);
  EXPECT_FLOAT_EQ(hits[0].depthMax, 2.0f);
  EXPECT_EQ(hits[0].names[0], 7u);
  EXPECT_EQ(hits[0].names[1], 1024u);
  EXPECT_EQ(hits[1].nameCount, 5u);
  EXPECT_FLOAT_EQ(hits[1].depthMin, 1.0f);
  const uint32_t expected[5] = {7, 1024, 1, 42, 2};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(hits[1].names[i], expected[i]) << i;
}

TEST(ParseSelectionBuffer, StopsAtRecordsThatRunPastTheBuffer) {
  const std::vector<uint32_t> buffer = {1, 0, 0, 9, /* next claims 5 names, has 2 */ 5, 0, 0, 1, 2};
  EXPECT_EQ(ParseSelectionBuffer(buffer.data(), buffer.size(), 2).size(), 1u);
  const std::vector<uint32_t> huge = {0xFFFFFFFFu, 0, 0, 1, 2, 3};
  EXPECT_TRUE(ParseSelectionBuffer(huge.data(), huge.size(), 1).empty());
  // More hits announced than records present.
  EXPECT_EQ(ParseSelectionBuffer(buffer.data(), 4, 3).size(), 1u);
  const std::vector<uint32_t> header = {3, 0};
  EXPECT_TRUE(ParseSelectionBuffer(header.data(), header.size(), 1).empty());
}

TEST(ParseSelectionBuffer, KeepsTenNamesOfALongRecordAndFindsTheNextRecord) {
  std::vector<uint32_t> buffer = {12, 0, 0};
  for (uint32_t i = 0; i < 12; ++i) buffer.push_back(100 + i);
  buffer.insert(buffer.end(), {2, 0, 0, 3, 512});
  const auto hits = ParseSelectionBuffer(buffer.data(), buffer.size(), 2);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].nameCount, static_cast<uint32_t>(CPickInformation::kMaxNames));
  EXPECT_EQ(hits[0].names[9], 109u);
  EXPECT_EQ(hits[1].nameCount, 2u);
  EXPECT_EQ(hits[1].names[0], 3u);
  EXPECT_EQ(hits[1].names[1], 512u);
}

TEST(ParseSelectionBuffer, NoHitsForZeroOrOverflow) {
  const std::vector<uint32_t> buffer = {1, 0, 0, 9};
  EXPECT_TRUE(ParseSelectionBuffer(buffer.data(), buffer.size(), 0).empty());
  EXPECT_TRUE(ParseSelectionBuffer(buffer.data(), buffer.size(), -1).empty());
}

// ---------------------------------------------------------------------------
// Distance scales

struct ScaleCase {
  int extent;
  double rate;
  int exponent, count;
  double lengthPixels, start;
  int tickCount;
  double tickSpacing;
  const wchar_t* label;
};

TEST(ComputeScaleLayout, FitsWholeUnitsOfTheDecadeBetweenTheMargins) {
  const ScaleCase cases[] = {
      // L = 80: 8 units of 10, 800 pixels from x = 100.
      {1000, 10.0, 1, 8, 800.0, 100.0, 9, 100.0, L"80"},
      // L = 0.2: 2 units of 0.1, one decimal.
      {400, 1000.0, -1, 2, 200.0, 100.0, 3, 100.0, L"0.2"},
      // L = 1.5: a single unit gets ten ticks a tenth apart.
      {350, 100.0, 0, 1, 100.0, 125.0, 10, 10.0, L"1"},
      // L = 0.05: two decimals.
      {300, 2000.0, -2, 5, 100.0, 100.0, 6, 20.0, L"0.05"},
      // L = 345.6: 3 units of 100.
      {3656, 10.0, 2, 3, 3000.0, 328.0, 4, 1000.0, L"300"},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "extent " << c.extent << " rate " << c.rate);
    const ScaleLayout layout = ComputeScaleLayout(c.extent, c.rate);
    ASSERT_TRUE(layout.visible);
    EXPECT_EQ(layout.exponent, c.exponent);
    EXPECT_EQ(layout.count, c.count);
    EXPECT_NEAR(layout.lengthPixels, c.lengthPixels, 1e-9);
    EXPECT_NEAR(layout.start, c.start, 1e-9);
    EXPECT_EQ(layout.tickCount, c.tickCount);
    EXPECT_NEAR(layout.tickSpacing, c.tickSpacing, 1e-9);
    EXPECT_EQ(layout.label, std::wstring(c.label));
  }
}

TEST(ComputeScaleLayout, NothingWhenNoLengthFitsOrTheRateIsUnusable) {
  EXPECT_FALSE(ComputeScaleLayout(200, 10.0).visible);  // L = 0
  EXPECT_FALSE(ComputeScaleLayout(150, 10.0).visible);  // L < 0
  EXPECT_FALSE(ComputeScaleLayout(1000, 0.0).visible);
  EXPECT_FALSE(ComputeScaleLayout(1000, -3.0).visible);
  EXPECT_FALSE(ComputeScaleLayout(1000, std::numeric_limits<double>::quiet_NaN()).visible);
}

}  // namespace
