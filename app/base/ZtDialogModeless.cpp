#include "app/base/ZtDialogModeless.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QMainWindow>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>

#include "app/base/SettingsStore.h"

namespace {

// Pixels between the view's edge and a dialog, and between dialogs.
constexpr int kGap = 8;
// Columns tried to the left of the first one before giving up.
constexpr int kMaxColumns = 8;

const QString kKeyX = QStringLiteral("WindowPosition_X");
const QString kKeyY = QStringLiteral("WindowPosition_Y");

}  // namespace

CZtDialogModeless::CZtDialogModeless(QWidget* parent) : QDialog(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
}

CZtDialogModeless::~CZtDialogModeless() {
  if (m_clearOwnerSlot) m_clearOwnerSlot();
}

// Hides and schedules the deletion.  The close box and Escape arrive here
// too (through QDialog's close handling), so every way out ends the same.
void CZtDialogModeless::reject() {
  hide();
  deleteLater();
}

void CZtDialogModeless::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    OnActivated();
    emit activated();
  }
}

QString CZtDialogModeless::SettingsSection() const {
  QString name = QString::fromLatin1(metaObject()->className());
  if (name.startsWith(QLatin1Char('C'))) name.remove(0, 1);
  return name;
}

QSize CZtDialogModeless::DialogUnits(const QWidget* widget, int across, int down) {
  const QFontMetrics metrics(widget->font());
  return {across * metrics.averageCharWidth() / 4, down * metrics.height() / 8};
}

QPoint CZtDialogModeless::ClampInto(const QPoint& wanted, const QSize& size, const QRect& available) {
  const int x =
      std::max(std::min(wanted.x(), available.x() + available.width() - size.width()), available.x());
  const int y =
      std::max(std::min(wanted.y(), available.y() + available.height() - size.height()), available.y());
  return {x, y};
}

QPoint CZtDialogModeless::CascadePosition(const QRect& view, const QSize& frame, const QRect& available,
                                          const std::vector<QRect>& others) {
  const int viewRight = view.x() + view.width();  // first pixel right of the view
  const bool outside = viewRight + kGap + frame.width() <= available.x() + available.width();
  const int firstLeft = outside ? viewRight + kGap : viewRight - frame.width();
  const int columnTop = std::max(view.y(), available.y());
  for (int column = 0; column < kMaxColumns; ++column) {
    const int left = firstLeft - column * (frame.width() + kGap);
    if (left < available.x()) break;
    int top = columnTop;
    for (const QRect& other : others)
      if (other.x() < left + frame.width() && other.x() + other.width() > left)  // shares the column
        top = std::max(top, other.y() + other.height() + kGap);
    if (top + frame.height() <= available.y() + available.height())
      return ClampInto({left, top}, frame, available);
  }
  // Every column is full: the top of the first one.
  return ClampInto({firstLeft, columnTop}, frame, available);
}

QWidget* CZtDialogModeless::PlacementAnchor() const {
  QWidget* parent = parentWidget();
  if (!parent) return nullptr;
  if (auto* main = qobject_cast<QMainWindow*>(parent->window()))
    if (QWidget* central = main->centralWidget()) return central;
  return parent;
}

bool CZtDialogModeless::ReadRememberedPosition(QPoint& position) const {
  const CProfileSection section(false, SettingsSection());
  int64_t x = 0, y = 0;
  if (!section.ReadInt(kKeyX, x) || !section.ReadInt(kKeyY, y)) return false;
  constexpr int64_t kFar = 1 << 24;  // beyond any desktop; a damaged value
  if (x < -kFar || x > kFar || y < -kFar || y > kFar) return false;
  position = QPoint(static_cast<int>(x), static_cast<int>(y));
  return true;
}

void CZtDialogModeless::RememberPosition(const QPoint& position) const {
  CProfileSection section(true, SettingsSection());
  section.WriteInt(kKeyX, position.x());
  section.WriteInt(kKeyY, position.y());
}

void CZtDialogModeless::PlaceOnFirstShow() {
  QWidget* anchor = PlacementAnchor();
  QScreen* screen = anchor ? anchor->screen() : this->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  // The window frame is not known before the dialog is mapped; the main
  // window's tells how large the window manager's frame is.
  QSize frame = size();
  if (anchor) {
    const QWidget* main = anchor->window();
    frame += main->frameGeometry().size() - main->geometry().size();
  }

  QPoint target;
  QPoint remembered;
  if (ReadRememberedPosition(remembered)) {
    QScreen* on = QGuiApplication::screenAt(QRect(remembered, frame).center());
    target = ClampInto(remembered, frame, (on ? on : screen)->availableGeometry());
  } else if (anchor) {
    const QRect view(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    std::vector<QRect> others;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget != this && widget->isVisible() && qobject_cast<CZtDialogModeless*>(widget))
        others.push_back(widget->frameGeometry());
    target = CascadePosition(view, frame, screen->availableGeometry(), others);
  } else {
    return;  // no view to stand beside: where the framework puts it
  }
  m_placing = true;
  move(target);
  m_placing = false;
  m_placedAt = pos();
}

void CZtDialogModeless::KeepOnScreen() {
  if (!isVisible()) return;
  const QScreen* on = screen();
  if (!on) return;
  const QRect frame = frameGeometry();
  const QPoint inside = ClampInto(frame.topLeft(), frame.size(), on->availableGeometry());
  if (inside == frame.topLeft()) return;
  const bool userMoved = m_userMoved;
  m_placing = true;
  move(inside);
  m_placing = false;
  if (!userMoved) m_placedAt = pos();
}

void CZtDialogModeless::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (m_placed || event->spontaneous()) return;
  PlaceOnFirstShow();
  m_placed = true;
}

void CZtDialogModeless::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  if (!m_placed || m_placing || !isVisible()) return;
  if (!m_userMoved && pos() == m_placedAt) return;  // the window system confirming the placement
  m_userMoved = true;
  RememberPosition(pos());
}
