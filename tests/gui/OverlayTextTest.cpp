// Texts drawn in the view over the model: annotation and model labels stay
// whole whatever geometry lies in front of their anchor, and the bottom text
// fields keep clear of the bottom scale.  Everything is checked in the
// view's frame buffer of the running program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTreeWidgetItem>
#include <algorithm>
#include <optional>
#include <vector>

#include "ProgramTestSupport.h"
#include "app/MainFrame.h"
#include "app/Pilvo3DApp.h"
#include "app/Pilvo3DView.h"
#include "app/TreeCtrlRenderingObject.h"
#include "render/DisplayObject.h"
#include "render/ManagerRenderingObject.h"
#include "render/ManagerTemporaryObject.h"
#include "render/RenderingObject.h"
#include "support/TestSupport.h"
#include "view/OGLJText.h"

namespace {

using guitest::ProgramTest;
using guitest::V3;
using testsupport::Facet;

constexpr QRgb kAnnotation = qRgb(255, 128, 0);  // the temporary objects' colour

// The box [lo, hi], wound outwards.
std::vector<Facet> Box(const V3& lo, const V3& hi) {
  std::vector<Facet> facets = testsupport::CubeFacets(1.0f);
  for (Facet& f : facets)
    for (int k = 0; k < 3; ++k) {
      f[3 * k] = lo.x + f[3 * k] * (hi.x - lo.x);
      f[3 * k + 1] = lo.y + f[3 * k + 1] * (hi.y - lo.y);
      f[3 * k + 2] = lo.z + f[3 * k + 2] * (hi.z - lo.z);
    }
  return facets;
}

std::vector<QPoint> PixelsOf(const QImage& image, QRgb color) {
  std::vector<QPoint> pixels;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF)) pixels.emplace_back(x, y);
  return pixels;
}

// Pixels of color in reference that image does not show in that colour.
int Missing(const QImage& reference, const QImage& image, QRgb color) {
  int missing = 0;
  for (const QPoint& p : PixelsOf(reference, color))
    if ((image.pixel(p) & 0xFFFFFF) != (color & 0xFFFFFF)) ++missing;
  return missing;
}

std::optional<QRect> BoundsOf(const std::vector<QPoint>& pixels) {
  if (pixels.empty()) return std::nullopt;
  QRect bounds(pixels.front(), QSize(1, 1));
  for (const QPoint& p : pixels) bounds |= QRect(p, QSize(1, 1));
  return bounds;
}

class OverlayTextTest : public ProgramTest {
protected:
  CRenderingObject* Import(const std::vector<Facet>& facets, const std::string& name) {
    const std::string path = folder.File(name + ".stl");
    testsupport::WriteFile(path, testsupport::BinaryStl(facets, name));
    View()->Pipeline().ImportFiles({QString::fromStdString(path)}, 0);
    return ObjectAt(Tree()->topLevelItemCount() - 1, 0);
  }

  // Shows or hides the geometric model of top-level item index.
  void Show(int index, bool shown) {
    Tree()->topLevelItem(index)->child(0)->setCheckState(0, shown ? Qt::Checked : Qt::Unchecked);
    QApplication::processEvents();
  }

  // The model point at depth z (along the model's z axis) that the view
  // shows at the window position at.
  V3 ModelPointAt(QPointF at, float z) const {
    const QPointF o = WindowPointF({0, 0, z});
    const QPointF ex = WindowPointF({1, 0, z}) - o, ey = WindowPointF({0, 1, z}) - o;
    const QPointF d = at - o;
    const double det = ex.x() * ey.y() - ex.y() * ey.x();
    return {static_cast<float>((d.x() * ey.y() - d.y() * ey.x()) / det),
            static_cast<float>((ex.x() * d.y() - ex.y() * d.x()) / det), z};
  }

  static void AddText(const V3& at, const wchar_t* content) {
    auto* text = new COGLJTextWithPos(9.0f, kDefaultFontName, COGLJText::kBottomLeft, at.x, at.y, at.z);
    text->SetPlainText(content);
    CManagerTemporaryObject::GetInstance()->Add(CDisplayObject::MakeText(text));
  }

  testsupport::TempDir folder;
};

