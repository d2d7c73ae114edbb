/*
 * A top-level window that browses local HTML help with home, back and forward buttons. The home
 * button returns to the last page passed to ShowPage, stored as an absolute path. Back and forward
 * follow the browser's history and are enabled by its availability signals.
 */
#include "app/HelpWindow.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/base/ProductInfo.h"

CHelpWindow::CHelpWindow(const QString& page, QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(GetProductName() + QStringLiteral(" ヘルプ"));
  resize(900, 700);

  m_browser = new QTextBrowser(this);
  m_browser->setObjectName(QStringLiteral("HelpBrowser"));
  // Pages and pictures of the manual open here; web addresses in the
  // user's browser.
  m_browser->setOpenLinks(true);
  // With both set, local links change the page inside the browser, while other links are handed to
  // the desktop.
  m_browser->setOpenExternalLinks(true);

  auto* home = new QToolButton(this);
  home->setText(QStringLiteral("目次"));
  m_back = new QToolButton(this);
  m_back->setText(QStringLiteral("戻る"));
  // Both history buttons stay disabled until the browser reports history, which the first page
  // alone does not give.
  m_back->setEnabled(false);
  m_forward = new QToolButton(this);
  m_forward->setText(QStringLiteral("進む"));
  m_forward->setEnabled(false);
  connect(home, &QToolButton::clicked, this, [this] { m_browser->setSource(QUrl::fromLocalFile(m_home)); });
  connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
  connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
  connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QToolButton::setEnabled);
  connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QToolButton::setEnabled);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(home);
  buttons->addWidget(m_back);
  buttons->addWidget(m_forward);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(m_browser, 1);

  ShowPage(page);
}

void CHelpWindow::ShowPage(const QString& page) {
  // The path is made absolute so the home button still finds the page if the working directory
  // changes later.
  m_home = QFileInfo(page).absoluteFilePath();
  m_browser->setSource(QUrl::fromLocalFile(m_home));
  show();
  raise();
  activateWindow();
}
