#pragma once

#include <QDate>
#include <QImage>
#include <QString>
#include <QVariantList>

class Connection;

// The reports' baselines: the same rows drawn by plain QPainter calls at the templates' places, page after
// page, as a careful hand would write them without a report engine. Each answers its rows and pages.
namespace HandDrawn {

struct Answer {
    int rows = 0;
    int pages = 0;
};

// The customer list over every customer but the walk-in one, written as a PDF.
Answer customerList(Connection& connection, const QString& pdfPath);
// Its first and last pages drawn on an image of the given size, a page's width across.
Answer customerListEnds(Connection& connection, QImage& image);
// The cash flow's unpaid entries of every customer between two days, written as a PDF.
Answer cashFlow(Connection& connection, const QString& sql, const QVariantList& params, const QDate& from,
                const QDate& to, const QString& pdfPath);

} // namespace HandDrawn
