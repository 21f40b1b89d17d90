/*
 * Supplies what is particular to receipt vouchers in a deletion that the shared
 * voucherdelete::deleteVoucher carries out. deleteVoucher here fills a voucherdelete::Family with
 * callbacks: questions and first tests, the tests under lock, the removal of rows, and the account
 * calls afterwards. The callbacks share the cheques read before the questions, the cheques read
 * again under lock and the staff-loan flag, so asked has to run before underLock, and underLock
 * before removeRows. A Refusal with an empty message means no objection, and the first message
 * found is the one kept.
 */
#include "treasury/received/darlist/DarDelete.h"

#include "core/db/AccountServices.h"
#include "core/db/LookupServices.h"
#include "core/db/Globals.h"
#include "core/db/PartyPostings.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "treasury/received/cheques/Checkque_daryafti_Resid.h"

#include <memory>
#include <optional>

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace dardelete {

namespace {

QString n(int v) { return QString::number(v); }

namespace pp = PartyPostings;

// "DELETE FROM kol WHERE va = 'o'": the letter test from the catalogue.
QString deleteKolWhere(const QString &letterTest) { return QStringLiteral("DELETE FROM kol WHERE ") + letterTest; }

// Inside the delete's transaction: the payment vouchers and purchase invoices the voucher's
// old-model cheques were spent in. The cheques' rows stay locked to the end of that transaction:
// no payment voucher or purchase invoice can spend one of them between the test and the delete.
bool spentElsewhere(QSqlDatabase db, int code, QStringList &payments, QStringList &purchases)
{
    // False means that a query failed; the lists may then be half filled and must not be used.
    // True with both lists empty means that no line in kol shows a cheque of this voucher as
    // spent.
    QSqlQuery cheques(db);
    // Rows are locked in num_ch order, so two transactions that both lock cheques this way wait
    // for one another instead of deadlocking.
    if (!SqlRun::exec(cheques, QStringLiteral("SELECT num_ch, pas FROM chek WHERE noa_sa = 'q' AND n_sa = ? ORDER BY num_ch FOR UPDATE"), {code}))
        return false;
    // Two cheques spent in the same voucher give its number once. spentChequesMessage relies on
    // this, because it picks singular or plural wording from the list sizes.
    const auto addTo = [](QStringList &list, const QString &number) {
        if (!list.contains(number))
            list << number;
    };
    while (cheques.next()) {
        const int cheque = cheques.value(0).toInt();
        // The stored state decides how many lines count below: a cheque with pas "k" can name one
        // payment voucher and one purchase invoice, any other cheque names a single document.
        const bool spent = cheques.value(1).toString().trimmed() == QLatin1String("k");
        QSqlQuery lines(db);
        // cod_n holds the cheque's number in these lines. The order by num_kol fixes which line
        // comes first, and the loop below keeps the first ones.
        if (!SqlRun::exec(lines,
                          QStringLiteral("SELECT va, n_sanad FROM kol WHERE %1 AND cod_n = ? AND %2 ORDER BY num_kol")
                              .arg(pp::exactly(QStringLiteral("noa"), pp::noa::Person),
                                   pp::lettersIn(QStringLiteral("va"), {pp::va::PaymentChequeSpent, pp::va::PurchaseExtras})),
                          {cheque}))
            return false;
        bool payment = false, purchase = false;
        while (lines.next()) {
            const bool isPayment = lines.value(0).toString() == QString::fromUtf8(pp::va::PaymentChequeSpent);
            const QString number = QString::number(lines.value(1).toLongLong());
            // For a "k" cheque with lines payment 12, payment 15 and purchase 7, the result is 12
            // and 7, as 15 is a second payment line. With another state the same lines give 12
            // alone, because the loop breaks after the first.
            if (spent) {
                if (isPayment && !payment) {
                    addTo(payments, number);
                    payment = true;
                } else if (!isPayment && !purchase) {
                    addTo(purchases, number);
                    purchase = true;
                }
            } else {
                addTo(isPayment ? payments : purchases, number);
                break;
            }
        }
    }
    return true;
}

using voucherdelete::Refusal;

// A settled card-reader receipt of the voucher, and the class-model cheques of `receipt` that
// moved on or changed.
Refusal settledOrMoved(QSqlDatabase db, int code, const TCheckque_daryafti_Resid *receipt, bool locked)
{
    QSqlQuery q(db);
    // PostgreSQL does not allow FOR UPDATE beside an aggregate, so the lock clause sits in the
    // inner select and the count is taken outside it. Without locked the clause is left out and
    // the test only reads.
    if (!SqlRun::exec(q, QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM bank_kardkhan_report WHERE typesanad = 'daryaft' AND sanadcode = ? "
                                        "AND n_sanad > 0%1) settled").arg(locked ? QStringLiteral(" FOR UPDATE") : QString()),
                      {code}))
        return {q.lastError().text(), 1, true};
    if (q.next() && q.value(0).toInt() > 0)
        return {QStringLiteral("کاربر گرامي اين سند دریافت داراي سطر بانک کارت خوان تسویه شده مي باشد ،امکان حذف وجود ندارد."), 1};
    // A voucher without class-model cheques has no receipt or no list, and both cases pass this
    // test.
    if (receipt && receipt->ListOfCheckques)
        for (const auto &c : *receipt->ListOfCheckques) {
            if (c->IsChanageStateCheckFromInitial())
                return {QStringLiteral("وضعیت چک ") + QString::number(c->idCheck) + QStringLiteral(" تغییر کرده است و قابل حذف نیست."), 3};
            if (c->IsChanageinformation())
                return {c->ErrorMessage + QStringLiteral(" و قابل حذف نیست."), 3};
        }
    // The empty message is the "nothing found" answer that the callers test for.
    return {};
}

bool run(QSqlDatabase db, const QString &sql, const QVariantList &values, QString &error)
{
    // On failure the database's own text goes into error. The false result lets a chain of calls
    // joined by && stop at the first failing statement with that statement's text kept.
    QSqlQuery q(db);
    if (SqlRun::exec(q, sql, values))
        return true;
    error = q.lastError().text();
    return false;
}

}

