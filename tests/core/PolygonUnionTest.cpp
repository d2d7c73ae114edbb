// Polygon union: fixed cases with known answers, failures, and random loop
// sets checked against Clipper's union as an independent reference.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <polyclipping/clipper.hpp>
#include <random>
#include <string>
#include <vector>

#include "geometry/PolygonUnion.h"
#include "support/TestSupport.h"

// Readable points in failure messages.
static void PrintTo(const CZtPoint2f& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

namespace {

using Loops = std::vector<CZtLoop2f>;
using Polygons = std::vector<CZtPolygon2f>;

// Counter-clockwise when x0 < x1 and y0 < y1, so ShoelaceArea gives +(x1 - x0)(y1 - y0); Rect(0,
// 0, 2, 2) has area 4.
CZtLoop2f Rect(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// Takes the loop by value and reverses the copy, which flips its orientation and the sign of its
// area; a reversed rectangle acts as a hole.
CZtLoop2f Reversed(CZtLoop2f loop) {
  std::reverse(loop.begin(), loop.end());
  return loop;
}

using testsupport::ShoelaceArea;

// Signed sum: outer loops add and clockwise holes subtract, so a 10x10 square with a 6x6 hole
// gives 100 - 36 = 64.
double TotalArea(const Polygons& polygons) {
  double sum = 0.0;
  for (const CZtPolygon2f& p : polygons) {
    sum += ShoelaceArea(p.outer);
    for (const CZtLoop2f& h : p.holes) sum += ShoelaceArea(h);
  }
  return sum;
}

size_t HoleCount(const Polygons& polygons) {
  size_t n = 0;
  for (const CZtPolygon2f& p : polygons) n += p.holes.size();
  return n;
}

// Outer loops counter-clockwise, holes clockwise, none degenerate.
void ExpectOriented(const Polygons& polygons) {
  for (const CZtPolygon2f& p : polygons) {
    EXPECT_GE(p.outer.size(), 3u);
    EXPECT_GT(ShoelaceArea(p.outer), 0.0);
    for (const CZtLoop2f& h : p.holes) {
      EXPECT_GE(h.size(), 3u);
      EXPECT_LT(ShoelaceArea(h), 0.0);
    }
  }
}

// --- Clipper reference ------------------------------------------------------

// Floats below 128 in magnitude are exact multiples of 2^-20 down to 2^-20.
constexpr double kScale = 1048576.0;

// Converts to Clipper's integer coordinates by scaling with kScale and rounding to the nearest
// integer; x = 1.5 becomes 1572864.
ClipperLib::Path ToPath(const CZtLoop2f& loop) {
  ClipperLib::Path path;
  for (const CZtPoint2f& p : loop)
    path.push_back({static_cast<ClipperLib::cInt>(std::llround(p.x * kScale)),
                    static_cast<ClipperLib::cInt>(std::llround(p.y * kScale))});
  return path;
}

// Clipper's Area is signed and in scaled units squared, so dividing by kScale squared gives the
// float-space area, with clockwise paths subtracting.
double PathsArea(const ClipperLib::Paths& paths) {
  double sum = 0.0;
  for (const ClipperLib::Path& path : paths) sum += ClipperLib::Area(path);
  return sum / (kScale * kScale);
}

// Each polygon on its own: the outer minus the holes.
ClipperLib::Paths PolygonRegion(const CZtPolygon2f& polygon) {
  // Holes go in as clip paths and are subtracted; non-zero fill on both sides makes the region
  // independent of the orientation of the outer and of the holes.
  ClipperLib::Clipper clipper;
  clipper.AddPath(ToPath(polygon.outer), ClipperLib::ptSubject, true);
  for (const CZtLoop2f& h : polygon.holes) clipper.AddPath(ToPath(h), ClipperLib::ptClip, true);
  ClipperLib::Paths out;
  clipper.Execute(ClipperLib::ctDifference, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  return out;
}

// Reference for UniteLoops: all loops are subjects with positive fill, so a point is covered where
// the winding number is above zero, and a clockwise loop cuts or cancels a counter-clockwise one,
// as SquareWithHole and LoopAndItsReverseCancel expect.
ClipperLib::Paths ReferenceUnionOfLoops(const Loops& loops) {
  ClipperLib::Clipper clipper;
  for (const CZtLoop2f& loop : loops) clipper.AddPath(ToPath(loop), ClipperLib::ptSubject, true);
  ClipperLib::Paths out;
  clipper.Execute(ClipperLib::ctUnion, out, ClipperLib::pftPositive, ClipperLib::pftPositive);
  return out;
}

// Reference for UnitePolygons: each polygon is first reduced to its own region and the regions are
// then united with non-zero fill, so input orientation does not change the reference.
ClipperLib::Paths ReferenceUnionOfPolygons(const Polygons& polygons) {
  ClipperLib::Clipper clipper;
  for (const CZtPolygon2f& p : polygons) clipper.AddPaths(PolygonRegion(p), ClipperLib::ptSubject, true);
  ClipperLib::Paths out;
  clipper.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  return out;
}

// Checks a union result against the reference region: the same area, the same
// region (their symmetric difference is empty) and no two output polygons
// overlapping (their own union is as large as the sum of their areas).
void ExpectMatchesReference(const Polygons& result, const ClipperLib::Paths& reference) {
  ExpectOriented(result);
  const double referenceArea = PathsArea(reference);
  const double area = TotalArea(result);
  // Relative tolerance with a floor of 1, so small or empty regions are still compared within 1e-4
  // absolute.
  const double tolerance = 1e-4 * std::max(referenceArea, 1.0);
  EXPECT_NEAR(area, referenceArea, tolerance);

  // Our outers and holes flattened into one path list; under non-zero fill a clockwise hole
  // cancels the counter-clockwise outer around it, so the list describes our region.
  ClipperLib::Paths ours;
  for (const CZtPolygon2f& p : result) {
    ours.push_back(ToPath(p.outer));
    for (const CZtLoop2f& h : p.holes) ours.push_back(ToPath(h));
  }
  ClipperLib::Clipper xorClipper;
  xorClipper.AddPaths(ours, ClipperLib::ptSubject, true);
  xorClipper.AddPaths(reference, ClipperLib::ptClip, true);
  ClipperLib::Paths difference;
  // Xor with the reference leaves only the parts covered by one side, so a near-zero area means
  // both describe the same region.
  xorClipper.Execute(ClipperLib::ctXor, difference, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  EXPECT_LT(PathsArea(difference), tolerance) << "the union covers a different region";

  ClipperLib::Paths ownUnion;
  ClipperLib::Clipper unionClipper;
  unionClipper.AddPaths(ours, ClipperLib::ptSubject, true);
  // Positive fill counts overlapping outputs once, while area sums them, so any overlap between
  // output polygons makes this union smaller than area.
  unionClipper.Execute(ClipperLib::ctUnion, ownUnion, ClipperLib::pftPositive, ClipperLib::pftPositive);
  EXPECT_NEAR(PathsArea(ownUnion), area, tolerance) << "output polygons overlap";
}

// --- fixed cases --------------------------------------------------------------

struct UnionCase {
  std::string name;
  Loops loops;
  // Expected signed total, as TotalArea computes it.
  double area;
  // Expected number of output polygons.
  size_t polygons;
  // Expected number of holes over all output polygons.
  size_t holes;
};

// Lets gtest print the case name instead of the struct's raw bytes.
void PrintTo(const UnionCase& c, std::ostream* os) { *os << c.name; }

class UniteLoopsCases : public testing::TestWithParam<UnionCase> {};

TEST_P(UniteLoopsCases, GivesKnownAreaAndShape) {
  const UnionCase& c = GetParam();
  Polygons result;
  // ASSERT ends the case on failure, so the checks below never run on an unfinished result.
  ASSERT_TRUE(UniteLoops(c.loops, result));
  EXPECT_NEAR(TotalArea(result), c.area, 1e-5);
  EXPECT_EQ(result.size(), c.polygons);
  EXPECT_EQ(HoleCount(result), c.holes);
  // Besides the fixed numbers, the result must cover the same region as Clipper's union of the
  // same loops.
  ExpectMatchesReference(result, ReferenceUnionOfLoops(c.loops));
}

// The name generator uses each case's name, so names must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    PolygonUnion, UniteLoopsCases,
    testing::Values(
        UnionCase{"SquaresOverlappingByHalf", {Rect(0, 0, 2, 2), Rect(1, 0, 3, 2)}, 6.0, 1, 0},
        UnionCase{"SquaresTouchingAlongEdge", {Rect(0, 0, 2, 2), Rect(2, 0, 4, 2)}, 8.0, 1, 0},
        UnionCase{"SquaresTouchingAlongPartOfEdge", {Rect(0, 0, 2, 2), Rect(1, 2, 3, 4)}, 8.0, 1, 0},
        UnionCase{"SquaresTouchingAtCorner", {Rect(0, 0, 1, 1), Rect(1, 1, 2, 2)}, 2.0, 2, 0},
        UnionCase{"SmallSquareAgainstSideOfLarge", {Rect(0, 0, 2, 2), Rect(2, 0, 3, 1)}, 5.0, 1, 0},
        UnionCase{"NestedCounterClockwiseLoops", {Rect(0, 0, 10, 10), Rect(2, 2, 4, 4)}, 100.0, 1, 0},
        UnionCase{"SquareWithHole", {Rect(0, 0, 10, 10), Reversed(Rect(2, 2, 8, 8))}, 64.0, 1, 1},
        UnionCase{"IslandInsideHole",
                  {Rect(0, 0, 10, 10), Reversed(Rect(2, 2, 8, 8)), Rect(4, 4, 6, 6)},
                  68.0,
                  2,
                  1},
        UnionCase{"HoleFilledByAnotherLoop",
                  {Rect(0, 0, 10, 10), Reversed(Rect(2, 2, 8, 8)), Rect(1, 1, 9, 9)},
                  100.0,
                  1,
                  0},
        UnionCase{"DuplicatedLoop", {Rect(0, 0, 2, 2), Rect(0, 0, 2, 2)}, 4.0, 1, 0},
        UnionCase{"LoopAndItsReverseCancel", {Rect(0, 0, 2, 2), Reversed(Rect(0, 0, 2, 2))}, 0.0, 0, 0},
        UnionCase{"Cross", {Rect(0, 1, 3, 2), Rect(1, 0, 2, 3)}, 5.0, 1, 0},
        UnionCase{"CollinearSlantedEdges", {{{0, 0}, {4, 0}, {4, 4}}, {{1, 1}, {3, 3}, {0, 3}}}, 11.0, 1, 0},
        UnionCase{"RingOfFourBarsEnclosesHole",
                  {Rect(0, 0, 4, 1), Rect(3, 0, 4, 4), Rect(0, 3, 4, 4), Rect(0, 0, 1, 4)},
                  12.0,
                  1,
                  1},
        UnionCase{"HoleTouchingOuterAtVertex", {Rect(0, 0, 4, 4), {{0, 2}, {2, 3}, {2, 1}}}, 14.0, 1, 0},
        // A bowtie winds +1 around one lobe and -1 around the other.
        UnionCase{"SelfCrossingLoopKeepsPositiveLobe", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}, 1.0, 1, 0},
        UnionCase{"SpikeIsIgnored", {{{0, 0}, {2, 0}, {2, 2}, {1, 2}, {1, 3}, {1, 2}, {0, 2}}}, 4.0, 1, 0}),
    [](const testing::TestParamInfo<UnionCase>& info) { return info.param.name; });

TEST(PolygonUnion, TouchingSquaresMergeIntoOneRectangle) {
  Polygons result;
  // Edge-sharing squares must merge with the shared edge gone and no vertex left at (2, 0) or (2,
  // 2): the outer is exactly four corners from (0, 0).
  ASSERT_TRUE(UniteLoops({Rect(0, 0, 2, 2), Rect(2, 0, 4, 2)}, result));
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0].outer, (CZtLoop2f{{0, 0}, {4, 0}, {4, 2}, {0, 2}}));
}

TEST(PolygonUnion, HoleRunsClockwiseFromItsLeftmostPoint) {
  Polygons result;
  ASSERT_TRUE(UniteLoops({Rect(0, 0, 10, 10), Reversed(Rect(2, 2, 8, 8))}, result));
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0].outer, Rect(0, 0, 10, 10));
  ASSERT_EQ(result[0].holes.size(), 1u);
  // The hole starts at (2, 2) and runs clockwise, so it goes up to (2, 8) first; the outer keeps
  // Rect's counter-clockwise order from (0, 0).
  EXPECT_EQ(result[0].holes[0], (CZtLoop2f{{2, 2}, {2, 8}, {8, 8}, {8, 2}}));
}

