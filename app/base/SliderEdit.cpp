/*
 * Keeps a line edit, a pair of step arrows and a horizontal slider showing one number. Slider
 * positions are the value times sliderScale, rounded and clamped to the slider's integer range.
 * Dragging the slider rewrites the edit, typing moves the slider, and an arrow click steps the
 * edit's number within min and max; each of these paths emits valueEdited. MoveSlider blocks the
 * slider's signals, so setting the slider from code never runs OnSliderMoved and never overwrites
 * the text being typed.
 */
#include "app/base/SliderEdit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/base/DialogDataExchange.h"

CSliderEditSpinButton::CSliderEditSpinButton(QWidget* parent) : QWidget(parent) {
  m_up = new QToolButton(this);
  m_down = new QToolButton(this);
  m_up->setObjectName(QStringLiteral("up"));
  m_down->setObjectName(QStringLiteral("down"));
  m_up->setArrowType(Qt::UpArrow);
  m_down->setArrowType(Qt::DownArrow);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (QToolButton* button : {m_up, m_down}) {
    // With auto-repeat, holding an arrow keeps emitting clicked, so the steps repeat; without
    // focus, keyboard focus stays in the edit.
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    // Two 11-pixel buttons stacked with no spacing make a 22-pixel-high pair.
    button->setFixedSize(18, 11);
    layout->addWidget(button);
  }
  connect(m_up, &QToolButton::clicked, this, [this] { emit stepped(+1); });
  connect(m_down, &QToolButton::clicked, this, [this] { emit stepped(-1); });
}

CSliderEdit::CSliderEdit(const Range& range, QWidget* parent) : QWidget(parent), m_range(range) {
  m_edit = new QLineEdit(this);
  m_edit->setObjectName(QStringLiteral("edit"));
  // The edit is as wide as nine characters of its own font, room for five integer digits and three
  // decimals.
  m_edit->setFixedWidth(m_edit->fontMetrics().horizontalAdvance(QStringLiteral("00000.000")));
  m_spin = new CSliderEditSpinButton(this);
  m_spin->setObjectName(QStringLiteral("spin"));
  m_slider = new QSlider(Qt::Horizontal, this);
  m_slider->setObjectName(QStringLiteral("slider"));
  // The slider's integer range comes from the Range directly and is separate from the accepted min
  // and max.
  m_slider->setRange(range.sliderMin, range.sliderMax);
  m_slider->setMinimumWidth(120);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(m_edit);
  layout->addWidget(m_spin);
  layout->addSpacing(4);
  layout->addWidget(m_slider, 1);
  connect(m_slider, &QSlider::valueChanged, this, &CSliderEdit::OnSliderMoved);
  // textEdited fires only for the user's typing, not for setText, so SetValue and OnSliderMoved do
  // not come back through OnTextEdited.
  connect(m_edit, &QLineEdit::textEdited, this, &CSliderEdit::OnTextEdited);
  connect(m_spin, &CSliderEditSpinButton::stepped, this, &CSliderEdit::Step);
}

// Emits nothing; only user actions emit valueEdited.
void CSliderEdit::SetValue(float value) {
  m_edit->setText(dialogdata::FormatFloat(value));
  MoveSlider(value);
}

bool CSliderEdit::Read(float& value) {
  return dialogdata::ReadFloatInRange(m_edit, m_range.min, m_range.max, value);
}

void CSliderEdit::MoveSlider(float value) {
  // For example, value 0.35 with sliderScale 100 gives position 35; a result outside sliderMin to
  // sliderMax is clamped to the nearer end.
  const double position = std::round(static_cast<double>(value) * m_range.sliderScale);
  const QSignalBlocker quiet(m_slider);
  m_slider->setValue(static_cast<int>(
      std::clamp(position, static_cast<double>(m_range.sliderMin), static_cast<double>(m_range.sliderMax))));
}

void CSliderEdit::OnSliderMoved(int position) {
  // Reverses MoveSlider's scaling: position 35 with sliderScale 100 gives 0.35.
  const float value = static_cast<float>(position / static_cast<double>(m_range.sliderScale));
  m_edit->setText(dialogdata::FormatFloat(value));
  emit valueEdited(value);
}

void CSliderEdit::OnTextEdited(const QString& text) {
  bool ok = false;
  const double value = text.toDouble(&ok);
  // Text that does not parse, or parses to a non-finite number, leaves the slider alone and emits
  // nothing. The value emitted below is not clamped to min and max; only the slider position is
  // clamped.
  if (!ok || !std::isfinite(value)) return;
  MoveSlider(static_cast<float>(value));
  emit valueEdited(static_cast<float>(value));
}

void CSliderEdit::Step(int direction) {
  bool ok = false;
  double value = m_edit->text().toDouble(&ok);
  // Falls back to the slider's value, so a step still works while the edit holds half-typed text.
  if (!ok || !std::isfinite(value)) value = m_slider->value() / static_cast<double>(m_range.sliderScale);
  value += direction * static_cast<double>(m_range.step);
  // Steps of 0.01 on binary floats would leave 0.35999998 in the edit.
  value = std::round(value * 1e6) / 1e6;
  // For example, 0.99 plus a step of 0.05 with max 1 gives 1.04, which is clamped to 1.
  value = std::clamp(value, static_cast<double>(m_range.min), static_cast<double>(m_range.max));
  SetValue(static_cast<float>(value));
  // SetValue emits nothing, so the step announces the new value here.
  emit valueEdited(static_cast<float>(value));
}
