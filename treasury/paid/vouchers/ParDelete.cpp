#include "treasury/paid/vouchers/ParDelete.h"

#include "core/db/AccountServices.h"
#include "core/db/LookupServices.h"
#include "core/db/Globals.h"
#include "core/db/PartyPostings.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/values/SettingHooks.h"
#include "treasury/paid/IssuedChequeReceipt.h"
#include "treasury/received/cheques/Checkque_daryafti_Resid.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace pardelete {

namespace pardelete_detail {

namespace pp = PartyPostings;

constexpr int kChequeBooksOn = 480;
constexpr int kInsuranceAgency = 52;

QString n(qint64 v) { return QString::number(v); }

// A letter test on kol.va / kol.noa from the catalogue.
QString va(const char *letter) { return pp::exactly(QStringLiteral("va"), letter); }
QString noa(const char *letter) { return pp::exactly(QStringLiteral("noa"), letter); }

// A bound list of codes as one array parameter: "{1,-1,2}".
QString codeArray(const QList<int> &codes)
{
    QStringList parts;
    for (int c : codes)
        parts << n(c);
    return u'{' + parts.join(u',') + u'}';
}

struct Work {
    QSqlDatabase db;
    QString error{};

    bool run(const QString &sql, const QVariantList &values)
    {
        QSqlQuery q(db);
        if (SqlRun::exec(q, sql, values))
            return true;
        error = q.lastError().text();
        return false;
    }
    bool ints(const QString &sql, const QVariantList &values, QList<int> &out)
    {
        QSqlQuery q(db);
        if (!SqlRun::exec(q, sql, values)) {
            error = q.lastError().text();
            return false;
        }
        while (q.next())
            out << q.value(0).toInt();
        return true;
    }
};

// Steps 2 to 16 and 19: the voucher's rows in the ledger and the treasury tables.
bool removeRows(Work &w, int C, int P)
{
    const QString personLine = noa(pp::noa::Person) + QStringLiteral(" AND codkol = ?");
    if (!w.run(QStringLiteral("UPDATE gestp SET id_par = NULL, va = '1' WHERE id_par = ?"), {C}))
        return false;
    // The old-model cheques' codes, taken before anything goes.
    QList<int> K;
    if (!w.ints(QStringLiteral("SELECT DISTINCT cod_n FROM kol WHERE n_sanad = ? AND %1 AND %2").arg(personLine, va(pp::va::PaidChequeCashedV)),
                {C, P}, K))
        return false;
    QList<int> both = K;
    for (int k : K)
        both << -k;
    const QString all = codeArray(both), positive = codeArray(K);
    QSqlQuery first(w.db);
    if (!SqlRun::exec(first,
                      QStringLiteral("SELECT n_sanad FROM kol WHERE cod_n = ANY(?::int[]) AND %1 AND %2 ORDER BY num_kol LIMIT 1")
                          .arg(personLine, va(pp::va::PaidChequeCashedV)),
                      {all, P})) {
        w.error = first.lastError().text();
        return false;
    }
    const bool ownFirst = first.next() && first.value(0).toInt() == C;
    if (ownFirst) {
        if (!w.run(QStringLiteral("DELETE FROM kol WHERE %1 AND %2 AND (cod_n = ANY(?::int[]) OR cod_n IN "
                                  "(SELECT cod_n FROM kol WHERE n_sanad = ? AND %1 AND %3))")
                       .arg(personLine, pp::lettersIn(QStringLiteral("va"), {pp::va::PaidChequeCashedV, pp::va::Repair}), va(pp::va::Repair)),
                   {P, all, C, P}))
            return false;
    } else if (!w.run(QStringLiteral("DELETE FROM kol WHERE %1 AND %2 AND cod_n = ANY(?::int[])").arg(personLine, va(pp::va::PaidChequeCashedV)),
                      {P, all}))
        return false;
    if (!w.run(QStringLiteral("DELETE FROM kol WHERE %1 AND n_sanad = 0 AND ((%2 AND cod_n = ANY(?::int[])) OR (%3 AND cod_n = ANY(?::int[])))")
                   .arg(va(pp::va::PaidCheque), noa(pp::noa::Person), noa(pp::noa::Bank)),
               {positive, all}))
        return false;

    // Received old-model cheques spent here go back in hand while this voucher moved them last.
    QList<int> spent;
    if (!w.ints(QStringLiteral("SELECT cod_n FROM kol WHERE %1 AND %2 AND n_sanad = ? ORDER BY num_kol")
                    .arg(noa(pp::noa::Cheque), va(pp::va::PaymentChequeSpent)),
                {C}, spent))
        return false;
    for (int cheque : spent) {
        QSqlQuery last(w.db);
        if (!SqlRun::exec(last,
                          QStringLiteral("SELECT (SELECT pas FROM chek WHERE num_ch = ? FOR UPDATE), "
                                         "(SELECT n_sanad FROM kol WHERE %1 AND cod_n = ? ORDER BY num_kol DESC LIMIT 1)")
                              .arg(noa(pp::noa::Cheque)),
                          {cheque, cheque})
            || !last.next()) {
            w.error = last.lastError().text();
            return false;
        }
        if (last.value(0).toString().trimmed() == QLatin1String("k") && last.value(1).toInt() == C
            && !w.run(QStringLiteral("UPDATE chek SET pas = 'm', karg = NULL WHERE num_ch = ?"), {cheque}))
            return false;
        if (!w.run(QStringLiteral("DELETE FROM kol WHERE %1 AND %2 AND n_sanad = -1 AND bes > 0 AND cod_n = ? AND (bag IS NULL OR bag IN "
                                  "(SELECT num_kol FROM kol WHERE %3 AND %4 AND n_sanad = ?))")
                       .arg(va(pp::va::ReceivedChequeReturned), personLine, noa(pp::noa::Person), va(pp::va::PaymentChequeSpent)),
                   {P, cheque, C}))
            return false;
    }
    if (!w.run(QStringLiteral("DELETE FROM kol WHERE %1 AND %2 AND n_sanad = 0 AND bes > 0 AND cod_n IN "
                              "(SELECT cod_n FROM kol WHERE %3 AND %4 AND n_sanad = ?)")
                   .arg(va(pp::va::ReceivedChequeReturned), personLine, noa(pp::noa::Person), va(pp::va::PaymentChequeSpent)),
               {P, C}))
        return false;
    if (!w.run(QStringLiteral("DELETE FROM kol WHERE n_sanad = ? AND ")
                   + pp::lettersIn(QStringLiteral("va"), {"1", pp::va::PaidChequeCashedV, pp::va::PaymentChequeSpent, pp::va::PaymentVoucher}),
               {C})
        || !w.run(QStringLiteral("DELETE FROM kol WHERE %1 AND cod_n = ?").arg(va(pp::va::PaymentBankTransfer)), {C}))
        return false;

    // Old-model issued cheques: blank leaves again with cheque books, else gone.
    if (SettingHooks::text(kChequeBooksOn).trimmed() > QLatin1String("0")) {
        if (!w.run(QStringLiteral("UPDATE chek_p SET sharh = NULL, codname = NULL, nsanad = NULL, date2 = NULL, mab = NULL, date1 = NULL, "
                                  "pas = 'a', noa = 'a' WHERE noa = 'v' AND nsanad = ?"),
                   {C}))
            return false;
    } else if (!w.run(QStringLiteral("DELETE FROM chek_p WHERE noa = 'v' AND nsanad = ?"), {C}))
        return false;

    // Fees of its transfers, then its own bank fee, then the transfers.
    const QString transfers = QStringLiteral("(SELECT code FROM hav_p WHERE noa = 'u' AND n_sanad = ?)");
    if (!w.run(QStringLiteral("DELETE FROM kol WHERE %1 AND cod_n IN %2 AND n_sanad IN (SELECT code FROM karmoz WHERE va = 'h' AND n_sanad IN %2)")
                   .arg(va(pp::va::BankFee), transfers),
               {C, C})
        || !w.run(QStringLiteral("DELETE FROM karmoz WHERE va = 'h' AND n_sanad IN %1").arg(transfers), {C}))
        return false;
    QList<int> ownFee;
    if (!w.ints(QStringLiteral("SELECT code FROM karmoz WHERE va = 'p' AND n_sanad = ? ORDER BY code LIMIT 1"), {C}, ownFee))
        return false;
    if (!ownFee.isEmpty()
        && !(w.run(QStringLiteral("DELETE FROM karmoz WHERE va = 'p' AND n_sanad = ?"), {C})
             && w.run(QStringLiteral("DELETE FROM kol WHERE %1 AND cod_n = ? AND bag = ? AND n_sanad = ?").arg(va(pp::va::BankFee)), {C, C, ownFee.first()})))
        return false;
    if (!w.run(QStringLiteral("DELETE FROM hav_p WHERE noa = 'u' AND n_sanad = ?"), {C}))
        return false;
    return session().SoftwareType != kInsuranceAgency || w.run(QStringLiteral("DELETE FROM bimekarmozd WHERE idsanad = ?"), {C});
}

using IssuedReceipt = std::unique_ptr<TCheckque_Pardakhti_Resid>;
using SpentReceipt = std::unique_ptr<TCheckque_daryafti_Resid>;

// The class-model cheques of the voucher's receipts: an issued cheque that moved or changed, a
// spent cheque whose latest receipt is another one. The refusal (for the plain box) or empty.
QString chequeRefusal(const IssuedReceipt &issued, const SpentReceipt &spent)
{
    if (issued && issued->idResid > 0)
        for (const auto &c : issued->ListOfCheckques) {
            if (c->IsChanageStateCheckFromInitial())
                return QStringLiteral("وضعیت چک ") + n(c->id) + QStringLiteral(" تغییر کرده است و قابل حذف نیست.");
            if (c->IsChanageinformation())
                return c->ErrorMessage + QStringLiteral(" و قابل حذف نیست.");
        }
    if (spent && spent->idResid > 0 && spent->ListOfCheckques)
        for (const auto &c : *spent->ListOfCheckques) {
            if (c->GetLastResidIdCheck() != spent->idResid)
                return QStringLiteral("وضعیت چک خرج شده تغییر کرده است و قابل حذف نیست.");
            if (c->IsChanageinformation())
                return c->ErrorMessage + QStringLiteral(" و قابل حذف نیست.");
        }
    return {};
}

// The class-model cheques of both receipts, as the user saw them and as they are now, locked in
// one order: another session's receipt on them waits until this delete ends.
bool lockCheques(Work &w, std::initializer_list<const IssuedReceipt *> issued, std::initializer_list<const SpentReceipt *> spent)
{
    QList<int> paid, received;
    for (const IssuedReceipt *r : issued)
        if (*r && (*r)->idResid > 0)
            for (const auto &c : (*r)->ListOfCheckques)
                paid << int(c->id);
    for (const SpentReceipt *r : spent)
        if (*r && (*r)->idResid > 0 && (*r)->ListOfCheckques)
            for (const auto &c : *(*r)->ListOfCheckques)
                received << int(c->idCheck);
    return w.run(QStringLiteral("SELECT id FROM checkque_pardakhti WHERE id = ANY(?::bigint[]) ORDER BY id FOR UPDATE"), {codeArray(paid)})
           && w.run(QStringLiteral("SELECT idcheck FROM checkque_daryafti WHERE idcheck = ANY(?::bigint[]) ORDER BY idcheck FOR UPDATE"),
                    {codeArray(received)});
}

}

