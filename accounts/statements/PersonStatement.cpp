/*
 * Opens the account statement of one person in the Tkol window. The options are first turned into
 * a statement request, which the window loads; once there are rows, the title, address, phones,
 * closing balance and the line of open instalments and cheques are read from the database and put
 * into the window's fields. The closing figures come from the last loaded row, so loading has to
 * come first and an empty result ends the work early. The text builders have no access to the
 * database and depend on their arguments alone.
 */
#include "accounts/statements/PersonStatement.h"

#include "accounts/statements/kol.h"
#include "core/db/Balances.h"
#include "core/db/FlagCodes.h"
#include "core/db/Permissions.h"
#include "core/db/SqlValues.h"
#include "core/values/Amounts.h"
#include "core/values/SolarCalendar.h"
#include "core/values/Tell.h"

#include <QSqlQuery>

namespace personstatement {

namespace {

const QString kNoMovement = QStringLiteral("اين شخص كاركردي نداشته است ");

// Falls back to the plain number if the formatter throws, so an amount that can't be grouped still
// appears and doesn't stop the statement from opening.
QString grouped(Money m)
{
    try {
        return TAmounts::vel(m.toString());
    } catch (...) {
        return m.toString();
    }
}

// The same fallback around vel1, used for the balance that includes bounced cheques.
QString groupedKeepingDecimals(Money m)
{
    try {
        return TAmounts::vel1(m.toString());
    } catch (...) {
        return m.toString();
    }
}

}

// Gives one of three shapes. Without a date limit there is no range and no opening balance; with a
// limit and withoutBefore there is a start date but no opening; otherwise the opening balance is
// asked for. withoutBefore has no effect unless dateLimit is on.
statement::Request request(int person, const Options &o, const QString &today)
{
    statement::Request r;
    // With settled on, the date passed is the end of the range, or today when there is no range;
    // with it off, a fixed text takes its place.
    const QString settle = !o.settled ? QStringLiteral("123") : (o.dateLimit ? o.to : today);
    // -1 stands for no particular second-detail account, so detail2 is ignored unless secondDetail
    // is set.
    const int detail2 = o.secondDetail ? o.detail2 : -1;
    const QString start = o.dateLimit ? o.from : QStringLiteral("-1111");
    // Summary and detail get the same person, account and settlement argument, so that both views
    // describe the same statement; the start date goes to the detail call alone.
    r.summary = {statement::Function::Karkard, {QStringLiteral("m"), person, 0, detail2, settle}};
    r.detail = statement::Call{statement::Function::KarkardTarafHesab, {QStringLiteral("m"), person, start, detail2, settle}};
    if (!o.dateLimit)
        return r;
    r.from = o.from;
    r.to = o.to;
    if (o.withoutBefore) {
        r.startDate = o.from;
        return r;
    }
    // The balance brought forward is the chosen account's alone in the second-detail statement,
    // as the rows after it are.
    r.opening = statement::Opening{QStringLiteral("m"), person, detail2, o.from, o.secondDetail};
    return r;
}

// A part appears when its amount is not zero, whatever its count. Each part ends with the
// separator, so open can append the bounced cheques directly.
QString remainingLine(const Remaining &r)
{
    QString line;
    if (!r.gest.isZero())
        line += QStringLiteral("اقساط دريافتي : ") + QString::number(r.gestCount) + QStringLiteral(" فقره به مبلغ : ") + grouped(r.gest)
              + QStringLiteral(" _ ");
    if (!r.gestp.isZero())
        line += QStringLiteral("اقساط پرداختي : ") + QString::number(r.gestpCount) + QStringLiteral(" فقره به مبلغ : ") + grouped(r.gestp)
              + QStringLiteral(" _ ");
    if (!r.chek.isZero())
        line += QStringLiteral("چكهاي دريافتي ") + QString::number(r.chekCount) + QStringLiteral(" عدد و مبلغ : ") + grouped(r.chek)
              + QStringLiteral(" _ ");
    if (!r.chekp.isZero())
        line += QStringLiteral("چكهاي پرداختي ") + QString::number(r.chekpCount) + QStringLiteral(" عدد و مبلغ : ") + grouped(r.chekp)
              + QStringLiteral(" _ ");
    return line;
}

// Tests the counts where remainingLine tests the amounts: two instalments with a sum of 0 are
// listed here but left out there.
QString secondDetailLine(const Remaining &r)
{
    QString line;
    if (r.gestCount != 0)
        line += QStringLiteral("اقساط دريافتي : ") + QString::number(r.gestCount) + QStringLiteral(" فقره به مبلغ : ") + grouped(r.gest)
              + QStringLiteral(" _ ");
    if (r.gestpCount != 0)
        line += QStringLiteral("اقساط پرداختي ") + QString::number(r.gestpCount) + QStringLiteral(" عدد و مبلغ : ") + grouped(r.gestp)
              + QStringLiteral(" _ ");
    if (r.chekCount != 0)
        line += QStringLiteral("چكهاي دريافتي ") + QString::number(r.chekCount) + QStringLiteral(" عدد و مبلغ : ") + grouped(r.chek)
              + QStringLiteral(" _ ");
    if (r.chekpCount != 0)
        line += QStringLiteral("چكهاي پرداختي ") + QString::number(r.chekpCount) + QStringLiteral(" عدد و مبلغ : ") + grouped(r.chekp)
              + QStringLiteral(" _ ");
    return line;
}

// closing is taken as a size whose side is given by nature, and bounced cheques count as debt. A
// debtor's 500 with 200 bounced becomes 700 debtor. A creditor's 500 becomes 300 creditor with 200
// bounced, nil with 500, and 300 debtor with 800. The debtor word must have the Persian kaf as
// written here; any other nature takes the second path.
QString bouncedBalance(Money closing, const QString &nature, Money bounced)
{
    if (nature.trimmed() == QStringLiteral("بدهکار"))
        return groupedKeepingDecimals(closing + bounced) + QStringLiteral(" بدهکار");
    const Money d = bounced - closing;
    if (d.isZero())
        return QStringLiteral(" 0 ") + QStringLiteral(" بی حساب");
    if (d.isNegative())
        return groupedKeepingDecimals(d.abs()) + QStringLiteral(" بستانکار");
    return groupedKeepingDecimals(d) + QStringLiteral(" بدهکار");
}

namespace {

// Both queries return four pairs of amount and count in the same order, so one block can read
// either result by position.
Remaining remainingOf(QSqlDatabase db, int person, bool secondDetail, const QString &today)
{
    Remaining r;
    QSqlQuery q(db);
    // High precision makes the driver hand numerics over as text; as doubles, large amounts could
    // lose digits.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!secondDetail) {
        q.prepare(QStringLiteral("SELECT gest_mab, gest_tedad, gestp_mab, gestp_tedad, chek_mab, chek_tedad, chekp_mab, chekp_tedad "
                                 "FROM remain_person(?, ?)"));
        q.addBindValue(person);
        q.addBindValue(today);
    } else {
        // The old-model cheques only, as the second-detail statement counts them.
        q.prepare(QStringLiteral(
            "SELECT (SELECT COALESCE(sum(mab), 0) FROM gest WHERE va = '1' AND codp = $1), "
            "(SELECT count(*) FROM gest WHERE va = '1' AND codp = $1), "
            "(SELECT COALESCE(sum(mab), 0) FROM gestp WHERE va = '1' AND codp = $1), "
            "(SELECT count(*) FROM gestp WHERE va = '1' AND codp = $1), "
            "(SELECT COALESCE(sum(mab), 0) FROM chek WHERE code_p = $1 AND (pas IN ('v', 'm') OR (pas = 'K' AND datch > $2))), "
            "(SELECT count(*) FROM chek WHERE code_p = $1 AND (pas IN ('v', 'm') OR (pas = 'K' AND datch > $2))), "
            "(SELECT COALESCE(sum(mab), 0) FROM chek_p WHERE pas = 'd' AND codname = $1), "
            "(SELECT count(*) FROM chek_p WHERE pas = 'd' AND codname = $1)"));
        // The numbered placeholders let two bound values serve all eight subqueries. A cheque in
        // state 'K' counts only while its datch is later than today.
        q.addBindValue(person);
        q.addBindValue(today);
    }
    // A failed query isn't reported: the caller gets Remaining as constructed, and the statement
    // still opens.
    if (!q.exec() || !q.next())
        return r;
    r.gest = SqlValues::moneyOrZero(q.value(0));
    r.gestCount = q.value(1).toInt();
    r.gestp = SqlValues::moneyOrZero(q.value(2));
    r.gestpCount = q.value(3).toInt();
    r.chek = SqlValues::moneyOrZero(q.value(4));
    r.chekCount = q.value(5).toInt();
    r.chekp = SqlValues::moneyOrZero(q.value(6));
    r.chekpCount = q.value(7).toInt();
    return r;
}

}

