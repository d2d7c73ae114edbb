// Where a right click puts the picked point, in the running program: the
// bracket sample (an 80 x 40 x 10 mm plate with two round holes, its top
// face a fan of long thin triangles around each hole) is measured with
// "測定" (coordinates) and point picking on elements, seen from the top and
// from an oblique view, with real mouse and key events.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>
#include <cmath>
#include <vector>

#include "ProgramTestSupport.h"
#include "app/CommandIds.h"
#include "app/MainFrame.h"
#include "app/Pilvo3DApp.h"
#include "app/Pilvo3DView.h"
#include "geometry/Measurement.h"
#include "geometry/ui/DialogMeasure.h"
#include "render/ManagerPickObject.h"

namespace {

using guitest::ProgramTest;
using guitest::V3;

constexpr float kTop = 10.0f;                                // the plate's top face z = 10
const V3 kHoleCentres[2] = {{-20, 0, kTop}, {20, 0, kTop}};  // radius 8
constexpr float kHoleRadius = 8.0f;

enum class Sight { kTop, kOblique };

const char* Name(Sight view) { return view == Sight::kTop ? "top view" : "oblique view"; }

class PickPrecisionTest : public ProgramTest {
protected:
  void SetUp() override {
    ProgramTest::SetUp();
    Start({QStringLiteral("bracket.stl")});
    // 解析 > 測定: coordinates of one point, picked on elements (F9, on
    // with fresh settings).
    app->Frame()->TriggerCommand(cmd::kMeasure);
    ASSERT_NE(View()->DialogOf<CDialogMeasure>(cmd::kMeasure), nullptr);
    ASSERT_EQ(Picks()->GetPickMode(), 21);
    ASSERT_TRUE(Picks()->enablePickPointOnElement);
  }

  // The first view after loading looks straight down on the top face; the
  // oblique one tilts it 40 degrees about x and 30 about y, with the arrow
  // keys.
  void Look(Sight view) {
    if (view == Sight::kTop) return;
    for (int i = 0; i < 4; ++i) Key(Qt::Key_Down);
    for (int i = 0; i < 3; ++i) Key(Qt::Key_Right);
    ASSERT_LT(std::fabs(Direction({0, 0, 1}).z), 0.9f) << "the top face is seen at a slant";
  }

  // A right click on pixel at; the point it picked, or false when the click
  // picked nothing or no point.
  bool ClickPoint(QPoint at, V3& point) {
    Picks()->ResetPicks();
    QTest::mouseClick(View(), Qt::RightButton, {}, at);
    if (Picks()->picks.size() != 1 || !Picks()->picks[0]->HasPointMarker()) return false;
    return Picks()->picks[0]->GetPoint(point);
  }

  // Window pixels from the middle of pixel at to where p is shown.
  double PixelsFromClick(const V3& p, QPoint at) const {
    const QPointF shown = WindowPointF(p);
    return std::hypot(shown.x() - (at.x() + 0.5), shown.y() - (at.y() + 0.5));
  }

