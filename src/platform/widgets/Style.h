#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QStringView>

// The program's one style sheet (resources/style.qss): its colours are named there once, and each kind of
// widget takes the rules of a section of it.
namespace Style {

// The rules of a section, its colour names filled in. Throws BrolaviError for a section the sheet has not.
QString rules(QStringView section);
// A colour the sheet names ("brand"), for what the program paints itself (a report, an icon). Throws
// BrolaviError for a name the sheet has not.
QColor colour(QStringView name);
// The names of the sheet's sections.
QStringList sections();

} // namespace Style
