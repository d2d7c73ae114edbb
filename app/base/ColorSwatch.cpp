/*
 * Two colour widgets built on COLORREF values whose low byte is red, then green, then blue.
 * CColorSwatch keeps its colour, paints it inside the button and emits colorChosen only when the
 * chooser returns a different colour. CColorSwatchRgb owns three channel rows and an optional
 * swatch and keeps them in step: a swatch choice rewrites the rows, a row edit that parses
 * rewrites the swatch, and both then emit colorEdited.
 */
#include "app/base/ColorSwatch.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "app/base/SliderEdit.h"

namespace {

QColor ToQColor(COLORREF c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

COLORREF FromQColor(const QColor& c) {
  return MakeColorRef(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                      static_cast<uint8_t>(c.blue()));
}

constexpr CSliderEdit::Range kChannel{0.0f, 255.0f, 1.0f, 1.0f, 0, 255};

}  // namespace

CColorSwatch::CColorSwatch(QWidget* parent) : QPushButton(parent) {
  connect(this, &QPushButton::clicked, this, &CColorSwatch::Choose);
}

void CColorSwatch::SetColor(COLORREF color) {
  // Only the low 24 bits are kept, and an unchanged colour skips the repaint.
  color &= 0xFFFFFF;
  if (color == m_color) return;
  m_color = color;
  update();
}

void CColorSwatch::Choose() {
  const QColor chosen = QColorDialog::getColor(ToQColor(m_color), this);
  if (!chosen.isValid()) return;  // cancelled
  const COLORREF color = FromQColor(chosen);
  // Choosing the colour already shown emits nothing.
  if (color == m_color) return;
  SetColor(color);
  emit colorChosen(color);
}

void CColorSwatch::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  QPainter painter(this);
  // The colour box sits 5 pixels inside the top and left edges and 6 inside the bottom and right,
  // so the button's own frame stays visible around it.
  const QRect inside = rect().adjusted(5, 5, -6, -6);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.setBrush(ToQColor(m_color));
  painter.drawRect(inside);
}

CColorSwatchRgb::CColorSwatchRgb(QWidget* parent, bool withSwatch) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (withSwatch) {
    m_swatch = new CColorSwatch(this);
    m_swatch->setObjectName(QStringLiteral("swatch"));
    auto* row = new QHBoxLayout;
    row->addWidget(m_swatch);
    row->addStretch();
    layout->addLayout(row);
    connect(m_swatch, &CColorSwatch::colorChosen, this, [this](COLORREF color) {
      // Channel i is byte i: 0x0080FF gives red 255, green 128, blue 0.
      for (int i = 0; i < 3; ++i) m_rows[i]->SetValue((color >> (8 * i)) & 0xFF);
      emit colorEdited(color);
    });
  }
  auto* grid = new QGridLayout;
  const char* const names[3] = {"red", "green", "blue"};
  const char* const labels[3] = {"R", "G", "B"};
  for (int i = 0; i < 3; ++i) {
    m_rows[i] = new CSliderEdit(kChannel, this);
    m_rows[i]->setObjectName(QString::fromLatin1(names[i]));
    grid->addWidget(new QLabel(QString::fromLatin1(labels[i]), this), i, 0);
    grid->addWidget(m_rows[i], i, 1);
    connect(m_rows[i], &CSliderEdit::valueEdited, this, &CColorSwatchRgb::OnRowEdited);
  }
  layout->addLayout(grid);
  // Starts black; the swatch already holds 0, so only the rows change.
  SetColor(0);
}

void CColorSwatchRgb::SetColor(COLORREF color) {
  if (m_swatch) m_swatch->SetColor(color);
  for (int i = 0; i < 3; ++i) m_rows[i]->SetValue((color >> (8 * i)) & 0xFF);
}

bool CColorSwatchRgb::Read(COLORREF& color) {
  uint8_t bytes[3] = {};
  for (int i = 0; i < 3; ++i) {
    float value = 0.0f;
    if (!m_rows[i]->Read(value)) return false;
    // Rounded to the nearest whole channel: 127.6 becomes 128.
    bytes[i] = static_cast<uint8_t>(std::lround(value));
  }
  color = MakeColorRef(bytes[0], bytes[1], bytes[2]);
  return true;
}

void CColorSwatchRgb::OnRowEdited() {
  // The swatch follows the rows while they hold channels; a row being typed
  // into that is not one yet leaves it alone.
  COLORREF color = 0;
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    const double value = m_rows[i]->Edit()->text().toDouble(&ok);
    // A value outside 0..255 would spill into the next channel's byte, so such a row also leaves
    // the swatch unchanged.
    if (!ok || value < 0.0 || value > 255.0) return;
    color |= static_cast<COLORREF>(std::lround(value)) << (8 * i);
  }
  if (m_swatch) m_swatch->SetColor(color);
  emit colorEdited(color);
}
