// Rendering objects, their manager, picks and the material library.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <QSettings>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "GuiTestSupport.h"
#include "app/base/SettingsStore.h"
#include "render/DisplayObject.h"
#include "render/RenderingObjectAxis.h"
#include "render/RenderingObjectGeometricModel.h"
#include "render/RenderingObjectModel.h"
#include "view/OGLJText.h"
#include "view/OffscreenContext.h"

namespace {

using guitest::Managers;
using guitest::OffscreenGL;

// Records which of its drawing steps ran, per pass.
class RecordingObject : public CRenderingObject {
public:
  // Each Render override appends one letter (P, L, F or T) to calls instead of drawing, so a test
  // can read which steps ran, and in what order, as a string.
  RecordingObject() : CRenderingObject(L"recording", 1, 1, 1.0f, 9, 0, 0, 0, 0) {}
  int GetKind() const override { return kKindGeometricModel; }
  // Reports no box, so nothing here depends on the object's extents.
  bool GetExtents(TZtVector3<float>&, TZtVector3<float>&) override { return false; }
  void RenderPoints(int) override { calls += "P"; }
  void RenderLines(int) override { calls += "L"; }
  void RenderFaces(int, bool) override { calls += "F"; }
  void RenderLabels(int) override { calls += "T"; }
  std::string calls;
};

// OffscreenGL supplies a current context, and tests that touch GL start by asserting gl.ok().
// Managers holds the pick, rendering, material and temporary-object managers. gtest builds a new
// fixture for each test, so changes to these managers do not carry over into the next test.
class RenderingObjectTest : public ::testing::Test {
protected:
  OffscreenGL gl;
  Managers managers;
};

// Each case renders one object in both passes, running the drawing walk and then the label walk;
// "|" separates the two walks in the recorded string. For example, alpha 0.9999 with no highlight
// records nothing in the opaque pass and "FLP|T" in the transparent pass. Only an alpha of exactly
// 1.0 counts as opaque, unless the object is highlighted.
TEST_F(RenderingObjectTest, OpaqueAndTransparentPassesFollowAlphaAndHighlight) {
  ASSERT_TRUE(gl.ok());
  // Geometry in the drawing walk, labels in the label walk, each in the
  // object's own pass.
  struct Case {
    float alpha;
    int highlight;
    const char* opaquePass;
    const char* transparentPass;
  } cases[] = {
      {1.0f, 0, "FLP|T", "|"},
      {0.9999f, 0, "|", "FLP|T"},
      {0.5f, 1, "FLP|T", "|"},  // a selected transparent object is drawn with the opaque ones
      {0.5f, 2, "FLP|T", "|"},
  };
  for (const Case& c : cases) {
    RecordingObject object;
    object.SetFaceAlpha(c.alpha, true);
    object.SetHighlight(c.highlight);
    for (const bool transparent : {false, true}) {
      object.calls.clear();
      // calls is not cleared between the two Render calls, so the draw walk and the label walk add
      // to the same string.
      object.Render(kRenderDraw, transparent);
      object.calls += "|";
      object.Render(kRenderLabel, transparent);
      EXPECT_EQ(object.calls, transparent ? c.transparentPass : c.opaquePass) << c.alpha;
    }
  }
}

// The select walk reads the shared pickMask. Each facet, line or point flag turns on one drawing
// step, kPickGeometricModel turns on all three in the order F, L, P, a zero mask draws nothing,
// and the label step never runs in this walk.
TEST_F(RenderingObjectTest, SelectionDrawsWhatThePickMaskAsksForAndNeverLabels) {
  ASSERT_TRUE(gl.ok());
  struct Case {
    uint32_t mask;
    const char* calls;
  } cases[] = {{kPickFacet, "F"}, {kPickLine, "L"}, {kPickPoint, "P"}, {kPickGeometricModel, "FLP"}, {0, ""}};
  for (const Case& c : cases) {
    managers.picks.pickMask = c.mask;
    RecordingObject object;
    object.Render(kRenderSelect, false);
    EXPECT_EQ(object.calls, c.calls) << c.mask;
  }
}

// Out-of-range alphas are clamped into [0, 1], so 1.7 becomes 1.0 and -0.2 becomes 0.0. Setting an
// alpha equal to the current one keeps the compiled face list. A real change to the alpha resets
// the face list slot to 0.
TEST_F(RenderingObjectTest, FaceAlphaIsClampedAndAnUnchangedValueKeepsTheList) {
  ASSERT_TRUE(gl.ok());
  RecordingObject object;
  object.SetFaceAlpha(1.7f, false);
  EXPECT_EQ(object.faceAlpha, 1.0f);
  object.SetFaceAlpha(-0.2f, false);
  EXPECT_EQ(object.faceAlpha, 0.0f);
  // An empty body is enough here: CallOrCompile stores a nonzero list id in the slot, and that id
  // is what the later checks compare against.
  object.CallOrCompile(object.displayListFace, [] {});
  const uint32_t list = object.displayListFace;
  ASSERT_NE(list, 0u);
  object.SetFaceAlpha(0.0f, false);
  EXPECT_EQ(object.displayListFace, list);
  object.SetFaceAlpha(0.5f, false);
  EXPECT_EQ(object.displayListFace, 0u);
}

// compileAll refills every slot before each case, so after the change a zero slot can only come
// from that change. The last case sets the face colour to the value the previous case already set,
// so no list may be dropped.
TEST_F(RenderingObjectTest, SettersDropOnlyTheListsTheyAffect) {
  ASSERT_TRUE(gl.ok());
  RecordingObject object;
  const auto compileAll = [&] {
    // The loop passes pointers to the members, so CallOrCompile writes each new list id straight
    // into the object.
    for (uint32_t* slot : {&object.displayListPoint, &object.displayListLine, &object.displayListFace,
                           &object.displayListLabel})
      object.CallOrCompile(*slot, [] {});
  };
  struct Case {
    const char* what;
    std::function<void()> change;
    // dropped is a mask of kList flags naming the slots that the change must reset to 0.
    unsigned dropped;
  } cases[] = {
      {"name", [&] { object.SetName(L"other"); }, kListLabel},
      {"point colour", [&] { object.SetPointColor(0x123456); }, kListPoint},
      {"line colour", [&] { object.SetLineColor(0x123456); }, kListLine},
      {"face colour", [&] { object.SetFaceColor(0x123456); }, kListFace},
      {"font colour", [&] { object.SetFontColor(0x123456); }, kListLabel},
      {"same face colour", [&] { object.SetFaceColor(0x123456); }, 0},
  };
  for (const Case& c : cases) {
    compileAll();
    c.change();
    // For each slot, the slot is zero if and only if its flag is set in dropped.
    EXPECT_EQ(object.displayListPoint == 0, (c.dropped & kListPoint) != 0) << c.what;
    EXPECT_EQ(object.displayListLine == 0, (c.dropped & kListLine) != 0) << c.what;
    EXPECT_EQ(object.displayListFace == 0, (c.dropped & kListFace) != 0) << c.what;
    EXPECT_EQ(object.displayListLabel == 0, (c.dropped & kListLabel) != 0) << c.what;
  }
}

// This test needs no GL context. With no children, GetExtents still reports success but returns an
// inverted box: min is the largest float and max its negation on every axis.
TEST_F(RenderingObjectTest, ModelWithoutChildrenReportsAnEmptyBox) {
  CRenderingObjectModel model(new CZtModel);
  TZtVector3<float> min, max;
  EXPECT_TRUE(model.GetExtents(min, max));
  const float huge = std::numeric_limits<float>::max();
  EXPECT_EQ(min, (TZtVector3<float>{huge, huge, huge}));
  EXPECT_EQ(max, (TZtVector3<float>{-huge, -huge, -huge}));
}

TEST_F(RenderingObjectTest, ModelEditsThatChangeNothingKeepListsAndBadArgumentsFail) {
  ASSERT_TRUE(gl.ok());
  auto mesh = guitest::MakeStripModel({2});
  CZtGroup* group = mesh->groups[0];
  // release() hands the mesh to the model, while group still points into it for the child.
  CRenderingObjectModel model(mesh.release());
  CRenderingObjectGeometricModel child(group, *managers.rendering.geometricDefault);
  model.children.insert(&child);

  child.CallOrCompile(child.displayListFace, [] {});
  // Edits that move nothing (scale 1, zero translation, zero angle) succeed and leave the child's
  // face list compiled.
  EXPECT_TRUE(model.Scale(1.0f));
  EXPECT_TRUE(model.Translate({0, 0, 0}));
  EXPECT_TRUE(model.Rotate({0, 0, 0}, {0, 0, 1}, 0.0f));
  EXPECT_NE(child.displayListFace, 0u);
  // A zero or negative scale fails, and so does a rotation whose two axis points coincide.
  EXPECT_FALSE(model.Scale(0.0f));
  EXPECT_FALSE(model.Scale(-2.0f));
  EXPECT_FALSE(model.Rotate({1, 2, 3}, {1, 2, 3}, 45.0f));

  // A quarter turn about the z axis through (1, 0, 0) moves (2, 0, 0) to (1, 1, 0).
  ASSERT_TRUE(model.Rotate({1, 0, 0}, {1, 0, 1}, 90.0f));
  EXPECT_NEAR(model.model->vertices[4].x, 1.0f, 1e-6);
  EXPECT_NEAR(model.model->vertices[4].y, 1.0f, 1e-6);
  TZtVector3<float> min, max;
  child.GetExtents(min, max);
  EXPECT_NEAR(min.y, -1.0f, 1e-6) << "extents are recomputed after an edit";
  // child is a local object and is destroyed before model, so the model's set is emptied first and
  // the model holds no pointer to it.
  model.children.clear();
}

// remove(QString()) clears every key, so the first Profile reads only defaults. The second Profile
// then shows how bad input is handled. An empty string leaves PointSize at 3.0. "2.500000" parses
// to 2.5. "garbage" leaves FaceAlpha at 1.0. Shading mode 9 is rejected and 2 is kept. The nonzero
// integer 5 reads as true. The final remove leaves an empty store for later tests.
TEST_F(RenderingObjectTest, ProfileKeepsValuesForEmptyOrMissingStringsAndFreshStoreGivesDefaults) {
  QSettings& store = settingsstore::Store();
  store.remove(QString());
  managers.rendering.Profile(false);
  EXPECT_EQ(managers.rendering.geometricModelShadingMode, 2);
  EXPECT_TRUE(managers.rendering.movementRendering);
  EXPECT_FALSE(managers.rendering.geometricModelRenderPoint);
  EXPECT_EQ(managers.rendering.geometricDefault->pointSize, 3.0f);

  store.setValue(QStringLiteral("RenderingObject-GeometricDefault/PointSize"), QString());
  store.setValue(QStringLiteral("RenderingObject-GeometricDefault/LineWidth"), QStringLiteral("2.500000"));
  store.setValue(QStringLiteral("RenderingObject-GeometricDefault/FaceAlpha"), QStringLiteral("garbage"));
  store.setValue(QStringLiteral("ManagerRenderingObject/GeometricModelShadingMode"), 9);
  store.setValue(QStringLiteral("ManagerRenderingObject/AxisRenderPoint"), 5);
  managers.rendering.Profile(false);
  EXPECT_EQ(managers.rendering.geometricDefault->pointSize, 3.0f);
  EXPECT_EQ(managers.rendering.geometricDefault->lineWidth, 2.5f);
  EXPECT_EQ(managers.rendering.geometricDefault->faceAlpha, 1.0f);
  EXPECT_EQ(managers.rendering.geometricModelShadingMode, 2) << "an unknown shading mode is not trusted";
  EXPECT_TRUE(managers.rendering.axisRenderPoint);
  store.remove(QString());
}

// ---- geometric model ------------------------------------------------------

class GeometricModelTest : public RenderingObjectTest {
protected:
  // A one-triangle object whose facet normal makes the given angle with +z.
  float BandAtAngle(float degrees, TZtVector3<float> draft = {0, 0, 1}) {
    // The facet normal (sin a, 0, cos a) makes angle a with +z. The object lives only inside this
    // call, so only its band number is returned.
    auto mesh = guitest::MakeStripModel({1});
    const float radians = degrees * static_cast<float>(M_PI) / 180.0f;
    mesh->facetNormals[0] = {std::sin(radians), 0.0f, std::cos(radians)};
    CRenderingObjectGeometricModel object(mesh->groups[0], *managers.rendering.geometricDefault);
    object.SetFaceColorMode(CRenderingObjectGeometricModel::kDraftBands);
    object.SetVectorDraft(draft.x, draft.y, draft.z);
    return static_cast<float>(object.GetBand(0));
  }
};

// Each case puts one angle through BandAtAngle. An angle exactly on a border falls in the band
// above: 90 degrees gives band 4, while 89.9995 stays in band 3. A zero draft vector gives the
// same bands as +z.
TEST_F(GeometricModelTest, DraftBandsUseStrictUpperBorders) {
  struct Case {
    float degrees;
    int band;
  } cases[] = {{0.0f, 0}, {45.0f, 2}, {89.9995f, 3}, {90.0f, 4}, {179.5f, 7}};
  for (const Case& c : cases) EXPECT_EQ(BandAtAngle(c.degrees), c.band) << c.degrees;
  EXPECT_EQ(BandAtAngle(90.0f, {0, 0, 0}), 4) << "a zero draft direction acts as +z";
  EXPECT_EQ(BandAtAngle(0.0f, {0, 0, 0}), 0);
}

// With the default borders, the 0.5 area lands in band 2. Once 0.5 becomes the first border, an
// equal area moves to band 1. In material mode GetBand returns kNoBand.
TEST_F(GeometricModelTest, AreaBandsCompareFacetAreaStrictly) {
  auto mesh = guitest::MakeStripModel({1});  // one triangle of area 0.5
  CRenderingObjectGeometricModel object(mesh->groups[0], *managers.rendering.geometricDefault);
  object.SetFaceColorMode(CRenderingObjectGeometricModel::kAreaBands);
  EXPECT_EQ(object.GetBand(0), 2);  // 0.1 <= 0.5 < 1
  // Seven borders, in ascending order, replace the defaults.
  const float borders[7] = {0.5f, 1, 2, 3, 4, 5, 6};
  object.SetAreaBorder(borders);
  EXPECT_EQ(object.GetBand(0), 1) << "an area equal to a border belongs to the next band";
  object.SetFaceColorMode(CRenderingObjectGeometricModel::kMaterial);
  EXPECT_EQ(object.GetBand(0), CRenderingObjectGeometricModel::kNoBand);
}

// geometricDefault belongs to this fixture's managers, so changing the template here affects no
// other test. A copy takes the template's colour mode, but its draft direction keeps its own x of
// 0 and z of 1.
TEST_F(GeometricModelTest, TemplateCopiesSettingsButNotTheDraftDirection) {
  CRenderingObjectGeometricModel* templ = managers.rendering.geometricDefault;
  EXPECT_EQ(templ->renderFaceBitDraft, 0x4FFu);
  templ->SetVectorDraft(1, 0, 0);
  templ->SetFaceColorMode(CRenderingObjectGeometricModel::kAreaBands);
  auto mesh = guitest::MakeStripModel({0});
  CRenderingObjectGeometricModel object(mesh->groups[0], *templ);
  EXPECT_EQ(object.faceColorMode, CRenderingObjectGeometricModel::kAreaBands);
  EXPECT_EQ(object.vectorDraft[0], 0.0f);
  EXPECT_EQ(object.vectorDraft[2], 1.0f);
  // The setter stores 0x400 when asked for 0, so that bit stays set.
  object.SetRenderFaceBitDraft(0);
  EXPECT_EQ(object.renderFaceBitDraft, 0x400u);

  // A group with no triangles gives an all-zero box, not the inverted box of an empty model, and
  // its information text reports a count of 0.
  TZtVector3<float> min, max;
  object.GetExtents(min, max);
  EXPECT_EQ(min, (TZtVector3<float>{0, 0, 0}));
  EXPECT_EQ(max, (TZtVector3<float>{0, 0, 0}));
  EXPECT_NE(object.GetInformationText().find(L"三角形数 : 0\r\n"), std::wstring::npos);
}

// The test relies on movementRendering being on at the start. The offset (10,0,0) then shifts both
// the extents and the picked corner.
TEST_F(GeometricModelTest, ExtentsAndPickedCornersFollowTheOffsetWhileMovementRenderingIsOn) {
  auto mesh = guitest::MakeStripModel({1});
  mesh->offset = {10, 0, 0};
  CRenderingObjectGeometricModel object(mesh->groups[0], *managers.rendering.geometricDefault);
  TZtVector3<float> min, max;
  object.GetExtents(min, max);
  EXPECT_EQ(min.x, 10.0f);
  CPickInformation hit;
  hit.nameCount = 5;
  // The pick names the object id, the kind, 1, triangle 0 and corner 1. Since the result is
  // (11,0,0) with an offset of 10, that corner sits at (1,0,0) before the shift.
  const uint32_t names[5] = {static_cast<uint32_t>(object.id), kKindGeometricModel, 1, 0, 1};
  std::copy(names, names + 5, hit.names);
  TZtVector3<float> point;
  ASSERT_TRUE(object.GetPickedPoint(hit, point, -1, -1));
  EXPECT_EQ(point, (TZtVector3<float>{11, 0, 0}));
  // With movementRendering off, the box falls back to the mesh's own coordinates. A triangle index
  // beyond the single triangle makes the pick fail.
  managers.rendering.movementRendering = false;
  object.GetExtents(min, max);
  EXPECT_EQ(min.x, 0.0f);
  hit.names[3] = 7;  // no such triangle
  EXPECT_FALSE(object.GetPickedPoint(hit, point, -1, -1));
}

TEST_F(GeometricModelTest, RedrawReplaysListsAndDegenerateCornersAreSkipped) {
  ASSERT_TRUE(gl.ok());
  auto mesh = guitest::MakeStripModel({3});
  mesh->triangles[1].vertexIndex[1] = mesh->triangles[1].vertexIndex[0];  // corners 0 and 1 coincide
  CRenderingObjectGeometricModel object(mesh->groups[0], *managers.rendering.geometricDefault);
  managers.rendering.geometricModelRenderLine = true;
  // CompileCount is a static counter shared by all objects, so the test measures only the
  // difference. The first draw compiles the face and line lists, and the second draw only replays
  // them.
  const uint64_t before = CRenderingObject::CompileCount();
  object.Render(kRenderDraw, false);
  EXPECT_EQ(CRenderingObject::CompileCount() - before, 2u) << "faces and lines";
  object.Render(kRenderDraw, false);
  EXPECT_EQ(CRenderingObject::CompileCount() - before, 2u) << "a redraw compiles nothing";

  // Selection names of the lines: the degenerate triangle sends only edge 1-2.
  GLuint buffer[4096];
  // The selection buffer is set up before the draw. The one pushed name gives the object's
  // glLoadName something to replace.
  glSelectBuffer(4096, buffer);
  glRenderMode(GL_SELECT);
  glInitNames();
  glPushName(0);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1, 10, -1, 10, -10, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  managers.picks.pickMask = kPickLine;
  object.Render(kRenderSelect, false);
  const GLint hits = glRenderMode(GL_RENDER);
  int edgesOfTriangle1 = 0;
  // Each selection record holds a name count, two depths and then that many names. Records with
  // five names whose fourth is 1 belong to triangle 1. Only one of those may exist, and its fifth
  // name must be 1.
  for (GLint h = 0, at = 0; h < hits; ++h) {
    const GLuint count = buffer[at];
    const GLuint* names = buffer + at + 3;
    if (count == 5 && names[3] == 1) {
      ++edgesOfTriangle1;
      EXPECT_EQ(names[4], 1u);
    }
    at += 3 + static_cast<GLint>(count);
  }
  EXPECT_EQ(edgesOfTriangle1, 1);
}

// Faces drawn into a picture of their own: a strip of 20,000 unit triangles
// (more than one batch of corners) seen whole in 100 x 10 pixels, each pixel
// column covering 200 triangles.  The first half faces up (draft band 0,
// red), the second half is tilted 100 degrees (band 5, light blue).
TEST(GeometricModelPixels, BandColoursReachEveryTriangleDirectlyAndThroughTheList) {
  // This test has no fixture. It makes its own 100 x 10 context and its own managers, and Create
  // fills error when it fails.
  COffscreenContext context;
  QString error;
  ASSERT_TRUE(context.Create(100, 10, error)) << error.toStdString();
  Managers managers;
  constexpr int kTriangles = 20000;
  auto mesh = guitest::MakeStripModel({kTriangles});
  // Only the second half of the triangles gets the tilted normal; the first half keeps the normal
  // the strip builder gives it.
  const float tilt = 100.0f * static_cast<float>(M_PI) / 180.0f;
  for (int t = kTriangles / 2; t < kTriangles; ++t)
    mesh->facetNormals[t] = {std::sin(tilt), 0.0f, std::cos(tilt)};
  CRenderingObjectGeometricModel object(mesh->groups[0], *managers.rendering.geometricDefault);
  object.SetFaceColorMode(CRenderingObjectGeometricModel::kDraftBands);

  // The draw maps x from 0.25 to 20000.25 across 100 columns, so each column spans 200 units. It
  // also checks that Render leaves the vertex and colour arrays disabled, then reads the frame
  // back.
  const auto draw = [&] {
    glViewport(0, 0, 100, 10);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A quarter unit to the side, so that no pixel centre lies on an edge.
    glOrtho(0.25, kTriangles + 0.25, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    object.Render(kRenderDraw, false);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY)) << "client arrays are left as they were";
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    return context.ReadPixels();
  };
  // none is the clear colour, which is what a hidden band leaves behind.
  const QRgb red = qRgb(255, 0, 0), blue = qRgb(128, 128, 255), none = qRgb(0, 0, 0);
  struct Case {
    const char* what;
    bool lists;
    uint32_t bandMask;
    QRgb secondHalf;
  };
  // Each band mask is drawn twice, once directly and once through the display list, and both must
  // give the same picture. Clearing bit 5 hides the tilted half.
  const Case cases[] = {
      {"drawn directly", false, 0x4FF, blue},
      {"through the display list", true, 0x4FF, blue},
      {"band 5 hidden", false, 0x4FF & ~(1u << 5), none},
      {"band 5 hidden, list", true, 0x4FF & ~(1u << 5), none},
  };
  for (const Case& c : cases) {
    // The display-list switch is changed on the shared rendering manager before each draw.
    managers.rendering.geometricModelUseDisplayListFace = c.lists;
    object.SetRenderFaceBitDraft(c.bandMask);
    const QImage picture = draw();
    // Row 7 from the top lies at y = 0.25, inside every triangle's column.
    for (const int x : {0, 10, 49}) EXPECT_EQ(picture.pixel(x, 7), red) << c.what << ", column " << x;
    for (const int x : {50, 70, 99})
      EXPECT_EQ(picture.pixel(x, 7), c.secondHalf) << c.what << ", column " << x;
  }
  // All four list kinds are deleted while the context created at the start still exists.
  object.DeleteDisplayLists(kListPoint | kListLine | kListFace | kListLabel);
}

