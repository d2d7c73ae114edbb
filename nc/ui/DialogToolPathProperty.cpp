/*
 * Builds the property dialogs of a tool path object and applies their values to it.
 * MakeToolPathDialog maps a dialog kind to its class. Each constructor fills its edits from the
 * object's current codes and ends with the buttons from MakeButtons. Each Apply reads its fields
 * within the class's range and returns false on a refused value. Changes go through the object's
 * setters; arc precision and rapid feedrate skip the setter when the value read equals the current
 * one. The line colour dialog hands its work to four form pages, all validated before any is
 * committed.
 */
#include "nc/ui/DialogToolPathProperty.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/base/DialogDataExchange.h"
#include "app/base/MessageBox.h"
#include "app/base/WaitCursor.h"
#include "nc/ui/DialogCodeCheck.h"
#include "nc/ui/DialogCodeList.h"
#include "nc/ui/FormviewToolPathColor.h"
#include "nc/ui/RenderingObjectToolPath.h"

namespace {

// Shown when SetArcPrecision reports that the arcs' points do not fit at the requested precision.
const QString kArcPointsTooMany = QStringLiteral(
    "この円弧描画精度では円弧の点がメモリの上限に収まりません。\n"
    "円弧描画精度を大きくしてください。");

// The edit followed by its unit.
QHBoxLayout* WithUnit(QWidget* parent, QLineEdit* edit, const QString& unit) {
  auto* row = new QHBoxLayout;
  // Stretch factor 1 gives the extra width to the edit, while the unit label keeps its natural
  // size.
  row->addWidget(edit, 1);
  row->addWidget(new QLabel(unit, parent));
  return row;
}

}  // namespace

CDialogRenderingObject* MakeToolPathDialog(int dialogKind, CRenderingObject* object, QWidget* parent) {
  // dynamic_cast turns any object that is not a tool path into null, so callers may pass any
  // rendering object. The code check and code list kinds also open here, with their own classes.
  auto* path = dynamic_cast<CRenderingObjectToolPath*>(object);
  if (!path) return nullptr;
  switch (dialogKind) {
    case kDialogArcPrecision:
      return new CDialogToolPathArcPrecision(path, parent);
    case kDialogMachiningStartPoint:
      return new CDialogToolPathMachiningStartPoint(path, parent);
    case kDialogRapidFeedrate:
      return new CDialogToolPathRapidFeedrate(path, parent);
    case kDialogToolPathLineColor:
      return new CDialogToolPathLineColor(path, parent);
    case kDialogCodeCheck:
      return new CDialogRenderingObjectCodeCheck(path, parent);
    case kDialogCodeList:
      return new CDialogRenderingObjectCodeList(path, parent);
    default:
      return nullptr;
  }
}

// ---- base ------------------------------------------------------------------

CDialogToolPathProperty::CDialogToolPathProperty(int dialogKind, CRenderingObjectToolPath* object,
                                                 QWidget* parent)
    : CDialogRenderingObject(dialogKind, object, parent) {}

CRenderingObjectToolPath* CDialogToolPathProperty::Path() const {
  // The constructor accepts only a CRenderingObjectToolPath, so the base's stored pointer can be
  // cast back without a runtime check.
  return static_cast<CRenderingObjectToolPath*>(m_object);
}

QLineEdit* CDialogToolPathProperty::MakeEdit(const char* name, float value) {
  auto* edit = new QLineEdit(dialogdata::FormatFloat(value), this);
  edit->setObjectName(QString::fromLatin1(name));
  // The width is measured in the edit's own font, so it grows with the font size.
  edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("-123456.7890")));
  return edit;
}

// ---- arc precision ---------------------------------------------------------

CDialogToolPathArcPrecision::CDialogToolPathArcPrecision(CRenderingObjectToolPath* object, QWidget* parent)
    : CDialogToolPathProperty(kDialogArcPrecision, object, parent) {
  setWindowTitle(QStringLiteral("円弧描画精度"));
  m_precision = MakeEdit("precision", object->codes.arcPrecision);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(WithUnit(this, m_precision, QStringLiteral("mm")));
  layout->addStretch();
  layout->addLayout(MakeButtons());
}

bool CDialogToolPathArcPrecision::Apply() {
  float precision = 0.0f;
  // ReadFloatInRange refuses values outside kFinest..kCoarsest. If the value equals the current
  // precision, Apply returns true and nothing is recomputed.
  if (!dialogdata::ReadFloatInRange(m_precision, kFinest, kCoarsest, precision)) return false;
  CRenderingObjectToolPath* path = Path();
  if (precision == path->codes.arcPrecision) return true;
  bool fitted = false;
  {
    // Every arc's polyline is computed again: a long program takes a while.
    CWaitCursor wait;
    // The wait cursor's scope closes before the warning, so the normal cursor is back while the
    // message box is open.
    fitted = path->SetArcPrecision(precision);
  }
  if (!fitted) {
    // The program keeps its polylines at the old precision.
    ShowMessage(kArcPointsTooMany, QMessageBox::Ok, QMessageBox::Warning);
    // Focus and selection return to the precision field, so a coarser value can be typed over it
    // at once.
    m_precision->setFocus();
    m_precision->selectAll();
    return false;
  }
  return true;
}

