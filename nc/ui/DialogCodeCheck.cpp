/*
 * Builds the code check of a tool path from three parts: a modal editor for one reference value, a
 * table of checks that rewrites its cells from a vector of items each time Refresh runs, and the
 * dialog that runs every check and draws the hits of the selected one. Reference values change
 * only through EditNcCheckReferenceValue, which a double click or the row's context menu opens,
 * and the list is refreshed after each change. Highlights go to the shared temporary-object
 * manager; m_highlighting records that this dialog put something there, so closing it clears the
 * manager once.
 */
#include "nc/ui/DialogCodeCheck.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "app/base/DialogDataExchange.h"
#include "nc/ui/RenderingObjectToolPath.h"
#include "render/DisplayObject.h"
#include "render/ManagerTemporaryObject.h"

namespace {

// Starting widths of the four list columns in pixels, in column order; Refresh only ever widens a
// column from these, and the code check dialog sizes itself from their sum, 280.
constexpr int kColumnWidths[] = {90, 90, 60, 40};

}  // namespace

// ---- "基準値" ---------------------------------------------------------------

CDialogReferenceValue::CDialogReferenceValue(const std::wstring& referenceName, double value, QWidget* parent)
    : QDialog(parent), m_value(value) {
  setWindowTitle(QStringLiteral("基準値"));
  auto* label = new QLabel(QString::fromStdWString(referenceName), this);
  label->setObjectName(QStringLiteral("referenceName"));
  m_edit = new QLineEdit(dialogdata::FormatDouble(value), this);
  m_edit->setObjectName(QStringLiteral("referenceValue"));
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(m_edit);
  layout->addWidget(buttons);
  // Only the width of 113 by 55 dialog units is used as a minimum; the height follows the layout.
  setMinimumWidth(CZtDialogModeless::DialogUnits(this, 113, 55).width());
  // The whole text is selected so typing replaces the old value without clearing it first.
  m_edit->selectAll();
}

void CDialogReferenceValue::accept() {
  // A field that does not read as a number keeps the dialog open; only a successful read reaches
  // QDialog::accept, so exec reports Accepted only then.
  if (!dialogdata::ReadDouble(m_edit, m_value)) return;
  QDialog::accept();
}

