// The sales invoice's marketers: one marketer (Edit5, its commission Edit6) or several in the
// marketers editor, the commission by percent of the sale or of the profit, its recomputation
// when the payable changes and the several marketers' rows and ledger pairs saved with the invoice.
#include "core/db/DataLookups.h"
#include "core/db/AccountServices.h"
#include "core/db/CurrentUser.h"
#include "core/db/PartyPostings.h"
#include "core/db/PermissionFilters.h"
#include "core/db/Permissions.h"
#include "core/db/Postings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/ui/Pickers.h"
#include "core/values/Amounts.h"
#include "sales/invoice/factor.h"
#include "sales/marketers/Visitors.h"

#include <QSqlQuery>

namespace {

// Text that cannot be parsed counts as zero, so callers cannot tell an empty box from a typed 0;
// BitBtn8Click refuses both alike.
Money marketerAmount(const QString &text)
{
    return Money::parse(TAmounts::ada2(text)).value_or(Money());
}

}

// Runs ch2Click before the settings are applied, so the marketer fields first match the tick as it
// stands. With setting 25 off the marketer is emptied through Edit5Exit, which also resets what
// was loaded for the old code, and setting 324 is not read at all.
void Tfactor::MarketersSetUp()
{
    setShown(QStringLiteral("ch2"), false);
    setShown(QStringLiteral("Visitors_BTN"), false);
    Visitor_Show = settingOn(25);
    setShown(QStringLiteral("ch2"), IsOneVisitor);
    ch2Click();
    if (!Visitor_Show) {
        Edit5.clear();
        Edit5Exit();
        Edit6.clear();
        setShown(QStringLiteral("ch2"), false);
        return;
    }
    bool ok = false;
    // An empty, non-numeric or 0 setting means a single marketer; a whole number other than 0,
    // such as 1, switches to the marketers editor and its button.
    const int v = setting(324).trimmed().toInt(&ok);
    IsOneVisitor = !ok || v == 0;
    setShown(IsOneVisitor ? QStringLiteral("ch2") : QStringLiteral("Visitors_BTN"), true);
    if (!IsOneVisitor) {
        if (!Vizitors_FRM)
            Vizitors_FRM = new TVizitors_FRM(nullptr);
        // Runs on every set-up, also for an editor that already exists, so its rows belong to the
        // current invoice number and date.
        Vizitors_FRM->CreateTmpVisitors(numfactor.trimmed().toInt(), QStringLiteral("f"), edit_date);
    }
}

// The commission controls need both the tick and permission 453, while the code and name need the
// tick alone. Unticking drops the marketer's data and runs Edit5Exit on the emptied code, so the
// name and the detail account do not outlive it.
void Tfactor::ch2Click()
{
    for (const char *c : {"l_n1", "Edit5", "Label1"})
        setShown(QString::fromLatin1(c), ch2);
    const bool amount = ch2 && Permissions::allowed(453);
    for (const char *c : {"Visitor_lbl", "Edit6", "L_DARSAD"})
        setShown(QString::fromLatin1(c), amount);
    setShown(QStringLiteral("Taf2V_edt"), ch2 && CurrentUser.Taf2Person);
    if (!ch2) {
        Edit5.clear();
        Edit5Exit();
        Edit6.clear();
        Taf2V_edt.clear();
    }
}

void Tfactor::l_n1Click()
{
    focus(QStringLiteral("Edit5"));
    const PickedRow picked = Pickers::choose({.kind = PickKind::Person, .search = {}, .callerCode = 4});
    if (!picked.chosen)
        return;
    // The picked code passes through Edit5Exit like a typed one, so the existence and access
    // checks apply to it too; that call also rewrites Label1.
    Edit5 = picked.code;
    Label1 = picked.name;
    Edit5Exit();
    focus(QStringLiteral("Edit6"));
    emit changed();
}

