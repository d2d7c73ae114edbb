/*
 * Draws one triangle group of a shared model as points, edges and faces, and resolves picks back
 * to corners, edges and facets. Faces are coloured by material, by a single colour, or by bands of
 * facing angle or area. Every triangle access goes through ValidTriangle, so bad indices in the
 * model are skipped rather than read. Drawing visits triangles through ForEachShownTriangle, which
 * supplies each triangle's band and whether that band is hidden, and sends corners to
 * CornerStream. Display lists are compiled per piece of kTrianglesPerPiece triangles and wrapped
 * by one outer list. Setters that change what a list holds drop the affected lists, and the next
 * render rebuilds them. With movement rendering on, the model offset is added in drawing, extents
 * and picking alike.
 */
#include "render/RenderingObjectGeometricModel.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "app/base/SettingsStore.h"
#include "app/base/TextFormat.h"
#include "render/ManagerPickObject.h"
#include "render/ManagerRenderingObject.h"
#include "render/PickObject.h"
#include "view/OGLJText.h"
#include "view/PickGeometry.h"

namespace {

// Eight band colours, band 0 first: draft bands run from red to dark blue as the angle grows, and
// area bands run the other way as the area grows.
const uint8_t kDefaultDraftColors[8][3] = {{255, 0, 0},   {255, 128, 0},   {255, 255, 0}, {0, 255, 0},
                                           {0, 255, 255}, {128, 128, 255}, {0, 0, 255},   {0, 0, 128}};
const uint8_t kDefaultAreaColors[8][3] = {{0, 0, 128}, {0, 0, 255},   {128, 128, 255}, {0, 255, 255},
                                          {0, 255, 0}, {255, 255, 0}, {255, 128, 0},   {255, 0, 0}};
// Seven ascending upper limits split eight bands: a value lands in the first band i whose border
// it is below, and a value at or above every border lands in band 7. Draft borders are degrees;
// area borders are area units.
const float kDefaultDraftBorders[7] = {0.001f, 45.0f, 89.001f, 90.0f, 90.001f, 135.0f, 179.0f};
const float kDefaultAreaBorders[7] = {0.01f, 0.1f, 1.0f, 10.0f, 100.0f, 1000.0f, 10000.0f};

CManagerRenderingObject& Manager() { return *CManagerRenderingObject::GetInstance(); }

// The alpha is clamped to 0..1 and rounded: 0.5 gives lround(127.5) = 128, and 1.5 gives 255.
uint8_t AlphaByte(float alpha) {
  return static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
}

bool SameRgb(const uint8_t* rgb, COLORREF color) {
  return rgb[0] == RedOf(color) && rgb[1] == GreenOf(color) && rgb[2] == BlueOf(color);
}

// Pushes the model offset while movement rendering is on; pops on scope exit.
class OffsetScope {
public:
  // The matrix is always pushed, so the destructor's pop balances it whether or not a translation
  // was applied.
  explicit OffsetScope(const CZtGroup* group) {
    glPushMatrix();
    if (Manager().movementRendering && group && group->model) {
      const TZtVector3<float>& offset = group->model->offset;
      glTranslatef(offset.x, offset.y, offset.z);
    }
  }
  ~OffsetScope() { glPopMatrix(); }
};

// Corners of one kind of primitive on their way to OpenGL.  Drawn directly,
// they gather in client arrays that are reused from draw to draw and go to
// glDrawArrays a batch at a time: one call per batch instead of one per
// corner, and no memory taken per draw.  While a display list is being
// compiled they go out one by one between glBegin and glEnd instead, the
// primitive restarted now and then to keep its size bounded: Mesa replays a
// list compiled from such corners faster than one compiled from arrays.
// Either way the current normal and colour are left as the last corner set
// them.
class CornerStream {
public:
  // primitiveSize: corners per primitive.  listBatch: corners per glBegin
  // while compiling a list.
  CornerStream(GLenum primitive, int primitiveSize, bool normals, bool colors, int listBatch)
      : m_primitive(primitive), m_normals(normals), m_colors(colors) {
    // A non-zero GL_LIST_INDEX means a display list is being compiled right now, which selects the
    // immediate path.
    GLint list = 0;
    glGetIntegerv(GL_LIST_INDEX, &list);
    m_immediate = list != 0;
    if (m_immediate) {
      // Capacity is rounded down to whole primitives so a restart never splits one: 60000 line
      // corners stay 60000, while a batch of 10 for triangles would become 9.
      m_capacity = listBatch - listBatch % primitiveSize;
      glBegin(primitive);
      return;
    }
    m_capacity = kArrayCorners - kArrayCorners % primitiveSize;
    // All streams share one static set of arrays, so only one array-mode stream can be alive at a
    // time. The resize allocates only on first use.
    Storage& storage = Shared();
    storage.positions.resize(size_t{kArrayCorners} * 3);
    if (normals) {
      storage.normals.resize(size_t{kArrayCorners} * 3);
      // Saved so the destructor can restore the current normal even if no corner sets one.
      glGetFloatv(GL_CURRENT_NORMAL, m_normal);
    }
    if (colors) storage.colors.resize(size_t{kArrayCorners} * 4);
    // The client state pushed here is popped in the destructor, after the last batch is drawn.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, storage.positions.data());
    if (normals) {
      glEnableClientState(GL_NORMAL_ARRAY);
      glNormalPointer(GL_FLOAT, 0, storage.normals.data());
    }
    if (colors) {
      glEnableClientState(GL_COLOR_ARRAY);
      glColorPointer(4, GL_UNSIGNED_BYTE, 0, storage.colors.data());
    }
  }
  // After glDrawArrays with arrays enabled, the current normal and colour are undefined, so the
  // last values the stream held are set again; the colour is set only if one was ever given.
  ~CornerStream() {
    if (m_immediate) {
      glEnd();
      return;
    }
    Flush();
    glPopClientAttrib();
    if (m_normals) glNormal3fv(m_normal);
    if (m_colors && m_colorSet) glColor4ubv(m_color);
  }
  CornerStream(const CornerStream&) = delete;
  CornerStream& operator=(const CornerStream&) = delete;

