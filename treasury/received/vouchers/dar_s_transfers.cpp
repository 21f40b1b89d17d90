// The receipt voucher's transfer lines, the cash destination, the foreign-currency amount and the
// card-reader payments.
#include "treasury/received/vouchers/dar_s.h"

#include "core/db/AccountServices.h"
#include "core/db/DateChecks.h"
#include "core/ui/Detail2Pickers.h"
#include "core/values/Amounts.h"
#include "core/values/Dates.h"
#include "core/values/SolarCalendar.h"
#include "core/db/CurrentUser.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/ui/Pickers.h"
#include "core/values/DataCalendar.h"
#include "core/db/SettingCodes.h"
#include "core/ui/Lookups.h"
#include "treasury/received/ReceivedLookups.h"
#include "treasury/received/transfers/TransferStore.h"
#include "treasury/received/vouchers/ReceiptBalance.h"
#include "treasury/common/VoucherAmounts.h"
#include "treasury/settlement/frm_InsertToBankKartKhan.h"
#include "treasury/settlement/CardReaderAccounts.h"
#include "treasury/cardpos/CardDispatch.h"
#include "treasury/cardpos/ClosedKinds.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTime>

namespace {

// Marker kept in column 6 for a line without a database row. A stored line holds its row id there
// instead, so comparing with this text tells the two apart, and code that reads the id must allow
// for the text.
QString notStoredLine() { return QStringLiteral("ثبت نشده"); }

// Text that does not parse becomes zero, so a caller that refuses a zero amount refuses unreadable
// input with the same test.
Money amountText(const QString &text) { return Money::parse(TAmounts::ada2(text)).value_or(Money{}); }

QString groupedText(Money m) { return ReceiptBalance::grouped(m.toString()); }

// A card-reader line's cells; column 6 (stored or not) is the caller's.
void writeCardRow(DarLines &grid, int r, const TRecordSabt &record, const QString &voucherDate)
{
    grid.setCell(0, r, record.date);
    grid.setCell(1, r, record.num);
    grid.setCell(2, r, Tdar_s::cardMark());
    grid.setCell(3, r, record.bank);
    grid.setCell(4, r, record.shobe);
    grid.setCell(5, r, groupedText(record.mab));
    grid.setCell(10, r, QString::number(record.codeBank));
    grid.setCell(25, r, QStringLiteral("ثبت از کارت خوان"));
    grid.setCell(24, r, groupedText(record.karmozd));
    grid.setCell(23, r, record.time);
    // Column 7 depends on both dates, the voucher's and the line's own, so it has to be worked out
    // again whenever the record's date may have changed.
    grid.setCell(7, r, QString::number(TdataCalendar::roze(voucherDate, record.date)));
}

// One currency row as the form needs it. The rate stays as the stored text so that it can be shown
// and compared as it is; found is false both when no row matches and when the query fails.
struct DarCurrency {
    bool found = false;
    int id = 0;
    QString rate, sign;
};

DarCurrency currencyNamed(QSqlDatabase db, const QString &name)
{
    DarCurrency c;
    QSqlQuery q(db);
    // Names are not assumed to be unique: the lowest id wins. The coalesce calls turn a NULL rate
    // or sign into empty text.
    if (SqlRun::exec(q, QStringLiteral("SELECT id, coalesce(gheymat, ''), coalesce(sign, '') FROM definearz WHERE namearz = ? ORDER BY id LIMIT 1"),
                     {name}) &&
        q.next()) {
        c.found = true;
        c.id = q.value(0).toInt();
        c.rate = q.value(1).toString().trimmed();
        c.sign = q.value(2).toString().trimmed();
    }
    return c;
}

}

// Reloads the descriptions offered for a transfer. The list is emptied first, so after a failed
// query it is empty rather than out of date.
void Tdar_s::SharhHavaDaryaftUpdate()
{
    sharhdItems.clear();
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (SqlRun::exec(q, QStringLiteral("SELECT sharh FROM tabaghehbandi WHERE va = '7' AND sharh IS NOT NULL ORDER BY code")))
        while (q.next())
            sharhdItems << q.value(0).toString();
}

