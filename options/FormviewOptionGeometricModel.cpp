/*
 * Two pages over the rendering manager. The first toggles display lists for points, lines and
 * faces, whether back faces are drawn, and the view's two-sided lighting, which is sent to OpenGL
 * when the view's context can be made current. The second edits the manager's geometricDefault
 * template: point and line colours and sizes, the face colour mode and face alpha. Its Validate
 * reads the three numbers into m_read before Commit passes them to the template's setters. Both
 * pages fill their widgets in Load, which the constructor calls.
 */
#include "options/FormviewOptionGeometricModel.h"

#include <GL/gl.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/base/ColorSwatch.h"
#include "app/base/DialogDataExchange.h"
#include "render/DialogRenderingObject.h"
#include "render/ManagerRenderingObject.h"
#include "render/RenderingObjectGeometricModel.h"
#include "view/OpenGLUtilView.h"

namespace {

// May be null; every use below checks for that.
CManagerRenderingObject* Manager() { return CManagerRenderingObject::GetInstance(); }

}  // namespace

// ---- 形状モデル ----------------------------------------------------------------

CFormviewOptionGeometricModel::CFormviewOptionGeometricModel(const COptionTargets& targets, QWidget* parent)
    : CFormviewOption(targets, parent) {
  // Order points, lines, faces, matching the indices of m_useLists and the manager's three flags.
  m_useLists[0] = MakeCheck(QStringLiteral("点の描画にディスプレイリストを使用する"), "useListPoint");
  m_useLists[1] = MakeCheck(QStringLiteral("線の描画にディスプレイリストを使用する"), "useListLine");
  m_useLists[2] = MakeCheck(QStringLiteral("面の描画にディスプレイリストを使用する"), "useListFace");
  m_backFaces = MakeCheck(QStringLiteral("裏を向いている面も描画する"), "renderBackFace");
  m_twoSide = MakeCheck(QStringLiteral("裏を向いている面にも光があたる"), "lightModelTwoSide");
  auto* layout = new QVBoxLayout(this);
  for (QCheckBox* check : m_useLists) layout->addWidget(check);
  layout->addSpacing(8);
  layout->addWidget(m_backFaces);
  layout->addWidget(m_twoSide);
  layout->addStretch();
  Load();
}

void CFormviewOptionGeometricModel::Load() {
  if (const CManagerRenderingObject* manager = Manager()) {
    m_useLists[0]->setChecked(manager->geometricModelUseDisplayListPoint);
    m_useLists[1]->setChecked(manager->geometricModelUseDisplayListLine);
    m_useLists[2]->setChecked(manager->geometricModelUseDisplayListFace);
    m_backFaces->setChecked(manager->geometricModelRenderBackFace);
  }
  // Two-sided lighting is kept by the view, not by the manager.
  if (m_targets.view) m_twoSide->setChecked(m_targets.view->lightModelTwoSide);
}

void CFormviewOptionGeometricModel::Commit() {
  if (CManagerRenderingObject* manager = Manager()) {
    // The list flags are plain assignments and are written even when they are unchanged.
    manager->geometricModelUseDisplayListPoint = m_useLists[0]->isChecked();
    manager->geometricModelUseDisplayListLine = m_useLists[1]->isChecked();
    manager->geometricModelUseDisplayListFace = m_useLists[2]->isChecked();
    // Culling is compiled into the face lists.
    if (m_backFaces->isChecked() != manager->geometricModelRenderBackFace) {
      manager->geometricModelRenderBackFace = m_backFaces->isChecked();
      // Only the face lists are dropped, since culling is compiled into them; point and line lists
      // stay.
      manager->InvalidateGeometricModelDisplayLists(kListFace);
    }
  }
  COpenGLUtilView* view = m_targets.view;
  if (view && m_twoSide->isChecked() != view->lightModelTwoSide) {
    view->lightModelTwoSide = m_twoSide->isChecked();
    // The view's flag changes in any case, but GL_LIGHT_MODEL_TWO_SIDE is sent only when
    // MakeCurrent succeeds.
    if (m_targets.MakeCurrent()) glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, view->lightModelTwoSide ? 1 : 0);
  }
}

// ---- デフォルト ---------------------------------------------------------------

