/*
 * Keeps the list of transfer vouchers and starts the work on them: new, edit, review, delete and
 * re-save. rebuild() copies havale, with the side names worked out from the kol lines, into a
 * working table, and filter() queries that table into rows, so after a write both must run, in
 * that order, before a row is selected. Entry and saving go through a ThavaleGet_frm created for
 * each action; deletion goes to TransferStore. The methods share rows, the index row into it, and
 * Label3, which holds the selected voucher's sharh.
 */
#include "treasury/transfers/haval.h"

#include "core/db/LookupServices.h"
#include "core/db/Permissions.h"
#include "core/db/PermissionFilters.h"
#include "core/db/CurrentUser.h"
#include "core/db/Session.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/values/AmountText.h"
#include "core/values/SolarCalendar.h"
#include "core/values/Tell.h"
#include "reports/Report.h"
#include "treasury/transfers/havaleGet_frm.h"

#include <QSqlQuery>
#include <algorithm>
#include <memory>

// A QPointer turns null by itself once the controller is destroyed, so test it before use.
QPointer<Thaval> haval;

namespace haval_detail {

const QString kNoTransfer = QStringLiteral("حواله اي ثبت نشده است");

// The accounting voucher holding a transfer; a stored 0 is none.
QString voucherOf(const QString &numsanad)
{
    // toInt() gives 0 for blank or non-numeric text, so these count as no voucher just like a
    // stored 0; " 125 " comes back as "125".
    const int n = numsanad.trimmed().toInt();
    return n ? QString::number(n) : QString();
}

// The titles go by position with the first eight columns of the select in filter(); moving a
// column there means moving its title here.
const char *const kTransferTitles[] = {"شماره", "تاريخ", "پرداخت كننده", "دريافت كننده", "مبلغ حواله", "ارزي", "ش سند", "کاربر"};

// A side's display name by the kind of its line: the income or expense code's title, the bank,
// the person, the cash box; then the detail-2 account's name.
QString transferSideName(const char *stored, const char *noa, const char *account, const char *detail)
{
    // Builds SQL text only. For "codp", "noapar", "e", "taf2p" it gives CASE par.noa WHEN 'e' with
    // the title read from l_dar, while the receiver's "h" reads hazen. The alias line.codkol
    // exists in no query: rebuild() must replace it with par.codkol or dar.codkol. Banks are
    // looked up by abs() because havale holds their codes negated. COALESCE around each part
    // matters, as one NULL joined with || would blank the whole name.
    return QStringLiteral("CASE %2 WHEN '%3' THEN (SELECT COALESCE(sharh, '') FROM %4 WHERE code = line.codkol) "
                          "WHEN 'd' THEN (SELECT COALESCE(name, '') || ' ' || COALESCE(shobe, '') || ' ش حساب :  ' || COALESCE(num_h, '') "
                          "FROM bank WHERE code = abs(h.%1)) "
                          "WHEN 'm' THEN (SELECT COALESCE(fname, '') || ' ' || COALESCE(name, '') FROM name_mo WHERE code = h.%1) "
                          "WHEN 's' THEN ' صندوق ' ELSE '' END "
                          "|| COALESCE((SELECT ' - ' || sharh FROM taf2 WHERE codetaf2 = h.%5 AND h.%5 <> 0 LIMIT 1), '')")
        .arg(QLatin1String(stored), QLatin1String(noa) == QLatin1String("noapar") ? QStringLiteral("par.noa") : QStringLiteral("dar.noa"),
             QLatin1String(account), QLatin1String(account) == QLatin1String("e") ? QStringLiteral("l_dar") : QStringLiteral("hazen"),
             QLatin1String(detail));
}

}
using namespace haval_detail;

Thaval::Thaval(QObject *parent) : TDocumentController(parent)
{
    takeSettings({308, 647, 418});
}

Thaval::~Thaval() = default;

