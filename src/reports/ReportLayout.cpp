#include "reports/ReportLayout.h"

#include "platform/core/Clock.h"
#include "platform/core/Formats.h"
#include "platform/widgets/Messages.h"
#include "reports/Expression.h"
#include "reports/TextMetrics.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>

namespace Report {

namespace {

// Room around a growing text so that its last letter is never clipped.
constexpr double GrowPadding = 0.6;
constexpr double Epsilon = 0.001;
// Between a label and the value it stands left of, about a space of the small type.
constexpr double LeftOfGap = 1.0;
// A shrinking text's type goes down in tenths of a point, and no further than this (where it stops being
// type at all: the loop must end).
constexpr double ShrinkStep = 0.1;
constexpr double SmallestPoints = 1.0;
constexpr std::size_t ShrunkKept = 4096;

bool fits(const TextStyle& style, const QString& text, const QSizeF& box, bool wraps) {
    if (!wraps)
        return TextMetrics::width(style, text) <= box.width() + Epsilon;
    const QStringList lines = TextMetrics::wrap(style, text, box.width());
    if (TextMetrics::lineHeight(style) * double(lines.size()) > box.height() + Epsilon)
        return false;
    return std::all_of(lines.begin(), lines.end(), [&](const QString& line) {
        return TextMetrics::width(style, line) <= box.width() + Epsilon;
    });
}

// The largest type, down from the object's own, at which its text fits the box.
TextStyle shrunk(const Object& o, const QString& text, const QSizeF& box) {
    TextStyle style = o.style;
    if (!o.wraps) {
        // A line's width goes with its size: start next to the answer rather than walk down to it.
        const double width = TextMetrics::width(style, text);
        if (width > box.width() + Epsilon)
            style.points = std::floor(style.points * box.width() / width / ShrinkStep) * ShrinkStep;
    }
    while (style.points > SmallestPoints && !fits(style, text, box, o.wraps))
        style.points = std::max(SmallestPoints, std::round((style.points - ShrinkStep) * 100) / 100);
    return style;
}

// One object of a band as it prints this time, in the band's coordinates.
struct Placed {
    const Object* object = nullptr;
    QRectF rect;
    QString text;
    TextStyle style; // the object's, or smaller where it shrinks to fit
    QStringList lines;
    double grew = 0; // how much taller a stretching text became than its box
};

struct Measured {
    double height = 0;
    QVector<Placed> objects;
};

} // namespace

// The layout runs page by page: the state between two pages is what a page starts from, kept for every page
// as a checkpoint so that any page can be laid out again on its own.
class Layout {
public:
    Layout(const Template& report, Source& source)
        : m_report(report)
        , m_source(source) {
        m_context.date = Formats::date(Clock::today());
        m_context.counts = &m_counts;
        for (const Band& band : m_report.bands) {
            for (const Object& o : band.objects) {
                if (o.kind == Object::Kind::Text)
                    m_expressions.insert(
                        &o, o.literal ? Expression::literal(o.text)
                                      : Expression::compile(o.text, m_report.dataset, &source.dataset()));
                else if (o.kind == Object::Kind::Picture)
                    m_pictures.insert(&o, pictureIndex(o));
            }
        }
        const Band* footer = m_report.band(BandKind::PageFooter);
        m_pageFooterHeight = footer ? footer->height : 0;
        m_data = m_report.band(BandKind::MasterData);
        for (BandKind kind : {BandKind::Footer, BandKind::Summary}) {
            if (const Band* band = m_report.band(kind))
                m_tail << band;
        }
        m_starts.append(Checkpoint{});
    }

    ~Layout() {
        try {
            m_source.finish();
        } catch (...) {
            // A destructor cannot throw; the report is done, only the table's current row is not put back.
            reportCurrentException();
        }
    }

    const QVector<QImage>& pictures() const { return m_imageList; }
    int knownPages() const { return int(m_starts.size()); }
    bool complete() const { return m_complete; }
    int printed(const QString& band) const { return m_finalCounts.value(band); }
    // How long the last page laid out is, to the bottom margin: a page that follows its content is that long.
    double length() const { return m_length; }

    // Lays out the page (from 0), which must be known. Only counting, the page's items are not made: only
    // the heights of the bands are measured, to find where the next page starts.
    Page page(int index, bool countOnly = false) {
        // A state reached by counting carries a band measured for its height alone.
        if (index != m_next || (m_counted && !countOnly)) {
            m_countOnly = countOnly;
            restore(index);
        }
        m_countOnly = countOnly;
        Page out = nextPage();
        m_counted = countOnly;
        ++m_next;
        if (m_phase == Phase::Done) {
            if (!m_complete)
                m_finalCounts = m_counts;
            m_complete = true;
        } else if (m_next == m_starts.size()) {
            m_starts.append(checkpoint());
        }
        return out;
    }

private:
    enum class Phase { Rows, Tail, Done };