// Validates the marketer code in a fixed order: a buyer must be entered, the code must exist, and
// the user must have access to that person. Only then are the name and percent shown. An empty
// code or 0 means no marketer and raises no message.
void Tfactor::Edit5Exit()
{
    const QString code = Edit5.trimmed();
    QSqlDatabase db = connection();
    const auto nameOf = [&db](const QString &c) {
        return SqlRun::scalar(db, QStringLiteral("SELECT trim(COALESCE(fname, '') || ' ' || COALESCE(name, '')) "
                                                 "FROM name_mo WHERE code = ?"),
                              {c.toInt()})
            .toString();
    };
    // A stored marketer loaded with its fields disabled stays as it is, without a question.
    if (!enabled(QStringLiteral("Edit5"))) {
        Label1 = code.isEmpty() ? QString() : nameOf(code);
        loadVisitorPercent();
        return;
    }
    Label1.clear();
    // The buyer comes first because loadVisitorPercent looks for a percent agreed on the buyer's
    // own row.
    if (!code.isEmpty() && cod_n.trimmed().isEmpty()) {
        focus(QStringLiteral("cod_n"));
        Edit5.clear();
        tell(QStringLiteral("کد شخص را وارد کنيد"), 0);
        return;
    }
    if (code.isEmpty() || code == QLatin1String("0")) {
        loadVisitorPercent();
        return;
    }
    bool ok = false;
    code.toInt(&ok);
    const QString name = ok ? nameOf(code) : QString();
    // Existence is asked separately from the name: a person whose name columns are null yields an
    // empty name but is still a valid marketer.
    if (!ok || !SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM name_mo WHERE code = ?"), {code.toInt()}).isValid()) {
        tell(QStringLiteral("شخصي با اين کد وجود ندارد"), 1);
        Edit5.clear();
        if (formPanelEnabled())
            focus(QStringLiteral("Edit5"));
        loadVisitorPercent();
        return;
    }
    QString ignored;
    // A true result is treated as no access to the person.
    if (TdataLookups::SERACH_NAME2(code, ignored, false)) {
        tell(QStringLiteral("شما به این شخص دسترسی ندارید"), 0);
        // A code the user typed is emptied: a marketer outside his groups is never posted.
        Edit5.clear();
        if (formPanelEnabled() && !shown(QStringLiteral("Visitors_BTN")))
            focus(QStringLiteral("Edit5"));
        return;
    }
    Label1 = name;
    loadVisitorPercent();
}

// Picks the percent to offer. The buyer's row wins when it names this marketer in t_vizitor with a
// percent above 0; otherwise the marketer's own row is used. With a buyer's percent of 3 and a
// marketer's of 5, 3 is shown; if the buyer's is 0 or null, 5 is shown.
void Tfactor::loadVisitorPercent()
{
    const QString code = Edit5.trimmed();
    if (code.isEmpty() || code == QLatin1String("0"))
        Taf2V_edt.clear();
    vsh = Label1;
    // Must follow the clearing of Taf2V_edt above, so that without a marketer VisitorTaf2 falls
    // back to 0.
    Taf2V_edtExit();
    const auto showPercent = [this](bool on) {
        setShown(QStringLiteral("darsad_V_lbl"), on);
        setShown(QStringLiteral("darasd_V_lbl1"), on);
    };
    if (code.isEmpty() || code.toInt() <= 0) {
        showPercent(ch2);
        return;
    }
    QSqlDatabase db = connection();
    const QVariant own = SqlRun::scalar(db, QStringLiteral("SELECT visitorpercent FROM name_mo WHERE code = ? AND t_vizitor = ?"),
                                        {cod_n.trimmed().toInt(), code.toInt()});
    if (own.isValid() && !own.isNull() && own.toDouble() > 0) {
        darsad_V_lbl = QString::number(own.toDouble());
        showPercent(true);
        return;
    }
    QString groups;
    TPermissionFilters::GshFilter(1, TPermissionFilters::kPersonGroup, groups);
    QString sql = QStringLiteral("SELECT visitorpercent FROM name_mo WHERE code = ?");
    // The filter is the permission's code list of program text, never the user's typing.
    if (!groups.trimmed().isEmpty())
        sql += QStringLiteral(" AND gcod IN ") + groups;
    const QVariant marketer = SqlRun::scalar(db, sql, {code.toInt()});
    if (marketer.isValid()) {
        // A marketer without a percent of his own shows 0, unlike the buyer's row, where null
        // means looking further.
        darsad_V_lbl = marketer.isNull() ? QStringLiteral("0") : QString::number(marketer.toDouble());
        showPercent(true);
    }
}

