// File dialog filters: the program spells them as "text|pattern|...|"; Qt
// wants "text (patterns)" entries.
#pragma once

#include <QStringList>
#include <string>

// Qt file-dialog filters from a "text|pattern|text|pattern|" filter text.
QStringList QtFileFilters(const std::wstring& filterText);