  // Room for one more primitive of corners corners: the batch so far is
  // drawn, or the primitive restarted, when it is full.
  void Reserve(int corners) {
    // Corner writes at m_count without checking, so each primitive's corners must follow a Reserve
    // of at least that many corners.
    if (m_count + corners <= m_capacity) return;
    if (m_immediate) {
      glEnd();
      glBegin(m_primitive);
      m_count = 0;
    } else {
      Flush();
    }
  }
  // The normal and colour of the corners that follow.
  void Normal(const float* normal) {
    // In array mode the value is only remembered, then copied into each following corner's slot.
    if (m_immediate)
      glNormal3fv(normal);
    else
      std::memcpy(m_normal, normal, sizeof m_normal);
  }
  void Color(const uint8_t* color) {
    if (m_immediate) {
      glColor4ubv(color);
      return;
    }
    std::memcpy(m_color, color, sizeof m_color);
    m_colorSet = true;
  }
  void Corner(const float* position) {
    ++m_count;
    if (m_immediate) {
      glVertex3fv(position);
      return;
    }
    Storage& storage = Shared();
    // m_count was incremented first, so the corner goes into slot m_count - 1.
    const size_t at = size_t{static_cast<unsigned>(m_count - 1)};
    std::memcpy(&storage.positions[3 * at], position, 3 * sizeof(float));
    if (m_normals) std::memcpy(&storage.normals[3 * at], m_normal, sizeof m_normal);
    if (m_colors) std::memcpy(&storage.colors[4 * at], m_color, sizeof m_color);
  }

private:
  // Divisible by both 2 and 3, so lines and triangles fill it with no remainder.
  static constexpr int kArrayCorners = 3 * 8192;
  struct Storage {
    std::vector<float> positions, normals;
    std::vector<uint8_t> colors;
  };
  // One user-interface thread draws; its arrays stay allocated.
  static Storage& Shared() {
    static Storage storage;
    return storage;
  }
  void Flush() {
    // An empty batch issues no draw call; the count restarts at zero either way.
    if (m_count > 0) glDrawArrays(m_primitive, 0, m_count);
    m_count = 0;
  }

  GLenum m_primitive;
  bool m_normals;
  bool m_colors;
  bool m_immediate = false;
  int m_capacity = 0;
  int m_count = 0;
  float m_normal[3] = {0.0f, 0.0f, 1.0f};
  uint8_t m_color[4] = {0, 0, 0, 0};
  bool m_colorSet = false;
};

// Corners per glBegin in a display list: as many as 10,000 triangles give
// for points and lines, 50,000 for faces.
constexpr int kListPointCorners = 3 * 10000;
// Lines take up to six corners per triangle, two per edge.
constexpr int kListLineCorners = 6 * 10000;
constexpr int kListFaceCorners = 3 * 50000;

}  // namespace

CRenderingObjectGeometricModel::CRenderingObjectGeometricModel(const std::wstring& name_, float pointSize_,
                                                               float lineWidth_, float faceAlpha_,
                                                               float fontSize_, COLORREF pointColor_,
                                                               COLORREF lineColor_, COLORREF faceColor_,
                                                               COLORREF fontColor_)
    : CRenderingObject(name_, pointSize_, lineWidth_, faceAlpha_, fontSize_, pointColor_, lineColor_,
                       faceColor_, fontColor_),
      group(new CZtGroup) {
  // Forced so the material and band alphas are set from the start, even when faceAlpha already
  // equals the argument.
  SetFaceAlpha(faceAlpha_, true);
  label = new COGLJText(fontSize, fontName.c_str(), COGLJText::kBottomLeft);
  label->SetPlainText(name);
}

CRenderingObjectGeometricModel::CRenderingObjectGeometricModel(CZtGroup* group_,
                                                               const CRenderingObjectGeometricModel& templ)
    : CRenderingObject(templ.name, templ.pointSize, templ.lineWidth, templ.faceAlpha, templ.fontSize,
                       templ.GetPointColor(), templ.GetLineColor(), templ.GetFaceColor(),
                       templ.GetFontColor()),
      group(group_) {
  // The name comes from the group, not from the template; every colour, band and border setting is
  // copied from the template.
  name = group ? group->name : std::wstring();
  std::memcpy(faceColor, templ.faceColor, sizeof faceColor);
  fontName = templ.fontName;
  faceColorMode = templ.faceColorMode;
  std::memcpy(faceColorDraft, templ.faceColorDraft, sizeof faceColorDraft);
  std::memcpy(faceColorArea, templ.faceColorArea, sizeof faceColorArea);
  renderFaceBitDraft = templ.renderFaceBitDraft;
  renderFaceBitArea = templ.renderFaceBitArea;
  std::memcpy(draftBorder, templ.draftBorder, sizeof draftBorder);
  std::memcpy(areaBorder, templ.areaBorder, sizeof areaBorder);
  SetFaceAlpha(templ.faceAlpha, true);
  TZtVector3<float> min, max;
  // Called to fill the extents cache now; the returned box is not used.
  GetExtents(min, max);
  label = new COGLJText(fontSize, fontName.c_str(), COGLJText::kBottomLeft);
  label->SetPlainText(name);
}

CRenderingObjectGeometricModel::~CRenderingObjectGeometricModel() {
  delete label;
  if (OwnsGroup()) delete group;
}

void CRenderingObjectGeometricModel::SetBandDefaults() {
  // Band alphas follow faceAlpha rather than the default tables.
  for (int b = 0; b < kBandCount; ++b) {
    std::memcpy(faceColorDraft[b], kDefaultDraftColors[b], 3);
    std::memcpy(faceColorArea[b], kDefaultAreaColors[b], 3);
    faceColorDraft[b][3] = faceColorArea[b][3] = AlphaByte(faceAlpha);
  }
  // 0xFF shows all eight bands.
  SetRenderFaceBitDraft(0xFF);
  SetRenderFaceBitArea(0xFF);
  SetDraftBorder(kDefaultDraftBorders);
  SetAreaBorder(kDefaultAreaBorders);
}