using namespace pardelete_detail;

Outcome deleteVoucher(const Row &row, const Dialogs &d, QSqlDatabase db)
{
    const int C = row.code;
    const auto issuedReceipt = [&] { return TCheckque_Pardakhti_Resid::FindResidWithSanadForeignKey(C, Ft_SanadPardakhtResid, db); };
    const auto spentReceipt = [&] {
        return TCheckque_daryafti_Resid::FindResidWithSanadForeignKey(C, TResidCeckque_daryafti::Ft_SanadPardakhtResid, db);
    };
    IssuedReceipt issued, issuedNow;
    SpentReceipt spent, spentNow;
    Work w{db};
    voucherdelete::Family f{.table = QStringLiteral("par"), .notFound = QStringLiteral("سند پرداخت ") + n(C) + QStringLiteral(" پيدا نشد"),
                            .voucherKind = QStringLiteral("سند حسابداري"), .failed = QStringLiteral("حذف سند پرداخت انجام نشد"),
                            .auditEvent = 10, .auditText = QStringLiteral("حذف سند پرداخت ") + n(C)};
    f.asked = [&]() -> std::optional<Outcome> {
        const QString number = n(row.n_sanad);
        const QString kind = row.va.trimmed();
        if (session().SoftwareType == kInsuranceAgency) {
            const QVariant fee = SqlRun::scalar(db, QStringLiteral("SELECT id FROM bimekarmozd WHERE iddaramad > 0 AND idsanad = ? ORDER BY id LIMIT 1"), {C});
            if (fee.isValid()) {
                d.tell(QStringLiteral(" اين سند در کارمزد بيمه شماره") + fee.toString()
                           + QStringLiteral(" ثبت شده است ،براي حذف آن به کارمزد بيمه موردنظر مراجعه شود"),
                       0);
                return Outcome::Refused;
            }
        }
        if (kind == QStringLiteral("ق")) {
            if (!Permissions::allowed(1292)) {
                d.tell(QStringLiteral(" اين سند در قولنامه شماره ") + number + QStringLiteral(" ثبت شده است ،براي حذف آن به قولنامه موردنظر مراجعه شود "), 1);
                return Outcome::Refused;
            }
            if (!d.ask(QStringLiteral("این سند در قونامه شماره ") + number + QStringLiteral(" ثبت شده است آیا مطمئن به حذف آن می باشید؟ ")))
                return Outcome::Refused;
        }
        if (kind == QLatin1String("b") && !d.ask(QStringLiteral("اين سند در بيمه ثبت شده است آيا مطمئن به حذف ان مي باشيد؟")))
            return Outcome::Refused;
        if (kind == QLatin1String("v")) {
            d.tell(QStringLiteral("اين سند در وام ثبت شده است. امکان حذف وجود ندارد"), 0);
            return Outcome::Refused;
        }
        if (kind == QLatin1String("$")
            && !d.ask(QStringLiteral("سند پرداخت مربوط به خرید خودرو شماره ") + number + QStringLiteral(" است و دارای سند میباشد تمایل به ادامه دارید")))
            return Outcome::Refused;
        if (TLookupServices::CheckDeleteSanad(row.numSanad > 0 ? n(row.numSanad) : QString(), QStringLiteral("سند حسابداري")))
            return Outcome::Refused;
        issued = issuedReceipt();
        spent = spentReceipt();
        if (const QString refusal = chequeRefusal(issued, spent); !refusal.isEmpty()) {
            d.tell(refusal, 3);
            return Outcome::Refused;
        }
        if (!d.ask(QStringLiteral("از حذف كردن سند انتخاب شده مطمئن هستيد ؟")))
            return Outcome::Refused;
        return std::nullopt;
    };
    // The voucher's cheques are locked and tested again, as the user saw them and as they are now.
    f.underLock = [&](int, QString &error, voucherdelete::Refusal &r) {
        issuedNow = issuedReceipt();
        spentNow = spentReceipt();
        if (!lockCheques(w, {&issued, &issuedNow}, {&spent, &spentNow})) {
            error = w.error;
            return false;
        }
        r.message = chequeRefusal(issued, spent);
        if (r.message.isEmpty())
            r.message = chequeRefusal(issuedNow, spentNow);
        r.kind = 3;
        return true;
    };
    f.removeRows = [&](int P, QString &error) {
        bool ok = removeRows(w, C, P);
        if (ok && issuedNow && issuedNow->idResid > 0)
            for (auto &c : issuedNow->ListOfCheckques) {
                c->idSanadForeignKey = 0;
                if (!c->DeleteCheck()) {
                    w.error = QStringLiteral("چک ") + n(c->id) + QStringLiteral(": ") + c->ErrorMessage;
                    ok = false;
                    break;
                }
            }
        // Each spent cheque leaves this voucher's receipt only: a later receipt is never undone.
        if (ok && spentNow && spentNow->idResid > 0 && spentNow->ListOfCheckques)
            for (auto &c : *spentNow->ListOfCheckques)
                if (!c->setBackTolastState(spentNow->idResid)) {
                    w.error = c->ErrorMessage;
                    ok = false;
                    break;
                }
        error = w.error;
        return ok;
    };
    f.balances = [&](int P) { return TAccountServices::hesab_kol(P) && TAccountServices::hesab_kol_bank() && TAccountServices::hesab_sandog(); };
    return voucherdelete::deleteVoucher(C, f, d, db);
}

}
