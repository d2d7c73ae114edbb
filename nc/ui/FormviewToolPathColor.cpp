/*
 * Provides the pages of the line colour dialog, each bound to one tool path object. Every page
 * follows three steps. Load copies the object's values into the widgets. Validate reads the
 * widgets into the m_read members and returns false on a refused field. Commit writes only those
 * read values through the setters, so it must follow a successful Validate. The by-code page and
 * the band pages also keep a bit mask of the lines that are drawn. WithShown merges a page's bits
 * into the object's mask without touching the bits above the page's count.
 */
#include "nc/ui/FormviewToolPathColor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/base/ColorSwatch.h"
#include "app/base/DialogDataExchange.h"

namespace {

// The mask with its low count bits replaced by shown.
uint32_t WithShown(uint32_t mask, int count, uint32_t shown) {
  // For example, count 3 gives bits 0b111, and mask 0b11010 with shown 0b101 gives 0b11000 | 0b101
  // = 0b11101. count must be below 32, because shifting 1u by 32 or more is undefined.
  const uint32_t bits = (1u << count) - 1u;
  return (mask & ~bits) | (shown & bits);
}

}  // namespace

CFormviewToolPathColor::CFormviewToolPathColor(CRenderingObjectToolPath* object, QWidget* parent)
    : CFormview(parent), m_object(object) {}

// ---- single colour ---------------------------------------------------------