// ---- machining start point -------------------------------------------------

CDialogToolPathMachiningStartPoint::CDialogToolPathMachiningStartPoint(CRenderingObjectToolPath* object,
                                                                       QWidget* parent)
    : CDialogToolPathProperty(kDialogMachiningStartPoint, object, parent) {
  setWindowTitle(QStringLiteral("加工開始点"));
  const CZtNcPoint start = object->codes.startPoint;
  const float values[3] = {start.x, start.y, start.z};
  const char* const labels[3] = {"X :", "Y :", "Z :"};
  const char* const names[3] = {"x", "y", "z"};
  auto* grid = new QGridLayout;
  // Labels, object names and values share the axis index: row 0 is X, row 1 is Y, row 2 is Z.
  for (int axis = 0; axis < 3; ++axis) {
    m_coordinates[axis] = MakeEdit(names[axis], values[axis]);
    grid->addWidget(new QLabel(QString::fromLatin1(labels[axis]), this), axis, 0);
    grid->addWidget(m_coordinates[axis], axis, 1);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch();
  layout->addLayout(MakeButtons());
}

bool CDialogToolPathMachiningStartPoint::Apply() {
  float values[3] = {};
  // Each coordinate must lie in -kFarthest..kFarthest. The first refused axis returns before the
  // point is set, so a partly read point is never applied.
  for (int axis = 0; axis < 3; ++axis)
    if (!dialogdata::ReadFloatInRange(m_coordinates[axis], -kFarthest, kFarthest, values[axis])) return false;
  // The object ignores an unchanged point.
  Path()->SetMachiningStartPoint({values[0], values[1], values[2]});
  return true;
}

// ---- rapid feedrate --------------------------------------------------------

CDialogToolPathRapidFeedrate::CDialogToolPathRapidFeedrate(CRenderingObjectToolPath* object, QWidget* parent)
    : CDialogToolPathProperty(kDialogRapidFeedrate, object, parent) {
  setWindowTitle(QStringLiteral("早送り速度"));
  m_feedrate = MakeEdit("feedrate", object->codes.rapidFeedrate);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(WithUnit(this, m_feedrate, QStringLiteral("mm/min")));
  layout->addStretch();
  layout->addLayout(MakeButtons());
}

bool CDialogToolPathRapidFeedrate::Apply() {
  float feedrate = 0.0f;
  // A feedrate below kSlowest, such as 0, is refused. An equal feedrate skips the setter.
  if (!dialogdata::ReadFloatInRange(m_feedrate, kSlowest, kFastest, feedrate)) return false;
  if (feedrate != Path()->codes.rapidFeedrate) Path()->SetRapidFeedrate(feedrate);
  return true;
}

// ---- line colour -----------------------------------------------------------

CDialogToolPathLineColor::CDialogToolPathLineColor(CRenderingObjectToolPath* object, QWidget* parent)
    : CDialogToolPathProperty(kDialogToolPathLineColor, object, parent) {
  setWindowTitle(QStringLiteral("線の色"));
  m_mode = new QComboBox(this);
  m_mode->setObjectName(QStringLiteral("mode"));
  m_mode->addItems({QStringLiteral("単色"), QStringLiteral("コード別"), QStringLiteral("速度別"),
                    QStringLiteral("長さ別")});
  m_stack = new QStackedWidget(this);
  m_stack->setFrameShape(QFrame::StyledPanel);
  // The page order must match the combo items (0 single colour, 1 by code, 2 by feedrate, 3 by
  // length). Apply uses the combo index both as the mode and as the stack position.
  m_pages[0] = new CFormviewToolPathSingleColor(object, m_stack);
  m_pages[1] = new CFormviewToolPathCodeColor(object, m_stack);
  m_pages[2] = new CFormviewToolPathBands(CFormviewToolPathBands::kFeedrate, object, m_stack);
  m_pages[3] = new CFormviewToolPathBands(CFormviewToolPathBands::kLength, object, m_stack);
  const char* const names[4] = {"singleColorPage", "codePage", "feedratePage", "lengthPage"};
  LayOutModePages(m_mode, m_stack, m_pages, names, object->lineColorMode);
}

bool CDialogToolPathLineColor::Apply() {
  // Every page is read before anything changes, so a refused field leaves
  // the object as it was; the page that holds it is shown.
  for (CFormview* page : m_pages)
    if (!page->Validate()) {
      // The stack jumps to the refusing page, and the combo follows the stack's index so the mode
      // shown matches the page.
      m_stack->setCurrentWidget(page);
      m_mode->setCurrentIndex(m_stack->currentIndex());
      return false;
    }
  // The mode is set before the pages commit. No setter runs unless every page validated.
  Path()->SetLineColorMode(m_mode->currentIndex());
  for (CFormview* page : m_pages) page->Commit();
  return true;
}