QString spentChequesMessage(const QStringList &p, const QStringList &k)
{
    // The wording follows the two counts. With payments 12 and 15 and purchase 7, the first part
    // uses the plural form with "12,15" and the second the singular form with "7".
    const QString P = p.join(u','), K = k.join(u',');
    const QString end = QStringLiteral("مي باشد ،امکان حذف سند وجود ندارد ");
    if (!p.isEmpty() && !k.isEmpty()) {
        QString m;
        if (p.size() > 1)
            m = QStringLiteral("کاربر گرامي اين سند داراي چک هاي خرج شده در اسناد پرداختي به شماره هاي ") + P;
        else if (k.size() > 1)
            m = QStringLiteral("کاربر گرامي اين سند داراي چک هاي خرج شده در سند پرداخت به شماره ") + P;
        else
            m = QStringLiteral("کاربر گرامي اين سند داراي چک هاي خرج شده در اسناد پرداختي به شماره ") + P;
        m += k.size() > 1 ? QStringLiteral(" و در فاکتورهاي خريد به شماره هاي ") + K : QStringLiteral(" و در فاکتور خريد به شماره ") + K;
        return m + QStringLiteral(" مي باشد ،امکان حذف سند وجود ندارد ");
    }
    if (!p.isEmpty())
        return (p.size() > 1 ? QStringLiteral("کاربر گرامي اين سند داراي چکهاي خرج شده در اسناد پرداختي به شماره هاي ")
                             : QStringLiteral("کاربر گرامي اين سند داراي چک خرج شده در سند پرداختي به شماره "))
               + P + end;
    if (!k.isEmpty())
        return (k.size() > 1 ? QStringLiteral("کاربر گرامي اين سند داراي چکهاي خرج شده در فاکتور خريد به شماره هاي ")
                             : QStringLiteral("کاربر گرامي اين سند داراي چک خرج شده در فاکتور خريد به شماره "))
               + K + end;
    // An empty text means no refusal; underLock stores it in its Refusal as it is.
    return {};
}

