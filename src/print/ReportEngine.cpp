/*
 * Turns a report definition and a stream of records into laid-out pages. The run walks the source
 * once, comparing group keys from record to record to decide which footers and headers to print,
 * and sends each band through one placement routine that runs its hook, breaks the page when
 * needed and emits positioned items. Placement, page breaks and totals share one mutable state:
 * the current y, the open page, the record being printed and one accumulator per group level plus
 * one for the report. Finished pages go straight to a sink, or stay in the model until the end
 * when some text needs the page count.
 */
#include "print/ReportEngine.h"

#include "common/Clock.h"
#include "print/TextMeasure.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QtDebug>
#include <optional>

namespace zentra::print {

namespace {

// Slack for the fit test in placeBand, so that rounding in the summed heights does not push out a
// band that exactly fills the page.
constexpr double Epsilon = 0.01; // mm

bool isPageBand(BandKind k)
{
    return k == BandKind::PageHeader || k == BandKind::PageFooter;
}

// A string that the plain conversion rejects is tried again in Brazilian notation: "1.234,50"
// fails first, then gives 1234.5. What neither reads counts as 0, so one bad value does not spoil
// a sum.
double asNumber(const QVariant& v)
{
    bool ok = false;
    double d = v.toDouble(&ok);
    if (!ok && v.typeId() == QMetaType::QString) {
        static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
        d = brasil.toDouble(v.toString().trimmed(), &ok);
    }
    return ok ? d : 0.0;
}

// A page number needs the total only when its template holds %2, as in "%1 de %2"; with %1 alone
// its pages need not be held.
bool needsPageCount(const Element& e)
{
    return e.system == SystemField::PageCount
        || (e.system == SystemField::PageNumber && e.text.contains(QLatin1String("%2")));
}

QString fillTemplate(const QString& templ, const QString& value)
{
    // Without a template the value prints alone; with "Total: %1" and 12 the result is "Total:
    // 12".
    if (templ.isEmpty())
        return value;
    QString out = templ;
    out.replace(QLatin1String("%1"), value);
    return out;
}

class EmptyRecord : public DataSource {
public:
    // The first call sets m_done and answers true, the later ones false, so the source yields
    // exactly one record.
    bool next() override { return !m_done && (m_done = true); }
    QVariant value(const QString&) const override { return {}; }
    QStringList fieldNames() const override { return {}; }

private:
    bool m_done = false;
};

} // namespace

// One run of a report over its data: the layout state.
class ReportRun {
public:
    ReportRun(const Report& report, DataSource& source, PageSink* sink = nullptr);
    PageModel execute();

    // Stays right whether pages are held or handed over: with 3 pages given to the sink and 1 open
    // in the model it answers 4.
    int pageNumber() const { return m_handedOver + int(m_model.pages.size()); }
    QDateTime emission() const { return m_now; }
    qint64 count(int level) const { return m_acc[accIndex(level)].count; }
    double sum(const QString& field, int level) const;
    int resolveLevel(int level, int bandLevel) const;

private:
    struct Accumulator {
        qint64 count = 0;
        QHash<QString, double> sums; // lower-case field -> sum
    };
    // Page and item are indexes, since the lists they point into still grow. The element is a copy
    // because it may come from a hook's BandPrint, which is gone once the band is placed.
    struct Deferred {
        int page;
        int item;
        Element element;
        int pageNumber;
    };

    // Room a band keeps below itself for what must follow on the same page.
    double keepRoom(const Band& band, int groupLevel) const;
    // Levels outside the groups fall on the last accumulator, the report's: with 2 groups, 0 and 1
    // stand for themselves while -1 and 5 both give 2.
    int accIndex(int level) const { return level >= 0 && level < m_groups ? level : m_groups; }
    bool placeBand(const Band& band, int groupLevel, bool startOfPage = false);
    void newPage();
    void finishPage(bool last);
    void handOver();
    void emitElements(const std::deque<Element>& elements, const QPointF& origin, BandKind kind, int groupLevel);
    void emitText(const Element& e, const QString& text, const QPointF& origin, BandKind kind);
    QString systemText(const Element& e, int pageNumber, int pageCount) const;
    QFont fontOf(const TextStyle& s);
    void accumulate();
    void resetAccumulators(int fromLevel);