    // Where a page starts: the band carried over from the page before (measured there, placed first here),
    // the rows counted so far, and the row or the closing band it goes on from.
    struct Checkpoint {
        Phase phase = Phase::Rows;
        bool first = true; // the first page: the rows start from the beginning
        QVariant position; // the source's place of the row carried over
        int tail = 0;      // the closing band carried over
        QHash<QString, int> counts;
        Row last; // the last row printed, once past the rows
    };

    Checkpoint checkpoint() const {
        Checkpoint c;
        c.phase = m_phase;
        c.first = false;
        if (m_phase == Phase::Rows)
            c.position = m_source.position();
        c.tail = m_tailAt;
        c.counts = m_counts;
        if (m_phase == Phase::Tail)
            c.last = m_last;
        return c;
    }

    void restore(int index) {
        const Checkpoint& c = m_starts.at(index);
        m_next = index;
        m_pageNumber = index;
        m_context.page = index; // a carried band was measured on the page before
        m_counts = c.counts;
        m_phase = c.phase;
        m_tailAt = c.tail;
        m_last = c.last;
        m_carried.reset();
        if (c.first) {
            m_started = false;
            return;
        }
        if (m_phase == Phase::Rows) {
            m_row = m_source.seek(c.position);
            m_context.row = &m_row;
            m_carried = measure(*m_data);
        } else {
            m_context.row = m_last.isEmpty() ? nullptr : &m_last;
            m_carried = measure(*m_tail.at(m_tailAt));
        }
    }

    Page nextPage() {
        Page page;
        m_page = &page;
        if (!m_started) {
            // The title of the first page reads the first row.
            m_row = m_source.first();
            m_context.row = &m_row;
            m_started = true;
        }
        startPage();
        if (m_phase == Phase::Rows && rowsPage())
            return page;
        if (m_phase == Phase::Tail && tailPage())
            return page;
        m_phase = Phase::Done;
        finishPage();
        return page;
    }

    // Places rows until one does not fit; true when the page ended there.
    bool rowsPage() {
        int onPage = 0;
        if (m_carried) {
            put(*m_data, *m_carried);
            m_carried.reset();
            ++onPage;
            m_last = m_row;
            m_row = m_source.next();
        }
        for (; m_data && !m_row.isEmpty(); m_row = m_source.next()) {
            ++m_counts[m_data->name];
            Measured m = measure(*m_data);
            if (onPage > 0 && m_y + m.height > bottom() + Epsilon) {
                m_carried = std::move(m);
                finishPage();
                return true;
            }
            put(*m_data, m);
            ++onPage;
            m_last = m_row;
        }
        m_phase = Phase::Tail;
        m_tailAt = 0;
        m_context.row = m_last.isEmpty() ? nullptr : &m_last;
        return false;
    }

    bool tailPage() {
        if (m_carried) {
            put(*m_tail.at(m_tailAt), *m_carried);
            m_carried.reset();
            ++m_tailAt;
        }
        for (; m_tailAt < m_tail.size(); ++m_tailAt) {
            Measured m = measure(*m_tail.at(m_tailAt));
            if (m_y + m.height > bottom() + Epsilon) {
                m_carried = std::move(m);
                finishPage();
                return true;
            }
            put(*m_tail.at(m_tailAt), m);
        }
        return false;
    }

    double bottom() const {
        if (m_report.followsContent())
            return std::numeric_limits<double>::infinity();
        return m_report.pageSize.height() - m_report.margins.bottom() - m_pageFooterHeight;
    }

    int pictureIndex(const Object& o) {
        m_imageList << (o.image.isNull() ? QImage(o.text) : o.image);
        return int(m_imageList.size() - 1);
    }

    void startPage() {
        m_context.page = ++m_pageNumber;
        m_y = m_report.margins.top();
        if (m_context.page == 1) {
            if (const Band* title = m_report.band(BandKind::ReportTitle))
                put(*title, measure(*title));
        }
        if (const Band* header = m_report.band(BandKind::PageHeader))
            put(*header, measure(*header));
    }

    void finishPage() {
        if (const Band* footer = m_report.band(BandKind::PageFooter)) {
            // A page that follows its content has no bottom to stand against: the footer closes the content.
            if (!m_report.followsContent())
                m_y = m_report.pageSize.height() - m_report.margins.bottom() - footer->height;
            put(*footer, measure(*footer));
        }
        m_length = m_y + m_report.margins.bottom();
    }