// ---- axes -------------------------------------------------------------------

// Names of every hit when the main axis draws itself for selection over the
// whole region x, y in [-20, 20].
std::vector<std::vector<GLuint>> AxisSelectionHits(CRenderingObjectAxis& axis) {
  // The buffer holds 1024 names, and every record is copied out as a vector of its names only.
  GLuint buffer[1024];
  glSelectBuffer(1024, buffer);
  glRenderMode(GL_SELECT);
  glInitNames();
  glPushName(0);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-20, 20, -20, 20, -20, 20);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // glLoadName replaces the pushed 0 with the axis id, so every hit starts with that id.
  glLoadName(static_cast<GLuint>(axis.id));
  axis.Render(kRenderSelect, false);
  const GLint hits = glRenderMode(GL_RENDER);
  std::vector<std::vector<GLuint>> names;
  for (GLint h = 0, at = 0; h < hits; ++h) {
    const GLuint count = buffer[at];
    names.emplace_back(buffer + at + 3, buffer + at + 3 + count);
    at += 3 + static_cast<GLint>(count);
  }
  return names;
}

// With line drawing off and the pick mask asking for lines, the arms can be hit only when
// showPickableElements is on. The main axis then gives three hits, the second of which is the Y
// arm. SetLength puts the length into the main axis's labels, while the corner axis keeps bare
// names.
TEST_F(RenderingObjectTest, AxisLinesArePickableWhenThePickModeShowsThemAndLengthRenamesMainLabels) {
  ASSERT_TRUE(gl.ok());
  CRenderingObjectAxis& axis = *managers.rendering.mainAxis;
  managers.rendering.axisRenderLine = false;
  managers.picks.pickMask = kPickLine;
  managers.picks.showPickableElements = false;
  EXPECT_TRUE(AxisSelectionHits(axis).empty());
  managers.picks.showPickableElements = true;
  const auto hits = AxisSelectionHits(axis);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[1], (std::vector<GLuint>{static_cast<GLuint>(axis.id), 512, 2, 2})) << "the Y arm";

  axis.SetLength(20);
  EXPECT_EQ(axis.labelX->GetText(), L"X(20)");
  EXPECT_EQ(axis.labelZ->GetText(), L"Z(20)");
  CRenderingObjectAxis& corner = *managers.rendering.subAxis;
  corner.SetLength(30);
  EXPECT_EQ(corner.labelY->GetText(), L"Y");

  // The corner indicator never draws points, whatever the switch says.
  managers.rendering.axisRenderPoint = true;
  // Even with axisRenderPoint on, the corner axis compiles no point list, while the main axis
  // does.
  corner.RenderPoints(kRenderDraw);
  EXPECT_EQ(corner.displayListPoint, 0u);
  axis.RenderPoints(kRenderDraw);
  EXPECT_NE(axis.displayListPoint, 0u);
}