// Opens the entry panel for a new transfer. A blank grid line is appended at once and the other
// panels are locked; BitBtn10Click() then fills the entry line, while BitBtn9Click() gives up and
// leaves the blank line to removeLastBlank().
void Tdar_s::BitBtn8Click()
{
    SharhHavaDaryaftUpdate();
    setShown(QStringLiteral("Panel01"), true);
    // A new transfer takes the voucher's date, and the field is locked so that it stays equal to
    // it.
    edit_date3 = edit_date1;
    setEnabled(QStringLiteral("edit_date3"), false);
    ns.clear();
    sh.clear();
    cod_b.clear();
    num.clear();
    sharhd.clear();
    mab1 = QStringLiteral("0");
    appendLine();
    panelsEnabled(false);
    focus(QStringLiteral("num"));
}

// Checks the bank code and fills in the bank's texts. A blank code passes silently and a
// non-numeric or zero code is cleared after a message; Error is set just for a number that matches
// no bank. BitBtn10Click() therefore needs both its Error test and its blank test.
void Tdar_s::cod_bExit()
{
    const QString text = cod_b.trimmed();
    if (text.isEmpty())
        return;
    bool ok = false;
    const int code = text.toInt(&ok);
    const auto clear = [this] {
        cod_b.clear();
        ns.clear();
        sh.clear();
        focus(QStringLiteral("cod_b"));
    };
    if (!ok || code == 0) {
        tell(QStringLiteral("كد بانك اشتباه است"), 1);
        return clear();
    }
    const std::optional<ReceivedLookups::BankRow> row = ReceivedLookups::validBank(connection(), code);
    if (!row) {
        tell(QStringLiteral("بانكي با اين كد وجود ندارد"), 1);
        clear();
        Error = true;
        return;
    }
    ns = row->name;
    sh = row->name + QStringLiteral(" ، ") + row->shobe + QStringLiteral(" ، ") + row->num_h;
}

void Tdar_s::BitBtn11Click()
{
    // The bank list writes name, branch and code into the editor under caller code 7.
    Pickers::deliver(7, Pickers::choose({.kind = PickKind::Bank, .search = cod_b, .callerCode = 7}));
}

// Offers to add an unknown description to the shared list. Answer 1 means yes; with another answer
// the typed text still stays on this transfer.
void Tdar_s::sharhdExit()
{
    const QString text = sharhd.trimmed();
    if (text.isEmpty() || sharhdItems.contains(text))
        return;
    if (ask(QStringLiteral(" اين اطلاعات در بانک وجود ندارد آيا اضافه شود؟ "), 3, 2) != 1)
        return;
    QSqlDatabase db = connection();
    // The list in memory grows after the insert has succeeded, so a failed insert leads to the
    // question being asked again next time.
    if (SqlRun::exec(db, QStringLiteral("INSERT INTO tabaghehbandi (sharh, va) VALUES (?, '7')"), {text}))
        sharhdItems << text;
}

void Tdar_s::BitBtn14Click()
{
    const std::optional<QString> picked = ReceivedLookups::pickClassification(50, 49, QStringLiteral("طبقه بندي شرح حواله هاي دريافتي "));
    // The list is read again even when nothing was picked, since the classification form may have
    // changed the rows. The pick is applied afterwards, and without one the typed text stays.
    SharhHavaDaryaftUpdate();
    sharhd = picked.value_or(sharhd);
}

