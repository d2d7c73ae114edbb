// The four pages of a geometric model's face colour, bound to one object:
// single colour, material (with the material library), draft-angle bands and
// facet-area bands.  The face colour dialog shows the page of the chosen
// mode; the options dialog shows the single colour, draft and area pages of
// the template every new model copies.
#pragma once

#include <cstdint>

#include "app/base/Formview.h"
#include "geometry/ZtColor.h"
#include "geometry/ZtModel.h"
#include "render/RenderingObjectGeometricModel.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class CColorSwatch;
class CColorSwatchRgb;
class CSliderEdit;

class CFormviewGeometricModelColor : public CFormview {
  Q_OBJECT

public:
  CRenderingObjectGeometricModel* Object() const { return m_object; }

protected:
  CFormviewGeometricModelColor(CRenderingObjectGeometricModel* object, QWidget* parent);

  CRenderingObjectGeometricModel* m_object;
};

// "単色": the face colour.
class CFormviewGeometricModelSingleColor : public CFormviewGeometricModelColor {
  Q_OBJECT

public:
  CFormviewGeometricModelSingleColor(CRenderingObjectGeometricModel* object, QWidget* parent = nullptr);
  void Load() override;
  bool Validate() override;
  void Commit() override;

private:
  CColorSwatchRgb* m_color;
  COLORREF m_read = 0;
};

// "物質的": ambient, diffuse and specular colours (shown as bytes) and the
// shininess, and the button that takes a preset of the material library.
class CFormviewGeometricModelMaterial : public CFormviewGeometricModelColor {
  Q_OBJECT

public:
  CFormviewGeometricModelMaterial(CRenderingObjectGeometricModel* object, QWidget* parent = nullptr);
  void Load() override;
  bool Validate() override;
  void Commit() override;
  // Runs "物質ライブラリ" and applies the chosen preset at once.
  void ChooseFromLibrary();

private:
  CColorSwatchRgb* m_colors[3];  // ambient, diffuse, specular
  CSliderEdit* m_shininess;
  QPushButton* m_library;
  CZtMaterial m_read;
};

// "勾配別" and "面積別": the seven band borders, the eight band colours and
// the eight "描画" boxes of the band mask; the draft page also has the draft
// direction.
class CFormviewGeometricModelBands : public CFormviewGeometricModelColor {
  Q_OBJECT

public:
  enum Kind { kDraft, kArea };
  CFormviewGeometricModelBands(Kind kind, CRenderingObjectGeometricModel* object, QWidget* parent = nullptr);
  void Load() override;
  bool Validate() override;
  void Commit() override;

  CColorSwatch* Swatch(int band) const { return m_swatches[band]; }
  QCheckBox* Shown(int band) const { return m_shown[band]; }
  QLineEdit* Border(int i) const { return m_borders[i]; }
  QLineEdit* Direction(int axis) const { return m_direction[axis]; }

private:
  using GM = CRenderingObjectGeometricModel;
  const Kind m_kind;
  QLineEdit* m_direction[3] = {};  // draft page only
  QLineEdit* m_borders[GM::kBorderCount] = {};
  CColorSwatch* m_swatches[GM::kBandCount] = {};
  QCheckBox* m_shown[GM::kBandCount] = {};
  // What Validate read.
  float m_readDirection[3] = {};
  float m_readBorders[GM::kBorderCount] = {};
  COLORREF m_readColors[GM::kBandCount] = {};
  uint32_t m_readMask = 0;
};