TEST(PolygonUnion, RepeatedConsecutivePointChangesNothing) {
  const CZtLoop2f plain = {{0, 0}, {3, 0}, {3, 1}, {1, 2}};
  // The same shape with one doubled vertex and the first point repeated at the end; both repeats
  // must be dropped for the results to compare equal.
  const CZtLoop2f repeated = {{0, 0}, {3, 0}, {3, 0}, {3, 1}, {1, 2}, {0, 0}};
  Polygons a, b;
  ASSERT_TRUE(UniteLoops({plain}, a));
  ASSERT_TRUE(UniteLoops({repeated}, b));
  EXPECT_EQ(a, b);
}

TEST(PolygonUnion, UnusableLoopFailsWithEmptyOutput) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Each bad loop is united together with a good square, so one unusable loop must fail the whole
  // call rather than be skipped.
  const std::vector<std::pair<std::string, CZtLoop2f>> bad = {
      {"two points", {{0, 0}, {1, 0}}},
      {"all points equal", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}},
      {"NaN", {{0, 0}, {1, 0}, {nan, 1}}},
      {"infinity", {{0, 0}, {inf, 0}, {1, 1}}},
  };
  for (const auto& [name, loop] : bad) {
    // The output is pre-filled so that a failing call is seen to clear it instead of leaving stale
    // polygons.
    Polygons result = {CZtPolygon2f{Rect(0, 0, 1, 1), {}}};
    EXPECT_FALSE(UniteLoops({Rect(5, 5, 6, 6), loop}, result)) << name;
    EXPECT_TRUE(result.empty()) << name;

    result = {CZtPolygon2f{Rect(0, 0, 1, 1), {}}};
    // The same loop used as a hole inside a large outer must fail UnitePolygons too.
    EXPECT_FALSE(UnitePolygons({CZtPolygon2f{Rect(-9, -9, 9, 9), {loop}}}, result)) << name;
    EXPECT_TRUE(result.empty()) << name;
  }
}

