/*
 * Draws a coordinate triad from the origin along +X, +Y and +Z at a settable length, as coloured
 * lines, corner points and text labels, and answers pick queries on it. Corner maps indices 0..3
 * to the origin and the three tips. It is the one source of geometry for drawing, selection names,
 * extents and picked points. In select mode, points push the kind, then 1, then the corner index,
 * and lines push the kind, then 2, then the arm. GetPickedPoint, GetPickedEdge and
 * RenderPickedElement read these back from names[2] and names[3]. SetLength drops the compiled
 * display lists so the next draw rebuilds them.
 */
#include "render/RenderingObjectAxis.h"

#include <GL/gl.h>

#include "app/base/SettingsStore.h"
#include "render/ManagerPickObject.h"
#include "render/ManagerRenderingObject.h"
#include "render/PickObject.h"
#include "view/OGLJText.h"
#include "view/PickGeometry.h"

namespace {

// Row 0 (white) colours the origin point, and rows 1..3 colour the X, Y and Z arms and their
// labels, indexed the same way as Corner.
const uint8_t kArmColors[4][3] = {{255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

CManagerRenderingObject& Manager() { return *CManagerRenderingObject::GetInstance(); }

void Vertex(const TZtVector3<float>& p) { glVertex3f(p.x, p.y, p.z); }

}  // namespace

// The three labels are owned here and freed in the destructor. They start as plain X, Y, Z; only
// SetLength puts the length into the main axis labels.
CRenderingObjectAxis::CRenderingObjectAxis(float length_, float pointSize_, bool isMain_, float lineWidth_,
                                           float fontSize_)
    : CRenderingObject(L"AxisMain", pointSize_, lineWidth_, 1.0f, fontSize_, 0, 0, 0, 0),
      isMain(isMain_),
      length(length_),
      labelX(new COGLJText(fontSize_, fontName.c_str(), COGLJText::kBottomLeft)),
      labelY(new COGLJText(fontSize_, fontName.c_str(), COGLJText::kBottomLeft)),
      labelZ(new COGLJText(fontSize_, fontName.c_str(), COGLJText::kBottomLeft)) {
  labelX->SetPlainText(L"X");
  labelY->SetPlainText(L"Y");
  labelZ->SetPlainText(L"Z");
}

CRenderingObjectAxis::~CRenderingObjectAxis() {
  delete labelX;
  delete labelY;
  delete labelZ;
}

// Any index outside 1..3, negatives included, gives the origin.
TZtVector3<float> CRenderingObjectAxis::Corner(int i) const {
  switch (i) {
    case 1:
      return {length, 0.0f, 0.0f};
    case 2:
      return {0.0f, length, 0.0f};
    case 3:
      return {0.0f, 0.0f, length};
    default:
      return {0.0f, 0.0f, 0.0f};
  }
}

// The box spans ±length on every axis although the arms only run positive, so its centre is the
// origin: length 10 gives (-10,-10,-10) to (10,10,10).
bool CRenderingObjectAxis::GetExtents(TZtVector3<float>& min, TZtVector3<float>& max) {
  min = {-length, -length, -length};
  max = {length, length, length};
  return true;
}

bool CRenderingObjectAxis::GetPickedPoint(const CPickInformation& hit, TZtVector3<float>& point, int x,
                                          int y) {
  // Points are named with element type 1 and corner 0..3, lines with type 2 and arm 1..3; any
  // other combination returns false. For a line, the point is where the cursor at x, y falls on
  // that arm.
  if (hit.nameCount < 4) return false;
  const uint32_t element = hit.names[3];
  if (hit.names[2] == 1 && element <= 3) {
    point = Corner(static_cast<int>(element));
    return true;
  }
  if (hit.names[2] == 2 && element >= 1 && element <= 3) {
    point = PointOnEdge(x, y, Corner(0), Corner(static_cast<int>(element)));
    return true;
  }
  return false;
}

bool CRenderingObjectAxis::GetPickedEdge(const CPickInformation& hit,
                                         std::vector<TZtVector3<float>>& points) {
  // Only a line hit gives an edge, and it always runs from the origin to the picked tip.
  if (hit.nameCount < 4 || hit.names[2] != 2 || hit.names[3] < 1 || hit.names[3] > 3) return false;
  points.clear();
  points.push_back(Corner(0));
  points.push_back(Corner(static_cast<int>(hit.names[3])));
  return true;
}

void CRenderingObjectAxis::RenderPickedElement(const CPickInformation& hit) {
  if (hit.nameCount < 4) return;
  const uint32_t element = hit.names[3];
  if (hit.names[2] == 1 && element <= 3) {
    glBegin(GL_POINTS);
    Vertex(Corner(static_cast<int>(element)));
    glEnd();
  } else if (hit.names[2] == 2 && element >= 1 && element <= 3) {
    glBegin(GL_LINES);
    glVertex3f(0.0f, 0.0f, 0.0f);
    Vertex(Corner(static_cast<int>(element)));
    glEnd();
  }
}

// An element is shown when the manager switch is on, or when the pick manager displays pickable
// elements and its mask includes this element's bit, so a switched-off element still appears while
// it can be picked.
bool CRenderingObjectAxis::ShowsElement(bool managerSwitch, uint32_t pickBit) const {
  const CManagerPickObject* picks = CManagerPickObject::GetInstance();
  return managerSwitch || (picks && picks->showPickableElements && (picks->pickMask & pickBit));
}

void CRenderingObjectAxis::RenderPoints(int mode) {
  // Only the main axis draws points.
  if (!isMain || pointSize <= 0.0f || !ShowsElement(Manager().axisRenderPoint, kPickPoint)) return;
  const auto draw = [this] {
    // Restores the current colour that the per-corner colours overwrite.
    glPushAttrib(GL_CURRENT_BIT);
    glPointSize(pointSize);
    glBegin(GL_POINTS);
    for (int i = 0; i < 4; ++i) {
      glColor3ubv(kArmColors[i]);
      Vertex(Corner(i));
    }
    glEnd();
    glPopAttrib();
  };
  if (mode == kRenderDraw) {
    // A highlighted axis is drawn directly instead of from the cached list.
    if (highlight == 0)
      CallOrCompile(displayListPoint, draw);
    else
      draw();
  } else if (mode == kRenderSelect) {
    // Each corner gets its own glBegin between name pushes because the name stack cannot change
    // inside glBegin/glEnd; the stack ends as it started.
    glPointSize(pointSize);
    glPushName(kKindAxis);
    glPushName(1);
    for (int i = 0; i < 4; ++i) {
      glPushName(static_cast<GLuint>(i));
      glBegin(GL_POINTS);
      Vertex(Corner(i));
      glEnd();
      glPopName();
    }
    glPopName();
    glPopName();
  }
}

void CRenderingObjectAxis::RenderLines(int mode) {
  if (lineWidth <= 0.0f || !ShowsElement(Manager().axisRenderLine, kPickLine)) return;
  const auto draw = [this] {
    glPushAttrib(GL_CURRENT_BIT);
    glLineWidth(lineWidth);
    glBegin(GL_LINES);
    for (int arm = 1; arm <= 3; ++arm) {
      glColor3ubv(kArmColors[arm]);
      glVertex3f(0.0f, 0.0f, 0.0f);
      Vertex(Corner(arm));
    }
    glEnd();
    glPopAttrib();
  };
  if (mode == kRenderDraw) {
    if (highlight == 0)
      CallOrCompile(displayListLine, draw);
    else
      draw();
  } else if (mode == kRenderSelect) {
    glLineWidth(lineWidth);
    glPushName(kKindAxis);
    glPushName(2);
    for (int arm = 1; arm <= 3; ++arm) {
      glPushName(static_cast<GLuint>(arm));
      glBegin(GL_LINES);
      glVertex3f(0.0f, 0.0f, 0.0f);
      Vertex(Corner(arm));
      glEnd();
      glPopName();
    }
    glPopName();
    glPopName();
  }
}

void CRenderingObjectAxis::RenderLabels(int mode) {
  // Labels are drawn only in draw mode, each at its arm tip in that arm's colour.
  if (mode != kRenderDraw || !Manager().axisRenderLabel) return;
  COGLJText* labels[3] = {labelX, labelY, labelZ};
  for (int arm = 1; arm <= 3; ++arm) {
    glColor3ubv(kArmColors[arm]);
    const TZtVector3<float> tip = Corner(arm);
    labels[arm - 1]->RenderAt(&tip.x);
  }
}

void CRenderingObjectAxis::Profile(bool save, const wchar_t* suffix) {
  CRenderingObject::Profile(save, suffix);
  // Base settings are handled first; the length goes under this class's own section, keyed by
  // suffix.
  const QString section = InstanceSection("RenderingObjectAxis", suffix);
  CProfileSection profile(save, section);
  profile.Float(QStringLiteral("Length"), length);
}

void CRenderingObjectAxis::SetLength(float newLength) {
  // An equal length keeps both the lists and the label texts.
  if (newLength == length) return;
  length = newLength;
  if (isMain) {
    // %0.0lf rounds to whole units, so a length of 99.6 shows as X(100).
    labelX->SetText(L"X(%0.0lf)", static_cast<double>(length));
    labelY->SetText(L"Y(%0.0lf)", static_cast<double>(length));
    labelZ->SetText(L"Z(%0.0lf)", static_cast<double>(length));
  } else {
    labelX->SetPlainText(L"X");
    labelY->SetPlainText(L"Y");
    labelZ->SetPlainText(L"Z");
  }
  // Every compiled list holds the old tip positions.
  DeleteDisplayLists(kListAll);
}
