/*
 * The "その他" page gathers settings from three owners: the view (background colour, pick region,
 * zoom limits, depth function, antialiasing), the pick manager (selected and highlighted colours)
 * and the temporary-object manager (annotation colour). Colours pass through the swatches as
 * COLORREF. The managers store them as three bytes, and the view's clearColor as floats in 0 to 1.
 * Commit writes the manager colours first. For the view it changes only what differs and sends the
 * OpenGL state when the context can be made current.
 */
#include "options/FormviewOptionMisc.h"

#include <GL/gl.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

#include "app/base/ColorSwatch.h"
#include "app/base/DialogDataExchange.h"
#include "render/ManagerPickObject.h"
#include "render/ManagerTemporaryObject.h"
#include "view/OpenGLUtilView.h"

namespace {

// The byte arrays are in red, green, blue order.
COLORREF ColorOfBytes(const uint8_t c[3]) { return MakeColorRef(c[0], c[1], c[2]); }

void SetBytes(uint8_t c[3], COLORREF color) {
  c[0] = RedOf(color);
  c[1] = GreenOf(color);
  c[2] = BlueOf(color);
}

// Clamps first, then rounds: 0.5 gives 127.5 and so 128, 1.2 gives 255, -0.1 gives 0.
uint8_t ByteOf(float channel) {
  return static_cast<uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

CFormviewOptionMisc::CFormviewOptionMisc(const COptionTargets& targets, QWidget* parent)
    : CFormviewOption(targets, parent) {
  auto* grid = new QGridLayout;
  // Each colour row is a label in column 0 and a left-aligned swatch in column 1.
  const auto addSwatch = [this, grid](int row, const QString& label, const char* name) {
    CColorSwatch* swatch = MakeSwatch(name);
    grid->addWidget(new QLabel(label, this), row, 0);
    grid->addWidget(swatch, row, 1, Qt::AlignLeft);
    return swatch;
  };
  m_background = addSwatch(0, QStringLiteral("背景色："), "backgroundColor");
  m_selected = addSwatch(1, QStringLiteral("選択色："), "selectedColor");
  m_highlighted = addSwatch(2, QStringLiteral("選択候補色："), "highlightedColor");
  m_annotation = addSwatch(3, QStringLiteral("一時オブジェクト色："), "displayObjectColor");
  m_pickRegion = AddEdit(grid, 4, QStringLiteral("ピック領域の大きさ："), "pickRegionSize");
  m_rateMin = AddEdit(grid, 5, QStringLiteral("最小拡大率："), "renderingRateMin");
  m_rateMax = AddEdit(grid, 6, QStringLiteral("最大拡大率："), "renderingRateMax");
  grid->setColumnStretch(2, 1);
  m_lessOrEqual =
      MakeCheck(QStringLiteral("描画深さが等しいものは後に描画したものが残る"), "depthLessOrEqual");
  m_antialias = MakeCheck(QStringLiteral("アンチエイリアス"), "antialias");
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(m_lessOrEqual);
  layout->addWidget(m_antialias);
  layout->addStretch();
  Load();
}

void CFormviewOptionMisc::Load() {
  if (const COpenGLUtilView* view = m_targets.view) {
    const float* c = view->clearColor;
    // The clear colour floats are turned into bytes for the swatch; clear alpha is not shown.
    m_background->SetColor(MakeColorRef(ByteOf(c[0]), ByteOf(c[1]), ByteOf(c[2])));
    m_pickRegion->setText(dialogdata::FormatFloat(static_cast<float>(view->pickRegionSize)));
    m_rateMin->setText(dialogdata::FormatFloat(view->renderingRateMin));
    m_rateMax->setText(dialogdata::FormatFloat(view->renderingRateMax));
    // Remembered so that Commit compares against what was shown. Any depth function other than
    // GL_LEQUAL shows as unchecked and is left as it is unless the box is toggled.
    m_loadedLessOrEqual = view->depthFunc == GL_LEQUAL;
    m_lessOrEqual->setChecked(m_loadedLessOrEqual);
    m_antialias->setChecked(view->antialias);
  }
  if (const CManagerPickObject* picks = CManagerPickObject::GetInstance()) {
    m_selected->SetColor(ColorOfBytes(picks->selectedColor));
    m_highlighted->SetColor(ColorOfBytes(picks->highlightedColor));
  }
  if (const CManagerTemporaryObject* temporary = CManagerTemporaryObject::GetInstance())
    m_annotation->SetColor(ColorOfBytes(temporary->displayObjectColor));
}

// Example: minimum 5 and maximum 2 make the maximum fail, with its allowed range starting at 5.
// Reading stops at the first edit that fails.
bool CFormviewOptionMisc::Validate() {
  // The maximum is read against the minimum just read, so limits the wrong
  // way round are refused with the range they must lie in.
  return dialogdata::ReadFloatInRange(m_pickRegion, COpenGLPickView::kPickRegionLowest,
                                      COpenGLPickView::kPickRegionHighest, m_readPickRegion) &&
         dialogdata::ReadFloatInRange(m_rateMin, kLowestRate, kHighestRate, m_readRateMin) &&
         dialogdata::ReadFloatInRange(m_rateMax, m_readRateMin, kHighestRate, m_readRateMax);
}

void CFormviewOptionMisc::Commit() {
  if (CManagerPickObject* picks = CManagerPickObject::GetInstance()) {
    SetBytes(picks->selectedColor, m_selected->Color());
    SetBytes(picks->highlightedColor, m_highlighted->Color());
  }
  if (CManagerTemporaryObject* temporary = CManagerTemporaryObject::GetInstance())
    SetBytes(temporary->displayObjectColor, m_annotation->Color());

  COpenGLUtilView* view = m_targets.view;
  if (!view) return;
  // Made current once; every OpenGL call below depends on it, and without a context only the
  // view's fields change.
  const bool current = m_targets.MakeCurrent();
  // The background keeps channels whose byte was not changed.
  const COLORREF background = m_background->Color();
  bool backgroundChanged = false;
  for (int i = 0; i < 3; ++i) {
    // Shifts 0, 8 and 16 take red, green and blue, in the order of clearColor[0..2].
    const uint8_t byte = (background >> (8 * i)) & 0xFF;
    // Example: a channel of 0.3 shows as byte 77 (76.5 rounded). An untouched swatch gives 77
    // again, so the float 0.3 is kept instead of becoming 77/255 = 0.30196.
    if (byte == ByteOf(view->clearColor[i])) continue;
    view->clearColor[i] = byte / 255.0f;
    backgroundChanged = true;
  }
  if (backgroundChanged && current)
    glClearColor(view->clearColor[0], view->clearColor[1], view->clearColor[2], 0.0f);

  // The field is compared as a float because the edit was shown and read in single precision.
  if (static_cast<float>(view->pickRegionSize) != m_readPickRegion) view->pickRegionSize = m_readPickRegion;
  if (m_readRateMin != view->renderingRateMin || m_readRateMax != view->renderingRateMax) {
    view->renderingRateMin = m_readRateMin;
    view->renderingRateMax = m_readRateMax;
    // A rate outside the new limits is brought inside them now.
    const float clamped = view->ClampRenderingRate(view->renderingRate);
    if (clamped != view->renderingRate) {
      // With a context the view's setter applies the rate; without one only the field is changed.
      if (current)
        view->SetRenderingRate(clamped);  // rebuilds the projection
      else
        view->renderingRate = clamped;
    }
  }
  if (m_lessOrEqual->isChecked() != m_loadedLessOrEqual) {
    // With GL_LEQUAL a fragment passes at equal depth, so the one drawn later stays; GL_LESS keeps
    // the first.
    view->depthFunc = m_lessOrEqual->isChecked() ? GL_LEQUAL : GL_LESS;
    if (current) glDepthFunc(view->depthFunc);
  }
  if (m_antialias->isChecked() != view->antialias) {
    view->antialias = m_antialias->isChecked();
    if (current) {
      // Antialiasing switches point smoothing, line smoothing and blending together.
      for (GLenum cap : {GL_POINT_SMOOTH, GL_LINE_SMOOTH, GL_BLEND}) {
        if (view->antialias)
          glEnable(cap);
        else
          glDisable(cap);
      }
    }
  }
}
