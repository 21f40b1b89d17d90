/*
 * Reads the persons into memory with one query, then filters and searches those rows without going
 * back to the database. load gives the rows of one read a single shared list of lower-case column
 * names, and the later steps ask for values by name. With a period it writes the period's figures
 * over the stored balance columns, so Filter::matches works the same way in both views. Phones are
 * the exception: phoneCodes asks the server for codes, and matches lets a phone search through, so
 * narrowing by those codes is left to the caller.
 */
#include "accounts/statements/PersonsList.h"

#include "core/db/Balances.h"
#include "core/db/SqlValues.h"
#include "core/db/LookupServices.h"
#include "core/values/Amounts.h"
#include "core/values/NumberText.h"
#include "goods/GoodsSearch.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace personslist {

// The two lists run in parallel: a name's position in columns is the position of its value, so
// both must have the same length and order.
Row::Row(QSharedPointer<const QStringList> columns, QVector<QVariant> values) : columns_(std::move(columns)), values_(std::move(values)) {}

const QStringList &Row::columns() const
{
    // The function returns a reference, so a default-made row without columns needs an empty list
    // that outlives the call.
    static const QStringList none;
    return columns_ ? *columns_ : none;
}

// The asked name is lowered before the lookup, so the stored names must be lower-case already. An
// unknown name gives an invalid QVariant, which reads as empty text or code 0. If two columns
// share a name, the first one is found.
QVariant Row::value(const QString &name) const
{
    if (!columns_)
        return {};
    const int i = columns_->indexOf(name.toLower());
    return i < 0 ? QVariant() : values_.value(i);
}

Money Row::money(const QString &name) const { return SqlValues::moneyOrZero(value(name)); }

// Overwrites an existing column only; an unknown name is ignored and adds nothing to the shared
// names.
void Row::set(const QString &name, const QVariant &v)
{
    if (!columns_)
        return;
    const int i = columns_->indexOf(name.toLower());
    if (i >= 0)
        values_[i] = v;
}

namespace {

// The computed columns of the list.
const QString kComputed = QStringLiteral(
    ", lpad(a.code::text, 10) || ' ' || COALESCE(a.fname, '') || ' ' || COALESCE(a.name, '') || ' ' || COALESCE(a.cherk, '') "
    "AS codename, "
    "(SELECT COALESCE(v.fname, '') || ' ' || COALESCE(v.name, '') FROM name_mo v WHERE v.code = a.t_vizitor) AS vizitortitle, "
    "COALESCE(a.fname, '') || ' ' || COALESCE(a.name, '') AS namekamel, "
    "COALESCE(a.tel1, '') || ' ' || COALESCE(a.tel2, '') || ' ' || COALESCE(a.tel3, '') || COALESCE(a.mobile, '') AS calctelfon, "
    "CASE WHEN a.mah_n = 'بستانكار' THEN a.man_n ELSE 0 END AS calcbes, "
    "CASE WHEN a.mah_n = 'بستانكار' THEN 0 ELSE a.man_n END AS calcbed, "
    "(SELECT g.name FROM gsh g WHERE g.code = a.gcod) AS groupname, "
    "a.telephons AS tells");

}