// Accepts the transfer panel into the grid. All checks come before the first setCell(), so a
// refusal leaves the line as it was and the panel open for correction.
void Tdar_s::BitBtn10Click()
{
    // cod_bExit() sets Error but does not reset it, so a failure left from an earlier attempt
    // would block this one.
    Error = false;
    cod_bExit();
    if (Error)
        return;
    // The date is tested here while its field still has the focus, because pressing the button
    // need not have made the user leave it.
    if (focused == QStringLiteral("edit_date3") && !TDateChecks::test_date(edit_date3, 1, true))
        return;
    const auto warn = [this](const QString &text, const QString &control) {
        tell(text, 0);
        focus(control);
    };
    if (cod_b.trimmed().isEmpty())
        return warn(QStringLiteral("بانك مشخص نشده است"), QStringLiteral("cod_b"));
    if (num.trimmed().isEmpty())
        return warn(QStringLiteral("شماره حواله وارد نشده است"), QStringLiteral("num"));
    if (mab1.trimmed().isEmpty() || amountText(mab1).isZero())
        return warn(QStringLiteral("مبلغ حواله وارد نشده است"), QStringLiteral("mab1"));
    QSqlDatabase db = connection();
    const int voucher = voucherNumber();
    QSqlQuery known(db);
    // Asks before reusing a transfer number that is already stored. With the voucher numbered 12,
    // a match belonging to voucher 12 passes quietly, while one belonging to 15 raises the
    // question. While the voucher number is 0, a match raises the question whatever voucher it
    // belongs to.
    if (SqlRun::exec(known, QStringLiteral("SELECT code, mab::text, coalesce(n_sanad, 0) FROM hav_d WHERE noa = 'o' AND num = ? ORDER BY code LIMIT 1"),
                     {num.trimmed()}) &&
        known.next() && (voucher == 0 || known.value(2).toInt() != voucher)) {
        const QString question = QStringLiteral(" حواله اي با شماره ") + known.value(0).toString() + QStringLiteral(" و مبلغ ") +
                                 groupedText(amountText(known.value(1).toString())) +
                                 QStringLiteral(" قبلا ثبت شده است . آيا مايل به ادامه هستيد ؟ ");
        if (ask(question, 3, 2, 2) != 1) {
            focus(QStringLiteral("num"));
            return;
        }
    }
    // With number control on, a repeat is refused outright rather than asked about. The stored
    // transfers are searched first, then the grid, because lines not yet stored can be found
    // nowhere else.
    if (TransferNumbers::controlled()) {
        bool ownCode = false;
        // A stored line passes its own id along with the lookup. The not-stored marker does not
        // parse as a number, so a new line passes 0.
        const int stored = edit_p.cell(6, dar_entry_row).toInt(&ownCode);
        bool repeated = TransferNumbers::taken(db, cod_b.trimmed().toInt(), num.trimmed(), ownCode ? stored : 0);
        // A repeat means the same number at the same bank: number 500 at banks 3 and 4 may stand
        // side by side. Card-reader lines carry another mark in column 2 and are passed over, as
        // is the line being edited.
        for (int r = 1; !repeated && r < edit_p.RowCount(); ++r)
            repeated = r != dar_entry_row && edit_p.cell(2, r) == transferMark() && edit_p.cell(1, r).trimmed() == num.trimmed() &&
                       edit_p.cell(10, r).trimmed() == cod_b.trimmed();
        if (repeated) {
            tell(ReceivedTransfers::duplicateText(), 1);
            focus(QStringLiteral("num"));
            return;
        }
    }
    const int r = dar_entry_row;
    // Taken before the cells are rewritten, so that an edited line that is already stored keeps
    // its id in column 6. Losing the id would make the line look new.
    const bool stored = edit_p.cell(6, r) != notStoredLine() && !edit_p.cell(6, r).isEmpty();
    edit_p.setCell(0, r, edit_date3);
    edit_p.setCell(1, r, num.trimmed());
    edit_p.setCell(2, r, transferMark());
    edit_p.setCell(3, r, ns);
    edit_p.setCell(4, r, sh);
    edit_p.setCell(5, r, ReceiptBalance::grouped(mab1));
    if (!stored)
        edit_p.setCell(6, r, notStoredLine());
    edit_p.setCell(10, r, cod_b.trimmed());
    edit_p.setCell(25, r, sharhd);
    edit_p.setCell(7, r, QString::number(TdataCalendar::roze(edit_date1, edit_date3)));
    setShown(QStringLiteral("Panel01"), false);
    panelsEnabled(true);
    gam_mab();
    focus(QStringLiteral("BitBtn3"));
}

// Cancels the entry. The panels are unlocked again, and the blank line that BitBtn8Click()
// appended must not stay behind in the grid.
void Tdar_s::BitBtn9Click()
{
    setShown(QStringLiteral("Panel01"), false);
    panelsEnabled(true);
    focus(QStringLiteral("BitBtn3"));
    removeLastBlank();
}