  QString Result() const {
    return View()
        ->DialogOf<CDialogMeasure>(cmd::kMeasure)
        ->findChild<QPlainTextEdit*>(QStringLiteral("result"))
        ->toPlainText();
  }
};

// Points of the top face on a 4 mm grid, 2 mm or more from its outline, from
// the holes and from the origin, where the axes stand.
std::vector<V3> TopFaceGrid() {
  std::vector<V3> points;
  for (float y = -16; y <= 16; y += 4)
    for (float x = -36; x <= 36; x += 4) {
      const V3 p{x, y, kTop};
      bool clear = std::hypot(x, y) >= 2.0f;
      for (const V3& c : kHoleCentres) clear = clear && std::hypot(x - c.x, y - c.y) >= kHoleRadius + 2.0f;
      if (clear) points.push_back(p);
    }
  return points;
}

TEST_F(PickPrecisionTest, APointPickedOnTheTopFaceLiesUnderTheMiddleOfTheClickedPixel) {
  for (Sight view : {Sight::kTop, Sight::kOblique}) {
    SCOPED_TRACE(Name(view));
    Look(view);
    for (const V3& target : TopFaceGrid()) {
      const QPoint at = WindowPos(target);
      V3 picked;
      ASSERT_TRUE(ClickPoint(at, picked)) << "nothing picked at " << at.x() << ", " << at.y();
      // On the face, and no farther from the middle of the clicked pixel
      // than the rounding of float coordinates allows: a point a pixel
      // corner away would be half a pixel off.
      EXPECT_NEAR(picked.z, kTop, 1e-3f) << "clicked " << at.x() << ", " << at.y();
      EXPECT_LT(PixelsFromClick(picked, at), 0.1)
          << "clicked " << at.x() << ", " << at.y() << " over (" << target.x << ", " << target.y
          << "), picked (" << picked.x << ", " << picked.y << ", " << picked.z << ")";
      // The dialog reports that point.
      EXPECT_EQ(Result(), QString::fromStdWString(measurement::Coordinates(picked).text)
                              .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
  }
}

TEST_F(PickPrecisionTest, TheMarkerIsDrawnOnTheClickedPixel) {
  for (Sight view : {Sight::kTop, Sight::kOblique}) {
    SCOPED_TRACE(Name(view));
    Look(view);
    const CManagerPickObject* picks = Picks();
    const QRgb marker = qRgb(picks->selectedColor[0], picks->selectedColor[1], picks->selectedColor[2]);
    // (30, -10) is where a user's click came out at (32.75, -13.45).
    for (const V3& target : {V3{30, -10, kTop}, V3{-34, 14, kTop}, V3{6, 12, kTop}}) {
      const QPoint at = WindowPos(target);
      V3 picked;
      ASSERT_TRUE(ClickPoint(at, picked));
      const QImage frame = Grab();
      EXPECT_EQ(frame.pixel(at) & 0xFFFFFF, marker & 0xFFFFFF) << "clicked " << at.x() << ", " << at.y();
      Shot(frame, QStringLiteral("pick-marker-%1-%2-%3").arg(Name(view)).arg(target.x).arg(target.y));
    }
  }
}

TEST_F(PickPrecisionTest, ACornerSnapsThePickOnlyWithinThePickRegion) {
  // "形状モデル-点描画": the corners are drawn, and picked when near.
  app->Frame()->TriggerCommand(cmd::kGeometricModelRenderPoint);
  const double halfRegion = View()->pickRegionSize / 2;
  ASSERT_EQ(halfRegion, 5.0);
  // A corner of the fan on the line x = 0; the next corners are 3 mm (more
  // than 20 pixels) away.
  const V3 corner{0.0f, 11.547f, kTop};
  const V3 bottomCorner{0.0f, 11.547f, 0.0f};
  for (Sight view : {Sight::kTop, Sight::kOblique}) {
    SCOPED_TRACE(Name(view));
    Look(view);
    const QPoint onCorner = WindowPos(corner);
    struct Case {
      int dx, dy;  // pixels from the corner's pixel
      bool snaps;
    } cases[] = {
        {0, 0, true},  {-2, 1, true},  {3, -2, true}, {-4, 0, true},  {4, 3, true},
        {6, 0, false}, {-6, 2, false}, {0, 7, false}, {-9, 0, false}, {8, -8, false},
    };
    for (const Case& c : cases) {
      const QPoint at = onCorner + QPoint(c.dx, c.dy);
      V3 picked;
      ASSERT_TRUE(ClickPoint(at, picked)) << c.dx << ", " << c.dy;
      if (c.snaps) {
        EXPECT_LT((ToDouble(picked) - ToDouble(corner)).Length(), 1e-5)
            << c.dx << ", " << c.dy << ": picked (" << picked.x << ", " << picked.y << ", " << picked.z
            << ")";
        EXPECT_EQ(Picks()->picks[0]->information.names[2], static_cast<uint32_t>(kPickPoint));
      } else {
        EXPECT_NEAR(picked.z, kTop, 1e-3f) << c.dx << ", " << c.dy;
        EXPECT_LT(PixelsFromClick(picked, at), 0.1) << c.dx << ", " << c.dy << ": picked (" << picked.x
                                                    << ", " << picked.y << ", " << picked.z << ")";
      }
    }
    // Seen at a slant, the bottom face's corner lies behind the plate,
    // within the pick region of a click over it but hidden: the click picks
    // the top face under it.  (From the top it lies under the top corner.)
    if (view != Sight::kOblique) continue;
    const QPoint overHidden = WindowPos(bottomCorner);
    V3 picked;
    ASSERT_TRUE(ClickPoint(overHidden, picked));
    EXPECT_NEAR(picked.z, kTop, 1e-3f)
        << "picked (" << picked.x << ", " << picked.y << ", " << picked.z << ")";
    EXPECT_LT(PixelsFromClick(picked, overHidden), 0.1);
  }
}

TEST_F(PickPrecisionTest, AClickBesideTheFaceGivesTheNearestPointOfItsOutline) {
  // Clicks inside the right hole, a little inside its rim: nothing lies
  // under them in the top view, and in the oblique view some see the hole's
  // wall.  The point picked is the nearest one of what is seen, never
  // beyond the pick region.
  const float rate = View()->renderingRate;
  for (Sight view : {Sight::kTop, Sight::kOblique}) {
    SCOPED_TRACE(Name(view));
    Look(view);
    for (int k = 0; k < 32; ++k) {
      const float angle = static_cast<float>(k) * 6.2831853f / 32.0f;
      const float radius = kHoleRadius - 2.0f / rate;  // 2 pixels inside the rim in the top view
      const V3 target{kHoleCentres[1].x + radius * std::cos(angle), radius * std::sin(angle), kTop};
      const QPoint at = WindowPos(target);
      V3 picked;
      ASSERT_TRUE(ClickPoint(at, picked)) << "angle " << k;
      // 2 pixels and the rounding to a pixel; the polygon of the rim lies
      // up to a tenth of a pixel inside the circle.
      EXPECT_LT(PixelsFromClick(picked, at), 2.0 + std::sqrt(0.5) + 0.1)
          << "angle " << k << ": picked (" << picked.x << ", " << picked.y << ", " << picked.z << ")";
    }
  }
}

}  // namespace
