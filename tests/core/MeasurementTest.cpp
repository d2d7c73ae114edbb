// Measurements and element property texts against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "geometry/Measurement.h"

namespace {

using measurement::Point;
using measurement::Result;
using Lines = std::vector<std::wstring>;

// Header line that comes before every list of points in the measurement texts.
const std::wstring H = L"座標値 :     x         y         z";
// Rule of 38 hyphens that separates a measured value from its points.
const std::wstring D38 = L"--------------------------------------";

// The text split at "\r\n"; a trailing separator would show as an empty last line.
Lines SplitLines(const std::wstring& text) {
  Lines lines;
  size_t start = 0;
  // "a\r\nb" gives {"a", "b"}, "a\r\n" gives {"a", ""} and empty text gives one empty line, so the
  // size checks below count every line.
  for (;;) {
    const size_t end = text.find(L"\r\n", start);
    lines.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (end == std::wstring::npos) return lines;
    start = end + 2;
  }
}

// Both points are widened to double first, so the distance is taken in double precision.
double DistanceBetween(const Point& a, const Point& b) { return (ToDouble(a) - ToDouble(b)).Length(); }

// A failed measurement must leave no partial output: no text, no marker points and no polylines.
void ExpectFailed(const Result& result) {
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.text.empty());
  EXPECT_TRUE(result.annotation.points.empty());
  EXPECT_TRUE(result.annotation.polylines.empty());
}

// The point line puts eight spaces where the other texts put a label, then prints each coordinate
// in a ten-wide field with four decimals. A single coordinate has nothing to draw.
TEST(Measurement, CoordinatesPrintTheHeaderAndTheIndentedPoint) {
  const Result r = measurement::Coordinates({1.5f, -2.25f, 100.0f});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.text, H + L"\r\n" + L"            1.5000   -2.2500  100.0000");
  EXPECT_TRUE(r.annotation.points.empty());
  EXPECT_TRUE(r.annotation.polylines.empty());
}

// The six lines are the distance, the rule, the header, the two points and the differences. For
// (1, 2, 3) and (−1, 4, 4) the differences are 2, 2 and 1, and the distance is √9 = 3.
TEST(Measurement, DistanceOfTwoPointsAndTheirAbsoluteDifferences) {
  struct Case {
    Point p1, p2;
    const wchar_t* distance;
    const wchar_t* difference;
  } const cases[] = {
      {{0, 0, 0}, {3, 4, 0}, L" 距離  :    5.0000", L"座標差 :    3.0000    4.0000    0.0000"},
      // the differences are printed as absolute values
      {{3, 4, 0}, {0, 0, 0}, L" 距離  :    5.0000", L"座標差 :    3.0000    4.0000    0.0000"},
      {{1, 2, 3}, {-1, 4, 4}, L" 距離  :    3.0000", L"座標差 :    2.0000    2.0000    1.0000"},
      {{7, 7, 7}, {7, 7, 7}, L" 距離  :    0.0000", L"座標差 :    0.0000    0.0000    0.0000"},
  };
  for (const Case& c : cases) {
    const Result r = measurement::Distance(c.p1, c.p2);
    ASSERT_TRUE(r.ok);
    const Lines lines = SplitLines(r.text);
    ASSERT_EQ(lines.size(), 6u) << r.text.size();
    EXPECT_EQ(lines[0], c.distance);
    EXPECT_EQ(lines[5], c.difference);
    ASSERT_EQ(r.annotation.polylines.size(), 1u);
    EXPECT_EQ(r.annotation.polylines[0], (std::vector<Point>{c.p1, c.p2}));
  }
  EXPECT_EQ(SplitLines(measurement::Distance({0, 0, 0}, {3, 4, 0}).text),
            (Lines{L" 距離  :    5.0000", D38, H, L"１点目 :    0.0000    0.0000    0.0000",
                   L"２点目 :    3.0000    4.0000    0.0000", L"座標差 :    3.0000    4.0000    0.0000"}));
}

