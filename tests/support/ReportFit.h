#pragma once

#include "reports/PreparedReport.h"
#include "reports/TextMetrics.h"

#include <QFile>
#include <QRegularExpression>
#include <QSizeF>
#include <QStringList>
#include <algorithm>

// What a prepared report would print cut or on top of another text, measured as the layout measures: each
// entry names the page, the object and the text. Empty when every text is whole and apart.
namespace ReportFit {

inline QString where(int page, const Report::Item& item) {
    return QStringLiteral("page %1, %2 \"%3\" at %4pt")
        .arg(page + 1)
        .arg(item.name, item.text)
        .arg(item.style.points);
}

inline QString withoutBlanks(QString text) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.remove(blanks);
}

// A line wider than its box, or a wrapping text that lost lines past its box's height.
inline QStringList cutTexts(const Report::Prepared& report) {
    constexpr double Tolerance = 0.001;
    QStringList cut;
    for (int p = 0; p < report.pages.size(); ++p) {
        for (const Report::Item& item : report.pages[p].items) {
            if (item.kind != Report::Item::Kind::Text || item.text.isEmpty())
                continue;
            const QStringList lines = item.lines.isEmpty() ? QStringList{item.text} : item.lines;
            double widest = 0;
            for (const QString& line : lines)
                widest = std::max(widest, Report::TextMetrics::width(item.style, line));
            const double height = Report::TextMetrics::lineHeight(item.style) * double(lines.size());
            if (widest > item.rect.width() + Tolerance)
                cut << where(p, item) +
                           QStringLiteral(": %1 mm wide in %2").arg(widest).arg(item.rect.width());
            else if (!item.lines.isEmpty() && height > item.rect.height() + Tolerance)
                cut << where(p, item) +
                           QStringLiteral(": %1 mm tall in %2").arg(height).arg(item.rect.height());
            else if (withoutBlanks(lines.join(QString())) != withoutBlanks(item.text))
                cut << where(p, item) + QStringLiteral(": only \"%1\" printed").arg(lines.join(u'|'));
        }
    }
    return cut;
}

// Pairs of texts whose boxes overlap on the page: one would print over the other.
inline QStringList overlappingTexts(const Report::Prepared& report) {
    constexpr double Tolerance = 0.001;
    QStringList overlapping;
    for (int p = 0; p < report.pages.size(); ++p) {
        QVector<const Report::Item*> texts;
        for (const Report::Item& item : report.pages[p].items)
            if (item.kind == Report::Item::Kind::Text && !item.text.isEmpty())
                texts << &item;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            for (qsizetype j = i + 1; j < texts.size(); ++j) {
                const QRectF both = texts[i]->rect.intersected(texts[j]->rect);
                if (both.width() > Tolerance && both.height() > Tolerance)
                    overlapping << where(p, *texts[i]) + QStringLiteral(" over ") + where(p, *texts[j]);
            }
        }
    }
    return overlapping;
}

// Texts, pictures and lines that reach past the edges of the paper.
inline QStringList offThePaper(const Report::Prepared& report) {
    constexpr double Tolerance = 0.001;
    QStringList off;
    for (int p = 0; p < report.pages.size(); ++p) {
        for (const Report::Item& item : report.pages[p].items) {
            const QRectF& r = item.rect;
            if (r.left() < -Tolerance || r.top() < -Tolerance ||
                r.right() > report.pageSize.width() + Tolerance ||
                r.bottom() > report.pageSize.height() + Tolerance)
                off << where(p, item) + QStringLiteral(": %1,%2 to %3,%4 mm on %5 by %6")
                                            .arg(r.left())
                                            .arg(r.top())
                                            .arg(r.right())
                                            .arg(r.bottom())
                                            .arg(report.pageSize.width())
                                            .arg(report.pageSize.height());
        }
    }
    return off;
}

// A PDF's page is a whole number of points: half a point either way of the size laid out.
constexpr double PdfRounding = 0.5 * 25.4 / 72;

// The pages of a PDF file and each one's size in millimetres, as its page objects give them.
inline QVector<QSizeF> pdfPages(const QString& path) {
    constexpr double PointsPerMm = 72 / 25.4;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString pdf = QString::fromLatin1(file.readAll());
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    static const QRegularExpression box(
        QStringLiteral("/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s*\\]"));
    QVector<QSizeF> sizes;
    for (auto m = box.globalMatch(pdf); m.hasNext();) {
        const QRegularExpressionMatch b = m.next();
        sizes << QSizeF((b.captured(3).toDouble() - b.captured(1).toDouble()) / PointsPerMm,
                        (b.captured(4).toDouble() - b.captured(2).toDouble()) / PointsPerMm);
    }
    // A page without a box of its own, or a box shared by the pages: not this reading.
    if (sizes.size() != pdf.count(page))
        return {};
    return sizes;
}

} // namespace ReportFit