CFormviewToolPathSingleColor::CFormviewToolPathSingleColor(CRenderingObjectToolPath* object, QWidget* parent)
    : CFormviewToolPathColor(object, parent) {
  m_color = new CColorSwatchRgb(this);
  m_color->setObjectName(QStringLiteral("lineColor"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_color);
  layout->addStretch();
  Load();
}

void CFormviewToolPathSingleColor::Load() { m_color->SetColor(m_object->GetLineColor()); }

// The swatch's Read result decides validity, and the colour it fills into m_read is what Commit
// later sets.
bool CFormviewToolPathSingleColor::Validate() { return m_color->Read(m_read); }

void CFormviewToolPathSingleColor::Commit() { m_object->SetLineColor(m_read); }

// ---- by code ---------------------------------------------------------------

CFormviewToolPathCodeColor::CFormviewToolPathCodeColor(CRenderingObjectToolPath* object, QWidget* parent)
    : CFormviewToolPathColor(object, parent) {
  auto* grid = new QGridLayout;
  for (int code = 0; code < kCodeCount; ++code) {
    m_swatches[code] = new CColorSwatch(this);
    m_swatches[code]->setObjectName(QStringLiteral("code%1").arg(code));
    m_shown[code] = new QCheckBox(QStringLiteral("描画"), this);
    m_shown[code]->setObjectName(QStringLiteral("shown%1").arg(code));
    // The label pads the code to two decimal digits with '0', so code 1 reads "G01 :".
    grid->addWidget(new QLabel(QStringLiteral("G%1 :").arg(code, 2, 10, QLatin1Char('0')), this), code, 0);
    grid->addWidget(m_swatches[code], code, 1);
    grid->addWidget(m_shown[code], code, 2);
  }
  // The empty fourth column takes the spare width, so the label, swatch and box columns stay
  // compact.
  grid->setColumnStretch(3, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch();
  Load();
}

void CFormviewToolPathCodeColor::Load() {
  for (int code = 0; code < kCodeCount; ++code) {
    m_swatches[code]->SetColor(m_object->GetCodeColor(code));
    // Code n is checked when bit 1<<n is set; for example, code 2 tests the value 4.
    m_shown[code]->setChecked(m_object->renderLineBitCode & (1u << code));
  }
}

bool CFormviewToolPathCodeColor::Validate() {
  m_readShown = 0;
  for (int code = 0; code < kCodeCount; ++code) {
    // This page refuses nothing. Validate only snapshots the colours and builds the shown mask
    // from bit 0 up.
    m_readColors[code] = m_swatches[code]->Color();
    if (m_shown[code]->isChecked()) m_readShown |= 1u << code;
  }
  return true;
}

void CFormviewToolPathCodeColor::Commit() {
  // The setters change nothing for an equal value.
  for (int code = 0; code < kCodeCount; ++code) m_object->SetCodeColor(code, m_readColors[code]);
  // Bits at kCodeCount and above in renderLineBitCode keep their current values.
  m_object->SetRenderLineBitCode(WithShown(m_object->renderLineBitCode, kCodeCount, m_readShown));
}

// ---- bands -----------------------------------------------------------------

CFormviewToolPathBands::CFormviewToolPathBands(Kind kind, CRenderingObjectToolPath* object, QWidget* parent)
    : CFormviewToolPathColor(object, parent), m_kind(kind) {
  // One row per band: its swatch and its "描画" box, and between the bands
  // the border that ends the one above.
  auto* box = new QGroupBox(kind == kFeedrate ? QStringLiteral("送り速度") : QStringLiteral("長さ"), this);
  auto* grid = new QGridLayout(box);
  for (int band = 0; band < TP::kColorCount; ++band) {
    m_swatches[band] = new CColorSwatch(box);
    m_swatches[band]->setObjectName(QStringLiteral("band%1").arg(band));
    m_shown[band] = new QCheckBox(QStringLiteral("描画"), box);
    m_shown[band]->setObjectName(QStringLiteral("shown%1").arg(band));
    // Band b spans grid rows 2b and 2b+1, and border b spans rows 2b+1 and 2b+2. For example, band
    // 0 takes rows 0–1, border 0 takes rows 1–2 and band 1 takes rows 2–3, so each border sits
    // between its two bands.
    grid->addWidget(m_swatches[band], 2 * band, 0, 2, 1);
    grid->addWidget(m_shown[band], 2 * band, 1, 2, 1);
    // Only the first kBorderCount bands get a border edit, and Load and Validate loop over exactly
    // that many.
    if (band < TP::kBorderCount) {
      m_borders[band] = new QLineEdit(box);
      m_borders[band]->setObjectName(QStringLiteral("border%1").arg(band));
      grid->addWidget(m_borders[band], 2 * band + 1, 2, 2, 1);
    }
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box);
  layout->addWidget(new QLabel(QStringLiteral("（以上、未満計算）"), this));
  layout->addStretch();
  Load();
}

const float* CFormviewToolPathBands::Borders() const {
  // Borders, Mask and BandColor pick the feedrate or length members by m_kind, so Load and
  // Validate are shared by both kinds.
  return m_kind == kFeedrate ? m_object->feedrateBorders : m_object->lengthBorders;
}

uint32_t CFormviewToolPathBands::Mask() const {
  return m_kind == kFeedrate ? m_object->renderLineBitFeedrate : m_object->renderLineBitLength;
}

COLORREF CFormviewToolPathBands::BandColor(int band) const {
  return m_kind == kFeedrate ? m_object->GetFeedrateColor(band) : m_object->GetLengthColor(band);
}

void CFormviewToolPathBands::Load() {
  for (int i = 0; i < TP::kBorderCount; ++i) m_borders[i]->setText(dialogdata::FormatFloat(Borders()[i]));
  for (int band = 0; band < TP::kColorCount; ++band) {
    m_swatches[band]->SetColor(BandColor(band));
    m_shown[band]->setChecked(Mask() & (1u << band));
  }
}

bool CFormviewToolPathBands::Validate() {
  for (int i = 0; i < TP::kBorderCount; ++i)
    if (!dialogdata::ReadFloatInRange(m_borders[i], 0.0f, kHighestBorder, m_readBorders[i])) return false;
  m_readShown = 0;
  for (int band = 0; band < TP::kColorCount; ++band) {
    m_readColors[band] = m_swatches[band]->Color();
    if (m_shown[band]->isChecked()) m_readShown |= 1u << band;
  }
  return true;
}

void CFormviewToolPathBands::Commit() {
  // The setters change nothing for an equal value.
  const uint32_t mask = WithShown(Mask(), TP::kColorCount, m_readShown);
  if (m_kind == kFeedrate) {
    m_object->SetFeedrateBorders(m_readBorders);
    for (int band = 0; band < TP::kColorCount; ++band) m_object->SetFeedrateColor(band, m_readColors[band]);
    m_object->SetRenderLineBitFeedrate(mask);
  } else {
    m_object->SetLengthBorders(m_readBorders);
    for (int band = 0; band < TP::kColorCount; ++band) m_object->SetLengthColor(band, m_readColors[band]);
    m_object->SetRenderLineBitLength(mask);
  }
}
