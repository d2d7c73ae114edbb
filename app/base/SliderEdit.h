// A number edited three ways that stay in step: an edit, a spin button
// beside it and a slider.  Moving the slider writes its value into the edit;
// a spin step changes the number by one step within the range; typing a
// number moves the slider (clamped to its ends).  Read validates the edit
// with the dialog framework's messages.
#pragma once

#include <QWidget>

class QLineEdit;
class QSlider;
class QToolButton;

// The up-down arrows of a spin button, on their own.
class CSliderEditSpinButton : public QWidget {
  Q_OBJECT

public:
  explicit CSliderEditSpinButton(QWidget* parent = nullptr);
  QToolButton* Up() const { return m_up; }
  QToolButton* Down() const { return m_down; }

signals:
  // +1 for the upper arrow, -1 for the lower one.
  void stepped(int direction);

private:
  QToolButton* m_up;
  QToolButton* m_down;
};

class CSliderEdit : public QWidget {
  Q_OBJECT

public:
  struct Range {
    float min;  // accepted values, both ends included
    float max;
    float step;         // one spin step
    float sliderScale;  // slider position = round(value x sliderScale)
    int sliderMin;
    int sliderMax;
  };

  CSliderEdit(const Range& range, QWidget* parent = nullptr);

  // Shows value in the edit (shortest text that reads back exactly) and on
  // the slider.
  void SetValue(float value);
  // The edit's number; false after the message for text that is not a
  // number or lies outside the range.
  bool Read(float& value);
  // What a click on the spin button does: +1 up, -1 down.  From a text that
  // is not a number the step starts at the slider's value.
  void Step(int direction);

  QLineEdit* Edit() const { return m_edit; }
  QSlider* Slider() const { return m_slider; }
  CSliderEditSpinButton* Spin() const { return m_spin; }
  const Range& GetRange() const { return m_range; }

signals:
  // The user changed the number (slider, spin or a readable text).
  void valueEdited(float value);

private:
  void MoveSlider(float value);
  void OnSliderMoved(int position);
  void OnTextEdited(const QString& text);

  Range m_range;
  QLineEdit* m_edit;
  CSliderEditSpinButton* m_spin;
  QSlider* m_slider;
};
