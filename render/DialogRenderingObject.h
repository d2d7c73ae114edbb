// The property dialogs that edit one attribute of one rendering object.
//
// A dialog registers itself in its object's set of open dialogs (at most one
// per kind, the kind being the dialog's template number) and closes when the
// object goes away.  "適用" validates the controls, changes the object and
// has the view drawn again; "閉じる" closes.  A setter is called only for a
// value that differs, so an unchanged "適用" keeps every display list.
#pragma once

#include <functional>

#include "app/base/ZtDialogModeless.h"
#include "geometry/ZtColor.h"

class QLineEdit;
class QComboBox;
class QStackedWidget;
class QPlainTextEdit;
class QPushButton;
class CColorSwatchRgb;
class CSliderEdit;
class CFormview;
class CRenderingObject;
class CRenderingObjectGeometricModel;
class CRenderingObjectModel;

// Dialog kinds: the template numbers of the property dialogs.
enum RenderingObjectDialogKind : int {
  kDialogFaceAlpha = 357,
  kDialogGeometricModelColor = 359,
  kDialogLineColor = 360,
  kDialogLineWidth = 361,
  kDialogModelPosition = 363,
  kDialogPointColor = 364,
  kDialogPointSize = 365,
  kDialogProperty = 366,
  kDialogCodeCheck = 380,
  kDialogCodeList = 381,
};

class CDialogRenderingObject : public CZtDialogModeless {
  Q_OBJECT

public:
  CDialogRenderingObject(int dialogKind, CRenderingObject* object, QWidget* parent);
  ~CDialogRenderingObject() override;

  int DialogKind() const { return m_dialogKind; }
  CRenderingObject* Object() const { return m_object; }

  // The object is being destroyed: forget it and close.
  void ObjectDestroyed();

  // beforeChange runs before the object is changed (the view makes its
  // OpenGL context current, so that dropped display lists go from it);
  // redraw after a change.
  void SetViewHooks(std::function<void()> beforeChange, std::function<void()> redraw);

  // "適用": validates, changes the object, redraws.  False when a control
  // was refused or the object is gone.
  bool OnApply();

  // A move of the object, element index, was picked in the view.
  virtual void OnElementPicked(int index) {}

protected:
  // Before the dialog changes the object outside "適用".
  void PrepareChange();
  // Reads the controls and changes the object; false (after the message)
  // when a control is refused.
  virtual bool Apply() { return true; }
  // The buttons "適用" and "閉じる", right-aligned.
  QLayout* MakeButtons();
  // The layout of a colour-mode dialog: the row "モード：" with mode over
  // stack, which gets the four pages (named names) and shows page current,
  // then the buttons.
  void LayOutModePages(QComboBox* mode, QStackedWidget* stack, CFormview* const (&pages)[4],
                       const char* const (&names)[4], int current);
  void Redraw();

  CRenderingObject* m_object;  // null once the object is gone

private:
  int m_dialogKind;
  std::function<void()> m_beforeChange;
  std::function<void()> m_redraw;
};

// Makes the property dialog of dialogKind for object, or null when there is
// no such dialog or the object is not of the kind it edits.
CDialogRenderingObject* MakeRenderingObjectDialog(int dialogKind, CRenderingObject* object, QWidget* parent);

// "面の透明度": faceAlpha on a slider 0..100 (alpha x 100).
class CDialogRenderingObjectFaceAlpha : public CDialogRenderingObject {
  Q_OBJECT

public:
  CDialogRenderingObjectFaceAlpha(CRenderingObject* object, QWidget* parent);
  CSliderEdit* Alpha() const { return m_alpha; }

protected:
  bool Apply() override;

private:
  CSliderEdit* m_alpha;
};

// "点の大きさ" and "線の太さ": a size in pixels on a slider 0..10.
class CDialogRenderingObjectSize : public CDialogRenderingObject {
  Q_OBJECT

public:
  CSliderEdit* Size() const { return m_size; }
  // Sizes in pixels the dialogs and option pages accept.
  static constexpr float kLargestSize = 100.0f;

protected:
  CDialogRenderingObjectSize(int dialogKind, CRenderingObject* object, QWidget* parent, const QString& title,
                             float value);
  CSliderEdit* m_size;
};

class CDialogRenderingObjectPointSize : public CDialogRenderingObjectSize {
  Q_OBJECT

public:
  CDialogRenderingObjectPointSize(CRenderingObject* object, QWidget* parent);

protected:
  bool Apply() override;
};

class CDialogRenderingObjectLineWidth : public CDialogRenderingObjectSize {
  Q_OBJECT

public:
  CDialogRenderingObjectLineWidth(CRenderingObject* object, QWidget* parent);

protected:
  bool Apply() override;
};

// "点の色" and "線の色": a swatch with R, G, B rows.
class CDialogRenderingObjectColor : public CDialogRenderingObject {
  Q_OBJECT

public:
  CColorSwatchRgb* Color() const { return m_color; }

protected:
  CDialogRenderingObjectColor(int dialogKind, CRenderingObject* object, QWidget* parent, const QString& title,
                              COLORREF value);
  CColorSwatchRgb* m_color;
};

class CDialogRenderingObjectPointColor : public CDialogRenderingObjectColor {
  Q_OBJECT

public:
  CDialogRenderingObjectPointColor(CRenderingObject* object, QWidget* parent);

protected:
  bool Apply() override;
};

class CDialogRenderingObjectLineColor : public CDialogRenderingObjectColor {
  Q_OBJECT

public:
  CDialogRenderingObjectLineColor(CRenderingObject* object, QWidget* parent);

protected:
  bool Apply() override;
};

// "面の色": the colour mode and the page of the chosen mode.
class CDialogRenderingObjectGeometricModelColor : public CDialogRenderingObject {
  Q_OBJECT

public:
  CDialogRenderingObjectGeometricModelColor(CRenderingObjectGeometricModel* object, QWidget* parent);
  QComboBox* Mode() const { return m_mode; }
  CFormview* Page(int mode) const { return m_pages[mode]; }

protected:
  bool Apply() override;

private:
  CRenderingObjectGeometricModel* Model() const;

  QComboBox* m_mode;
  QStackedWidget* m_stack;
  CFormview* m_pages[4];  // single colour, material, draft, area
};

// "モデル位置": the model's offset, drawn while moving display is on.
class CDialogRenderingObjectModelPosition : public CDialogRenderingObject {
  Q_OBJECT

public:
  CDialogRenderingObjectModelPosition(CRenderingObjectModel* object, QWidget* parent);
  QLineEdit* Coordinate(int axis) const { return m_offset[axis]; }

protected:
  bool Apply() override;

private:
  QLineEdit* m_offset[3];
};

// The object's information text in a resizable read-only window captioned
// with its name.
class CDialogRenderingObjectProperty : public CDialogRenderingObject {
  Q_OBJECT

public:
  CDialogRenderingObjectProperty(CRenderingObject* object, QWidget* parent);
  QPlainTextEdit* Text() const { return m_text; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  QPlainTextEdit* m_text;
};