TEST(PolygonUnion, EmptyInputSucceedsEmpty) {
  // Empty input is a success, not a failure, and still clears the pre-filled output.
  Polygons result = {CZtPolygon2f{Rect(0, 0, 1, 1), {}}};
  EXPECT_TRUE(UniteLoops({}, result));
  EXPECT_TRUE(result.empty());
  result = {CZtPolygon2f{Rect(0, 0, 1, 1), {}}};
  EXPECT_TRUE(UnitePolygons({}, result));
  EXPECT_TRUE(result.empty());
}

// A vertex less than 1.8e-4 in x beside an edge is put on the edge: the edge
// bends through it.  Further away the edge stays straight.
TEST(PolygonUnion, VertexWithinToleranceOfEdgeSplitsIt) {
  struct Case {
    float gap;
    bool onEdge;
  };
  // A gap of 1e-4 lies inside the 1.8e-4 tolerance and 3e-4 lies outside it; at y = 2 the
  // hypotenuse x + y = 4 is at x = 2, so the gap is the tip's distance in x.
  for (const Case c : {Case{1e-4f, true}, Case{3e-4f, false}}) {
    const CZtLoop2f triangle = {{0, 0}, {4, 0}, {0, 4}};  // the hypotenuse passes (2, 2)
    const CZtPoint2f tip = {2.0f + c.gap, 2.0f};
    // This triangle lies where y >= 2 and y <= x, so it stays on the far side of the hypotenuse
    // and meets the first triangle only near the tip.
    const CZtLoop2f outside = {tip, {4, 2}, {4, 4}};
    Polygons result;
    ASSERT_TRUE(UniteLoops({triangle, outside}, result));
    // Two polygons either way, since the two triangles share at most the tip.
    ASSERT_EQ(result.size(), 2u) << c.gap;
    const CZtLoop2f& first = result[0].outer;  // the triangle starts further left
    const bool bent = std::find(first.begin(), first.end(), tip) != first.end();
    EXPECT_EQ(bent, c.onEdge) << c.gap;
    // When the tip is put on the edge, the hypotenuse gains it as an extra vertex and the triangle
    // has four points.
    EXPECT_EQ(first.size(), c.onEdge ? 4u : 3u) << c.gap;
  }
}

