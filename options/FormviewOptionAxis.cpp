/*
 * The "軸" page edits point size, line width and length of the rendering manager's main and sub
 * axes, and the corner the sub axis stands in. One lambda builds a group box per axis, whose three
 * edits are kept in a Fields record. Validate reads the edits into Fields::read, and Commit pushes
 * the values to the axis objects through their setters. The corner is one of five exclusive radio
 * buttons whose index is the value stored in subAxisPosition.
 */
#include "options/FormviewOptionAxis.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/base/DialogDataExchange.h"
#include "render/DialogRenderingObject.h"
#include "render/ManagerRenderingObject.h"
#include "render/RenderingObjectAxis.h"

namespace {

// Lengths in model units (mm) an axis may have.
constexpr float kLongestAxis = 1e7f;

// The singleton may be null; Load and Commit then leave everything as it is.
CManagerRenderingObject* Manager() { return CManagerRenderingObject::GetInstance(); }

}  // namespace

CFormviewOptionAxis::CFormviewOptionAxis(const COptionTargets& targets, QWidget* parent)
    : CFormviewOption(targets, parent) {
  // Returns the box and its two layouts instead of placing the grid, so the caller decides the
  // order: main gets only the grid, sub gets the corner row above its grid.
  const auto addAxisGroup = [this](const QString& title, Fields& fields, const char* prefix) {
    auto* box = new QGroupBox(title, this);
    auto* grid = new QGridLayout;
    const char* const names[3] = {"PointSize", "LineWidth", "Length"};
    const char16_t* const labels[3] = {u"点の大きさ：", u"線の太さ：", u"長さ："};
    for (int i = 0; i < 3; ++i) {
      // Object names such as "mainPointSize" or "subLength".
      const QByteArray name = QByteArray(prefix) + names[i];
      fields.edits[i] = AddEdit(grid, i, QString::fromUtf16(labels[i]), name.constData());
      fields.edits[i]->setParent(box);
    }
    auto* inside = new QVBoxLayout(box);
    return std::make_pair(box, std::make_pair(inside, grid));
  };

  auto [mainBox, mainLayouts] = addAxisGroup(QStringLiteral("メイン軸"), m_main, "main");
  mainLayouts.first->addLayout(mainLayouts.second);
  auto [subBox, subLayouts] = addAxisGroup(QStringLiteral("サブ軸"), m_sub, "sub");
  auto* corners = new QHBoxLayout;
  // The group makes the five buttons exclusive and gives them ids 0 to 4, the same numbers
  // subAxisPosition uses.
  auto* group = new QButtonGroup(this);
  const char16_t* const cornerTexts[5] = {u"なし", u"左上", u"左下", u"右上", u"右下"};
  for (int i = 0; i < 5; ++i) {
    m_corners[i] = new QRadioButton(QString::fromUtf16(cornerTexts[i]), subBox);
    m_corners[i]->setObjectName(QStringLiteral("corner%1").arg(i));
    group->addButton(m_corners[i], i);
    corners->addWidget(m_corners[i]);
  }
  corners->addStretch();
  subLayouts.first->addLayout(corners);
  subLayouts.first->addLayout(subLayouts.second);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(mainBox);
  layout->addWidget(subBox);
  layout->addStretch();
  Load();
}

void CFormviewOptionAxis::Load() {
  CManagerRenderingObject* manager = Manager();
  if (!manager) return;
  const std::pair<Fields*, CRenderingObjectAxis*> axes[2] = {{&m_main, manager->mainAxis},
                                                             {&m_sub, manager->subAxis}};
  // Both axis pointers are used without a check, so the manager must hold both axes.
  for (const auto& [fields, axis] : axes) {
    const float values[3] = {axis->pointSize, axis->lineWidth, axis->length};
    for (int i = 0; i < 3; ++i) fields->edits[i]->setText(dialogdata::FormatFloat(values[i]));
  }
  const int corner = m_targets.subAxisPosition ? *m_targets.subAxisPosition : 0;
  // A stored position outside 0 to 4, for example 7, shows なし.
  m_corners[corner >= 0 && corner <= 4 ? corner : 0]->setChecked(true);
}

bool CFormviewOptionAxis::ValidateAxis(Fields& fields) {
  // Point size and line width share the size dialog's upper limit, and length has its own 1e7 mm
  // limit; zero is the lower bound for all three.
  const float highest[3] = {CDialogRenderingObjectSize::kLargestSize,
                            CDialogRenderingObjectSize::kLargestSize, kLongestAxis};
  for (int i = 0; i < 3; ++i)
    if (!dialogdata::ReadFloatInRange(fields.edits[i], 0.0f, highest[i], fields.read[i])) return false;
  return true;
}

// The sub axis is read only when every main axis edit passes.
bool CFormviewOptionAxis::Validate() { return ValidateAxis(m_main) && ValidateAxis(m_sub); }

void CFormviewOptionAxis::CommitAxis(CRenderingObjectAxis* axis, const Fields& fields) {
  // Point size and line width go through their setters only when they differ, so an untouched axis
  // keeps its display lists.
  if (fields.read[0] != axis->pointSize) axis->SetPointSize(fields.read[0]);
  if (fields.read[1] != axis->lineWidth) axis->SetLineWidth(fields.read[1]);
  axis->SetLength(fields.read[2]);  // keeps its lists when the length is the same
}

void CFormviewOptionAxis::Commit() {
  CManagerRenderingObject* manager = Manager();
  if (!manager) return;
  CommitAxis(manager->mainAxis, m_main);
  CommitAxis(manager->subAxis, m_sub);
  // The index of the checked button is stored; the exclusive group keeps exactly one checked once
  // Load has run.
  for (int i = 0; i < 5; ++i)
    if (m_corners[i]->isChecked() && m_targets.subAxisPosition) *m_targets.subAxisPosition = i;
}
