#pragma once

#include "reports/PreparedReport.h"
#include "reports/ReportDocument.h"

class QPainter;
class QPrinter;

// Paints laid-out pages on any device: the preview, a printer, a PDF file. The printer and the PDF ask for
// the pages one after the other, so a long report never has every page laid out at once.
namespace Report {

// Paints one page with the painter's origin at the paper's top left corner, at the device's resolution.
void paintPage(QPainter& painter, const Page& page, const QVector<QImage>& pictures);
void paintPage(QPainter& painter, const Prepared& report, int page);
void paintPage(QPainter& painter, Document& report, int page);
// The printer's paper and orientation made the report's, with no margins of its own.
void setUpPrinter(const Document& report, QPrinter& printer);
// Every page (or the printer's chosen range) on a printer already set up; the page size is the report's.
void print(Document& report, QPrinter& printer);
// Writes the pages as a PDF file; the file is replaced only when the whole document was written. Throws
// BrolaviError when it cannot be written.
void writePdf(Document& report, const QString& path);
void writePdf(const Prepared& report, const QString& path);

} // namespace Report
