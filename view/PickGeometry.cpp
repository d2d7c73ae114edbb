#include "view/PickGeometry.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

TZtVector3<float> Along(const TZtVector3<float>& from, const TZtVector3<float>& to, float t) {
  return from + (to - from) * t;
}

// The point of the window segment a-b nearest to (x, y): its parameter along
// a-b (0 when a = b) and its distance.
struct Nearest {
  double t, distance;
};

Nearest NearestOnSegment(double x, double y, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double length2 = dx * dx + dy * dy;
  const double t = length2 > 0.0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length2, 0.0, 1.0) : 0.0;
  return {t, std::hypot(ax + t * dx - x, ay + t * dy - y)};
}

}  // namespace

WindowPoint ProjectToWindow(const TZtVector3<float>& p) {
  GLdouble modelview[16], projection[16];
  GLint viewport[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetIntegerv(GL_VIEWPORT, viewport);
  GLdouble wx = 0, wy = 0, wz = 0;
  gluProject(p.x, p.y, p.z, modelview, projection, viewport, &wx, &wy, &wz);
  return {static_cast<float>(wx), static_cast<float>(wy)};
}

TZtVector3<float> PointOnEdgeWindow(float x, float y, WindowPoint s0, WindowPoint s1,
                                    const TZtVector3<float>& p0, const TZtVector3<float>& p1) {
  const float dx = s1.x - s0.x, dy = s1.y - s0.y;
  if (dx == 0.0f && dy == 0.0f) return p1;
  const float t = std::fabs(dx) > std::fabs(dy) ? (x - s0.x) / dx : (y - s0.y) / dy;
  return Along(p0, p1, Clamp01(t));
}

TZtVector3<float> PointOnFacetWindow(float x, float y, WindowPoint s0, WindowPoint s1, WindowPoint s2,
                                     const TZtVector3<float>& p0, const TZtVector3<float>& p1,
                                     const TZtVector3<float>& p2) {
  const WindowPoint e1{s1.x - s0.x, s1.y - s0.y}, e2{s2.x - s0.x, s2.y - s0.y};
  const WindowPoint b{x - s0.x, y - s0.y};
  if (e1.x == 0.0f && e1.y == 0.0f && e2.x == 0.0f && e2.y == 0.0f) return p1;

  const float det = e1.x * e2.y - e2.x * e1.y;
  if (det != 0.0f) {
    const float u = (b.x * e2.y - b.y * e2.x) / det;
    const float v = (b.y * e1.x - b.x * e1.y) / det;
    if (u >= 0.0f && v >= 0.0f && u + v <= 1.0f) return p0 + (p1 - p0) * u + (p2 - p0) * v;
  }

  // Beside the projected triangle, or the triangle seen edge-on: the point
  // of its outline nearest to (x, y) in the window, so that it lies no
  // farther from the click than the triangle itself.  On a tie the edge
  // p0-p2 comes first, then p0-p1.
  struct Edge {
    WindowPoint a, b;
    const TZtVector3<float>& pa;
    const TZtVector3<float>& pb;
  };
  const Edge edges[3] = {{s0, s2, p0, p2}, {s0, s1, p0, p1}, {s1, s2, p1, p2}};
  const Edge* nearestEdge = nullptr;
  Nearest nearest{0.0, std::numeric_limits<double>::infinity()};
  for (const Edge& edge : edges) {
    const Nearest onEdge = NearestOnSegment(x, y, edge.a.x, edge.a.y, edge.b.x, edge.b.y);
    if (onEdge.distance < nearest.distance) {
      nearestEdge = &edge;
      nearest = onEdge;
    }
  }
  return Along(nearestEdge->pa, nearestEdge->pb, static_cast<float>(nearest.t));
}

TZtVector3<float> PointOnEdge(int x, int y, const TZtVector3<float>& p0, const TZtVector3<float>& p1) {
  const WindowPoint at = PixelCentre(x, y);
  return PointOnEdgeWindow(at.x, at.y, ProjectToWindow(p0), ProjectToWindow(p1), p0, p1);
}

TZtVector3<float> PointOnFacet(int x, int y, const TZtVector3<float>& p0, const TZtVector3<float>& p1,
                               const TZtVector3<float>& p2) {
  const WindowPoint at = PixelCentre(x, y);
  return PointOnFacetWindow(at.x, at.y, ProjectToWindow(p0), ProjectToWindow(p1), ProjectToWindow(p2), p0, p1,
                            p2);
}