// The ComboBox2 numbers are those of the switch in filter(): 0 dates, 1 amounts, 2 voucher
// numbers, 3 payer, 4 receiver. A new choice has to be added in both places.
bool Thaval::shown(const QString &name) const
{
    if (name == QLatin1String("Num_Contract"))
        return session().SoftwareType == 11;
    if (name == QLatin1String("ComboBox2"))
        return CheckBox1;
    if (name == QLatin1String("edit_date2") || name == QLatin1String("edit_date3"))
        return CheckBox1 && ComboBox2 == 0;
    if (name == QLatin1String("from") || name == QLatin1String("to"))
        return CheckBox1 && (ComboBox2 == 1 || ComboBox2 == 2);
    if (name == QLatin1String("personCode"))
        return CheckBox1 && (ComboBox2 == 3 || ComboBox2 == 4);
    return true;
}

// The flags are filled by FormShow(). The read-only fiscal year is not reflected here; the click
// handlers that write test it themselves.
bool Thaval::enabled(const QString &name) const
{
    if (name == QLatin1String("BitBtn1"))
        return canNew_;
    if (name == QLatin1String("SpeedButton1"))
        return canReview_;
    if (name == QLatin1String("BitBtn2"))
        return canEdit_;
    if (name == QLatin1String("BitBtn3"))
        return canDelete_;
    return true;
}

// Gives 0 when no row is selected, because cell() then returns empty text; filter() relies on that
// 0 to mean nothing to keep.
int Thaval::currentCode() const { return cell(ColCode).toInt(); }

QString Thaval::cell(int column) const
{
    if (row < 0 || row >= rows.rowCount())
        return {};
    return rows.index(row, column).data().toString();
}

// Searches only the rows now in the grid. A voucher hidden by the filter gives false and leaves
// the selection and Label3 as they were.
bool Thaval::locate(int code)
{
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.index(r, ColCode).data().toInt() == code) {
            setRow(r);
            Label3 = cell(ColSharh);
            return true;
        }
    return false;
}

// Refills the working table that filter() reads as tmp_listhav; the grid does not change until
// filter() runs.
bool Thaval::rebuild()
{
    WorkingTable *t = workingTable(
        QStringLiteral("listhav"),
        QStringLiteral("code int, date1 varchar(10), codp int, codd int, sharh varchar(500), mab numeric(19,4), numsanad int, "
                       "taf2d int, taf2p int, va varchar(2), n_sanad int, calcnamepar varchar(500), calcnamedar varchar(500), "
                       "secondcodepar bigint, secondcodedar bigint, arz smallint, numcontract int, usercode int, nameuser varchar(50), "
                       "noapar char(1), noadar char(1)"));
    if (!t)
        return false;
    // The payer's line is the one with no debit, the receiver's the one with no credit; a fee's
    // lines (bag set) are not the voucher's.
    const QString payerName = transferSideName("codp", "noapar", "e", "taf2p");
    const QString receiverName = transferSideName("codd", "noadar", "h", "taf2d");
    // The select's columns must stay in the order of the table definition above, since they are
    // matched by position. Each lateral join takes one kol line, the lowest num_kol, so a side
    // posted in three currencies still gives one row per voucher, and LEFT JOIN keeps a voucher
    // without lines, with empty side names. arz becomes 1 when a debited cash-box or person line
    // carries a currency.
    return t->insert(
        QStringLiteral(
            "SELECT h.code, h.date1, h.codp, h.codd, h.sharh, h.mab, h.numsanad, h.taf2d, h.taf2p, h.va, h.n_sanad, "
            "%1, %2, "
            "CASE par.noa WHEN 'm' THEN COALESCE((SELECT secondcode FROM name_mo WHERE code = h.codp), 0) ELSE 0 END, "
            "CASE dar.noa WHEN 'm' THEN COALESCE((SELECT secondcode FROM name_mo WHERE code = h.codd), 0) ELSE 0 END, "
            "CASE WHEN EXISTS (SELECT 1 FROM kol c WHERE c.va = '8' AND c.n_sanad = h.code AND c.noa IN ('s', 'm') AND c.codearz > 0 "
            "AND c.bed > 0) THEN 1 ELSE 0 END, h.numcontract, h.usercode, "
            "(SELECT nameuser FROM userk u WHERE u.codeuser = h.usercode LIMIT 1), par.noa, dar.noa "
            "FROM havale h "
            "LEFT JOIN LATERAL (SELECT noa, codkol FROM kol WHERE va = '8' AND n_sanad = h.code AND COALESCE(bag, 0) = 0 AND bed = 0 "
            "ORDER BY num_kol LIMIT 1) par ON TRUE "
            "LEFT JOIN LATERAL (SELECT noa, codkol FROM kol WHERE va = '8' AND n_sanad = h.code AND COALESCE(bag, 0) = 0 AND bes = 0 "
            "ORDER BY num_kol LIMIT 1) dar ON TRUE")
            .arg(QString(payerName).replace(QStringLiteral("line.codkol"), QStringLiteral("par.codkol")),
                 QString(receiverName).replace(QStringLiteral("line.codkol"), QStringLiteral("dar.codkol"))));
}

