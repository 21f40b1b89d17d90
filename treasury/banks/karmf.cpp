/*
 * Lists bank fee documents beside a list of banks, narrows them by bank, date range and number
 * range, and handles their entry, edit, review, deletion and printing. The filter fields feed
 * reload, which rebuilds the query, the footers and the current row; most filter changes reach it
 * through find, which tries to stay on the same fee. The entry panel is filled by BitBtn1Click or
 * load and saved through BankFees, and panelShown locks the list commands meanwhile. Printing
 * takes its rows from the loaded list, so it follows the filters in force when that list was read.
 */
#include "treasury/banks/karmf.h"

#include "core/db/Connections.h"
#include "core/db/DateChecks.h"
#include "core/db/Permissions.h"
#include "core/db/Session.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/ui/Lookups.h"
#include "core/ui/Pickers.h"
#include "core/values/AmountText.h"
#include "core/values/SolarCalendar.h"
#include "core/values/Tell.h"
#include "reports/Report.h"
#include "treasury/banks/FeePrints.h"
#include "treasury/common/TreasuryPrints.h"

#include <QSqlQuery>
#include <algorithm>

QPointer<Tkarmf> karmf;

namespace karmf_detail {

// The order must match the SELECT in reload. The first six columns have titles in kFeeTitles; the
// rest serve the panel, Label4 and the printout.
enum Column { FeeColCode, FeeColBank, FeeColBranch, FeeColDate, FeeColAmount, FeeColVoucher, FeeColSharh, FeeColVa, FeeColSource, FeeColBankCode };

const char *const kFeeTitles[] = {"شماره سند", "نام بانك", "نام شعبه", "تاريخ", "مبلغ", "ش.سند اتومات"};

const QString kRangeRefused = QStringLiteral("کاربر گرامي بازه ي محدوديت صحيح نميباشد");

QString feeGrouped(Money m)
{
    return amounttext::groupAmount(m.toString());
}

}
using namespace karmf_detail;

Tkarmf::Tkarmf(QObject *parent) : TDocumentController(parent)
{
    takeSettings({308});
}

// Defined here, where report::Report is a complete type, because destroying karmozd_frx destroys
// the report it owns.
Tkarmf::~Tkarmf() = default;

bool Tkarmf::shown(const QString &name) const
{
    if (name == QLatin1String("Panel3"))
        return panelShown;
    if (name == QLatin1String("edit_date2") || name == QLatin1String("edit_date3"))
        return CheckBox2;
    if (name == QLatin1String("Edit1") || name == QLatin1String("Edit2"))
        return CheckBox3;
    return true;
}

bool Tkarmf::enabled(const QString &name) const
{
    // Besides the buttons, the lock covers both grids and the filter boxes: changing a filter
    // reloads the list and could move the current row during an entry.
    static const QStringList toolbar{QStringLiteral("BitBtn1"), QStringLiteral("SpeedButton1"), QStringLiteral("BitBtn2"),
                                     QStringLiteral("BitBtn3"), QStringLiteral("BitBtn4"), QStringLiteral("BitBtn7"),
                                     QStringLiteral("BitBtn8"), QStringLiteral("DBGrid1"), QStringLiteral("DBGrid2"),
                                     QStringLiteral("CheckBox1"), QStringLiteral("CheckBox2"), QStringLiteral("CheckBox3")};
    if (panelShown && toolbar.contains(name))
        return false;
    if (name == QLatin1String("BitBtn1"))
        return canNew_;
    if (name == QLatin1String("SpeedButton1"))
        return canReview_;
    if (name == QLatin1String("BitBtn2"))
        return canEdit_;
    if (name == QLatin1String("BitBtn3"))
        return canDelete_;
    if (name == QLatin1String("BitBtn5"))
        return saveEnabled;
    // CheckBox1 means fees of every bank, so choosing a bank has a use only when it is off.
    if (name == QLatin1String("DBGrid2"))
        return !CheckBox1;
    return true;
}

int Tkarmf::currentCode() const { return cell(FeeColCode).toInt(); }

