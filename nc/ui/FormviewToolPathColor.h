// The four pages of a tool path's line colours, bound to one object: the
// single colour, the colours of G00 to G03, and the feedrate and length
// bands.  The line colour dialog shows the page of the chosen mode; the
// options dialog shows all four for the template every new tool path
// copies.
//
// A page changes the object only where a value differs, so an untouched
// page drops no display list.  The bits of a visibility mask that a page
// has no box for (the marker bit, the unused classes) are kept as they are.
#pragma once

#include <cstdint>

#include "app/base/Formview.h"
#include "geometry/ZtColor.h"
#include "nc/ui/RenderingObjectToolPath.h"

class QCheckBox;
class QLineEdit;
class CColorSwatch;
class CColorSwatchRgb;

class CFormviewToolPathColor : public CFormview {
  Q_OBJECT

public:
  CRenderingObjectToolPath* Object() const { return m_object; }

protected:
  CFormviewToolPathColor(CRenderingObjectToolPath* object, QWidget* parent);

  CRenderingObjectToolPath* m_object;
};

// "単色": the object's line colour.
class CFormviewToolPathSingleColor : public CFormviewToolPathColor {
  Q_OBJECT

public:
  CFormviewToolPathSingleColor(CRenderingObjectToolPath* object, QWidget* parent = nullptr);
  void Load() override;
  bool Validate() override;
  void Commit() override;

  CColorSwatchRgb* Color() const { return m_color; }

private:
  CColorSwatchRgb* m_color;
  COLORREF m_read = 0;
};

// "コード別": a swatch and a "描画" box for each of G00 to G03.
class CFormviewToolPathCodeColor : public CFormviewToolPathColor {
  Q_OBJECT

public:
  static constexpr int kCodeCount = 4;

  CFormviewToolPathCodeColor(CRenderingObjectToolPath* object, QWidget* parent = nullptr);
  void Load() override;
  bool Validate() override;
  void Commit() override;

  CColorSwatch* Swatch(int code) const { return m_swatches[code]; }
  QCheckBox* Shown(int code) const { return m_shown[code]; }

private:
  CColorSwatch* m_swatches[kCodeCount] = {};
  QCheckBox* m_shown[kCodeCount] = {};
  COLORREF m_readColors[kCodeCount] = {};
  uint32_t m_readShown = 0;
};

// "速度別" and "長さ別": the seven band borders (mm/min or mm), the eight
// band colours and the eight "描画" boxes of the band mask.
class CFormviewToolPathBands : public CFormviewToolPathColor {
  Q_OBJECT

public:
  enum Kind { kFeedrate, kLength };
  using TP = CRenderingObjectToolPath;
  // Borders beyond this are no feedrate or length of a machine, only a
  // typing slip.
  static constexpr float kHighestBorder = 1e9f;

  CFormviewToolPathBands(Kind kind, CRenderingObjectToolPath* object, QWidget* parent = nullptr);
  void Load() override;
  bool Validate() override;
  void Commit() override;

  QLineEdit* Border(int i) const { return m_borders[i]; }
  CColorSwatch* Swatch(int band) const { return m_swatches[band]; }
  QCheckBox* Shown(int band) const { return m_shown[band]; }

private:
  const float* Borders() const;
  uint32_t Mask() const;
  COLORREF BandColor(int band) const;

  const Kind m_kind;
  QLineEdit* m_borders[TP::kBorderCount] = {};
  CColorSwatch* m_swatches[TP::kColorCount] = {};
  QCheckBox* m_shown[TP::kColorCount] = {};
  // What Validate read.
  float m_readBorders[TP::kBorderCount] = {};
  COLORREF m_readColors[TP::kColorCount] = {};
  uint32_t m_readShown = 0;
};
