/*
 * Converts cross-section and user clip planes to the (A, B, C, D) form the view draws, and back;
 * each coefficient is multiplied by s = +1 or -1 so the chosen side stays visible.
 */
#include "geometry/ClipPlane.h"

CZtClipPlane CrossSectionClipPlane(const TZtVector3<float>& normal, const TZtVector3<float>& point,
                                   bool invertVisible) {
  const double s = invertVisible ? 1.0 : -1.0;
  const double nx = normal.x, ny = normal.y, nz = normal.z;
  // Example: normal (0, 0, 1), point z = 5, no invert gives s = -1 and (0, 0, -1, 5), which keeps
  // z <= 5.
  return {s * nx, s * ny, s * nz, -s * (nx * point.x + ny * point.y + nz * point.z)};
}

CZtClipPlane UserClipPlane(const CUserClipPlaneValues& v) {
  const double s = v.invertVisible ? 1.0 : -1.0;
  return {s * v.a, s * v.b, s * v.c, -s * static_cast<double>(v.d)};
}

CUserClipPlaneValues UserClipPlaneValuesOf(const CZtClipPlane& plane) {
  CUserClipPlaneValues v;
  // The sign of the first non-zero A, B, C sets invertVisible; a zero normal leaves the default
  // false.
  for (int i = 0; i < 3; ++i)
    if (plane[i] != 0.0) {
      v.invertVisible = plane[i] > 0.0;
      break;
    }
  // The stored values are floats times +-1, so each comes back exactly;
  // adding +0 turns a -0 into the 0 the user typed.
  const double s = v.invertVisible ? 1.0 : -1.0;
  v.a = static_cast<float>(s * plane[0]) + 0.0f;
  v.b = static_cast<float>(s * plane[1]) + 0.0f;
  v.c = static_cast<float>(s * plane[2]) + 0.0f;
  v.d = static_cast<float>(-s * plane[3]) + 0.0f;
  return v;
}