    const Report& m_report;
    DataSource& m_source;
    // Points at m_source while a record is being printed and at m_last for closing bands. Page
    // bands and repeated headers use whatever it points at when the page breaks.
    const Record* m_record; // the record bands print now
    RecordSnapshot m_last;  // the last record read, for footers and the summary
    PageModel m_model;
    TextMeasure m_measure;
    QDateTime m_now;
    QRectF m_body;
    double m_limit = 0; // lowest y a body band may reach
    double m_y = 0;
    bool m_pageOpen = false;
    // Set by bands in the normal flow, not by those newPage puts at the top; a page without body
    // is not broken again, which would leave it blank.
    bool m_pageHasBody = false;
    // A break asked for by newPageAfter waits here until another body band comes, so the last band
    // of a report leaves no blank page behind it.
    bool m_breakPending = false;
    int m_groups = 0;
    // True from the moment a group's header is placed until its footer is; newPage repeats the
    // headers of these groups only.
    std::vector<bool> m_groupOpen;
    std::vector<Accumulator> m_acc; // one per group level, then the report
    QStringList m_sumFields;
    std::vector<Deferred> m_deferred;
    PageSink* m_sink;
    bool m_holdPages = true; // until the end: some text needs the page count
    int m_handedOver = 0;    // pages already given to the sink
    struct FontKey {
        QString family;
        double size;
        int flags;
        bool operator==(const FontKey& o) const { return family == o.family && size == o.size && flags == o.flags; }
    };
    friend size_t qHash(const FontKey& k, size_t seed) { return qHashMulti(seed, k.family, k.size, k.flags); }
    QHash<FontKey, QFont> m_fonts;
};

// ---------------------------------------------------------------- BandPrint

BandPrint::BandPrint(ReportRun& run, const Band& band, const Record& record, int groupLevel)
    : m_run(run), m_band(band), m_record(record), m_groupLevel(groupLevel),
      m_elements(band.elements()), m_height(band.height)
{
}

int BandPrint::pageNumber() const { return m_run.pageNumber(); }
QDateTime BandPrint::emission() const { return m_run.emission(); }

qint64 BandPrint::count(int level) const
{
    // The default level means the band's own group, so the same hook code works in the footer of
    // any level.
    return m_run.count(m_run.resolveLevel(level, m_groupLevel));
}

double BandPrint::sum(const QString& field, int level) const
{
    return m_run.sum(field, m_run.resolveLevel(level, m_groupLevel));
}

Element* BandPrint::element(const QString& name)
{
    // With duplicate names the first element wins. The pointer refers to this print's copy, so
    // changes through it last for this band only.
    for (Element& e : m_elements)
        if (e.name == name)
            return &e;
    return nullptr;
}

void BandPrint::setText(const QString& name, const QString& text)
{
    Element* e = element(name);
    if (!e) {
        qWarning("BandPrint::setText: no element named %s", qPrintable(name));
        return;
    }
    // Text elements print their text as it stands, so the element's field, aggregate and format no
    // longer matter and a %1 in the new text is not filled.
    if (e->kind != Element::Kind::Text)
        e->kind = Element::Kind::Text;
    e->text = text;
    e->visible = true;
}

void BandPrint::setVisible(const QString& name, bool visible)
{
    Element* e = element(name);
    if (!e) {
        qWarning("BandPrint::setVisible: no element named %s", qPrintable(name));
        return;
    }
    e->visible = visible;
}

// ---------------------------------------------------------------- ReportRun

ReportRun::ReportRun(const Report& report, DataSource& source, PageSink* sink)
    : m_report(report), m_source(source), m_record(&source), m_now(Clock::now()), m_sink(sink)
{
    m_groups = report.groupCount();
    m_groupOpen.assign(m_groups, false);
    // One more than the groups: the last entry holds the totals of the whole report.
    m_acc.resize(m_groups + 1);
    m_body = report.page.bodyRect();
    // The footer's height is reserved on every page, even one where the footer does not print.
    // With a body ending at 287 mm and a 10 mm footer, body bands stop at 277.
    m_limit = m_body.bottom();
    if (const Band* f = report.findBand(BandKind::PageFooter))
        m_limit -= f->height;

    // Sums kept: those of the Sum elements, and those asked for by the caller.
    auto scan = [this](const Band& b) {
        for (const Element& e : b.elements())
            if (e.kind == Element::Kind::Aggregate && e.aggregate == AggregateFunction::Sum
                && !m_sumFields.contains(e.field.toLower()))
                m_sumFields << e.field.toLower();
    };
    // Whether pages must be held is settled here, before the first one is made, because a page
    // already given to the sink cannot be changed.
    bool needsTotal = false;
    auto scanTotals = [&needsTotal](const Band& b) {
        for (const Element& e : b.elements())
            needsTotal = needsTotal || (e.kind == Element::Kind::System && needsPageCount(e));
    };
    // Walks the band kinds by number, skipping those the report does not have. A kind numbered 8
    // or more would be left out of both the sums and the page-count check.
    for (int k = 0; k < 8; ++k)
        if (const Band* b = report.findBand(BandKind(k))) {
            scan(*b);
            scanTotals(*b);
        }
    for (int l = 0; l < m_groups; ++l) {
        scan(report.group(l).header());
        scan(report.group(l).footer());
        scanTotals(report.group(l).header());
        scanTotals(report.group(l).footer());
    }
    // Without a sink the pages are the return value, so they are held in any case.
    m_holdPages = !m_sink || needsTotal;
    for (const QString& f : report.trackedSums())
        if (!m_sumFields.contains(f.toLower()))
            m_sumFields << f.toLower();

    m_model.title = report.documentTitle;
    m_model.setup = report.page;
    // Called before any record is read, so the sink is begun even when the run then produces no
    // page.
    if (m_sink)
        m_sink->begin(m_model.title, m_model.setup);
}

int ReportRun::resolveLevel(int level, int bandLevel) const
{
    // Outside a group the band level is -1, and BandLevel then means the whole report.
    if (level == BandLevel)
        return bandLevel >= 0 ? bandLevel : ReportLevel;
    return level;
}

double ReportRun::sum(const QString& field, int level) const
{
    // Keys are kept in lower case, so the caller's spelling does not matter. A field that is not
    // kept gives 0 after the warning.
    const QString key = field.toLower();
    if (!m_sumFields.contains(key))
        qWarning("ReportRun::sum: the sum of %s is not kept (Report::trackSum)", qPrintable(field));
    return m_acc[accIndex(level)].sums.value(key);
}

QFont ReportRun::fontOf(const TextStyle& s)
{
    // The flags are bits: bold 1, italic 2, underline 4, so bold and underlined is 5. Every style
    // property used below must be part of the key, or two styles would share one cached font.
    const FontKey key{s.family, s.pointSize, (s.bold ? 1 : 0) | (s.italic ? 2 : 0) | (s.underline ? 4 : 0)};
    auto it = m_fonts.constFind(key);
    if (it != m_fonts.constEnd())
        return *it;
    QFont f = fonteDeRelatorio(m_report.font);
    // Unhinted glyphs: text widths scale with the resolution, so the screen
    // shows the lines as laid out for the PDF.
    f.setHintingPreference(QFont::PreferNoHinting);
    if (!s.family.isEmpty())
        f.setFamily(s.family);
    // A size of zero or less leaves the size of the report's font.
    if (s.pointSize > 0)
        f.setPointSizeF(s.pointSize);
    if (s.bold)
        f.setBold(true);
    if (s.italic)
        f.setItalic(true);
    if (s.underline)
        f.setUnderline(true);
    m_fonts.insert(key, f);
    return f;
}

void ReportRun::accumulate()
{
    // Each record is added to all the levels at once, so no group total has to be carried into its
    // parent. It reads m_source directly and must run before the source moves on.
    for (Accumulator& a : m_acc) {
        ++a.count;
        for (const QString& f : std::as_const(m_sumFields))
            a.sums[f] += asNumber(m_source.value(f));
    }
}

void ReportRun::resetAccumulators(int fromLevel)
{
    // Stops short of the last entry, so the report's totals run from the first record to the
    // summary.
    for (int l = fromLevel; l < m_groups; ++l)
        m_acc[l] = Accumulator();
}

// Good for one call only: it consumes the source and moves the model out.
PageModel ReportRun::execute()
{
    const Band* detail = m_report.findBand(BandKind::Detail);
    bool has = m_source.next();
    // The result then carries the title and page set-up but no pages.
    if (!has && !m_report.printWhenEmpty)
        return std::move(m_model);

    QVector<QVariant> prevKeys;
    bool first = true;
    while (has) {
        m_record = &m_source;
        QVector<QVariant> keys;
        keys.reserve(m_groups);
        for (int l = 0; l < m_groups; ++l)
            keys << m_report.group(l).keyOf(m_source);

        // The outermost level to open. For the first record it is 0, so every group header prints.
        int changed = 0;
        if (!first) {
            // Finds the outermost key that differs; every level inside it ends too, even if its
            // own key is equal. Going from (A, 1) to (B, 1) gives 0 and closes both groups; equal
            // keys give m_groups, and neither loop below runs.
            changed = m_groups;
            for (int l = 0; l < m_groups; ++l)
                if (keys[l] != prevKeys[l]) {
                    changed = l;
                    break;
                }
            // Footers of the groups that end, innermost first, over their last record.
            m_record = &m_last;
            for (int l = m_groups - 1; l >= changed; --l) {
                placeBand(m_report.group(l).footer(), l);
                // Closed only after its footer is placed, so if the footer falls on a new page the
                // group's repeating header is printed above it.
                m_groupOpen[l] = false;
            }
            m_record = &m_source;
        }
        // Comes after the footers, which still print the totals of the groups that ended, and
        // before the headers, which start from zero.
        resetAccumulators(changed);
        for (int l = changed; l < m_groups; ++l) {
            // Still closed while its header is placed; otherwise a header that starts a new page
            // would be printed once by newPage and again here.
            m_groupOpen[l] = false;
            placeBand(m_report.group(l).header(), l);
            m_groupOpen[l] = true;
        }

        // A detail suppressed by its hook is left out of counts and sums; without a detail band
        // every record counts. Since adding comes after printing, the first detail sees a count of
        // 0.
        const bool printed = detail ? placeBand(*detail, -1) : true;
        if (printed)
            accumulate();

        // Taken before next() moves the source, because the footers that close this record's
        // groups print only after the next record has been read.
        m_last = RecordSnapshot(m_source, &m_last);
        prevKeys = std::move(keys);
        first = false;
        has = m_source.next();
    }

    m_record = &m_last;
    if (!first) {
        // The end of the data closes every group that is open, innermost first as in the loop
        // above.
        for (int l = m_groups - 1; l >= 0; --l) {
            placeBand(m_report.group(l).footer(), l);
            m_groupOpen[l] = false;
        }
    }
    if (const Band* s = m_report.findBand(BandKind::Summary))
        placeBand(*s, -1);
    // Reached with no page when no body band was printed, for instance when there was no record
    // and no summary.
    if (!m_pageOpen)
        newPage(); // an empty report: its page bands, title and column header
    finishPage(true);

    // Texts that needed the page count.
    const int total = pageNumber();
    for (const Deferred& d : m_deferred) {
        PageItem& it = m_model.pages[d.page].items[d.item];
        it.text = systemText(d.element, d.pageNumber, total);
        // Laid out again because the final text can differ in width from the provisional one, as
        // "1 de 1" from "1 de 12".
        m_measure.layout(it, d.element.style.wordWrap, d.element.style.padding);
    }
    // Delivers all the pages if they were held, otherwise just the last one, which finishPage does
    // not hand over. The count is moved to m_handedOver so that pageNumber() still answers the
    // total after the model is emptied.
    if (m_sink) {
        for (const Page& p : std::as_const(m_model.pages))
            m_sink->addPage(p);
        m_handedOver += int(m_model.pages.size());
        m_model.pages.clear();
    }
    return std::move(m_model);
}

void ReportRun::handOver()
{
    // Past this test there is a sink, since a run without one holds its pages, and the model
    // contains just the page that was finished.
    if (m_holdPages || m_model.pages.isEmpty())
        return;
    m_sink->addPage(m_model.pages.back());
    m_model.pages.clear();
    ++m_handedOver;
}

double ReportRun::keepRoom(const Band& band, int groupLevel) const
{
    // Only a group header with keepWithNext reserves room: the headers of the groups inside it
    // plus one detail. With an inner header of 6 mm and a detail of 5 mm it asks for 11, so the
    // header is not left alone at the foot of a page.
    if (band.kind() != BandKind::GroupHeader || !band.keepWithNext)
        return 0;
    double room = 0;
    for (int l = groupLevel + 1; l < m_groups; ++l)
        room += m_report.group(l).header().height;
    if (const Band* d = m_report.findBand(BandKind::Detail))
        room += d->height;
    return room;
}

// Answers false only when the hook suppressed the band; nothing is then emitted and no page is
// opened. With startOfPage the band belongs to the opening or closing of a page and must not cause
// a break, or newPage would call itself.
bool ReportRun::placeBand(const Band& band, int groupLevel, bool startOfPage)
{
    const std::deque<Element>* elements = &band.elements();
    double height = band.height;
    std::optional<BandPrint> print;
    if (band.beforePrint) {
        // The constructor is private and open to ReportRun as a friend, not to std::optional, so
        // the object is built here and passed in.
        print.emplace(BandPrint(*this, band, *m_record, groupLevel));
        band.beforePrint(*print);
        if (print->isSuppressed())
            return false;
        // From here on the hook's elements and height replace the band's, so the fit test below
        // sees a height changed by the hook. The print object lives to the end of this method,
        // which keeps the pointer valid.
        elements = &print->elements();
        height = print->height();
    }

    const BandKind kind = band.kind();
    if (kind == BandKind::PageFooter) {
        // Measured up from the bottom margin, wherever the body stopped: a 297 mm page with a 10
        // mm margin and an 8 mm footer puts it at 279.
        m_y = m_report.page.pageSize().height() - m_report.page.margins.bottom() - height;
    } else if (!isPageBand(kind) && !startOfPage) {
        // The first page and a pending break come without conditions. The other two cases need a
        // body on the page, so a band taller than a whole page overflows a fresh page instead of
        // leaving an empty one before it.
        if (!m_pageOpen || m_breakPending)
            newPage();
        else if (band.newPageBefore && m_pageHasBody)
            newPage();
        else if (m_y + height + keepRoom(band, groupLevel) > m_limit + Epsilon && m_pageHasBody)
            newPage();
    }

    // Must follow the break test, since newPage changes both m_y and the page that receives the
    // items.
    emitElements(*elements, QPointF(m_body.left(), m_y), kind, groupLevel);
    m_y += height;

    if (!isPageBand(kind) && !startOfPage) {
        if (kind != BandKind::Title && kind != BandKind::ColumnHeader)
            m_pageHasBody = true;
        if (band.newPageAfter)
            m_breakPending = true;
    }
    return true;
}

void ReportRun::newPage()
{
    // The old page gets its footer first, while pageNumber() still answers its number.
    if (m_pageOpen)
        finishPage(false);
    Page page;
    page.number = pageNumber() + 1;
    page.size = m_report.page.pageSize();
    m_model.pages.append(std::move(page));
    m_pageOpen = true;
    m_pageHasBody = false;
    m_breakPending = false;
    // Reset before the bands below, which stack down from the top of the body, each moving m_y by
    // its height.
    m_y = m_body.top();

    const bool firstPage = pageNumber() == 1;
    if (const Band* h = m_report.findBand(BandKind::PageHeader); h && (h->onFirstPage || !firstPage))
        placeBand(*h, -1, true);
    if (const Band* t = m_report.findBand(BandKind::Title); t && firstPage)
        placeBand(*t, -1, true);
    if (const Band* c = m_report.findBand(BandKind::ColumnHeader); c && (firstPage || c->repeatOnNewPage))
        placeBand(*c, -1, true);
    // Outermost first, the order in which the headers were first printed.
    for (int l = 0; l < m_groups; ++l)
        if (m_groupOpen[l] && m_report.group(l).header().repeatOnNewPage)
            placeBand(m_report.group(l).header(), l, true);
}

void ReportRun::finishPage(bool last)
{
    const Band* f = m_report.findBand(BandKind::PageFooter);
    const bool firstPage = pageNumber() == 1;
    // On a report of a single page both flags must allow the footer, as that page is first and
    // last at once.
    if (f && (f->onFirstPage || !firstPage) && (f->onLastPage || !last))
        placeBand(*f, -1, true);
    m_pageOpen = false;
    // The last page stays in the model for execute, which fills in the deferred texts before
    // delivering it.
    if (!last)
        handOver();
}

QString ReportRun::systemText(const Element& e, int pageNumber, int pageCount) const
{
    // A date or time element left with the Plain format gets the usual format for its kind; any
    // other format is used as given.
    const bool plain = e.format.kind() == DisplayFormat::Kind::Plain;
    switch (e.system) {
    case SystemField::Date:
        return fillTemplate(e.text, (plain ? DisplayFormat::date() : e.format).apply(m_now));
    case SystemField::Time:
        return fillTemplate(e.text, (plain ? DisplayFormat::time() : e.format).apply(m_now));
    case SystemField::DateTime:
        return fillTemplate(e.text, (plain ? DisplayFormat::dateTime() : e.format).apply(m_now));
    case SystemField::PageNumber: {
        // %1 takes the page and %2 the total: "%1 de %2" on page 3 of 12 gives "3 de 12".
        QString s = fillTemplate(e.text, QString::number(pageNumber));
        return s.replace(QLatin1String("%2"), QString::number(pageCount));
    }
    case SystemField::PageCount:
        return fillTemplate(e.text, QString::number(pageCount));
    }
    return {};
}

void ReportRun::emitText(const Element& e, const QString& text, const QPointF& origin, BandKind kind)
{
    Page& page = m_model.pages.back();
    const QRectF rect = e.rect.translated(origin);
    // A negative width means no frame, while 0 still adds one. The frame goes in before the text
    // so that the text is drawn over it.
    if (e.style.frameWidth >= 0) {
        PageItem frame;
        frame.kind = PageItem::Kind::Rect;
        frame.band = kind;
        frame.name = e.name;
        frame.rect = rect;
        frame.penWidth = e.style.frameWidth;
        frame.color = e.penColor;
        page.items.append(std::move(frame));
    }
    PageItem it;
    it.kind = PageItem::Kind::Text;
    it.band = kind;
    it.name = e.name;
    it.rect = rect;
    it.text = text;
    it.font = fontOf(e.style);
    it.color = e.style.color;
    it.alignment = e.style.alignment;
    m_measure.layout(it, e.style.wordWrap, e.style.padding);
    // The text must stay the last item added: emitElements finds it at items.size() - 1 when it
    // defers it.
    page.items.append(std::move(it));
}

void ReportRun::emitElements(const std::deque<Element>& elements, const QPointF& origin, BandKind kind, int groupLevel)
{
    // The reference holds through the loop because no page is added while elements are emitted;
    // breaks happen earlier, in placeBand.
    Page& page = m_model.pages.back();
    for (const Element& e : elements) {
        if (!e.visible)
            continue;
        switch (e.kind) {
        case Element::Kind::Text:
            emitText(e, e.text, origin, kind);
            break;
        case Element::Kind::Field:
            emitText(e, fillTemplate(e.text, e.format.apply(m_record->value(e.field))), origin, kind);
            break;
        case Element::Kind::System: {
            const bool needsTotal = needsPageCount(e);
            // Prints the current page number as a provisional total; when pages are held, the
            // entry pushed below lets execute replace it with the real one.
            emitText(e, systemText(e, pageNumber(), pageNumber()), origin, kind);
            // (a hook that adds such a text to a report handed over page by
            // page gets the number so far)
            if (needsTotal && m_holdPages)
                m_deferred.push_back({int(m_model.pages.size()) - 1, int(page.items.size()) - 1, e, pageNumber()});
            break;
        }
        case Element::Kind::Aggregate: {
            const int level = resolveLevel(e.level, groupLevel);
            QVariant v;
            if (e.aggregate == AggregateFunction::Count)
                v = count(level);
            else
                v = sum(e.field, level);
            emitText(e, fillTemplate(e.text, e.format.apply(v)), origin, kind);
            break;
        }
        case Element::Kind::Line: {
            PageItem it;
            it.kind = PageItem::Kind::Line;
            it.band = kind;
            it.name = e.name;
            it.line = e.line.translated(origin);
            // Normalized because a line may run upwards or to the left, which would give a
            // rectangle of negative size.
            it.rect = QRectF(it.line.p1(), it.line.p2()).normalized();
            it.penWidth = e.penWidth;
            it.color = e.penColor;
            page.items.append(std::move(it));
            break;
        }
        case Element::Kind::Rect: {
            PageItem it;
            it.kind = PageItem::Kind::Rect;
            it.band = kind;
            it.name = e.name;
            it.rect = e.rect.translated(origin);
            it.penWidth = e.penWidth;
            it.color = e.penColor;
            it.fill = e.fillColor;
            page.items.append(std::move(it));
            break;
        }
        case Element::Kind::Image: {
            if (e.image.isNull())
                break;
            PageItem it;
            it.kind = PageItem::Kind::Image;
            it.band = kind;
            it.name = e.name;
            QRectF r = e.rect.translated(origin);
            if (e.keepAspect) {
                // Fits the image inside the element and centres it: a square image in a 30 x 20
                // box becomes 20 x 20, moved 5 to the right.
                const QSizeF s = QSizeF(e.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                r = QRectF(r.left() + (r.width() - s.width()) / 2, r.top() + (r.height() - s.height()) / 2,
                           s.width(), s.height());
            }
            it.rect = r;
            it.image = e.image;
            page.items.append(std::move(it));
            break;
        }
        }
    }
}

// ---------------------------------------------------------------- ReportEngine

PageModel ReportEngine::run(const Report& report, DataSource& source)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw ReportError(QStringLiteral("Os relatórios precisam da aplicação gráfica (fontes) para serem montados."));
    ReportRun run(report, source);
    return run.execute();
}

int ReportEngine::run(const Report& report, DataSource& source, PageSink& sink)
{
    // Checked before the run is built, as its constructor already calls begin on the sink.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        throw ReportError(QStringLiteral("Os relatórios precisam da aplicação gráfica (fontes) para serem montados."));
    ReportRun run(report, source, &sink);
    // The returned model has no pages left, as they all went to the sink; the count comes from the
    // run itself.
    run.execute();
    return run.pageNumber();
}

PageModel ReportEngine::run(const Report& report)
{
    // Having one record, the run does not count as empty, so the detail prints whatever
    // printWhenEmpty says.
    EmptyRecord one;
    return run(report, one);
}

} // namespace zentra::print