void CRenderingObjectGeometricModel::SetName(const std::wstring& newName) {
  CRenderingObject::SetName(newName);
  if (label) label->SetPlainText(name);
}

void CRenderingObjectGeometricModel::SetFaceAlpha(float alpha, bool force) {
  if (!force && alpha == faceAlpha) return;
  // NaN becomes 0, and other values are clamped to 0..1, so 1.4 gives 1.
  faceAlpha = std::isnan(alpha) ? 0.0f : std::clamp(alpha, 0.0f, 1.0f);
  if (group) {
    group->material.ambient[3] = faceAlpha;
    group->material.diffuse[3] = faceAlpha;
    group->material.specular[3] = faceAlpha;
  }
  // Only the face lists hold the alpha.
  for (int b = 0; b < kBandCount; ++b) faceColorDraft[b][3] = faceColorArea[b][3] = AlphaByte(faceAlpha);
  DeleteDisplayLists(kListFace);
}

void CRenderingObjectGeometricModel::ApplyFaceColor() {
  const CManagerPickObject* picks = CManagerPickObject::GetInstance();
  // Highlight 1 uses the pick manager's selected colour and highlight 2 its highlighted colour,
  // overriding the colour mode; this happens only when the pick manager exists.
  if ((highlight == 1 || highlight == 2) && picks) {
    glColor3ubv(highlight == 1 ? picks->selectedColor : picks->highlightedColor);
  } else if (faceColorMode != kMaterial) {
    glColor4f(faceColor[0], faceColor[1], faceColor[2], faceAlpha);
  } else {
    // Lighting enabled here is undone when RenderFaces pops its GL_ENABLE_BIT attributes.
    glEnable(GL_LIGHTING);
    const CZtMaterial& material = group->material;
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, material.ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material.diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, material.specular);
    // Shininess is clamped to 0..128, the range OpenGL accepts for GL_SHININESS.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(material.shininess, 0.0f, 128.0f));
  }
}

void CRenderingObjectGeometricModel::ClearExtents() {
  // All zeros is what GetExtents treats as not computed, so the next call rescans the triangles.
  std::fill(extentsMin, extentsMin + 3, 0.0f);
  std::fill(extentsMax, extentsMax + 3, 0.0f);
}

namespace {

// The triangle at ordinal of a group when it is valid and every corner lies
// inside the vertex array; null otherwise.
const CZtIndexedTriangle* ValidTriangle(const CZtGroup* group, uint32_t ordinal) {
  // The ordinal indexes triangleIndices, whose entry in turn indexes the model's triangle array;
  // each of the two indices and all three vertex indices are range-checked.
  if (!group || !group->model || ordinal >= group->triangleIndices.size()) return nullptr;
  const CZtModel& model = *group->model;
  const uint32_t index = group->triangleIndices[ordinal];
  if (index >= model.triangles.size()) return nullptr;
  const CZtIndexedTriangle& t = model.triangles[index];
  const auto vertexCount = static_cast<int64_t>(model.vertices.size());
  for (int k = 0; k < 3; ++k)
    if (t.vertexIndex[k] < 0 || t.vertexIndex[k] >= vertexCount) return nullptr;
  return &t;
}

}  // namespace

bool CRenderingObjectGeometricModel::GetExtents(TZtVector3<float>& min, TZtVector3<float>& max) {
  // Any non-zero component counts as cached, so a group whose true box is all zeros is rescanned
  // on every call.
  const bool cached = std::any_of(extentsMin, extentsMin + 3, [](float v) { return v != 0.0f; }) ||
                      std::any_of(extentsMax, extentsMax + 3, [](float v) { return v != 0.0f; });
  if (!cached && group && group->model) {
    bool first = true;
    const CZtModel& model = *group->model;
    for (uint32_t i = 0; i < group->triangleIndices.size(); ++i) {
      const CZtIndexedTriangle* t = ValidTriangle(group, i);
      if (!t) continue;
      for (int k = 0; k < 3; ++k) {
        const TZtVector3<float>& p = model.vertices[static_cast<size_t>(t->vertexIndex[k])];
        // A corner at NaN or infinity from a damaged file would spread over
        // every fit and centre: it is not part of the extents.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
        const float c[3] = {p.x, p.y, p.z};
        for (int a = 0; a < 3; ++a) {
          // The first finite corner seeds both bounds on every axis. With no valid triangle the
          // cache stays at zero.
          if (first || c[a] < extentsMin[a]) extentsMin[a] = c[a];
          if (first || c[a] > extentsMax[a]) extentsMax[a] = c[a];
        }
        first = false;
      }
    }
  }
  min = {extentsMin[0], extentsMin[1], extentsMin[2]};
  max = {extentsMax[0], extentsMax[1], extentsMax[2]};
  // The cache is kept in model space; the offset is added only to the returned copy.
  if (Manager().movementRendering && group && group->model) {
    min += group->model->offset;
    max += group->model->offset;
  }
  return true;
}

std::wstring CRenderingObjectGeometricModel::GetInformationText() {
  TZtVector3<float> min, max;
  GetExtents(min, max);
  std::wstring text = L"NAME : " + name + L"\r\n";
  text += FormatText(L"MAX : ( %9.4lf, %9.4lf, %9.4lf )\r\n", double(max.x), double(max.y), double(max.z));
  text += FormatText(L"min : ( %9.4lf, %9.4lf, %9.4lf )\r\n", double(min.x), double(min.y), double(min.z));
  // Counts every entry in triangleIndices, including entries that fail validation.
  text += FormatText(L"三角形数 : %d\r\n", group ? static_cast<int>(group->triangleIndices.size()) : 0);
  return text;
}

