/*
 * Keeps a document's account and coding strips consistent: the numbers in the boxes, the name
 * beside them and the ids behind them. The strips come by value but hold references, so each
 * assignment lands in the document's own fields. The account functions look a pair up through
 * TAccountServices and hand a result or refusal text back to the caller. For the coding strip,
 * fill loads ids and items side by side and choose uses the index into that list, so fill has to
 * run first.
 */
#include "core/ui/AccountStrips.h"
#include "core/db/AccountServices.h"
#include "core/db/SqlRun.h"
#include "core/ui/SubsidiaryPick.h"

#include <QSqlQuery>

namespace {

// The chart window's mode that picks a subsidiary account.
constexpr int kChartPicksSubsidiary = 10;

bool emptyOrZero(const QString &text) { return text.trimmed().isEmpty() || text.trimmed() == QLatin1String("0"); }

void describe(CodingStrip s)
{
    TAccountServices::FindKolMeinTafTaf2(s.kol, s.moein, s.taf1, s.taf2, s.description);
}

}

namespace AccountStrips {

QString wrongSubsidiaryText() { return QStringLiteral("کد معين اشتباه است"); }
QString notThePersonsText() { return QStringLiteral("کاربر گرامي ارتباط بين کدهاي حسابداري صحيح نيست "); }
QString replacedText()
{
    return QStringLiteral("کاربر گرامي اطلاعات حساب نادرست است . کد حساب کل و معين با اطلاعات صحيح جايگزين شد");
}

// An empty strip is looked up with 0 for both ids, a filled one with its own. False does not mean
// that nothing changed: filling an empty strip writes all five fields and still returns false,
// because no pair of the user's was replaced.
bool takePerson(AccountStrip s, int person)
{
    const bool noAccount = emptyOrZero(s.edtMoein);
    const TTMoein m = TAccountServices::GetCodeMoein(QString::number(person), noAccount ? 0 : s.idmoein, noAccount ? 0 : s.idkol);
    if (!noAccount && (m.exist || m.idMoein == s.idmoein))
        return false;
    // An account a driver set directly, without the boxes, stays too.
    if (noAccount && m.idMoein == 0)
        return false;
    s.lbMoeinName = m.name;
    s.edtKol = m.codekol;
    s.edtMoein = m.CodeMoein;
    s.idmoein = m.idMoein;
    s.idkol = m.idkol;
    return !noAccount;
}

QString generalExit(AccountStrip s, QSqlDatabase db)
{
    const TTMoein m = TAccountServices::GetNameMoein(s.edtKol, s.edtMoein);
    s.lbMoeinName = m.name;
    if (emptyOrZero(s.edtKol))
        return {};
    if (m.idkol != 0) {
        s.idkol = m.idkol;
        return {};
    }
    // The pair lookup finds nothing while the subsidiary is still empty (a new general account
    // empties it): then the general account alone decides.
    if (emptyOrZero(s.edtMoein)) {
        // Text that is no number leaves the id invalid and ends in the refusal. When several rows
        // share one cod, the smallest code is taken.
        bool number = false;
        const int general = s.edtKol.trimmed().toInt(&number);
        const QVariant id = number ? SqlRun::scalar(db, QStringLiteral("SELECT code FROM ko WHERE cod = ? ORDER BY code LIMIT 1"), {general})
                                   : QVariant();
        if (id.isValid() && !id.isNull()) {
            s.idkol = id.toInt();
            return {};
        }
    }
    return QStringLiteral("کد کل اشتباه است");
}

SubsidiaryExit subsidiaryExit(AccountStrip s, const QString &person)
{
    const TTMoein m = TAccountServices::GetNameMoein(s.edtKol, s.edtMoein);
    s.lbMoeinName = m.name;
    if (emptyOrZero(s.edtMoein))
        return SubsidiaryExit::Accepted;
    if (m.idMoein == 0) {
        // Both ids are cleared so that a wrong number does not leave the previous account's ids
        // behind. NotThePersons, further down, keeps the newly found ids in the strip.
        s.idmoein = 0;
        s.idkol = 0;
        return SubsidiaryExit::Wrong;
    }
    s.idmoein = m.idMoein;
    s.idkol = m.idkol;
    if (!person.trimmed().isEmpty() && s.idmoein > 0 && !TAccountServices::checkMoein(QString::number(s.idmoein), person.trimmed()))
        return SubsidiaryExit::NotThePersons;
    return SubsidiaryExit::Accepted;
}

bool subsidiaryKeyAllowed(QChar key, const QString &general) { return !(key.isDigit() && emptyOrZero(general)); }

bool pick(AccountStrip s, QSqlDatabase db)
{
    bool number = false;
    const int general = s.edtKol.trimmed().toInt(&number);
    const std::optional<SubsidiaryAccount> chosen = pickSubsidiary(kChartPicksSubsidiary, number ? general : 0);
    if (!chosen)
        return false;
    s.edtKol = QString::number(chosen->generalNumber);
    s.edtMoein = QString::number(chosen->number);
    s.lbMoeinName = chosen->display();
    s.idmoein = chosen->id;
    // The box shows the general account's number while idkol holds its id, so the id is read from
    // the subsidiary's row; a null coko gives 0.
    s.idkol = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(coko, 0) FROM moe WHERE code = ?"), {chosen->id}).toInt();
    return true;
}

}

namespace CodingStrips {

void fill(CodingStrip s, QSqlDatabase db, int type)
{
    s.items.clear();
    s.ids.clear();
    s.index = -1;
    s.description.clear();
    QSqlQuery q(db);
    SqlRun::exec(q, QStringLiteral("SELECT c.id, COALESCE(c.description, ''), COALESCE(c.isdefault, 0), COALESCE(m.coko, 0), "
                                   "c.moien, COALESCE(c.taf1, 0), COALESCE(c.taf2, 0) FROM coding_bazagani c "
                                   "LEFT JOIN moe m ON m.code = c.moien WHERE c.type = ? ORDER BY c.id"),
                 {type});
    while (q.next()) {
        s.ids << q.value(0).toInt();
        s.items << q.value(1).toString();
        // The last default row wins.
        if (q.value(2).toInt() != 0) {
            s.kol = q.value(3).toInt();
            s.moein = q.value(4).toInt();
            s.taf1 = q.value(5).toInt();
            s.taf2 = q.value(6).toInt();
            // This row's id is already in the list, so a default in the second row gives 2 - 1 =
            // 1. Without a default row the index stays -1 and the four codes keep their earlier
            // values.
            s.index = int(s.ids.size()) - 1;
        }
    }
    describe(s);
}

bool choose(CodingStrip s, QSqlDatabase db)
{
    if (s.index < 0 || s.index >= s.ids.size())
        return false;
    QSqlQuery q(db);
    SqlRun::exec(q, QStringLiteral("SELECT COALESCE(m.coko, 0), c.moien, COALESCE(c.taf1, 0), COALESCE(c.taf2, 0) "
                                   "FROM coding_bazagani c LEFT JOIN moe m ON m.code = c.moien WHERE c.id = ?"),
                 {s.ids.at(s.index)});
    // The row may have been deleted since fill; the strip then keeps its accounts.
    if (!q.next())
        return false;
    s.kol = q.value(0).toInt();
    s.moein = q.value(1).toInt();
    s.taf1 = q.value(2).toInt();
    s.taf2 = q.value(3).toInt();
    describe(s);
    return true;
}

}
