// Turning a click into a point on an edge or a facet, and telling what lies
// under a click.
//
// Window coordinates are OpenGL's: origin at the lower left, y upward, pixel
// (x, y) covering [x, x + 1) x [y, y + 1), so that its centre is
// (x + 0.5, y + 0.5).  The window forms take positions in these coordinates
// and need no OpenGL state, so they can be checked on their own; the pixel
// forms look through the centre of a pixel and project the corners with the
// current modelview, projection and viewport first.
#pragma once

#include "geometry/ZtVector3.h"

struct WindowPoint {
  float x, y;
};

// A window position with its depth (0 at the near plane, 1 at the far one).
struct WindowDepthPoint {
  double x, y, z;
};

// The centre of window pixel (x, y).
inline WindowPoint PixelCentre(int x, int y) { return {x + 0.5f, y + 0.5f}; }

// Window position of p under the current matrices and viewport (gluProject).
WindowPoint ProjectToWindow(const TZtVector3<float>& p);

// The current modelview, projection and viewport, read once for projecting
// many points.
class CWindowProjection {
public:
  CWindowProjection();
  WindowDepthPoint Project(const TZtVector3<float>& p) const;

private:
  double m_modelview[16] = {};
  double m_projection[16] = {};
  int m_viewport[4] = {};
};

// A triangle as the window shows it: its plane's depth is an affine function
// of the window position, under orthographic and perspective projections
// alike.
class CWindowTriangle {
public:
  CWindowTriangle(const WindowDepthPoint& s0, const WindowDepthPoint& s1, const WindowDepthPoint& s2);

  // Seen edge-on, it covers no area of the window.
  bool IsEdgeOn() const { return m_edgeOn; }
  // (x, y) lies inside the projected triangle or on its boundary.
  bool Covers(double x, double y) const;
  // Window distance from (x, y) to the projected triangle, 0 when it covers
  // (x, y); to its outline when it is seen edge-on.
  double DistanceTo(double x, double y) const;
  // The depth of the triangle's plane at (x, y), also outside the triangle.
  // NaN when it is seen edge-on.
  double DepthAt(double x, double y) const;

private:
  WindowDepthPoint m_s0;
  double m_e1x, m_e1y, m_e2x, m_e2y;  // s1 - s0, s2 - s0
  double m_det;
  bool m_edgeOn;
  double m_dz1, m_dz2;  // depth differences along the two edges
};

// Model point on the segment p0-p1 under window position (x, y); p1 when both
// ends project onto one point.  The parameter is clamped to the segment.
TZtVector3<float> PointOnEdgeWindow(float x, float y, WindowPoint s0, WindowPoint s1,
                                    const TZtVector3<float>& p0, const TZtVector3<float>& p1);
// Model point on the triangle p0 p1 p2 under window position (x, y); a
// position beside the projected triangle, or any position when it is seen
// edge-on, gives the point of its outline nearest in the window.  p1 when
// all three corners project onto one point.
TZtVector3<float> PointOnFacetWindow(float x, float y, WindowPoint s0, WindowPoint s1, WindowPoint s2,
                                     const TZtVector3<float>& p0, const TZtVector3<float>& p1,
                                     const TZtVector3<float>& p2);

// The same under the centre of window pixel (x, y).
TZtVector3<float> PointOnEdge(int x, int y, const TZtVector3<float>& p0, const TZtVector3<float>& p1);
TZtVector3<float> PointOnFacet(int x, int y, const TZtVector3<float>& p0, const TZtVector3<float>& p1,
                               const TZtVector3<float>& p2);
