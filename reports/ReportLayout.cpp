/*
 * Lays the template's bands over the rows of the datasets and produces pages of positioned
 * primitives. run() registers the sum and count calls, opens the first page, sends each master
 * band through runDataBand() and closes the last page; placeBand() measures a band, breaks pages
 * and emits it. Texts are compiled once and evaluated with the engine itself as the EvalContext,
 * so what a field or aggregate yields depends on the moment: cursor_, line_, pageNo_ and the
 * accumulators must be set before a band is placed. Headers and footers go through the same
 * placeBand(), with the page position shared in curY_ and bottom_.
 */
#include "reports/ReportLayout.h"
#include "reports/ReportBarcode.h"
#include "reports/ReportPainter.h"
#include "core/db/Globals.h"
#include "core/values/SolarCalendar.h"
#include "core/values/Clock.h"

#include <QDir>
#include <QTime>
#include <limits>

namespace report {

namespace {

// Stands for the page count until the last page is known (one layout pass, then a fix-up).
const QString kTotalPagesMark = QString(QChar(0xE000));
// The lower limit of a roll page, which has no fixed height. Comparisons such as curY_ + height >
// bottom_ are then false, and the division by 4 leaves room for sums without reaching infinity.
constexpr double kUnbounded = std::numeric_limits<double>::max() / 4;

// Decides when a total goes back to zero: report totals are not reset during the layout, group
// totals when their header opens, page totals at each new page.
enum Scope { ReportScope = 0, GroupScope = 1, PageScope = 2 };

// A group condition is an expression; "[...]" around it is optional.
QString conditionText(const Band &header)
{
    // A blank condition renders the same for every row, so by itself it opens one group at the
    // first row and never splits the data.
    if (header.condition.trimmed().isEmpty())
        return QString();
    // For example Orders.City becomes [Orders.City], while a text with its own brackets, such as
    // [Orders.City]-[Orders.Year], is kept and can combine several fields.
    return header.condition.contains(QLatin1Char('[')) ? header.condition : QLatin1Char('[') + header.condition + QLatin1Char(']');
}

}

// The running total of one sum or count call. It points into the expression tree held by texts_,
// so that cache must not drop entries while accumulators exist.
struct LayoutEngine::Accumulator {
    // The node's address is the key in accumulatorOf_, by which aggregate() finds this total
    // again.
    const Node *call = nullptr;
    const Node *expr = nullptr;   // sum: the summed expression; count: null
    QString dataBand;
    int scope = ReportScope;
    QString group;                // group scope: the header that resets it
    Money sum;
    qint64 count = 0;
};

// One nesting level of grouping during a runDataBand() call; levels follow template order, the
// outermost first.
struct LayoutEngine::GroupLevel {
    const Band *header = nullptr;
    // The condition as rendered when the group opened; the text of each later row is compared with
    // it.
    QString last;
    // Needed beside last: a first value that renders empty equals the initial last, and only this
    // flag makes it open the group.
    bool open = false;
};

// One item of a band, evaluated and measured for one placement. Evaluation comes before drawing
// because the height of the whole band must be known before a page break is decided.
struct LayoutEngine::Piece {
    const Item *item = nullptr;
    QString text;
    // Offsets from the band's top left; emitPieces() adds the margin, the column offset and the
    // band's position.
    double x = 0, y = 0, w = 0, h = 0;
    // The text may be cut between lines at a page end; measured is filled in only for these
    // pieces.
    bool grows = false;
    MeasuredText measured;
    bool deferTotal = false;
    bool split = false;           // a continued text: drawn from its top
};

LayoutEngine::LayoutEngine(Template &templ, QList<Dataset> &datasets, LayoutHooks hooks)
    : templ_(templ), datasets_(datasets), hooks_(std::move(hooks))
{
    // The parser needs the names to recognise datasets with blanks. Names the template declares
    // are added even without data, so such a field still parses and is reported as missing when it
    // is read.
    for (const Dataset &d : datasets_)
        datasetNames_ << d.name;
    for (const DatasetDecl &d : templ_.datasets)
        if (!datasetNames_.contains(d.name, Qt::CaseInsensitive))
            datasetNames_ << d.name;
    if (!datasetNames_.contains(kCompanyDataset))
        datasetNames_ << kCompanyDataset;
    // The template's aliases apply to the data the program hands in under that name.
    for (Dataset &d : datasets_)
        if (const DatasetDecl *decl = templ_.findDataset(d.name))
            for (const FieldAlias &a : decl->aliases)
                if (d.fieldIndex(a.alias) < 0)
                    d.aliases.append(a);
}

LayoutEngine::~LayoutEngine() = default;

// Matches without regard to case, and datasets handed in win over those of the hook. The pointer
// is kept in fieldRefs_ and is the key of cursor_, so a dataset must stay at its address for the
// whole layout.
Dataset *LayoutEngine::findDataset(const QString &name)
{
    for (Dataset &d : datasets_)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    if (hooks_.extraDataset)
        if (Dataset *d = hooks_.extraDataset(name))
            return d;
    return nullptr;
}

// Caches by the text itself, so items with the same text share one tree. Callers use the returned
// pointer at once rather than keep it across another compiled() call.
const TextTemplate *LayoutEngine::compiled(const QString &text, const QString &where)
{
    auto it = texts_.find(text);
    if (it == texts_.end()) {
        std::optional<TextTemplate> t;
        try {
            t = compileText(text, datasetNames_);
        } catch (const EvalError &e) {
            if (hooks_.log)
                hooks_.log(QStringLiteral("expression of %1: %2").arg(where, e.message));
        }
        // A failed compile is stored too, as an empty optional: the error is logged once, under
        // the first item that used the text, and later calls return null.
        it = texts_.insert(text, std::move(t));
    }
    return it->has_value() ? &**it : nullptr;
}

// Besides returning the text it sets deferPiece_, which placeBand() reads right after the call to
// learn whether the page count must be filled in later.
QString LayoutEngine::itemText(const Item &item, const QString &text)
{
    // A field-bound item prints its field; the text the program set does not replace it.
    const QString source = item.field.isEmpty() ? text : QLatin1Char('[') + item.field + QLatin1Char(']');
    const TextTemplate *t = compiled(source, item.name);
    deferPiece_ = t && t->usesTotalPages;
    const QString s = render(t, item.name, item.format);
    return item.digits == Digits::Persian ? toPersianDigits(s) : s;
}

// A failing evaluation prints as blank and the layout goes on. Unlike a compile error it is logged
// on every call, since it may depend on the row.
QString LayoutEngine::render(const TextTemplate *t, const QString &where, const QString &format)
{
    if (!t)
        return QString();
    try {
        return renderText(*t, *this, format);
    } catch (const EvalError &e) {
        if (hooks_.log)
            hooks_.log(QStringLiteral("expression of %1: %2").arg(where, e.message));
        return QString();
    }
}

// The field's value is read as a colour name or code. An empty or unreadable value gives an
// invalid colour, which emitPieces() takes as "keep the item's own".
QColor LayoutEngine::rowColour(const Item &item, const QString &field)
{
    if (field.isEmpty())
        return QColor();
    return QColor::fromString(render(compiled(QLatin1Char('[') + field + QLatin1Char(']'), item.name), item.name, QString()));
}

// Takes a bare expression without brackets and parses it on each call. Its nodes are therefore not
// the registered ones, so a sum or count in it raises EvalError and the result is Null.
Value LayoutEngine::evaluateExpression(const QString &expr)
{
    try {
        return evaluate(*parseExpression(expr, datasetNames_), *this);
    } catch (const EvalError &e) {
        if (hooks_.log)
            hooks_.log(QStringLiteral("expression: ") + e.message);
        return Value();
    }
}

// Cached by the item's address: font, colours and alignment are read at the first use, and later
// changes to the item do not reach the style.
int LayoutEngine::styleFor(const Item &item)
{
    if (const auto it = styles_.constFind(&item); it != styles_.constEnd())
        return *it;
    Style s;
    s.font = makeFont(item.font, templ_.defaultFont);
    s.color = item.color;
    s.fill = item.fill;
    s.border = item.border;
    s.align = item.align;
    s.valign = item.valign;
    s.direction = item.direction;
    s.wrap = item.wrap;
    // Brings any angle into 0 to 359, since % keeps the sign in C++: -90 gives -90 + 360 = 270,
    // and 450 gives 90.
    s.rotation = ((item.rotation % 360) + 360) % 360;
    s.lineWidth = item.lineWidth;
    s.keepAspect = item.keepAspect;
    s.showText = item.showText;
    const int index = out_.addStyle(s);
    styles_.insert(&item, index);
    return index;
}

// An image held by the item wins over its file.
QImage LayoutEngine::pictureFor(const Item &item)
{
    if (!item.picture.isNull())
        return item.picture;
    if (item.file.isEmpty())
        return QImage();
    // Absolute paths and Qt resources (":...") are used as they are; other names are appended to
    // BaseDir with no separator added between them.
    const QString path = QDir::isAbsolutePath(item.file) || item.file.startsWith(QLatin1Char(':')) ? item.file : BaseDir + item.file;
    auto it = pictures_.find(path);
    if (it == pictures_.end()) {
        QImage img(path);
        if (img.isNull() && hooks_.log)
            hooks_.log(QStringLiteral("picture of %1 missing: %2").arg(item.name, path));
        // A null image is cached as well, so a missing file is tried and logged once, not for
        // every row.
        it = pictures_.insert(path, img);
    }
    return *it;
}

// The key joins the two names with a null character, so that "ab" + "c" and "a" + "bc" stay apart.
// Failed lookups are cached too, which limits the log to one line per key.
Value LayoutEngine::field(const QString &datasetName, const QString &fieldName)
{
    // Looked up by name once; every later row reads the column directly.
    const QString key = datasetName + QChar(0) + fieldName;
    auto it = fieldRefs_.constFind(key);
    if (it == fieldRefs_.constEnd()) {
        FieldRef ref;
        ref.dataset = findDataset(datasetName);
        if (!ref.dataset) {
            if (hooks_.log)
                hooks_.log(QStringLiteral("dataset \"%1\" missing").arg(datasetName));
        } else {
            ref.column = ref.dataset->fieldIndex(fieldName);
            if (ref.column < 0 && hooks_.log)
                hooks_.log(QStringLiteral("field \"%1\" missing in dataset \"%2\"").arg(fieldName, datasetName));
        }
        it = fieldRefs_.insert(key, ref);
    }
    const FieldRef &ref = *it;
    if (!ref.dataset || ref.column < 0)
        return Value();
    // A dataset that no band has stepped through is read at its first row, which suits single-row
    // data; with no rows the value is Null.
    const int row = cursor_.value(ref.dataset, 0);
    if (row < 0 || row >= ref.dataset->rows.size())
        return Value();
    return Value::fromVariant(ref.dataset->rows[row][ref.column]);
}

Value LayoutEngine::variable(const QString &name)
{
    // The "#" is optional: Page# and Page name the same variable.
    const QString n = name.endsWith(QLatin1Char('#')) ? name.chopped(1) : name;
    if (n.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0)
        return Value::ofNumber(Money::fromWhole(pageNo_));
    if (n.compare(QLatin1String("TotalPages"), Qt::CaseInsensitive) == 0)
        return Value::ofText(kTotalPagesMark);
    // The row number within the innermost data band now running; runDataBand() restarts it for a
    // detail band and puts it back afterwards.
    if (n.compare(QLatin1String("Line"), Qt::CaseInsensitive) == 0)
        return Value::ofNumber(Money::fromWhole(line_));
    if (n.compare(QLatin1String("DATE"), Qt::CaseInsensitive) == 0)
        return Value::ofText(solar::today());
    if (n.compare(QLatin1String("TIME"), Qt::CaseInsensitive) == 0)
        return Value::ofText(Clock::time().toString(QStringLiteral("hh:mm:ss")));
    throw EvalError{QStringLiteral("unknown name ") + name};
}

Value LayoutEngine::aggregate(const Node &call)
{
    const Accumulator *a = accumulatorOf_.value(&call);
    if (!a)
        throw EvalError{QStringLiteral("sum or count outside a footer")};
    return call.name == QLatin1String("count") ? Value::ofNumber(Money::fromWhole(a->count)) : Value::ofNumber(a->sum);
}

// Must run before any band is placed, because aggregate() raises an error for a call not
// registered here. It gives each call the scope of the band it stands in and the data band whose
// rows feed it.
void LayoutEngine::registerAggregates()
{
    QString firstMaster;
    for (const Band &b : templ_.bands)
        if (b.kind == BandKind::MasterData && firstMaster.isEmpty())
            firstMaster = b.name;
    for (const Band &b : templ_.bands) {
        int scope = ReportScope;
        QString group, defaultBand = firstMaster;
        if (b.kind == BandKind::GroupFooter || b.kind == BandKind::GroupHeader) {
            scope = GroupScope;
            group = b.kind == BandKind::GroupFooter ? b.group : b.name;
            // Inside a group, a call that names no band follows the group's own data band;
            // elsewhere it follows the first master band.
            if (const Band *h = templ_.findBand(group))
                defaultBand = h->dataBand;
        } else if (b.kind == BandKind::PageFooter || b.kind == BandKind::PageHeader) {
            scope = PageScope;
        }
        for (const Item &it : b.items) {
            // Built exactly as in itemText(): the text is the cache key, and only the same key
            // returns the same nodes when the item is printed.
            const QString source = it.field.isEmpty() ? it.text : QLatin1Char('[') + it.field + QLatin1Char(']');
            const TextTemplate *t = compiled(source, it.name);
            if (!t)
                continue;
            std::vector<const Node *> calls;
            for (const auto &seg : t->segments)
                collectAggregates(seg.expr, calls);
            for (const Node *c : calls) {
                auto acc = std::make_unique<Accumulator>();
                acc->call = c;
                acc->scope = scope;
                acc->group = group;
                const bool isSum = c->name == QLatin1String("sum");
                if (isSum && !c->args.empty())
                    acc->expr = c->args[0].get();
                // The band name is the second argument of sum and the first of count:
                // sum(Orders.Total, Rows) but count(Rows).
                const size_t bandArg = isSum ? 1 : 0;
                acc->dataBand = defaultBand;
                if (c->args.size() > bandArg) {
                    const Node &n = *c->args[bandArg];
                    // A bare name parses as a variable node and is used as a band name here,
                    // without being evaluated; otherwise the text of a literal is taken.
                    acc->dataBand = n.kind == Node::Variable ? n.name : n.literal.toText();
                }
                accumulatorOf_.insert(c, acc.get());
                accumulators_.push_back(std::move(acc));
            }
        }
    }
}

// Called twice per row: before the band is placed for report and group totals, so that the row can
// print a total including itself, and after it for page totals. Placing may close the page, and a
// row added earlier would already show in the footer of a page it is not on.
void LayoutEngine::accumulate(const QString &bandName, bool pageScope)
{
    for (auto &a : accumulators_) {
        if ((a->scope == PageScope) != pageScope || a->dataBand.compare(bandName, Qt::CaseInsensitive) != 0)
            continue;
        // Counts rows, whatever the summed expression yields.
        ++a->count;
        if (!a->expr)
            continue;
        try {
            const Value v = evaluate(*a->expr, *this);
            if (v.kind == Value::Number)
                a->sum += v.number;
            else if (v.kind == Value::Text && !v.text.trimmed().isEmpty()) {
                // Amounts held as text are added if they parse. Null, dates and booleans leave the
                // sum unchanged.
                if (const auto m = Money::parse(v.text.trimmed()))
                    a->sum += *m;
                else if (hooks_.log)
                    hooks_.log(QStringLiteral("sum of a text: ") + v.text);
            }
        } catch (const EvalError &e) {
            if (hooks_.log)
                hooks_.log(QStringLiteral("sum: ") + e.message);
        } catch (const std::overflow_error &) {
            if (hooks_.log)
                hooks_.log(QStringLiteral("sum out of range"));
        }
    }
}

void LayoutEngine::resetAccumulators(int scope, const QString &group)
{
    for (auto &a : accumulators_)
        if (a->scope == scope && (scope != GroupScope || a->group.compare(group, Qt::CaseInsensitive) == 0)) {
            a->sum = Money();
            a->count = 0;
        }
}

double LayoutEngine::contentWidth() const
{
    return templ_.page.paperWidth() - templ_.page.margins.left - templ_.page.margins.right;
}

// Opens a page and places its headers. The reset of page totals relies on endPage() having printed
// the previous footer already.
void LayoutEngine::startPage()
{
    Page page;
    page.width = templ_.page.paperWidth();
    page.height = templ_.page.paperHeight();
    out_.pages.append(std::move(page));
    ++pageNo_;
    resetAccumulators(PageScope, QString());
    curY_ = templ_.page.margins.top;
    // The footer's height is taken off the body in advance, since the footer is placed last and
    // must find its space free.
    const bool footerHere = pageFooter_ && pageFooter_->visible && (pageNo_ > 1 || pageFooter_->printOnFirstPage);
    bottom_ = templ_.page.roll ? kUnbounded
                               : templ_.page.paperHeight() - templ_.page.margins.bottom - (footerHere ? pageFooter_->height : 0);
    if (hooks_.beforePage)
        hooks_.beforePage(pageNo_);
    // Placed without a fit check: a page break from here would call startPage() again from within
    // itself.
    if (pageHeader_ && (pageNo_ > 1 || pageHeader_->printOnFirstPage))
        placeBand(*pageHeader_, false);
    // Inside a data band the column header is repeated on each new page; outside one, run() places
    // it before the first master band.
    if (dataDepth_ > 0 && columnHeader_)
        placeBand(*columnHeader_, false);
    // Lets placeBand() tell an untouched page from a used one: nothing is in the body while curY_
    // is still here.
    bodyTop_ = curY_;
}

void LayoutEngine::endPage()
{
    // A half-filled row of columns must be added to curY_ first, or a roll's footer would be drawn
    // over it.
    flushColumns();
    const bool footerHere = pageFooter_ && (pageNo_ > 1 || pageFooter_->printOnFirstPage);
    if (footerHere) {
        // On sheets the footer has a fixed place at the foot; on a roll it follows the last
        // content.
        if (!templ_.page.roll)
            curY_ = templ_.page.paperHeight() - templ_.page.margins.bottom - pageFooter_->height;
        placeBand(*pageFooter_, false);
    }
    // A roll is cut to its content, footer included: with curY_ at 120 and a bottom margin of 5
    // the page is 125 high.
    if (templ_.page.roll)
        out_.pages.last().height = curY_ + templ_.page.margins.bottom;
}

void LayoutEngine::newPage()
{
    // In this order, because the closing footer still needs the old page number and page totals.
    endPage();
    startPage();
}

void LayoutEngine::emitPieces(std::vector<Piece> &pieces, double top, double xOffset)
{
    Page &page = out_.pages.last();
    const double left = templ_.page.margins.left + xOffset;
    for (Piece &p : pieces) {
        const Item &it = *p.item;
        Primitive prim;
        prim.rect = QRectF(left + p.x, top + p.y, p.w, p.h);
        prim.name = it.name;
        prim.style = styleFor(it);
        switch (it.kind) {
        case ItemKind::Text: {
            prim.kind = PrimitiveKind::Text;
            prim.text = p.text;
            // Per-row colours (a grid printed as shown) and the top of a continued text.
            const QColor color = rowColour(it, it.colorField);
            const QColor fill = rowColour(it, it.fillField);
            // A variation is added as a style of its own, because the item's cached style is
            // shared by its other rows.
            if ((p.split && out_.styles[prim.style].valign != VAlign::Top) || color.isValid() || fill.isValid()) {
                Style s = out_.styles[prim.style];
                if (p.split)
                    s.valign = VAlign::Top;
                if (color.isValid())
                    s.color = color;
                if (fill.isValid())
                    s.fill = fill;
                prim.style = out_.addStyle(s);
            }
            break;
        }
        case ItemKind::Barcode: {
            QString error;
            prim.kind = PrimitiveKind::Barcode;
            prim.barcode = encodeBarcode(it.symbology, p.text, &error);
            if (!prim.barcode) {
                if (hooks_.log)
                    hooks_.log(QStringLiteral("barcode %1: %2").arg(it.name, error));
                // Leaves out this piece alone; the loop goes on with the next one.
                continue;
            }
            break;
        }
        case ItemKind::Picture: {
            const QImage img = pictureFor(it);
            if (img.isNull())
                continue;
            prim.kind = PrimitiveKind::Picture;
            prim.image = out_.addImage(img);
            break;
        }
        case ItemKind::Line: prim.kind = PrimitiveKind::Line; break;
        case ItemKind::Rect: prim.kind = PrimitiveKind::Rect; break;
        }
        page.primitives.push_back(std::move(prim));
        // Remembered by page and position rather than by pointer, as both lists keep growing and
        // may move their elements.
        if (p.deferTotal)
            deferred_.push_back({int(out_.pages.size() - 1), page.primitives.size() - 1, it.digits == Digits::Persian});
    }
}

// Returns the height used, 0 for a hidden band. With checkFit the band may move to a new page or
// be split, and the result is then the height of its last part. Without advance curY_ stays, so
// that column cells can stand side by side.
double LayoutEngine::placeBand(const Band &band, bool checkFit, double xOffset, bool advance)
{
    // Runs before visible and the item texts are read, so changes it makes to them count for this
    // very placement.
    if (hooks_.beforeBand)
        hooks_.beforeBand(band.name);
    if (!band.visible)
        return 0;
    std::vector<Piece> pieces;
    double height = band.height;
    for (const Item &it : band.items) {
        if (!it.visible)
            continue;
        Piece p;
        p.item = &it;
        p.x = it.x;
        p.y = it.y;
        p.w = it.width;
        p.h = it.height;
        if (it.kind == ItemKind::Text || it.kind == ItemKind::Barcode) {
            deferPiece_ = false;
            p.text = itemText(it, it.text);
            p.deferTotal = deferPiece_;
        }
        // Both the band and the item must allow growth; the item's height is its minimum.
        if (band.canGrow && it.canGrow && it.kind == ItemKind::Text) {
            p.grows = true;
            p.measured = measureText(p.text, out_.styles[styleFor(it)], it.width);
            p.h = qMax(it.height, p.measured.height);
        }
        // Without growing, nothing is drawn below the band.
        if (!band.canGrow && p.y + p.h > band.height)
            p.h = qMax(0.0, band.height - p.y);
        height = qMax(height, band.canGrow ? p.y + p.h : 0.0);
        pieces.push_back(std::move(p));
    }

    if (checkFit && curY_ + height > bottom_) {
        // The body height of a page with nothing but its headers on it.
        const double fresh = bottom_ - (templ_.page.margins.top + (pageHeader_ ? pageHeader_->height : 0)
                                        + (dataDepth_ > 0 && columnHeader_ ? columnHeader_->height : 0));
        // A band that does not fit a page that has nothing yet stays there: a new page would not help.
        const bool pageEmpty = curY_ <= bodyTop_ + 1e-6;
        // Moves the band if it fits a fresh page, cannot be split, or finds almost no room here.
        // With bottom_ 280, curY_ 250 and fresh 240, a band of 60 moves to the next page, but a
        // growing band of 300 starts in the remaining 30 and is split.
        if (!pageEmpty && (height <= fresh || !band.canGrow || curY_ + 1 >= bottom_))
            newPage();
        // A band taller than a page continues on the next ones, cut between lines.
        while (band.canGrow && curY_ + height > bottom_) {
            const double avail = bottom_ - curY_;
            std::vector<Piece> now, later;
            for (Piece &p : pieces) {
                if (p.y + p.h <= avail) {
                    now.push_back(std::move(p));
                    continue;
                }
                if (p.grows && p.y < avail) {
                    // Counts the whole lines that fit: with line bottoms 5, 10, 15 and 20 and 12
                    // left, fit is 2, so the head ends where the third line starts and the rest is
                    // carried over.
                    int fit = 0;
                    while (fit < p.measured.lineBottoms.size() && p.measured.lineBottoms[fit] <= avail - p.y)
                        ++fit;
                    if (fit > 0 && fit < p.measured.lineStarts.size()) {
                        Piece head = p;
                        head.text = p.text.left(p.measured.lineStarts[fit]).trimmed();
                        // The head's box reaches down to the page end, so its fill and border do
                        // not stop at the last line.
                        head.h = avail - p.y;
                        head.split = true;
                        now.push_back(std::move(head));
                        p.text = p.text.mid(p.measured.lineStarts[fit]);
                        // Measured again because line starts and bottoms are relative to the
                        // shortened text; y = 0 puts it at the top of the next page's part.
                        p.measured = measureText(p.text, out_.styles[styleFor(*p.item)], p.w);
                        p.h = p.measured.height;
                        p.y = 0;
                        p.split = true;
                        later.push_back(std::move(p));
                        continue;
                    }
                }
                // Keeps the distance past the cut: a piece at y 40 with 30 available comes to 10
                // on the next page, and one that began above the cut comes to 0.
                p.y = qMax(0.0, p.y - avail);
                later.push_back(std::move(p));
            }
            if (now.empty() && avail >= fresh) {
                // Not even one line fits a fresh page: print it cut rather than loop.
                break;
            }
            emitPieces(now, curY_, xOffset);
            curY_ = bottom_;
            newPage();
            pieces = std::move(later);
            // From here on only what is left counts; the band's own minimum height was used up on
            // the earlier page.
            height = 0;
            for (const Piece &p : pieces)
                height = qMax(height, p.y + p.h);
        }
    }
    emitPieces(pieces, curY_, xOffset);
    if (advance)
        curY_ += height;
    if (band.newPageAfter && advance)
        newPage();
    return height;
}

// Ends a row of columns, even a partly filled one, by moving below its tallest cell. It does
// nothing when no row is open, so it can be called before anything that needs the full width.
void LayoutEngine::flushColumns()
{
    if (column_ > 0) {
        curY_ += columnRowHeight_;
        column_ = 0;
        columnRowHeight_ = 0;
    }
}

// Prints the footers from the innermost level out to level from, included. Totals are not cleared
// here but when the next header opens, and the caller must have set the cursor to the group's last
// row.
void LayoutEngine::closeGroups(std::vector<GroupLevel> &levels, size_t from)
{
    flushColumns();
    // Testing before decrementing lets the unsigned index reach 0: with 3 levels and from = 1 it
    // visits 2, then 1.
    for (size_t l = levels.size(); l-- > from;) {
        if (!levels[l].open)
            continue;
        for (const Band &b : templ_.bands)
            if (b.kind == BandKind::GroupFooter && b.group.compare(levels[l].header->name, Qt::CaseInsensitive) == 0)
                placeBand(b, true);
        levels[l].open = false;
    }
}

// Runs one data band over the given rows, or over the whole dataset if rows is null, and calls
// itself for detail bands. A band without a dataset is printed once.
void LayoutEngine::runDataBand(const Band &band, const QVector<int> *rows)
{
    Dataset *d = nullptr;
    if (!band.dataset.isEmpty()) {
        d = findDataset(band.dataset);
        if (!d) {
            if (hooks_.log)
                hooks_.log(QStringLiteral("dataset \"%1\" missing").arg(band.dataset));
            return;
        }
    }
    std::vector<GroupLevel> levels;
    for (const Band &b : templ_.bands)
        if (b.kind == BandKind::GroupHeader && b.dataBand.compare(band.name, Qt::CaseInsensitive) == 0)
            levels.push_back({&b, QString(), false});
    std::vector<const Band *> details;
    for (const Band &b : templ_.bands)
        if (b.kind == BandKind::DetailData && b.master.compare(band.name, Qt::CaseInsensitive) == 0)
            details.push_back(&b);

    const int count = rows ? int(rows->size()) : (d ? d->rowCount() : 1);
    const int savedLine = line_;
    const int savedCursor = d ? cursor_.value(d, 0) : 0;
    // For example, 2 columns with a gap of 5 on a content width of 190 are (190 - 5) / 2 = 92.5
    // wide.
    const double columnWidth = band.columns > 1 ? (contentWidth() - band.columnGap * (band.columns - 1)) / band.columns : 0;
    ++dataDepth_;
    line_ = 0;
    int previous = -1;
    for (int i = 0; i < count; ++i) {
        const int row = rows ? (*rows)[i] : i;
        if (d)
            cursor_[d] = row;
        // The outermost group whose value changed closes itself and every group inside it.
        size_t changed = levels.size();
        for (size_t l = 0; l < levels.size(); ++l) {
            const TextTemplate *t = compiled(conditionText(*levels[l].header), levels[l].header->name);
            QString v;
            try {
                v = t ? renderText(*t, *this, QString()) : QString();
            } catch (const EvalError &e) {
                if (hooks_.log)
                    hooks_.log(QStringLiteral("group %1: %2").arg(levels[l].header->name, e.message));
            }
            if (!levels[l].open || v != levels[l].last) {
                changed = l;
                break;
            }
        }
        if (changed < levels.size()) {
            // The footers belong to the group that has ended, so its fields must be read from the
            // previous row; the cursor returns to the new row for the headers.
            if (previous >= 0 && d)
                cursor_[d] = previous;
            closeGroups(levels, changed);
            if (d)
                cursor_[d] = row;
            // Group headers keep with the group's first row: never alone at the foot of a page.
            double keep = band.height;
            for (size_t l = changed; l < levels.size(); ++l)
                keep += levels[l].header->visible ? levels[l].header->height : 0;
            if (curY_ + keep > bottom_ && curY_ > bodyTop_ + 1e-6)
                newPage();
            // The search above stopped at the first change, so the values of the inner levels are
            // worked out here. The reset comes after the old footers and before accumulate() adds
            // the new group's first row.
            for (size_t l = changed; l < levels.size(); ++l) {
                const TextTemplate *t = compiled(conditionText(*levels[l].header), levels[l].header->name);
                try {
                    levels[l].last = t ? renderText(*t, *this, QString()) : QString();
                } catch (const EvalError &) {
                    levels[l].last.clear();
                }
                resetAccumulators(GroupScope, levels[l].header->name);
                placeBand(*levels[l].header, true);
                levels[l].open = true;
            }
        }
        ++line_;
        accumulate(band.name, false);
        if (band.columns > 1) {
            // Checked only at the start of a row of columns, so that its cells stay on one page.
            if (column_ == 0 && curY_ + band.height > bottom_)
                newPage();
            // From right to left the first column stands at the right edge: with width 190, gap 5
            // and columns of 92.5, the offsets are 97.5 and then 0.
            const double x = templ_.page.rightToLeft ? contentWidth() - (column_ + 1) * columnWidth - column_ * band.columnGap
                                                     : column_ * (columnWidth + band.columnGap);
            columnRowHeight_ = qMax(columnRowHeight_, placeBand(band, false, x, false));
            if (++column_ == band.columns)
                flushColumns();
        } else {
            placeBand(band, true);
        }
        accumulate(band.name, true);
        for (const Band *detail : details) {
            flushColumns();
            Dataset *dd = findDataset(detail->dataset);
            if (!dd) {
                if (hooks_.log)
                    hooks_.log(QStringLiteral("dataset \"%1\" missing").arg(detail->dataset));
                continue;
            }
            // Rows of the detail by key, indexed once per detail band.
            auto idx = detailIndex_.find(detail->name);
            // Keys are compared as printed text. Without the key column the index stays empty and
            // the detail prints no rows.
            if (idx == detailIndex_.end()) {
                QHash<QString, QVector<int>> index;
                const int col = dd->fieldIndex(detail->detailKey);
                if (col < 0 && hooks_.log)
                    hooks_.log(QStringLiteral("field \"%1\" missing in dataset \"%2\"").arg(detail->detailKey, dd->name));
                if (col >= 0)
                    for (int r = 0; r < dd->rowCount(); ++r)
                        index[Value::fromVariant(dd->rows[r][col]).toText()].append(r);
                idx = detailIndex_.insert(detail->name, index);
            }
            const QString key = d ? field(d->name, detail->masterKey).toText() : QString();
            // Held as a local copy, because a nested detail band adds to detailIndex_ while these
            // rows are being walked.
            const QVector<int> matching = idx->value(key);
            runDataBand(*detail, &matching);
        }
        previous = row;
    }
    // The last footers read the last row. A master band leaves its cursor there, so a summary sees
    // that row too; a detail band puts the earlier cursor back below.
    if (previous >= 0 && d)
        cursor_[d] = previous;
    closeGroups(levels, 0);
    flushColumns();
    --dataDepth_;
    line_ = savedLine;
    if (d && rows)
        cursor_[d] = savedCursor;
}

// Only out_ starts anew here; page number, totals and cursors carry on from their present state,
// so an engine serves for one report.
PreparedReport LayoutEngine::run()
{
    out_ = PreparedReport();
    out_.name = templ_.name;
    out_.rightToLeft = templ_.page.rightToLeft;
    out_.printer = templ_.page.printer;
    if (templ_.isEmpty())
        return out_;
    // Before startPage(), as a page header may already print a sum or count.
    registerAggregates();
    const Band *title = nullptr, *summary = nullptr;
    for (const Band &b : templ_.bands) {
        switch (b.kind) {
        // The first band of each of these kinds is used and further ones are ignored; master bands
        // are all run, in template order.
        case BandKind::PageHeader: if (!pageHeader_) pageHeader_ = &b; break;
        case BandKind::PageFooter: if (!pageFooter_) pageFooter_ = &b; break;
        case BandKind::ColumnHeader: if (!columnHeader_) columnHeader_ = &b; break;
        case BandKind::Title: if (!title) title = &b; break;
        case BandKind::Summary: if (!summary) summary = &b; break;
        default: break;
        }
    }
    startPage();
    if (title)
        placeBand(*title, true);
    bool firstData = true;
    for (const Band &b : templ_.bands) {
        if (b.kind != BandKind::MasterData)
            continue;
        if (firstData && columnHeader_)
            placeBand(*columnHeader_, true);
        firstData = false;
        runDataBand(b, nullptr);
    }
    if (summary)
        placeBand(*summary, true);
    endPage();

    // The count is final only after the last endPage(). The digits are converted here because
    // itemText() saw the mark, not the number.
    const QString total = QString::number(out_.pages.size());
    for (const Deferred &d : deferred_)
        out_.pages[d.page].primitives[d.index].text.replace(kTotalPagesMark, d.persian ? toPersianDigits(total) : total);
    return std::move(out_);
}

}