void Tfactor::Taf2V_edtExit()
{
    // Reset before the checks, so an early return leaves no account of the previous marketer
    // behind.
    VisitorTaf2 = 0;
    if (!CurrentUser.Taf2Person || Taf2V_edt.trimmed().toInt() <= 0 || Edit5.trimmed().toInt() <= 0)
        return;
    QString name;
    VisitorTaf2 = TAccountServices::Taf2Exchenge(0, Taf2V_edt.trimmed().toInt(), Edit5.trimmed(), name, QString(), true, true);
}

void Tfactor::Edit6Change()
{
    test_save = false;
    // The text is parsed and written back with grouping, so text that is no number turns into the
    // grouped zero.
    Edit6 = grouped(marketerAmount(Edit6));
}

void Tfactor::Edit6MouseMove()
{
    try {
        Edit6Hint = TAmounts::farsi_ad(TAmounts::ada2(Edit6));
    } catch (...) {
    }
}

// Takes the number in Edit6 as a percent of the payable and replaces it with the amount: 2.5 with
// a payable of 1,000,000 becomes 25,000. Halves round away from zero, so 12.5 becomes 13. The
// percent itself is not kept.
void Tfactor::Edit6F9()
{
    if (!CheckDarsad(QStringLiteral("Edit6"), false))
        return;
    if (Edit6.trimmed().isEmpty()) {
        Edit6 = QStringLiteral("0");
        return;
    }
    const Money p = marketerAmount(Edit6);
    Edit6 = grouped(amountOf(gabelpardakht).percent(p, Money::Rounding::HalfAwayFromZero, 0).value_or(Money()));
}

void Tfactor::L_DARSADClick()
{
    QSqlDatabase db = connection();
    // A row with neither a goods code nor iskala = 0 does not count, so a blank grid row alone
    // does not open the percent panel.
    if (!SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tmp_factordtl WHERE kalacode IS NOT NULL OR iskala = 0 LIMIT 1"))
             .isValid()) {
        tell(QStringLiteral("کالايي ثبت نشده است"), 1);
        return;
    }
    // The stored percent is offered only while there is no commission yet; otherwise the box keeps
    // its last percent.
    if (amountOf(Edit6).isZero())
        edtdarsad = darsad_V_lbl;
    setShown(QStringLiteral("pnldarsad"), true);
    // The form stays disabled while the panel is open, and BitBtn10Click enables it again, so
    // every way of closing the panel must go through there.
    setEnabled(QStringLiteral("Form_pnl"), false);
    focused = QStringLiteral("edtdarsad");
}

// Chooses profit as the base. The goods and income boxes split only the sale amount, so they are
// disabled here and enabled again by RadioButton2Click.
void Tfactor::RadioButton1Click()
{
    RadioButton1 = true;
    setEnabled(QStringLiteral("ch_darsad_kala"), false);
    setEnabled(QStringLiteral("ch_darsad_daramad"), false);
}

void Tfactor::RadioButton2Click()
{
    RadioButton1 = false;
    setEnabled(QStringLiteral("ch_darsad_kala"), true);
    setEnabled(QStringLiteral("ch_darsad_daramad"), true);
}

