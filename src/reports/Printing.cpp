/*
 * Sends each report shown to the installed Printing, or to a static preview window when none is
 * installed.
 */
#include "reports/Printing.h"

#include "reports/ReportDocument.h"
#include "reports/ReportPreview.h"

namespace {
PreviewPrinting g_preview;
Printing* g_installed = nullptr;
} // namespace

Printing& Printing::instance() {
    return g_installed ? *g_installed : g_preview;
}

void Printing::install(Printing* printing) {
    g_installed = printing;
}

void Printing::show(const Report::Prepared& report, QWidget* parent) {
    // The Document lives only for this call, which preview blocks until the user closes it.
    Report::Document pages(report);
    instance().preview(pages, parent);
}

void PreviewPrinting::preview(Report::Document& report, QWidget* parent) {
    ReportPreview window(report, parent);
    // exec is modal; this returns once the window closes.
    window.exec();
}
