#include "geometry/Measurement.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "geometry/AnalysisReport.h"

namespace measurement {

namespace {

using Vector = CZtVector3d;

constexpr double kRadiansToDegrees = 180.0 / 3.14159265358979323846;
// Largest chord deviation of the circle polyline, mm.
constexpr double kCircleTolerance = 0.001;
// Keeps the polyline of an absurd radius (near-collinear picks give circles
// hundreds of kilometres wide) from filling memory; every radius below about
// 200 km gets its exact count.
constexpr int kMaxCircleSegments = 1 << 20;

// Joins lines with "\r\n", nothing after the last.
std::wstring Join(std::initializer_list<std::wstring> lines) {
  std::wstring text;
  for (const std::wstring& line : lines) {
    if (!text.empty()) text += L"\r\n";
    text += line;
  }
  return text;
}

// label, then x, y and z as "%9.4lf" separated by one space.
std::wstring Triple(const wchar_t* label, double x, double y, double z) {
  return label + FormatReportNumber(x) + L' ' + FormatReportNumber(y) + L' ' + FormatReportNumber(z);
}
std::wstring Triple(const wchar_t* label, const Point& p) { return Triple(label, p.x, p.y, p.z); }

std::wstring Single(const wchar_t* label, double value) { return label + FormatReportNumber(value); }

std::wstring First(const Point& p) { return Triple(L"１点目 : ", p); }
std::wstring Second(const Point& p) { return Triple(L"２点目 : ", p); }
std::wstring Third(const Point& p) { return Triple(L"３点目 : ", p); }

Result Success(std::wstring text, Annotation annotation = {}) {
  Result result;
  result.ok = true;
  result.text = std::move(text);
  result.annotation = std::move(annotation);
  return result;
}

// Nearest point to p on the segment a-b; false for a segment of length 0.
bool NearestOnSegment(const Vector& p, const Vector& a, const Vector& b, Vector& nearest) {
  const Vector d = b - a;
  const double lengthSquared = d.Dot(d);
  if (lengthSquared == 0.0) return false;
  const double t = (p - a).Dot(d) / lengthSquared;
  nearest = t <= 0.0 ? a : t >= 1.0 ? b : a + d * t;
  return true;
}

// Nearest point to p on a triangle with pairwise different corners.  False
// when the corners are collinear (no normal).
bool NearestOnTriangle(const Vector& p, const Vector t[3], Vector& nearest) {
  const Vector n = (t[1] - t[0]).Cross(t[2] - t[1]).Normalized();
  if (n.Length() == 0.0) return false;
  // foot of the perpendicular from p on the triangle's plane
  const Vector foot = p + n * ((n.Dot(t[0]) - n.Dot(p)) / n.Dot(n));
  bool outside = false;
  double bestDistance = 0.0;
  for (int i = 0; i < 3; ++i) {
    const Vector& a = t[i];
    const Vector& b = t[(i + 1) % 3];
    // the foot lies on the outer side of this edge (on the edge is inside)
    if (n.Dot((a - foot).Cross(b - a)) >= 0.0) continue;
    Vector onEdge;
    if (!NearestOnSegment(foot, a, b, onEdge)) return false;
    const double distance = (onEdge - foot).Length();
    if (!outside || distance < bestDistance) {  // the first edge wins a tie
      outside = true;
      bestDistance = distance;
      nearest = onEdge;
    }
  }
  if (!outside) nearest = foot;
  return true;
}

// A point on the line where the planes n1 . x = d1 and n2 . x = d2 meet,
// found with one coordinate set to 0; m = n1 x n2 is the line's direction.
// False when the planes are parallel (m = 0).
bool PointOnPlaneIntersection(const Vector& n1, double d1, const Vector& n2, double d2, const Vector& m,
                              Vector& point) {
  // Cramer's rule on the two remaining coordinates; the determinant of each
  // 2 x 2 system is a component of m.
  if (m.z != 0.0) {
    point = {(d1 * n2.y - n1.y * d2) / m.z, (n1.x * d2 - d1 * n2.x) / m.z, 0.0};
  } else if (m.y != 0.0) {
    point = {(n1.z * d2 - d1 * n2.z) / m.y, 0.0, (d1 * n2.x - n1.x * d2) / m.y};
  } else if (m.x != 0.0) {
    point = {0.0, (d1 * n2.z - n1.z * d2) / m.x, (n1.y * d2 - d1 * n2.y) / m.x};
  } else {
    return false;
  }
  return true;
}

// Any unit vector perpendicular to the unit vector n.
Vector Perpendicular(const Vector& n) {
  const Vector axis = std::fabs(n.x) <= std::fabs(n.y) && std::fabs(n.x) <= std::fabs(n.z)
                          ? Vector{1.0, 0.0, 0.0}
                      : std::fabs(n.y) <= std::fabs(n.z) ? Vector{0.0, 1.0, 0.0}
                                                         : Vector{0.0, 0.0, 1.0};
  return n.Cross(axis).Normalized();
}

// The closed polyline of the circle around centre in the plane with unit
// normal n, starting at start (a point on the circle).
std::vector<Point> CirclePolyline(const Point& centre, float radius, const Vector& n, const Point& start) {
  Vector u = (ToDouble(start) - ToDouble(centre)).Normalized();
  if (u.Length() == 0.0) u = Perpendicular(n);
  const Vector v = n.Cross(u);
  const int count = CircleSegmentCount(radius);
  std::vector<Point> points;
  points.reserve(static_cast<size_t>(count) + 1);
  const Vector c = ToDouble(centre);
  for (int i = 0; i < count; ++i) {
    const float angle = static_cast<float>(i) * 6.2831855f / static_cast<float>(count);
    points.push_back(
        ToFloat(c + (u * std::cos(double(angle)) + v * std::sin(double(angle))) * double(radius)));
  }
  points.push_back(points.front());
  return points;
}

}  // namespace

Result Coordinates(const Point& p) { return Success(Join({kHeader, Triple(L"         ", p)})); }

Result Distance(const Point& p1, const Point& p2) {
  const Point difference = p2 - p1;  // in float
  const float distance = static_cast<float>(difference.Length());
  const std::wstring text = Join({Single(L" 距離  : ", distance), kRule38, kHeader, First(p1), Second(p2),
                                  Triple(L"座標差 : ", std::fabs(double(difference.x)),
                                         std::fabs(double(difference.y)), std::fabs(double(difference.z)))});
  Annotation annotation;
  annotation.polylines.push_back({p1, p2});
  return Success(text, std::move(annotation));
}

Result PointToFacet(const Point& point, const Point t[3]) {
  const Vector p = ToDouble(point);
  const Vector corners[3] = {ToDouble(t[0]), ToDouble(t[1]), ToDouble(t[2])};
  Vector nearest;
  bool found;
  if (t[0] == t[1] && t[1] == t[2]) {
    nearest = corners[0];
    found = true;
  } else if (t[0] == t[1]) {
    found = NearestOnSegment(p, corners[1], corners[2], nearest);
  } else if (t[1] == t[2] || t[0] == t[2]) {
    found = NearestOnSegment(p, corners[0], corners[1], nearest);
  } else {
    found = NearestOnTriangle(p, corners, nearest);
  }
  if (!found) return {};

  const double distance = (nearest - p).Length();
  const std::wstring text =
      Join({Single(L" 距離  : ", distance), kRule38, kHeader, Triple(L"　点　 : ", point), L"三角形",
            First(t[0]), Second(t[1]), Third(t[2]), Triple(L"最短点 : ", nearest.x, nearest.y, nearest.z)});
  Annotation annotation;
  annotation.polylines.push_back({point, ToFloat(nearest)});
  return Success(text, std::move(annotation));
}

Result AngleOfThreePoints(const Point& p1, const Point& p2, const Point& p3) {
  const Vector u = ToDouble(p1) - ToDouble(p2);
  const Vector w = ToDouble(p3) - ToDouble(p2);
  const double uu = u.Dot(u), ww = w.Dot(w);
  const double lengths = std::sqrt(uu) * std::sqrt(ww);
  if (uu == 0.0 || ww == 0.0 || lengths == 0.0) return {};
  const double angle = std::acos(std::clamp(u.Dot(w) / lengths, -1.0, 1.0)) * kRadiansToDegrees;
  const std::wstring text =
      Join({Single(L" 角度  : ", angle), kRule38, kHeader, First(p1), Second(p2), Third(p3)});
  Annotation annotation;
  annotation.polylines.push_back({p1, p2, p3});
  return Success(text, std::move(annotation));
}

Result AngleOfTwoFacets(const Point a[3], const Point b[3]) {
  // the facet normals in float, as the model stores them
  const Vector na = ToDouble((a[1] - a[0]).Cross(a[2] - a[1]).Normalized());
  const Vector nb = ToDouble((b[1] - b[0]).Cross(b[2] - b[1]).Normalized());
  const double aa = na.Dot(na), bb = nb.Dot(nb);
  const double lengths = std::sqrt(aa) * std::sqrt(bb);
  if (aa == 0.0 || bb == 0.0 || lengths == 0.0) return {};
  const double angle = std::acos(std::clamp(na.Dot(nb) / lengths, -1.0, 1.0)) * kRadiansToDegrees;
  return Success(Join({Single(L" 角度  : ", angle), kRule38, kHeader, L"三角形１", First(a[0]), Second(a[1]),
                       Third(a[2]), L"三角形２", First(b[0]), Second(b[1]), Third(b[2])}));
}

Result CircleOfThreePoints(const Point& pa, const Point& pb, const Point& pc) {
  const Vector a = ToDouble(pa), b = ToDouble(pb), c = ToDouble(pc);
  // the circle's plane
  const Vector cross = (b - a).Cross(c - b);
  if (cross.x == 0.0 && cross.y == 0.0 && cross.z == 0.0) return {};
  const Vector n = cross.Normalized();
  const double k = n.Dot(a);
  // the bisector planes of a-b and b-c
  if (pa == pb || pb == pc) return {};
  const Vector nab = (b - a).Normalized();
  const Vector nbc = (c - b).Normalized();
  const double dab = nab.Dot((a + b) * 0.5);
  const double dbc = nbc.Dot((b + c) * 0.5);
  // their line of intersection meets the circle's plane at the centre
  const Vector m = nab.Cross(nbc);
  Vector onLine;
  if (!PointOnPlaneIntersection(nab, dab, nbc, dbc, m, onLine)) return {};
  const double nm = n.Dot(m);
  if (nm == 0.0) return {};
  const Point centre = ToFloat(onLine + m * ((k - n.Dot(onLine)) / nm));
  const float radius = std::fabs(static_cast<float>((pa - centre).Length()));

  const std::wstring text = Join({Single(L" 半径  : ", radius), kRule38, kHeader, First(pa), Second(pb),
                                  Third(pc), Triple(L"中心点 : ", centre)});
  Annotation annotation;
  annotation.points.push_back(centre);
  annotation.polylines.push_back(CirclePolyline(centre, radius, n, pa));
  return Success(text, std::move(annotation));
}

int CircleSegmentCount(float radius) {
  // also catches a NaN radius
  if (!(radius > kCircleTolerance)) return 3;
  // the step whose chord deviates from the arc by exactly the tolerance
  const double step = 2.0 * std::acos(std::clamp(1.0 - kCircleTolerance / radius, -1.0, 1.0));
  const double count = 6.2831855 / step + 0.5;
  if (!(count < kMaxCircleSegments)) return kMaxCircleSegments;  // step 0 gives infinity
  return static_cast<int>(count) + 1;
}

Result PlaneOfThreePoints(const Point& p1, const Point& p2, const Point& p3) {
  const Vector normal = (ToDouble(p2) - ToDouble(p1)).Cross(ToDouble(p3) - ToDouble(p2));
  const double length = normal.Length();
  if (length == 0.0) return {};
  const Vector n = normal.Normalized();
  const double d = n.x * p1.x + n.y * p1.y + n.z * p1.z;
  const std::wstring text =
      Join({L"平面方程式 : a x + b y + c z = d", Single(L"   a       : ", n.x), Single(L"   b       : ", n.y),
            Single(L"   c       : ", n.z), Single(L"   d       : ", d), kRule38, kHeader, First(p1),
            Second(p2), Third(p3)});
  Annotation annotation;
  annotation.polylines.push_back({p1, p2, p3, p1});
  return Success(text, std::move(annotation));
}

Result LineElement(const std::vector<Point>& points, const std::vector<std::wstring>& extraLines) {
  if (points.empty()) return {};
  std::wstring text =
      Join({kHeader, Triple(L"始点　 : ", points.front()), Triple(L"終点　 : ", points.back())});
  if (!extraLines.empty()) {
    text += L"\r\n";
    text += kRule40;
    for (const std::wstring& line : extraLines) text += L"\r\n" + line;
  }
  return Success(text);
}

Result FacetElement(const Point t[3]) {
  return Success(Join({kHeader, First(t[0]), Second(t[1]), Third(t[2])}));
}

}  // namespace measurement
