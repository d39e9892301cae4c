/*
 * Measures report text in millimetres. Fonts are measured against a reference image rather than a
 * screen, and the results are converted with MmPerDot. Fonts and their metrics are made once per
 * size and weight and then kept. wrap lays text out against the same reference to break it into
 * lines at a width.
 */
#include "reports/TextMetrics.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>
#include <QTextOption>
#include <memory>

namespace Report {

namespace {

constexpr int ReferenceDpi = 1200;
// One dot is 25.4 / 1200 mm, about 0.0212 mm, so a 10 mm width is about 472.4 dots.
constexpr double MmPerDot = 25.4 / ReferenceDpi;

const QImage& reference() {
    // Built once on first use; its dots per metre make QFontMetricsF and QTextLayout measure at
    // the reference resolution.
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        const int dotsPerMetre = qRound(ReferenceDpi / 0.0254);
        i.setDotsPerMeterX(dotsPerMetre);
        i.setDotsPerMeterY(dotsPerMetre);
        return i;
    }();
    return image;
}

struct Measured {
    QFont font;
    QFontMetricsF metrics;
};

// Fonts and their metrics for each style, made once: reports measure thousands of texts in a few styles.
const Measured& measured(const TextStyle& style) {
    static QHash<quint64, std::shared_ptr<Measured>> cache;
    // The size to the hundredth of a point and the weight make the key: 10 pt bold gives (1000 <<
    // 1) | 1 = 2001. Colour is left out, as it changes no measure.
    const quint64 key = (quint64(qRound(style.points * 100)) << 1) | (style.bold ? 1 : 0);
    auto it = cache.find(key);
    if (it == cache.end()) {
        const QFont f = font(style);
        // Held through shared_ptr, so the Measured returned by reference keeps its address when
        // the hash grows.
        it = cache.insert(key, std::make_shared<Measured>(Measured{f, QFontMetricsF(f, &reference())}));
    }
    return **it;
}

} // namespace

QString fontFamily() {
    static const QString family = QFontDatabase::hasFamily(QStringLiteral("Arial"))
                                      ? QStringLiteral("Arial")
                                      : QStringLiteral("Liberation Sans");
    return family;
}

QFont font(const TextStyle& style) {
    QFont f(fontFamily());
    f.setPointSizeF(style.points);
    f.setBold(style.bold);
    f.setKerning(false);
    return f;
}

double TextMetrics::width(const TextStyle& style, const QString& text) {
    return measured(style).metrics.horizontalAdvance(text) * MmPerDot;
}

const QFont& TextMetrics::font(const TextStyle& style) {
    return measured(style).font;
}

double TextMetrics::lineHeight(const TextStyle& style) {
    return measured(style).metrics.height() * MmPerDot;
}

QStringList TextMetrics::wrap(const TextStyle& style, const QString& text, double width) {
    QStringList lines;
    const Measured& m = measured(style);
    const qreal dots = width / MmPerDot;
    QString prepared = text;
    // Windows line ends become single breaks, so no '\r' is measured or printed.
    prepared.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString& paragraph : prepared.split(u'\n')) {
        // An empty paragraph, from two breaks in a row, still takes a line.
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, m.font, &reference());
        QTextOption option;
        // A word longer than the width is broken inside it instead of overflowing.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(dots);
            QString part = paragraph.mid(line.textStart(), line.textLength());
            // Spaces at a break are dropped from the line's text.
            while (part.endsWith(u' '))
                part.chop(1);
            lines << part;
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace Report
