// Loading a saved sales invoice into the fast invoice: header and buyer, lines, freight, cash and
// its cash box, marketer, additions, the last invoice's amount and the settlement rows, so that
// saving it again writes what it wrote before.
#include "core/db/AccountServices.h"
#include "core/db/CurrentUser.h"
#include "core/db/SettingCodes.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/Transaction.h"
#include "core/values/Tell.h"
#include "sales/fast/FastFigures.h"
#include "sales/fast/factor_fast.h"
#include "sales/fast/ser_facfast.h"

#include <QSqlQuery>

namespace {

QString textOr(const QVariant &v, const QString &empty = {}) { return v.isNull() ? empty : v.toString().trimmed(); }

// What the save wrote before an addition's own text: "(ف<number>)".
QString additionComment(const QString &sharh, qint64 number)
{
    // A matching prefix is cut off whole: for invoice 120 the stored "(ف120)abc" gives "abc". The
    // closing bracket is part of the test, so invoice 12 does not match a text that begins with
    // "(ف120)".
    const QString prefix = QStringLiteral("(ف%1)").arg(number);
    if (sharh.startsWith(prefix))
        return sharh.mid(prefix.size());
    // Without that prefix the text before the first bracket is kept, so "abc(x)" gives "abc". A
    // text with no bracket comes back whole, and one that starts with some other bracket comes
    // back empty.
    const int bracket = int(sharh.indexOf(QLatin1Char('(')));
    return bracket < 0 ? sharh : sharh.left(bracket);
}

}