// ---- picks ------------------------------------------------------------------

class FakeHost : public CPickHost {
public:
  std::map<uint32_t, CRenderingObject*> objects;
  std::map<CRenderingObject*, CRenderingObject*> owners;
  int shown = 0, hidden = 0, changes = 0;
  // The first name of a hit is looked up as an object id; an unknown id resolves to nullptr.
  CRenderingObject* ResolveHitObject(const CPickInformation& hit) override {
    const auto found = objects.find(hit.names[0]);
    return found == objects.end() ? nullptr : found->second;
  }
  // operator[] returns nullptr for a child that has no registered owner.
  CRenderingObject* FindModelOfChild(CRenderingObject* child) override { return owners[child]; }
  // These three counters let tests check how often the dialog was shown or hidden and how often
  // the picks changed.
  void ShowDecisionDialog() override { ++shown; }
  void HideDecisionDialog() override { ++hidden; }
  void PicksChanged(int, const CPickObject*) override { ++changes; }
};

// The hit's minimum and maximum depth are both set to the given depth.
CPickInformation Hit(std::initializer_list<uint32_t> names, float depth) {
  CPickInformation hit;
  hit.nameCount = static_cast<uint32_t>(names.size());
  std::copy(names.begin(), names.end(), hit.names);
  hit.depthMin = hit.depthMax = depth;
  return hit;
}