// The working table must be filled before the filter reads it. Rows are ordered by code, so the
// list opens on the highest voucher number; an empty list gives row -1.
void Thaval::FormShow()
{
    canNew_ = Permissions::allowed(401);
    canReview_ = Permissions::allowed(402);
    canEdit_ = Permissions::allowed(403);
    canDelete_ = Permissions::allowed(404);
    edit_date2 = edit_date3 = solar::today();
    rebuild();
    filter();
    setRow(rows.rowCount() - 1);
    Label3 = cell(ColSharh);
    focused = QStringLiteral("DBGrid1");
}

void Thaval::filter()
{
    // terms and values grow side by side: the placeholders are positional, so each term's values
    // must be appended in the same order as the terms. The leading TRUE keeps the WHERE valid when
    // nothing is filtered.
    QStringList terms{QStringLiteral("TRUE")};
    QVariantList values;
    // The user's restrictions, as bound lists of codes.
    if (Permissions::flag(1298)) {
        QList<int> banks;
        QSqlDatabase db = connection();
        QSqlQuery q(db);
        SqlRun::exec(q, QStringLiteral("SELECT operationcode FROM permission WHERE status = 1 AND operationtype = 3 AND usercode = ?"),
                     {CurrentUserCode});
        QStringList codes;
        while (q.next())
            codes << q.value(0).toString();
        // A PostgreSQL array literal: codes 3 and 7 give {3,7}. With no codes it is {}, which
        // matches nothing, so each voucher with a bank side drops out.
        const QString array = QLatin1Char('{') + codes.join(QLatin1Char(',')) + QLatin1Char('}');
        // Sides that are not banks pass, including those without a kol line, thanks to COALESCE. A
        // bank stored as -3 is negated to 3 before the comparison. Both sides must pass, hence the
        // array is bound twice.
        terms << QStringLiteral("(COALESCE(noapar, '') <> 'd' OR -codp = ANY(?::int[]))") << QStringLiteral("(COALESCE(noadar, '') <> 'd' OR -codd = ANY(?::int[]))");
        values << array << array;
    }
    if (Permissions::flag(314) && Permissions::flag(1556)) {
        QString groups = TPermissionFilters::personGroupArray();
        // Empty text is not a valid int[] literal and the cast would fail, so a one-element array
        // takes its place.
        if (groups.isEmpty())
            groups = QStringLiteral("{-100}");
        terms << QStringLiteral("(COALESCE(noapar, '') <> 'm' OR codp IN (SELECT code FROM name_mo WHERE gcod = ANY(?::int[])))")
              << QStringLiteral("(COALESCE(noadar, '') <> 'm' OR codd IN (SELECT code FROM name_mo WHERE gcod = ANY(?::int[])))");
        values << groups << groups;
    }
    const QString text = Edit1.trimmed();
    if (!text.isEmpty()) {
        // Indexed by ComboBox1, clamped so that an out-of-range choice cannot read past the array.
        // Number and amount must match exactly, so 12 finds voucher 12 but not 120; the others
        // match any part of the text.
        static const char *const kinds[] = {"code::text = ?", "date1 LIKE '%' || ? || '%'", "calcnamepar LIKE '%' || ? || '%'",
                                            "calcnamedar LIKE '%' || ? || '%'", "mab = ?::numeric", "sharh LIKE '%' || ? || '%'"};
        terms << QString::fromLatin1(kinds[std::clamp(ComboBox1, 0, 5)]);
        // Only the amount search strips digit grouping, since the numeric cast rejects separators.
        values << (ComboBox1 == 4 ? amounttext::withoutGroups(text) : text);
    }
    if (CheckBox1) {
        const QString a = amounttext::withoutGroups(from.trimmed()), b = amounttext::withoutGroups(to.trimmed());
        switch (ComboBox2) {
        case 0:
            // date1 is text, so BETWEEN compares character by character and needs both dates
            // written in the same form as the stored ones.
            terms << QStringLiteral("date1 BETWEEN ? AND ?");
            values << edit_date2 << edit_date3;
            break;
        case 1:
        case 2:
            // A range counts only when both ends are filled and the upper one is not 0; from 5
            // with an empty upper end filters nothing.
            if (!a.isEmpty() && !b.isEmpty() && b != QLatin1String("0")) {
                terms << (ComboBox2 == 1 ? QStringLiteral("mab BETWEEN ?::numeric AND ?::numeric") : QStringLiteral("code BETWEEN ?::int AND ?::int"));
                values << a << b;
            }
            break;
        default:
            if (!personCode.trimmed().isEmpty() && personCode.trimmed() != QLatin1String("0")) {
                terms << (ComboBox2 == 3 ? QStringLiteral("codp = ?::int") : QStringLiteral("codd = ?::int"));
                values << personCode.trimmed();
            }
        }
    }
    if (session().SoftwareType == 11 && !Num_Contract.trimmed().isEmpty() && Num_Contract.trimmed() != QLatin1String("0")) {
        terms << QStringLiteral("numcontract = ?::int");
        values << Num_Contract.trimmed();
    }
    // Read before setQuery() replaces the rows that currentCode() looks into.
    const int keep = currentCode();
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // Set before the query runs, so amounts arrive as exact text and are not rounded through a
    // double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    SqlRun::exec(q,
                 QStringLiteral("SELECT code, date1, calcnamepar, calcnamedar, mab, arz, numsanad, nameuser, sharh, codp, codd, noapar, noadar "
                                "FROM tmp_listhav WHERE %1 ORDER BY code")
                     .arg(terms.join(QStringLiteral(" AND "))),
                 values);
    rows.setQuery(std::move(q));
    // The model may load rows in blocks; the count, the sum and locate() need all of them present.
    while (rows.canFetchMore())
        rows.fetchMore();
    for (int c = 0; c < 8; ++c)
        rows.setHeaderData(c, Qt::Horizontal, QString::fromUtf8(kTransferTitles[c]));
    Money sum;
    for (int r = 0; r < rows.rowCount(); ++r)
        sum += SqlValues::moneyOrZero(rows.index(r, ColMab).data());
    footerCount = QString::number(rows.rowCount());
    footerSum = amounttext::groupAmount(sum.toString());
    // Returns to the voucher selected before, or to the last row if there was none or the new
    // filter hides it.
    if (!keep || !locate(keep))
        setRow(rows.rowCount() - 1);
    Label3 = cell(ColSharh);
}