// From the apex (4, 0, 3) the arms are (1, 0, 0) and (1, 1, 0), which meet at 45 degrees. When the
// apex equals an outer point, that arm has zero length and no direction, and the measurement
// fails.
TEST(Measurement, AngleOfThreePointsIsTakenAtTheSecondPoint) {
  struct Case {
    Point p1, p2, p3;
    const wchar_t* angle;  // empty: the measurement fails
  } const cases[] = {
      {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, L" 角度  :   90.0000"},
      {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, L" 角度  :  180.0000"},  // collinear, apex in the middle
      {{2, 0, 0}, {0, 0, 0}, {3, 0, 0}, L" 角度  :    0.0000"},  // same direction
      {{5, 0, 3}, {4, 0, 3}, {5, 1, 3}, L" 角度  :   45.0000"},
      {{0, 0, 0}, {0, 0, 0}, {0, 1, 0}, L""},  // apex equal to the first point
      {{1, 0, 0}, {0, 1, 0}, {0, 1, 0}, L""},  // apex equal to the third point
  };
  for (const Case& c : cases) {
    const Result r = measurement::AngleOfThreePoints(c.p1, c.p2, c.p3);
    // An empty expected text marks a case that must fail.
    if (*c.angle == 0) {
      ExpectFailed(r);
      continue;
    }
    ASSERT_TRUE(r.ok) << c.angle;
    const Lines lines = SplitLines(r.text);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], c.angle);
    EXPECT_EQ(lines[1], D38);
    EXPECT_EQ(lines[2], H);
    ASSERT_EQ(r.annotation.polylines.size(), 1u);
    // The polyline runs from the first point through the apex to the third point, tracing both
    // arms.
    EXPECT_EQ(r.annotation.polylines[0], (std::vector<Point>{c.p1, c.p2, c.p3}));
  }
  EXPECT_EQ(SplitLines(measurement::AngleOfThreePoints({1, 0, 0}, {0, 0, 0}, {0, 1, 0}).text),
            (Lines{L" 角度  :   90.0000", D38, H, L"１点目 :    1.0000    0.0000    0.0000",
                   L"２点目 :    0.0000    0.0000    0.0000", L"３点目 :    0.0000    1.0000    0.0000"}));
}

// The triangle is x, y ≥ 0, x + y ≤ 4. The point (3, 3, 2) drops to (3, 3, 0), past the
// hypotenuse, so its nearest point is (2, 2, 0), at √(1 + 1 + 4) = √6. The point (6, −1, 1) lies
// beyond the corner (4, 0, 0), again √6 away.
TEST(Measurement, PointToFacetReportsTheNearestPointOfTheTriangle) {
  // right triangle in z = 0 with legs of 4 along x and y
  const Point t[3] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
  struct Case {
    const char* what;
    Point p;
    Point nearest;
    double distance;
  } const cases[] = {
      {"foot inside", {1, 1, 5}, {1, 1, 0}, 5.0},
      {"foot on an edge counts as inside", {2, 0, -3}, {2, 0, 0}, 3.0},
      {"foot outside one edge: nearest point on that edge", {2, -1, 3}, {2, 0, 0}, std::sqrt(10.0)},
      {"foot outside the hypotenuse", {3, 3, 2}, {2, 2, 0}, std::sqrt(6.0)},
      {"foot outside two edges: their common corner", {-3, -1, 0}, {0, 0, 0}, std::sqrt(10.0)},
      {"beyond a corner of the hypotenuse", {6, -1, 1}, {4, 0, 0}, std::sqrt(6.0)},
  };
  for (const Case& c : cases) {
    const Result r = measurement::PointToFacet(c.p, t);
    ASSERT_TRUE(r.ok) << c.what;
    ASSERT_EQ(r.annotation.polylines.size(), 1u) << c.what;
    const std::vector<Point>& line = r.annotation.polylines[0];
    ASSERT_EQ(line.size(), 2u);
    EXPECT_EQ(line[0], c.p) << c.what;
    // The nearest point is computed, so it is compared within 1e-6 and not exactly.
    EXPECT_LT(DistanceBetween(line[1], c.nearest), 1e-6) << c.what;
    const Lines lines = SplitLines(r.text);
    // Nine lines: the distance, the rule, the header, the measured point, the triangle label,
    // three corners and the nearest point.
    ASSERT_EQ(lines.size(), 9u) << c.what;
    char expected[32];
    // The expected distance is formatted the way the text formats it, nine wide with four
    // decimals, so irrational distances such as √10 compare exactly.
    std::snprintf(expected, sizeof expected, "%9.4lf", c.distance);
    EXPECT_EQ(lines[0], L" 距離  : " + std::wstring(expected, expected + std::strlen(expected))) << c.what;
  }
  EXPECT_EQ(SplitLines(measurement::PointToFacet({1, 1, 5}, t).text),
            (Lines{L" 距離  :    5.0000", D38, H, L"　点　 :    1.0000    1.0000    5.0000", L"三角形",
                   L"１点目 :    0.0000    0.0000    0.0000", L"２点目 :    4.0000    0.0000    0.0000",
                   L"３点目 :    0.0000    4.0000    0.0000", L"最短点 :    1.0000    1.0000    0.0000"}));
}