QString Tkarmf::cell(int column) const
{
    if (row < 0 || row >= rows.rowCount())
        return {};
    return rows.index(row, column).data().toString();
}

void Tkarmf::setRow(int r)
{
    row = rows.rowCount() == 0 ? -1 : std::clamp(r, 0, rows.rowCount() - 1);
    // Label4 shows the description of the current fee, so it is refreshed with each move; on an
    // empty list cell returns an empty text and clears it.
    Label4 = cell(FeeColSharh);
}

void Tkarmf::setBankRow(int r)
{
    bankRow = banks.rowCount() == 0 ? -1 : std::clamp(r, 0, banks.rowCount() - 1);
    // With CheckBox1 on, the bank row plays no part in the filter and a reload would give the same
    // list.
    if (!CheckBox1)
        find();
}

void Tkarmf::FormShow()
{
    canNew_ = Permissions::allowed(126);
    canEdit_ = Permissions::allowed(127);
    canDelete_ = Permissions::allowed(128);
    canReview_ = Permissions::allowed(620);
    CheckBox1 = true;
    edit_date2 = edit_date3 = solar::today();
    Edit1 = Edit2 = QStringLiteral("0");
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // The code is the third column, without a title, and reload reads it by that position to
    // filter the fees.
    SqlRun::exec(q, QStringLiteral("SELECT COALESCE(name, ''), COALESCE(shobe, ''), code FROM bank WHERE code > 0 ORDER BY code"));
    banks.setQuery(std::move(q));
    // Loads the batches the model has not fetched yet; the footer count below would otherwise be
    // too low on a long list.
    while (banks.canFetchMore())
        banks.fetchMore();
    banks.setHeaderData(0, Qt::Horizontal, QStringLiteral("نام بانك"));
    banks.setHeaderData(1, Qt::Horizontal, QStringLiteral("شعبه"));
    footerBanks = QString::number(banks.rowCount());
    bankRow = banks.rowCount() ? 0 : -1;
    find();
    // find tries to stay on the fee that was current before, so this moves the cursor to the last
    // fee whenever the form is shown.
    setRow(rows.rowCount() - 1);
    focused = QStringLiteral("DBGrid1");
}

void Tkarmf::reload(int keep)
{
    // Starting from TRUE lets each condition be appended with AND in the same way. The values must
    // be added in the order of their question marks, as they are bound by position.
    QString where = QStringLiteral("TRUE");
    QVariantList values;
    if (!CheckBox1) {
        where += QStringLiteral(" AND k.codbank = ?");
        // With no bank row the filter stays in place with the code -1, instead of falling away and
        // listing the fees of other banks.
        values << (bankRow >= 0 ? banks.index(bankRow, 2).data().toInt() : -1);
    }
    if (CheckBox2) {
        where += QStringLiteral(" AND k.date1 BETWEEN ? AND ?");
        values << edit_date2 << edit_date3;
    }
    const QString to = Edit2.trimmed();
    // Both ends are included, so 10 to 20 shows fees 10 and 20 as well. An upper number of 0
    // switches the range off entirely: 10 to 0 lists fees below 10 too.
    if (CheckBox3 && !Edit1.trimmed().isEmpty() && !to.isEmpty() && to != QLatin1String("0")) {
        where += QStringLiteral(" AND k.code BETWEEN ? AND ?");
        values << Edit1.trimmed().toInt() << to.toInt();
    }
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // Fetches amounts as strings rather than doubles, so the footer sum is built from exact
    // values.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // The inner JOIN leaves out a fee whose bank row is missing, so it is absent from the count
    // and the sum too.
    SqlRun::exec(q,
                 QStringLiteral("SELECT k.code, b.name, b.shobe, k.date1, k.mab, k.numsanad, k.sharh, COALESCE(trim(k.va), ''), "
                                "COALESCE(k.n_sanad, 0), k.codbank FROM karmoz k JOIN bank b ON b.code = k.codbank WHERE %1 ORDER BY k.code")
                     .arg(where),
                 values);
    rows.setQuery(std::move(q));
    while (rows.canFetchMore())
        rows.fetchMore();
    for (int c = 0; c < 6; ++c)
        rows.setHeaderData(c, Qt::Horizontal, QString::fromUtf8(kFeeTitles[c]));
    // Adds up the rows just loaded, so the footer follows the filters.
    Money sum;
    for (int r = 0; r < rows.rowCount(); ++r)
        sum += SqlValues::moneyOrZero(rows.index(r, FeeColAmount).data());
    footerCount = QString::number(rows.rowCount());
    footerSum = feeGrouped(sum);
    // The last row is the fallback when keep is 0 or the filters have removed that fee.
    int at = rows.rowCount() - 1;
    for (int r = 0; keep && r < rows.rowCount(); ++r)
        if (rows.index(r, FeeColCode).data().toInt() == keep)
            at = r;
    setRow(at);
}