TEST(PolygonUnion, UnitePolygonsAcceptsEitherOrientation) {
  // Outer clockwise and hole counter-clockwise, the reverse of UniteLoops' convention;
  // UnitePolygons must still read this as a 10x10 square minus a 6x6 hole.
  const CZtPolygon2f clockwiseOuter{Reversed(Rect(0, 0, 10, 10)), {Rect(2, 2, 8, 8)}};
  const CZtPolygon2f other{Rect(7, 7, 12, 12), {}};
  Polygons result;
  ASSERT_TRUE(UnitePolygons({clockwiseOuter, other}, result));
  // (100 - 36) + 25 - 8: the second square overlaps the ring in [7, 10]^2
  // minus the hole's corner [7, 8]^2.
  EXPECT_NEAR(TotalArea(result), 81.0, 1e-6);
  ExpectOriented(result);
}

TEST(PolygonUnion, UnitePolygonsMayWriteIntoItsInput) {
  Polygons polygons = {CZtPolygon2f{Rect(0, 0, 2, 2), {}}, CZtPolygon2f{Rect(1, 1, 3, 3), {}}};
  // The same vector is both input and output, so the call must finish reading the input before it
  // writes the result; the squares overlap in [1, 2]^2, giving 4 + 4 - 1 = 7.
  ASSERT_TRUE(UnitePolygons(polygons, polygons));
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_NEAR(TotalArea(polygons), 7.0, 1e-6);
}