// Switches the destination between cash box (0), person (1) and bank (other values). The same edit
// field holds the code in each case, so code, label and ids are cleared first; otherwise a cash
// box code could be taken for a person's.
void Tdar_s::DarTYP_cmbChange()
{
    for (const char *c : {"sandogh_lbl", "Coffer_edt", "Coffer_btn", "Coffer_lbl"})
        setShown(QString::fromLatin1(c), true);
    setShown(QStringLiteral("etaf2d"), false);
    Coffer_edt.clear();
    Coffer_lbl.clear();
    etaf2d.clear();
    CofferTaf2 = 0;
    switch (DarTYP_cmb) {
    case 0:
        // The setting is compared as text: an empty value or "0" means off, "1" means on. When
        // off, the destination fields are hidden, as there is no cash box to choose.
        if (setting(kSetting407SeveralCashBoxes) > QStringLiteral("0")) {
            sandogh_lbl = QStringLiteral("صندوق :");
            if (Permissions::allowed(549)) {
                CofferTaf2 = UserDefaultCoffer;
                // CofferExchenge() works both ways. Here the id goes in with code 0 and the code
                // comes back; Coffer_edtExit() passes id 0 with a code and gets the id.
                const int code = TAccountServices::CofferExchenge(CofferTaf2, 0, CofferTaf2Text, false);
                Coffer_edt = code > 0 ? QString::number(code) : QString();
                Coffer_lbl = CofferTaf2Text;
            }
        } else {
            for (const char *c : {"sandogh_lbl", "Coffer_edt", "Coffer_btn", "Coffer_lbl"})
                setShown(QString::fromLatin1(c), false);
        }
        break;
    case 1:
        sandogh_lbl = QStringLiteral("شخص :");
        setShown(QStringLiteral("etaf2d"), CurrentUser.Taf2Person);
        break;
    default:
        sandogh_lbl = QStringLiteral("    بانک :");
        break;
    }
}

// Resolves the typed destination code according to DarTYP_cmb.
void Tdar_s::Coffer_edtExit()
{
    // Reset before anything is checked, so a blank, invalid or non-cash-box code cannot leave an
    // earlier cash box id in force.
    CofferTaf2 = 0;
    const QString text = Coffer_edt.trimmed();
    if (text.isEmpty())
        return;
    bool ok = false;
    const int code = text.toInt(&ok);
    if (!ok || code == 0) {
        tell(QStringLiteral("كد اشتباه است"), 1);
        Coffer_edt.clear();
        Coffer_lbl.clear();
        return;
    }
    QSqlDatabase db = connection();
    switch (DarTYP_cmb) {
    case 0: {
        CofferTaf2Text.clear();
        CofferTaf2 = TAccountServices::CofferExchenge(0, code, CofferTaf2Text, false);
        // A user restricted to the default cash box gets the same "does not exist" message for
        // another existing box as for an unknown code.
        if (CurrentUser.DefCofferAccess && CofferTaf2 != CurrentUser.DefCoffer) {
            CofferTaf2 = 0;
            CofferTaf2Text.clear();
        }
        if (CofferTaf2 == 0) {
            tell(QStringLiteral("کد صندوق وارد شده وجود ندارد"), 1);
            focus(QStringLiteral("Coffer_edt"));
            Coffer_edt.clear();
        }
        Coffer_lbl = CofferTaf2Text;
        break;
    }
    case 1: {
        const std::optional<QString> person = ReceivedLookups::permittedPerson(db, code);
        if (person) {
            // etaf2dExit() builds the label from stshd and sttafd, so stshd must be set before the
            // call.
            stshd = *person;
            etaf2dExit();
        } else {
            tell(QStringLiteral("شخصي با اين كد وجود ندارد"), 1);
            Coffer_edt.clear();
            stshd.clear();
            Coffer_lbl = stshd + sttafd;
            Error = true;
        }
        break;
    }
    default: {
        const std::optional<ReceivedLookups::BankRow> row = ReceivedLookups::validBank(db, code);
        if (row) {
            Coffer_lbl = row->name + QStringLiteral(" ") + row->shobe + QStringLiteral(" ") + row->num_h;
        } else {
            tell(QStringLiteral("بانكي با اين كد وجود ندارد"), 1);
            Coffer_edt.clear();
            Coffer_lbl.clear();
        }
        break;
    }
    }
}

