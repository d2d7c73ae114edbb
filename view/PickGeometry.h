// Turning a click into a point on an edge or a facet.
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

// The centre of window pixel (x, y).
inline WindowPoint PixelCentre(int x, int y) { return {x + 0.5f, y + 0.5f}; }

// Window position of p under the current matrices and viewport (gluProject).
WindowPoint ProjectToWindow(const TZtVector3<float>& p);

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