TEST_F(OverlayTextTest, AnAnnotationAnchoredOnOrBehindAFaceIsDrawnWhole) {
  Start();
  // Seen from +z: the face z = 40 is in front, z = 0 at the back.
  Import(Box({0, 0, 0}, {40, 40, 40}), "box");
  const struct {
    const char* where;
    V3 anchor;
  } cases[] = {
      {"on the front face", {10, 20, 40}},
      {"inside the box", {10, 20, 20}},
      {"on the back face", {10, 20, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    CManagerTemporaryObject::GetInstance()->Clear();
    AddText(c.anchor, L"10.0000");
    Show(0, false);
    const QImage alone = Grab();
    Show(0, true);
    const QImage overModel = Grab();
    Shot(overModel, QStringLiteral("annotation_%1").arg(QString::fromLatin1(c.where).replace(' ', '_')));
    EXPECT_GT(PixelsOf(alone, kAnnotation).size(), 30u) << "the text is drawn";
    EXPECT_EQ(Missing(alone, overModel, kAnnotation), 0);
  }
}

TEST_F(OverlayTextTest, AnAnnotationWhoseAnchorIsJustLeftOfTheViewShowsWhatFallsInside) {
  Start();
  Import(Box({0, 0, 0}, {40, 40, 40}), "box");
  const int row = View()->height() / 2;
  AddText(ModelPointAt(QPointF(-4.0, row), 20.0f), L"10.0000");
  const QImage image = Grab();
  // The text runs right and up from its anchor; everything lit in the
  // annotation colour lies in the few columns after the left edge.
  const std::vector<QPoint> lit = PixelsOf(image, kAnnotation);
  ASSERT_GT(lit.size(), 20u);
  const QRect bounds = *BoundsOf(lit);
  EXPECT_LT(bounds.left(), 8);
  EXPECT_LT(bounds.right(), 60);
  EXPECT_LE(bounds.bottom(), row);
  EXPECT_GT(bounds.top(), row - 20);
}

TEST_F(OverlayTextTest, AModelLabelStaysOverAModelDrawnAfterIt) {
  Start();
  CManagerRenderingObject::GetInstance()->geometricModelRenderLabel = true;
  // The square's label sits at its first corner, (0, 0, -10); the block,
  // imported later, stands in front of it.
  const std::vector<Facet> square = {{0, 0, -10, 10, 0, -10, 10, 10, -10},
                                     {0, 0, -10, 10, 10, -10, 0, 10, -10}};
  CRenderingObject* labelled = Import(square, "square");
  Import(Box({-20, -20, 0}, {40, 20, 10}), "block");
  labelled->SetFontColor(MakeColorRef(255, 0, 255));
  const QRgb label = qRgb(255, 0, 255);

  Show(1, false);
  const QImage alone = Grab();
  Show(1, true);
  const QImage covered = Grab();
  Shot(covered, QStringLiteral("model_label_over_block"));
  EXPECT_GT(PixelsOf(alone, label).size(), 30u) << "the label is drawn";
  EXPECT_EQ(Missing(alone, covered, label), 0);
}

TEST_F(OverlayTextTest, BottomFieldsStayClearOfTheBottomScale) {
  Start();
  CPilvo3DView* view = View();
  CManagerRenderingObject* rendering = CManagerRenderingObject::GetInstance();
  rendering->axisRenderPoint = rendering->axisRenderLine = rendering->axisRenderLabel = false;
  view->subAxisPosition = 0;
  // Colours told apart: statistics green, version grey, scales magenta.
  view->scaleColor[0] = 255, view->scaleColor[1] = 0, view->scaleColor[2] = 255;
  const QRgb scale = qRgb(255, 0, 255), statistics = qRgb(0, 255, 0), version = qRgb(192, 192, 192);

  const QSize frames[] = {app->Frame()->size(), QSize(800, 600), QSize(560, 420)};
  for (const QSize& frame : frames) {
    SCOPED_TRACE(QStringLiteral("frame %1 x %2").arg(frame.width()).arg(frame.height()).toStdString());
    app->Frame()->resize(frame);
    ASSERT_TRUE(
        guitest::WaitFor([&] { return app->Frame()->size() == frame && view->viewWidth == view->width(); }));
    const QImage image = view->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    Shot(image, QStringLiteral("bottom_fields_%1x%2").arg(frame.width()).arg(frame.height()));
    const std::vector<QPoint> scalePixels = PixelsOf(image, scale);
    ASSERT_FALSE(scalePixels.empty()) << "the bottom scale is drawn";
    for (const QRgb field : {statistics, version}) {
      const std::optional<QRect> text = BoundsOf(PixelsOf(image, field));
      ASSERT_TRUE(text.has_value());
      const auto inside = std::count_if(scalePixels.begin(), scalePixels.end(),
                                        [&](const QPoint& p) { return text->contains(p); });
      EXPECT_EQ(inside, 0) << "scale pixels within the text at " << text->x() << ", " << text->y() << " "
                           << text->width() << " x " << text->height();
    }
  }
}

}  // namespace