bool EditNcCheckReferenceValue(CNcCheckItem& item, QWidget* parent) {
  // Checks without a reference value have nothing to edit, so no dialog opens and the item stays
  // unchanged.
  if (!item.HasReferenceValue()) return false;
  CDialogReferenceValue dialog(item.referenceName, item.referenceValue, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The item changes only on OK; Cancel or closing the window leaves referenceValue as it was.
  item.referenceValue = dialog.Value();
  return true;
}

// ---- the list -----------------------------------------------------------------

CNcCheckList::CNcCheckList(bool withHitCounts, QWidget* parent)
    : QTableWidget(0, withHitCounts ? 4 : 3, parent), m_withHitCounts(withHitCounts) {
  setObjectName(QStringLiteral("checkList"));
  QStringList headers = {QStringLiteral("チェック名"), QStringLiteral("基準値名"), QStringLiteral("基準値")};
  // The fourth header is added only with hit counts, so header and column counts match the 3 or 4
  // columns of the constructor.
  if (withHitCounts) headers << QStringLiteral("行数");
  setHorizontalHeaderLabels(headers);
  // columnCount is at most 4, the size of kColumnWidths, so every column has a starting width.
  for (int column = 0; column < columnCount(); ++column) setColumnWidth(column, kColumnWidths[column]);
  horizontalHeader()->setStretchLastSection(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // One fixed height for every row, the font height plus 4 pixels, whatever the row holds.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Cells are never edited in place; reference values go through the modal dialog instead.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(true);
  // Right clicks emit customContextMenuRequested, which the code check dialog connects to its row
  // menu.
  setContextMenuPolicy(Qt::CustomContextMenu);
}

void CNcCheckList::Refresh(const std::vector<CNcCheckItem>& items) {
  // setRowCount adds or drops rows to match items; rows that stay keep their cell objects, which
  // the loop reuses.
  setRowCount(static_cast<int>(items.size()));
  for (int row = 0; row < rowCount(); ++row) {
    const CNcCheckItem& item = items[static_cast<size_t>(row)];
    // The hit count text is always built; a three-column list never reads cells[3].
    const std::wstring cells[] = {item.name, NcCheckReferenceNameText(item), NcCheckReferenceValueText(item),
                                  NcCheckHitCountText(item)};
    for (int column = 0; column < columnCount(); ++column) {
      QTableWidgetItem* cell = this->item(row, column);
      // Only new cells are made and aligned: columns 2 and 3, the value and the count, align right
      // like numbers.
      if (!cell) {
        cell = new QTableWidgetItem;
        if (column >= 2) cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        setItem(row, column, cell);
      }
      cell->setText(QString::fromStdWString(cells[column]));
    }
  }
  // Never narrower than the layout's widths, wide enough for every cell
  // and header in the user's font.
  for (int column = 0; column < columnCount(); ++column) {
    const int wanted = std::max(sizeHintForColumn(column), horizontalHeader()->sectionSizeHint(column));
    setColumnWidth(column, std::max(kColumnWidths[column], wanted));
  }
}

int CNcCheckList::ContentWidth() const {
  // Frame on both sides, the vertical scroll bar and every column: e.g. frame 1, scroll bar 17 and
  // widths 90, 90, 60, 40 give 2 + 17 + 280 = 299.
  int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
  for (int column = 0; column < columnCount(); ++column) width += columnWidth(column);
  return width;
}

int CNcCheckList::EditableRowAt(const QPoint& pos, const std::vector<CNcCheckItem>& items) const {
  // rowAt gives -1 below the last row; the size check also covers a list with more rows than
  // items.
  const int row = rowAt(pos.y());
  if (row < 0 || static_cast<size_t>(row) >= items.size()) return -1;
  return items[static_cast<size_t>(row)].HasReferenceValue() ? row : -1;
}

bool CNcCheckList::ExecReferenceMenu(const QPoint& pos) {
  QMenu menu(this);
  QAction* edit = menu.addAction(QStringLiteral("基準値..."));
  // pos is in viewport coordinates, so it is mapped to the screen; exec returns the chosen action,
  // or null when the menu is dismissed.
  return menu.exec(viewport()->mapToGlobal(pos)) == edit;
}

// ---- the code check ---------------------------------------------------------------

CDialogRenderingObjectCodeCheck::CDialogRenderingObjectCodeCheck(CRenderingObjectToolPath* object,
                                                                 QWidget* parent)
    : CDialogRenderingObject(kDialogCodeCheck, object, parent) {
  setWindowTitle(QString::fromStdWString(object->name));
  auto* run = new QPushButton(QStringLiteral("チェック実行"), this);
  auto* draw = new QPushButton(QStringLiteral("描画"), this);
  run->setObjectName(QStringLiteral("runChecks"));
  draw->setObjectName(QStringLiteral("draw"));
  // Neither button is auto-default, so Enter in the dialog presses neither.
  for (QPushButton* button : {run, draw}) button->setAutoDefault(false);
  connect(run, &QPushButton::clicked, this, &CDialogRenderingObjectCodeCheck::RunChecks);
  connect(draw, &QPushButton::clicked, this, &CDialogRenderingObjectCodeCheck::DrawSelected);

  m_list = new CNcCheckList(true, this);
  connect(m_list, &QWidget::customContextMenuRequested, this, &CDialogRenderingObjectCodeCheck::ShowRowMenu);
  // A double click on any column edits that row's reference value; rows without one open nothing.
  connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row) { EditReferenceValue(row); });

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(6, 6, 6, 4);
  buttons->addWidget(run);
  buttons->addWidget(draw);
  buttons->addStretch();
  // The list keeps its top and fills the rest, one pixel in from the edges.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 0, 1, 1);
  layout->setSpacing(0);
  layout->addLayout(buttons);
  layout->addWidget(m_list, 1);
  // Dialog units 170 by 135, widened when needed to the column widths plus 22, that is at least
  // 302 pixels.
  resize(DialogUnits(this, 170, 135)
             .expandedTo(QSize(
                 kColumnWidths[0] + kColumnWidths[1] + kColumnWidths[2] + kColumnWidths[3] + 2 + 20, 0)));
  // The list is filled before the dialog shows; showEvent fills it again once the font is final.
  m_list->Refresh(object->checks);
}

