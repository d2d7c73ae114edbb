// Colour controls of the property and option pages.
//
// CColorSwatch is a button filled with its colour; a click opens the
// platform's colour chooser on that colour, and the colour chosen there
// becomes the swatch's.  CColorSwatchRgb adds the R, G, B rows (0..255, each
// an edit with a spin button and a slider) that stay in step with the swatch.
#pragma once

#include <QPushButton>

#include "geometry/ZtColor.h"

class CSliderEdit;

class CColorSwatch : public QPushButton {
  Q_OBJECT

public:
  explicit CColorSwatch(QWidget* parent = nullptr);

  COLORREF Color() const { return m_color; }
  void SetColor(COLORREF color);
  // Opens the colour chooser, as a click does.
  void Choose();

  QSize sizeHint() const override { return {40, 22}; }

signals:
  // The user chose another colour.
  void colorChosen(COLORREF color);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  COLORREF m_color = 0;
};

class CColorSwatchRgb : public QWidget {
  Q_OBJECT

public:
  // withSwatch: a swatch above the rows (the colour pages); without it the
  // rows stand alone (the material page shows its own swatches).
  explicit CColorSwatchRgb(QWidget* parent = nullptr, bool withSwatch = true);

  void SetColor(COLORREF color);
  // The three rows as a colour; false after the message for a bad row.
  bool Read(COLORREF& color);

  CColorSwatch* Swatch() const { return m_swatch; }
  CSliderEdit* Row(int channel) const { return m_rows[channel]; }

signals:
  // The swatch or a row changed the colour shown.
  void colorEdited(COLORREF color);

private:
  void OnRowEdited();

  CColorSwatch* m_swatch = nullptr;
  CSliderEdit* m_rows[3] = {};
};