// The cash box picker sets id and text itself, so its result is shown directly. A person or bank
// pick brings back just a code, which goes through Coffer_edtExit() like a typed one.
void Tdar_s::Coffer_btnClick()
{
    if (DarTYP_cmb == 0) {
        QString code;
        TDetail2Pickers::CofferFormShow(Coffer_edt, CofferTaf2Text, CofferTaf2, code);
        Coffer_edt = code;
        Coffer_lbl = CofferTaf2Text;
        return;
    }
    const PickedRow picked = Pickers::choose({.kind = DarTYP_cmb == 1 ? PickKind::Person : PickKind::Bank, .search = Coffer_edt, .callerCode = 11111});
    if (!picked.chosen)
        return;
    Coffer_edt = picked.code;
    Coffer_edtExit();
    focus(QStringLiteral("Coffer_edt"));
}

// Checks the second detail code against the destination code in Coffer_edt. On failure the focus
// returns to the field, and the label is rebuilt in either case.
void Tdar_s::etaf2dExit()
{
    if (!CheckDetail2Code(etaf2d, Coffer_edt.trimmed(), objTaf2d, sttafd, {.needsRight = true, .blank = Detail2Blank::Empty}))
        focus(QStringLiteral("etaf2d"));
    Coffer_lbl = stshd + sttafd;
}

// Shows or hides the currency fields. This must come before the default is applied, because that
// step looks at whether Arz_CMB is shown.
void Tdar_s::CheckBox1Click()
{
    setShown(QStringLiteral("Button1"), CheckBox1);
    for (const char *c : {"label150", "Label50", "ArzToRial", "Label90", "Label9", "Dolar_Gey_EDT", "Arz_CMB"})
        setShown(QString::fromLatin1(c), CheckBox1);
    fill_arz();
    // fill_arz() has just selected the first currency; a configured listCurrency replaces it, and
    // the exit handler then loads its rate.
    if (listCurrency > 0 && shown(QStringLiteral("Arz_CMB"))) {
        QSqlDatabase db = connection();
        const QVariant name = SqlRun::scalar(db, QStringLiteral("SELECT namearz FROM definearz WHERE id = ?"), {listCurrency});
        if (name.isValid()) {
            Arz_CMB = name.toString();
            Arz_CMBExit();
        }
    }
}

void Tdar_s::fill_arz()
{
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    QStringList names;
    if (SqlRun::exec(q, QStringLiteral("SELECT namearz FROM definearz ORDER BY id")))
        while (q.next())
            names << q.value(0).toString();
    // Without currencies, or after a failed query, the previous list and selection stay as they
    // are.
    if (names.isEmpty())
        return;
    arzItems = names;
    Arz_CMB = names.first();
    Arz_CMBExit();
}

// Runs while the name is being changed, so an unknown name resets the rate without a message.
// Arz_CMBExit() does the same lookup but reports the unknown name.
void Tdar_s::Arz_CMBChange()
{
    const DarCurrency c = currencyNamed(connection(), Arz_CMB);
    if (c.found) {
        ArzToRial = c.rate;
        Label90 = c.sign;
    } else {
        ArzToRial = QStringLiteral("0");
        Label90.clear();
        Label140 = QStringLiteral("0");
    }
}

void Tdar_s::Arz_CMBExit()
{
    const DarCurrency c = currencyNamed(connection(), Arz_CMB);
    if (!c.found) {
        tell(QStringLiteral("ارزي با اين نام وجود ندارد"), 1);
        ArzToRial = QStringLiteral("0");
        Label90.clear();
        Label140 = QStringLiteral("0");
        return;
    }
    Label140 = ReceiptBalance::grouped(c.rate);
    ArzToRial = c.rate;
    Label90 = c.sign;
}

