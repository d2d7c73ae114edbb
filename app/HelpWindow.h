// The user's manual: the HTML pages installed in "help" beside the program,
// shown in a window of its own with links, pictures, back and forward.
#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;
class QToolButton;

class CHelpWindow : public QWidget {
  Q_OBJECT

public:
  // Shows page (a local HTML file).  The window has no parent: it stays
  // open beside the main window and is deleted when the application ends.
  explicit CHelpWindow(const QString& page, QWidget* parent = nullptr);

  // Shows page again (the table of contents) and brings the window up.
  void ShowPage(const QString& page);

  QTextBrowser* Browser() const { return m_browser; }

private:
  QTextBrowser* m_browser = nullptr;
  QToolButton* m_back = nullptr;
  QToolButton* m_forward = nullptr;
  QString m_home;
};