// Returns false when loading fails or there are no rows; by then the request, the grid choice and
// Edit2 have already been replaced.
bool open(Tkol &k, int person, const Options &o)
{
    QSqlDatabase db = k.connection();
    const QString today = solar::today();
    k.GardeshCaller = Tkol::kPerson;
    k.request = request(person, o, today);
    k.SelectDBGrid = o.view == 2 ? 2 : 1;
    k.Edit2 = QString::number(person);
    if (!k.load())
        return false;
    // Besides warning the user, this return protects the sql1.last() calls below, which need at
    // least one row.
    if (k.isEmpty()) {
        k.tell(kNoMovement, mtWarning);
        return false;
    }

    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT COALESCE(fname, ''), COALESCE(name, ''), COALESCE(secondcode::text, ''), COALESCE(addres, ''), "
                             "COALESCE(addres2, ''), COALESCE(mah_n, ''), COALESCE(memo1, '') FROM name_mo WHERE code = ?"));
    q.addBindValue(person);
    QString fname, name, second, address, address2, nature, note;
    // If the person's record can't be read, the texts stay empty and the statement opens with the
    // code alone in its title.
    if (q.exec() && q.next()) {
        fname = q.value(0).toString();
        name = q.value(1).toString();
        second = q.value(2).toString().trimmed();
        address = q.value(3).toString();
        address2 = q.value(4).toString();
        nature = q.value(5).toString();
        note = q.value(6).toString();
    }
    QString title = fname + QLatin1Char(' ') + name + QStringLiteral("  ") + QStringLiteral("كد : ") + QString::number(person);
    // Person 57 with second code 12 is shown as 57-12; an empty second code or "0" adds nothing.
    if (!second.isEmpty() && second != QLatin1String("0"))
        title += QLatin1Char('-') + second;
    // The persons list names no account when it asks for every one (-1).
    if (o.secondDetail && (o.detail2 != -1 || !o.detail2Name.isEmpty()))
        title += QStringLiteral("   نام تفصيلي 2:  ") + o.detail2Name;
    if (o.dateLimit)
        title += QStringLiteral("                          از تاريخ :") + o.from + QStringLiteral(" تا تاريخ : ") + o.to;
    k.NAME1 = title;
    k.Label6 = address2.trimmed().isEmpty() ? address : address + QLatin1Char('_') + address2;
    QStringList phones;
    q.prepare(QStringLiteral("SELECT COALESCE(comment, '') FROM detailtbl WHERE va = 0 AND idmaster = ? ORDER BY id"));
    q.addBindValue(person);
    if (q.exec())
        while (q.next())
            phones << q.value(0).toString();
    k.Label8 = phones.join(QLatin1Char('_'));
    // A second-detail statement takes its nature from the last loaded row, since the one stored
    // with the person is for the person as a whole.
    k.mah_f = o.secondDetail ? k.sql1.last().tashkhis : nature;
    // This one value is both shown and used for the bounced-cheque balance below, so the two
    // figures agree.
    const Money closing = TAmounts::asha(Tkol::balanceDecimals(), k.sql1.last().mandeh);
    k.Edit1 = closing.toString();
    k.CODMEMO = QString::number(person);
    k.NAMEMEMO = name;
    k.Memo1 = note;
    k.YADASHTRed = !note.trimmed().isEmpty();

    Balances::person(db, person);
    const Remaining r = remainingOf(db, person, o.secondDetail, today);
    k.AGHSAT = o.secondDetail ? secondDetailLine(r) : remainingLine(r);
    // Cleared first, so that a window used again doesn't keep the previous person's bounced-cheque
    // line.
    k.bouncedShown = false;
    k.lb_mandeh_with_check_bargashti.clear();
    // The query below filters by neither date nor second-detail account, so its sum fits only a
    // closing balance that covers the whole account.
    if (!o.secondDetail && !o.dateLimit) {
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // EXISTS keeps a cheque with several matching actions from being counted more than once: a
        // cheque of 1000 with two such actions gives 1000 and a count of 1. Both its current
        // status and one of its recorded actions must be 5 or 12.
        q.prepare(QStringLiteral(
            "SELECT COALESCE(sum(c.mabcheck::numeric), 0), count(*) FROM checkque_daryafti c "
            "WHERE c.codepayingperson = ? AND c.statuscurrentcheck IN (5, 12) "
            "AND EXISTS (SELECT 1 FROM checkque_daryafti_action a JOIN checkque_daryafti_resid s ON s.idresid = a.idresid "
            "            WHERE a.idcheck = c.idcheck AND s.statuscheck IN (5, 12))"));
        q.addBindValue(person);
        if (q.exec() && q.next()) {
            const Money bounced = SqlValues::moneyOrZero(q.value(0));
            if (Money() < bounced) {
                k.bouncedShown = true;
                k.AGHSAT += QStringLiteral("چكهاي برگشتی ") + QString::number(q.value(1).toInt()) + QStringLiteral(" عدد و مبلغ : ")
                          + grouped(bounced) + QStringLiteral(" _ ");
                // The nature comes from the same last row as the closing balance, not from the
                // person's record, so that side and size belong together.
                k.lb_mandeh_with_check_bargashti = QStringLiteral("مانده با احتساب چک های برگشتی:  ")
                                                 + bouncedBalance(closing, k.sql1.last().tashkhis, bounced);
            }
        }
    }
    k.messengerShown = Permissions::allowed(kFlag1422PersonTurnoverSendWhatsAppTurnoverPersons);
    k.ShowGoTo = 0;
    return true;
}

}
