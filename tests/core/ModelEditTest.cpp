// Translating, rotating, scaling a model and averaging its vertex normals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "geometry/ZtMeshAdjacency.h"
#include "geometry/ZtModelEdit.h"
#include "support/TestSupport.h"

namespace {

using Point = TZtVector3<float>;
using testsupport::StlStyleModel;
using testsupport::Triangle;

// kNaN and kInf serve twice: as edit parameters that must be rejected, and as coordinates of
// vertices that are already broken before an edit.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Returns false at the first NaN or infinite coordinate; an empty vector counts as all finite.
bool AllFinite(const std::vector<Point>& points) {
  for (const Point& p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  return true;
}

// Compares with memcmp rather than ==, so a NaN equals an identical NaN and -0 differs from +0;
// the tests below rely on this when they demand that a model stays the same bit for bit.
bool SameBits(const std::vector<Point>& a, const std::vector<Point>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::memcmp(&a[i], &b[i], sizeof(Point)) != 0) return false;
  return true;
}

// One triangle at (1, 0, 0), (0, 2, 0), (0, 0, 3) with a facet normal and a
// vertex normal of (1, 0, 0).
std::unique_ptr<CZtModel> OneTriangle() {
  // Each case builds a fresh model, because every edit changes the model in place.
  auto model = std::make_unique<CZtModel>();
  model->vertices = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}};
  model->facetNormals = {{1, 0, 0}};
  model->vertexNormals = {{1, 0, 0}};
  model->triangles = {Triangle(0, 1, 2)};
  model->triangles[0].facetNormalIndex = 0;
  return model;
}

// ---- transforms ------------------------------------------------------------------