class PickManagerTest : public RenderingObjectTest {
protected:
  // The host is registered first, and the recording object's id is mapped, so hits that name that
  // id resolve to it.
  PickManagerTest() {
    managers.picks.SetHost(&host);
    host.objects[static_cast<uint32_t>(object.id)] = &object;
  }
  // The destructor body runs before the members are destroyed, so the manager is reset and let go
  // of the host while the host still exists.
  ~PickManagerTest() override {
    managers.picks.SetPickMode(0);
    managers.picks.SetHost(nullptr);
  }
  FakeHost host;
  RecordingObject object;
};

// Each row sets a pick mode and compares the five fields it derives. Mode 22 appears twice because
// its result depends on enablePickPointOnElement. Mode 99 leaves everything as mode 0 does.
TEST_F(PickManagerTest, ModeTableSetsMaskLimitAndFlags) {
  struct Row {
    int mode;
    bool pointOnElement;
    uint32_t mask, limit;
    bool showPickable, immediate, pickPoint;
  } rows[] = {
      {0, true, 0, 0, false, false, false},       {1, true, 0x7, 1, false, true, false},
      {11, true, 0x1400, 1, false, false, false}, {22, false, 0x1, 2, true, false, false},
      {22, true, 0x7, 2, false, true, true},      {24, true, 0x7, 3, false, true, true},
      {25, true, 0x4, 2, true, false, false},     {34, true, 0xE00, 1, false, false, false},
      {41, true, 0x1C00, 0, false, false, false}, {43, true, 0x1400, 0, false, false, false},
      {99, true, 0, 0, false, false, false},
  };
  for (const Row& row : rows) {
    managers.picks.enablePickPointOnElement = row.pointOnElement;
    // Switching to mode 0 first gives every row the same starting state, whatever the previous row
    // set.
    managers.picks.SetPickMode(0);
    managers.picks.SetPickMode(row.mode);
    EXPECT_EQ(managers.picks.pickMask, row.mask) << row.mode;
    EXPECT_EQ(managers.picks.maxPicks, row.limit) << row.mode;
    EXPECT_EQ(managers.picks.showPickableElements, row.showPickable) << row.mode;
    EXPECT_EQ(managers.picks.pickImmediately, row.immediate) << row.mode;
    EXPECT_EQ(managers.picks.pickPointOnElement, row.pickPoint) << row.mode;
  }
}