    Measured measure(const Band& band) {
        const double width = m_report.printableWidth();
        Measured m;
        m.height = band.height;
        m.objects.reserve(band.objects.size());
        for (const Object& o : band.objects) {
            // Counting pages needs only what makes a band taller.
            if (m_countOnly && !(o.wraps && o.stretches))
                continue;
            Placed p;
            p.object = &o;
            p.rect = o.rect;
            p.style = o.style;
            if (o.kind == Object::Kind::Text)
                p.text = m_expressions.find(&o)->evaluate(m_context);
            if (o.grows) {
                const double needed = TextMetrics::width(o.style, p.text) + GrowPadding;
                if (needed > p.rect.width()) {
                    const double extra = needed - p.rect.width();
                    if (o.align & Qt::AlignRight)
                        p.rect.moveLeft(p.rect.left() - extra);
                    else if (o.align & Qt::AlignHCenter)
                        p.rect.moveLeft(p.rect.left() - extra / 2);
                    p.rect.setWidth(needed);
                }
            }
            if (o.place == Place::RightEdge)
                p.rect.moveLeft(width - o.rect.left() - p.rect.width());
            else if (o.place == Place::Centred)
                p.rect.moveLeft((width - p.rect.width()) / 2);
            if (o.shrinks && !o.grows && !o.stretches && o.kind == Object::Kind::Text)
                p.style = shrunkStyle(o, p.text);
            if (o.wraps) {
                p.lines = TextMetrics::wrap(p.style, p.text, p.rect.width());
                const double line = TextMetrics::lineHeight(p.style);
                const double needed = line * double(p.lines.size());
                if (o.stretches && needed > p.rect.height()) {
                    p.grew = needed - p.rect.height();
                    p.rect.setHeight(needed);
                } else if (!o.stretches) {
                    const auto fit = qsizetype((p.rect.height() + Epsilon) / line);
                    if (p.lines.size() > fit)
                        p.lines.resize(std::max<qsizetype>(fit, 0));
                }
            }
            m.objects.append(std::move(p));
        }
        m.height += pushedDown(m.objects);
        // Objects placed against others, once those stand.
        for (Placed& p : m.objects) {
            if (p.object->place != Place::LeftOf)
                continue;
            for (const Placed& other : std::as_const(m.objects)) {
                if (other.object->name == p.object->leftOf) {
                    p.rect.moveLeft(other.rect.left() - LeftOfGap - p.rect.width());
                    break;
                }
            }
        }
        return m;
    }

    // Moves what stands below a text that grew taller down by as much, top to bottom so that a text moved
    // down moves what is below it too; returns the most anything's bottom moved, which the band grows by.
    static double pushedDown(QVector<Placed>& objects) {
        QVector<Placed*> order;
        order.reserve(objects.size());
        for (Placed& p : objects)
            order << &p;
        std::stable_sort(order.begin(), order.end(), [](const Placed* a, const Placed* b) {
            return a->object->rect.top() < b->object->rect.top();
        });
        double most = 0;
        for (qsizetype i = 0; i < order.size(); ++i) {
            Placed& below = *order[i];
            double shift = 0;
            for (qsizetype j = 0; j < i; ++j) {
                const Placed& above = *order[j];
                if (above.grew > 0 && above.object->rect.bottom() <= below.object->rect.top() + Epsilon)
                    shift = std::max(shift, above.rect.top() - above.object->rect.top() + above.grew);
            }
            below.rect.translate(0, shift);
            most = std::max(most, shift + below.grew);
        }
        return most;
    }

    // Slips repeat the same names on every row: each is fitted once (a shrinking object's box is its own).
    TextStyle shrunkStyle(const Object& o, const QString& text) {
        const auto key = std::make_pair(&o, text);
        auto it = m_shrunk.find(key);
        if (it == m_shrunk.end()) {
            if (m_shrunk.size() >= ShrunkKept)
                m_shrunk.clear();
            it = m_shrunk.emplace(key, shrunk(o, text, o.rect.size())).first;
        }
        return it->second;
    }

    void put(const Band& band, const Measured& m) {
        if (m_countOnly) {
            m_y += m.height;
            return;
        }
        Page& page = *m_page;
        const QPointF origin(m_report.margins.left(), m_y);
        if (band.framed) {
            Item frame;
            frame.kind = Item::Kind::Frame;
            frame.band = band.name;
            frame.rect = QRectF(origin, QSizeF(m_report.printableWidth(), m.height));
            page.items.append(std::move(frame));
        }
        for (const Placed& p : m.objects) {
            const Object& o = *p.object;
            Item item;
            item.band = band.name;
            item.name = o.name;
            item.rect = p.rect.translated(origin);
            if (o.kind == Object::Kind::Picture) {
                item.kind = Item::Kind::Picture;
                item.picture = m_pictures.value(&o);
            } else if (o.kind == Object::Kind::Line) {
                item.kind = Item::Kind::Line;
                item.dashed = o.dashed;
            } else {
                item.text = p.text;
                item.lines = p.lines;
                item.style = p.style;
                item.align = o.align;
                item.clip = !o.grows;
            }
            page.items.append(std::move(item));
        }
        m_y += m.height;
    }