int CRenderingObjectGeometricModel::GetBand(uint32_t ordinal) const {
  // Single-colour and material modes have no band; any other mode outside the two band modes gives
  // 1.
  if (faceColorMode == kSingleColor || faceColorMode == kMaterial) return kNoBand;
  if (faceColorMode != kDraftBands && faceColorMode != kAreaBands) return 1;
  const CZtIndexedTriangle* t = ValidTriangle(group, ordinal);
  // A triangle that fails validation falls into the last band.
  if (!t) return kBandCount - 1;
  const CZtModel& model = *group->model;
  if (faceColorMode == kDraftBands) {
    // Without a valid facet normal, +Z is assumed.
    TZtVector3<double> n{0.0, 0.0, 1.0};
    if (t->facetNormalIndex >= 0 && static_cast<size_t>(t->facetNormalIndex) < model.facetNormals.size())
      n = ToDouble(model.facetNormals[static_cast<size_t>(t->facetNormalIndex)]);
    TZtVector3<double> d{vectorDraft[0], vectorDraft[1], vectorDraft[2]};
    double length = d.Length();
    // A zero draft vector is replaced by +Z. The facet normal is not normalized here, so the acos
    // argument is clamped to -1..1.
    if (length == 0.0) {
      d = {0.0, 0.0, 1.0};
      length = 1.0;
    }
    // With the default borders, a normal along the draft vector gives 0°, below 0.001, so band 0.
    // A normal at right angles gives 90°, not below 89.001 or 90.0 but below 90.001, so band 4.
    const double angle = std::acos(std::clamp(n.Dot(d) / length, -1.0, 1.0)) * 180.0 / M_PI;
    for (int i = 0; i < kBorderCount; ++i)
      if (angle < draftBorder[i]) return i;
    return kBandCount - 1;
  }
  const TZtVector3<float>& p0 = model.vertices[static_cast<size_t>(t->vertexIndex[0])];
  const TZtVector3<float>& p1 = model.vertices[static_cast<size_t>(t->vertexIndex[1])];
  const TZtVector3<float>& p2 = model.vertices[static_cast<size_t>(t->vertexIndex[2])];
  const TZtVector3<double> c = (ToDouble(p2) - ToDouble(p0)).Cross(ToDouble(p1) - ToDouble(p0));
  // Comparing the squared doubled area with (2·border)² tests area < border without a square root.
  // A right triangle with legs 1 and 1 gives 1: not below 0.0004 or 0.04 but below 4, so band 2
  // with the default area borders.
  const double doubled = c.Dot(c);  // (2 x area)^2
  for (int i = 0; i < kBorderCount; ++i)
    if (doubled < 4.0 * double(areaBorder[i]) * double(areaBorder[i])) return i;
  return kBandCount - 1;
}

// ---- picking ---------------------------------------------------------------

namespace {

// minNames is the name count the caller's element type needs; the triangle ordinal is names[3].
// Corners come back with the offset added when movement rendering is on, matching where they were
// drawn.
bool PickedTriangle(const CZtGroup* group, const CPickInformation& hit, uint32_t minNames,
                    TZtVector3<float> corners[3]) {
  if (hit.nameCount < minNames) return false;
  const CZtIndexedTriangle* t = ValidTriangle(group, hit.names[3]);
  if (!t) return false;
  const CZtModel& model = *group->model;
  const bool moved = Manager().movementRendering;
  for (int k = 0; k < 3; ++k) {
    corners[k] = model.vertices[static_cast<size_t>(t->vertexIndex[k])];
    if (moved) corners[k] += model.offset;
  }
  return true;
}

}  // namespace

bool CRenderingObjectGeometricModel::GetPickedPoint(const CPickInformation& hit, TZtVector3<float>& point,
                                                    int x, int y) {
  TZtVector3<float> c[3];
  // Types 1 and 2 need a corner or edge index in names[4], limited to 0..2. Type 4 is a facet and
  // needs only the ordinal.
  if (hit.nameCount < 3) return false;
  switch (hit.names[2]) {
    case 1:
      if (hit.nameCount < 5 || hit.names[4] > 2 || !PickedTriangle(group, hit, 5, c)) return false;
      point = c[hit.names[4]];
      return true;
    case 2:
      if (hit.nameCount < 5 || hit.names[4] > 2 || !PickedTriangle(group, hit, 5, c)) return false;
      // Edge e runs from corner e to corner (e+1)%3, the same order in which DrawLines names
      // edges.
      point = PointOnEdge(x, y, c[hit.names[4]], c[(hit.names[4] + 1) % 3]);
      return true;
    case 4:
      if (!PickedTriangle(group, hit, 4, c)) return false;
      point = PointOnFacet(x, y, c[0], c[1], c[2]);
      return true;
    default:
      return false;
  }
}

bool CRenderingObjectGeometricModel::GetPickedEdge(const CPickInformation& hit,
                                                   std::vector<TZtVector3<float>>& points) {
  TZtVector3<float> c[3];
  if (hit.nameCount < 5 || hit.names[2] != 2 || hit.names[4] > 2 || !PickedTriangle(group, hit, 5, c))
    return false;
  points.clear();
  // Endpoints are returned in the same e to (e+1)%3 order.
  points.push_back(c[hit.names[4]]);
  points.push_back(c[(hit.names[4] + 1) % 3]);
  return true;
}

bool CRenderingObjectGeometricModel::GetPickedFacet(const CPickInformation& hit,
                                                    TZtVector3<float> corners[3]) {
  return hit.nameCount >= 4 && hit.names[2] == 4 && PickedTriangle(group, hit, 4, corners);
}

void CRenderingObjectGeometricModel::RenderPickedElement(const CPickInformation& hit) {
  if (hit.nameCount < 4) return;
  const CZtIndexedTriangle* t = ValidTriangle(group, hit.names[3]);
  if (!t) return;
  const std::vector<TZtVector3<float>>& v = group->model->vertices;
  const auto vertex = [&](uint32_t corner) {
    // corner % 3 lets the line case pass sub + 1 for edge 2, which wraps to corner 0.
    glVertex3fv(&v[static_cast<size_t>(t->vertexIndex[corner % 3])].x);
  };
  OffsetScope offset(group);
  // Facet hits carry only four names, so the sub-index defaults to 0.
  const uint32_t sub = hit.nameCount >= 5 ? hit.names[4] : 0;
  switch (hit.names[2]) {
    case 1:
      glBegin(GL_POINTS);
      vertex(sub);
      glEnd();
      break;
    case 2:
      glBegin(GL_LINES);
      vertex(sub);
      vertex(sub + 1);
      glEnd();
      break;
    case 4:
      glBegin(GL_TRIANGLES);
      vertex(0);
      vertex(1);
      vertex(2);
      glEnd();
      break;
    default:
      break;
  }
}

