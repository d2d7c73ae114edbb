// The cross sections' clipping planes: which side stays visible, and the
// user plane pages read back from a stored plane.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/ClipPlane.h"

namespace {

using Point = TZtVector3<float>;

// The plane equation must be at least zero, so a point exactly on the plane counts as visible.
bool Visible(const CZtClipPlane& plane, const Point& p) {
  return plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3] >= 0.0;
}

// With normal (0,0,1) picked at z=5, z=4.9 stays visible and z=5.1 is cut away; inverting swaps
// the two. The long normal (0,0,20) checks that its length does not move the cut away from the
// picked point.
TEST(ClipPlane, TheCrossSectionKeepsTheSideOppositeTheNormalUnlessInverted) {
  const struct {
    const char* what;
    Point normal, picked;
    bool invert;
    Point probe;
    bool visible;
  } cases[] = {
      {"below the cut", {0, 0, 1}, {3, 4, 5}, false, {0, 0, 4.9f}, true},
      {"above the cut", {0, 0, 1}, {3, 4, 5}, false, {0, 0, 5.1f}, false},
      {"above, inverted", {0, 0, 1}, {3, 4, 5}, true, {0, 0, 5.1f}, true},
      {"below, inverted", {0, 0, 1}, {3, 4, 5}, true, {0, 0, 4.9f}, false},
      {"a long normal as typed", {0, 0, 20}, {0, 0, 5}, false, {0, 0, 5.1f}, false},
      {"a slanted normal", {1, 1, 0}, {1, 1, 0}, false, {2, 0.1f, 7}, false},
      {"on the plane", {1, 1, 0}, {1, 1, 0}, false, {2, 0, 7}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Visible(CrossSectionClipPlane(c.normal, c.picked, c.invert), c.probe), c.visible);
  }
  // A zero normal gives an all-zero plane, which makes every point visible, since 0 >= 0.
  const CZtClipPlane none = CrossSectionClipPlane({0, 0, 0}, {3, 4, 5}, false);
  for (double v : none) EXPECT_EQ(v, 0.0) << "a zero normal clips nothing";
}

// For a=1, d=10 the points with x ≤ 10 are kept, so x=10 on the boundary stays and x=10.5 goes;
// inverting keeps x > 10 instead.
TEST(ClipPlane, AUserPlaneKeepsAtMostDUnlessInverted) {
  const CUserClipPlaneValues x10{1, 0, 0, 10, false};
  EXPECT_TRUE(Visible(UserClipPlane(x10), {10, 5, 5}));
  EXPECT_FALSE(Visible(UserClipPlane(x10), {10.5f, 0, 0}));
  CUserClipPlaneValues inverted = x10;
  inverted.invertVisible = true;
  EXPECT_TRUE(Visible(UserClipPlane(inverted), {10.5f, 0, 0}));
  EXPECT_FALSE(Visible(UserClipPlane(inverted), {9.5f, 0, 0}));
}

// Stored plane → page values → stored plane must reproduce the plane exactly. The page may show
// other values than were typed when they describe the same plane, and shownAsTyped records which
// cases do.
TEST(ClipPlane, APageReadBackFromItsStoredPlaneStoresTheSamePlane) {
  const struct {
    CUserClipPlaneValues typed;
    bool shownAsTyped;  // false: the equivalent page with the other check
  } cases[] = {
      {{1, 0, 0, 10, false}, true},         {{1, 0, 0, 10, true}, true},
      {{0, 2.5f, -1, -3.25f, false}, true}, {{0, 0, 0.1f, 1e30f, true}, true},
      {{-1, 0, 0, -10, false}, false},      {{0, -3, 4, 7, true}, false},
      {{0, 0, 0, 5, false}, true},          {{0, 0, 0, 5, true}, false},
      {{0, 0, 0, 0, false}, true},  // a page as constructed
      {{1e-40f, 0, 0, 0, true}, true},
  };
  for (const auto& c : cases) {
    const CUserClipPlaneValues& t = c.typed;
    SCOPED_TRACE(testing::Message() << t.a << " " << t.b << " " << t.c << " " << t.d << " "
                                    << t.invertVisible);
    const CZtClipPlane stored = UserClipPlane(t);
    const CUserClipPlaneValues shown = UserClipPlaneValuesOf(stored);
    EXPECT_EQ(UserClipPlane(shown), stored);
    // Exact float comparison: a case counts as shown as typed only when every field and the check
    // match bit for bit, apart from the sign of a zero.
    const bool same = shown.a == t.a && shown.b == t.b && shown.c == t.c && shown.d == t.d &&
                      shown.invertVisible == t.invertVisible;
    EXPECT_EQ(same, c.shownAsTyped);
    // A page field may be zero but never negative zero.
    for (float v : {shown.a, shown.b, shown.c, shown.d})
      EXPECT_FALSE(v == 0 && std::signbit(v)) << "no -0 shown";
  }
}

}  // namespace