// Callers put the returned pointer into a unique_ptr, so the editor lives only as long as the
// action that made it.
ThavaleGet_frm *Thaval::makeEditor()
{
    auto *editor = new ThavaleGet_frm(this);
    havaleGet_frm = editor;
    return editor;
}

// Everything the editor should open with must be set before this call, because its FormShow() runs
// first. accepted is read after openSub() returns.
bool Thaval::showEditor(ThavaleGet_frm &editor)
{
    editor.FormShow();
    openSub(QStringLiteral("ThavaleGet_frm"), editor);
    return editor.accepted;
}

void Thaval::BitBtn1Click()
{
    if (session().FiscalYearReadOnly || !canNew_)
        return;
    std::unique_ptr<ThavaleGet_frm> editor(makeEditor());
    editor->ISNew = true, editor->n_sanad = 0, editor->show_test = 0;
    editor->clearForNew();
    if (show_test == 1) {
        editor->Daryaft_CMB = 3;
        editor->Daryaft_CMBChange();
        editor->contractLocked = true;
    }
    if (session().SoftwareType == 11 && !Num_Contract.trimmed().isEmpty())
        editor->Num_Contract_EDT = Num_Contract;
    if (showEditor(*editor)) {
        const int saved = editor->code;
        // filter() reselects the voucher that was current before, so locate() is needed to move to
        // the new one; if the filter hides it, the earlier selection stays.
        rebuild();
        filter();
        locate(saved);
        changed = true;
    }
}