// When corners coincide, the nearest point lies on the remaining segment or point. In the last
// case p projects to x = 5 on the line through (0, 0, 0) and (−4, 0, 0). That is outside the
// segment, so it is clamped to (0, 0, 0).
TEST(Measurement, PointToFacetWithCoincidingCornersMeasuresToASegment) {
  const Point p{5, 5, 0};
  struct Case {
    const char* what;
    Point t[3];
    Point nearest;
  } const cases[] = {
      {"all three equal: the corner", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {1, 1, 1}},
      {"first two equal: the segment t1-t2", {{0, 0, 0}, {0, 0, 0}, {10, 0, 0}}, {5, 0, 0}},
      {"last two equal: the segment t0-t1", {{0, 0, 0}, {0, 10, 0}, {0, 10, 0}}, {0, 5, 0}},
      {"first and last equal: the segment t0-t1, clamped", {{0, 0, 0}, {-4, 0, 0}, {0, 0, 0}}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const Result r = measurement::PointToFacet(p, c.t);
    ASSERT_TRUE(r.ok) << c.what;
    ASSERT_EQ(r.annotation.polylines.size(), 1u);
    EXPECT_EQ(r.annotation.polylines[0][1], c.nearest) << c.what;
  }
  // distinct corners on one line have no normal
  const Point collinear[3] = {{0, 0, 0}, {1, 1, 0}, {3, 3, 0}};
  // Distinct corners on one line are not reduced to a segment, and the measurement fails.
  ExpectFailed(measurement::PointToFacet(p, collinear));
}

// The angle is taken between the winding normals, so reversing one facet's corners turns 0 into
// 180 degrees. For (0, 0, 0), (1, 0, 0), (0, 1, 1) the normal is (1, 0, 0) × (0, 1, 1) = (0, −1,
// 1), which is 45 degrees from (0, 0, 1).
TEST(Measurement, AngleOfTwoFacetsComparesTheirNormals) {
  const Point up[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  struct Case {
    Point b[3];
    const wchar_t* angle;  // empty: fails
  } const cases[] = {
      {{{5, 5, 5}, {6, 5, 5}, {5, 6, 5}}, L" 角度  :    0.0000"},  // parallel
      {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, L" 角度  :  180.0000"},  // opposite winding
      {{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, L" 角度  :   90.0000"},
      {{{0, 0, 0}, {1, 0, 0}, {0, 1, 1}}, L" 角度  :   45.0000"},
      {{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, L""},  // no normal
  };
  for (const Case& c : cases) {
    const Result r = measurement::AngleOfTwoFacets(up, c.b);
    if (*c.angle == 0) {
      ExpectFailed(r);
      // A facet without a normal fails on either side.
      ExpectFailed(measurement::AngleOfTwoFacets(c.b, up));
      continue;
    }
    ASSERT_TRUE(r.ok) << c.angle;
    EXPECT_EQ(SplitLines(r.text).at(0), c.angle);
    EXPECT_TRUE(r.annotation.polylines.empty());
    EXPECT_TRUE(r.annotation.points.empty());
  }
  const Point b[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}};
  EXPECT_EQ(SplitLines(measurement::AngleOfTwoFacets(up, b).text),
            (Lines{L" 角度  :   45.0000", D38, H, L"三角形１", L"１点目 :    0.0000    0.0000    0.0000",
                   L"２点目 :    1.0000    0.0000    0.0000", L"３点目 :    0.0000    1.0000    0.0000",
                   L"三角形２", L"１点目 :    0.0000    0.0000    0.0000",
                   L"２点目 :    1.0000    0.0000    0.0000", L"３点目 :    0.0000    1.0000    1.0000"}));
}

// The centre marker, the radius line and the drawn circle are each checked. The tilted case's
// centre is equidistant from its three unit points, at radius √(2/3).
TEST(Measurement, CircleThroughThreePoints) {
  struct Case {
    Point a, b, c;
    Point centre;
    double radius;
  } const cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 0}, 1.0},
      // a right triangle: the centre is the middle of the hypotenuse
      {{0, 0, 5}, {4, 0, 5}, {0, 4, 5}, {2, 2, 5}, std::sqrt(8.0)},
      // a tilted plane
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1.0f / 3, 1.0f / 3, 1.0f / 3}, std::sqrt(2.0 / 3.0)},
  };
  for (const Case& c : cases) {
    const Result r = measurement::CircleOfThreePoints(c.a, c.b, c.c);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.annotation.points.size(), 1u);
    const Point centre = r.annotation.points[0];
    EXPECT_LT(DistanceBetween(centre, c.centre), 1e-6);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%9.4lf", c.radius);
    EXPECT_EQ(SplitLines(r.text).at(0),
              L" 半径  : " + std::wstring(expected, expected + std::strlen(expected)));

    // The polyline is closed, lies on the circle, starts at a and keeps every
    // chord within 0.001 of the arc.
    ASSERT_EQ(r.annotation.polylines.size(), 1u);
    const std::vector<Point>& circle = r.annotation.polylines[0];
    // The polyline has one point per segment plus a repeat of the first to close it, with the
    // count taken from CircleSegmentCount of the radius in float.
    const int segments = measurement::CircleSegmentCount(static_cast<float>(c.radius));
    ASSERT_EQ(circle.size(), static_cast<size_t>(segments) + 1);
    EXPECT_EQ(circle.front(), circle.back());
    EXPECT_LT(DistanceBetween(circle.front(), c.a), 1e-5);
    // The normal of the points' plane: every vertex must lie within 1e-5 of the plane through the
    // centre, as well as on the circle.
    const CZtVector3d normal =
        (ToDouble(c.b) - ToDouble(c.a)).Cross(ToDouble(c.c) - ToDouble(c.b)).Normalized();
    for (size_t i = 0; i + 1 < circle.size(); ++i) {
      EXPECT_NEAR(DistanceBetween(circle[i], centre), c.radius, 1e-5) << i;
      EXPECT_NEAR(normal.Dot(ToDouble(circle[i]) - ToDouble(centre)), 0.0, 1e-5) << i;
      // A chord's midpoint is the part closest to the centre, so keeping it at least radius −
      // 0.001 away bounds the chord's gap to the arc; 1e-6 allows for rounding.
      const Point middle = (circle[i] + circle[i + 1]) * 0.5f;
      EXPECT_GE(DistanceBetween(middle, centre), c.radius - 0.001 - 1e-6) << i;
    }
  }
  EXPECT_EQ(SplitLines(measurement::CircleOfThreePoints({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}).text),
            (Lines{L" 半径  :    1.0000", D38, H, L"１点目 :    1.0000    0.0000    0.0000",
                   L"２点目 :    0.0000    1.0000    0.0000", L"３点目 :   -1.0000    0.0000    0.0000",
                   L"中心点 :    0.0000    0.0000    0.0000"}));
}

