// The profit of the lines of a sales invoice against the average cost of its goods up to the
// invoice date (tmp_FactorSood), and the profit dialog of a saved invoice.
#include "sales/marketers/InvoiceProfit.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/PartyPostings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"
#include "sales/invoice/factor.h"

#include <QHash>
#include <QSqlQuery>

// Works out, line by line, what a sales invoice earned over the average cost of its goods, and
// then what is left after the costs posted against the invoice. FactorSood reads the lines in
// tmp_factordtl, costs each goods item once, writes one row per line into the working table
// FactorSood and returns the total. BitBtn9Click calls it, subtracts the costs and puts the
// results as texts into a Tsoodfactor. FormShow then reads the working table back for the grid, so
// it has to run after FactorSood.
QPointer<Tsoodfactor> soodfactor;

namespace {

// The order here is the order of the SELECT in FormShow, of the titles below and of the grid's
// columns. megint is kept last, at index 10: FormShow reads it by that number for the quantity
// footer.
const char *const kProfitFields[] = {"id",     "kalacomment", "meg",     "geyb",        "gey", "mabkol",
                                     "takhfif", "khales",     "darasadsood", "sood",     "megint"};
const char *const kProfitTitles[] = {"رديف",  "شرح کالا", "مقدار", "قيمت ميانگين خريد", "قيمت فروش", "مبلغ فروش",
                                     "تخفیف", "خالص",     "درصد سود", "سود",             ""};

// Digits grouped by three, the fraction kept as given.
QString profitGrouped(const QString &plain)
{
    // The sign is taken off first, or -123456 would become -,123,456.
    QString sign, whole = plain, fraction;
    if (whole.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("-");
        whole.remove(0, 1);
    }
    const qsizetype dot = whole.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        fraction = whole.mid(dot);
        whole.truncate(dot);
    }
    // Going from the right keeps the positions still to come valid: 1234567 gets a comma at 4,
    // then at 1, and reads 1,234,567.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return sign + whole + fraction;
}

QString profitText(Money m) { return profitGrouped(m.toString()); }
// Three decimals when the amount has a fraction.
QString profitSoodText(Money m) { return profitGrouped(m.hasFraction() ? m.toString(3) : m.toString()); }
QString profitPercentText(Money part, Money whole)
{
    // A zero base has no percent; the answer is 0.00 without dividing. Otherwise 250 of 2000 gives
    // 250 * 100 / 2000 = 12.50.
    if (whole.isZero())
        return QStringLiteral("0.00");
    return profitGrouped(part.mulDiv(Money::fromWhole(100), whole, Money::Rounding::HalfAwayFromZero, 2)
                             .value_or(Money())
                             .toString(2));
}

// Turns a double into a Money through a fixed four-decimal text, so 2.5 is parsed from 2.5000 and
// a large value never arrives in exponent form. FactorSood passes the discount percent through it
// as well as quantities.
Money profitQuantity(double meg) { return Money::parse(QString::number(meg, 'f', 4)).value_or(Money()); }

}