// ---- drawing ----------------------------------------------------------------

namespace {

// Same rule as the axis: the manager switch, or pickable elements shown with this element's bit in
// the pick mask.
bool ElementShown(bool managerSwitch, uint32_t pickBit) {
  const CManagerPickObject* picks = CManagerPickObject::GetInstance();
  return managerSwitch || (picks && picks->showPickableElements && (picks->pickMask & pickBit));
}

}  // namespace

bool CRenderingObjectGeometricModel::BandHidden(int band) const {
  // No band is never hidden. In a band mode, a clear bit b in that mode's mask hides band b, and
  // any mode numbered above kAreaBands hides every banded triangle.
  if (band == kNoBand) return false;
  if (faceColorMode == kDraftBands) return !(renderFaceBitDraft & (1u << band));
  if (faceColorMode == kAreaBands) return !(renderFaceBitArea & (1u << band));
  return faceColorMode > kAreaBands;
}

template <typename PerTriangle>
void CRenderingObjectGeometricModel::ForEachShownTriangle(TriangleRange range,
                                                          PerTriangle&& perTriangle) const {
  if (!group || !group->model) return;
  const uint32_t count = static_cast<uint32_t>(group->triangleIndices.size());
  // The end is clamped to the triangle count, so a last piece reaching past the end is cut short;
  // triangles that fail validation are skipped.
  const uint32_t end = std::min(range.end, count);
  for (uint32_t i = range.begin; i < end; ++i) {
    const CZtIndexedTriangle* t = ValidTriangle(group, i);
    if (!t) continue;
    const int band = GetBand(i);
    perTriangle(i, *t, band, BandHidden(band));
  }
}

void CRenderingObjectGeometricModel::DrawPoints(int mode, TriangleRange range) const {
  const std::vector<TZtVector3<float>>& v = group->model->vertices;
  const bool select = mode == kRenderSelect;
  if (select) {
    glPushName(kKindGeometricModel);
    glPushName(1);
  }
  std::optional<CornerStream> corners;
  if (!select) corners.emplace(GL_POINTS, 1, false, false, kListPointCorners);
  ForEachShownTriangle(range, [&](uint32_t i, const CZtIndexedTriangle& t, int, bool hidden) {
    if (hidden) return;
    const int32_t* c = t.vertexIndex;
    // Repeated vertex indices are sent once: corners {5,5,7} send corners 0 and 2 only.
    const bool send[3] = {true, c[1] != c[0], c[2] != c[0] && c[2] != c[1]};
    if (!select) {
      // Three corners are reserved per triangle, the most it can send.
      corners->Reserve(3);
      for (int k = 0; k < 3; ++k)
        if (send[k]) corners->Corner(&v[static_cast<size_t>(c[k])].x);
      return;
    }
    // Names are the kind, 1, the triangle ordinal and the corner index, in the order
    // GetPickedPoint reads them.
    glPushName(i);
    for (GLuint k = 0; k < 3; ++k) {
      if (!send[k]) continue;
      glPushName(k);
      glBegin(GL_POINTS);
      glVertex3fv(&v[static_cast<size_t>(c[k])].x);
      glEnd();
      glPopName();
    }
    glPopName();
  });
  // The stream is ended before the names are popped, so its glEnd or last batch runs while this
  // object's state is still set.
  corners.reset();
  if (select) {
    glPopName();
    glPopName();
  }
}

void CRenderingObjectGeometricModel::DrawLines(int mode, TriangleRange range) const {
  const std::vector<TZtVector3<float>>& v = group->model->vertices;
  const bool select = mode == kRenderSelect;
  if (select) {
    glPushName(kKindGeometricModel);
    glPushName(2);
  }
  std::optional<CornerStream> corners;
  if (!select) corners.emplace(GL_LINES, 2, false, false, kListLineCorners);
  ForEachShownTriangle(range, [&](uint32_t i, const CZtIndexedTriangle& t, int, bool hidden) {
    if (hidden) return;
    const int32_t* c = t.vertexIndex;
    const bool edge01 = c[0] != c[1];
    const bool edge12 = c[2] != c[0] && c[2] != c[1];
    // Each edge is sent once, and the closing edge 2→0 only when all three indices differ: {5,5,7}
    // sends only edge 1 (5→7), while {5,6,7} sends all three.
    const bool send[3] = {edge01, edge12, edge01 && edge12};
    // Six corners are reserved per triangle: three edges of two corners each.
    if (!select)
      corners->Reserve(6);
    else
      glPushName(i);
    for (GLuint e = 0; e < 3; ++e) {
      if (!send[e]) continue;
      const float* from = &v[static_cast<size_t>(c[e])].x;
      const float* to = &v[static_cast<size_t>(c[(e + 1) % 3])].x;
      if (!select) {
        corners->Corner(from);
        corners->Corner(to);
        continue;
      }
      glPushName(e);
      glBegin(GL_LINES);
      glVertex3fv(from);
      glVertex3fv(to);
      glEnd();
      glPopName();
    }
    if (select) glPopName();
  });
  corners.reset();
  if (select) {
    glPopName();
    glPopName();
  }
}