// Opens the selected voucher for change or, with review, for viewing with saving switched off.
// Returns true only after an accepted change.
bool Thaval::edit(bool review)
{
    if (rows.rowCount() == 0 || row < 0) {
        tell(kNoTransfer, mtError);
        return false;
    }
    // A true result stops the edit. Review skips the check because it writes nothing.
    if (!review && TLookupServices::CheckEditSanad(voucherOf(cell(ColNumsanad)), QStringLiteral("حواله")))
        return false;
    std::unique_ptr<ThavaleGet_frm> editor(makeEditor());
    editor->ISNew = false, editor->n_sanad = 0, editor->show_test = 0;
    const int code = currentCode();
    if (!editor->loadStored(code))
        return false;
    if (show_test == 1 && editor->Daryaft_CMB == 3)
        editor->contractLocked = true;
    if (review)
        editor->saveEnabled = false;
    const bool ok = showEditor(*editor);
    if (ok && !review) {
        rebuild();
        filter();
        locate(code);
    }
    changed = ok && !review;
    return changed;
}

void Thaval::BitBtn2Click()
{
    if (session().FiscalYearReadOnly || !canEdit_)
        return;
    edit(false);
}

void Thaval::SpeedButton1Click()
{
    if (!canReview_)
        return;
    edit(true);
}

bool Thaval::openHavalehDirect() { return edit(false); }

void Thaval::BitBtn3Click()
{
    if (session().FiscalYearReadOnly || !canDelete_)
        return;
    if (rows.rowCount() == 0 || row < 0) {
        tell(kNoTransfer, mtError);
        return;
    }
    if (TLookupServices::CheckDeleteSanad(voucherOf(cell(ColNumsanad)), QStringLiteral("حواله")))
        return;
    if (ask(QStringLiteral("از حذف كردن حواله انتخابي مطمئن هستيد؟"), mtConfirmation, 2, 2) != 1)
        return;
    // Kept because filter() no longer finds the deleted voucher and jumps to the last row; after
    // deleting index 4, the same index holds the voucher that followed it.
    const int at = row;
    const TransferStore::SaveResult gone = TransferStore::remove(connection(), currentCode());
    // A refusal brings its own text and message kind, other failures get the general one. The list
    // is reread in either case, so it shows what is really stored.
    if (gone.refused)
        tell(gone.refused->text, gone.refused->kind);
    else if (!gone.ok())
        tell(TransferStore::kFailed, mtError);
    rebuild();
    filter();
    setRow(at);
    Label3 = cell(ColSharh);
}

// Saves the selected voucher and those below it again, without opening the editor window. The
// first one that is held, cannot be loaded or is not accepted ends the run; those already saved
// stay saved.
void Thaval::resaveClick()
{
    if (session().FiscalYearReadOnly)
        return;
    if (rows.rowCount() == 0 || row < 0) {
        tell(kNoTransfer, mtError);
        return;
    }
    QList<std::pair<int, QString>> run;
    // Numbers and voucher links are copied first, so the loop does not depend on the grid while
    // saving.
    for (int r = row; r < rows.rowCount(); ++r)
        run << std::pair{rows.index(r, ColCode).data().toInt(), rows.index(r, ColNumsanad).data().toString()};
    for (const auto &[code, numsanad] : run) {
        if (TLookupServices::CheckEditSanad(voucherOf(numsanad), QStringLiteral("حواله")))
            break;
        std::unique_ptr<ThavaleGet_frm> editor(makeEditor());
        editor->ISNew = false, editor->n_sanad = 0;
        if (!editor->loadStored(code))
            break;
        // Marks the save as the list's re-save, and so must be set before BitBtn4Click().
        editor->show_test = 3;
        editor->BitBtn4Click();
        if (!editor->accepted)
            break;
    }
    rebuild();
    filter();
}
