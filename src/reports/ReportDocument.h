#pragma once

#include "reports/PreparedReport.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QVector>
#include <memory>

// A report read page by page: the preview, the printer and the PDF ask for the pages they paint, and only a
// few laid-out pages are held at once. The pages are laid out as they are first asked for, noting where each
// starts; a page asked for again after it was let go is laid out again from there. A report already laid out
// whole (a receipt, a booklet) can be read the same way.
namespace Report {

class Layout;
class Source;
struct Template;

class Document {
public:
    // The template is copied; the source must outlive the document, which finishes it when destroyed.
    Document(const Template& report, Source& source);
    explicit Document(Prepared prepared);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const QString& name() const { return m_name; }
    // A page that follows its content is as long as that, measured when the document is made.
    QSizeF pageSize() const { return m_pageSize; }
    bool followsContent() const { return m_followsContent; }
    const QVector<QImage>& pictures() const;

    // Whether the page (from 0) exists, laying the report out as far as it to know.
    bool has(int page);
    // The pages known so far: all of them once complete().
    int knownPages() const;
    bool complete() const;
    // Lays out up to this many more pages past what is known, to count them; returns complete().
    bool countFurther(int pages);
    // Every page, counting them to the end first.
    int pageCount();
    // The rows a data band printed over the whole report (counting the pages to the end first).
    int rowsPrinted(const QString& band);
    // The page (from 0), laid out again if it was let go. Throws std::out_of_range past the last page.
    std::shared_ptr<const Page> page(int index);

    // How many laid-out pages are kept for asking again (at least one).
    void setPagesHeld(int pages);
    // The most laid-out pages held at once so far, the one being painted included.
    int mostPagesHeld() const { return m_mostHeld; }

    // Every page in memory at once: for small reports and for reading them in tests.
    Prepared prepared();

private:
    std::shared_ptr<const Page> keep(int index, Page page);

    QString m_name;
    QSizeF m_pageSize;
    bool m_followsContent = false;
    std::unique_ptr<Layout> m_layout;        // null when the pages were laid out beforehand
    std::shared_ptr<const Prepared> m_whole; // those pages
    struct Held {
        int index;
        std::shared_ptr<const Page> page;
    };
    QVector<Held> m_held; // most recently asked first
    int m_budget = 4;
    // Pages laid out and not yet let go by anyone, shared with their deleters.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    int m_mostHeld = 0;
};

} // namespace Report