void CRenderingObjectGeometricModel::DrawFaces(int mode, TriangleRange range) {
  const CZtModel& model = *group->model;
  const std::vector<TZtVector3<float>>& v = model.vertices;
  const bool select = mode == kRenderSelect;
  if (select) {
    glPushName(kKindGeometricModel);
    glPushName(4);
  }
  enum { kNoNormals, kFlat, kSmooth } normals = kNoNormals;
  // Smooth normals need vertex normals and shading mode 2. Otherwise facet normals give flat
  // shading when present, and with neither no normals are sent.
  if (!model.vertexNormals.empty() && Manager().geometricModelShadingMode == 2)
    normals = kSmooth;
  else if (!model.facetNormals.empty())
    normals = kFlat;
  // Band colours apply only when drawing an unhighlighted object in a band mode, so per-triangle
  // colours never overwrite the selection or highlight colour.
  const bool bandColors = !select && (faceColorMode == kDraftBands || faceColorMode == kAreaBands) &&
                          highlight != 1 && highlight != 2;
  const auto normalOk = [](int32_t index, size_t size) {
    return index >= 0 && static_cast<size_t>(index) < size;
  };

  std::optional<CornerStream> corners;
  if (!select) corners.emplace(GL_TRIANGLES, 3, normals != kNoNormals, bandColors, kListFaceCorners);
  int previousBand = -1;
  ForEachShownTriangle(range, [&](uint32_t i, const CZtIndexedTriangle& t, int band, bool hidden) {
    // Degenerate triangles leave previousBand unchanged.
    if (t.IsDegenerate()) return;
    const bool bandChanged = band != previousBand;
    // previousBand is updated before the hidden check. Hiding depends only on the band, so a shown
    // triangle never follows a hidden one of its own band, and each run of shown triangles still
    // begins with a colour change. The start value of -1 makes the first shown triangle set its
    // colour.
    previousBand = band;
    if (hidden) return;
    if (select) {
      // Faces push only the ordinal, so facet hits carry four names.
      glPushName(i);
      glBegin(GL_TRIANGLES);
      for (int k = 0; k < 3; ++k) glVertex3fv(&v[static_cast<size_t>(t.vertexIndex[k])].x);
      glEnd();
      glPopName();
      return;
    }
    corners->Reserve(3);
    if (bandColors && bandChanged)
      corners->Color(faceColorMode == kDraftBands ? faceColorDraft[band] : faceColorArea[band]);
    // A triangle whose normal index is out of range keeps the normal of the triangle before it.
    if (normals == kFlat && normalOk(t.facetNormalIndex, model.facetNormals.size()))
      corners->Normal(&model.facetNormals[static_cast<size_t>(t.facetNormalIndex)].x);
    for (int k = 0; k < 3; ++k) {
      if (normals == kSmooth && normalOk(t.normalIndex[k], model.vertexNormals.size()))
        corners->Normal(&model.vertexNormals[static_cast<size_t>(t.normalIndex[k])].x);
      corners->Corner(&v[static_cast<size_t>(t.vertexIndex[k])].x);
    }
  });
  corners.reset();
  if (select) {
    glPopName();
    glPopName();
  }
}

uint32_t CRenderingObjectGeometricModel::TriangleCount() const {
  return group ? static_cast<uint32_t>(group->triangleIndices.size()) : 0;
}

size_t CRenderingObjectGeometricModel::PieceCount() const {
  // Rounded up: one triangle makes one piece, and no triangles make zero pieces.
  return (TriangleCount() + kTrianglesPerPiece - 1) / kTrianglesPerPiece;
}

CRenderingObjectGeometricModel::TriangleRange CRenderingObjectGeometricModel::Piece(size_t k) {
  // The end may pass the triangle count; ForEachShownTriangle clamps it.
  const auto begin = static_cast<uint32_t>(k * kTrianglesPerPiece);
  return {begin, begin + kTrianglesPerPiece};
}

bool CRenderingObjectGeometricModel::PointsDrawn() const {
  return group && group->model && pointSize > 0.0f &&
         ElementShown(Manager().geometricModelRenderPoint, kPickPoint);
}

bool CRenderingObjectGeometricModel::LinesDrawn() const {
  return group && group->model && lineWidth > 0.0f &&
         ElementShown(Manager().geometricModelRenderLine, kPickLine);
}

bool CRenderingObjectGeometricModel::FacesDrawn() const {
  // At alpha 0, faces are skipped entirely, in selection as well as drawing.
  return group && group->model && faceAlpha > 0.0f &&
         ElementShown(Manager().geometricModelRenderFace, kPickFacet);
}

template <typename Yield>
bool CRenderingObjectGeometricModel::CompileGeometryPieces(unsigned slotBit, Yield&& yield) {
  const auto draw = [&](size_t k) {
    // Any slot other than points or lines compiles faces.
    if (slotBit == kListPoint)
      DrawPoints(kRenderDraw, Piece(k));
    else if (slotBit == kListLine)
      DrawLines(kRenderDraw, Piece(k));
    else
      DrawFaces(kRenderDraw, Piece(k));
  };
  return CompilePieces(slotBit, PieceCount(), draw, yield);
}

uint64_t CRenderingObjectGeometricModel::PrecompileWork() const {
  const CManagerRenderingObject& manager = Manager();
  const int lists = (PointsDrawn() && manager.geometricModelUseDisplayListPoint) +
                    (LinesDrawn() && manager.geometricModelUseDisplayListLine) +
                    (FacesDrawn() && manager.geometricModelUseDisplayListFace);
  // Counts the triangles once per list that would be compiled: 1000 triangles with face and line
  // lists on give 2000. A highlighted object draws without lists, so it has no work.
  return highlight == 0 ? uint64_t{TriangleCount()} * static_cast<uint64_t>(lists) : 0;
}

bool CRenderingObjectGeometricModel::PrecompileDisplayLists(const std::function<bool(uint64_t)>& goOn) {
  if (PrecompileWork() == 0) return true;
  const CManagerRenderingObject& manager = Manager();
  uint64_t done = 0;
  const auto step = [&](size_t) {
    // goOn sees the triangles done before this piece. The count grows by a full piece each time,
    // so after the last piece it can exceed PrecompileWork.
    const bool more = goOn(done);
    done += kTrianglesPerPiece;
    return more;
  };
  // Compiles faces, then lines, then points. The first compilation that returns false stops the
  // rest, and the method then returns false.
  if (FacesDrawn() && manager.geometricModelUseDisplayListFace && !CompileGeometryPieces(kListFace, step))
    return false;
  if (LinesDrawn() && manager.geometricModelUseDisplayListLine && !CompileGeometryPieces(kListLine, step))
    return false;
  if (PointsDrawn() && manager.geometricModelUseDisplayListPoint && !CompileGeometryPieces(kListPoint, step))
    return false;
  return true;
}

namespace {

// Compiling during a render never stops early.
bool Always(size_t) { return true; }

}  // namespace

