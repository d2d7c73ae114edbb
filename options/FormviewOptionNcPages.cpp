/*
 * The NC product's option pages. CFormviewOptionToolPath edits the manager's tool path
 * display-list flags and how files are recognised as NC on import. CFormviewOptionTemplateLook
 * edits points and lines of a template, either a tool path (with a line colour mode) or a tool
 * part (with a line colour). CFormviewOptionToolModel edits the precision the tool model is made
 * with. CFormviewOptionCodeCheck edits the reference values of the template's code checks on a
 * private copy that Commit writes back by position.
 */
#include "options/FormviewOptionNcPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>

#include "app/base/ColorSwatch.h"
#include "app/base/DialogDataExchange.h"
#include "nc/ui/DialogCodeCheck.h"
#include "nc/ui/RenderingObjectToolPath.h"
#include "nc/ui/ToolModelRenderingObject.h"
#include "render/DialogRenderingObject.h"
#include "render/ManagerRenderingObject.h"

namespace {

// May be null; Load and Commit then skip the manager's flags.
CManagerRenderingObject* Manager() { return CManagerRenderingObject::GetInstance(); }

// The precisions the tool model accepts (mm).
constexpr float kFinestPrecision = 0.000001f;
// The range Validate accepts for makingPrecision.
constexpr float kCoarsestPrecision = 1000000.0f;

}  // namespace

// ---- ツールパス ----------------------------------------------------------------

CFormviewOptionToolPath::CFormviewOptionToolPath(const COptionTargets& targets, QWidget* parent)
    : CFormviewOption(targets, parent) {
  m_pointLists = MakeCheck(QStringLiteral("点の描画にディスプレイリストを使用する"), "pointDisplayList");
  m_lineLists = MakeCheck(QStringLiteral("線の描画にディスプレイリストを使用する"), "lineDisplayList");
  // The "\n" splits the long label over two lines.
  m_anyExtension = MakeCheck(QStringLiteral("モデルファイル以外のファイルを\nすべてNCファイルとみなす"),
                             "anyExtensionIsNc");
  m_showCodeList = MakeCheck(QStringLiteral("NCファイル読み込み後、\nコードリストダイアログを表示する"),
                             "showCodeListAfterImport");
  auto* grid = new QGridLayout;
  m_extensions = AddEdit(grid, 0, QStringLiteral("NCファイルの拡張子："), "ncExtensions");
  grid->addWidget(new QLabel(QStringLiteral("（指定例：*.nc;*.ncd）"), this), 1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pointLists);
  layout->addWidget(m_lineLists);
  layout->addLayout(grid);
  layout->addWidget(m_anyExtension);
  layout->addWidget(m_showCodeList);
  layout->addStretch();
  // clicked fires only on user clicks, so the edit is disabled while every file counts as NC; Load
  // sets the same state after setChecked.
  connect(m_anyExtension, &QCheckBox::clicked, this,
          [this] { m_extensions->setEnabled(!m_anyExtension->isChecked()); });
  Load();
}

// Example: {".nc", ".ncd"} becomes "*.nc;*.ncd", the form the hint label shows; an empty list
// gives empty text.
QString CFormviewOptionToolPath::ExtensionsText(const std::vector<std::wstring>& extensions) {
  QStringList shown;
  for (const std::wstring& extension : extensions)
    shown << QStringLiteral("*") + QString::fromStdWString(extension);
  return shown.join(QLatin1Char(';'));
}

std::vector<std::wstring> CFormviewOptionToolPath::ExtensionsOfText(const QString& text) {
  std::vector<std::wstring> extensions;
  static const QRegularExpression separators(QStringLiteral("[ *;]"));
  // Only the first 259 characters are split, on spaces, '*' and ';'. Pieces starting with '.' and
  // at least three characters long are kept. Example: "*.nc; *.ncd;*.x;abc" gives ".nc" and
  // ".ncd"; ".x" is too short and "abc" lacks the dot. Duplicates are kept.
  for (const QString& piece : text.left(259).split(separators, Qt::SkipEmptyParts))
    if (piece.size() >= 3 && piece.startsWith(QLatin1Char('.'))) extensions.push_back(piece.toStdWString());
  return extensions;
}

