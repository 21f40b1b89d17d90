/*
 * Drives the opening voucher window through plain fields: the view fills the boxes, focused names
 * the control to go to, and closed, accepted and written report the outcome. The company list and
 * the account picker do no more than fill those fields. btnSaveClick checks them in a fixed order,
 * first what can be judged from the fields alone, then what needs a query, and calls write only
 * when nothing was refused. write does the database work in one transaction and sets the outcome
 * fields after the commit has succeeded.
 */
#include "accounts/yearend/fsanad_eftetah.h"
#include "accounts/vouchers/VoucherModel.h"
#include "accounts/vouchers/VoucherWriter.h"
#include "core/db/AccountServices.h"
#include "core/db/DateChecks.h"
#include "core/db/Globals.h"
#include "core/db/SchemaName.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"
#include "core/ui/Pickers.h"
#include "core/values/SolarCalendar.h"
#include "core/values/Tell.h"

#include <QSqlError>
#include <QSqlQuery>

// A QPointer turns null by itself when the controller is destroyed, so test it before use.
QPointer<Tfsanad_eftetah> fsanad_eftetah;

namespace {

// The first event is logged when the window shows, the second with the new voucher's number while
// the saving transaction is still open.
constexpr int kShownEvent = 226, kWrittenEvent = 192;
constexpr int kBalanceGroup = 12;
const QString kEnterCompany = QStringLiteral("لطفا كد شركت را وارد نماييد");
const QString kNoCompany = QStringLiteral("اين كد شركت موجود نمي باشد");
const QString kSaveFailed = QStringLiteral("خطا در ثبت سند");
// Header and lines are written in one database: the new year must be the company that is open.
const QString kNotOpenCompany =
    QStringLiteral("سند افتتاحيه در شركت باز ثبت مي شود؛ كد شركت «به شركت» بايد كد شركت باز باشد.");

// Empty, non-numeric or overflowing text gives 0, which the callers treat as nothing entered: " 12
// " gives 12, "12a" gives 0. The view limits these boxes to 9 digits, and 999999999 still fits an
// int.
int codeOf(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Company 12 lives in schema "hesab12". btnSaveClick compares this text with the session's DbName,
// so both must keep the same spelling.
QString schemaOf(int company) { return QStringLiteral("hesab") + QString::number(company); }

}

Tfsanad_eftetah::Tfsanad_eftetah(QObject *parent) : TDocumentController(parent)
{
    setObjectName(QStringLiteral("fsanad_eftetah"));
}

// Only the date is preset; companies, voucher numbers and accounts keep what the controller
// already holds.
void Tfsanad_eftetah::FormShow()
{
    edt_date = solar::today();
    TdataAudit::DaysEventOn(connection(), kShownEvent);
}

// An invalid code, a failed query and an unknown company all give an empty text, so leaving the
// box blanks the label without a message. The refusal comes later, on saving.
QString Tfsanad_eftetah::companyText(const QString &code) const
{
    const int n = codeOf(code);
    if (n <= 0)
        return {};
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT sharh, sal FROM %1.fo WHERE code = ?").arg(kRegistrySchema), {n}) || !q.next())
        return {};
    return q.value(0).toString().trimmed() + QStringLiteral(" سال مالي : ") + q.value(1).toString().trimmed();
}

// The test on code comes first, so no query runs for 0 or less. The row's content does not matter:
// SELECT 1 yields a valid value only when a row matches.
bool Tfsanad_eftetah::companyExists(int code) const
{
    QSqlDatabase db = connection();
    return code > 0
           && SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM %1.fo WHERE code = ?").arg(kRegistrySchema), {code}).isValid();
}

void Tfsanad_eftetah::hesab1Exit() { lbl_hesab1 = companyText(edt_hesab1); }

void Tfsanad_eftetah::hesab2Exit() { lbl_hesab2 = companyText(edt_hesab2); }

// Also the first field check of btnSaveClick, so a wrong date stops the save before anything else
// is looked at.
bool Tfsanad_eftetah::dateExit()
{
    if (TDateChecks::test_date(edt_date, 1, true))
        return true;
    focused = QStringLiteral("edt_date");
    return false;
}

// The register is read again on each opening. box is 1 or 2 and stays in listFor_, where
// chooseCompany and hideCompanies need it afterwards.
void Tfsanad_eftetah::showCompanies(int box)
{
    companies.clear();
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    SqlRun::exec(q, QStringLiteral("SELECT code, sharh, sal FROM %1.fo ORDER BY code").arg(kRegistrySchema));
    while (q.next())
        companies.append({q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed()});
    // The first row is preselected so that choosing works at once; -1 on an empty list makes
    // chooseCompany do nothing.
    companyRow = companies.isEmpty() ? -1 : 0;
    listFor_ = box;
    companyListShown = true;
    focused = QStringLiteral("grdCompanies");
}

void Tfsanad_eftetah::showCompaniesFor1() { showCompanies(1); }

void Tfsanad_eftetah::showCompaniesFor2() { showCompanies(2); }

void Tfsanad_eftetah::chooseCompany()
{
    // companyRow is also set by the view from its grid, hence the check against both ends of the
    // list.
    if (!companyListShown || companyRow < 0 || companyRow >= companies.size())
        return;
    const QString code = QString::number(companies[companyRow].code);
    if (listFor_ == 1) {
        edt_hesab1 = code;
        // Filling the field does not look up the name, so the box's exit method is called to keep
        // the label in step with the code.
        hesab1Exit();
    } else {
        edt_hesab2 = code;
        hesab2Exit();
    }
    hideCompanies();
}

// The focus returns to the box that opened the list, whether a company was chosen or not.
void Tfsanad_eftetah::hideCompanies()
{
    companyListShown = false;
    focused = listFor_ == 1 ? QStringLiteral("edt_hesab1") : QStringLiteral("edt_hesab2");
}

// The references are one account's fields, so the same code serves the closing and the opening
// account. The present ids go to the picker as its starting values; on cancel nothing is changed.
bool Tfsanad_eftetah::pickAccount(int &general, int &subsidiary, QString &generalNumber, QString &subsidiaryNumber,
                                  QString &description)
{
    const PickedRow r = Pickers::choose({.kind = PickKind::Account,
                                         .options = {{QStringLiteral("mode"), 6},
                                                     {QStringLiteral("codeGhesab"), kBalanceGroup},
                                                     {QStringLiteral("codeKolBazargani"), general},
                                                     {QStringLiteral("CodemoinBazargani"), subsidiary}}});
    if (!r.chosen)
        return false;
    general = r.row.value(QStringLiteral("codekolbazargani")).toInt();
    subsidiary = r.row.value(QStringLiteral("codemoinbazargani")).toInt();
    QSqlDatabase db = connection();
    // The picked row supplies ids; the numbers people know are read from ko and moe for display
    // only.
    generalNumber = SqlRun::scalar(db, QStringLiteral("SELECT cod FROM ko WHERE code = ?"), {general}).toString().trimmed();
    subsidiaryNumber = SqlRun::scalar(db, QStringLiteral("SELECT como FROM moe WHERE code = ?"), {subsidiary}).toString().trimmed();
    // Cleared first so that the former account's description cannot remain if the lookup fills in
    // nothing.
    description.clear();
    TAccountServices::FindKolMeinTafTaf2(general, subsidiary, 0, 0, description);
    return true;
}

void Tfsanad_eftetah::pickEkhtetam() { pickAccount(codeKol_Ekhtetam, Codemoin_Ekhtetam, kolEkhtetam, moinEkhtetam, lbl_Ekhtetam); }

void Tfsanad_eftetah::pickEftetah() { pickAccount(codeKol_Eftetah, Codemoin_Eftetah, kolEftetah, moinEftetah, lbl_Eftetah); }

// The result is false in every case, so a check can warn, move the focus and leave in one return
// statement. Without a focus name the focus stays where it was.
bool Tfsanad_eftetah::refuse(const QString &text, const QString &focus)
{
    tell(text, mtWarning);
    if (!focus.isEmpty())
        focused = focus;
    return false;
}

bool Tfsanad_eftetah::btnSaveClick()
{
    // A read-only fiscal year ends the save without a message. The question below comes before the
    // field checks, so a yes may still be followed by a warning.
    if (session().FiscalYearReadOnly)
        return false;
    if (!confirm(QStringLiteral("آيا از ثبت سند مطمئن هستيد")))
        return false;
    if (!dateExit())
        return false;
    const int closedYear = codeOf(edt_hesab1), openedYear = codeOf(edt_hesab2);
    if (closedYear <= 0)
        return refuse(kEnterCompany, QStringLiteral("edt_hesab1"));
    if (openedYear <= 0)
        return refuse(kEnterCompany, QStringLiteral("edt_hesab2"));
    // The ids are tested, not the shown numbers, because the ids are what write passes to the
    // database.
    if (codeKol_Eftetah <= 0 || Codemoin_Eftetah <= 0)
        return refuse(QStringLiteral("کدینگ حساب تراز افتتاحیه انتخاب نشده است."), QStringLiteral("kolEftetah"));
    if (codeKol_Ekhtetam <= 0 || Codemoin_Ekhtetam <= 0)
        return refuse(QStringLiteral("کدینگ حساب تراز اختتامیه انتخاب نشده است."), QStringLiteral("kolEkhtetam"));
    QSqlDatabase db = connection();
    // A company of the register whose schema is gone counts as not there.
    if (!companyExists(closedYear) || !SchemaName::exists(db, schemaOf(closedYear)))
        return refuse(kNoCompany, QStringLiteral("edt_hesab1"));
    if (!companyExists(openedYear) || !SchemaName::exists(db, schemaOf(openedYear)))
        return refuse(kNoCompany, QStringLiteral("edt_hesab2"));
    // With "hesab15" open, only 15 is accepted as the target company.
    if (schemaOf(openedYear) != session().DbName)
        return refuse(kNotOpenCompany, QStringLiteral("edt_hesab2"));
    // The closing vouchers are looked up in the closed year's schema, not in the open company.
    // That schema was found to exist above, so the query has a place to look.
    const QString closedSales = SchemaName::table(schemaOf(closedYear), QStringLiteral("sa"));
    const auto voucherThere = [&](int number) {
        return SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM %1 WHERE code = ?").arg(closedSales), {number}).isValid();
    };
    // An empty box and a typed 0 both give 0 and ask for the number; another number without a
    // voucher gets the message that it does not exist.
    const int assets = codeOf(edt_daraee), liabilities = codeOf(edt_bedehi);
    if (assets == 0)
        return refuse(QStringLiteral("شماره سند اختتاميه دارايي ها را وارد نماييد"), QStringLiteral("edt_daraee"));
    if (!voucherThere(assets))
        return refuse(QStringLiteral("اين شماره سند اختتاميه دارايي ها موجود نمي باشد"), QStringLiteral("edt_daraee"));
    if (liabilities == 0)
        return refuse(QStringLiteral("شماره سند اختتاميه بدهي ها را وارد نماييد"), QStringLiteral("edt_bedehi"));
    if (!voucherThere(liabilities))
        return refuse(QStringLiteral("اين شماره سند اختتاميه بدهي ها موجود نمي باشد"), QStringLiteral("edt_bedehi"));
    return write(closedYear, openedYear, assets, liabilities);
}

// The copy, the staging of its lines and their rewrite as kind "a" in one transaction: a failure
// or a refusal of the writer leaves nothing.
bool Tfsanad_eftetah::write(int closedYear, int openedYear, int assets, int liabilities)
{
    QSqlDatabase db = connection();
    QString error;
    vouchers::WriteOutcome out;
    {
        // The block ends the transaction's scope before the success message, so no transaction is
        // held while that message waits for the user.
        Transaction work(db);
        if (!work.began())
            return refuse(kSaveFailed);
        QSqlQuery q(db);
        // Stays 0 when the function fails or returns no row; the writer is then skipped and the
        // outcome must count as not ok in its default state for the rollback to run.
        int number = 0;
        // The arguments go by position and eight of them are ints: the opening account pair comes
        // before the closing pair, and a swap would compile unnoticed.
        if (SqlRun::exec(q, QStringLiteral("SELECT sabt_sanad_eftetah(?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {edt_date, closedYear, openedYear, assets, liabilities, codeKol_Eftetah, Codemoin_Eftetah,
                          codeKol_Ekhtetam, Codemoin_Ekhtetam},
                         &error)
            && q.next())
            number = q.value(0).toInt();
        // Each step needs the one before it: the temporary table, then the new voucher's lines in
        // it, then their total. The sum is read as text so that it reaches Money without passing
        // through a floating-point number; with no lines it is 0.
        if (number > 0 && workingTable(QStringLiteral("tempsanad"), vouchers::tempSanadColumns(vouchers::LineWidth::Opened))
            && vouchers::stageVoucherLines(db, number)
            && SqlRun::exec(q, QStringLiteral("SELECT coalesce(sum(bes), 0)::text FROM pg_temp.tmp_tempsanad"), {}, &error)
            && q.next()) {
            vouchers::VoucherWriter writer(db);
            // The code is the number the database function just returned, so the writer rewrites
            // that voucher instead of starting another.
            out = writer.write({.code = number, .date1 = edt_date, .barg = QStringLiteral("0"),
                                .sharh = QStringLiteral("سند افتتاحيه"),
                                .mab = Money::parse(q.value(0).toString()).value_or(Money{}), .temp = 0, .stepSabt = 0});
            // A failed audit entry turns the outcome into a failure, so the voucher is rolled back
            // with it.
            if (out.ok() && !TdataAudit::DaysEventOn(db, kWrittenEvent, number))
                out = {.result = vouchers::WriteOutcome::Failed, .error = db.lastError().text()};
        } else if (error.isEmpty()) {
            // The table and staging steps are not handed the error variable, so when one of them
            // stops the chain the reason is taken from the connection.
            error = db.lastError().text();
        }
        // The commit is tried only after a good outcome. The rollback precedes the message, so
        // nothing stays locked while the user reads it; the error text was stored beforehand. A
        // read-only outcome ends without a message from here.
        if (!out.ok() || !work.commit()) {
            work.rollback();
            if (out.result == vouchers::WriteOutcome::ReadOnly)
                return false;
            const QString why = !out.error.isEmpty() ? out.error : error;
            tell(kSaveFailed + QLatin1Char(' ') + why, mtError);
            return false;
        }
        written = out.code;
    }
    tell(QStringLiteral("سند با موفقيت ثبت شد"), mtInformation);
    // Set only after the commit; after a failure the window stays open with its entries.
    closed = accepted = true;
    return true;
}

// Esc works in two steps: the first press closes an open company list, the next one the window.
void Tfsanad_eftetah::escape()
{
    if (companyListShown) {
        hideCompanies();
        return;
    }
    closed = true;
}

// Only the company panel comes and goes; each other name is reported as shown.
bool Tfsanad_eftetah::shown(const QString &name) const
{
    if (name == QLatin1String("pnlCompanies"))
        return companyListShown;
    return true;
}