// --- random sets against the reference ----------------------------------------

Loops RandomSquares(std::mt19937& rng, int count, bool onIntegerGrid) {
  Loops loops;
  // Float squares have corners in [0, 100] and sides in [1, 30].
  std::uniform_real_distribution<float> position(0.0f, 100.0f), size(1.0f, 30.0f);
  // Grid squares have integer corners in [0, 10] and sides of 1 to 4, so they often share edges
  // and corners exactly.
  std::uniform_int_distribution<int> cell(0, 10), cellSize(1, 4);
  for (int i = 0; i < count; ++i) {
    if (onIntegerGrid) {
      const float x = float(cell(rng)), y = float(cell(rng));
      loops.push_back(Rect(x, y, x + float(cellSize(rng)), y + float(cellSize(rng))));
    } else {
      const float x = position(rng), y = position(rng);
      loops.push_back(Rect(x, y, x + size(rng), y + size(rng)));
    }
  }
  return loops;
}

// Triangles and quadrilaterals in any orientation, some crossing themselves.
Loops RandomPolygons(std::mt19937& rng, int count) {
  Loops loops;
  std::uniform_real_distribution<float> coordinate(0.0f, 100.0f);
  std::uniform_int_distribution<int> corners(3, 6);
  for (int i = 0; i < count; ++i) {
    // A random corner count with independent points, so loops can cross themselves and run either
    // way.
    CZtLoop2f loop(static_cast<size_t>(corners(rng)));
    for (CZtPoint2f& p : loop) p = {coordinate(rng), coordinate(rng)};
    loops.push_back(loop);
  }
  return loops;
}