CFormviewOptionGeometricModelDefault::CFormviewOptionGeometricModelDefault(const COptionTargets& targets,
                                                                           QWidget* parent)
    : CFormviewOption(targets, parent) {
  // Rows: 0 point colour, 1 point size, 2 line colour, 3 line width, 4 face colour mode, 5 alpha
  // with its hint in column 2; column 3 takes the spare width so the fields stay to the left.
  auto* grid = new QGridLayout;
  m_pointColor = MakeSwatch("pointColor");
  grid->addWidget(new QLabel(QStringLiteral("点の色："), this), 0, 0);
  grid->addWidget(m_pointColor, 0, 1, Qt::AlignLeft);
  m_pointSize = AddEdit(grid, 1, QStringLiteral("点の大きさ："), "pointSize");
  m_lineColor = MakeSwatch("lineColor");
  grid->addWidget(new QLabel(QStringLiteral("線の色："), this), 2, 0);
  grid->addWidget(m_lineColor, 2, 1, Qt::AlignLeft);
  m_lineWidth = AddEdit(grid, 3, QStringLiteral("線の太さ："), "lineWidth");
  m_mode = new QComboBox(this);
  m_mode->setObjectName(QStringLiteral("faceColorMode"));
  // Item index equals the faceColorMode value 0 to 3.
  m_mode->addItems(
      {QStringLiteral("単色"), QStringLiteral("物質的"), QStringLiteral("勾配別"), QStringLiteral("面積別")});
  grid->addWidget(new QLabel(QStringLiteral("面の色モード："), this), 4, 0);
  grid->addWidget(m_mode, 4, 1, Qt::AlignLeft);
  m_alpha = AddEdit(grid, 5, QStringLiteral("面の透明度："), "faceAlpha");
  grid->addWidget(new QLabel(QStringLiteral("(透明 0.0～1.0 不透明)"), this), 5, 2);
  grid->setColumnStretch(3, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch();
  Load();
}

void CFormviewOptionGeometricModelDefault::Load() {
  const CManagerRenderingObject* manager = Manager();
  // Without a manager or template the widgets keep their initial state.
  if (!manager || !manager->geometricDefault) return;
  const CRenderingObjectGeometricModel* templ = manager->geometricDefault;
  m_pointColor->SetColor(templ->GetPointColor());
  m_pointSize->setText(dialogdata::FormatFloat(templ->pointSize));
  m_lineColor->SetColor(templ->GetLineColor());
  m_lineWidth->setText(dialogdata::FormatFloat(templ->lineWidth));
  // A mode outside 0 to 3, for example 7, shows 物質的 (index 1).
  m_mode->setCurrentIndex(templ->faceColorMode >= 0 && templ->faceColorMode < 4 ? templ->faceColorMode : 1);
  m_alpha->setText(dialogdata::FormatFloat(templ->faceAlpha));
}

// Alpha must lie in 0 to 1 inclusive, as the hint label says; sizes range from 0 to the size
// dialog's limit.
bool CFormviewOptionGeometricModelDefault::Validate() {
  constexpr float kLargest = CDialogRenderingObjectSize::kLargestSize;
  return dialogdata::ReadFloatInRange(m_pointSize, 0.0f, kLargest, m_read[0]) &&
         dialogdata::ReadFloatInRange(m_lineWidth, 0.0f, kLargest, m_read[1]) &&
         dialogdata::ReadFloatInRange(m_alpha, 0.0f, 1.0f, m_read[2]);
}

void CFormviewOptionGeometricModelDefault::Commit() {
  CManagerRenderingObject* manager = Manager();
  if (!manager || !manager->geometricDefault) return;
  CRenderingObjectGeometricModel* templ = manager->geometricDefault;
  // Colours, mode and alpha go to their setters every time; the point size and line width only
  // when they differ.
  templ->SetPointColor(m_pointColor->Color());
  if (m_read[0] != templ->pointSize) templ->SetPointSize(m_read[0]);
  templ->SetLineColor(m_lineColor->Color());
  if (m_read[1] != templ->lineWidth) templ->SetLineWidth(m_read[1]);
  templ->SetFaceColorMode(m_mode->currentIndex());
  templ->SetFaceAlpha(m_read[2], false);
}
