// Base of every modeless tool and property dialog.
//
// A dialog of a kind is open at most once: its owner keeps a slot that points
// to it while it is open.  Closing the dialog (its close button, Escape, the
// window's close box) destroys it; the slot is cleared after the window is
// gone, so the owner never holds a dangling pointer.  The application's
// shortcuts are application-wide actions, so they keep working while a
// dialog has the focus.
//
// A dialog opens where it leaves the model free: at the position the user
// last moved a dialog of its class to (kept in the settings store, section
// named after the class without its "C", keys "WindowPosition_X" and
// "WindowPosition_Y", screen coordinates of the window frame), clamped onto a
// screen; else beside the right edge of the view (the central widget of the
// main window it belongs to), below the dialogs already open there.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <functional>
#include <vector>

class CZtDialogModeless : public QDialog {
  Q_OBJECT

public:
  explicit CZtDialogModeless(QWidget* parent = nullptr);
  ~CZtDialogModeless() override;

  // Brings the dialog in slot to the front, or makes one with make(), stores
  // it in slot, binds the slot and shows it.  Returns the dialog.
  template <typename Dialog, typename Make>
  static Dialog* Open(Dialog*& slot, Make&& make);

  // The owner's pointer to clear when the dialog is gone.
  template <typename Dialog>
  void SetOwnerSlot(Dialog** slot) {
    m_clearOwnerSlot = [slot, self = this] {
      if (*slot == self) *slot = nullptr;
    };
  }

  // The settings section of the dialog's class: its class name without
  // the leading "C".
  QString SettingsSection() const;

  // Where a dialog of frame size opens when no position is remembered:
  // beside view (a rectangle in screen coordinates), outside its right edge
  // when the screen area available has room there, else inside against it;
  // below every rectangle of others that shares its column, in the next
  // column to the left when the column is full; always inside available.
  static QPoint CascadePosition(const QRect& view, const QSize& frame, const QRect& available,
                                const std::vector<QRect>& others);
  // The top-left corner that puts a rectangle of size at wanted inside
  // available (as much of it as fits, from the top left).
  static QPoint ClampInto(const QPoint& wanted, const QSize& size, const QRect& available);
  // Pixels of a size given in dialog units of widget's font: a quarter of
  // the average character width across, an eighth of the line height down.
  static QSize DialogUnits(const QWidget* widget, int across, int down);

signals:
  // Emitted when the dialog becomes the active window (not when it loses it).
  void activated();

protected:
  // Moves a shown dialog that reaches past its screen's available area
  // back inside it (after it has grown); not a move by the user.
  void KeepOnScreen();

  // Cancel hides the dialog and deletes it from the event loop; a modeless
  // dialog never ends modally.
  void reject() override;
  void changeEvent(QEvent* event) override;
  // The first showing places the dialog; later moves by the user are kept.
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  // Called when the dialog becomes the active window.
  virtual void OnActivated() {}

private:
  void PlaceOnFirstShow();
  // The widget the dialog opens beside: the central widget of its main
  // window, else its parent; null without a parent.
  QWidget* PlacementAnchor() const;
  bool ReadRememberedPosition(QPoint& position) const;
  void RememberPosition(const QPoint& position) const;

  std::function<void()> m_clearOwnerSlot;
  bool m_placed = false;     // placed at its first showing
  bool m_placing = false;    // the move under way is the dialog's own
  bool m_userMoved = false;  // moved away from where it was placed
  QPoint m_placedAt;
};

template <typename Dialog, typename Make>
Dialog* CZtDialogModeless::Open(Dialog*& slot, Make&& make) {
  if (slot) {
    slot->show();
    slot->raise();
    slot->activateWindow();
    return slot;
  }
  slot = make();
  if (!slot) return nullptr;  // the maker decided against opening
  slot->SetOwnerSlot(&slot);
  slot->show();
  slot->raise();
  slot->activateWindow();
  return slot;
}
