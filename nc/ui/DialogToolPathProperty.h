// The property dialogs of a tool path: arc precision, machining start
// point, rapid feedrate and line colours.
//
// Each is a modeless property dialog of one tool path object (at most one
// per kind and object, closed with the object) that reads the object's
// values when it opens; "適用" validates every field and then applies, so
// a refused field changes nothing.
#pragma once

#include "render/DialogRenderingObject.h"

class QComboBox;
class QLineEdit;
class QStackedWidget;
class CFormview;
class CRenderingObjectToolPath;

// Dialog kinds of the tool path's property dialogs (template numbers, in the
// numbering of RenderingObjectDialogKind).
enum ToolPathDialogKind : int {
  kDialogArcPrecision = 370,
  kDialogMachiningStartPoint = 371,
  kDialogRapidFeedrate = 372,
  kDialogToolPathLineColor = 373,
};

// Makes the tool path dialog of dialogKind for object (one of
// ToolPathDialogKind, the code check or the code list), or null when the object is no tool
// path or the kind is none of these.
CDialogRenderingObject* MakeToolPathDialog(int dialogKind, CRenderingObject* object, QWidget* parent);

class CDialogToolPathProperty : public CDialogRenderingObject {
  Q_OBJECT

protected:
  CDialogToolPathProperty(int dialogKind, CRenderingObjectToolPath* object, QWidget* parent);
  // Null once the object is gone.
  CRenderingObjectToolPath* Path() const;
  // A number edit wide enough for "-123456.789" and a little more.
  QLineEdit* MakeEdit(const char* name, float value);
};

// "円弧描画精度": the chord tolerance of the arcs' polylines (mm).
class CDialogToolPathArcPrecision : public CDialogToolPathProperty {
  Q_OBJECT

public:
  // The precisions accepted (mm).  Finer ones are refused by the memory
  // limit rather than by this range when the arcs are many.
  static constexpr float kFinest = 0.000001f;
  static constexpr float kCoarsest = 1000000.0f;

  CDialogToolPathArcPrecision(CRenderingObjectToolPath* object, QWidget* parent);
  QLineEdit* Precision() const { return m_precision; }

protected:
  bool Apply() override;

private:
  QLineEdit* m_precision;
};

// "加工開始点": where the tool stands before the first line (mm).
class CDialogToolPathMachiningStartPoint : public CDialogToolPathProperty {
  Q_OBJECT

public:
  // Coordinates accepted, in both directions (mm).
  static constexpr float kFarthest = 1000000.0f;

  CDialogToolPathMachiningStartPoint(CRenderingObjectToolPath* object, QWidget* parent);
  QLineEdit* Coordinate(int axis) const { return m_coordinates[axis]; }

protected:
  bool Apply() override;

private:
  QLineEdit* m_coordinates[3];
};

// "早送り速度": the feedrate of every G00 move (mm/min).
class CDialogToolPathRapidFeedrate : public CDialogToolPathProperty {
  Q_OBJECT

public:
  static constexpr float kSlowest = 1.0f;
  static constexpr float kFastest = 1000000000.0f;

  CDialogToolPathRapidFeedrate(CRenderingObjectToolPath* object, QWidget* parent);
  QLineEdit* Feedrate() const { return m_feedrate; }

protected:
  bool Apply() override;

private:
  QLineEdit* m_feedrate;
};

// "線の色": the colour mode and the page of the chosen mode; "適用" applies
// the mode and the values of all four pages.
class CDialogToolPathLineColor : public CDialogToolPathProperty {
  Q_OBJECT

public:
  CDialogToolPathLineColor(CRenderingObjectToolPath* object, QWidget* parent);
  QComboBox* Mode() const { return m_mode; }
  CFormview* Page(int mode) const { return m_pages[mode]; }

protected:
  bool Apply() override;

private:
  QComboBox* m_mode;
  QStackedWidget* m_stack;
  CFormview* m_pages[4];  // single colour, by code, by feedrate, by length
};