bool load(QSqlDatabase db, QList<Row> &rows, const std::optional<Period> &period, QString *error)
{
    rows.clear();
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (period) {
        // The function counts what the connection's markers let through.
        for (const char *t : {"tmp_gardesh_ashakhas_tmpshowjustasnadhesabdari", "tmp_gardesh_ashakhas_nottmpshowjustasnadhesabdari"})
            q.exec(QStringLiteral("DROP TABLE IF EXISTS pg_temp.%1").arg(QLatin1String(t)));
        // The marker tables get no rows, so only their presence carries the choice. Both are
        // dropped beforehand because temporary tables stay with the connection, and an earlier
        // load's choice would otherwise still apply; kind 0 leaves neither.
        if (period->voucherKinds == 1)
            q.exec(QStringLiteral("CREATE TEMP TABLE tmp_gardesh_ashakhas_tmpshowjustasnadhesabdari (id integer)"));
        else if (period->voucherKinds == 2)
            q.exec(QStringLiteral("CREATE TEMP TABLE tmp_gardesh_ashakhas_nottmpshowjustasnadhesabdari (id integer)"));
        // The left join keeps persons who have no row in the period, with zeros for their sums.
        // The period's sums get names of their own because a.* may bring columns called sumbed and
        // sumbes, and a lookup by name stops at the first match.
        q.prepare(QStringLiteral("SELECT a.*") + kComputed
                  + QStringLiteral(", COALESCE(p.sumbed, 0) AS period_sumbed, COALESCE(p.sumbes, 0) AS period_sumbes, "
                                   "COALESCE(p.mandehbed, 0) AS mandehbed, COALESCE(p.mandehbes, 0) AS mandehbes "
                                   "FROM name_mo a LEFT JOIN fnkarkard_all_name_mo(?, ?, ?) p ON p.codkol = a.code WHERE a.code > 0"));
        q.addBindValue(period->from);
        q.addBindValue(period->to);
        q.addBindValue(period->withoutBefore ? 1 : 0);
    } else {
        q.prepare(QStringLiteral("SELECT a.*") + kComputed + QStringLiteral(" FROM name_mo a WHERE a.code > 0"));
    }
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    QStringList names;
    for (int i = 0; i < q.record().count(); ++i)
        names << q.record().fieldName(i).toLower();
    const auto columns = QSharedPointer<const QStringList>::create(names);
    while (q.next()) {
        QVector<QVariant> values(names.size());
        for (int i = 0; i < names.size(); ++i)
            values[i] = q.value(i);
        Row row(columns, values);
        // With mandehbed 500 and mandehbes 0 the row gets calcbed 500, calcbes 0, man_n 500 and
        // the debtor's text. Remainders of zero or less count as none, and with none on either
        // side the row reads as settled with man_n 0.
        if (period) {
            // The period's turnover and remainder in the stored balance columns' place.
            const Money bed = row.money(QStringLiteral("mandehbed")), bes = row.money(QStringLiteral("mandehbes"));
            row.set(QStringLiteral("sumbed"), row.value(QStringLiteral("period_sumbed")));
            row.set(QStringLiteral("sumbes"), row.value(QStringLiteral("period_sumbes")));
            row.set(QStringLiteral("calcbed"), SqlValues::bind(Money() < bed ? bed : Money()));
            row.set(QStringLiteral("calcbes"), SqlValues::bind(Money() < bes ? bes : Money()));
            // Credit is tested first, so debit holds only without a credit remainder and man_n and
            // mah_n agree with each other.
            const bool credit = Money() < bes, debit = !credit && Money() < bed;
            row.set(QStringLiteral("man_n"), SqlValues::bind(credit ? bes : debit ? bed : Money()));
            row.set(QStringLiteral("mah_n"), credit  ? Balances::creditorText()
                                             : debit ? Balances::debtorText()
                                                     : Balances::settledText());
        }
        rows << row;
    }
    return true;
}

// The captions stand in the order of the Search values, so a caption's index is its search field;
// a change to one needs the same change in the other.
const QStringList &searchCaptions()
{
    static const QStringList c = {"نام خانوادگي", "نام",   "كد",           "مبلغ",          "آدرس",         "آدرس منزل",   "شركت",
                                  "شرح",         "کد+نام+شرکت", "سطح قيمت فروش", "ويزيتور", "تلفن ها", "معرف",     "کد دوم شخص"};
    return c;
}

namespace {

// The column a search field reads.
QString columnOf(int search)
{
    switch (search) {
    case ByName: return QStringLiteral("name");
    case ByFirstName: return QStringLiteral("fname");
    case ByCode: return QStringLiteral("code");
    case ByAmount: return QStringLiteral("man_n");
    case ByAddress: return QStringLiteral("addres");
    case ByHomeAddress: return QStringLiteral("addres2");
    case ByCompany: return QStringLiteral("cherk");
    case ByDescription: return QStringLiteral("zamin");
    case ByCodeNameCompany: return QStringLiteral("codename");
    case ByPriceLevel: return QStringLiteral("l_gey");
    case ByVisitor: return QStringLiteral("t_vizitor");
    case ByReferrer: return QStringLiteral("moaref");
    case BySecondCode: return QStringLiteral("secondcode");
    // ByPhones ends here, as it has no single column to read; searchMatches and locate both handle
    // it before they use a column.
    default: return {};
    }
}

// Stored and typed text both pass through this before they are compared, so differences it removes
// cannot hide a match.
QString fold(const QString &text) { return GoodsSearch::folded(numtext::normalize(text)); }

std::optional<Money> amountOf(const QString &typed)
{
    // Typed amounts lose their "." and "," as the original's ada did.
    return Money::parse(TAmounts::ada(numtext::normalize(typed)));
}

// A null is ruled out explicitly because toLongLong turns it into 0, and a typed 0 would then
// match persons without a value. The whole number must agree: 12 finds 12 but not 120.
bool numberEquals(const QVariant &stored, const QString &typed)
{
    const auto n = numtext::parseInteger(TAmounts::ada(numtext::normalize(typed)));
    return n && !stored.isNull() && stored.toLongLong() == *n;
}

bool searchMatches(const Row &row, int search, const QString &text)
{
    const QString column = columnOf(search);
    switch (search) {
    case ByCode:
    case ByPriceLevel:
    case ByVisitor:
        return numberEquals(row.value(column), text);
    case ByAmount: {
        const auto a = amountOf(text);
        return a && row.money(column) == *a;
    }
    // Each typed word must occur somewhere in the joined code, name and company, in whatever
    // order, so a code followed by part of a name narrows to rows holding both.
    case ByCodeNameCompany: {
        const QString in = fold(row.text(column));
        for (const QString &word : GoodsSearch::words(text))
            if (!in.contains(fold(word)))
                return false;
        return true;
    }
    case ByPhones:
        return true;   // the server's search narrows the rows instead
    default:
        return fold(row.text(column)).contains(fold(text));
    }
}

bool inRange(const std::optional<std::pair<QString, QString>> &range, const std::function<bool(const QString &, const QString &)> &test)
{
    return !range || test(range->first, range->second);
}

}