void CFormviewOptionToolPath::Load() {
  if (const CManagerRenderingObject* manager = Manager()) {
    m_pointLists->setChecked(manager->toolPathUseDisplayListPoint);
    m_lineLists->setChecked(manager->toolPathUseDisplayListLine);
  }
  if (m_targets.ncExtensions) m_extensions->setText(ExtensionsText(*m_targets.ncExtensions));
  // Null flags read as false.
  m_anyExtension->setChecked(m_targets.anyExtensionIsNc && *m_targets.anyExtensionIsNc);
  m_showCodeList->setChecked(m_targets.showCodeListAfterImport && *m_targets.showCodeListAfterImport);
  // Needed here because setChecked does not emit clicked.
  m_extensions->setEnabled(!m_anyExtension->isChecked());
}

void CFormviewOptionToolPath::Commit() {
  if (CManagerRenderingObject* manager = Manager()) {
    manager->toolPathUseDisplayListPoint = m_pointLists->isChecked();
    manager->toolPathUseDisplayListLine = m_lineLists->isChecked();
  }
  // The text is parsed even while the edit is disabled, and text with no valid piece clears the
  // list.
  if (m_targets.ncExtensions) *m_targets.ncExtensions = ExtensionsOfText(m_extensions->text());
  if (m_targets.anyExtensionIsNc) *m_targets.anyExtensionIsNc = m_anyExtension->isChecked();
  if (m_targets.showCodeListAfterImport) *m_targets.showCodeListAfterImport = m_showCodeList->isChecked();
}

// ---- template look -----------------------------------------------------------