    Template m_report;
    Source& m_source;
    Context m_context;
    QHash<QString, int> m_counts;
    QHash<const Object*, Expression> m_expressions;
    QHash<const Object*, int> m_pictures;
    QVector<QImage> m_imageList;
    // Shrunk sizes of the texts seen lately; forgotten now and then so that a long report does not keep one
    // for each of its names.
    std::map<std::pair<const Object*, QString>, TextStyle> m_shrunk;
    const Band* m_data = nullptr;
    QVector<const Band*> m_tail; // the footer and the summary, after the rows
    QVector<Checkpoint> m_starts;
    bool m_complete = false;
    QHash<QString, int> m_finalCounts;
    int m_next = 0; // the page the state stands before
    bool m_countOnly = false;
    bool m_counted = false; // the state was reached by counting
    bool m_started = false;
    Phase m_phase = Phase::Rows;
    int m_tailAt = 0;
    Row m_row;
    Row m_last;
    std::optional<Measured> m_carried;
    Page* m_page = nullptr;
    int m_pageNumber = 0;
    double m_pageFooterHeight = 0;
    double m_y = 0;
    double m_length = 0;
};

Document::Document(const Template& report, Source& source)
    : m_name(report.name)
    , m_pageSize(report.pageSize)
    , m_followsContent(report.followsContent())
    , m_layout(std::make_unique<Layout>(report, source)) {
    if (m_followsContent) {
        // The one page is measured first: its length is the paper's, which the preview and the printer
        // need before they paint it.
        countFurther(1);
        m_pageSize.setHeight(m_layout->length());
    }
}

Document::Document(Prepared prepared)
    : m_name(prepared.name)
    , m_pageSize(prepared.pageSize)
    , m_followsContent(prepared.followsContent)
    , m_whole(std::make_shared<const Prepared>(std::move(prepared))) {}

Document::~Document() = default;

const QVector<QImage>& Document::pictures() const {
    return m_layout ? m_layout->pictures() : m_whole->pictures;
}

int Document::rowsPrinted(const QString& band) {
    pageCount();
    if (m_layout)
        return m_layout->printed(band);
    return m_whole->framesOf(band);
}

int Document::knownPages() const {
    return m_layout ? m_layout->knownPages() : int(m_whole->pages.size());
}

bool Document::complete() const {
    return !m_layout || m_layout->complete();
}

bool Document::countFurther(int pages) {
    for (int i = 0; i < pages && !complete(); ++i) {
        // Only where the next page starts is kept.
        m_layout->page(knownPages() - 1, true);
    }
    return complete();
}

bool Document::has(int page) {
    if (page < 0)
        return false;
    while (page >= knownPages() && !complete())
        countFurther(1);
    return page < knownPages();
}

int Document::pageCount() {
    while (!countFurther(64)) {
    }
    return knownPages();
}

std::shared_ptr<const Page> Document::page(int index) {
    if (!has(index))
        throw std::out_of_range("no such page in the report");
    if (m_whole)
        return std::shared_ptr<const Page>(m_whole, &m_whole->pages.at(index));
    for (qsizetype i = 0; i < m_held.size(); ++i) {
        if (m_held[i].index == index) {
            Held found = m_held.takeAt(i);
            m_held.prepend(found);
            return found.page;
        }
    }
    return keep(index, m_layout->page(index));
}

std::shared_ptr<const Page> Document::keep(int index, Page page) {
    // Room first, so that the new page makes no more than the budget.
    while (!m_held.isEmpty() && m_held.size() >= m_budget)
        m_held.removeLast();
    ++*m_alive;
    m_mostHeld = std::max(m_mostHeld, *m_alive);
    std::shared_ptr<const Page> held(new Page(std::move(page)), [alive = m_alive](const Page* p) {
        --*alive;
        delete p;
    });
    m_held.prepend({index, held});
    return held;
}

void Document::setPagesHeld(int pages) {
    m_budget = std::max(1, pages);
    while (m_held.size() > m_budget)
        m_held.removeLast();
}

Prepared Document::prepared() {
    if (m_whole)
        return *m_whole;
    Prepared out;
    out.name = m_name;
    out.pageSize = m_pageSize;
    out.followsContent = m_followsContent;
    out.pictures = pictures();
    for (int p = 0; p < knownPages(); ++p)
        out.pages.append(m_layout->page(p));
    return out;
}

Prepared prepare(const Template& report, Source& source) {
    return Document(report, source).prepared();
}

} // namespace Report