// In mode 22 with points on elements disabled, the limit is 2. A third vertex starts a new set
// that holds only itself. Picking that same vertex again removes it. The host sees one change
// notification for each of the four calls.
TEST_F(PickManagerTest, AThirdPointInTwoPointModeStartsAFreshSetAndARepeatedPickTogglesOff) {
  managers.picks.enablePickPointOnElement = false;
  managers.picks.SetPickMode(22);
  const auto pickVertex = [&](uint32_t triangle) {
    // Each call is one click whose single hit names triangle t, corner 0, at depth 0.5.
    managers.picks.ProcessHits({Hit({uint32_t(object.id), kKindGeometricModel, 1, triangle, 0}, 0.5f)}, 0, 0);
  };
  pickVertex(0);
  pickVertex(1);
  ASSERT_EQ(managers.picks.picks.size(), 2u);
  pickVertex(2);
  ASSERT_EQ(managers.picks.picks.size(), 1u);
  EXPECT_EQ(managers.picks.picks[0]->information.names[3], 2u);
  pickVertex(2);
  EXPECT_TRUE(managers.picks.picks.empty());
  EXPECT_EQ(host.changes, 4);
}

// Two hits with the same kind and depths but different triangles count as one candidate, so the
// pick is made at once with no dialog. When the depths differ, two candidates remain and the
// dialog opens once. StepCandidate(1) then moves to the second candidate, and DecideCandidate
// commits it and clears the candidate.
TEST_F(PickManagerTest, OneVertexHitThroughAdjacentTrianglesGivesOneCandidate) {
  managers.picks.enablePickPointOnElement = false;
  managers.picks.SetPickMode(21);
  const uint32_t id = static_cast<uint32_t>(object.id);
  // The same corner drawn by two triangles: same kind and depths, other triangle.
  managers.picks.ProcessHits(
      {Hit({id, kKindGeometricModel, 1, 4, 2}, 0.25f), Hit({id, kKindGeometricModel, 1, 5, 0}, 0.25f)}, 0, 0);
  EXPECT_EQ(managers.picks.picks.size(), 1u) << "one hit left: picked at once";
  EXPECT_EQ(host.shown, 0);

  managers.picks.ResetPicks();
  managers.picks.ProcessHits(
      {Hit({id, kKindGeometricModel, 1, 4, 2}, 0.25f), Hit({id, kKindGeometricModel, 1, 9, 1}, 0.5f)}, 0, 0);
  EXPECT_TRUE(managers.picks.picks.empty());
  EXPECT_EQ(managers.picks.candidates.size(), 2u);
  ASSERT_NE(managers.picks.candidate, nullptr);
  EXPECT_EQ(host.shown, 1);
  managers.picks.StepCandidate(1);
  EXPECT_EQ(managers.picks.candidate->information.names[3], 9u);
  managers.picks.DecideCandidate();
  ASSERT_EQ(managers.picks.picks.size(), 1u);
  EXPECT_EQ(managers.picks.candidate, nullptr);
}

