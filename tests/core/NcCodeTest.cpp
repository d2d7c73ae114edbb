// NC code elements: lengths, boxes, polylines, the array's operations and
// its storage limit.  Figures are worked out by hand in the comments.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "nc/ZtNcCode.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kG17G02 = NC_MODAL_G02 | NC_MODAL_G17 | NC_MODAL_G90;

void ExpectPoint(const CZtNcPoint& p, double x, double y, double z, double tolerance = 1e-5) {
  EXPECT_NEAR(p.x, x, tolerance);
  EXPECT_NEAR(p.y, y, tolerance);
  EXPECT_NEAR(p.z, z, tolerance);
}

// An arc the way the reader makes it: centre = prev + ijk, angles from
// PlaneAngle and SweepAngle.
CZtNcCodeArc* AddArc(CZtNcCodePtrArray& array, int modal, const CZtNcPoint& prev, const CZtNcPoint& centre,
                     const CZtNcPoint& end, double sweep = NAN) {
  const CZtNcPoint ijk = prev - centre;
  const float radius = static_cast<float>(ijk.Length());
  const double start = PlaneAngle(centre, prev, modal);
  if (std::isnan(sweep))
    sweep = SweepAngle((modal & NC_MODAL_G02) ? 1 : 2, start, PlaneAngle(centre, end, modal));
  return array.AppendArc("", modal, NC_WORD_X, 100.0f, end, centre, radius, static_cast<float>(start),
                         static_cast<float>(sweep));
}

TEST(NcCode, LineLengthAndBox) {
  CZtNcCodePtrArray array;
  CZtNcCodeLine* line =
      array.AppendLine("G01 X3. Y4.", NC_MODAL_G01, NC_WORD_X | NC_WORD_Y, 100.0f, {3, 4, 0});
  EXPECT_EQ(line->GetCodeType(), NC_CODE_TYPE_LINE);
  EXPECT_FLOAT_EQ(line->GetLength({0, 0, 0}), 5.0f);
  CZtNcPoint min, max;
  line->GetBoundingBox({0, 0, 0}, min, max);
  ExpectPoint(min, 0, 0, 0, 0);
  ExpectPoint(max, 3, 4, 0, 0);

  // A plain element has no length, and its box is its end whatever prev is.
  CZtNcCode* plain = array.AppendCode("M05", 0, 0, 0.0f, {1, 2, 3});
  EXPECT_EQ(plain->GetCodeType(), NC_CODE_TYPE_PLAIN);
  EXPECT_EQ(plain->GetLength({9, 9, 9}), 0.0f);
  plain->GetBoundingBox({9, 9, 9}, min, max);
  ExpectPoint(min, 1, 2, 3, 0);
  ExpectPoint(max, 1, 2, 3, 0);
  EXPECT_STREQ(plain->text, "M05");
}

TEST(NcCode, PlaneAngleAndSweepAngle) {
  struct Case {
    int modal;
    CZtNcPoint point;
    double angle;
    // clang-format off
  } cases[] = {
      {NC_MODAL_G17, {0, 5, 0}, 0.0},          // +Y
      {NC_MODAL_G17, {5, 0, 0}, kPi / 2},      // towards +X
      {NC_MODAL_G17, {-5, 0, 9}, -kPi / 2},    // z does not count in XY
      {0, {0, -5, 0}, kPi},                    // no plane: XY
      {NC_MODAL_G18, {5, 0, 0}, 0.0},          // from +X
      {NC_MODAL_G18, {0, 0, 5}, kPi / 2},      // towards +Z
      {NC_MODAL_G18, {0, 0, -5}, -kPi / 2},
      {NC_MODAL_G19, {0, 0, 5}, 0.0},          // from +Z
      {NC_MODAL_G19, {0, 5, 0}, kPi / 2},      // towards +Y
      {NC_MODAL_G19, {0, -3, -3}, -3 * kPi / 4},
      {NC_MODAL_G17, {0, 0, 7}, 0.0},          // on the centre in the plane
      {NC_MODAL_G17 | NC_MODAL_G19, {5, 0, 0}, kPi / 2},  // G17 wins
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.modal << " " << c.point.x << "," << c.point.y << "," << c.point.z);
    EXPECT_NEAR(PlaneAngle({0, 0, 0}, c.point, c.modal), c.angle, 1e-12);
  }
  EXPECT_NEAR(PlaneAngle({1, 1, 1}, {1, 6, 1}, NC_MODAL_G17), 0.0, 1e-12);  // relative to the centre

  EXPECT_DOUBLE_EQ(SweepAngle(1, 1.0, 0.5), 2 * kPi - 0.5);
  EXPECT_DOUBLE_EQ(SweepAngle(2, 0.5, 1.0), 0.5 - 2 * kPi);
  EXPECT_DOUBLE_EQ(SweepAngle(1, 0.5, 1.0), 0.5);
  EXPECT_DOUBLE_EQ(SweepAngle(2, 1.0, 0.5), -0.5);
  EXPECT_DOUBLE_EQ(SweepAngle(1, 1.0, 1.0), 0.0);
  EXPECT_EQ(SweepAngle(3, 0.5, 1.0), 0.0);
  EXPECT_EQ(SweepAngle(0, 0.5, 1.0), 0.0);
}