// The conditions are joined by "and": a row must pass the search, the tab, each range that is set
// and the groups. The search is skipped when wordSearch is off or the text is blank or a lone "/".
bool Filter::matches(const Row &row) const
{
    const int code = row.code();
    QString typed = text;
    if (typed.trimmed() == QLatin1String("/"))
        typed.clear();
    if (wordSearch && !typed.trimmed().isEmpty() && !searchMatches(row, search, typed.trimmed()))
        return false;
    // Debtors and creditors are told apart by the exact nature text in mah_n, settled persons by a
    // zero man_n whatever their text says.
    switch (tab) {
    case Debtors:
        if (row.text(QStringLiteral("mah_n")) != Balances::debtorText() || code <= 0)
            return false;
        break;
    case Creditors:
        if (row.text(QStringLiteral("mah_n")) != Balances::creditorText() || code <= 0)
            return false;
        break;
    case Settled:
        if (!row.money(QStringLiteral("man_n")).isZero() || code <= 0)
            return false;
        break;
    default:
        break;
    }
    const Money amount = row.money(QStringLiteral("man_n"));
    // Only man_n is compared, so 100 to 500 takes in debtors and creditors alike. A bound that
    // cannot be read as an amount counts as zero.
    if (!inRange(amounts, [&](const QString &from, const QString &to) {
            return amountOf(from).value_or(Money()) <= amount && amount <= amountOf(to).value_or(Money());
        }))
        return false;
    const QString debtDate = row.text(QStringLiteral("datebedehe"));
    // The dates are compared as text, which follows the calendar only while they are zero-padded:
    // "1402/09/30" comes before "1402/10/01". An empty debt date falls below a lower bound that is
    // filled in.
    if (!inRange(debtDates, [&](const QString &from, const QString &to) { return from <= debtDate && debtDate <= to; }))
        return false;
    if (!inRange(codes, [&](const QString &from, const QString &to) {
            return numtext::parseInteger(from).value_or(0) <= code && code <= numtext::parseInteger(to).value_or(0);
        }))
        return false;
    // A set that is present but empty lets nobody through; only an absent one means no
    // restriction.
    if (groups && !groups->contains(row.value(QStringLiteral("gcod")).toInt()))
        return false;
    return code > 0;
}

// The result indexes rows, not among, and the order of among decides which match comes first.
// Codes are compared as text here, unlike in searchMatches: typing 12 with codes 5, 120 and 12 in
// that order stops at 120.
int locate(const QList<Row> &rows, const QList<int> &among, int search, const QString &text)
{
    if (search == ByCodeNameCompany || search == ByPhones || text.trimmed().isEmpty())
        return -1;
    const QString column = columnOf(search);
    const QString wanted = fold(text.trimmed());
    for (int i : among) {
        const QString value = fold(rows[i].text(column).trimmed());
        if (search == BySecondCode ? value == wanted : value.startsWith(wanted))
            return i;
    }
    return -1;
}

QSet<int> phoneCodes(const QString &phone)
{
    QString condition;
    TLookupServices::FindTel(QString(), phone.trimmed(), condition, 901);
    // " code in (1,2,3)": the codes the server found (a code of nobody when none).
    QSet<int> codes;
    // The optional minus keeps a negative code negative; without it "-5" would be read as the code
    // 5, which could belong to a real person.
    static const QRegularExpression digits(QStringLiteral("-?\\d+"));
    for (auto it = digits.globalMatch(condition); it.hasNext();)
        codes.insert(it.next().captured().toInt());
    return codes;
}

}