// Closing the dialog clears what DrawSelected put into the view.
CDialogRenderingObjectCodeCheck::~CDialogRenderingObjectCodeCheck() { RemoveHighlights(); }

CRenderingObjectToolPath* CDialogRenderingObjectCodeCheck::ToolPath() const {
  // m_object is held by the base dialog; a null object gives a null path, which every caller here
  // checks.
  return static_cast<CRenderingObjectToolPath*>(m_object);
}

void CDialogRenderingObjectCodeCheck::RunChecks() {
  CRenderingObjectToolPath* toolPath = ToolPath();
  if (!toolPath) return;
  // Checks run in list order, each by its index; the list is refreshed afterwards so their results
  // show.
  for (size_t k = 0; k < toolPath->checks.size(); ++k) toolPath->RunCheck(static_cast<int>(k));
  RefreshList();
}

void CDialogRenderingObjectCodeCheck::DrawSelected() {
  CManagerTemporaryObject* temporary = CManagerTemporaryObject::GetInstance();
  CRenderingObjectToolPath* toolPath = ToolPath();
  if (!temporary || !toolPath) return;
  // The manager is cleared first, so each press replaces every temporary object, and with no row
  // selected the view ends up empty.
  temporary->Clear();
  const int row = m_list->currentRow();
  // currentRow can stay set after the selection is cleared, so the row must also be selected to
  // count.
  const bool selected = row >= 0 && m_list->selectionModel()->isRowSelected(row, QModelIndex());
  if (selected && static_cast<size_t>(row) < toolPath->checks.size()) {
    std::vector<TZtVector3<float>> polyline;
    // hitLines hold element indices; each draws its move as a polyline when the path gives one,
    // and its point in every case.
    for (const int32_t index : toolPath->checks[static_cast<size_t>(row)].hitLines) {
      const auto i = static_cast<size_t>(index);
      if (toolPath->GetCodePolyline(i, polyline)) temporary->Add(CDisplayObject::MakePolyline(polyline));
      temporary->Add(CDisplayObject::MakePoint(toolPath->GetPointByIndex(i)));
    }
    // Closing the program takes its highlights with it.
    temporary->Describe(toolPath);
  }
  // Set even when nothing was drawn, so closing the dialog still clears the manager.
  m_highlighting = true;
  Redraw();
}

bool CDialogRenderingObjectCodeCheck::EditReferenceValue(int row) {
  CRenderingObjectToolPath* toolPath = ToolPath();
  if (!toolPath || row < 0 || static_cast<size_t>(row) >= toolPath->checks.size()) return false;
  // The list is refreshed only when OK stored a new value.
  if (!EditNcCheckReferenceValue(toolPath->checks[static_cast<size_t>(row)], this)) return false;
  RefreshList();
  return true;
}

void CDialogRenderingObjectCodeCheck::RefreshList() {
  if (CRenderingObjectToolPath* toolPath = ToolPath()) m_list->Refresh(toolPath->checks);
  // The dialog grows to show every column; it never shrinks under the user.
  const int wanted = m_list->ContentWidth() + 2;
  if (width() < wanted) resize(wanted, height());
}

void CDialogRenderingObjectCodeCheck::showEvent(QShowEvent* event) {
  CDialogRenderingObject::showEvent(event);
  // The list measures its cells in the font it has once polished.
  RefreshList();
}

void CDialogRenderingObjectCodeCheck::ShowRowMenu(const QPoint& pos) {
  CRenderingObjectToolPath* toolPath = ToolPath();
  if (!toolPath) return;
  // Rows without a reference value, and clicks beside the rows, show no menu.
  const int row = m_list->EditableRowAt(pos, toolPath->checks);
  if (row < 0) return;
  // The row is selected first so the user sees which check the menu acts on.
  m_list->selectRow(row);
  if (m_list->ExecReferenceMenu(pos)) EditReferenceValue(row);
}

void CDialogRenderingObjectCodeCheck::RemoveHighlights() {
  // Only a dialog that drew clears the manager, so one that never drew leaves other temporary
  // objects alone.
  if (!m_highlighting) return;
  // The flag drops before the clear, so a second call does nothing.
  m_highlighting = false;
  if (CManagerTemporaryObject* temporary = CManagerTemporaryObject::GetInstance()) temporary->Clear();
  Redraw();
}