// Computes the commission from the percent and closes the panel; a zero or unreadable percent
// leaves it open.
void Tfactor::BitBtn8Click()
{
    const Money p = marketerAmount(edtdarsad);
    if (p.isZero()) {
        tell(QStringLiteral("کاربر گرامي لطفا درصد را وارد نماييد"), 2);
        focused = QStringLiteral("edtdarsad");
        return;
    }
    Money commission;
    if (!RadioButton1) {
        QSqlDatabase db = connection();
        QSqlQuery q(db);
        if (SqlRun::exec(q, QStringLiteral("SELECT COALESCE(sum(khales) FILTER (WHERE iskala = 1), 0), "
                                           "COALESCE(sum(khales) FILTER (WHERE iskala = 0), 0) FROM tmp_factordtl"))
            && q.next()) {
            // Each part is rounded before the sum. Goods of 1,050 and income of 1,050 at 1 percent
            // give 11 + 11 = 22, while the joint total of 2,100 would give 21.
            const auto part = [&p](Money total) {
                return total.percent(p, Money::Rounding::HalfAwayFromZero, 0).value_or(Money());
            };
            if (ch_darsad_kala)
                commission += part(SqlValues::moneyOrZero(q.value(0)));
            if (ch_darsad_daramad)
                commission += part(SqlValues::moneyOrZero(q.value(1)));
        }
        commission = commission.roundHalfEven(0);
    } else {
        // The base is rounded to a whole amount first and the percent then rounds halves to even,
        // unlike the sale branch: 1 percent of 1,250 gives 12 here and 13 there.
        const Money base = (FactorSood(1) - amountOf(TakhfifCost_edt) - amountOf(tek_v)).roundHalfEven(0);
        commission = base.percent(p, Money::Rounding::HalfEven, 0).value_or(Money());
    }
    Edit6 = grouped(commission);
    test_save = false;
    BitBtn10Click();
}

// Closes the percent panel without touching the amount, so it serves both to leave it and to
// finish BitBtn8Click.
void Tfactor::BitBtn10Click()
{
    setShown(QStringLiteral("pnldarsad"), false);
    setEnabled(QStringLiteral("Form_pnl"), true);
}

void Tfactor::Visitors_BTNClick()
{
    // Rows are loaded only when the editor is first created here; reopening it keeps the shares
    // already entered.
    if (!Vizitors_FRM) {
        Vizitors_FRM = new TVizitors_FRM(this);
        Vizitors_FRM->CreateTmpVisitors(numfactor.trimmed().toInt(), QStringLiteral("f"), edit_date);
    }
    Vizitors_FRM->MabKol = amountOf(gabelpardakht);
    // Computed when the editor calls it, so it follows later changes of the lines or the discount.
    // It holds the invoice's pointer and must not be called after the invoice is gone.
    Vizitors_FRM->profitBase = [this] { return FactorSood(1) - amountOf(TakhfifCost_edt); };
    Vizitors_FRM->FormShow();
    openSub(QStringLiteral("TVizitors_FRM"), *Vizitors_FRM);
    test_save = false;
}

// Rescales commissions after the payable changed, if the user agrees. With 1,000,000 before and
// 1,200,000 now, a commission of 30,000 becomes 36,000. An old payable of zero or less cannot be a
// divisor, so the new one is only remembered.
void Tfactor::ChangePriceVisitor()
{
    const Money old = gabelpardakhtreal_old, now = gabelpardakhtreal;
    QSqlDatabase db = connection();
    const bool several = shown(QStringLiteral("Visitors_BTN"))
                         && SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tmp_tmpvisitors LIMIT 1")).isValid();
    if (old <= Money()) {
        gabelpardakhtreal_old = now;
        return;
    }
    if (old == now || !(several || ch2))
        return;
    // Declining leaves gabelpardakhtreal_old as it was, so a later acceptance still scales from
    // the payable the amounts were based on.
    if (ask(QStringLiteral("مبلغ خالص فاکتور تغییر کرده است.آیا مبلغ ویزیتورها بر اساس خالص جدید محاسبه شود؟"), 3, 2, 2)
        != 1)
        return;
    // Scaled by new / old exactly, rounded once (the percent is never rounded on its own).
    if (ch2 && shown(QStringLiteral("ch2")))
        Edit6 = grouped(amountOf(Edit6).mulDiv(now, old, Money::Rounding::HalfAwayFromZero, 0).value_or(Money()));
    if (several) {
        // Multiplying before dividing keeps the ratio from being rounded on its own. The shares
        // keep four decimals, whereas Edit6 is rounded to a whole amount.
        SqlRun::exec(db, QStringLiteral("UPDATE tmp_tmpvisitors SET cost = round(cost * ?::numeric / ?::numeric, 4)"),
                     {SqlValues::bind(now), SqlValues::bind(old)});
        if (Vizitors_FRM)
            Vizitors_FRM->FormShow();
    }
    gabelpardakhtreal_old = now;
}