void CRenderingObjectGeometricModel::RenderPoints(int mode) {
  if ((mode != kRenderDraw && mode != kRenderSelect) || !PointsDrawn()) return;
  // The offset applies to both list and direct drawing and is popped on return.
  OffsetScope offset(group);
  const auto draw = [&](const auto& body) {
    // Attributes are pushed inside draw so that the size and colour set here are undone
    // afterwards, both when recorded into the outer list and when drawn directly.
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT);
    glPointSize(pointSize);
    if (mode == kRenderDraw) ApplyPointColor();
    body();
    glPopAttrib();
  };
  // Highlighted objects and select mode draw directly: selection needs name pushes, and the lists
  // are built for draw mode only.
  if (mode == kRenderDraw && highlight == 0 && Manager().geometricModelUseDisplayListPoint) {
    // When the outer list is gone, the piece lists are rebuilt first; the outer list then wraps
    // the attribute and colour set-up around the piece calls.
    if (displayListPoint == 0) CompileGeometryPieces(kListPoint, Always);
    CallOrCompile(displayListPoint, [&] { draw([&] { CallPieces(kListPoint); }); });
  } else {
    draw([&] { DrawPoints(mode, kAllTriangles); });
  }
}

void CRenderingObjectGeometricModel::RenderLines(int mode) {
  if ((mode != kRenderDraw && mode != kRenderSelect) || !LinesDrawn()) return;
  OffsetScope offset(group);
  const auto draw = [&](const auto& body) {
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT);
    glLineWidth(lineWidth);
    if (mode == kRenderDraw) ApplyLineColor();
    body();
    glPopAttrib();
  };
  if (mode == kRenderDraw && highlight == 0 && Manager().geometricModelUseDisplayListLine) {
    if (displayListLine == 0) CompileGeometryPieces(kListLine, Always);
    CallOrCompile(displayListLine, [&] { draw([&] { CallPieces(kListLine); }); });
  } else {
    draw([&] { DrawLines(mode, kAllTriangles); });
  }
}

void CRenderingObjectGeometricModel::RenderFaces(int mode, bool transparentPass) {
  if ((mode != kRenderDraw && mode != kRenderSelect) || !FacesDrawn()) return;
  OffsetScope offset(group);
  // Lets edges and corners drawn at the same depth show on top of the faces.
  // Kept out of the display list: the switches change without dropping it.
  const bool offsetFill = Manager().geometricModelRenderPoint || Manager().geometricModelRenderLine;
  // Enabled before and disabled after the draw, so it stays out of any list compiled by
  // CallOrCompile.
  if (offsetFill) glEnable(GL_POLYGON_OFFSET_FILL);
  const auto draw = [&](const auto& body) {
    // GL_DEPTH_BUFFER_BIT restores the depth mask, and GL_ENABLE_BIT restores the blend, cull and
    // lighting switches.
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT);
    if (transparentPass) {
      // The transparent pass blends without writing depth, and it culls back faces even when back
      // faces are meant to show.
      glEnable(GL_BLEND);
      glDepthMask(GL_FALSE);
    }
    if (!Manager().geometricModelRenderBackFace || transparentPass) glEnable(GL_CULL_FACE);
    if (mode == kRenderDraw) ApplyFaceColor();
    body();
    glPopAttrib();
  };
  // An object draws in one pass only (its alpha decides, and an alpha change
  // drops the list), so the pass may be part of what the list holds.
  if (mode == kRenderDraw && highlight == 0 && Manager().geometricModelUseDisplayListFace) {
    if (displayListFace == 0) CompileGeometryPieces(kListFace, Always);
    CallOrCompile(displayListFace, [&] { draw([&] { CallPieces(kListFace); }); });
  } else {
    draw([&] { DrawFaces(mode, kAllTriangles); });
  }
  if (offsetFill) glDisable(GL_POLYGON_OFFSET_FILL);
}

void CRenderingObjectGeometricModel::RenderLabels(int mode) {
  if (mode != kRenderDraw || !Manager().geometricModelRenderLabel || !label) return;
  // The label hangs on the first corner of triangle 0; when that triangle fails validation, no
  // label is drawn.
  const CZtIndexedTriangle* first = ValidTriangle(group, 0);
  if (!first) return;
  OffsetScope offset(group);
  const TZtVector3<float> anchor = group->model->vertices[static_cast<size_t>(first->vertexIndex[0])];
  glColor3ubv(fontColor);
  TZtVector3<float> rasterAt = anchor;
  // A non-zero leader moves the label that many units away from the centre of the cached extents,
  // along the line from the centre through the anchor, and joins the two with a line. The extents
  // and the anchor are both in model space because the offset comes from the matrix.
  const int leader = Manager().geometricModelLeaderLineLength;
  if (leader != 0) {
    const TZtVector3<float> centre{(extentsMin[0] + extentsMax[0]) / 2, (extentsMin[1] + extentsMax[1]) / 2,
                                   (extentsMin[2] + extentsMax[2]) / 2};
    const TZtVector3<float> direction = (anchor - centre).Normalized();
    rasterAt = anchor + direction * static_cast<float>(leader);
    glLineWidth(1.0f);
    glBegin(GL_LINES);
    glVertex3fv(&anchor.x);
    glVertex3fv(&rasterAt.x);
    glEnd();
  }
  label->RenderAt(&rasterAt.x);
}

// ---- settings and setters ---------------------------------------------------

void CRenderingObjectGeometricModel::SetFaceColorMode(int mode) {
  if (mode == faceColorMode) return;
  faceColorMode = mode;
  // The mode decides which triangles are hidden, so points and lines change too and every list is
  // dropped.
  DeleteDisplayLists(kListAll);
}

void CRenderingObjectGeometricModel::SetFaceColorDraft(int band, COLORREF color) {
  // Out-of-range bands and unchanged RGB values leave the lists alone; the band's alpha byte is
  // kept.
  if (band < 0 || band >= kBandCount || SameRgb(faceColorDraft[band], color)) return;
  faceColorDraft[band][0] = RedOf(color);
  faceColorDraft[band][1] = GreenOf(color);
  faceColorDraft[band][2] = BlueOf(color);
  DeleteDisplayLists(kListFace);
}