// The cells of a random occupancy map, each its own counter-clockwise square:
// neighbours share edges in opposite directions and diagonal cells pinch.
Loops RandomCells(std::mt19937& rng, int size, double fill, float offset) {
  Loops loops;
  std::bernoulli_distribution occupied(fill);
  for (int j = 0; j < size; ++j) {
    for (int i = 0; i < size; ++i) {
      // Adjacent occupied cells give two squares that run along their shared edge in opposite
      // directions.
      if (occupied(rng)) loops.push_back(Rect(i + offset, j + offset, i + 1 + offset, j + 1 + offset));
    }
  }
  return loops;
}

struct RandomFamily {
  std::string name;
  // Builds a loop set from the seeded generator, so each seed gives a repeatable case.
  Loops (*make)(std::mt19937&);
};

void PrintTo(const RandomFamily& f, std::ostream* os) { *os << f.name; }

class UniteLoopsAgainstReference : public testing::TestWithParam<RandomFamily> {};

TEST_P(UniteLoopsAgainstReference, MatchesClipperUnion) {
  // Forty seeds per family; the seed in each failure message is all that is needed to rerun a
  // case.
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    const Loops loops = GetParam().make(rng);
    Polygons result;
    ASSERT_TRUE(UniteLoops(loops, result)) << "seed " << seed;
    // Tags every failure inside ExpectMatchesReference with the seed.
    SCOPED_TRACE("seed " + std::to_string(seed));
    ExpectMatchesReference(result, ReferenceUnionOfLoops(loops));

    // Uniting the result again gives the same polygons.
    Polygons again;
    // Feeding the result back through UnitePolygons must give identical polygons, vertex order
    // included, so the output form is stable under a second union.
    ASSERT_TRUE(UnitePolygons(result, again));
    EXPECT_EQ(again, result);
  }
}

INSTANTIATE_TEST_SUITE_P(
    PolygonUnion, UniteLoopsAgainstReference,
    testing::Values(
        RandomFamily{"FloatSquares", [](std::mt19937& rng) { return RandomSquares(rng, 40, false); }},
        RandomFamily{"GridSquares", [](std::mt19937& rng) { return RandomSquares(rng, 25, true); }},
        RandomFamily{"FreePolygons", [](std::mt19937& rng) { return RandomPolygons(rng, 12); }},
        RandomFamily{"CellMap", [](std::mt19937& rng) { return RandomCells(rng, 12, 0.5, 0.0f); }},
        RandomFamily{"TwoShiftedCellMaps",
                     [](std::mt19937& rng) {
                       Loops loops = RandomCells(rng, 8, 0.4, 0.0f);
                       // The second 8x8 map continues the same generator and is shifted by half a
                       // cell, so its squares partly overlap the first map's and cross their
                       // edges.
                       const Loops shifted = RandomCells(rng, 8, 0.4, 0.5f);
                       loops.insert(loops.end(), shifted.begin(), shifted.end());
                       return loops;
                     }}),
    [](const testing::TestParamInfo<RandomFamily>& info) { return info.param.name; });

TEST(PolygonUnion, UnitePolygonsMatchesClipperOnPolygonsWithHoles) {
  for (unsigned seed = 1; seed <= 30; ++seed) {
    std::mt19937 rng(seed);
    // Polygons with holes from two unions of cell maps, laid over each other.
    Polygons first, second;
    ASSERT_TRUE(UniteLoops(RandomCells(rng, 10, 0.6, 0.0f), first));
    // An offset of a quarter cell moves the second map off the first map's grid, so the holes of
    // one union overlap cells of the other.
    ASSERT_TRUE(UniteLoops(RandomCells(rng, 10, 0.6, 0.25f), second));
    Polygons all = first;
    all.insert(all.end(), second.begin(), second.end());
    Polygons result;
    ASSERT_TRUE(UnitePolygons(all, result)) << "seed " << seed;
    SCOPED_TRACE("seed " + std::to_string(seed));
    // The reference first cuts each polygon's holes from its outer, so the holes from UniteLoops
    // are tested as real holes here.
    ExpectMatchesReference(result, ReferenceUnionOfPolygons(all));
  }
}

}  // namespace
