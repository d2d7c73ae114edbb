/*
 * Edits the face colour of one geometric model through four kinds of pages: a single colour, a
 * material, draft-angle bands and area bands. Each page fills its widgets from the object in Load
 * and checks and copies them into its m_read fields in Validate. Commit then writes those fields
 * back, so Commit must follow a successful Validate. Colours are shown as bytes but stored as
 * floats, and Validate keeps stored values the user did not change, so rounding for display never
 * leaks back. The material page also writes a library preset straight into the object.
 */
#include "render/FormviewGeometricModelColor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/base/ColorSwatch.h"
#include "app/base/DialogDataExchange.h"
#include "app/base/SliderEdit.h"
#include "render/DialogMaterialLibrary.h"
#include "render/ManagerMaterialLibrary.h"

namespace {

using GM = CRenderingObjectGeometricModel;

// Degrees of a draft border, square model units of an area border.
constexpr float kLowestBorder = 0.0f;
// Upper bound of a draft border, which is read in degrees.
constexpr float kHighestDraftBorder = 180.0f;
// Upper bound of an area border, which is read in square model units.
constexpr float kHighestAreaBorder = 1e12f;
// Each draft-direction component is read within -1e6 to 1e6.
constexpr float kHighestDirection = 1e6f;

uint8_t ByteOf(float channel) {
  return static_cast<uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

COLORREF ColorOf(const float rgb[3]) { return MakeColorRef(ByteOf(rgb[0]), ByteOf(rgb[1]), ByteOf(rgb[2])); }

// Keeps the stored channel unless the byte shown for it was changed, so that
// 0.0215 is not turned into 5 / 255 by a page that was only looked at.
void TakeChangedBytes(COLORREF shown, const float old[3], float out[3]) {
  // Channel i is taken from bits 8i to 8i+7 of shown, and a byte equal to the stored channel's own
  // byte keeps the stored float.
  for (int i = 0; i < 3; ++i) {
    const uint8_t byte = (shown >> (8 * i)) & 0xFF;
    out[i] = byte == ByteOf(old[i]) ? old[i] : byte / 255.0f;
  }
}

// Only the first three bytes of a band entry make the colour; the fourth is not shown.
COLORREF BandColor(const uint8_t band[4]) { return MakeColorRef(band[0], band[1], band[2]); }

}  // namespace

CFormviewGeometricModelColor::CFormviewGeometricModelColor(CRenderingObjectGeometricModel* object,
                                                           QWidget* parent)
    : CFormview(parent), m_object(object) {}

// ---- single colour ---------------------------------------------------------

CFormviewGeometricModelSingleColor::CFormviewGeometricModelSingleColor(CRenderingObjectGeometricModel* object,
                                                                       QWidget* parent)
    : CFormviewGeometricModelColor(object, parent) {
  m_color = new CColorSwatchRgb(this);
  m_color->setObjectName(QStringLiteral("faceColor"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_color);
  layout->addStretch();
  // Load runs last so that the swatch already exists when it is filled.
  Load();
}

void CFormviewGeometricModelSingleColor::Load() { m_color->SetColor(m_object->GetFaceColor()); }

// On failure m_read is left as it was and Commit must not run.
bool CFormviewGeometricModelSingleColor::Validate() { return m_color->Read(m_read); }

void CFormviewGeometricModelSingleColor::Commit() { m_object->SetFaceColor(m_read); }

// ---- material --------------------------------------------------------------

CFormviewGeometricModelMaterial::CFormviewGeometricModelMaterial(CRenderingObjectGeometricModel* object,
                                                                 QWidget* parent)
    : CFormviewGeometricModelColor(object, parent) {
  const char* const titles[3] = {"ambient", "diffuse", "specular"};
  auto* grid = new QGridLayout(this);
  for (int i = 0; i < 3; ++i) {
    auto* box = new QGroupBox(QString::fromLatin1(titles[i]), this);
    m_colors[i] = new CColorSwatchRgb(box);
    m_colors[i]->setObjectName(QString::fromLatin1(titles[i]));
    auto* inside = new QVBoxLayout(box);
    inside->addWidget(m_colors[i]);
    // Ambient goes to cell (0,0), diffuse to (0,1) and specular to (1,0), leaving (1,1) for the
    // shininess box below.
    grid->addWidget(box, i / 2, i % 2);
  }
  auto* box = new QGroupBox(QStringLiteral("shininess"), this);
  m_shininess = new CSliderEdit({0.0f, 128.0f, 1.0f, 1.0f, 0, 128}, box);
  m_shininess->setObjectName(QStringLiteral("shininess"));
  m_library = new QPushButton(QStringLiteral("物質ライブラリ..."), box);
  m_library->setObjectName(QStringLiteral("materialLibrary"));
  connect(m_library, &QPushButton::clicked, this, &CFormviewGeometricModelMaterial::ChooseFromLibrary);
  auto* inside = new QVBoxLayout(box);
  inside->addWidget(m_shininess);
  inside->addStretch();
  inside->addWidget(m_library, 0, Qt::AlignRight);
  grid->addWidget(box, 1, 1);
  Load();
}

void CFormviewGeometricModelMaterial::Load() {
  const CZtMaterial material = m_object->GetMaterial();
  m_colors[0]->SetColor(ColorOf(material.ambient));
  m_colors[1]->SetColor(ColorOf(material.diffuse));
  m_colors[2]->SetColor(ColorOf(material.specular));
  // Shininess is shown rounded, so 76.8 appears as 77.
  m_shininess->SetValue(std::round(material.shininess));
}

bool CFormviewGeometricModelMaterial::Validate() {
  // Starting from the stored material keeps every field this page does not show, such as each
  // colour's fourth entry.
  const CZtMaterial old = m_object->GetMaterial();
  m_read = old;
  float* targets[3] = {m_read.ambient, m_read.diffuse, m_read.specular};
  const float* olds[3] = {old.ambient, old.diffuse, old.specular};
  for (int i = 0; i < 3; ++i) {
    COLORREF shown = 0;
    if (!m_colors[i]->Read(shown)) return false;
    TakeChangedBytes(shown, olds[i], targets[i]);
  }
  float shininess = 0.0f;
  if (!m_shininess->Read(shininess)) return false;
  // A slider still at the rounded stored value keeps the exact value. For example, 76.8 shows 77;
  // reading 77 keeps 76.8, while reading 78 stores 78.
  m_read.shininess = shininess == std::round(old.shininess) ? old.shininess : shininess;
  return true;
}

void CFormviewGeometricModelMaterial::Commit() {
  m_object->SetMaterial(m_read.ambient, m_read.diffuse, m_read.specular, m_read.shininess);
}

void CFormviewGeometricModelMaterial::ChooseFromLibrary() {
  CDialogMaterialLibrary library(this);
  // A negative result, or no library instance, means no preset is applied.
  const int index = library.exec();
  const CManagerMaterialLibrary* presets = CManagerMaterialLibrary::GetInstance();
  if (index < 0 || !presets) return;
  const CZtMaterial preset = presets->GetPreset(static_cast<unsigned>(index));
  // The preset is written straight into the object, bypassing Validate and Commit. Load then
  // refreshes the widgets, and targetChanged reports the change.
  m_object->SetMaterial(preset.ambient, preset.diffuse, preset.specular, preset.shininess);
  Load();
  emit targetChanged();
}

// ---- bands -----------------------------------------------------------------

CFormviewGeometricModelBands::CFormviewGeometricModelBands(Kind kind, CRenderingObjectGeometricModel* object,
                                                           QWidget* parent)
    : CFormviewGeometricModelColor(object, parent), m_kind(kind) {
  auto* layout = new QVBoxLayout(this);
  // The direction fields exist only on the draft page, and m_direction stays null on the area
  // page.
  if (kind == kDraft) {
    auto* box = new QGroupBox(QStringLiteral("抜き方向"), this);
    auto* row = new QHBoxLayout(box);
    const char* const axes[3] = {"X", "Y", "Z"};
    const char* const names[3] = {"directionX", "directionY", "directionZ"};
    for (int i = 0; i < 3; ++i) {
      m_direction[i] = new QLineEdit(box);
      m_direction[i]->setObjectName(QString::fromLatin1(names[i]));
      row->addWidget(new QLabel(QString::fromLatin1(axes[i]), box));
      row->addWidget(m_direction[i]);
    }
    layout->addWidget(box);
  }

  // One row per band: its swatch, its "描画" box and, between the bands, the
  // border that ends it.
  auto* box = new QGroupBox(kind == kDraft ? QStringLiteral("抜き勾配[度]") : QStringLiteral("面積"), this);
  auto* grid = new QGridLayout(box);
  for (int band = 0; band < GM::kBandCount; ++band) {
    m_swatches[band] = new CColorSwatch(box);
    m_swatches[band]->setObjectName(QStringLiteral("band%1").arg(band));
    m_shown[band] = new QCheckBox(QStringLiteral("描画"), box);
    m_shown[band]->setObjectName(QStringLiteral("shown%1").arg(band));
    // Each band spans rows 2b and 2b+1, and border b spans rows 2b+1 and 2b+2, so it sits between
    // band b and band b+1. For example, band 0 takes rows 0-1, border 0 rows 1-2 and band 1 rows
    // 2-3.
    grid->addWidget(m_swatches[band], 2 * band, 0, 2, 1);
    grid->addWidget(m_shown[band], 2 * band, 1, 2, 1);
    // Only the first kBorderCount bands get a border field.
    if (band < GM::kBorderCount) {
      m_borders[band] = new QLineEdit(box);
      m_borders[band]->setObjectName(QStringLiteral("border%1").arg(band));
      grid->addWidget(m_borders[band], 2 * band + 1, 2, 2, 1);
    }
  }
  layout->addWidget(box);
  if (kind == kDraft) layout->addWidget(new QLabel(QStringLiteral("（以上、未満計算）"), this));
  layout->addStretch();
  Load();
}

void CFormviewGeometricModelBands::Load() {
  const bool draft = m_kind == kDraft;
  if (draft)
    for (int i = 0; i < 3; ++i) m_direction[i]->setText(dialogdata::FormatFloat(m_object->vectorDraft[i]));
  const float* borders = draft ? m_object->draftBorder : m_object->areaBorder;
  for (int i = 0; i < GM::kBorderCount; ++i) m_borders[i]->setText(dialogdata::FormatFloat(borders[i]));
  const uint32_t mask = draft ? m_object->renderFaceBitDraft : m_object->renderFaceBitArea;
  for (int band = 0; band < GM::kBandCount; ++band) {
    m_swatches[band]->SetColor(
        BandColor(draft ? m_object->faceColorDraft[band] : m_object->faceColorArea[band]));
    // Bit b of the stored mask checks band b's box.
    m_shown[band]->setChecked(mask & (1u << band));
  }
}

bool CFormviewGeometricModelBands::Validate() {
  const bool draft = m_kind == kDraft;
  if (draft)
    for (int i = 0; i < 3; ++i)
      if (!dialogdata::ReadFloatInRange(m_direction[i], -kHighestDirection, kHighestDirection,
                                        m_readDirection[i]))
        return false;
  const float highest = draft ? kHighestDraftBorder : kHighestAreaBorder;
  for (int i = 0; i < GM::kBorderCount; ++i)
    if (!dialogdata::ReadFloatInRange(m_borders[i], kLowestBorder, highest, m_readBorders[i])) return false;
  m_readMask = 0;
  for (int band = 0; band < GM::kBandCount; ++band) {
    m_readColors[band] = m_swatches[band]->Color();
    // The mask is rebuilt from zero. For example, boxes 0 and 2 checked give 0b101 = 5.
    if (m_shown[band]->isChecked()) m_readMask |= 1u << band;
  }
  return true;
}

void CFormviewGeometricModelBands::Commit() {
  // The direction, border and mask setters drop every list of the object:
  // they are called only for a change.
  const bool draft = m_kind == kDraft;
  // Compared exactly, so a value typed back unchanged does not call the setter.
  if (draft && !std::equal(m_readDirection, m_readDirection + 3, m_object->vectorDraft))
    m_object->SetVectorDraft(m_readDirection[0], m_readDirection[1], m_readDirection[2]);
  const float* borders = draft ? m_object->draftBorder : m_object->areaBorder;
  if (!std::equal(m_readBorders, m_readBorders + GM::kBorderCount, borders)) {
    if (draft)
      m_object->SetDraftBorder(m_readBorders);
    else
      m_object->SetAreaBorder(m_readBorders);
  }
  // Colours are set for every band on each Commit, changed or not.
  for (int band = 0; band < GM::kBandCount; ++band) {
    if (draft)
      m_object->SetFaceColorDraft(band, m_readColors[band]);
    else
      m_object->SetFaceColorArea(band, m_readColors[band]);
  }
  const uint32_t stored = draft ? m_object->renderFaceBitDraft : m_object->renderFaceBitArea;
  // The stored mask carries GM::kBandMaskMarker besides the band bits, so the read mask is
  // compared with that bit added. Without it, every Commit would look like a change and call the
  // setter.
  if ((m_readMask | GM::kBandMaskMarker) != stored) {
    if (draft)
      m_object->SetRenderFaceBitDraft(m_readMask);
    else
      m_object->SetRenderFaceBitArea(m_readMask);
  }
}