// In mode 44, a hit on the group is replaced by its owner model: a two-name pick of kind model,
// with the model highlighted. ResetPicks clears that highlight again.
TEST_F(PickManagerTest, AClickOnAGroupInModelModePicksTheWholeModel) {
  CRenderingObjectModel model(new CZtModel);
  host.owners[&object] = &model;
  managers.picks.SetPickMode(44);
  managers.picks.ProcessHits({Hit({uint32_t(object.id), kKindGeometricModel, 4, 0}, 0.3f)}, 0, 0);
  ASSERT_EQ(managers.picks.picks.size(), 1u);
  const CPickObject& pick = *managers.picks.picks[0];
  EXPECT_EQ(pick.renderingObject, &model);
  EXPECT_EQ(pick.information.nameCount, 2u);
  EXPECT_EQ(pick.information.names[1], static_cast<uint32_t>(kKindModel));
  EXPECT_EQ(model.highlight, 1);
  managers.picks.ResetPicks();
  EXPECT_EQ(model.highlight, 0);
}

// Two hits in mode 33 leave a candidate waiting for a decision. Deleting the candidate's object
// clears the candidate and hides the dialog at least once.
TEST_F(PickManagerTest, DeletingTheCandidatesObjectDropsTheCandidate) {
  auto* doomed = new RecordingObject;
  host.objects[static_cast<uint32_t>(doomed->id)] = doomed;
  managers.picks.SetPickMode(33);
  const uint32_t id = static_cast<uint32_t>(doomed->id);
  managers.picks.ProcessHits(
      {Hit({id, kKindGeometricModel, 4, 0}, 0.1f), Hit({id, kKindGeometricModel, 4, 1}, 0.2f)}, 0, 0);
  ASSERT_NE(managers.picks.candidate, nullptr);
  delete doomed;
  EXPECT_EQ(managers.picks.candidate, nullptr);
  EXPECT_GE(host.hidden, 1);
}

