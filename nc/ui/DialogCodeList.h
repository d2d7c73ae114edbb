// The code list of a tool path ("コードリスト..."): every line of the program
// with its number, the lines outside the draw range in grey, the range set
// from the list, and the replay that moves the end of the range forwards or
// backwards, a step at a time or on a timer.  The replay itself is
// nc/CodeListReplay; this window routes the user's commands to it.
//
// The list is virtual: one row per element, its texts made only when the
// row is painted, so a program of a million lines opens at once.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <array>

#include "nc/CodeListReplay.h"
#include "render/DialogRenderingObject.h"

class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QTimer;
class CRenderingObject;
class CRenderingObjectToolPath;

// The rows of the code list: "行" (the element index + 1) and "コード" (the
// line's text); rows outside the draw range have grey text.
class CCodeListModel : public QAbstractTableModel {
  Q_OBJECT

public:
  static constexpr QRgb kOutsideRangeColor = 0x808080;

  CCodeListModel(const CRenderingObjectToolPath* path, QObject* parent);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // The draw range was [oldStart, oldEnd]: repaints the rows whose colour
  // may have changed.
  void RangeChanged(int oldStart, int oldEnd);
  // The tool path is going: from now on the list is empty.
  void Forget();

private:
  const CRenderingObjectToolPath* m_path;
};

class CDialogRenderingObjectCodeList : public CDialogRenderingObject {
  Q_OBJECT

public:
  // The replay buttons, in their order on the dialog.
  enum ReplayButton : int {
    kStepBackward,    // "手動逆送り"
    kReplayBackward,  // "自動逆送り"
    kStop,            // "停止"
    kReplayForward,   // "自動順送り"
    kStepForward,     // "手動順送り"
    kReplayButtonCount
  };
  using ButtonStates = std::array<bool, kReplayButtonCount>;
  enum ReplayState : int { kStopped = 0, kReplayingForward = 1, kReplayingBackward = 2 };
  // The context menus, by where the selected row lies.
  enum ContextMenuKind : int {
    kMenuOutside,  // "[アイテム外]": no row selected
    kMenuInside,   // "[描画行]"
    kMenuBefore,   // "[前方非描画行]"
    kMenuAfter,    // "[後方非描画行]"
    kMenuCount
  };

  CDialogRenderingObjectCodeList(CRenderingObjectToolPath* object, QWidget* parent);
  ~CDialogRenderingObjectCodeList() override;

  QTableView* List() const { return m_list; }
  CCodeListModel* Model() const { return m_model; }
  QPushButton* Button(ReplayButton button) const { return m_buttons[button]; }
  ButtonStates EnabledButtons() const;
  const CodeListReplaySettings& Settings() const { return m_settings; }
  void SetSettings(const CodeListReplaySettings& settings) { m_settings = settings; }
  int ReplayState() const { return m_replayState; }
  // The selected row, -1 when none.
  int SelectedRow() const;
  QMenu* ContextMenu(ContextMenuKind kind) const { return m_menus[kind]; }
  // The menu a right click opens for the selected row.
  QMenu* ChooseContextMenu() const;

  // Selects the element's row and scrolls it into view.
  void OnElementPicked(int index) override;

  // The commands of the buttons and the context menus.
  void OnStepForward();
  void OnStepBackward();
  void OnReplayForward();
  void OnReplayBackward();
  void OnStop();
  void OnFirstLine();
  void OnDrawAll();
  void OnSetting();
  void OnMakeStartLine();
  void OnMakeEndLine();
  void OnDrawOnlyThisLine();
  void OnDrawAllLines();
  // A double click on row, or the space key on it: a row before the range
  // becomes its start, a row after it its end.
  void OnRowChosen(int row);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

private:
  CRenderingObjectToolPath* ToolPath() const;
  QLayout* MakeReplayButtons();
  void BuildMenus();
  void ShowContextMenu(const QPoint& pos);
  void SetButtons(const ButtonStates& states);
  // Ends a running replay and restores the buttons; nothing when none runs.
  void StopReplay();
  void StartReplay(int state);
  void OnTimer();
  // One step; false when the replay should not go on.
  bool Step(bool forwards);
  // Moves the draw range, redrawing the view and the list.
  void SetRange(int start, int end);
  void ScrollToRow(int row);

  CodeListReplaySettings m_settings;
  int m_replayState = kStopped;
  QTimer* m_timer;
  CCodeListModel* m_model;
  QTableView* m_list;
  std::array<QPushButton*, kReplayButtonCount> m_buttons{};
  std::array<QMenu*, kMenuCount> m_menus{};
};

// "コードリスト設定": the four replay settings, modal.  OK reads every field
// (a field that is not a number is refused with the standard message and
// the dialog stays open); the values are taken as they are.
class CDialogRenderingObjectCodeListSetting : public QDialog {
  Q_OBJECT

public:
  CDialogRenderingObjectCodeListSetting(const CodeListReplaySettings& settings, QWidget* parent);

  const CodeListReplaySettings& Settings() const { return m_settings; }
  QLineEdit* UpdateInterval() const { return m_interval; }
  QLineEdit* StepCount() const { return m_stepCount; }
  QComboBox* StepUnit() const { return m_stepUnit; }
  QLineEdit* TrailCount() const { return m_trailCount; }

  void accept() override;

private:
  CodeListReplaySettings m_settings;
  QLineEdit* m_interval;
  QLineEdit* m_stepCount;
  QComboBox* m_stepUnit;
  QLineEdit* m_trailCount;
};
