/*
 * Maps between model points and window positions for picking. ProjectToWindow and
 * CWindowProjection project with the current modelview, projection and viewport through
 * gluProject, the latter reading that state once for many points. CWindowTriangle keeps a
 * projected triangle's edge vectors and determinant so coverage, window distance and plane depth
 * all come from the same barycentric coordinates. PointOnEdgeWindow and PointOnFacetWindow invert
 * a window position into a model point by interpolating the corners, falling back to the nearest
 * outline point, and the pixel forms project the corners first and look through the pixel centre.
 */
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

// The parameter is the projection of (x, y) onto a-b, clamped to the segment; e.g. a = (0, 0), b =
// (10, 0) and (4, 3) give t = 0.4 and distance 3, while (12, 1) clamps to t = 1 at distance sqrt
// 5.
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
  // The window depth is dropped.
  return {static_cast<float>(wx), static_cast<float>(wy)};
}

CWindowProjection::CWindowProjection() {
  glGetDoublev(GL_MODELVIEW_MATRIX, m_modelview);
  glGetDoublev(GL_PROJECTION_MATRIX, m_projection);
  glGetIntegerv(GL_VIEWPORT, m_viewport);
}

WindowDepthPoint CWindowProjection::Project(const TZtVector3<float>& p) const {
  WindowDepthPoint w{0.0, 0.0, 0.0};
  gluProject(p.x, p.y, p.z, m_modelview, m_projection, m_viewport, &w.x, &w.y, &w.z);
  return w;
}

CWindowTriangle::CWindowTriangle(const WindowDepthPoint& s0, const WindowDepthPoint& s1,
                                 const WindowDepthPoint& s2)
    : m_s0(s0),
      m_e1x(s1.x - s0.x),
      m_e1y(s1.y - s0.y),
      m_e2x(s2.x - s0.x),
      m_e2y(s2.y - s0.y),
      m_det(m_e1x * m_e2y - m_e2x * m_e1y),
      m_dz1(s1.z - s0.z),
      m_dz2(s2.z - s0.z) {
  // Twice the window area, against the scale of the triangle: below this it
  // is a sliver seen edge-on whose plane depth cannot be told.
  const double scale = std::max({std::fabs(m_e1x), std::fabs(m_e1y), std::fabs(m_e2x), std::fabs(m_e2y)});
  // The threshold grows with the square of the triangle's size so that the test does not depend on
  // scale; e.g. edges (10, 0) and (20, 1e-8) give det 1e-7 below 1e-9 * 20 * 20 = 4e-7, so
  // edge-on. A zero scale or a NaN also counts as edge-on.
  m_edgeOn = !(std::fabs(m_det) > 1e-9 * scale * scale) || !(scale > 0.0);
}

bool CWindowTriangle::Covers(double x, double y) const {
  if (m_edgeOn) return false;
  const double bx = x - m_s0.x, by = y - m_s0.y;
  // Cramer's rule for b = u e1 + v e2; e.g. corners (0, 0), (10, 0), (0, 10) and point (2, 3) give
  // det 100, u = 0.2, v = 0.3, inside.
  const double u = (bx * m_e2y - by * m_e2x) / m_det;
  const double v = (by * m_e1x - bx * m_e1y) / m_det;
  // A position on an edge shared by two facets belongs to both.
  constexpr double kOnEdge = 1e-9;
  return u >= -kOnEdge && v >= -kOnEdge && u + v <= 1.0 + kOnEdge;
}

double CWindowTriangle::DistanceTo(double x, double y) const {
  // An edge-on triangle never covers, so its distance is measured to the three outline segments.
  if (Covers(x, y)) return 0.0;
  const double x0 = m_s0.x, y0 = m_s0.y;
  const double x1 = x0 + m_e1x, y1 = y0 + m_e1y, x2 = x0 + m_e2x, y2 = y0 + m_e2y;
  return std::min({NearestOnSegment(x, y, x0, y0, x1, y1).distance,
                   NearestOnSegment(x, y, x1, y1, x2, y2).distance,
                   NearestOnSegment(x, y, x2, y2, x0, y0).distance});
}

double CWindowTriangle::DepthAt(double x, double y) const {
  if (m_edgeOn) return std::numeric_limits<double>::quiet_NaN();
  const double bx = x - m_s0.x, by = y - m_s0.y;
  const double u = (bx * m_e2y - by * m_e2x) / m_det;
  const double v = (by * m_e1x - bx * m_e1y) / m_det;
  // Depth is affine in u and v, so the same expression extrapolates outside the triangle.
  return m_s0.z + u * m_dz1 + v * m_dz2;
}

TZtVector3<float> PointOnEdgeWindow(float x, float y, WindowPoint s0, WindowPoint s1,
                                    const TZtVector3<float>& p0, const TZtVector3<float>& p1) {
  const float dx = s1.x - s0.x, dy = s1.y - s0.y;
  if (dx == 0.0f && dy == 0.0f) return p1;
  // The parameter is read along the axis with the larger extent, keeping the divisor away from
  // zero on nearly axis-aligned edges.
  const float t = std::fabs(dx) > std::fabs(dy) ? (x - s0.x) / dx : (y - s0.y) / dy;
  return Along(p0, p1, Clamp01(t));
}

TZtVector3<float> PointOnFacetWindow(float x, float y, WindowPoint s0, WindowPoint s1, WindowPoint s2,
                                     const TZtVector3<float>& p0, const TZtVector3<float>& p1,
                                     const TZtVector3<float>& p2) {
  const WindowPoint e1{s1.x - s0.x, s1.y - s0.y}, e2{s2.x - s0.x, s2.y - s0.y};
  const WindowPoint b{x - s0.x, y - s0.y};
  // All corners coincide only when both edge vectors are exactly zero; otherwise a zero
  // determinant falls through to the outline search.
  if (e1.x == 0.0f && e1.y == 0.0f && e2.x == 0.0f && e2.y == 0.0f) return p1;

  const float det = e1.x * e2.y - e2.x * e1.y;
  if (det != 0.0f) {
    const float u = (b.x * e2.y - b.y * e2.x) / det;
    const float v = (b.y * e1.x - b.x * e1.y) / det;
    // The float test has no tolerance, so a position just outside an edge takes the outline path.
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
    // Strict less-than keeps the earlier edge on a tie, which gives the order p0-p2, p0-p1, p1-p2.
    if (onEdge.distance < nearest.distance) {
      nearestEdge = &edge;
      nearest = onEdge;
    }
  }
  return Along(nearestEdge->pa, nearestEdge->pb, static_cast<float>(nearest.t));
}

TZtVector3<float> PointOnEdge(int x, int y, const TZtVector3<float>& p0, const TZtVector3<float>& p1) {
  const WindowPoint at = PixelCentre(x, y);
  // Each projection reads the current OpenGL matrices and viewport, so these must be the ones the
  // scene was drawn with.
  return PointOnEdgeWindow(at.x, at.y, ProjectToWindow(p0), ProjectToWindow(p1), p0, p1);
}

TZtVector3<float> PointOnFacet(int x, int y, const TZtVector3<float>& p0, const TZtVector3<float>& p1,
                               const TZtVector3<float>& p2) {
  const WindowPoint at = PixelCentre(x, y);
  return PointOnFacetWindow(at.x, at.y, ProjectToWindow(p0), ProjectToWindow(p1), ProjectToWindow(p2), p0, p1,
                            p2);
}