TEST(NcCode, ArcAnglesLengthsAndBoxes) {
  struct Case {
    const char* what;
    int modal;
    CZtNcPoint prev, centre, end;
    double sweepGiven;  // NAN: from the two angles
    double start, sweep, length;
    CZtNcPoint min, max;
    // clang-format off
  } cases[] = {
      // No multiple of pi/2 lies strictly inside (pi/2, pi): the box is the chord's.
      {"G17 G02 quarter", kG17G02, {10, 0, 0}, {0, 0, 0}, {0, -10, 0}, NAN, kPi / 2, kPi / 2, 10 * kPi / 2,
       {0, -10, 0}, {10, 0, 0}},
      // q = 0 lies inside (-pi/2, pi/2): max.y = 10.
      {"G17 G02 half", kG17G02, {-10, 0, 0}, {0, 0, 0}, {10, 0, 0}, NAN, -kPi / 2, kPi, 10 * kPi, {-10, 0, 0},
       {10, 10, 0}},
      // From +X towards -Z counter-clockwise: sweep -pi/2, no extreme inside.
      {"G18 G03 quarter", NC_MODAL_G03 | NC_MODAL_G18, {10, 0, 0}, {0, 0, 0}, {0, 0, -10}, NAN, 0, -kPi / 2,
       10 * kPi / 2, {0, 0, -10}, {10, 0, 0}},
      // A full circle from +Z: pi/2 (max.y), pi (min.z), 3pi/2 (min.y) inside.
      {"G19 G02 full", NC_MODAL_G02 | NC_MODAL_G19, {0, 0, 5}, {0, 0, 0}, {0, 0, 5}, 2 * kPi, 0, 2 * kPi,
       10 * kPi, {0, -5, -5}, {0, 5, 5}},
      // A helix: the axial travel from the centre's z to the end's adds to the length.
      {"G17 G03 helix", NC_MODAL_G03 | NC_MODAL_G17, {0, 5, 0}, {0, 0, 0}, {0, 5, 2}, -2 * kPi, 0, -2 * kPi,
       std::sqrt(100 * kPi * kPi + 4), {-5, -5, 0}, {5, 5, 2}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CZtNcCodePtrArray array;
    CZtNcCodeArc* arc = AddArc(array, c.modal, c.prev, c.centre, c.end, c.sweepGiven);
    EXPECT_EQ(arc->GetCodeType(), NC_CODE_TYPE_ARC);
    EXPECT_NEAR(arc->startAngle, c.start, 1e-6);
    EXPECT_NEAR(arc->sweepAngle, c.sweep, 1e-6);
    EXPECT_NEAR(arc->GetLength(c.prev), c.length, 1e-4);
    CZtNcPoint min, max;
    arc->GetBoundingBox(c.prev, min, max);
    ExpectPoint(min, c.min.x, c.min.y, c.min.z);
    ExpectPoint(max, c.max.x, c.max.y, c.max.z);
  }
}

// The circle's extreme points widen the box by comparison: an end off the
// circle, or an arc of radius 0 (an ignored R word), keeps the box around
// its own end points.
TEST(NcCode, ArcBoxNeverShrinksBelowItsEnds) {
  CZtNcCodePtrArray array;
  CZtNcPoint min, max;
  // Centre (5, 0), radius 5, to (20, -1) off the circle: the sweep from -pi/2
  // to acos(-1/sqrt(226)) passes q = 0 (max.y = 5) and q = pi/2, whose
  // extreme x = 10 lies inside the chord's x = 20.
  CZtNcCodeArc* offCircle = AddArc(array, kG17G02, {0, 0, 0}, {5, 0, 0}, {20, -1, 0});
  EXPECT_NEAR(offCircle->sweepAngle, std::acos(-1 / std::sqrt(226.0)) + kPi / 2, 1e-6);
  offCircle->GetBoundingBox({0, 0, 0}, min, max);
  ExpectPoint(min, 0, -1, 0);
  ExpectPoint(max, 20, 5, 0);

  // Radius 0 from (0, 0) to (10, 5), counter-clockwise: the sweep
  // acos(5/sqrt(125)) - 2pi passes -3pi/2, the +X extreme, here x = 0.
  CZtNcCodeArc* noRadius = array.AppendArc("G03 X10. Y5. R5.", NC_MODAL_G03 | NC_MODAL_G17,
                                           NC_WORD_X | NC_WORD_Y, 100.0f, {10, 5, 0}, {0, 0, 0}, 0.0f, 0.0f,
                                           static_cast<float>(std::acos(5 / std::sqrt(125.0)) - 2 * kPi));
  noRadius->GetBoundingBox({0, 0, 0}, min, max);
  ExpectPoint(min, 0, 0, 0);
  ExpectPoint(max, 10, 5, 0);
}

TEST(NcCode, ChordCounts) {
  struct Case {
    const char* what;
    float radius, sweep, precision;
    uint32_t chords;
    // clang-format off
  } cases[] = {
      // 2 acos(1 - 0.0001) = 0.0282845 rad per chord: pi/2 / 0.0282845 = 55.54.
      {"quarter, r 10, p 0.001", 10, static_cast<float>(kPi / 2), 0.001f, 57},
      // 2 acos(1 - 0.002) = 0.126513 rad: 2pi / 0.126513 = 49.66.
      {"full circle, r 5, p 0.01", 5, static_cast<float>(2 * kPi), 0.01f, 51},
      {"p >= r", 0.3f, static_cast<float>(kPi / 2), 0.5f, 3},
      {"radius 0", 0, static_cast<float>(kPi), 0.001f, 3},
      {"negative radius counts by its size", -10, static_cast<float>(kPi / 2), 0.001f, 57},
      {"no sweep: end only", 10, 0, 0.001f, 1},
      // 1 - 0.001/36744 is exactly 1 in float; the chord angle is
      // 4 asin(sqrt(0.001 / 73488)) = 4.66609e-4 rad: 0.01 / that = 21.43.
      {"radius 36744 mm", 36744, 0.01f, 0.001f, 22},
      // 4 asin(sqrt(0.001 / 137578)) = 3.41027e-4 rad: 2pi / that = 18424.44.
      {"radius 68789 mm, full circle", 68789, static_cast<float>(2 * kPi), 0.001f, 18425},
      {"radius 1e30", 1e30f, static_cast<float>(kPi), 0.001f, kNcMaxArcChords},
      {"precision 1e-30", 10, static_cast<float>(kPi), 1e-30f, kNcMaxArcChords},
      {"radius infinite", std::numeric_limits<float>::infinity(), 1, 0.001f, 3},
      {"radius NaN", NAN, 1, 0.001f, 3},
      {"sweep NaN", 10, NAN, 0.001f, 3},
      {"sweep infinite", 10, -std::numeric_limits<float>::infinity(), 0.001f, 3},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CZtNcCodePtrArray array;
    CZtNcCodeArc* arc = array.AppendArc("", kG17G02, 0, 0.0f, {1, 2, 3}, {0, 0, 0}, c.radius, 0.0f, c.sweep);
    EXPECT_EQ(arc->ChordCount(c.precision), c.chords);
    arc->BuildPolyline(c.precision);
    ASSERT_EQ(arc->points.size(), c.chords);
    ExpectPoint(arc->points.back(), 1, 2, 3, 0);
  }
}

TEST(NcCode, PolylinePointsFollowTheCircleInEachPlane) {
  struct Case {
    const char* what;
    int modal;
    CZtNcPoint centre, end;
    float radius, start, sweep;
    uint32_t chords;
    // The point i of n lies at angle start + i * sweep / n.
    CZtNcPoint (*expected)(const CZtNcPoint& centre, double r, double angle, double axialShare);
    // clang-format off
  } cases[] = {
      {"G17", kG17G02, {0, 0, 0}, {0, -10, 0}, 10, static_cast<float>(kPi / 2), static_cast<float>(kPi / 2), 57,
       [](const CZtNcPoint& c, double r, double a, double t) {
         return CZtNcPoint(static_cast<float>(c.x + r * std::sin(a)), static_cast<float>(c.y + r * std::cos(a)),
                           static_cast<float>(c.z + t * (0 - c.z)));
       }},
      // ZX: from +X towards +Z; y rises from the centre's 1 to the end's 3.
      {"G18 helix", NC_MODAL_G02 | NC_MODAL_G18, {0, 1, 0}, {0, 3, 10}, 10, 0, static_cast<float>(kPi / 2), 57,
       [](const CZtNcPoint& c, double r, double a, double t) {
         return CZtNcPoint(static_cast<float>(c.x + r * std::cos(a)), static_cast<float>(c.y + t * (3 - c.y)),
                           static_cast<float>(c.z + r * std::sin(a)));
       }},
      // YZ: from +Z towards +Y; x falls from the centre's 0 to the end's -4.
      {"G19 helix", NC_MODAL_G03 | NC_MODAL_G19, {0, 0, 0}, {-4, 0, 10}, 10, 0, static_cast<float>(-2 * kPi), 223,
       [](const CZtNcPoint& c, double r, double a, double t) {
         return CZtNcPoint(static_cast<float>(c.x + t * (-4 - c.x)), static_cast<float>(c.y + r * std::sin(a)),
                           static_cast<float>(c.z + r * std::cos(a)));
       }},
      // Radius 0: every point between stays on the centre in the plane and
      // only the axial coordinate moves; the last chord jumps to the end.
      {"radius 0", kG17G02, {0, 0, 0}, {10, 0, 6}, 0, 0, static_cast<float>(kPi / 2), 3,
       [](const CZtNcPoint& c, double r, double a, double t) {
         return CZtNcPoint(0.0f, 0.0f, static_cast<float>(6 * t));
       }},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CZtNcCodePtrArray array;
    CZtNcCodeArc* arc = array.AppendArc("", c.modal, 0, 0.0f, c.end, c.centre, c.radius, c.start, c.sweep);
    arc->BuildPolyline(0.001f);
    ASSERT_EQ(arc->points.size(), c.chords);
    const float step = c.sweep / static_cast<float>(c.chords);
    for (uint32_t i = 1; i < c.chords; ++i) {
      const CZtNcPoint want = c.expected(c.centre, c.radius, i * static_cast<double>(step) + c.start,
                                         static_cast<double>(i) / c.chords);
      ExpectPoint(arc->points[i - 1], want.x, want.y, want.z, 1e-5);
    }
    ExpectPoint(arc->points.back(), c.end.x, c.end.y, c.end.z, 0);
  }
}

// The points come from a rotation recurrence; over the longest arcs they
// must stay within 1e-5 mm of a sine and cosine per point.
TEST(NcCode, RotationRecurrenceStaysOnTheFormulaOverLongArcs) {
  struct Case {
    int modal;
    float radius, start, sweep, precision;
    // clang-format off
  } cases[] = {
      {kG17G02, 20, 0.3f, static_cast<float>(2 * kPi), 1e-7f},              // 31417 chords
      {NC_MODAL_G03 | NC_MODAL_G18, 50, -2.0f, static_cast<float>(-2 * kPi), 1e-9f},  // capped at 65536
      {NC_MODAL_G02 | NC_MODAL_G19, 60, 3.1f, static_cast<float>(6.0), 1e-8f},
  };
  // clang-format on
  double worst = 0;
  for (const Case& c : cases) {
    CZtNcCodePtrArray array;
    const CZtNcPoint centre{12.5f, -7.25f, 3.0f};
    CZtNcCodeArc* arc = array.AppendArc("", c.modal, 0, 0.0f, {0, 0, 0}, centre, c.radius, c.start, c.sweep);
    arc->BuildPolyline(c.precision);
    const size_t chords = arc->points.size();
    ASSERT_GT(chords, 30000u);
    const float step = c.sweep / static_cast<float>(chords);
    for (size_t i = 1; i < chords; ++i) {
      const double angle = i * static_cast<double>(step) + c.start;
      const double s = c.radius * std::sin(angle), k = c.radius * std::cos(angle);
      const CZtNcPoint& p = arc->points[i - 1];
      double ds, dk;
      switch (NcPlaneOf(c.modal)) {
        case ENcPlane::kZX:
          ds = p.z - (centre.z + s);
          dk = p.x - (centre.x + k);
          break;
        case ENcPlane::kYZ:
          ds = p.y - (centre.y + s);
          dk = p.z - (centre.z + k);
          break;
        default:
          ds = p.x - (centre.x + s);
          dk = p.y - (centre.y + k);
          break;
      }
      worst = std::max({worst, std::fabs(ds), std::fabs(dk)});
    }
  }
  EXPECT_LE(worst, 1e-5);
  RecordProperty("worstDeviationMm", std::to_string(worst));
}

TEST(NcCode, PrecisionNotPositiveLeavesNoPoints) {
  for (float precision : {0.0f, -1.0f, NAN}) {
    CZtNcCodePtrArray array;
    CZtNcCodeArc* arc = array.AppendArc("", kG17G02, 0, 0.0f, {0, -10, 0}, {0, 0, 0}, 10, 0, 1);
    arc->BuildPolyline(0.01f);
    ASSERT_FALSE(arc->points.empty());
    arc->BuildPolyline(precision);
    EXPECT_TRUE(arc->points.empty()) << precision;
  }
}

TEST(NcCode, TranslateMovesEndCentreAndPoints) {
  CZtNcCodePtrArray array;
  CZtNcCodeArc* arc = array.AppendArc("", kG17G02, 0, 0.0f, {0, -10, 0}, {0, 0, 0}, 10, kPi / 2, kPi / 2);
  arc->BuildPolyline(0.5f);  // 2 acos(0.95) = 0.6351 rad: 3 chords
  ASSERT_EQ(arc->points.size(), 3u);
  const CZtNcPoint middle = arc->points[0];
  arc->Translate({1, 2, 3});
  ExpectPoint(arc->end, 1, -8, 3, 0);
  ExpectPoint(arc->centre, 1, 2, 3, 0);
  ExpectPoint(arc->points[0], middle.x + 1, middle.y + 2, middle.z + 3);
  ExpectPoint(arc->points.back(), 1, -8, 3, 0);
}

TEST(NcCodePtrArray, SetArcPrecisionRebuildsEveryArc) {
  CZtNcCodePtrArray array;
  CZtNcCodeArc* quarter = AddArc(array, kG17G02, {10, 0, 0}, {0, 0, 0}, {0, -10, 0});
  array.AppendLine("G01 X1.", NC_MODAL_G01, NC_WORD_X, 100.0f, {1, 0, 0});
  CZtNcCodeArc* circle = array.AppendArc("", kG17G02, 0, 0.0f, {5, 0, 0}, {0, 0, 0}, 5, 0, 2 * kPi);
  array.SetArcPrecision(0.001f);
  EXPECT_EQ(array.arcPrecision, 0.001f);
  EXPECT_EQ(quarter->points.size(), 57u);
  EXPECT_EQ(circle->points.size(), 158u);  // 2 acos(0.9998) = 0.0400013: 2pi / that = 157.08
  array.SetArcPrecision(0.01f);
  EXPECT_EQ(circle->points.size(), 51u);
  ExpectPoint(circle->points.back(), 5, 0, 0, 0);
  array.SetArcPrecision(0.0f);
  EXPECT_TRUE(quarter->points.empty());
  EXPECT_TRUE(circle->points.empty());
  EXPECT_EQ(array.arcPrecision, 0.0f);
}

TEST(NcCodePtrArray, SetRapidFeedrateReachesEveryG00Element) {
  CZtNcCodePtrArray array;
  CZtNcCode* plain = array.AppendCode("G00", NC_MODAL_G00, 0, 0.0f, {0, 0, 200});
  CZtNcCode* rapid = array.AppendLine("X1.", NC_MODAL_G00, NC_WORD_X, 16000.0f, {1, 0, 200});
  CZtNcCode* cut = array.AppendLine("G01 X2.", NC_MODAL_G01, NC_WORD_X, 300.0f, {2, 0, 200});
  array.SetRapidFeedrate(5000.0f);
  EXPECT_EQ(array.rapidFeedrate, 5000.0f);
  EXPECT_EQ(plain->feedrate, 5000.0f);  // not a move, but in G00 state
  EXPECT_EQ(rapid->feedrate, 5000.0f);
  EXPECT_EQ(cut->feedrate, 300.0f);
}

TEST(NcCodePtrArray, TimeAndLengthTotalsPerMotionCode) {
  CZtNcCodePtrArray array;
  array.startPoint = {0, 0, 0};
  array.AppendLine("", NC_MODAL_G00, NC_WORD_Z, 16000.0f, {0, 0, 200});   // 200 mm at 16000: 0.75 s
  array.AppendLine("", NC_MODAL_G01, NC_WORD_X, 1000.0f, {100, 0, 200});  // 100 mm at 1000: 6 s
  array.AppendLine("", NC_MODAL_G01, NC_WORD_X, 0.0f, {130, 0, 200});     // F 0: length only
  array.AppendCode("M05", NC_MODAL_G01, 0, 0.0f, {130, 0, 200});          // moves nothing
  array.AppendLine("", 0, NC_WORD_X, 500.0f, {140, 0, 200});              // no motion code: no bucket
  AddArc(array, NC_MODAL_G03 | NC_MODAL_G17, {140, 0, 200}, {150, 0, 200}, {160, 0, 200});  // 10 pi at 100
  const std::array<float, 4> time = array.GetTimeTotals();
  const std::array<float, 4> length = array.GetLengthTotals();
  EXPECT_NEAR(time[0], 0.75, 1e-6);
  EXPECT_NEAR(time[1], 6.0, 1e-6);
  EXPECT_EQ(time[2], 0.0f);
  EXPECT_NEAR(time[3], 10 * kPi / 100 * 60, 1e-4);
  EXPECT_NEAR(length[0], 200, 1e-4);
  EXPECT_NEAR(length[1], 130, 1e-4);
  EXPECT_EQ(length[2], 0.0f);
  EXPECT_NEAR(length[3], 10 * kPi, 1e-4);
}

TEST(NcCodePtrArray, PathBoundingBoxHoldsStartAndArcExtremes) {
  CZtNcCodePtrArray array;
  array.startPoint = {0, 0, 200};
  array.AppendLine("", NC_MODAL_G00, NC_WORD_Z, 16000.0f, {-10, 0, 0});
  AddArc(array, kG17G02, {-10, 0, 0}, {0, 0, 0}, {10, 0, 0});  // half circle over +Y
  CZtNcPoint min, max;
  array.GetPathBoundingBox(min, max);
  ExpectPoint(min, -10, 0, 0);
  ExpectPoint(max, 10, 10, 200);
}

TEST(NcCodePtrArray, SetMachiningStartPointMovesUntilAllAxesAreNamed) {
  constexpr int kAbsoluteRapid = NC_MODAL_G90 | NC_MODAL_G00;
  CZtNcCodePtrArray array;
  array.AppendLine("G90 G00 X10. Y10.", kAbsoluteRapid, NC_WORD_X | NC_WORD_Y, 16000.0f, {10, 10, 200});
  array.AppendLine("Z5.", kAbsoluteRapid, NC_WORD_Z, 16000.0f, {10, 10, 5});
  array.AppendLine("X20.", kAbsoluteRapid, NC_WORD_X, 16000.0f, {20, 10, 5});
  array.SetMachiningStartPoint({0, 0, 100});
  ExpectPoint(array.startPoint, 0, 0, 100, 0);
  ExpectPoint(array.codes[0]->end, 10, 10, 100, 0);  // z not named yet: follows the start
  ExpectPoint(array.codes[1]->end, 10, 10, 5, 0);    // all three named: the loop stops here
  ExpectPoint(array.codes[2]->end, 20, 10, 5, 0);

  // Incremental stretches shift by the start's change; a program without a
  // distance mode keeps following in the axes it has not named, past the
  // point where all are named.
  CZtNcCodePtrArray relative;
  relative.AppendLine("G91 X1.", NC_MODAL_G91 | NC_MODAL_G01, NC_WORD_X, 100.0f, {1, 0, 200});
  CZtNcCodeArc* arc = relative.AppendArc("G02 X1. I1.", NC_MODAL_G91 | NC_MODAL_G02, NC_WORD_X | NC_WORD_I,
                                         100.0f, {2, 0, 200}, {1.5f, 0, 200}, 0.5f, -kPi / 2, kPi);
  arc->BuildPolyline(0.01f);
  const CZtNcPoint middle = arc->points[0];
  relative.SetMachiningStartPoint({5, 5, 50});
  ExpectPoint(relative.codes[0]->end, 6, 5, 50, 0);
  ExpectPoint(arc->end, 7, 5, 50, 0);
  ExpectPoint(arc->centre, 6.5, 5, 50, 0);
  ExpectPoint(arc->points[0], middle.x + 5, middle.y + 5, middle.z - 150);

  CZtNcCodePtrArray noMode;
  noMode.AppendLine("X1. Y1. Z1.", NC_MODAL_G00, NC_WORD_X | NC_WORD_Y | NC_WORD_Z, 0.0f, {1, 1, 1});
  noMode.AppendLine("X2.", NC_MODAL_G00, NC_WORD_X, 0.0f, {2, 1, 1});
  noMode.SetMachiningStartPoint({0, 0, 100});
  ExpectPoint(noMode.codes[0]->end, 1, 1, 1, 0);
  ExpectPoint(noMode.codes[1]->end, 2, 1, 1, 0);
}

TEST(NcCodePtrArray, ClearDropsElementsAndKeepsSettings) {
  CZtNcCodePtrArray array;
  array.startPoint = {1, 2, 3};
  array.rapidFeedrate = 9000.0f;
  array.AppendLine("G01 X1.", NC_MODAL_G01, NC_WORD_X, 100.0f, {1, 0, 0});
  AddArc(array, kG17G02, {10, 0, 0}, {0, 0, 0}, {0, -10, 0})->BuildPolyline(0.001f);
  EXPECT_GT(array.PointBytes(), 0u);
  array.Clear();
  EXPECT_TRUE(array.codes.empty());
  EXPECT_EQ(array.PointBytes(), 0u);
  EXPECT_EQ(array.ElementBytes(), 0u);
  ExpectPoint(array.startPoint, 1, 2, 3, 0);
  EXPECT_EQ(array.rapidFeedrate, 9000.0f);
}

// Storage beyond the memory limit raises std::bad_alloc; a precision change
// that does not fit leaves the polylines and the precision as they were.
TEST(NcCodePtrArray, MemoryLimitStopsGrowthAndKeepsThePolylines) {
  CZtNcCodePtrArray array;
  array.SetMemoryLimit(size_t{2} << 20);
  CZtNcCodeArc* arc = array.AppendArc("", kG17G02, 0, 0.0f, {5, 0, 0}, {0, 0, 0}, 5, 0, 2 * kPi);
  array.SetArcPrecision(0.01f);
  ASSERT_EQ(arc->points.size(), 51u);
  for (int i = 0; i < 40; ++i) array.AppendArc("", kG17G02, 0, 0.0f, {5, 0, 0}, {0, 0, 0}, 5, 0, 2 * kPi);
  // 41 arcs of 65536 points are 32 MiB.
  EXPECT_THROW(array.SetArcPrecision(1e-20f), std::bad_alloc);
  EXPECT_EQ(array.arcPrecision, 0.01f);
  EXPECT_EQ(arc->points.size(), 51u);
  ExpectPoint(arc->points.back(), 5, 0, 0, 0);
  EXPECT_THROW(for (int i = 0; i < 100000; ++i)
                   array.AppendLine(std::string(100, 'x'), NC_MODAL_G01, 0, 0.0f, {0, 0, 0}),
               std::bad_alloc);
  array.Clear();
  array.SetMemoryLimit(size_t{64} << 20);
  array.AppendArc("", kG17G02, 0, 0.0f, {5, 0, 0}, {0, 0, 0}, 5, 0, 2 * kPi);
  array.SetArcPrecision(1e-20f);  // fits now that the old storage is gone
  EXPECT_EQ(static_cast<CZtNcCodeArc*>(array.codes[0])->points.size(), kNcMaxArcChords);
}

}  // namespace
