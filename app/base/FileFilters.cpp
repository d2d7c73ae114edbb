/*
 * Turns the program's pipe-separated filter text into Qt filter entries, one entry from each pair
 * of pieces.
 */
#include "app/base/FileFilters.h"

QStringList QtFileFilters(const std::wstring& filterText) {
  const QStringList pieces = QString::fromStdWString(filterText).split(QLatin1Char('|'));
  QStringList filters;
  // Pairs only: the empty piece after the final '|' is dropped, so "STL|*.stl;*.STL|" gives "STL
  // (*.stl *.STL)", Qt separating patterns with spaces.
  for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
    const QString text = pieces[i];
    QString patterns = pieces[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // Qt reads the patterns from the parentheses at the end of the text.
    if (text.endsWith(QStringLiteral("(") + patterns + QStringLiteral(")")) ||
        text.endsWith(QStringLiteral("(") + pieces[i + 1] + QStringLiteral(")")))
      filters << QString(text).replace(QLatin1Char(';'), QLatin1Char(' '));
    else
      filters << text + QStringLiteral(" (") + patterns + QStringLiteral(")");
  }
  return filters;
}