// Saves the shares, removes the invoice's old commission expense rows, then posts one debit and
// one credit per share. A false return can come after some of these writes, so the caller must not
// commit then.
bool Tfactor::SaveTmpVisitors(int number, Postings::Scope &scope, QString *error)
{
    QSqlDatabase db = connection();
    if (!VisitorShares::save(db, QStringLiteral("f"), number, edit_date, error))
        return false;
    namespace pp = PartyPostings;
    QSqlQuery q(db);
    if (!SqlRun::exec(q,
                      QStringLiteral("DELETE FROM kol WHERE %1 AND %2 AND codkol = %3 AND n_sanad = ? AND bes = 0")
                          .arg(pp::exactly(QStringLiteral("va"), pp::va::SalesInvoice),
                               pp::exactly(QStringLiteral("noa"), pp::noa::Expense))
                          .arg(pp::code::VisitorCommission),
                      {number}, error))
        return false;
    const bool ownDates = setting(586).trimmed() == QLatin1String("1");
    // Shares without a marketer or with a zero cost are not posted. The left join keeps a share
    // whose person row is not found; its name is then empty.
    if (!SqlRun::exec(q,
                      QStringLiteral("SELECT v.percode, v.cost, COALESCE(v.taf2x, 0), COALESCE(v.comment, ''), v.date1, "
                                     "trim(COALESCE(n.fname, '') || ' ' || COALESCE(n.name, '')) FROM tmp_tmpvisitors v "
                                     "LEFT JOIN name_mo n ON n.code = v.percode WHERE v.status = 'f' "
                                     "AND COALESCE(v.percode, 0) <> 0 AND COALESCE(v.cost, 0) <> 0 ORDER BY v.id"),
                      {}, error))
        return false;
    QList<Postings::KolRow> rows;
    const QString n = QString::number(number);
    while (q.next()) {
        const int marketer = q.value(0).toInt();
        const Money cost = SqlValues::moneyOrZero(q.value(1));
        const QString comment = q.value(3).toString(), ownDate = q.value(4).toString().trimmed();
        // A date box left with only its slashes counts as empty, so the invoice date is used; the
        // share's own date needs setting 586 to be 1 as well.
        QString bare = ownDate;
        bare.remove(QLatin1Char('/'));
        const QString date = ownDates && !bare.trimmed().isEmpty() ? ownDate : edit_date;
        // The pair balances: a share of 50,000 debits the commission account with the marketer as
        // counterparty and credits the marketer with the buyer as counterparty. Only the credit
        // row carries the marketer's detail account.
        rows.append({.noa = QString::fromUtf8(pp::noa::Expense), .codkol = pp::code::VisitorCommission, .bed = cost, .bes = Money(),
                     .sharh = QStringLiteral("ويزيتوري ") + q.value(5).toString() + QStringLiteral(" ف ") + n
                              + QLatin1Char(' ') + comment,
                     .date1 = date, .cod_n = marketer, .mah = QStringLiteral("~")});
        rows.append({.noa = QString::fromUtf8(pp::noa::Person), .codkol = marketer, .bed = Money(), .bes = cost,
                     .sharh = QStringLiteral("ويزيتوري ") + n_dar + QStringLiteral(" ف ") + n + QLatin1Char(' ') + comment,
                     .date1 = date, .cod_n = cod_n.trimmed().toInt(), .tafcode = q.value(2).toInt(),
                     .mah = QStringLiteral("~")});
    }
    // Having no shares is a success: the old expense rows are already deleted by now.
    if (rows.isEmpty())
        return true;
    // The scope recomputes each marketer's balance after the commit.
    const Postings::Outcome out = scope.addKol({.va = QString::fromUtf8(pp::va::SalesInvoice), .n_sanad = number}, rows);
    // A ReadOnly outcome does not fail the save. For other failures without an error text, the
    // message names the voucher instead.
    if (!out.ok() && out.result != Postings::Result::ReadOnly) {
        if (error)
            *error = out.error.isEmpty() ? QStringLiteral("سند حسابداري دارد: %1").arg(out.voucher) : out.error;
        return false;
    }
    return true;
}
