// The planes that cut the drawing of the scene for cross sections, as the
// view hands them to OpenGL: coefficients (A, B, C, D) of a half-space
// A x + B y + C z + D >= 0 that stays visible, in double.  Nothing is cut
// out of the models; the planes only clip what is drawn.
#pragma once

#include <array>

#include "geometry/ZtVector3.h"

using CZtClipPlane = std::array<double, 4>;

// The cross-section plane through point with normal as typed (not
// normalised).  Without invertVisible the side the normal points away from
// stays visible, with it the side it points to.  A zero normal gives
// (0, 0, 0, 0), which clips nothing.
CZtClipPlane CrossSectionClipPlane(const TZtVector3<float>& normal, const TZtVector3<float>& point,
                                   bool invertVisible);

// A user plane as its page shows it: the equation a x + b y + c z = d, and
// which side stays visible (without invertVisible a x + b y + c z <= d, with
// it a x + b y + c z >= d).
struct CUserClipPlaneValues {
  float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
  bool invertVisible = false;
};

CZtClipPlane UserClipPlane(const CUserClipPlaneValues& values);

// The page values of a stored user plane.  The stored form s (a, b, c, -d),
// s = +1 or -1 by invertVisible, does not say which of the two equivalent
// pages made it; this takes the one whose first non-zero coefficient of
// a, b, c is positive (unchecked for a zero normal).  UserClipPlane of the
// result gives plane back exactly for every plane that UserClipPlane made.
CUserClipPlaneValues UserClipPlaneValuesOf(const CZtClipPlane& plane);
