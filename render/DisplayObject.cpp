/*
 * Wraps one drawable primitive (a point, a polyline, a triangle or a positioned text) as a type
 * tag and an untyped pointer to data it owns. The Make functions allocate the data in the form
 * each tag expects. Render picks OpenGL immediate-mode calls by the tag, and the destructor frees
 * the data by the same tag, so a tag and its allocation must always agree.
 */
#include "render/DisplayObject.h"

#include <GL/gl.h>

#include "view/OGLJText.h"

using Points = std::vector<TZtVector3<float>>;

CDisplayObject::CDisplayObject(int type_, void* data_) : type(type_), data(data_) {}

// The delete must match how the Make function allocated the data: the triangle's corners are a
// new[] array, and the other kinds are single objects. A tag outside the four leaves data
// untouched.
CDisplayObject::~CDisplayObject() {
  switch (type) {
    case kPoint:
      delete static_cast<TZtVector3<float>*>(data);
      break;
    case kPolyline:
      delete static_cast<Points*>(data);
      break;
    case kTriangle:
      delete[] static_cast<TZtVector3<float>*>(data);
      break;
    case kText:
      delete static_cast<COGLJTextWithPos*>(data);
      break;
    default:
      break;
  }
}

CDisplayObject* CDisplayObject::MakePoint(const TZtVector3<float>& p) {
  return new CDisplayObject(kPoint, new TZtVector3<float>(p));
}

CDisplayObject* CDisplayObject::MakePolyline(Points points) {
  return new CDisplayObject(kPolyline, new Points(std::move(points)));
}

CDisplayObject* CDisplayObject::MakeLine(const TZtVector3<float>& a, const TZtVector3<float>& b) {
  // A line is stored, drawn and freed as a two-point polyline.
  return MakePolyline({a, b});
}

CDisplayObject* CDisplayObject::MakeTriangle(const TZtVector3<float>& a, const TZtVector3<float>& b,
                                             const TZtVector3<float>& c) {
  // The three corners are one array, which is why kTriangle is freed with delete[].
  auto* corners = new TZtVector3<float>[3] { a, b, c };
  return new CDisplayObject(kTriangle, corners);
}

// Takes ownership of text, which the destructor deletes.
CDisplayObject* CDisplayObject::MakeText(COGLJTextWithPos* text) { return new CDisplayObject(kText, text); }

void CDisplayObject::Render() const {
  switch (type) {
    case kPoint:
      glBegin(GL_POINTS);
      glVertex3fv(&Point().x);
      glEnd();
      break;
    case kPolyline:
      glBegin(GL_LINE_STRIP);
      // GL_LINE_STRIP joins consecutive points, so n points draw n - 1 segments.
      for (const TZtVector3<float>& p : Polyline()) glVertex3fv(&p.x);
      glEnd();
      break;
    case kTriangle:
      glBegin(GL_TRIANGLES);
      for (int i = 0; i < 3; ++i) glVertex3fv(&Triangle()[i].x);
      glEnd();
      break;
    case kText:
      Text()->RenderAt(Text()->position);
      break;
    default:
      break;
  }
}
