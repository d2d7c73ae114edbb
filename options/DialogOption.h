// "オプション": the modal dialog that gathers the user-adjustable settings of
// the view, the managers and the templates on pages chosen from a tree.
//
// Every page is made when the dialog opens and reads the live values then.
// OK applies the pages in tree order (a page whose controls are refused is
// skipped, the others still apply), draws the view again and closes; Cancel
// applies nothing.  The values reach the settings store when the view
// closes.
#pragma once

#include <QDialog>
#include <vector>

#include "options/FormviewOption.h"

class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

class CDialogOption : public QDialog {
  Q_OBJECT

public:
  CDialogOption(const COptionTargets& targets, QWidget* parent = nullptr);

  QTreeWidget* Tree() const { return m_tree; }
  // The page of the item whose path of texts is path ("形状モデル/デフォルト"),
  // or null.
  CFormview* Page(const QString& path) const;
  CFormview* CurrentPage() const;
  // Selects the item of path; false when there is none.
  bool SelectPage(const QString& path);

  void accept() override;

private:
  QTreeWidgetItem* AddPage(QTreeWidgetItem* parent, const QString& text, CFormview* page);
  QTreeWidgetItem* FindItem(const QString& path) const;
  void OnCurrentItemChanged(QTreeWidgetItem* current);

  COptionTargets m_targets;
  QTreeWidget* m_tree;
  QStackedWidget* m_stack;
  std::vector<CFormview*> m_pages;  // tree order
};
