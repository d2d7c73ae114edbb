/*
 * Builds the options dialog: a tree of page names on the left and a stack holding the pages on the
 * right. Each tree item stores as user data the index of its page in m_pages, which follows the
 * order pages were added. Changing the tree's current item switches the stacked page. Page and
 * SelectPage find items by a '/'-separated path of item texts. OK makes the targets current,
 * applies every page in m_pages order, redraws and closes.
 */
#include "options/DialogOption.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>

#include "app/base/ProductInfo.h"
#include "options/FormviewOptionAnalysis.h"
#include "options/FormviewOptionAxis.h"
#include "options/FormviewOptionGeometricModel.h"
#include "options/FormviewOptionMisc.h"
#include "options/FormviewOptionMouse.h"
#include "options/FormviewOptionTextField.h"
#include "options/FormviewOptionView.h"
#include "render/FormviewGeometricModelColor.h"
#include "render/ManagerRenderingObject.h"
#include "view/OGLJText.h"

// Made by MakeNcOptionPages on the first call only; later calls return the same vector.
std::vector<COptionPageFactory>& NcOptionPages() {
  static std::vector<COptionPageFactory> pages = MakeNcOptionPages();
  return pages;
}

CDialogOption::CDialogOption(const COptionTargets& targets, QWidget* parent)
    : QDialog(parent), m_targets(targets) {
  setWindowTitle(QStringLiteral("オプション"));
  m_tree = new QTreeWidget(this);
  m_tree->setObjectName(QStringLiteral("pageTree"));
  m_tree->header()->hide();
  // Starting width only; the tree is widened to its contents after all items exist.
  m_tree->setFixedWidth(190);
  m_stack = new QStackedWidget(this);
  m_stack->setObjectName(QStringLiteral("pages"));

  // The page tree, in order.
  QTreeWidgetItem* view = AddPage(nullptr, QStringLiteral("表示"), new CFormviewOptionView(targets, m_stack));
  const char16_t* const fields[4] = {u"左上テキスト領域", u"右上テキスト領域", u"左下テキスト領域",
                                     u"右下テキスト領域"};
  for (int position = 0; position < 4; ++position)
    AddPage(view, QString::fromUtf16(fields[position]),
            new CFormviewOptionTextField(targets, position, m_stack));
  AddPage(nullptr, QStringLiteral("軸"), new CFormviewOptionAxis(targets, m_stack));
  QTreeWidgetItem* geometric =
      AddPage(nullptr, QStringLiteral("形状モデル"), new CFormviewOptionGeometricModel(targets, m_stack));
  // Without a manager or its geometricDefault, the 形状モデル item gets no child pages.
  CManagerRenderingObject* manager = CManagerRenderingObject::GetInstance();
  if (manager && manager->geometricDefault) {
    CRenderingObjectGeometricModel* templ = manager->geometricDefault;
    AddPage(geometric, QStringLiteral("デフォルト"),
            new CFormviewOptionGeometricModelDefault(targets, m_stack));
    AddPage(geometric, QStringLiteral("デフォルト単色"),
            new CFormviewGeometricModelSingleColor(templ, m_stack));
    AddPage(geometric, QStringLiteral("デフォルト勾配別色"),
            new CFormviewGeometricModelBands(CFormviewGeometricModelBands::kDraft, templ, m_stack));
    AddPage(geometric, QStringLiteral("デフォルト面積別色"),
            new CFormviewGeometricModelBands(CFormviewGeometricModelBands::kArea, templ, m_stack));
  }
  std::vector<QTreeWidgetItem*> expanded = {view, geometric};
  if (IsNcProduct()) {
    QTreeWidgetItem* root = nullptr;
    for (const COptionPageFactory& factory : NcOptionPages()) {
      // A factory with no make, or whose make returns null, adds no item.
      CFormview* page = factory.make ? factory.make(targets, m_stack) : nullptr;
      if (!page) continue;
      // A child factory hangs under the most recent root; one met before any root becomes a root
      // itself.
      if (factory.child && root) {
        AddPage(root, factory.text, page);
      } else {
        root = AddPage(nullptr, factory.text, page);
        expanded.push_back(root);
      }
    }
  }
  AddPage(nullptr, QStringLiteral("解析"), new CFormviewOptionAnalysis(targets, m_stack));
  AddPage(nullptr, QStringLiteral("マウス"), new CFormviewOptionMouse(targets, m_stack));
  AddPage(nullptr, QStringLiteral("その他"), new CFormviewOptionMisc(targets, m_stack));
  for (QTreeWidgetItem* item : expanded) item->setExpanded(true);
  // Wide enough for the longest item ("工具先端モデルマテリアル"), never narrower
  // than the layout's 190 pixels.
  m_tree->resizeColumnToContents(0);
  // Adds both frame edges and the vertical scroll bar's width, so the column is not covered when a
  // scroll bar appears.
  const int frame = 2 * m_tree->frameWidth() + m_tree->verticalScrollBar()->sizeHint().width();
  // E.g. a 170-pixel column with a 1-pixel frame and a 17-pixel scroll bar gives 170 + 19 = 189,
  // so 190 is kept.
  m_tree->setFixedWidth(std::max(190, m_tree->header()->sectionSize(0) + frame));
  // Tall enough for every item shown on opening, so that none is hidden
  // below the bottom edge.
  int shownItems = 0;
  // Counts top-level items and items whose direct parent is expanded, after the expansions above.
  for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
    shownItems += !(*it)->parent() || (*it)->parent()->isExpanded();
  // Uses the first row's height for every row.
  m_tree->setMinimumHeight(shownItems * m_tree->sizeHintForRow(0) + 2 * m_tree->frameWidth());

  connect(m_tree, &QTreeWidget::currentItemChanged, this, &CDialogOption::OnCurrentItemChanged);
  m_tree->setCurrentItem(view);
  // Called directly as well, so the stack shows the view page whether or not setCurrentItem
  // emitted a change.
  OnCurrentItemChanged(view);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
  ok->setObjectName(QStringLiteral("ok"));
  cancel->setObjectName(QStringLiteral("cancel"));
  // Enter in the dialog triggers OK.
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &CDialogOption::accept);
  connect(cancel, &QPushButton::clicked, this, &CDialogOption::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* top = new QHBoxLayout;
  top->addWidget(m_tree);
  top->addWidget(m_stack, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
}

// The item's index is taken before push_back, so it equals the page's position in m_pages; the
// stack takes the page as one of its widgets.
QTreeWidgetItem* CDialogOption::AddPage(QTreeWidgetItem* parent, const QString& text, CFormview* page) {
  auto* item = parent ? new QTreeWidgetItem(parent, {text}) : new QTreeWidgetItem(m_tree, {text});
  item->setData(0, Qt::UserRole, static_cast<int>(m_pages.size()));
  m_pages.push_back(page);
  m_stack->addWidget(page);
  return item;
}

// Walks the path one segment at a time from the top-level items; among siblings the first item
// with matching text wins, and any unmatched segment yields null.
QTreeWidgetItem* CDialogOption::FindItem(const QString& path) const {
  QTreeWidgetItem* item = nullptr;
  for (const QString& text : path.split(QLatin1Char('/'))) {
    QTreeWidgetItem* found = nullptr;
    const int count = item ? item->childCount() : m_tree->topLevelItemCount();
    for (int i = 0; i < count && !found; ++i) {
      QTreeWidgetItem* candidate = item ? item->child(i) : m_tree->topLevelItem(i);
      if (candidate->text(0) == text) found = candidate;
    }
    if (!found) return nullptr;
    item = found;
  }
  return item;
}

CFormview* CDialogOption::Page(const QString& path) const {
  const QTreeWidgetItem* item = FindItem(path);
  return item ? m_pages[item->data(0, Qt::UserRole).toInt()] : nullptr;
}

// Null when the stack is empty or its current widget is not a CFormview.
CFormview* CDialogOption::CurrentPage() const { return qobject_cast<CFormview*>(m_stack->currentWidget()); }

bool CDialogOption::SelectPage(const QString& path) {
  QTreeWidgetItem* item = FindItem(path);
  // setCurrentItem emits currentItemChanged, which switches the stacked page.
  if (item) m_tree->setCurrentItem(item);
  return item != nullptr;
}

void CDialogOption::OnCurrentItemChanged(QTreeWidgetItem* current) {
  if (current) m_stack->setCurrentWidget(m_pages[current->data(0, Qt::UserRole).toInt()]);
}

// The targets are made current before any page applies, and redraw, when set, runs only after
// every page has applied.
void CDialogOption::accept() {
  m_targets.MakeCurrent();
  for (CFormview* page : m_pages) page->Apply();  // a refused page has said why and changes nothing
  if (m_targets.redraw) m_targets.redraw();
  QDialog::accept();
}