// With status 0 every line counts. Otherwise goods lines count only under ch_darsad_kala and the
// others only under ch_darsad_daramad; a line left out still gets its row, with prices and profit
// empty, and adds nothing to the total. Zero comes back when the working table or the lines can't
// be had.
Money Tfactor::FactorSood(int status)
{
    // The amounts are stored as finished, grouped texts for the grid. Only id and megint are
    // numbers, so sorting and summing must rely on those two.
    WorkingTable *table = workingTable(
        QStringLiteral("FactorSood"),
        QStringLiteral("id integer, kalacomment varchar(100), meg varchar(100), geyb varchar(100), gey varchar(100), "
                       "mabkol varchar(100), sood varchar(100), megint double precision, darasadsood varchar(100), "
                       "khales varchar(100), takhfif varchar(100)"));
    if (!table)
        return Money();
    QSqlDatabase db = connection();
    struct Line {
        int id = 0, goods = 0;
        bool isGoods = false;
        QString comment;
        double meg = 0;
        Money gey, mabkol, khales, takhmab;
        double takhdar = 0;
    };
    QList<Line> lines;
    QSqlQuery q(db);
    // A line qualifies by having a goods code or by being marked as not goods (iskala = 0). A null
    // iskala is read as 1, so such a line is treated as goods.
    if (!SqlRun::exec(q, QStringLiteral("SELECT id, COALESCE(kalacode, 0), kalacomment, COALESCE(meg, 0), gey, mabkol, "
                                        "COALESCE(iskala, 1), khales, COALESCE(takhdar, 0), takhmab FROM tmp_factordtl "
                                        "WHERE kalacode IS NOT NULL OR iskala = 0 ORDER BY id")))
        return Money();
    while (q.next())
        lines.append({.id = q.value(0).toInt(), .goods = q.value(1).toInt(), .isGoods = q.value(6).toInt() == 1,
                      .comment = q.value(2).toString(), .meg = q.value(3).toDouble(),
                      .gey = SqlValues::moneyOrZero(q.value(4)), .mabkol = SqlValues::moneyOrZero(q.value(5)),
                      .khales = SqlValues::moneyOrZero(q.value(7)), .takhmab = SqlValues::moneyOrZero(q.value(9)),
                      .takhdar = q.value(8).toDouble()});
    // The average cost of each goods item once, however many lines sell it; the stock card's
    // cost walk is read, not kept.
    QHash<int, Money> costs;
    {
        // The rollback undoes whatever the cost function changes. The rows of FactorSood are
        // inserted after it; inside this block they would be undone too.
        Transaction read(db);
        for (const Line &l : lines) {
            if (!l.isGoods || costs.contains(l.goods))
                continue;
            QSqlQuery c(db);
            Money cost;
            if (SqlRun::exec(c, QStringLiteral("SELECT gey FROM updatekardex(?, ?, '4') WHERE code = ? LIMIT 1"),
                             {l.goods, edit_date, l.goods})
                && c.next())
                cost = SqlValues::moneyOrZero(c.value(0));
            // The cost is rounded to a whole amount before it is multiplied by the quantity. An
            // item without a result is kept as zero, so its lines show their whole net amount as
            // profit.
            costs.insert(l.goods, cost.roundHalfAwayFromZero(0));
        }
        read.rollback();
    }
    const bool amountRule = session().SoftwareType == 6;
    const bool roundedRule = settingOn(342) && !QList<int>{1, 2, 3, 4, 8}.contains(session().SoftwareType);
    Money total;
    QSqlQuery ins(db);
    ins.prepare(QStringLiteral("INSERT INTO tmp_factorsood (id, kalacomment, meg, geyb, gey, mabkol, sood, megint, "
                               "darasadsood, khales, takhfif) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const Line &l : lines) {
        // The percent discount of the line: 200,000 at 5 percent gives 10,000. The discount is
        // only shown in the row; the profit starts from khales.
        const Money percentPart =
            l.mabkol.mulDiv(profitQuantity(l.takhdar), Money::fromWhole(100), Money::Rounding::HalfAwayFromZero).value_or(Money());
        Money discount = percentPart;
        if (amountRule || roundedRule)
            discount = l.takhmab + percentPart;
        // When both rules hold, the amount rule wins and the sum of takhmab and the percent part
        // stays unrounded.
        if (roundedRule && !amountRule)
            discount = discount.roundHalfEven(0);
        const bool counted = status == 0 || (l.isGoods ? ch_darsad_kala : ch_darsad_daramad);
        QString gey, geyb, sood;
        Money profit;
        if (counted) {
            gey = profitText(l.gey);
            if (l.isGoods) {
                const Money c = costs.value(l.goods);
                geyb = profitText(c);
                // Net amount less quantity times average cost: 3 units at 30,000 sold for 100,000
                // net leave 10,000. A line that isn't goods has no cost, so its net amount is all
                // profit.
                profit = l.khales - profitQuantity(l.meg).mulDiv(c, Money::fromWhole(1), Money::Rounding::HalfAwayFromZero)
                                        .value_or(Money());
            } else {
                geyb = QStringLiteral("0");
                profit = l.khales;
            }
            sood = profitSoodText(profit);
            total += profit;
        }
        // A net amount of zero or less shows -100 whatever the profit is, which also keeps the
        // division to positive bases.
        const QString percent = l.khales <= Money() ? QStringLiteral("-100") : profitPercentText(profit, l.khales);
        // The values follow the column list of the INSERT, since they are bound by position. meg
        // goes in twice: as grouped text for the grid and as the plain number in megint.
        const QVariantList values = {l.id,      l.comment,  profitText(profitQuantity(l.meg)), geyb, gey,
                                     profitText(l.mabkol), sood, l.meg, percent, profitText(l.khales),
                                     profitText(discount)};
        for (int i = 0; i < values.size(); ++i)
            ins.bindValue(i, values[i]);
        ins.exec();
    }
    return total;
}

void Tfactor::BitBtn9Click()
{
    if (!formPanelEnabled() || !enabled(QStringLiteral("BitBtn9")))
        return;
    QSqlDatabase db = connection();
    const bool lines =
        SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tmp_factordtl WHERE kalacode IS NOT NULL OR iskala = 0 LIMIT 1")).isValid();
    if (!test_save || !lines || number() <= 0) {
        tell(QStringLiteral("براي محاسبه سود ابتدا بايد فاكتور ذخيره شود"), 2);
        return;
    }
    namespace pp = PartyPostings;
    const QString noa = QStringLiteral("noa");
    const qint64 n = number();
    // The document number is bound first, so any placeholder in `where` must take its value from
    // `more`, in order.
    const auto sum = [&db, n](const QString &where, const QVariantList &more = {}) {
        QVariantList values{n};
        values << more;
        return SqlValues::moneyOrZero(SqlRun::scalar(
            db,
            QStringLiteral("SELECT COALESCE(sum(bed), 0) FROM kol WHERE %1 AND n_sanad = ? AND ")
                    .arg(pp::exactly(QStringLiteral("va"), pp::va::SalesInvoice))
                + where,
            values));
    };
    // Technicians' lines are kind "H" exactly; the marketers' are kind "h" on account -4.
    const Money technicians = sum(pp::exactly(noa, pp::noa::ExpenseTechnician));
    delete soodfactor;
    soodfactor = new Tsoodfactor;
    Tsoodfactor &d = *soodfactor;
    d.tek_pnl = technicians > Money() ? grouped(technicians) : QStringLiteral("0");
    tek_v = d.tek_pnl;
    // Status 0 counts every line, whatever the two check boxes say. The call also fills the table
    // that FormShow reads further down.
    const Money items = FactorSood(0);
    d.aqlamsoodcap_pnl = grouped(items);
    const Money discount = amountOf(TakhfifCost_edt);
    d.takhff = grouped(discount);
    const Money marketers = sum(pp::exactly(noa, pp::noa::Expense)
                                + QStringLiteral(" AND codkol = %1 AND bes = 0").arg(pp::code::VisitorCommission));
    d.Panel6 = grouped(marketers);
    // Items of 1,000,000 less a discount of 50,000, technicians 100,000 and marketers 50,000 leave
    // 800,000; on a sale of 3,200,000 the panel shows 25.00.
    Money profit = items - discount - technicians - marketers;
    if (session().SoftwareType == 11) {
        // Sums the expenses of all transfers that carry this invoice's contract number. A contract
        // field that isn't a number is looked up as 0.
        const Money hall = SqlValues::moneyOrZero(SqlRun::scalar(
            db,
            QStringLiteral("SELECT COALESCE(sum(k.bed), 0) FROM kol k WHERE %1 AND %2 AND k.n_sanad IN "
                           "(SELECT code FROM havale WHERE numcontract = ?)")
                .arg(pp::exactly(QStringLiteral("k.noa"), pp::noa::Expense),
                     pp::exactly(QStringLiteral("k.va"), pp::va::AccountingTransfer)),
            {Num_Contract_EDT.trimmed().toInt()}));
        if (hall > Money()) {
            d.hav_contract_haz_cap_lbl = grouped(hall);
            profit -= hall;
        }
    }
    d.gamsood = grouped(profit);
    // A line total of 0 shows 0.00, not a division fault.
    d.Panel7 = profitPercentText(profit, amountOf(mabkol)) + QStringLiteral(" درصد");
    d.FormShow();
    openSub(QStringLiteral("Tsoodfactor"), d);
    // The controller lives only for this call. `d` is a reference to it and must not be used past
    // this point; the QPointer becomes null by itself.
    delete soodfactor;
}

QStringList Tsoodfactor::fields()
{
    QStringList f;
    for (const char *name : kProfitFields)
        f << QString::fromLatin1(name);
    return f;
}

// An unknown field gives an empty title.
QString Tsoodfactor::title(const QString &field)
{
    const int i = int(fields().indexOf(field));
    return i >= 0 ? QString::fromUtf8(kProfitTitles[i]) : QString();
}

Tsoodfactor::Tsoodfactor(QObject *parent) : QObject(parent) {}

void Tsoodfactor::FormShow()
{
    // Cleared first, so a second call replaces the rows and a failed query leaves the grid empty.
    rows.clear();
    double quantity = 0;
    QSqlDatabase db = mainConnection();
    QSqlQuery q(db);
    if (SqlRun::exec(q, QStringLiteral("SELECT ") + fields().join(QStringLiteral(", "))
                            + QStringLiteral(" FROM tmp_factorsood ORDER BY id"))) {
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < int(fields().size()); ++i)
                r << q.value(i).toString();
            quantity += q.value(10).toDouble();
            rows.append(r);
        }
    }
    quantityFooter = profitGrouped(profitQuantity(quantity).toString());
    hallShown = session().SoftwareType == 11;
}
