/*
 * Helpers that make a page's controls, each parented to the page and given a Latin-1 object name
 * so it can be found by name.
 */
#include "options/FormviewOption.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/base/ColorSwatch.h"

// The label goes in column 0 of row and the edit in column 1.
QLineEdit* CFormviewOption::AddEdit(QGridLayout* grid, int row, const QString& label, const char* name) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::fromLatin1(name));
  grid->addWidget(new QLabel(label, this), row, 0);
  grid->addWidget(edit, row, 1);
  return edit;
}

QCheckBox* CFormviewOption::MakeCheck(const QString& text, const char* name) {
  auto* check = new QCheckBox(text, this);
  check->setObjectName(QString::fromLatin1(name));
  return check;
}

CColorSwatch* CFormviewOption::MakeSwatch(const char* name) {
  auto* swatch = new CColorSwatch(this);
  swatch->setObjectName(QString::fromLatin1(name));
  return swatch;
}