// Keeps the current fee selected as long as it still passes the filters; an empty list passes 0,
// which asks for no particular row.
void Tkarmf::find() { reload(currentCode()); }

bool Tkarmf::rangeFails()
{
    // A second number 0 is no limit at all, not a range the wrong way round.
    const int to = Edit2.trimmed().toInt();
    // From 20 to 5 is refused, while from 20 to 0 passes.
    const bool numbers = to != 0 && to < Edit1.trimmed().toInt();
    const bool dates = edit_date3 < edit_date2;
    if (!(CheckBox2 && dates) && !(CheckBox3 && numbers))
        return false;
    tell(kRangeRefused, mtError);
    // One wrong range resets every range that is switched on, not just the wrong one. With both
    // on, the focus ends on Edit1 because it is set last. The callers skip find after a refusal.
    if (CheckBox2) {
        edit_date2 = edit_date3 = solar::today();
        focused = QStringLiteral("edit_date2");
    }
    if (CheckBox3) {
        Edit1 = Edit2 = QStringLiteral("0");
        focused = QStringLiteral("Edit1");
    }
    return true;
}

void Tkarmf::edit_date2Exit()
{
    if (!TDateChecks::test_date(edit_date2, 1, true)) {
        focused = QStringLiteral("edit_date2");
        return;
    }
    // The order of the two dates is not tested here but on leaving the second one, so the start
    // can be moved past the old end before a new end is entered.
    find();
}

void Tkarmf::edit_date3Exit()
{
    if (!TDateChecks::test_date(edit_date3, 1, true)) {
        focused = QStringLiteral("edit_date3");
        return;
    }
    if (!rangeFails())
        find();
}

void Tkarmf::Edit1Exit()
{
    // An emptied field becomes 0, the value that FormShow and a refused range also put here.
    if (Edit1.trimmed().isEmpty())
        Edit1 = QStringLiteral("0");
    find();
}

void Tkarmf::Edit2Exit()
{
    if (Edit2.trimmed().isEmpty())
        Edit2 = QStringLiteral("0");
    if (!rangeFails())
        find();
}

void Tkarmf::cod_bExit()
{
    const QString text = cod_b.trimmed();
    if (text.isEmpty())
        return;
    bool ok = false;
    const int code = text.toInt(&ok);
    // The ok flag catches text that is not a number, and 0 is refused with it.
    if (!ok || code == 0) {
        tell(QStringLiteral("كد بانك اشتباه است"), mtError);
        cod_b.clear(), bankName.clear();
        return;
    }
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // The tests run from left to right and stop at the first failure, so next is called only on a
    // query that ran. An invalid code, a failed query and a missing bank share one message.
    if (!BankCodeValid(code)
        || !SqlRun::exec(q, QStringLiteral("SELECT COALESCE(name, ''), COALESCE(shobe, '') FROM bank WHERE code = ?"), {code})
        || !q.next()) {
        tell(QStringLiteral("بانكي با اين كد وجود ندارد"), mtError);
        // Clearing the code makes a later save stop at its test for an empty bank field.
        cod_b.clear(), bankName.clear();
        return;
    }
    bankName = q.value(0).toString().trimmed() + QStringLiteral(" ، ") + q.value(1).toString().trimmed();
}