CFormviewOptionTemplateLook::CFormviewOptionTemplateLook(const COptionTargets& targets,
                                                         CRenderingObject* templ, bool toolPath,
                                                         QWidget* parent)
    : CFormviewOption(targets, parent), m_template(templ), m_toolPath(toolPath) {
  auto* grid = new QGridLayout;
  m_pointColor = MakeSwatch("pointColor");
  grid->addWidget(new QLabel(QStringLiteral("点の色："), this), 0, 0);
  grid->addWidget(m_pointColor, 0, 1, Qt::AlignLeft);
  m_pointSize = AddEdit(grid, 1, QStringLiteral("点の大きさ："), "pointSize");
  // A tool path gets a line colour mode combo, a tool part gets a line colour swatch; only one of
  // them is made, and Load and Commit test which one exists.
  if (toolPath) {
    m_lineMode = new QComboBox(this);
    m_lineMode->setObjectName(QStringLiteral("lineColorMode"));
    // Item index equals lineColorMode 0 to 3, in the order of the colour pages in the tree.
    m_lineMode->addItems({QStringLiteral("単色"), QStringLiteral("コード別"), QStringLiteral("速度別"),
                          QStringLiteral("長さ別")});
    grid->addWidget(new QLabel(QStringLiteral("線の色モード："), this), 2, 0);
    grid->addWidget(m_lineMode, 2, 1, Qt::AlignLeft);
  } else {
    m_lineColor = MakeSwatch("lineColor");
    grid->addWidget(new QLabel(QStringLiteral("線の色："), this), 2, 0);
    grid->addWidget(m_lineColor, 2, 1, Qt::AlignLeft);
  }
  m_lineWidth = AddEdit(grid, 3, QStringLiteral("線の太さ："), "lineWidth");
  grid->setColumnStretch(2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch();
  Load();
}

void CFormviewOptionTemplateLook::Load() {
  if (!m_template) return;
  m_pointColor->SetColor(m_template->GetPointColor());
  m_pointSize->setText(dialogdata::FormatFloat(m_template->pointSize));
  if (m_lineColor) m_lineColor->SetColor(m_template->GetLineColor());
  // The mode is shown only for a template that really is a tool path; a value outside 0 to 3 shows
  // 単色.
  if (auto* path = dynamic_cast<CRenderingObjectToolPath*>(m_template); path && m_lineMode)
    m_lineMode->setCurrentIndex(path->lineColorMode >= 0 && path->lineColorMode < 4 ? path->lineColorMode
                                                                                    : 0);
  m_lineWidth->setText(dialogdata::FormatFloat(m_template->lineWidth));
}

bool CFormviewOptionTemplateLook::Validate() {
  constexpr float kLargest = CDialogRenderingObjectSize::kLargestSize;
  return dialogdata::ReadFloatInRange(m_pointSize, 0.0f, kLargest, m_read[0]) &&
         dialogdata::ReadFloatInRange(m_lineWidth, 0.0f, kLargest, m_read[1]);
}

// Without a template nothing is written.
void CFormviewOptionTemplateLook::Commit() {
  if (!m_template) return;
  // Only what changed: an untouched page drops no display list.
  if (m_pointColor->Color() != m_template->GetPointColor()) m_template->SetPointColor(m_pointColor->Color());
  if (m_read[0] != m_template->pointSize) m_template->SetPointSize(m_read[0]);
  // Only tool parts have the swatch.
  if (m_lineColor && m_lineColor->Color() != m_template->GetLineColor())
    m_template->SetLineColor(m_lineColor->Color());
  if (auto* path = dynamic_cast<CRenderingObjectToolPath*>(m_template);
      path && m_lineMode && m_lineMode->currentIndex() != path->lineColorMode)
    path->SetLineColorMode(m_lineMode->currentIndex());
  if (m_read[1] != m_template->lineWidth) m_template->SetLineWidth(m_read[1]);
}

// ---- 工具モデル ------------------------------------------------------------------

CFormviewOptionToolModel::CFormviewOptionToolModel(const COptionTargets& targets, QWidget* parent)
    : CFormviewOption(targets, parent) {
  auto* grid = new QGridLayout;
  m_precision = AddEdit(grid, 0, QStringLiteral("作成精度："), "makingPrecision");
  grid->setColumnStretch(2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch();
  Load();
}

void CFormviewOptionToolModel::Load() {
  // Without a tool model the edit keeps its initial text.
  if (const CToolModelRenderingObject* tool = ToolModelObject())
    m_precision->setText(dialogdata::FormatFloat(tool->makingPrecision));
}

bool CFormviewOptionToolModel::Validate() {
  // The precision must lie between 1e-6 and 1e6 mm.
  return dialogdata::ReadFloatInRange(m_precision, kFinestPrecision, kCoarsestPrecision, m_read);
}

void CFormviewOptionToolModel::Commit() {
  // Assigned directly and every time, with no setter and no comparison.
  if (CToolModelRenderingObject* tool = ToolModelObject()) tool->makingPrecision = m_read;
}

// ---- "デフォルトコードチェック" -------------------------------------------------

CFormviewOptionCodeCheck::CFormviewOptionCodeCheck(const COptionTargets& targets,
                                                   CRenderingObjectToolPath* templ, QWidget* parent)
    : CFormviewOption(targets, parent), m_template(templ) {
  m_list = new CNcCheckList(false, this);
  // Any cell of a row edits that row's reference value; the column is ignored.
  connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row) { EditReferenceValue(row); });
  connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    // A negative row means no editable row under the pointer, and then no menu is shown.
    const int row = m_list->EditableRowAt(pos, m_copy);
    if (row < 0) return;
    m_list->selectRow(row);
    // The reference value is edited only when the menu returns true.
    if (m_list->ExecReferenceMenu(pos)) EditReferenceValue(row);
  });
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list);
  Load();
}

void CFormviewOptionCodeCheck::Load() {
  // The copy carries only name, reference name and reference value, and the template stays
  // untouched until Commit.
  m_copy.clear();
  if (m_template) {
    for (const CNcCheckItem& item : m_template->checks) {
      CNcCheckItem copy;
      copy.name = item.name;
      copy.referenceName = item.referenceName;
      copy.referenceValue = item.referenceValue;
      m_copy.push_back(std::move(copy));
    }
  }
  m_list->Refresh(m_copy);
}

bool CFormviewOptionCodeCheck::EditReferenceValue(int row) {
  // Rows outside the copy are refused.
  if (row < 0 || static_cast<size_t>(row) >= m_copy.size()) return false;
  // The dialog edits the copy in place; when it returns false the list is not redrawn.
  if (!EditNcCheckReferenceValue(m_copy[static_cast<size_t>(row)], this)) return false;
  m_list->Refresh(m_copy);
  return true;
}

void CFormviewOptionCodeCheck::Commit() {
  if (!m_template) return;
  // Values are written by position, only for rows that both lists have, and only the reference
  // value is copied back.
  const size_t rows = std::min(m_copy.size(), m_template->checks.size());
  for (size_t k = 0; k < rows; ++k) m_template->checks[k].referenceValue = m_copy[k].referenceValue;
}