// Stores a changed rate for the selected currency. It returns false just when the rate is refused;
// an unknown currency, a declined question and a failed update all return true and let the user
// move on.
bool Tdar_s::ArzToRialExit()
{
    QSqlDatabase db = connection();
    const DarCurrency c = currencyNamed(db, Arz_CMB);
    if (!c.found)
        return true;
    const std::optional<Money> rate = Money::parse(TAmounts::ada2(ArzToRial));
    if (!rate || rate->isNegative() || rate->isZero()) {
        // A rate of 0 or below would divide by zero in the relative price: refused, nothing stored.
        tell(QStringLiteral("قيمت ارز بايد بيشتر از صفر باشد"), 1);
        ArzToRial = c.rate;
        focus(QStringLiteral("ArzToRial"));
        return false;
    }
    // The question comes up when the typed text differs from the stored rate. Answer 2 leaves the
    // stored rate alone but keeps the typed one in the field, so it still applies to this
    // voucher's amount.
    if (TAmounts::ada2(ArzToRial) != c.rate && ask(QStringLiteral("آيا ميخواهيد مبلغ ارز تغيير کند؟"), 3, 2, 2) == 2)
        return true;
    // relative_price is the inverse of the rate, as text with ten decimals: a rate of 50000 gives
    // 0.0000200000. Both columns are written in one statement so that they cannot drift apart.
    if (!SqlRun::exec(db, QStringLiteral("UPDATE definearz SET gheymat = ?, relative_price = to_char(round(1 / ?::numeric, 10), 'FM0.0000000000') "
                                         "WHERE id = ?"),
                      {TAmounts::ada2(ArzToRial), rate->toString(), c.id}))
        return true;
    Label140 = ReceiptBalance::grouped(TAmounts::ada2(ArzToRial));
    // The voucher amount was worked out with the old rate and has to follow the new one.
    Dolar_Gey_EDTExit();
    return true;
}

// Turns the foreign amount into the voucher amount, then refreshes what depends on it.
void Tdar_s::Dolar_Gey_EDTExit()
{
    if (Dolar_Gey_EDT.trimmed().isEmpty())
        Dolar_Gey_EDT = QStringLiteral("0");
    // Without the currency option the amount in mab is the user's own and must not be overwritten.
    if (shown(QStringLiteral("ArzToRial")) && CheckBox1) {
        const Money units = amountText(Dolar_Gey_EDT);
        const Money rate = amountText(ArzToRial);
        // Units times rate, divided by 1, with half-even rounding: 12.5 units at 50000 give
        // 625000. If the calculation yields no result, the amount becomes zero.
        mab = units.mulDiv(rate, Money::fromWhole(1), Money::Rounding::HalfEven, 4).value_or(Money{}).toString();
    }
    mabChange();
    gam_mab();
    MANDE();
}

// Goes back to the rate stored for the currency, dropping one typed into ArzToRial, and
// recalculates the amount from it.
void Tdar_s::Button1Click()
{
    const DarCurrency c = currencyNamed(connection(), Arz_CMB);
    if (!c.found)
        return;
    ArzToRial = c.rate;
    mab = amountText(Dolar_Gey_EDT).mulDiv(amountText(c.rate), Money::fromWhole(1), Money::Rounding::HalfEven, 4).value_or(Money{}).toString();
    mabChange();
}

// A payment taken by a terminal becomes a record here and then follows the same path as one
// entered by hand.
void Tdar_s::AddCardKhanReceipt(const QString &receipt, const QString &cardReader, Money amount)
{
    add_card_line(CardFees::terminalPayment(connection(), receipt, cardReader.trimmed().toInt(), amount));
}

void Tdar_s::add_card_line(const TRecordSabt &record)
{
    const int r = appendLine();
    // writeCardRow() leaves column 6 alone, so a new line has to be marked as not stored here.
    edit_p.setCell(6, r, notStoredLine());
    writeCardRow(edit_p, r, record, edit_date1);
    gam_mab();
}

