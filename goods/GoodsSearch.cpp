/*
 * Turns the search controls into a typed filter that is tested row by row on the client, and
 * decides when the group choice must be applied by the server instead. plan() picks the field from
 * fields(), resolves barcodes and subgroups through the caller's lookups, and records the group
 * restriction in a ServerState kept between searches. The caller acts on the returned Plan, and
 * Filter::accepts() then reads each row through a function that gives a value by column name.
 */
#include "goods/GoodsSearch.h"
#include "core/values/NumberText.h"

namespace GoodsSearch {

// The first seven entries are the same for every software type, so indexes 0 to 6 keep their
// meaning; the type's own fields follow, then the combined barcode field and the colour. Several
// entries share a column and differ only in kind.
QList<Field> fields(int softwareType)
{
    QList<Field> f{{QStringLiteral("كد"), QStringLiteral("code"), FieldKind::Code},
                   {QStringLiteral("نام كالا"), QStringLiteral("name"), FieldKind::Words},
                   {QStringLiteral("نام اختصاري"), QStringLiteral("ekh"), FieldKind::Contains},
                   {QStringLiteral("واحد"), QStringLiteral("namevahed"), FieldKind::Contains},
                   {QStringLiteral("مکان"), QStringLiteral("makan"), FieldKind::Contains},
                   {QStringLiteral("كد+نام+نام اختصاري"), QStringLiteral("codename"), FieldKind::Words},
                   {QStringLiteral("بارکد"), QStringLiteral("code"), FieldKind::Barcode}};
    const Field combined{QStringLiteral("كد+نام+نام اختصاري+بارکد"), QStringLiteral("codename"), FieldKind::CombinedBarcode};
    const Field colour{QStringLiteral("رنگ"), QStringLiteral("name_rang"), FieldKind::Contains};
    if (softwareType == 6) {
        f << Field{QStringLiteral("نام ناشر"), QStringLiteral("nasher"), FieldKind::Contains}
          << Field{QStringLiteral("نام نويسنده"), QStringLiteral("nevisande"), FieldKind::Contains}
          << Field{QStringLiteral("نام مترجم"), QStringLiteral("motarjem"), FieldKind::Contains}
          << Field{QStringLiteral("سال چاپ"), QStringLiteral("sal"), FieldKind::Contains} << combined << colour;
    } else if (softwareType == 3 || softwareType == 4) {
        f << Field{QStringLiteral("طول"), QStringLiteral("tol"), FieldKind::Equals}
          << Field{QStringLiteral("عرض"), QStringLiteral("arz"), FieldKind::Equals}
          << Field{QStringLiteral("قطر"), QStringLiteral("ghotr"), FieldKind::Equals} << combined << colour;
    } else {
        f << combined << colour;
    }
    return f;
}

// These positions follow from the order in fields() and must change with it: 5 is the combined
// field without barcode, and the one with barcode comes after the seven common fields plus four
// for type 6 (11), three for types 3 and 4 (10), or none (7).
int combinedIndex(int softwareType, bool withBarcode)
{
    if (!withBarcode)
        return 5;
    return softwareType == 6 ? 11 : (softwareType == 3 || softwareType == 4) ? 10 : 7;
}

QStringList words(const QString &text)
{
    QStringList out;
    for (const QString &part : text.split(QLatin1Char('/'))) {
        // "a/b//c" gives a and b, and a text that starts with "/" gives no words.
        if (part.isEmpty())
            break;
        out << part;
    }
    return out;
}

QString folded(const QString &text)
{
    QString t = text.toLower();
    t.replace(QChar(0x064A), QChar(0x06CC));   // Arabic yeh as Persian yeh
    t.replace(QChar(0x0643), QChar(0x06A9));   // Arabic kaf as Persian kaf
    return t;
}

bool Filter::isEmpty() const
{
    return !hasText && !active && !motor && !site && !identifiers && !codes && groups.isEmpty() && !codeRange;
}

namespace {
std::optional<double> goodsSearchNumber(const QVariant &v)
{
    bool ok = false;
    const double d = numtext::normalize(v.toString()).trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}
bool goodsSearchFlag(const QVariant &v) { return v.toInt() == 1; }
}

// Runs the cheap refusals one after another; the first condition that fails rejects the row, and a
// condition that is not set is skipped.
bool Filter::accepts(const std::function<QVariant(const QString &)> &row) const
{
    if (hasText) {
        const QVariant v = row(column);
        switch (textKind) {
        case FieldKind::Code:
        case FieldKind::Equals: {
            const auto a = goodsSearchNumber(v), b = goodsSearchNumber(value);
            // Two numbers compare by value, so "007" finds 7; if either side is not a number, both
            // are compared as folded text.
            if (a && b ? *a != *b : folded(v.toString().trimmed()) != folded(value.trimmed()))
                return false;
            break;
        }
        case FieldKind::Words: {
            const QString hay = folded(v.toString());
            // Every word must occur somewhere in the text, in any order and also inside a longer
            // word.
            for (const QString &p : parts)
                if (!hay.contains(folded(p)))
                    return false;
            break;
        }
        // Plain containment. Filters built by plan() do not arrive here with a barcode kind, since
        // it turns those into codes or a word search.
        default:
            if (!folded(v.toString()).contains(folded(value)))
                return false;
        }
    }
    // A ticked box demands the flag; an unticked one lets both flagged and unflagged rows through.
    if ((active && !goodsSearchFlag(row(QStringLiteral("active")))) || (motor && !goodsSearchFlag(row(QStringLiteral("ismotor"))))
        || (site && !goodsSearchFlag(row(QStringLiteral("iskalasite"))))
        || (identifiers && !goodsSearchFlag(row(QStringLiteral("isshenasekala")))))
        return false;
    const qint64 code = row(QStringLiteral("code")).toLongLong();
    if (codes && (code <= 0 || !codes->contains(int(code))))
        return false;
    if (!groups.isEmpty() && !groups.contains(row(QStringLiteral("gcod")).toInt()))
        return false;
    // Both ends belong to the range, and a start above the end lets no row pass.
    if (codeRange && (code < codeRange->first || code > codeRange->second))
        return false;
    return true;
}

namespace {
QList<int> goodsSearchCodes(const QString &text)
{
    QList<int> out;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << part.trimmed().toInt();
    return out;
}
// A blank end counts as 0, so blank to 500 covers 0 to 500.
qint64 goodsSearchRangeEnd(const QString &text)
{
    const QString t = text.trimmed().isEmpty() ? QStringLiteral("0") : text.trimmed();
    return t.toLongLong();
}
}

// Updates state in place and compares against it, so the same ServerState must be passed from one
// search to the next; otherwise a change of restriction goes unnoticed.
Plan plan(const Input &in, ServerState &state, const Lookups &lookups)
{
    Plan p;
    Filter &f = p.filter;
    const QList<Field> all = fields(in.softwareType);
    // An index outside the list falls back to the first field, the code.
    const Field field = in.fieldIndex >= 0 && in.fieldIndex < all.size() ? all[in.fieldIndex] : all.first();
    const QString t = in.text.trimmed();
    // Step 2.
    if (!t.isEmpty() && field.kind != FieldKind::Barcode && field.kind != FieldKind::CombinedBarcode) {
        f.hasText = true;
        f.textKind = field.kind;
        f.column = field.column;
        f.value = t;
        if (field.kind == FieldKind::Words)
            f.parts = words(t);
        // A text such as "/abc" has no words, so it does not filter at all.
        if (field.kind == FieldKind::Words && f.parts.isEmpty())
            f.hasText = false;
    }
    // Step 3.
    f.active = in.active;
    f.motor = in.motor;
    f.site = in.site;
    f.identifiers = in.identifiers;
    // Steps 4 and 5: a barcode that matches nothing leaves the barcode field unfiltered by the text.
    if (!t.isEmpty() && (field.kind == FieldKind::Barcode || field.kind == FieldKind::CombinedBarcode)) {
        // Without a lookup function the barcode counts as not found.
        const QList<int> found = lookups.barcodeCodes ? lookups.barcodeCodes(t) : QList<int>{};
        if (!found.isEmpty()) {
            f.codes = found;
        } else if (field.kind == FieldKind::CombinedBarcode) {
            // The combined field falls back to a word search over codename when no barcode
            // matches.
            f.parts = words(in.text);
            f.hasText = !f.parts.isEmpty();
            f.textKind = FieldKind::Words;
            f.column = QStringLiteral("codename");
        }
    }
    // Step 6.
    const int g = in.group;
    // Without a group, a new query is needed only if the last search was restricted on the server;
    // the stored parameters are then cleared.
    if (g < 1) {
        if (state.inGroupFilterSql) {
            state.gkala = 0;
            state.speed = 0;
            state.GroupfilterCode = 0;
            state.inGroupFilterSql = false;
            p.requery = true;
        }
    } else if (!in.subGroups) {
        // One group is filtered over the loaded rows; the query is repeated only to leave an
        // earlier server restriction.
        f.groups = {g};
        if (state.inGroupFilterSql) {
            state.gkala = g;
            state.speed = 0;
            state.GroupfilterCode = 0;
            state.inGroupFilterSql = false;
            p.requery = true;
        }
    } else {
        const QString l = lookups.groupCodes ? lookups.groupCodes(g) : QString::number(g);
        // The limit is on the length of the text, not the number of groups: "1,2,3" is 5
        // characters and is filtered on the client, while 31 or more go to the server.
        if (l.size() < 31) {
            f.groups = goodsSearchCodes(l);
            if (state.inGroupFilterSql) {
                state.gkala = g;
                state.speed = 0;
                state.GroupfilterCode = g;
                state.inGroupFilterSql = false;
                p.requery = true;
            }
        } else {
            p.tmpGroups = goodsSearchCodes(l);
            p.restrictOnServer = true;
            // Choosing the same group again still returns tmpGroups and restrictOnServer but asks
            // for no new query, because GroupfilterCode already holds it.
            if (g != state.GroupfilterCode) {
                state.gkala = g;
                state.speed = 1;
                state.GroupfilterCode = g;
                state.inGroupFilterSql = true;
                p.requery = true;
            }
        }
    }
    // Step 7.
    if (in.codeRange)
        f.codeRange = std::make_pair(goodsSearchRangeEnd(in.codFrom), goodsSearchRangeEnd(in.codTo));
    return p;
}

}