void CRenderingObjectGeometricModel::SetFaceColorArea(int band, COLORREF color) {
  if (band < 0 || band >= kBandCount || SameRgb(faceColorArea[band], color)) return;
  faceColorArea[band][0] = RedOf(color);
  faceColorArea[band][1] = GreenOf(color);
  faceColorArea[band][2] = BlueOf(color);
  DeleteDisplayLists(kListFace);
}

void CRenderingObjectGeometricModel::SetRenderFaceBitDraft(uint32_t mask) {
  // The marker bit is always set on top of the given mask. Hiding affects points and lines too, so
  // every list is dropped.
  renderFaceBitDraft = mask | kBandMaskMarker;
  DeleteDisplayLists(kListAll);
}

void CRenderingObjectGeometricModel::SetRenderFaceBitArea(uint32_t mask) {
  renderFaceBitArea = mask | kBandMaskMarker;
  DeleteDisplayLists(kListAll);
}

void CRenderingObjectGeometricModel::SetDraftBorder(const float borders[kBorderCount]) {
  std::copy(borders, borders + kBorderCount, draftBorder);
  // Borders move triangles between bands, which decides hiding for all three element kinds.
  DeleteDisplayLists(kListAll);
}

void CRenderingObjectGeometricModel::SetAreaBorder(const float borders[kBorderCount]) {
  std::copy(borders, borders + kBorderCount, areaBorder);
  DeleteDisplayLists(kListAll);
}

void CRenderingObjectGeometricModel::SetVectorDraft(float x, float y, float z) {
  vectorDraft[0] = x;
  vectorDraft[1] = y;
  vectorDraft[2] = z;
  DeleteDisplayLists(kListAll);
}

CZtMaterial CRenderingObjectGeometricModel::GetMaterial() const {
  return group ? group->material : CZtMaterial();
}

void CRenderingObjectGeometricModel::SetMaterial(const float ambient[3], const float diffuse[3],
                                                 const float specular[3], float shininess) {
  if (!group) return;
  CZtMaterial& m = group->material;
  // An identical material keeps the face list.
  const bool same = std::equal(ambient, ambient + 3, m.ambient) &&
                    std::equal(diffuse, diffuse + 3, m.diffuse) &&
                    std::equal(specular, specular + 3, m.specular) && shininess == m.shininess;
  if (same) return;
  std::copy(ambient, ambient + 3, m.ambient);
  std::copy(diffuse, diffuse + 3, m.diffuse);
  std::copy(specular, specular + 3, m.specular);
  m.shininess = shininess;
  DeleteDisplayLists(kListFace);
}

bool CRenderingObjectGeometricModel::HasOwnMaterial() const {
  if (!group) return false;
  // Compared with a default-constructed material. Any difference in the first three components of
  // the three colours, or in shininess, counts as an own material.
  const CZtMaterial defaults;
  const CZtMaterial& m = group->material;
  return !(std::equal(m.ambient, m.ambient + 3, defaults.ambient) &&
           std::equal(m.diffuse, m.diffuse + 3, defaults.diffuse) &&
           std::equal(m.specular, m.specular + 3, defaults.specular) && m.shininess == defaults.shininess);
}

void CRenderingObjectGeometricModel::Profile(bool save, const wchar_t* suffix) {
  CRenderingObject::Profile(save, suffix);
  const QString section = InstanceSection("RenderingObjectGeometricModel", suffix);
  CProfileSection profile(save, section);
  profile.Int(QStringLiteral("FaceColorMode"), faceColorMode);
  for (int i = 0; i < 3; ++i) profile.Float(QStringLiteral("vectorDraft[%1]").arg(i), vectorDraft[i]);

  // The masks pass through locals so that on load they go through the setters, which add the
  // marker bit and drop the lists.
  uint32_t masks[2] = {renderFaceBitDraft, renderFaceBitArea};
  profile.UInt(QStringLiteral("RenderFaceBit_Draft"), masks[0]);
  profile.UInt(QStringLiteral("RenderFaceBit_Area"), masks[1]);
  if (!save) {
    SetRenderFaceBitDraft(masks[0]);
    SetRenderFaceBitArea(masks[1]);
  }
  for (int b = 0; b < kBandCount; ++b) {
    // On save the current colour is written. On load the profile replaces it, and the setter
    // applies it only if the RGB differs.
    COLORREF color = MakeColorRef(faceColorDraft[b][0], faceColorDraft[b][1], faceColorDraft[b][2]);
    profile.Color(QStringLiteral("FaceColor_Draft[%1]").arg(b), color);
    if (!save) SetFaceColorDraft(b, color);
  }
  for (int b = 0; b < kBandCount; ++b) {
    COLORREF color = MakeColorRef(faceColorArea[b][0], faceColorArea[b][1], faceColorArea[b][2]);
    profile.Color(QStringLiteral("FaceColor_Area[%1]").arg(b), color);
    if (!save) SetFaceColorArea(b, color);
  }
  // On load, the draft vector, borders and material go straight into the fields. The mask setters
  // above have already dropped every list, so the next render picks up the new values.
  for (int i = 0; i < kBorderCount; ++i)
    profile.Float(QStringLiteral("DraftBorder[%1]").arg(i), draftBorder[i]);
  for (int i = 0; i < kBorderCount; ++i)
    profile.Float(QStringLiteral("AreaBorder[%1]").arg(i), areaBorder[i]);
  if (group) {
    CZtMaterial& m = group->material;
    for (int i = 0; i < 3; ++i) profile.Float(QStringLiteral("MaterialAmbient[%1]").arg(i), m.ambient[i]);
    for (int i = 0; i < 3; ++i) profile.Float(QStringLiteral("MaterialDiffuse[%1]").arg(i), m.diffuse[i]);
    for (int i = 0; i < 3; ++i) profile.Float(QStringLiteral("MaterialSpecular[%1]").arg(i), m.specular[i]);
    profile.Float(QStringLiteral("MaterialShininess"), m.shininess);
  }
}
