/*
 * Draws the reports' baselines with QPainter in millimetre coordinates, scaled to 1200 dpi device
 * pixels by px. CustomerPage holds the customer list's fonts, logo and field places, and draws its
 * title, customer blocks, summary and footer. customerList streams rows into a PDF through
 * writePdf, starting a page when a 78 mm block no longer fits above the footer. customerListEnds
 * paints only the first and last pages on an image, reading just the rows they show. cashFlow lays
 * out the landscape cash flow with wrapped descriptions, shrunk figures and a running total.
 */
#include "HandDrawnReports.h"

#include "data/Ledger.h"
#include "platform/core/Clock.h"
#include "platform/core/Connection.h"
#include "platform/core/Formats.h"
#include "reports/TextMetrics.h"

#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <cmath>
#include <memory>

namespace HandDrawn {

namespace {

constexpr int Dpi = 1200;
// 1200 / 25.4 is about 47.24 device pixels per millimetre, so a 10 mm margin is about 472 pixels.
constexpr double Px = Dpi / 25.4; // device pixels to the millimetre

using Report::TextMetrics;
using Report::TextStyle;

const QColor Red(255, 0, 0);
const QColor Green(0, 128, 0);
const QColor Blue(0, 0, 255);

// Every coordinate is millimetres from the paper's top left; px turns a box into device pixels.
QRectF px(double x, double y, double w, double h) {
    return QRectF(x * Px, y * Px, w * Px, h * Px);
}

// A text in its box, cut at it; pen and font are the caller's.
void put(QPainter& p, double x, double y, double w, double h, int align, const QString& text) {
    // TextSingleLine keeps line breaks inside a value from spilling under the box.
    p.drawText(px(x, y, w, h), align | Qt::TextSingleLine, text);
}

// A label that is as wide as its text.
double label(QPainter& p, const TextStyle& style, double x, double y, double h, const QString& text) {
    // 0.6 mm of slack over the measured width keeps the last glyph from being cut; the width is
    // answered so a caller can place text after it.
    const double w = TextMetrics::width(style, text) + 0.6;
    p.drawText(px(x, y, w, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    return w;
}

void frame(QPainter& p, double x, double y, double w, double h) {
    // A 0.25 mm pen; pen and brush stay set, so callers set the pen again before drawing text.
    p.setPen(QPen(Qt::black, 0.25 * Px));
    p.setBrush(Qt::NoBrush);
    p.drawRect(px(x, y, w, h));
}

void logo(QPainter& p, const QImage& image, double x, double y, double w, double h) {
    const QRectF box = px(x, y, w, h);
    // Scaled to fit the box keeping its proportions, then centred: a 200 by 100 image in a 39 by
    // 24 mm box becomes 39 by 19.5 mm with 2.25 mm above and below.
    const QSizeF fitted = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(box.left() + (box.width() - fitted.width()) / 2,
                       box.top() + (box.height() - fitted.height()) / 2, fitted.width(), fitted.height()),
                image);
}

QFont fontOf(const TextStyle& s) {
    return Report::font(s);
}

// The customer list: A4 portrait, 10 mm margins, a 78 mm block a customer.
struct CustomerPage {
    // Kept as a style as well as a font, because label and the caption placement measure widths
    // from the style.
    const TextStyle labelStyle{9, true, Qt::black};
    const QFont labelFont = fontOf(labelStyle);
    const QFont valueFont = fontOf({11, true, Qt::black});
    const QFont titleFont = fontOf({18, true, Qt::black});
    const QFont dateFont = fontOf({10, true, Qt::black});
    const QFont footerFont = fontOf({9, false, Qt::black});
    const QImage picture{QStringLiteral(":/img/logo.png")};

    // Label offsets are added to the 10 mm margin and the block's top; column indexes the row, and
    // the value is drawn in its own box and colour.
    struct Field {
        const char* label;
        double labelLeft;
        double labelTop;
        int column;
        double left;
        double top;
        double width;
        QColor colour;
    };
    // Columns of "select NOME, TELEFONE, CPF, RG, ENDERECO, NUMERO, BAIRRO, CIDADE, ESTADO, CEP, OBS, DATA".
    const Field fields[10] = {
        {"Nome:", 10, 5, 0, 24, 5, 98, Blue},        {"Telefone:", 126, 5, 1, 143, 5, 30, Green},
        {"CPF:", 10, 13, 2, 22, 13, 30, Red},        {"RG:", 59, 13, 3, 68, 13, 30, Blue},
        {"Endereço:", 10, 23, 4, 29, 23, 106, Blue}, {"N°", 141, 22, 5, 148, 22, 21, Blue},
        {"Bairro:", 10, 34, 6, 24, 34, 49, Blue},    {"Cidade:", 75, 34, 7, 91, 34, 35, Blue},
        {"Estado:", 128, 34, 8, 143, 34, 7, Blue},   {"CEP:", 154, 34, 9, 166, 34, 21, Blue},
    };

    void title(QPainter& p, const QString& firstDate) const {
        // The title band is 28 mm high, matching the 28 mm the callers add before the first block.
        frame(p, 10, 10, 190, 28);
        logo(p, picture, 14, 11, 39, 24);
        p.setFont(titleFont);
        p.setPen(Qt::black);
        const QString heading = QStringLiteral("RELATÓRIO DE CLIENTES");
        // Centred in the 190 mm frame: x = 10 + (190 - w) / 2.
        const double w = TextMetrics::width({18, true, Qt::black}, heading) + 0.6;
        p.drawText(px(10 + (190 - w) / 2, 14, w, 8), Qt::AlignLeft | Qt::AlignTop, heading);
        p.setFont(dateFont);
        p.setPen(Blue);
        put(p, 160, 31, 40, 5, Qt::AlignLeft | Qt::AlignTop, firstDate);
        p.setFont(labelFont);
        p.setPen(Qt::black);
        const QString caption = QStringLiteral("Data de Cadastro:");
        // The caption ends 1 mm left of the date, which starts at 160 mm.
        const double cw = TextMetrics::width(labelStyle, caption) + 0.6;
        label(p, labelStyle, 160 - 1 - cw, 31.5, 4.5, caption);
    }

    void customer(QPainter& p, double top, const Row& row) const {
        // Labels sit 0.5 mm below their values' tops.
        frame(p, 10, top, 190, 78);
        for (const Field& f : fields) {
            p.setFont(labelFont);
            p.setPen(Qt::black);
            label(p, labelStyle, 10 + f.labelLeft, top + f.labelTop + 0.5, 4.5, QString::fromUtf8(f.label));
            p.setFont(valueFont);
            p.setPen(f.colour);
            put(p, 10 + f.left, top + f.top, f.width, 5, Qt::AlignLeft | Qt::AlignTop,
                Formats::displayText(row.value(f.column)));
        }
        p.setFont(labelFont);
        p.setPen(Qt::black);
        label(p, labelStyle, 20, top + 45.5, 4.5, QStringLiteral("Obs:"));
        p.setFont(valueFont);
        p.setPen(Blue);
        // Column 10 is word-wrapped into a 156 by 25 mm box; column 11 is used only for the
        // title's date.
        p.drawText(px(20, top + 50, 156, 25), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   Formats::displayText(row.value(10)));
    }

    void summary(QPainter& p, double top, int count) const {
        frame(p, 10, top, 190, 9);
        p.setFont(labelFont);
        p.setPen(Qt::black);
        // The summary band is 9 mm high; callers check those 9 mm against the bottom before
        // drawing it.
        label(p, labelStyle, 134, top + 2.5, 4.5, QStringLiteral("Quantidade de Clientes:"));
        p.setFont(valueFont);
        p.setPen(Red);
        p.drawText(px(174, top + 2, 30, 5), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                   QString::number(count));
    }

    void footer(QPainter& p, int page) const {
        p.setFont(footerFont);
        p.setPen(Qt::black);
        // The footer sits at 282 mm, just below the 281 mm bottom that the blocks keep above.
        label(p, {9, false, Qt::black}, 172, 282, 4.5, QStringLiteral("Página"));
        put(p, 184, 282, 16, 4.5, Qt::AlignRight | Qt::AlignTop, QString::number(page));
    }
};

// The order has to match the fields' column indexes and the values 10 and 11 read by index.
const QString CustomerColumns =
    QStringLiteral("NOME, TELEFONE, CPF, RG, ENDERECO, NUMERO, BAIRRO, CIDADE, ESTADO, CEP, OBS, DATA");

QPageLayout portrait() {
    // An exact A4 sheet without margins, so the millimetre coordinates count from the paper's
    // edge.
    return QPageLayout(QPageSize(QSizeF(210, 297), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
}

// A PDF as the program writes one: 1200 dpi, compressed, the file replaced once whole.
template <typename Draw>
void writePdf(const QString& path, const QString& title, const QPageLayout& layout, Draw&& draw) {
    // QSaveFile leaves the old file until commit; the writer and painter end with their block,
    // finishing the PDF before the file is replaced.
    QSaveFile file(path);
    file.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Brolavi"));
        writer.setResolution(Dpi);
        writer.setPageLayout(layout);
        QPainter p(&writer);
        draw(writer, p);
    }
    file.commit();
}

} // namespace

Answer customerList(Connection& connection, const QString& pdfPath) {
    Answer a;
    writePdf(pdfPath, QStringLiteral("RelCliente"), portrait(), [&](QPdfWriter& writer, QPainter& p) {
        const CustomerPage page;
        const std::unique_ptr<Cursor> cursor = connection.openCursor(
            QStringLiteral("select %1 from TABCADCLI where NOME <> ? order by CODIGO").arg(CustomerColumns),
            {LedgerWords::WalkInCustomer});
        // 281 mm: the page's 297 less a 10 mm margin and 6 mm for the footer.
        const double bottom = 297 - 10 - 6;
        double y = 10;
        Row row;
        while (cursor->next(row)) {
            // The title is drawn with the first row and takes its date.
            if (a.pages == 0) {
                a.pages = 1;
                page.title(p, Formats::displayText(row.value(11)));
                y += 28;
            } else if (y + 78 > bottom) {
                page.footer(p, a.pages);
                writer.newPage();
                ++a.pages;
                y = 10;
            }
            page.customer(p, y, row);
            y += 78;
            ++a.rows;
        }
        // After three blocks on the first page y is 272, and 272 + 9 = 281 is not over bottom, so
        // the summary stays on that page.
        if (y + 9 > bottom) {
            page.footer(p, a.pages);
            writer.newPage();
            ++a.pages;
            y = 10;
        }
        page.summary(p, y, a.rows);
        page.footer(p, a.pages);
    });
    return a;
}

Answer customerListEnds(Connection& connection, QImage& image) {
    Answer a;
    a.rows = connection
                 .selectValue(QStringLiteral("select count(*) from TABCADCLI where NOME <> ?"),
                              {LedgerWords::WalkInCustomer})
                 .toInt();
    // Three customers to a page, the summary with the last ones when it fits.
    a.pages = std::max(1, (a.rows + 2) / 3);
    // Rows on the last page: 10 rows give (10 + 2) / 3 = 4 pages and 10 - 9 = 1 row on the last.
    const int onLast = a.rows - (a.pages - 1) * 3;
    const CustomerPage page;
    QPainter p(&image);
    image.fill(Qt::white);
    // Scales the 210 mm width to the image's width: 1000 pixels / about 9921 device pixels is
    // about 0.1008.
    const double fit = image.width() / (210 * Px);
    // Both pages are painted on the same image, the last over the first after a white fill; save
    // and restore keep the scale from compounding between them.
    auto draw = [&](const QString& sql, const QVariantList& params, int number, bool first) {
        p.save();
        p.scale(fit, fit);
        p.fillRect(px(0, 0, 210, 297), Qt::white);
        const std::unique_ptr<Cursor> cursor = connection.openCursor(sql, params);
        QVector<Row> rows;
        Row row;
        while (cursor->next(row)) {
            // The last page is read in descending CODIGO; prepending puts its rows back in
            // ascending order.
            if (first)
                rows.append(row);
            else
                rows.prepend(row);
        }
        double y = 10;
        if (first && !rows.isEmpty()) {
            page.title(p, Formats::displayText(rows.first().value(11)));
            y += 28;
        }
        for (const Row& r : std::as_const(rows)) {
            page.customer(p, y, r);
            y += 78;
        }
        // Only the last page has the summary, with the count of every listed customer.
        if (!first)
            page.summary(p, y, a.rows);
        page.footer(p, number);
        p.restore();
    };
    draw(QStringLiteral("select first 3 %1 from TABCADCLI where NOME <> ? order by CODIGO")
             .arg(CustomerColumns),
         {LedgerWords::WalkInCustomer}, 1, true);
    // The first arg fills %1 with the columns and the second fills %2 with the last page's row
    // count.
    draw(QStringLiteral("select first %2 %1 from TABCADCLI where NOME <> ? order by CODIGO desc")
             .arg(CustomerColumns)
             .arg(onLast),
         {LedgerWords::WalkInCustomer}, a.pages, false);
    return a;
}

Answer cashFlow(Connection& connection, const QString& sql, const QVariantList& params, const QDate& from,
                const QDate& to, const QString& pdfPath) {
    Answer a;
    // The same A4 sheet turned: 297 mm across and 210 mm down, so frames are 277 mm wide inside 10
    // mm margins.
    const QPageLayout landscape(
        QPageSize(QSizeF(210, 297), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
        QPageLayout::Landscape, QMarginsF(), QPageLayout::Millimeter);
    writePdf(pdfPath, QStringLiteral("Relatorio"), landscape, [&](QPdfWriter& writer, QPainter& p) {
        struct Column {
            const char* field;
            const char* caption;
            double left;
            double width;
            int align;
            bool value;
        };
        // Each column gives its result field, caption, left and width in millimetres from the
        // margin, alignment, and whether its text shrinks to fit.
        static const Column columns[] = {
            {"DATA", "Data", 3, 15, Qt::AlignHCenter, true},
            {"NOME", "Nome", 19, 51, Qt::AlignLeft, false},
            {"DESCRICAO", "Descrição", 71, 55, Qt::AlignLeft, false},
            {"PARCELA", "Modalidade", 127, 17, Qt::AlignHCenter, false},
            {"QUANTIDADE", "Quantidade", 146, 15, Qt::AlignHCenter, true},
            {"VALOR_UN", "Valor Unitário", 163, 23, Qt::AlignRight, true},
            {"VALOR", "Valor", 188, 23, Qt::AlignRight, true},
            {"DATA_VENC", "Vencimento", 213, 17, Qt::AlignHCenter, true},
            {"DATA_PAG", "Data Pagamento", 232, 24, Qt::AlignHCenter, true},
            {"FORM_PAG", "Forma Pagamento", 257, 19, Qt::AlignHCenter, false},
        };
        const TextStyle small{9, true, Qt::black};
        const TextStyle caption{8, true, Qt::black};
        const TextStyle plain{7, false, Qt::black};
        const TextStyle bold{7, true, Qt::black};
        const TextStyle total{12, true, Blue};
        const QFont smallFont = fontOf(small);
        const QFont captionFont = fontOf(caption);
        const QFont plainFont = fontOf(plain);
        const QFont boldFont = fontOf(bold);
        const QFont footerFont = fontOf({9, false, Qt::black});
        const QImage picture(QStringLiteral(":/img/logo.png"));
        // Height in millimetres of one wrapped line of description.
        const double line = TextMetrics::lineHeight(plain);
        // 194 mm: the page's 210 less the margin and 6 mm for the footer.
        const double bottom = 210 - 10 - 6;

        const std::unique_ptr<Cursor> cursor = connection.openCursor(sql, params);
        int at[10];
        // Columns are found by name, so the statement's column order does not matter.
        for (int c = 0; c < 10; ++c)
            at[c] = int(cursor->columnNames().indexOf(QLatin1String(columns[c].field)));

        // Right-aligns text to end gap mm inside the right edge at 287 mm and answers its left x,
        // so a caption can be put before it.
        auto right = [&](const TextStyle& style, double gap, double y, double h, const QString& text) {
            const double w = TextMetrics::width(style, text) + 0.6;
            const double x = 10 + 277 - gap - w;
            p.drawText(px(x, y, w, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
            return x;
        };
        auto header = [&] {
            p.setFont(captionFont);
            p.setPen(Qt::black);
            // Below the 25 mm title band on the first page, at the top margin on the others; rows
            // start 13 mm lower.
            const double top = a.pages == 1 ? 35 : 10;
            for (const Column& c : columns) {
                const QString text = QString::fromUtf8(c.caption);
                // The two long captions wrap in a 20 mm box centred on their column.
                if (QLatin1String(c.field) == QLatin1String("DATA_PAG") ||
                    QLatin1String(c.field) == QLatin1String("FORM_PAG"))
                    p.drawText(px(10 + c.left + (c.width - 20) / 2, top, 20, 13),
                               Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap, text);
                else
                    p.drawText(px(10 + c.left, top + 4, c.width, 4),
                               c.align | Qt::AlignTop | Qt::TextDontClip, text);
            }
            return top + 13;
        };
        auto footer = [&] {
            p.setFont(footerFont);
            p.setPen(Qt::black);
            const TextStyle style{9, false, Qt::black};
            // The page number ends 1 mm inside the right edge and its word goes 1 mm to its left.
            const double x = right(style, 1, 195, 4.5, QString::number(a.pages));
            const QString word = QStringLiteral("Página");
            const double w = TextMetrics::width(style, word) + 0.6;
            p.drawText(px(x - 1 - w, 195, w, 4.5), Qt::AlignLeft | Qt::AlignTop, word);
        };
        // Closes the current page with its footer and answers where rows start on the new one.
        auto newPage = [&] {
            footer();
            writer.newPage();
            ++a.pages;
            return header();
        };

        // The title.
        a.pages = 1;
        frame(p, 10, 10, 277, 25);
        logo(p, picture, 16, 11, 33, 23);
        p.setPen(Qt::black);
        p.setFont(fontOf({18, true, Qt::black}));
        const QString heading = QStringLiteral("RELATÓRIO");
        const double hw = TextMetrics::width({18, true, Qt::black}, heading) + 0.6;
        p.drawText(px(10 + (277 - hw) / 2, 11, hw, 8), Qt::AlignLeft | Qt::AlignTop, heading);
        p.setFont(smallFont);
        // The date is right-aligned at the top with its label put before it.
        const double dateLeft = right(small, 1, 12, 4.5, Formats::date(Clock::today()));
        const double dw = TextMetrics::width(small, QStringLiteral("Data:")) + 0.6;
        p.drawText(px(dateLeft - 1 - dw, 12, dw, 4.5), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Data:"));
        p.setFont(fontOf({14, true, Red}));
        p.setPen(Red);
        right({14, true, Red}, 1, 19, 6.5, QStringLiteral("NÃO PAGAS"));
        p.setFont(smallFont);
        p.setPen(Qt::black);
        put(p, 191, 28, 15, 4.5, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Período:"));
        label(p, small, 206, 28, 4.5, Formats::date(from));
        label(p, small, 227, 28, 4.5, QStringLiteral("Até"));
        label(p, small, 236, 28, 4.5, Formats::date(to));
        // On the first page rows start at 35 + 13 = 48 mm.
        double y = header();

        Currency sum;
        Row row;
        while (cursor->next(row)) {
            const QString description = Formats::displayText(row.value(at[2]));
            const QStringList lines = TextMetrics::wrap(plain, description, 55);
            // At least 9 mm, otherwise 2 mm plus a line per wrapped line: with 3 mm lines, four
            // lines give 14 mm.
            const double height = std::max(9.0, 2 + line * double(lines.size()));
            // The a.rows > 0 test keeps the first row on the first page even when it alone
            // overflows.
            if (a.rows > 0 && y + height > bottom)
                y = newPage();
            frame(p, 10, y, 277, height);
            p.setPen(Qt::black);
            for (int c = 0; c < 10; ++c) {
                const Column& col = columns[c];
                // The description is drawn from the lines already wrapped for the height.
                if (c == 2) {
                    p.setFont(plainFont);
                    double top = y + 1;
                    for (const QString& l : lines) {
                        p.drawText(px(10 + col.left, top, col.width, line),
                                   Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, l);
                        top += line;
                    }
                    continue;
                }
                const QString text = Formats::displayText(row.value(at[c]));
                // Column 5, the unit value, is bold.
                TextStyle style = c == 5 ? bold : plain;
                if (col.value) {
                    const double w = TextMetrics::width(style, text);
                    // Scaled by the width ratio and floored to 0.1 point: 7 pt text 26 mm wide in
                    // a 23 mm column gives 6.19, then 6.1.
                    if (w > col.width)
                        style.points = std::floor(style.points * col.width / w * 10) / 10;
                }
                // Unshrunk text reuses the prepared fonts; a shrunk size builds a font for that
                // cell.
                p.setFont(style.points == plain.points ? (c == 5 ? boldFont : plainFont) : fontOf(style));
                put(p, 10 + col.left, y + 1, col.width, 7, col.align | Qt::AlignTop, text);
            }
            // Only values convertible to Currency are added to the total.
            if (const QVariant v = row.value(cursor->columnNames().indexOf(QLatin1String("VALOR")));
                v.canConvert<Currency>())
                sum += v.value<Currency>();
            y += height;
            ++a.rows;
        }
        // The total needs 10 mm; otherwise it goes to a new page.
        if (y + 10 > bottom)
            y = newPage();
        p.setFont(fontOf(total));
        p.setPen(Blue);
        const QString sumText = Formats::displayText(QVariant::fromValue(sum));
        // The total is right-aligned with its caption 1 mm to its left.
        const double sx = right(total, 1, y + 3, 6, sumText);
        const double lw = TextMetrics::width(total, QStringLiteral("Valor Total:")) + 0.6;
        p.drawText(px(sx - 1 - lw, y + 3, lw, 6), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("Valor Total:"));
        footer();
    });
    return a;
}

} // namespace HandDrawn
