/*
 * Runs the stock procedure, holds each result row as a flat list of values addressed by column
 * name, and decides which rows a filter lets through. load fills the procedure's columns and only
 * makes room for the calculated ones; SPanbarMojoodiCalcFields has to run on a row before those
 * can be read. Filter then works on the rows in memory. The two column lists fix the layout of a
 * row, so their order ties these parts together.
 */
#include "stock/onhand/StockOnHand.h"

#include "goods/GoodsSearch.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QSqlRecord>
#include <cmath>

namespace onhand {

// code must stay first, because Row::code() reads value 0 without a lookup. Names must be lower
// case, because columnIndex lowers the name it is asked for.
const QStringList &columns()
{
    static const QStringList c = {
        "code", "makan", "name", "nevisande", "nasher", "gcod", "mogod", "mogod1", "joz", "geym", "hadeaghalmogodi", "ekh",
        "geya", "gey", "mogod_f", "vname1", "vname2", "megv1", "maba", "mabf", "codekala", "codanbar", "sumsadere",
        "sumvadere", "mabs", "mabv", "mabmogodo", "mog", "sum1", "bag", "saghf", "geyk", "mog_online", "tol", "arz",
        "ghotr", "amani", "meghavaleshode", "megforoshhavale", "megresidshode", "megkharidresid"};
    return c;
}

const QStringList &calculatedColumns()
{
    static const QStringList c = {"calcmog", "calcmogod", "calcezafi", "calckasri", "except_amani", "megmandehhavale",
                                  "megmandehresid"};
    return c;
}

int columnIndex(const QString &name)
{
    const QString n = name.toLower();
    const int i = int(columns().indexOf(n));
    if (i >= 0)
        return i;
    // Calculated columns follow the 41 of the procedure, so calcmog is 41 and calcezafi is 43.
    const int j = int(calculatedColumns().indexOf(n));
    return j < 0 ? -1 : int(columns().size()) + j;
}

QVariant Row::value(const QString &name) const
{
    const int i = columnIndex(name);
    return i < 0 ? QVariant() : values.value(i);
}

double Row::number(const QString &name) const { return value(name).toDouble(); }

int Row::code() const { return values.value(0).toInt(); }

double round4(double v) { return std::round(v * 10000.0) / 10000.0; }

QString quantityText(double v)
{
    // Four decimals at most, as the procedure rounds; -0 reads as 0.
    const double r = round4(v);
    // Fixed decimals guarantee a point, so the stripping cannot eat the zeros of a whole number:
    // 10 becomes 10.0000 and then 10, while 12.5 stays 12.5.
    return QString::number(r == 0 ? 0.0 : r, 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

bool load(QSqlDatabase db, const Query &p, QList<Row> &rows, QString *error)
{
    rows.clear();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT * FROM spanbarmojoodi(?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariant &v : QVariantList{p.sw, p.dateFrom, p.dateTo, p.anbar, p.just, p.mandeh, p.withKharid})
        q.addBindValue(v);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    const QSqlRecord rec = q.record();
    // Positions are looked up by name once, so the server's column order does not matter. A
    // missing column gets -1 and its value stays invalid, which number() reads as 0.
    QVector<int> at;
    for (const QString &c : columns())
        at << rec.indexOf(c);
    const int width = int(columns().size() + calculatedColumns().size());
    while (q.next()) {
        Row r;
        r.values.resize(width);
        for (int i = 0; i < at.size(); ++i)
            if (at[i] >= 0)
                r.values[i] = q.value(at[i]);
        rows << r;
    }
    return true;
}

void SPanbarMojoodiCalcFields(Row &row, int softwareType)
{
    const int base = int(columns().size());
    // row.values must already have its full width, as load leaves it. A name missing from
    // calculatedColumns() would give -1 and overwrite the last procedure column.
    auto set = [&](const char *name, const QVariant &v) { row.values[base + calculatedColumns().indexOf(QString::fromLatin1(name))] = v; };
    const double mog = row.number("mog"), mogod = row.number("mogod"), joz = row.number("joz");
    // With mog 25, joz 10, mogod1 2 and a positive mogod this gives 2.5 and 5. Other types leave
    // both values invalid.
    if (softwareType == 1 || softwareType == 2) {
        set("calcmog", mogod > 0 && joz > 0 ? mog / joz : 0.0);
        set("calcmogod", mog - joz * row.number("mogod1"));
    }
    const double saghf = row.number("saghf");
    // Without a maximum the excess is blank rather than 0. With saghf 100, a stock of 120 gives 20
    // and a stock of 90 gives 0.
    if (saghf > 0)
        set("calcezafi", mogod - saghf <= 0 ? QStringLiteral("0") : quantityText(mogod - saghf));
    else
        set("calcezafi", QString());
    const double under = row.number("hadeaghalmogodi") - mogod;
    set("calckasri", under <= 0 ? QStringLiteral("0") : quantityText(under));
    set("except_amani", round4(row.number("mog_online") - row.number("amani")));
    set("megmandehhavale", round4(row.number("megforoshhavale") - row.number("meghavaleshode")));
    set("megmandehresid", round4(row.number("megkharidresid") - row.number("megresidshode")));
}

bool Filter::matches(const Row &row) const
{
    const double mog = row.number("mog");
    switch (tab) {
    case InStock: if (!(mog > 0)) return false; break;
    case Short: if (!(row.number("bag") < 0 && row.number("hadeaghalmogodi") > 0)) return false; break;
    case Zero: if (mog != 0) return false; break;
    case NoMovement: if (row.number("sumsadere") != 0 || row.number("sumvadere") != 0) return false; break;
    case Negative: if (!(mog < 0)) return false; break;
    case All: break;
    }
    return matchesSearch(row.code(), row.value("name").toString(), row.value("ekh").toString(), row.value("gcod").toInt());
}

bool Filter::matchesSearch(int code, const QString &name, const QString &ekh, int gcod) const
{
    if (!groups.isEmpty() && !groups.contains(gcod))
        return false;
    if (text.isEmpty())
        return true;
    // A code must match exactly: 12 does not find 120, and text that is not a whole number finds
    // nothing.
    if (kind == ByCode) {
        bool ok = false;
        const int wanted = text.toInt(&ok);
        return ok && code == wanted;
    }
    const QString in = GoodsSearch::folded(kind == ByName ? name : ekh);
    // The words may stand in any order, but one missing word rejects the row.
    for (const QString &word : GoodsSearch::words(text))
        if (!in.contains(GoodsSearch::folded(word)))
            return false;
    return true;
}

}