// Edits an existing card-reader line through the same form that creates one. The cells are read
// back into a record, and cancelling the form leaves the line unchanged.
void Tdar_s::edit_card_line()
{
    const int r = dar_entry_row;
    if (edit_p.cell(6, r) != notStoredLine()) {
        QSqlDatabase db = connection();
        // Column 6 holds the bank_kardkhan_report id. A voucher number above 0 there means the
        // payment has been settled, and changing the line would make it disagree with that
        // voucher. A missing row counts as 0, so the line stays editable.
        const int settled =
            SqlRun::scalar(db, QStringLiteral("SELECT coalesce(n_sanad, 0) FROM bank_kardkhan_report WHERE id = ?"), {edit_p.cell(6, r).toLongLong()}).toInt();
        if (settled > 0) {
            tell(QStringLiteral("کاربر گرامي اين سطر بانک کارت خوان تسویه شده ،امکان اصلاح وجود ندارد. سند شماره ") + QString::number(settled), 1);
            return;
        }
    }
    TRecordSabt in;
    in.date = edit_p.cell(0, r);
    in.num = edit_p.cell(1, r);
    in.bank = edit_p.cell(3, r);
    in.shobe = edit_p.cell(4, r);
    in.mab = Money::parse(TAmounts::ada(edit_p.cell(5, r))).value_or(Money{});
    in.karmozd = Money::parse(TAmounts::ada(edit_p.cell(24, r))).value_or(Money{});
    in.codeBank = edit_p.cell(10, r).toInt();
    in.time = edit_p.cell(23, r);
    const std::optional<TRecordSabt> out = Tfrm_InsertToBankKartKhan::Execute(*this, &in, QString());
    if (!out)
        return;
    // Column 6 is not rewritten, so a stored line keeps its id after the edit.
    writeCardRow(edit_p, r, *out, edit_date1);
    gam_mab();
}

void Tdar_s::NFromBankKartKhanClick()
{
    // The handler looks at the button's state itself, so a direct call also does nothing while the
    // button is hidden or disabled.
    if (!enabled(QStringLiteral("NFromBankKartKhan")) || !shown(QStringLiteral("NFromBankKartKhan")))
        return;
    if (const std::optional<TRecordSabt> r = Tfrm_InsertToBankKartKhan::Execute(*this, nullptr, edit_date1))
        add_card_line(*r);
}

// Opens the terminal payment panel. Unlike BitBtn8Click() it appends no line yet; that waits until
// the payment has gone through.
void Tdar_s::NFromDeviceKartKhanClick()
{
    if (!enabled(QStringLiteral("NFromDeviceKartKhan")) || !shown(QStringLiteral("NFromDeviceKartKhan")))
        return;
    edt_cardKhan.clear();
    cart_lbl.clear();
    cart_shobe_lbl.clear();
    edt_mab_kart_khan = QStringLiteral("0");
    setShown(QStringLiteral("pnl_card_khan"), true);
    panelsEnabled(false);
    focus(QStringLiteral("edt_cardKhan"));
}

void Tdar_s::btn_cardKhanClick()
{
    const PickedRow r = Pickers::choose({.kind = PickKind::CardTerminal, .search = edt_cardKhan});
    if (r.chosen) {
        edt_cardKhan = r.code;
        edt_cardKhanExit();
    }
}

// Ctrl+= or the keypad plus opens the terminal list. Returning true tells the caller that the key
// has been used.
bool Tdar_s::edt_cardKhanKeyDown(int key, bool ctrl, bool keypad)
{
    if (!((ctrl && key == Qt::Key_Equal) || (keypad && key == Qt::Key_Plus)))
        return false;
    btn_cardKhanClick();
    return true;
}

// Loads the terminal for the typed code into cardTerminal, which the payment uses later. Blank or
// non-numeric text counts as 0 and is cleared without a message; a positive unknown code is
// reported.
bool Tdar_s::edt_cardKhanExit()
{
    const int code = edt_cardKhan.trimmed().toInt();
    const std::optional<CardTerminalSettings> t = code != 0 ? CardTerminals::load(connection(), code) : std::nullopt;
    if (t) {
        // The row's active flag is not consulted: an inactive terminal still takes payments here.
        cardTerminal = *t;
        // Caps the wait at 60: a configured 90 becomes 60, while 30 stays. The cap applies to this
        // form's copy, not to the stored settings.
        cardTerminal.TimeOutPos = std::min(cardTerminal.TimeOutPos, 60);
        cart_lbl = t->bankName;
        cart_shobe_lbl = t->bankLine;
        focus(QStringLiteral("edt_mab_kart_khan"));
        return true;
    }
    // Emptied so that a payment cannot run with the terminal chosen before.
    cardTerminal = CardTerminalSettings{};
    if (code > 0) {
        tell(CardTexts::unknownTerminal(), 1);
        focus(QStringLiteral("edt_cardKhan"));
    }
    edt_cardKhan.clear();
    cart_lbl.clear();
    return false;
}