void Tkarmf::cod_bPick()
{
    const PickedRow picked = Pickers::choose({.kind = PickKind::Bank, .search = cod_b, .callerCode = 5});
    if (!picked.chosen)
        return;
    cod_b = picked.code;
    cod_bExit();
}

void Tkarmf::BitBtn1Click()
{
    if (panelShown || !canNew_)
        return;
    va = true;
    // Together with va this marks the entry as new; load sets the stored number instead.
    editedNumber = 0;
    panelShown = true;
    edit_date1 = solar::today();
    cod_b.clear(), bankName.clear(), sharh.clear();
    mab = QStringLiteral("0");
    saveEnabled = true;
    focused = QStringLiteral("cod_b");
}

void Tkarmf::closePanel()
{
    // The entry fields are not cleared, since New and load fill them again before the next use.
    panelShown = false;
    saveEnabled = false;
    focused = QStringLiteral("DBGrid1");
}

void Tkarmf::BitBtn6Click() { closePanel(); }

void Tkarmf::BitBtn5Click()
{
    // saveEnabled is false during a review, so a reviewed fee cannot be written even if the
    // handler is called directly.
    if (session().FiscalYearReadOnly || !panelShown || !saveEnabled)
        return;
    if (focused == QLatin1String("edit_date1") && !TDateChecks::test_date(edit_date1, 1, true))
        return;
    if (cod_b.trimmed().isEmpty()) {
        tell(QStringLiteral("لطفا بانك مورد نظر را مشخص كنيد"), mtError);
        focused = QStringLiteral("cod_b");
        return;
    }
    const std::optional<Money> amount = Money::parse(mab.trimmed());
    // Besides an empty field and a plain 0, this refuses text that does not parse and other
    // spellings of zero, such as 0.00.
    if (mab.trimmed().isEmpty() || mab.trimmed() == QLatin1String("0") || !amount || amount->isZero()) {
        tell(QStringLiteral("لطفا مبلغ برگه كارمزد را وارد كنيد"), mtError);
        focused = QStringLiteral("mab");
        return;
    }
    BankFees::Fee fee{.bank = cod_b.trimmed().toInt(), .date1 = edit_date1, .amount = *amount, .sharh = sharh};
    if (!va)
        fee.number = editedNumber;
    const BankFees::SaveResult saved = BankFees::save(connection(), fee);
    // A refusal brings its own text and kind, a failure the general message. In both cases the
    // panel stays open with what was typed.
    if (saved.refused) {
        tell(saved.refused->text, saved.refused->kind);
        return;
    }
    if (!saved.ok()) {
        tell(BankFees::kFailed, mtError);
        return;
    }
    closePanel();
    reload(saved.number);
    setRow(rows.rowCount() - 1);
}

bool Tkarmf::load(bool review)
{
    if (rows.rowCount() == 0 || row < 0) {
        tell(BankFees::kNone, mtError);
        return false;
    }
    // The guard judges the fee as stored now, not as the list last loaded it. It runs for a review
    // as well, so a fee it refuses to edit cannot be opened for review.
    const BankFees::Source s = BankFees::stored(connection(), currentCode());
    if (auto refused = BankFees::guard(BankFees::Command::Edit, s)) {
        tell(refused->text, refused->kind);
        return false;
    }
    va = false;
    editedNumber = s.code;
    panelShown = true;
    edit_date1 = cell(FeeColDate);
    cod_b = cell(FeeColBankCode);
    bankName = cell(FeeColBank).trimmed() + QStringLiteral(" ، ") + cell(FeeColBranch).trimmed();
    sharh = cell(FeeColSharh);
    const Money stored = SqlValues::moneyOrZero(rows.index(row, FeeColAmount).data());
    // With whole amounts, halves go to the even neighbour: 1250.5 becomes 1250 and 1251.5 becomes
    // 1252. Otherwise the amount appears ungrouped with its decimals.
    mab = wholeAmounts() ? feeGrouped(stored.roundHalfEven(0)) : stored.toString();
    saveEnabled = !review;
    focused = QStringLiteral("cod_b");
    return true;
}