TEST(ModelEdit, TransformsMoveVerticesAndTurnNormalsOnlyWhenRotating) {
  using Edit = ModelEditResult (*)(CZtModel*);
  // Each edit is a lambda without captures, so it converts to the plain function pointer Edit;
  // normal is compared with == against both normals afterwards.
  const struct {
    const char* what;
    Edit edit;
    std::vector<Point> vertices;
    Point normal;  // facet and vertex normal afterwards
  } cases[] = {
      {"translate",
       [](CZtModel* m) {
         // Every vertex gains (1, -2, 0.5), e.g. (0, 2, 0) becomes (1, 0, 0.5); a translation
         // leaves the normals as they were.
         return TranslateModel(m, {1, -2, 0.5f});
       },
       {{2, -2, 0.5f}, {1, 0, 0.5f}, {1, -2, 3.5f}},
       {1, 0, 0}},
      // A quarter turn about the default axis (0,0,0)-(0,0,10): exact.
      {"rotate about z",
       [](CZtModel* m) {
         // A counter-clockwise quarter turn sends (x, y) to (-y, x): (1, 0, 0) to (0, 1, 0) and
         // (0, 2, 0) to (-2, 0, 0), while z is kept.
         return RotateModel(m, {0, 0, 0}, {0, 0, 10}, 90);
       },
       {{0, 1, 0}, {-2, 0, 0}, {0, 0, 3}},
       {0, 1, 0}},
      // Counter-clockwise seen from the end: an axis pointing down turns the other way.
      {"rotate about -z",
       [](CZtModel* m) {
         // Reversing start and end reverses the axis, so (1, 0, 0) now goes to (0, -1, 0).
         return RotateModel(m, {0, 0, 10}, {0, 0, 0}, 90);
       },
       {{0, -1, 0}, {2, 0, 0}, {0, 0, 3}},
       {0, -1, 0}},
      // About the vertical line through (1, 0, *): (1, 0, 0) lies on it and stays.
      {"rotate about an axis off the origin",
       [](CZtModel* m) {
         // Relative to the axis, (0, 2, 0) is (-1, 2, 0), which turns to (-2, -1, 0) and lands at
         // (-1, -1, 0); the normal turns like a direction, ignoring where the axis lies.
         return RotateModel(m, {1, 0, 5}, {1, 0, 7}, 90);
       },
       {{1, 0, 0}, {-1, -1, 0}, {1, -1, 3}},
       {0, 1, 0}},
      {"scale", [](CZtModel* m) { return ScaleModel(m, 2); }, {{2, 0, 0}, {0, 4, 0}, {0, 0, 6}}, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto model = OneTriangle();
    // Every case must change the model; kUnchanged or kFailed would stop the case here.
    ASSERT_EQ(c.edit(model.get()), ModelEditResult::kChanged);
    for (size_t i = 0; i < 3; ++i) {
      // Vertices get a tolerance because a rotation goes through sine and cosine, but normals are
      // compared exactly, so a quarter turn must turn them with no rounding residue.
      EXPECT_NEAR(model->vertices[i].x, c.vertices[i].x, 1e-6f) << i;
      EXPECT_NEAR(model->vertices[i].y, c.vertices[i].y, 1e-6f) << i;
      EXPECT_NEAR(model->vertices[i].z, c.vertices[i].z, 1e-6f) << i;
    }
    EXPECT_EQ(model->facetNormals[0], c.normal);
    EXPECT_EQ(model->vertexNormals[0], c.normal);
  }
}

// An exact comparison catches a cos(90°) residue of about 6e-17, which a float can still hold as a
// nonzero x.
TEST(ModelEdit, AQuarterTurnAboutZMapsXExactlyOntoY) {
  auto model = OneTriangle();
  ASSERT_EQ(RotateModel(model.get(), {0, 0, 0}, {0, 0, 10}, 90), ModelEditResult::kChanged);
  EXPECT_EQ(model->vertices[0], (Point{0, 1, 0}));
}

// Both an edit that changes nothing and one that is refused must leave vertices, facet normals and
// vertex normals as they were, bit for bit.
TEST(ModelEdit, EditsThatChangeNothingOrCannotRunLeaveTheModelBitForBit) {
  using Edit = ModelEditResult (*)(CZtModel*);
  const struct {
    const char* what;
    Edit edit;
    ModelEditResult expected;
    // The default of 3 matches OneTriangle; only the translation overflow case lifts the third
    // vertex.
    float topZ = 3;  // z of the third vertex
  } cases[] = {
      {"zero offset",
       [](CZtModel* m) {
         return TranslateModel(m, {0, 0, 0});
       },
       ModelEditResult::kUnchanged},
      {"zero angle",
       [](CZtModel* m) {
         // A zero angle counts as no change even though the axis is valid.
         return RotateModel(m, {0, 0, 0}, {1, 0, 0}, 0);
       },
       ModelEditResult::kUnchanged},
      {"factor 1", [](CZtModel* m) { return ScaleModel(m, 1); }, ModelEditResult::kUnchanged},
      {"axis start equals end",
       [](CZtModel* m) {
         // A zero-length axis fails here, and again with a zero angle below, so the axis is
         // rejected before a zero angle can be reported as kUnchanged.
         return RotateModel(m, {1, 2, 3}, {1, 2, 3}, 45);
       },
       ModelEditResult::kFailed},
      {"axis start equals end, zero angle",
       [](CZtModel* m) {
         return RotateModel(m, {1, 2, 3}, {1, 2, 3}, 0);
       },
       ModelEditResult::kFailed},
      {"factor 0", [](CZtModel* m) { return ScaleModel(m, 0); }, ModelEditResult::kFailed},
      {"factor -1", [](CZtModel* m) { return ScaleModel(m, -1); }, ModelEditResult::kFailed},
      {"factor NaN", [](CZtModel* m) { return ScaleModel(m, kNaN); }, ModelEditResult::kFailed},
      {"factor infinite", [](CZtModel* m) { return ScaleModel(m, kInf); }, ModelEditResult::kFailed},
      {"offset NaN",
       [](CZtModel* m) {
         // A NaN in a single component is enough for the whole edit to fail.
         return TranslateModel(m, {0, kNaN, 0});
       },
       ModelEditResult::kFailed},
      {"offset infinite",
       [](CZtModel* m) {
         return TranslateModel(m, {kInf, 0, 0});
       },
       ModelEditResult::kFailed},
      {"angle NaN",
       [](CZtModel* m) {
         return RotateModel(m, {0, 0, 0}, {0, 0, 1}, kNaN);
       },
       ModelEditResult::kFailed},
      {"axis infinite",
       [](CZtModel* m) {
         return RotateModel(m, {0, 0, 0}, {0, 0, kInf}, 30);
       },
       ModelEditResult::kFailed},
      // Past the float range: 3 mm x 2e38, and (1, 0, 0) turned half round
      // an axis at x = 3e38 lands at x = 6e38.
      {"scale past the float range", [](CZtModel* m) { return ScaleModel(m, 2e38f); },
       ModelEditResult::kFailed},
      {"rotate past the float range",
       [](CZtModel* m) {
         // The other two vertices would land within range too, but nothing is written: the edit
         // either moves all vertices or none.
         return RotateModel(m, {3e38f, 0, 0}, {3e38f, 0, 1}, 180);
       },
       ModelEditResult::kFailed},
      {"translate past the float range",
       [](CZtModel* m) {
         // 3e38 + 1e38 = 4e38, above the float maximum of about 3.4e38, while the other two
         // vertices at z = 0 would fit; one vertex out of range fails the whole edit.
         return TranslateModel(m, {0, 0, 1e38f});
       },
       ModelEditResult::kFailed, 3e38f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto model = OneTriangle(), before = OneTriangle();
    // The baseline gets the same lifted z, so SameBits compares against the model as it was before
    // the edit.
    model->vertices[2].z = before->vertices[2].z = c.topZ;
    EXPECT_EQ(c.edit(model.get()), c.expected);
    EXPECT_TRUE(SameBits(model->vertices, before->vertices));
    EXPECT_TRUE(SameBits(model->facetNormals, before->facetNormals));
    EXPECT_TRUE(SameBits(model->vertexNormals, before->vertexNormals));
  }
  // A null model fails for each of the three edits.
  EXPECT_EQ(TranslateModel(nullptr, {1, 0, 0}), ModelEditResult::kFailed);
  EXPECT_EQ(RotateModel(nullptr, {0, 0, 0}, {0, 0, 1}, 10), ModelEditResult::kFailed);
  EXPECT_EQ(ScaleModel(nullptr, 2), ModelEditResult::kFailed);
}

TEST(ModelEdit, ExtremeButRepresentableFactorsSucceedWithFiniteCoordinates) {
  // 3 × 1e30 = 3e30 and 3 × 1e-30 = 3e-30 both stay finite, and 3e-30 is well above the smallest
  // normal float, so neither factor overflows or flushes to zero.
  for (const float factor : {1e30f, 1e-30f}) {
    SCOPED_TRACE(factor);
    auto model = OneTriangle();
    ASSERT_EQ(ScaleModel(model.get(), factor), ModelEditResult::kChanged);
    EXPECT_TRUE(AllFinite(model->vertices));
    // EXPECT_FLOAT_EQ allows a few units in the last place, so a factor that goes through double
    // arithmetic still passes.
    EXPECT_FLOAT_EQ(model->vertices[2].z, 3 * factor);
  }
}

// The rotation still counts as a change, since the three finite vertices move.
TEST(ModelEdit, VerticesAlreadyBrokenStayAsTheyAreAndNoNewNaNAppears) {
  auto model = OneTriangle();
  model->vertices.push_back({kNaN, 1, 1});
  model->vertices.push_back({kInf, 0, 0});
  ASSERT_EQ(RotateModel(model.get(), {0, 0, 0}, {0, 0, 1}, 30), ModelEditResult::kChanged);
  EXPECT_TRUE(std::isnan(model->vertices[3].x));
  EXPECT_EQ(model->vertices[3].y, 1.0f) << "a broken vertex is not moved";
  // Rotating by 30 degrees would multiply the infinity by sine and cosine and add the results, and
  // inf minus inf or inf times 0 would give NaN.
  EXPECT_EQ(model->vertices[4], (Point{kInf, 0, 0})) << "an infinity would turn into a NaN";
  // After the two broken vertices are dropped, the three that were rotated must all be finite.
  model->vertices.resize(3);
  EXPECT_TRUE(AllFinite(model->vertices));
}

// ---- vertex normal averaging -------------------------------------------------------

Point Tilted(float degrees) {
  // Turns +z towards +y about the x axis, so every tilted normal lies in one plane and the angle
  // between Tilted(a) and Tilted(b) is |a - b| up to 180; e.g. 10 and 50 are 40 degrees apart.
  const double a = degrees * M_PI / 180.0;
  return {0.0f, static_cast<float>(std::sin(a)), static_cast<float>(std::cos(a))};
}

// A fan of triangles around vertex 0 at the origin, triangle t = (0, t+1,
// t+2), its rim vertices on a circle; closed, the last triangle comes back to
// vertex 1.  Only the links come from the geometry: the facet normals are
// set to facetNormals.  The fan of the apex then runs triangle 0, 1, 2, ...
// along `second`, and a closed circle starts at the last triangle.
std::unique_ptr<CZtModel> Fan(const std::vector<Point>& facetNormals, bool closed) {
  const int n = static_cast<int>(facetNormals.size());
  // An open fan of n triangles needs n + 1 rim vertices; a closed one reuses vertex 1, so n are
  // enough.
  const int rim = closed ? n : n + 1;
  auto model = std::make_unique<CZtModel>();
  model->vertices.push_back({0, 0, 0});
  for (int k = 0; k < rim; ++k) {
    // Dividing an open fan by n + 2 keeps its rim from closing: with n = 4, five rim points at 60
    // degree steps cover 240 degrees.
    const double a = 2 * M_PI * k / (closed ? n : n + 2);
    model->vertices.push_back({static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 0});
  }
  for (int t = 0; t < n; ++t) {
    // In a closed fan with n = 4, triangle 3 gets (3 + 1) % 4 + 1 = 1 and so returns to vertex 1;
    // in an open fan t + 1 is always below rim, giving t + 2.
    model->triangles.push_back(Triangle(0, t + 1, (t + 1) % rim + 1));
    model->triangles.back().facetNormalIndex = t;
  }
  model->facetNormals = facetNormals;
  return model;
}

// The expected value for one run: facet normals summed in double and normalised, where a facet
// listed twice weighs twice.
Point NormalisedSum(const std::vector<Point>& normals, const std::vector<int>& facets) {
  TZtVector3<double> sum{0, 0, 0};
  for (int t : facets) sum += ToDouble(normals[static_cast<size_t>(t)]);
  return ToFloat(sum.Normalize());
}

TEST(AverageVertexNormals, RunsOfSmoothFacetsAroundAVertexShareTheirNormalisedSum) {
  const struct {
    const char* what;
    std::vector<float> tilts;  // facet normal of triangle t tilted by tilts[t] degrees
    bool closed;
    float maxAngle;
    // Per triangle: the facets whose sum its apex corner gets (a facet twice
    // where it is counted twice).
    std::vector<std::vector<int>> sums;
  } cases[] = {
      {"open: two runs", {0, 10, 50, 60}, false, 30, {{0, 1}, {0, 1}, {2, 3}, {2, 3}}},
      {"open: lone ends", {0, 50, 60, 120}, false, 30, {{0}, {1, 2}, {1, 2}, {3}}},
      {"open: one run", {0, 10, 20, 30}, false, 30, {{0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}}},
      {"open: the limit itself is not smooth", {0, 30}, false, 30, {{0}, {1}}},
      // The circle runs 3, 0, 1, 2: triangle 3 opens the run and closes it.
      {"closed: all smooth counts the first facet twice",
       {0, 10, 20, 15},
       true,
       30,
       {{3, 3, 0, 1, 2}, {3, 3, 0, 1, 2}, {3, 3, 0, 1, 2}, {3, 3, 0, 1, 2}}},
      {"closed: runs inside the circle", {0, 50, 60, 10}, true, 30, {{3, 0}, {1, 2}, {1, 2}, {3, 0}}},
      // The run opened at triangle 2 goes on round through 3 to 0.
      {"closed: a run across the start", {40, 100, 0, 20}, true, 30, {{2, 3, 0}, {1}, {2, 3, 0}, {2, 3, 0}}},
      {"closed: 0 degrees joins nothing", {0, 10, 20, 15}, true, 0, {{0}, {1}, {2}, {3}}},
      {"closed: 180 degrees joins all but opposite facets",
       {0, 170, 100, 60},
       true,
       180,
       {{3, 3, 0, 1, 2}, {3, 3, 0, 1, 2}, {3, 3, 0, 1, 2}, {3, 3, 0, 1, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Point> normals;
    for (float tilt : c.tilts) normals.push_back(Tilted(tilt));
    auto model = Fan(normals, c.closed);
    // The averaging must succeed and give each corner its own vertex normal, three per triangle,
    // with normalIndex[k] pointing at 3t + k.
    ASSERT_TRUE(AverageVertexNormals(model.get(), c.maxAngle));
    ASSERT_EQ(model->vertexNormals.size(), 3 * c.tilts.size());
    for (size_t t = 0; t < c.tilts.size(); ++t) {
      const Point expected = NormalisedSum(normals, c.sums[t]);
      // Only the apex corner of each triangle is checked, since that is the only vertex that all
      // the triangles share.
      const Point got = model->vertexNormals[3 * t];
      EXPECT_NEAR(got.x, expected.x, 1e-6f) << "triangle " << t;
      EXPECT_NEAR(got.y, expected.y, 1e-6f) << "triangle " << t;
      EXPECT_NEAR(got.z, expected.z, 1e-6f) << "triangle " << t;
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(model->triangles[t].normalIndex[k], static_cast<int32_t>(3 * t + k));
    }
  }
}

TEST(AverageVertexNormals, TheDoubleCountIsVisible) {
  // Guards the case table: counting the first facet once would give another normal.
  const std::vector<Point> normals = {Tilted(0), Tilted(10), Tilted(20), Tilted(15)};
  // The two sums differ only by the extra copy of facet 3, and their y components must be more
  // than 1e-3 apart.
  const Point once = NormalisedSum(normals, {3, 0, 1, 2}), twice = NormalisedSum(normals, {3, 3, 0, 1, 2});
  EXPECT_GT(std::fabs(once.y - twice.y), 1e-3f);
}

// A cube corner joins three faces at 90 degrees.
TEST(AverageVertexNormals, ACubeKeepsSharpEdgesAt30DegreesAndRoundsItsCornersAt100) {
  // Faces of a cube meet at 90 degrees: a limit of 30 joins no faces, while 100 joins all three
  // faces at each corner.
  for (const float maxAngle : {30.0f, 100.0f}) {
    SCOPED_TRACE(maxAngle);
    // The 36 unshared facet points must end up as the cube's 8 corners.
    auto model = StlStyleModel(testsupport::CubeFacets(2.0f));
    ASSERT_TRUE(AverageVertexNormals(model.get(), maxAngle));
    ASSERT_EQ(model->vertices.size(), 8u) << "the corners were merged";
    for (size_t t = 0; t < model->triangles.size(); ++t)
      for (int k = 0; k < 3; ++k) {
        const Point n = model->vertexNormals[3 * t + k];
        const Point v = model->vertices[static_cast<size_t>(model->triangles[t].vertexIndex[k])];
        if (maxAngle < 90) {
          EXPECT_EQ(n, model->facetNormals[t]) << t << " " << k;
        } else {
          // Every corner at a vertex leans out of all three faces.
          const Point out = v - Point{1, 1, 1};
          EXPECT_GT(n.x * out.x, 0.1f) << t << " " << k;
          EXPECT_GT(n.y * out.y, 0.1f) << t << " " << k;
          EXPECT_GT(n.z * out.z, 0.1f) << t << " " << k;
          EXPECT_NEAR(n.Length(), 1.0, 1e-6);
        }
      }
  }
}

TEST(AverageVertexNormals, BrokenModelsGiveFiniteOrOwnNormalsAndNeverCrash) {
  // Three triangles on the edge 0-1 (non-manifold), a degenerate one, one
  // with an unset index and one at a NaN vertex.
  auto model = std::make_unique<CZtModel>();
  model->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {kNaN, 0, 0}};
  model->triangles = {Triangle(0, 1, 2), Triangle(1, 0, 3),  Triangle(1, 0, 4),
                      Triangle(0, 0, 2), Triangle(-1, 1, 2), Triangle(5, 1, 2)};
  for (size_t t = 0; t < model->triangles.size(); ++t) {
    const auto& tri = model->triangles[t];
    model->triangles[t].facetNormalIndex = static_cast<int32_t>(t);
    model->facetNormals.push_back(tri.IsValid() ? CZtModel::FacetNormalOf(model->vertices[tri.vertexIndex[0]],
                                                                          model->vertices[tri.vertexIndex[1]],
                                                                          model->vertices[tri.vertexIndex[2]])
                                                : Point{0, 0, 1});
  }
  model->triangles[1].facetNormalIndex = 99;  // out of range: counts as (0, 0, 1)
  ASSERT_TRUE(AverageVertexNormals(model.get(), 180));
  ASSERT_EQ(model->vertexNormals.size(), 18u);
  // Triangles 3, 4 and 5 (degenerate, with an unset index, at a NaN vertex) copy their facet
  // normal; memcmp lets the NaN normal of triangle 5 match itself.
  for (int t : {3, 4, 5})
    for (int k = 0; k < 3; ++k) {
      const Point n = model->vertexNormals[static_cast<size_t>(3 * t + k)], facet = model->facetNormals[t];
      EXPECT_TRUE(std::memcmp(&n, &facet, sizeof n) == 0) << "triangle " << t << " keeps its facet normal";
    }
  // The three triangles on the edge 0-1 are only required to be finite, because how their
  // conflicting edge links is left open here.
  for (int t : {0, 1, 2})
    for (int k = 0; k < 3; ++k) {
      const Point n = model->vertexNormals[static_cast<size_t>(3 * t + k)];
      EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z)) << t << " " << k;
    }
}

TEST(AverageVertexNormals, EmptyAndMissingModels) {
  // An empty model succeeds with no normals to fill, while a null model fails.
  CZtModel empty;
  EXPECT_TRUE(AverageVertexNormals(&empty, 30));
  EXPECT_TRUE(empty.vertexNormals.empty());
  EXPECT_FALSE(AverageVertexNormals(nullptr, 30));
}

TEST(AverageVertexNormals, ReusesLinksAndKeepsThemValid) {
  auto model = StlStyleModel(testsupport::CubeFacets());
  // The second run at a different angle must find the links from the first run unchanged, and the
  // cube must still test as closed.
  ASSERT_TRUE(AverageVertexNormals(model.get(), 30));
  const auto links = model->cornerLinks;
  ASSERT_TRUE(AverageVertexNormals(model.get(), 100));
  EXPECT_EQ(model->cornerLinks, links);
  std::vector<CZtEdge> edges;
  EXPECT_TRUE(FindBoundaryEdges(model.get(), edges)) << "still closed";
}

}  // namespace
