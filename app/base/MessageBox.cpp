/*
 * Routes every message through one function-local handler. While a handler is set, no box is made
 * and the icon is ignored; otherwise a modal box parented to the active window runs, and its
 * button is returned.
 */
#include "app/base/MessageBox.h"

#include <QApplication>

#include "app/base/ProductInfo.h"

namespace {
MessageHandler& Handler() {
  static MessageHandler handler;
  return handler;
}
}  // namespace

void SetMessageHandler(MessageHandler handler) { Handler() = std::move(handler); }

QMessageBox::StandardButton ShowMessage(const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::Icon icon) {
  if (Handler()) return Handler()(text, buttons);
  // The texts join lines with "\r\n"; the box wants plain line feeds.
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // A null active window leaves the box without a parent.
  QMessageBox box(icon, GetProductName(), shown, buttons, QApplication::activeWindow());
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

QMessageBox::StandardButton ShowMessage(const std::wstring& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::Icon icon) {
  return ShowMessage(QString::fromStdWString(text), buttons, icon);
}