// Returns false when the header is not found or a checked statement fails, and the user has then
// been told. The form is untouched in the first case and cleared in the second. On success
// listeners get a single changed() from here, at the end, when every field is in place.
bool Tser_facfast::gotofac1(qint64 number)
{
    Tfactor_fast &f = invoice_;
    QSqlDatabase db = connection();
    QSqlQuery h(db);
    // High precision makes the driver hand over numeric columns as text, so the amounts do not
    // pass through a double.
    h.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The buyer is joined with LEFT JOIN, so an invoice whose buyer row is gone still opens, with
    // an empty name. This runs before the form is cleared: a wrong number leaves what the user had
    // on screen.
    if (!SqlRun::exec(h,
                      QStringLiteral("SELECT f.codename, f.date1, f.tava, COALESCE(f.takh, 0), f.sharh, f.mabkol, f.timesabt, "
                                     "f.paziresh_hotel, COALESCE(n.fname, ''), COALESCE(n.name, ''), n.tel1, n.tel2, n.tel3, "
                                     "n.mobile, n.addres, n.addres2 "
                                     "FROM fact f LEFT JOIN name_mo n ON n.code = f.codename WHERE f.numfact = ?"),
                      {number})
        || !h.next()) {
        tell(QStringLiteral("فاکتوري با اين شماره وجود ندارد"), 1);
        return false;
    }
    // Everything is read from one snapshot, and nothing stored can change while it is read.
    Transaction read(db);
    // PostgreSQL accepts this only before the first query of a transaction, so it is left out when
    // an outer one is already running. Under READ ONLY it still lets temporary tables be written,
    // which the two tmp_fast tables filled below depend on.
    if (!read.nested())
        SqlRun::exec(db, QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
    f.clearfac();
    f.va1 = true;
    // A failure part way leaves an empty form, not one that would save over the stored invoice.
    const auto failed = [&](const QString &error) {
        // The transaction ends before the message is shown, so it does not stay open while the
        // user reads.
        read.rollback();
        f.clearfac();
        f.va1 = false;
        tell(QStringLiteral("خواندن فاکتور انجام نشد") + QLatin1Char('\n') + error, 1);
        emit f.changed();
        return false;
    };

    // numfactorold gets the same number because numfactorExit and seri_edtExit compare against it:
    // the invoice's own number is then accepted without the question about opening a stored
    // invoice.
    f.numfactor = f.numfactorold = QString::number(number);
    const QString digits = QString::number(number);
    // The last six digits are the counter and what stands before them is the prefix: 12000045
    // gives counter 45 and prefix 12, while 45 gives counter 45 and no prefix. seri_name remembers
    // the prefix so that Shseri_edtExit renumbers only when it is changed.
    if (f.settingOn(kSetting473InvoiceSeries)) {
        f.seri_edt = QString::number(digits.right(6).toLongLong());
        f.Shseri_edt = f.seri_name = digits.size() > 6 ? digits.left(digits.size() - 6) : QString();
        f.setShown(QStringLiteral("seri_edt"), true);
        f.setShown(QStringLiteral("Shseri_edt"), f.settingOn(kSetting476InvoiceSeriesShown));
    } else {
        f.setShown(QStringLiteral("seri_edt"), false);
        f.setShown(QStringLiteral("Shseri_edt"), false);
    }

    // Header and buyer.
    f.time_lbl1 = textOr(h.value(6));
    f.edit_date = textOr(h.value(1));
    f.cod_n = QString::number(h.value(0).toInt());
    f.n_dar = h.value(8).toString() + QLatin1Char(' ') + h.value(9).toString();
    f.mabkol = FastFigures::grouped(SqlValues::moneyOrZero(h.value(5)));
    f.Edit3 = textOr(h.value(2));
    f.hotel_paziresh_edt = h.value(7).isNull() || h.value(7).toInt() == 0 ? QString() : h.value(7).toString();
    // Kept aside until the rows are loaded, since the stored discount covers the rows' discounts
    // as well as the invoice's own.
    const Money takh = SqlValues::moneyOrZero(h.value(3));
    f.sharh = textOr(h.value(4));
    f.edittel = QStringList{textOr(h.value(10)), textOr(h.value(11)), textOr(h.value(12)), textOr(h.value(13))}.join(QLatin1Char(' '));
    f.editadress = textOr(h.value(14));
    f.adres2 = textOr(h.value(15));
    f.man_mah();

    // The invoice's ledger lines, by their markers.
    QSqlQuery k(db);
    k.setNumericalPrecisionPolicy(QSql::HighPrecision);
    QString error;
    if (!SqlRun::exec(k,
                      QStringLiteral("SELECT cod_n, codkol, noa, bed, bes, tafcode, sharh FROM kol "
                                     "WHERE va = 'f' AND n_sanad = ? ORDER BY num_kol"),
                      {number}, &error))
        return failed(error);
    bool freight = false, freightToExpenses = false, cash = false, marketer = false;
    Money freightAmount, cashAmount, marketerShare;
    int driver = 0, cashBox = 0, marketerCode = 0;
    struct Addition {
        QString comment, type;
        Money cost;
        int code = 0, taf2 = 0;
    };
    QList<Addition> incomes, persons;
    const int buyer = h.value(0).toInt();
    // Freight, cash and marketer each take the first row that fits, so the ORDER BY in the query
    // decides which one counts. Additions are collected without limit. Amounts come from bes for
    // freight and additions, and from bed for cash and the marketer. The cash row must also name
    // the buyer from the header.
    while (k.next()) {
        const int cod_n = k.value(0).toInt(), codkol = k.value(1).toInt();
        const QString noa = k.value(2).toString().trimmed();
        const Money bed = SqlValues::moneyOrZero(k.value(3)), bes = SqlValues::moneyOrZero(k.value(4));
        if (cod_n == -1001 && !freight) {
            freight = true;
            freightAmount = bes;
            driver = codkol;
        } else if (cod_n == -1002) {
            freightToExpenses = noa == QLatin1String("h");
        } else if (cod_n == -1005) {
            incomes << Addition{additionComment(k.value(6).toString(), number), QStringLiteral("درآمد"), bes, codkol, 0};
        } else if (cod_n == -1003) {
            persons << Addition{additionComment(k.value(6).toString(), number), QStringLiteral("شخص"), bes, codkol,
                                k.value(5).toInt()};
        } else if (noa == QLatin1String("s") && codkol == -1 && cod_n == buyer && !cash) {
            cash = true;
            cashAmount = bed;
            cashBox = k.value(5).toInt();
        } else if (noa == QLatin1String("h") && codkol == -4 && !marketer) {
            marketer = true;
            marketerCode = cod_n;
            marketerShare = bed;
        }
    }

    // Freight and its driver, through their exits.
    f.edtkeraye = FastFigures::grouped(freightAmount);
    f.edtkerayeExit();
    f.edtcodranande = freight && driver > 0 ? QString::number(driver) : QString();
    f.edtcodranandeExit();
    // Set after both exits, so the stored choice has the last word. It needs a freight row too: a
    // -1002 row alone does not tick it.
    f.chhazenekeraye = freight && freightToExpenses;
    // This save keeps no levies of their own: the person additions carry the same marker.
    f.avarez = QStringLiteral("0");

    // Lines in row order: goods as sold, income lines under their income code with the line's own
    // description (what the save wrote of the line), so that a second save writes the same rows.
    if (!SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_fast_fact_dtl"), {}, &error)
        || !SqlRun::exec(db,
                         QStringLiteral(
                             "INSERT INTO tmp_fast_fact_dtl (radif, n_anbar, n_kala, meg, n_vahed, gey, mab, codekala, sharh, codanbar, "
                             "zarf, darvizitor, num_fish, num_scale, dartakh, mabtakh, arz) "
                             "SELECT o.radif, a.name, left(k.name || CASE WHEN COALESCE(o.sharh, '') <> '' THEN ' - ' || o.sharh "
                             "ELSE '' END, 100), o.meg, v.name, o.gey, o.mab, o.codekala, o.sharh, o.codanbar, o.zarf, o.darvizitor, "
                             "o.num_fish, o.num_scale, o.tol, o.arz, 0 "
                             "FROM facto o LEFT JOIN kala k ON k.code = o.codekala LEFT JOIN vahed v ON v.code = k.v1 "
                             "LEFT JOIN anbar a ON a.code = o.codanbar WHERE o.numfact = ? AND o.codekala > 0 "
                             "UNION ALL "
                             "SELECT o.radif, 'درآمد', left(COALESCE(l.sharh, '') || '-' || COALESCE(d.sharh, ''), 100), o.meg, NULL, "
                             "o.gey, d.mab, -d.hasel, d.sharh, 0, o.zarf, o.darvizitor, o.num_fish, o.num_scale, o.tol, o.arz, 0 "
                             "FROM facto o JOIN dara d ON d.code = -o.codekala LEFT JOIN l_dar l ON l.code = d.hasel "
                             "WHERE o.numfact = ? AND o.codekala < 0 ORDER BY 1"),
                         {number, number}, &error))
        return failed(error);

    // The rows' discounts, and the invoice's own discount as what remains of the stored one.
    const Money rowsDiscount = SqlValues::moneyOrZero(SqlRun::scalar(
        db, QStringLiteral("SELECT round(COALESCE(sum(COALESCE(dartakh, 0)::numeric / 100 * COALESCE(mab, 0) "
                           "+ COALESCE(mabtakh, 0)::numeric), 0), 0) FROM tmp_fast_fact_dtl")));
    // A row with dartakh 10, mab 2,000 and mabtakh 50 counts 200 + 50 = 250. If the header stores
    // 400, the invoice's own discount below becomes 150; a stored discount of zero shows "0"
    // whatever the rows add up to.
    f.takhfif_dar = FastFigures::grouped(rowsDiscount);
    f.takhfif = takh > Money() ? FastFigures::grouped((takh - rowsDiscount).abs()) : QStringLiteral("0");

    // Cash received and its cash box.
    f.dar_n = FastFigures::grouped(cashAmount);
    f.CofferTaf2 = cash ? cashBox : 0;
    // The box is shown only when a cash row names one and the current user's Taf2coffer is on. Its
    // code and name are filled in below even when it stays hidden.
    const bool boxShown = cash && cashBox > 0 && CurrentUser.Taf2coffer;
    for (const char *c : {"Coffer_edt", "Coffer_btn", "Coffer_lbl"})
        f.setShown(QString::fromLatin1(c), boxShown);
    if (cash && cashBox > 0) {
        QString name;
        const int code = TAccountServices::CofferExchenge(cashBox, 0, name, false);
        f.Coffer_edt = code > 0 ? QString::number(code) : QString();
        f.Coffer_lbl = CofferTaf2Text = f.CofferTaf2Text = name;
    } else {
        f.Coffer_edt.clear();
        f.Coffer_lbl.clear();
        f.CofferTaf2Text.clear();
    }

    // The marketer and his share.
    f.ch2 = marketer;
    // The click handler runs for both states of ch2, and Edit5Exit only when there is a marketer.
    // The share is written last, so the stored amount stands whatever the handlers put there.
    f.ch2Click();
    if (marketer) {
        f.Edit5 = QString::number(marketerCode);
        f.Edit5Exit();
        f.Edit6 = FastFigures::grouped(marketerShare);
    }

    // Additions: to incomes first, then to persons.
    if (!SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_fast_tmpezafat"), {}, &error))
        return failed(error);
    // Incomes are collected with taf2 0 and so store NULL in taf2x; a person's taf2 is stored only
    // when it is above zero.
    for (const QList<Addition> *list : {&incomes, &persons})
        for (const Addition &a : *list)
            if (!SqlRun::exec(db,
                              QStringLiteral("INSERT INTO tmp_fast_tmpezafat (comment, cost, hesabtype, hesabcode, taf2x) "
                                             "VALUES (?, ?::numeric, ?, ?, ?)"),
                              {a.comment, SqlValues::bind(a.cost), a.type, a.code, a.taf2 > 0 ? QVariant(a.taf2) : QVariant()},
                              &error))
                return failed(error);
    f.HeldInvoiceNo = 0;

    // These two calls run while the read transaction is still open; man_man follows after the
    // commit.
    f.get_last_factor_mab();
    f.open_chek();
    read.commit();
    f.man_man();
    f.test_save = true;
    emit f.changed();
    return true;
}

bool Tfactor_fast::openStored(qint64 number)
{
    // The loader lives for this one call and what it reads stays in the form. The number checks
    // ignore the result, because gotofac1 has already reported a failure to the user.
    Tser_facfast loader(*this);
    return loader.gotofac1(number);
}
