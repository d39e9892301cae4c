/*
 * Reads the program's style sheet once from a Qt resource and serves its colours and sections from
 * that cached copy. Lines of the form "@name: value;" define colours, "[name]" opens a section,
 * and other non-empty lines are appended to the section last opened; block comments are skipped.
 * Once read, every "@name" in a section is replaced by its colour. Each lookup throws BrolaviError
 * for a name the sheet does not have.
 */
#include "platform/widgets/Style.h"

#include "platform/core/Errors.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

// At global scope, as the resource's initialisation must be: the sheet sits in a static library.
static void initStyleResource() {
    Q_INIT_RESOURCE(style);
}

namespace Style {

namespace {

struct Sheet {
    QHash<QString, QString> colours;
    QHash<QString, QString> sections;
};

Sheet load() {
    initStyleResource();
    QFile file(QStringLiteral(":/style/style.qss"));
    if (!file.open(QIODevice::ReadOnly))
        throw BrolaviError(QStringLiteral("A folha de estilos do programa não foi encontrada"));
    QHash<QString, QString> colours;
    QHash<QString, QString> sections;
    QString current;
    // The whole trimmed line must match, ending in ";"; the value is kept trimmed.
    static const QRegularExpression colourLine(QStringLiteral("^@(\\w+):\\s*([^;]+);$"));
    static const QRegularExpression header(QStringLiteral("^\\[(\\w+)\\]$"));
    bool inComment = false;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString line = raw.trimmed();
        if (inComment || line.startsWith(QStringLiteral("/*"))) {
            inComment = !line.endsWith(QStringLiteral("*/"));
            continue;
        }
        if (const QRegularExpressionMatch m = colourLine.match(line); m.hasMatch()) {
            colours.insert(m.captured(1), m.captured(2).trimmed());
        } else if (const QRegularExpressionMatch h = header.match(line); h.hasMatch()) {
            current = h.captured(1);
            // insert replaces, so a section header repeated later empties what the earlier one had
            // collected.
            sections.insert(current, QString());
        } else if (!line.isEmpty() && !current.isEmpty()) {
            // Lines are joined with no separator, and lines before the first header are dropped.
            sections[current] += line;
        }
    }
    // Longest names first, so that a name is never read as the start of a longer one.
    QStringList names = colours.keys();
    // For example, with colours "edge" and "edgeDark", replacing "@edge" first would turn
    // "@edgeDark" into the edge value followed by "Dark".
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (QString& rules : sections) {
        for (const QString& name : names)
            rules.replace(u'@' + name, colours.value(name));
    }
    return {colours, sections};
}

const Sheet& sheet() {
    // A function-local static: loaded on the first call only; if load throws, the next call tries
    // again.
    static const Sheet loaded = load();
    return loaded;
}

} // namespace

QString rules(QStringView section) {
    const QHash<QString, QString>& all = sheet().sections;
    const auto it = all.constFind(section.toString());
    if (it == all.constEnd())
        throw BrolaviError(QStringLiteral("A folha de estilos não tem a seção '%1'").arg(section));
    return *it;
}

QColor colour(QStringView name) {
    // value() yields an empty string for an unknown name, which is what triggers the throw.
    const QString value = sheet().colours.value(name.toString());
    if (value.isEmpty())
        throw BrolaviError(QStringLiteral("A folha de estilos não tem a cor '%1'").arg(name));
    // A value QColor cannot parse gives an invalid colour, not an error.
    return QColor(value);
}

QStringList sections() {
    // In QHash order, which is unspecified.
    return sheet().sections.keys();
}

} // namespace Style