Outcome deleteVoucher(const Row &row, const Dialogs &d, QSqlDatabase db)
{
    // The lambdas below capture this function's locals by reference, so the Family is only usable
    // until this function returns.
    const int N = row.code;
    // receipt is read before the questions and receiptNow under lock. Either may stay null when
    // the voucher has no class-model cheques.
    std::unique_ptr<TCheckque_daryafti_Resid> receipt, receiptNow;
    bool staffLoans = false;
    voucherdelete::Family f{.table = QStringLiteral("dar"), .notFound = QStringLiteral("سند دريافت ") + n(N) + QStringLiteral(" پيدا نشد"),
                            .voucherKind = QStringLiteral("سند"), .failed = QStringLiteral("حذف سند دریافت انجام نشد"),
                            .auditEvent = 13, .auditText = QStringLiteral("حذف سند دریافت ") + n(N)};
    f.asked = [&]() -> std::optional<Outcome> {
        const QString number = n(row.n_sanad);
        const QString va = row.va.trimmed();
        if (va == QLatin1String("t")
            && !d.ask(QStringLiteral("کاربر گرامي! اين سند در سند تعمیر شماره") + number + QStringLiteral("ثبت شده است از حذف آن مطمئن هستید ؟")))
            return Outcome::Refused;
        // A voucher held by no accounting voucher passes an empty text instead of "0". A true
        // result refuses the deletion, and no message is shown from here.
        if (TLookupServices::CheckDeleteSanad(row.darNumSanad > 0 ? n(row.darNumSanad) : QString(), QStringLiteral("سند")))
            return Outcome::Refused;
        if (va == QLatin1String("o")) {
            d.tell(QStringLiteral("کاربر گرامي! اين سند در سفارش شماره ") + number + QStringLiteral(" ثبت شده است "), 1);
            return Outcome::Refused;
        }
        // Set when the "ق" question has been answered, since that question already asks for
        // certainty about deleting. The general final question is then skipped; the other letters'
        // questions do not replace it.
        bool finalAsked = false;
        // The letter is outside Latin-1, so it needs a QStringLiteral; QLatin1String would read
        // its UTF-8 bytes as separate characters and never match.
        if (va == QStringLiteral("ق")) {
            if (!Permissions::allowed(1290)) {
                d.tell(QStringLiteral(" اين سند در قولنامه شماره") + number + QStringLiteral(" ثبت شده است ،براي حذف آن به قولنامه موردنظر مراجعه شود"), 1);
                return Outcome::Refused;
            }
            if (!d.ask(QStringLiteral("اين سند در قولنامه شماره (") + number + QStringLiteral(") ثبت شده است. از حذف آن مطمئن هستيد؟")))
                return Outcome::Refused;
            finalAsked = true;
        }
        const struct {
            const char *letter;
            QString question;
        } questions[] = {
            {"b", QStringLiteral("اين سند در بيمه ثبت شده است آيا مطمئن به حذف ان مي باشيد؟")},
            {"#", QStringLiteral("سند دریافت مربوط به فروش خودرو شماره  ") + number + QStringLiteral(" است و دارای سند میباشد تمایل به حذف دارید؟")},
            {"$", QStringLiteral("سند دریافت مربوط به خرید خودرو شماره ") + number + QStringLiteral(" است و دارای سند میباشد تمایل به ادامه دارید")},
            {"p", QStringLiteral("سند دریافت مربوط به فروش پروژه شماره  ") + number + QStringLiteral(" است و دارای سند میباشد تمایل به حذف دارید؟")},
            {"i", QStringLiteral("سند دریافت مربوط به پیش فاکتور شماره  ") + number + QStringLiteral(" است و دارای سند میباشد تمایل به حذف دارید؟")},
            {"q", QStringLiteral("کاربر گرامي! اين سند در قسط  ثبت شده است  تمایل به حذف دارید؟")},
        };
        // The letters are distinct, so at most one of these questions is asked for a voucher.
        for (const auto &q : questions)
            if (va == QLatin1String(q.letter) && !d.ask(q.question))
                return Outcome::Refused;

        receipt = TCheckque_daryafti_Resid::FindResidWithSanadForeignKey(N, TResidCeckque_daryafti::Ft_SanadDaryaftResid, db);
        // This first test takes no row locks, as the user may take long over the question that
        // follows. It spares the user that question when the deletion is already ruled out; the
        // binding test is the one in underLock.
        if (const Refusal r = settledOrMoved(db, N, receipt.get(), false); !r.message.isEmpty()) {
            d.tell(r.message, r.kind);
            return r.failed ? Outcome::Failed : Outcome::Refused;
        }
        if (!finalAsked && !d.ask(QStringLiteral("از حذف كردن سند انتخاب شده مطمئن هستيد ؟")))
            return Outcome::Refused;
        // Staff-loan instalments exist once payroll is installed.
        QSqlQuery probe(db);
        // to_regclass gives null for a missing table instead of an error. If the probe itself
        // fails the flag stays false, and removeRows leaves salary_installments alone.
        staffLoans = SqlRun::exec(probe, QStringLiteral("SELECT to_regclass('salary_installments') IS NOT NULL")) && probe.next()
                     && probe.value(0).toBool();
        // No value means that neither a question nor a test has settled the outcome.
        return std::nullopt;
    };
    // Its card-reader receipts and its cheques of both models are locked and tested again. The
    // test of old-model cheques spent elsewhere (the one that follows the final question) runs
    // here only, on the locked cheque rows.
    f.underLock = [&](int, QString &error, Refusal &r) {
        receiptNow = TCheckque_daryafti_Resid::FindResidWithSanadForeignKey(N, TResidCeckque_daryafti::Ft_SanadDaryaftResid, db);
        QStringList locked;
        // Cheques of both readings are locked, so one that was added or dropped while the user was
        // answering is covered too. Repeated numbers do no harm inside ANY.
        for (const auto *c : {receipt.get(), receiptNow.get()})
            if (c && c->ListOfCheckques)
                for (const auto &cheque : *c->ListOfCheckques)
                    locked << QString::number(cheque->idCheck);
        // The numbers travel as one array text: cheques 5 and 9 found in both readings give
        // "{5,9,5,9}" and lock two rows. With no cheques the text is "{}", a valid empty array
        // that matches nothing.
        if (!run(db, QStringLiteral("SELECT idcheck FROM checkque_daryafti WHERE idcheck = ANY(?::bigint[]) ORDER BY idcheck FOR UPDATE"),
                 {u'{' + locked.join(u',') + u'}'}, error))
            return false;
        r = settledOrMoved(db, N, receipt.get(), true);
        if (r.message.isEmpty())
            r = settledOrMoved(db, N, receiptNow.get(), true);
        QStringList payments, purchases;
        // A failed reading is turned into a refusal marked as failed. It must not pass as "no
        // spent cheques", or the deletion would go on unchecked.
        if (r.message.isEmpty() && !spentElsewhere(db, N, payments, purchases))
            r = {QStringLiteral("خطا در خواندن اطلاعات چک ها"), 1, true};
        if (r.message.isEmpty())
            r.message = spentChequesMessage(payments, purchases);
        // True even when r holds a refusal: the return value only tells whether the locking query
        // worked.
        return true;
    };
    f.removeRows = [&](int, QString &error) {
        const QString cheques = QStringLiteral("(SELECT num_ch FROM chek WHERE noa_sa = 'q' AND n_sa = ?)");
        const QString vaColumn = QStringLiteral("va");
        // The order matters, because later rows are found through earlier tables. Bank fee lines
        // in kol are found through karmoz, and karmoz through chek, so kol goes before karmoz and
        // chek comes after every statement that looks cheques up. Instalment rows in gest are kept
        // and only lose their link. Without the staff-loan table its update must be skipped, since
        // a statement on a missing table would fail and abort the transaction.
        const bool ok =
            run(db, QStringLiteral("UPDATE gest SET id_dar = NULL, va = '1' WHERE id_dar = ?"), {N}, error)
            && run(db, deleteKolWhere(pp::lettersIn(vaColumn, {pp::va::ReceiptVoucher, pp::va::InstalmentReceived})) + QStringLiteral(" AND n_sanad = ?"),
                   {N}, error)
            && run(db, deleteKolWhere(pp::exactly(vaColumn, pp::va::ReceivedChequeBounced)) + QStringLiteral(" AND n_sanad = 0 AND ")
                           + pp::exactly(QStringLiteral("noa"), pp::noa::Person) + QStringLiteral(" AND cod_n IN ") + cheques,
                   {N}, error)
            && run(db, deleteKolWhere(pp::exactly(vaColumn, pp::va::BankFee)) + QStringLiteral(" AND n_sanad IN (SELECT code FROM karmoz WHERE n_sanad IN "
                                      "(SELECT num_ch FROM chek WHERE noa_sa = 'q' AND n_sa = ? AND pas = 'h'))"),
                   {N}, error)
            && run(db, QStringLiteral("DELETE FROM karmoz WHERE n_sanad IN (SELECT num_ch FROM chek WHERE noa_sa = 'q' AND n_sa = ? AND pas = 'h')"),
                   {N}, error)
            && run(db, deleteKolWhere(pp::lettersIn(vaColumn, {pp::va::ReceivedChequeReturned, pp::va::ReceivedCheque, pp::va::PaymentChequeSpent,
                                                  pp::va::ReceiptCheque, pp::va::PurchaseExtras, pp::va::SalesCheque}))
                           + QStringLiteral(" AND cod_n IN ") + cheques,
                   {N}, error)
            && run(db, QStringLiteral("DELETE FROM chek WHERE noa_sa = 'q' AND n_sa = ?"), {N}, error)
            && run(db, QStringLiteral("DELETE FROM hav_d WHERE noa = 'o' AND n_sanad = ?"), {N}, error)
            && run(db, deleteKolWhere(pp::exactly(vaColumn, pp::va::ReceiptBankTransfer)) + QStringLiteral(" AND cod_n = ?"), {N}, error)
            && (!staffLoans || run(db, QStringLiteral("UPDATE salary_installments SET iddaryaft = 0 WHERE iddaryaft = ?"), {N}, error))
            && run(db, QStringLiteral("DELETE FROM bank_kardkhan_report WHERE typesanad = 'daryaft' AND sanadcode = ?"), {N}, error);
        // The list read under lock is used, not the one from before the questions. The first
        // cheque that cannot be deleted ends the removal with its own message as the error.
        if (ok && receiptNow && receiptNow->ListOfCheckques)
            for (auto &c : *receiptNow->ListOfCheckques) {
                c->idSanadForeignKey = 0;
                if (!c->DeleteCheckDaryafti()) {
                    error = c->ErrorMessage;
                    return false;
                }
            }
        return ok;
    };
    // The bank call runs only if the payer's call succeeded, and the result is true only if both
    // did.
    f.balances = [&](int) { return TAccountServices::hesab_kol(row.codName) && TAccountServices::hesab_kol_bank(); };
    return voucherdelete::deleteVoucher(N, f, d, db);
}

}
