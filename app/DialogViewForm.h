// "面図": six buttons that turn the view to the standard views (top,
// bottom, front, back, left side, right side) by sending the view's own
// commands.  A child of the view, created once and only shown and hidden;
// closing it hides it.
#pragma once

#include <QDialog>
#include <functional>

class CDialogViewForm : public QDialog {
  Q_OBJECT

public:
  // sendCommand receives the command id of the chosen view.
  CDialogViewForm(QWidget* view, std::function<void(int)> sendCommand);

private:
  std::function<void(int)> m_sendCommand;
};
