// Measurements from picked points and facets, and the texts of the element
// property dialog.
//
// Every routine takes plain coordinates and returns the dialog's text (wide,
// lines joined by "\r\n" with nothing after the last line, numbers as
// "%9.4lf" in the "C" locale) together with the annotation the view shows
// for the result.  Coordinates are millimetres; angles are printed in degrees.
//
// Stored coordinates are floats.  Unless a routine says otherwise the
// arithmetic is done in double on the widened floats; where the distance and
// radius are taken in float, the routine says so.
//
// A measurement fails (ok == false, empty text, no annotation) when its input
// is degenerate: coinciding points, collinear points, a facet without a
// normal.  The caller decides what to show then.
#pragma once

#include <string>
#include <vector>

#include "geometry/AnalysisReport.h"
#include "geometry/ZtVector3.h"

namespace measurement {

using Point = TZtVector3<float>;

// Text building blocks.
inline constexpr wchar_t kHeader[] = L"座標値 :     x         y         z";
inline constexpr wchar_t kRule38[] = L"--------------------------------------";
inline constexpr wchar_t kRule40[] = L"----------------------------------------";

// What a report draws: point markers and polylines (a line is a polyline of
// two points).  Plain data; the dialog turns it into display objects.
struct Annotation {
  std::vector<Point> points;
  std::vector<std::vector<Point>> polylines;
};

struct Result {
  bool ok = false;
  std::wstring text;
  Annotation annotation;
};

// Coordinates of one point: the header, then the three numbers indented by
// nine spaces.  No annotation.
Result Coordinates(const Point& p);

// Distance between p1 and p2, taken in float, and the absolute coordinate
// differences (formed in float).  Annotation: the line p1-p2.  Never fails.
Result Distance(const Point& p1, const Point& p2);

// Shortest distance from p to the triangle t[0..2] and the nearest point:
// the foot of the perpendicular when it lies inside the triangle (an edge
// counts as inside), else the nearest point on the nearest of the edges the
// foot lies outside of.  A triangle with coinciding corners is treated as the
// segment of its distinct corners.  Fails when the triangle has distinct
// corners but no normal (collinear corners).  Annotation: the line from p to
// the nearest point.
Result PointToFacet(const Point& p, const Point t[3]);

// Angle at the apex p2 between p1 and p3, 0..180 degrees.  Fails when the
// apex coincides with p1 or p3.  Annotation: the polyline p1, p2, p3.
Result AngleOfThreePoints(const Point& p1, const Point& p2, const Point& p3);

// Angle between the normals of two facets (0..180 degrees, so the facets'
// winding decides between an angle and its supplement); the normals are
// formed in float.  Fails when either facet has no normal.  No annotation.
Result AngleOfTwoFacets(const Point a[3], const Point b[3]);

// Circle through a, b and c: radius, centre and the circle as a closed
// polyline starting at a.  Fails for collinear or coinciding points.
// Annotation: a point at the centre and the polyline.
Result CircleOfThreePoints(const Point& a, const Point& b, const Point& c);

// Number of segments of the circle polyline for radius (mm): enough that no
// chord strays more than 0.001 mm from the circle; 3 for a radius of at most
// 0.001.
int CircleSegmentCount(float radius);

// Plane a x + b y + c z = d through p1, p2, p3 with (a, b, c) a unit normal.
// Fails for collinear or coinciding points.  Annotation: the closed polyline
// p1, p2, p3, p1.
Result PlaneOfThreePoints(const Point& p1, const Point& p2, const Point& p3);

// Element property texts; no annotation.
// A line element given as its points: the header, its first and its last
// point.  extraLines (for a tool-path move) follow after a rule of 40
// hyphens; an empty list adds nothing.  Fails only for an empty point list.
Result LineElement(const std::vector<Point>& points, const std::vector<std::wstring>& extraLines = {});
// A facet: the header and its three corners.
Result FacetElement(const Point t[3]);

}  // namespace measurement