void Tdar_s::edt_mab_kart_khanChange() { edt_mab_kart_khan = ReceiptBalance::grouped(edt_mab_kart_khan); }

QString Tdar_s::edt_mab_kart_khanMouseMove() const { return voucheramounts::inWords(edt_mab_kart_khan); }

// Takes a card payment and records it as a grid line. Terminal and amount are checked before the
// device is contacted.
void Tdar_s::btn_SavePanelCardKhanClick()
{
    Error = false;
    // Loads the terminal again for the code now in the field. An unknown code is cleared there,
    // which the blank test below then catches.
    edt_cardKhanExit();
    if (edt_cardKhan.trimmed().isEmpty()) {
        tell(CardTexts::noTerminalCode(), 1);
        focus(QStringLiteral("edt_cardKhan"));
        return;
    }
    const Money amount = amountText(edt_mab_kart_khan);
    // Unreadable text parses to zero, so this refuses it together with blank, zero and negative
    // amounts.
    if (edt_mab_kart_khan.trimmed().isEmpty() || amount <= Money{}) {
        tell(CardTexts::noAmount(), 0);
        focus(QStringLiteral("edt_mab_kart_khan"));
        return;
    }
    // Kind 5 numbers the request by the voucher, or by chance while the voucher is not stored.
    const QString reference = Label2 == notStoredText() ? QString::number(QRandomGenerator::global()->bounded(1000)) : Label2.trimmed();
    // The field is shown with grouping commas, which are removed for the device: 1,250,000 is sent
    // as 1250000.
    QString amountField = edt_mab_kart_khan;
    amountField.remove(QLatin1Char(','));
    const CardPaymentResult paid =
        RunCardPayment(*this, cardTerminal, amountField, reference, CardCaller::ReceiptVoucher, {&tcp_mellat, &IdTCPClient1});
    // A stopped payment adds no line and leaves the panel open for another try. Beyond this point
    // both branches must put a line into the grid, or the payment would be missing from the
    // voucher.
    if (paid.stopped)
        return;
    const QString trace = paid.trace.trimmed();
    const int code = edt_cardKhan.trimmed().toInt();
    // A terminal with a card-reader account gives a card line, which has its own fee and time
    // columns. One without gives an ordinary transfer line to the terminal's bank.
    if (CardReaderAccounts::byTerminal(connection(), code)) {
        AddCardKhanReceipt(trace, edt_cardKhan, amount);
        return;
    }
    const int r = appendLine();
    const QString today = solar::today();
    // The line is dated today, when the payment was made, and not by the voucher; column 7 is
    // worked out from both dates.
    edit_p.setCell(0, r, today);
    edit_p.setCell(1, r, trace);
    edit_p.setCell(2, r, transferMark());
    edit_p.setCell(3, r, cart_lbl);
    edit_p.setCell(4, r, cart_shobe_lbl);
    edit_p.setCell(5, r, amount.toString());
    edit_p.setCell(6, r, notStoredLine());
    edit_p.setCell(7, r, QString::number(TdataCalendar::roze(edit_date1, today)));
    edit_p.setCell(10, r, QString::number(cardTerminal.bankPos));
    edit_p.setCell(25, r, QStringLiteral("ثبت از کارت خوان"));
    setShown(QStringLiteral("pnl_card_khan"), false);
    panelsEnabled(true);
    gam_mab();
}

void Tdar_s::btn_hidePanelCardKhanClick()
{
    setShown(QStringLiteral("pnl_card_khan"), false);
    panelsEnabled(true);
    removeLastBlank();
    focus(QStringLiteral("BitBtn3"));
}

// Keeps the device's answer in members for the payment code to read. A response without an error
// code is stored as -1, so it cannot be mistaken for a reported 0.
void Tdar_s::PosInterface_PaymentResponse(const TPosEventArgs &e)
{
    ReturnResponse__asanpardakht = true;
    errorCode_result_asanpardakht = e.ErrorCode().value_or(-1);
    ErrorMsg_result_asanpardakht = e.ErrorMsg();
    Stan_result_asanpardakht = e.Stan();
}