// Collinear points fail whichever one is given second, and so do equal points, first with second
// or first with third.
TEST(Measurement, CircleOfCollinearOrCoincidingPointsFails) {
  ExpectFailed(measurement::CircleOfThreePoints({0, 0, 0}, {1, 1, 1}, {2, 2, 2}));
  ExpectFailed(measurement::CircleOfThreePoints({0, 0, 0}, {2, 2, 2}, {1, 1, 1}));
  ExpectFailed(measurement::CircleOfThreePoints({1, 0, 0}, {1, 0, 0}, {0, 1, 0}));
  ExpectFailed(measurement::CircleOfThreePoints({1, 0, 0}, {0, 1, 0}, {1, 0, 0}));
}

// For r = 1, acos(0.999) ≈ 0.04473 and 2π / 0.08945 ≈ 70.24; adding 0.5 and truncating gives 70,
// plus 1 is 71. For r = 0.0005, acos(−1) = π gives 1 + 1 = 2, raised to 3. Zero and NaN radii also
// give 3, and the huge radius is held at 1 << 20.
TEST(Measurement, CircleSegmentCountKeepsTheChordDeviationWithinOneMicron) {
  // n = (int)(2 pi / (2 acos(1 - 0.001 / r)) + 0.5) + 1, at least 3
  struct Case {
    float radius;
    int segments;
  } const cases[] = {
      {0.0f, 3},
      {0.001f, 3},
      {0.0005f, 3},
      {0.0015f, 4},
      {1.0f, 71},
      {10.0f, 223},
      {100.0f, 703},
      {std::numeric_limits<float>::quiet_NaN(), 3},
      // 1 - 0.001 / r rounds to 1: a step of 0 must not divide by zero
      {1e20f, 1 << 20},
  };
  for (const Case& c : cases) EXPECT_EQ(measurement::CircleSegmentCount(c.radius), c.segments) << c.radius;
}

