// The code check of one tool path: the NC checks of the plug-ins in a list
// ("チェック名", "基準値名", "基準値", "行数"), run over the program with
// "チェック実行" and the lines the selected check found drawn over the path
// with "描画".  The reference value of a check is edited in the modal
// "基準値" dialog from the row's context menu or a double click.
//
// The options page of the template's checks shows the same list without
// the hit counts.
#pragma once

#include <QDialog>
#include <QTableWidget>
#include <string>
#include <vector>

#include "nc/NcCheck.h"
#include "render/DialogRenderingObject.h"

class QLineEdit;
class CRenderingObjectToolPath;

// "基準値": the value of one reference, modal.  OK refuses a field that
// holds no number.
class CDialogReferenceValue : public QDialog {
  Q_OBJECT

public:
  CDialogReferenceValue(const std::wstring& referenceName, double value, QWidget* parent);
  QLineEdit* Edit() const { return m_edit; }
  double Value() const { return m_value; }

  void accept() override;

private:
  QLineEdit* m_edit;
  double m_value;
};

// Opens "基準値" on item's reference value; true when OK stored a new value.
// Items without a reference value open nothing.
bool EditNcCheckReferenceValue(CNcCheckItem& item, QWidget* parent);

// The list of checks: one row per item, cells filled from the items each
// time Refresh runs.  With hit counts it has the fourth column "行数".
class CNcCheckList : public QTableWidget {
  Q_OBJECT

public:
  CNcCheckList(bool withHitCounts, QWidget* parent);
  void Refresh(const std::vector<CNcCheckItem>& items);
  // The width that shows every column without scrolling.
  int ContentWidth() const;
  // The row of the item at pos (viewport coordinates) when that item has
  // a reference value, else -1.
  int EditableRowAt(const QPoint& pos, const std::vector<CNcCheckItem>& items) const;
  // Opens the context menu "基準値..." at pos for row; true when chosen.
  bool ExecReferenceMenu(const QPoint& pos);

private:
  bool m_withHitCounts;
};

class CDialogRenderingObjectCodeCheck : public CDialogRenderingObject {
  Q_OBJECT

public:
  CDialogRenderingObjectCodeCheck(CRenderingObjectToolPath* object, QWidget* parent);
  // Takes the highlights out of the view.
  ~CDialogRenderingObjectCodeCheck() override;

  CNcCheckList* List() const { return m_list; }

  // "チェック実行": every check in order, then the list again.
  void RunChecks();
  // "描画": the lines the selected check found, as polylines with their end
  // points, replacing every annotation in the view.
  void DrawSelected();
  // "基準値..." on row; true when the value changed.
  bool EditReferenceValue(int row);

protected:
  void showEvent(QShowEvent* event) override;

private:
  void RefreshList();
  CRenderingObjectToolPath* ToolPath() const;
  void ShowRowMenu(const QPoint& pos);
  void RemoveHighlights();

  CNcCheckList* m_list;
  bool m_highlighting = false;
};