// ---- materials and annotations ---------------------------------------------

TEST_F(RenderingObjectTest, PresetsWrapAroundAndAnEmptyLibraryGivesTheDefaultMaterial) {
  // The library holds 24 presets, and the wrap-around expectations rely on that count. Index 24
  // reads the same material as index 0, and 25 the same as 1. An empty library returns a default
  // material for any index: ambient 0.2, diffuse alpha 1 and shininess 0.
  ASSERT_EQ(managers.materials.GetCount(), 24u);
  EXPECT_EQ(managers.materials.GetName(3), L"真珠");
  const CZtMaterial emerald = managers.materials.GetPreset(24);
  EXPECT_EQ(emerald.shininess, 76.8f);
  EXPECT_EQ(emerald.ambient[1], 0.1745f);
  EXPECT_EQ(managers.materials.GetPreset(25).diffuse[0], 0.54f);
  const CManagerMaterialLibrary empty;
  const CZtMaterial fallback = empty.GetPreset(3);
  EXPECT_EQ(fallback.ambient[0], 0.2f);
  EXPECT_EQ(fallback.diffuse[3], 1.0f);
  EXPECT_EQ(fallback.shininess, 0.0f);
}

// Only channel 1 is stored, and the other channels keep 255 and 0. That shows each channel is read
// under its own indexed key. The group is removed afterwards so later tests start with no stored
// colour.
TEST_F(RenderingObjectTest, AnnotationColourChannelsAreReadOneByOne) {
  QSettings& store = settingsstore::Store();
  store.setValue(QStringLiteral("ManagerTemporaryObject/DisplayObjectColor[1]"), 64);
  managers.temporary.Profile(false);
  EXPECT_EQ(managers.temporary.displayObjectColor[0], 255);
  EXPECT_EQ(managers.temporary.displayObjectColor[1], 64);
  EXPECT_EQ(managers.temporary.displayObjectColor[2], 0);
  store.remove(QStringLiteral("ManagerTemporaryObject"));
}

}  // namespace