// a, b and c are the unit winding normal and d is its dot product with a point. Here the normal is
// (0, 0, 1), giving z = 1; the tilted plane gets (1, 1, 1) / √3 with d = 1 / √3.
TEST(Measurement, PlaneThroughThreePoints) {
  EXPECT_EQ(SplitLines(measurement::PlaneOfThreePoints({0, 0, 1}, {1, 0, 1}, {1, 1, 1}).text),
            (Lines{L"平面方程式 : a x + b y + c z = d", L"   a       :    0.0000", L"   b       :    0.0000",
                   L"   c       :    1.0000", L"   d       :    1.0000", D38, H,
                   L"１点目 :    0.0000    0.0000    1.0000", L"２点目 :    1.0000    0.0000    1.0000",
                   L"３点目 :    1.0000    1.0000    1.0000"}));

  const Result tilted = measurement::PlaneOfThreePoints({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  ASSERT_TRUE(tilted.ok);
  const Lines lines = SplitLines(tilted.text);
  // substr(13) skips the twelve-character label and one space, which leaves the nine-wide value.
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(lines.at(i).substr(13), L"   0.5774") << i;  // 1 / sqrt(3)
  ASSERT_EQ(tilted.annotation.polylines.size(), 1u);
  // The plane is drawn as its triangle, closed by repeating the first point.
  EXPECT_EQ(tilted.annotation.polylines[0], (std::vector<Point>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}}));

  // reversed order: the opposite normal and d
  const Lines reversed = SplitLines(measurement::PlaneOfThreePoints({0, 0, 1}, {0, 1, 0}, {1, 0, 0}).text);
  EXPECT_EQ(reversed.at(3), L"   c       :   -0.5774");
  EXPECT_EQ(reversed.at(4), L"   d       :   -0.5774");

  ExpectFailed(measurement::PlaneOfThreePoints({0, 0, 0}, {1, 2, 3}, {2, 4, 6}));
  ExpectFailed(measurement::PlaneOfThreePoints({1, 1, 1}, {1, 1, 1}, {0, 0, 0}));
}

// A line element prints only its first and last points, so the middle point (1, 2, 3) does not
// appear. An element with no points fails.
TEST(Measurement, ElementTextsOfLinesAndFacets) {
  const Result line = measurement::LineElement({{0, 0, 0}, {1, 2, 3}, {4, 5, 6}});
  ASSERT_TRUE(line.ok);
  EXPECT_EQ(SplitLines(line.text),
            (Lines{H, L"始点　 :    0.0000    0.0000    0.0000", L"終点　 :    4.0000    5.0000    6.0000"}));
  // lines of a tool-path move follow after a rule of 40 hyphens
  const Result move = measurement::LineElement({{0, 0, 0}, {1, 0, 0}}, {L"first", L"second"});
  EXPECT_EQ(SplitLines(move.text),
            (Lines{H, L"始点　 :    0.0000    0.0000    0.0000", L"終点　 :    1.0000    0.0000    0.0000",
                   L"----------------------------------------", L"first", L"second"}));
  ExpectFailed(measurement::LineElement({}));

  const Point t[3] = {{1, 2, 3}, {-4, 5, 6}, {7, 8, -9.5f}};
  // A facet element prints the header and its three corners with no measured value above them.
  EXPECT_EQ(SplitLines(measurement::FacetElement(t).text),
            (Lines{H, L"１点目 :    1.0000    2.0000    3.0000", L"２点目 :   -4.0000    5.0000    6.0000",
                   L"３点目 :    7.0000    8.0000   -9.5000"}));
}

}  // namespace