void Tkarmf::BitBtn2Click()
{
    if (panelShown || !canEdit_)
        return;
    load(false);
}

void Tkarmf::SpeedButton1Click()
{
    if (panelShown || !canReview_)
        return;
    load(true);
}

void Tkarmf::BitBtn3Click()
{
    if (session().FiscalYearReadOnly || panelShown || !canDelete_)
        return;
    if (rows.rowCount() == 0 || row < 0) {
        tell(BankFees::kNone, mtError);
        return;
    }
    // The stored fee is read once, and its code is the one passed to remove, so the deletion
    // applies to the very fee the guard examined. The question comes after the guard, so a blocked
    // fee is never asked about.
    const BankFees::Source s = BankFees::stored(connection(), currentCode());
    if (auto refused = BankFees::guard(BankFees::Command::Delete, s)) {
        tell(refused->text, refused->kind);
        return;
    }
    if (ask(BankFees::kDeleteQuestion, mtConfirmation, 2, 2) != 1)
        return;
    // reload without a number goes to the last row, so the old position is put back afterwards.
    // setRow clamps it: after deleting the last of 4 fees, 3 becomes 2.
    const int at = row;
    const BankFees::SaveResult gone = BankFees::remove(connection(), s.code);
    if (gone.refused) {
        tell(gone.refused->text, gone.refused->kind);
        return;
    }
    if (!gone.ok())
        tell(BankFees::kFailed, mtError);
    reload();
    setRow(at);
}

bool Tkarmf::preparePrint()
{
    if (rows.rowCount() == 0) {
        tell(QStringLiteral("سندي ثبت نشده است"), mtError);
        return false;
    }
    // The report is created on the first print and reused later; its template, rows and page
    // callback are set again on each call.
    if (!karmozd_frx)
        karmozd_frx = std::make_unique<report::Report>();
    report::Report &r = *karmozd_frx;
    r.setTemplate(feeprints::listTemplate());
    QVector<QVector<QVariant>> shown;
    // The values go in as code, bank, branch, date, amount and description. The voucher column
    // lies between the last two in the list and is left out here.
    for (int i = 0; i < rows.rowCount(); ++i)
        shown.append({rows.index(i, FeeColCode).data(), rows.index(i, FeeColBank).data(), rows.index(i, FeeColBranch).data(),
                      rows.index(i, FeeColDate).data(), rows.index(i, FeeColAmount).data(), rows.index(i, FeeColSharh).data()});
    feeprints::setRows(r, shown);
    feeprints::Ranges g;
    g.dates = CheckBox2, g.fromDate = edit_date2, g.toDate = edit_date3;
    // Follows the rule in reload that an upper number of 0 sets no limit, so no number range is
    // handed over as active in that case.
    g.numbers = CheckBox3 && Edit2.trimmed().toInt() != 0, g.fromNumber = Edit1.trimmed(), g.toNumber = Edit2.trimmed();
    const treasuryprints::Stamp stamp = treasuryprints::stampNow();
    // The callback outlives this method, so the stamp and the ranges are captured by value. It
    // fills them in before page 1 and leaves later pages alone.
    r.beforePage = [stamp, g](report::Report &rep, int page) {
        if (page != 1)
            return;
        treasuryprints::fillStamp(rep, stamp);
        feeprints::fillRanges(rep, g);
    };
    return true;
}

void Tkarmf::BitBtn4Click()
{
    // The panel is tested first, so an open entry does not rebuild the report. karmozd_frx may be
    // dereferenced below because preparePrint has created it whenever it returns true.
    if (panelShown || !preparePrint())
        return;
    treasuryprints::showThroughChoice(*karmozd_frx, 0, feeprints::kListType, feeprints::kName, feeprints::kFolder, feeprints::kTitle);
}

void Tkarmf::BitBtn8Click()
{
    if (panelShown || !preparePrint())
        return;
    // The templates open on the same prepared report as the print, with the current rows and
    // ranges already set.
    treasuryprints::openTemplates(*this, *karmozd_frx, feeprints::kListType);
}
