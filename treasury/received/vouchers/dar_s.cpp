/*
 * Holds the state of the receipt voucher editor as texts and flags, checks the boxes as they are
 * left and keeps the figures in step. gam_mab totals the cash and the lines, mohasebemandeh reads
 * the payer's balance before the voucher, and MANDE joins the two into the balance after it; the
 * exit handlers run whichever of these their box affects. Edits clear test_save, and BitBtn7Click
 * relies on that flag to ask about saving. Choices from the pick lists come in through targets
 * that are registered in the constructor and removed in the destructor. FormKeyDown maps the
 * function keys to the same handlers as the buttons.
 */
#include "treasury/received/vouchers/dar_s.h"
#include "core/db/DateChecks.h"
#include "treasury/VoucherAccounts.h"

#include "core/db/DataLookups.h"
#include "core/db/AccountServices.h"
#include "core/values/Amounts.h"
#include "core/values/Dates.h"
#include "core/db/PermissionFilters.h"
#include "core/db/Balances.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"
#include "core/values/ConvertError.h"
#include "core/values/SolarCalendar.h"
#include "core/db/SettingCodes.h"
#include "core/db/FlagCodes.h"
#include "core/ui/Lookups.h"
#include "treasury/received/ReceivedLookups.h"
#include "treasury/common/VoucherAmounts.h"
#include "treasury/received/vouchers/ReceiptBalance.h"

#include <QDialog>
#include <QRegularExpression>
#include <QSqlQuery>

// A QPointer becomes null by itself when the controller is deleted, so a test of it tells whether
// an editor exists.
QPointer<Tdar_s> dar_s;

namespace {

// Caller codes under which the persons list writes the payer and the visitor.
constexpr int kPayerCaller = 10;
constexpr int kVisitorCaller = 111141;


QString wordsOf(const QString &amount) { return voucheramounts::inWords(amount); }

// The grouped text is also read back: MANDE takes man and gamp through amountOf. The grouping must
// therefore stay something amountOf can read.
QString shownAmount(Money m) { return ReceiptBalance::grouped(m.toString()); }


}

// Stands in Label2 where a saved voucher has its number. Several methods compare Label2 with this
// exact text, so set it from here and not from a literal of your own.
QString Tdar_s::notStoredText() { return QStringLiteral("ثبت نشده"); }

Money Tdar_s::amountOf(const QString &text) { return voucheramounts::amountOf(text); }

Tdar_s::Tdar_s(QObject *parent) : TDocumentController(parent)
{
    takeSettings({kSetting56ReceiptByToday, kSetting68ReceiptTemporaryInvoice, kSetting308Currency,
                  kSetting371Scale, kSetting385AccountPanels, kSetting407SeveralCashBoxes, kSetting409Detail2,
                  kSetting468ReceiptSecondNumber, kSetting517ReceiptInvoiceDetails,
                  kSetting645NoCurrencyInReceipts});
    size = 792;
    dar_link = 1;
    SharhUpdate();
    registerPickerTargets();
}

// The target handlers capture this, so they have to be gone before the controller is: a later pick
// would otherwise call into a deleted object. A target added in registerPickerTargets needs its
// removal here.
Tdar_s::~Tdar_s()
{
    Pickers::removeTarget(kPayerCaller);
    Pickers::removeTarget(kVisitorCaller);
    Pickers::removeTarget(7);
}

// Each target has two parts: onRow copies the picked row into the fields, and onExit does what
// leaving the box would do, or just sets the focus.
void Tdar_s::registerPickerTargets()
{
    Pickers::registerTarget(kPayerCaller,
                            {.onExit = [this] { cod_nExit(); }, .onRow = [this](const PickedRow &r) { cod_n = r.code; }}, this);
    // The bank list writes the transfer line's bank (caller code 7).
    Pickers::registerTarget(7,
                            {.onExit = [this] { focus(QStringLiteral("cod_b")); },
                             .onRow =
                                 [this](const PickedRow &r) {
                                     // The bank's name and branch come with the picked row, so
                                     // nothing is looked up by code here, and onExit only has to
                                     // put the focus back into the code box.
                                     ns = r.row.value(QStringLiteral("name")).toString();
                                     sh = r.row.value(QStringLiteral("shobe")).toString();
                                     cod_b = r.code;
                                 }},
                            this);
    // FormKeyDown asks for this panel's state directly, without the shown_.contains test it makes
    // for Panel1 and Panel01, so the state has to be stored from the start.
    setShown(QStringLiteral("pnl_card_khan"), false);
    Pickers::registerTarget(kVisitorCaller,
                            {.onExit = [this] { Percode_EDTExit(); }, .onRow = [this](const PickedRow &r) { Percode_EDT = r.code; }},
                            this);
}

void Tdar_s::focus(const QString &control) { focused = control; }

// 0 means the voucher has no number yet. It is the answer for the not-stored text and also for a
// Label2 that is no number, where toInt gives 0. remainderBefore leaves out a voucher's own rows
// only for numbers above 0.
int Tdar_s::voucherNumber() const { return Label2 == notStoredText() ? 0 : Label2.trimmed().toInt(); }

void Tdar_s::FormShow()
{
    setShown(QStringLiteral("pnl_hesabdari"), settingOn(kSetting385AccountPanels));
    // ShowProc is skipped when IsGes, IsOrder or IsPish is set. With IsProject it runs only for a
    // voucher not stored yet: a Label2 of "25" skips it.
    if (!IsGes && !IsOrder && !IsPish && (!IsProject || Label2 == notStoredText()))
        ShowProc();
    setShown(QStringLiteral("btnPicScan"), Permissions::allowed(kFlag1304ReceiptsArchiveDocuments));
    setShown(QStringLiteral("fact_pnl"), settingOn(kSetting517ReceiptInvoiceDetails));
    // ShowProc sets the visibility of this box and of CheckBox1 too, but it does not run in every
    // case, so both are set again here from the settings.
    setShown(QStringLiteral("etaf2"), settingOn(kSetting409Detail2));
    setShown(QStringLiteral("CheckBox1"), settingOn(kSetting308Currency) && !settingOn(kSetting645NoCurrencyInReceipts));
    open_qry_fact();
    if (refreshView)
        refreshView();
}

void Tdar_s::ShowProc()
{
    mab = ReceiptBalance::grouped(mab);
    Label3 = wordsOf(mab);
    setShown(QStringLiteral("etaf2"), setting(kSetting409Detail2) == QStringLiteral("1"));
    // With -100 the payer, etaf2 and the description are filled in from the dar_link fields and
    // the previous/next arrows are off. Otherwise the arrows depend on the right to review or to
    // edit receipts.
    if (dar_link == -100) {
        setEnabled(QStringLiteral("UpDown1"), false);
        if (dar_link_person > 0)
            cod_n = QString::number(dar_link_person);
        // Runs even when no person was passed, so the name and balance fit whatever cod_n holds.
        // It has to come before etaf2Exit, which checks its code against cod_n.
        cod_nExit();
        if (dar_link_taf2 > 0 && shown(QStringLiteral("etaf2"))) {
            etaf2 = QString::number(dar_link_taf2);
            etaf2Exit();
        }
        if (!dar_link_babat.isEmpty())
            babat = dar_link_babat;
    } else {
        setEnabled(QStringLiteral("UpDown1"), Permissions::allowed(kFlag36ReceiptsReview) || Permissions::allowed(kFlag37ReceiptsEdit));
    }
    // Ticking the box as its click does: the currency controls and the list follow.
    const bool currency = setting(kSetting308Currency) == QStringLiteral("1") && !settingOn(kSetting645NoCurrencyInReceipts);
    CheckBox1 = currency;
    setShown(QStringLiteral("CheckBox1"), CheckBox1);
    CheckBox1Click();
    setEnabled(QStringLiteral("edit_date1"), Permissions::allowed(kFlag261ReceiptsCanChangeDate));
    // The cursor goes to the date when the user may change it, otherwise to the payer. This
    // replaces any focus the exit handlers above have set.
    if (enabled(QStringLiteral("edit_date1")))
        focus(QStringLiteral("edit_date1"));
    else if (enabled(QStringLiteral("cod_n")))
        focus(QStringLiteral("cod_n"));
    // cod_nExit and etaf2Exit clear this flag as they would for typed input. Filling in the
    // starting values is no edit, so the flag is set after them; otherwise closing an untouched
    // voucher would ask whether to save it.
    test_save = true;
    setShown(QStringLiteral("Num_edt"), settingOn(kSetting468ReceiptSecondNumber));
    setShown(QStringLiteral("Num_lbl"), settingOn(kSetting468ReceiptSecondNumber));
}

// Empties the voucher's cheque list and sets up the DeletedChek working table with its single
// integer column. FormClose drops that table again.
void Tdar_s::reset_chek()
{
    Checkque_daryaftiObjectList.clear();
    workingTable(QStringLiteral("DeletedChek"), QStringLiteral("num_ch integer"));
}

void Tdar_s::cls()
{
    reset_chek();
    cnt = 0;
    Panel26.clear();
    Label2 = notStoredText();
    mab = QStringLiteral("0");
    Label3.clear();
    g_fa.clear();
    edit_date1 = solar::today();
    n_dar.clear();
    cod_n.clear();
    babat.clear();
    etaf2.clear();
    Percode_EDT.clear();
    // Run for its effect on PerCode_LBL: with the box just emptied it clears the name and returns
    // before it reaches test_save.
    Percode_EDTExit();
    takhfif = QStringLiteral("0");
    sharhtakhfif.clear();
    edit_p.clear();
    gamp = QStringLiteral("0");
    pnltedad.clear();
    Num_edt.clear();
    idmoein = idkol = 0;
    edtKol = edtMoein = QStringLiteral("0");
    lbMoeinName.clear();
    // The cheque panel's amount, description and account, the bank and branch boxes, the invoice
    // panel, and the cash destination back at its first item.
    mab_1.clear();
    sharh.clear();
    num_h.clear();
    bank.clear();
    SHOBE.clear();
    numfact_edt.clear();
    clearFactLabels();
    DarTYP_cmb = 0;
    // Assigning the index does not run the change step, so it is called here to make what depends
    // on the cash destination follow.
    DarTYP_cmbChange();
    if (refreshView)
        refreshView();
}

// Checks the payer's code, shows the name, takes over the accounts and renews the balance. Every
// way out passes through mohasebemandeh, so the balance of the previous payer never stays on
// screen.
void Tdar_s::cod_nExit()
{
    test_save = false;
    const QString text = cod_n.trimmed();
    bool ok = false;
    const qint64 code = text.toLongLong(&ok);
    // An empty box, a text that is no number and 0 mean "no payer" and raise no message or Error.
    // "abc" fails the conversion and "0" gives code 0; both are wiped from the box.
    if (text.isEmpty() || !ok || code == 0) {
        stsh.clear();
        if (!text.isEmpty())
            cod_n.clear();
        showPayerName();
        mohasebemandeh();
        return;
    }
    const std::optional<QString> person = ReceivedLookups::permittedPerson(connection(), code, true);
    if (!person) {
        tell(QStringLiteral("شخصي با اين كد وجود ندارد"), 1);
        stsh.clear();
        cod_n.clear();
        showPayerName();
        focus(QStringLiteral("cod_n"));
        Error = true;
        mohasebemandeh();
        return;
    }
    stsh = *person;
    showPayerName();
    // Reached only for a code that was found, so the accounts are never taken from a refused one.
    VoucherAccounts::fromParty(*this, cod_n);
    mohasebemandeh();
}

void Tdar_s::mohasebemandeh()
{
    if (cod_n.trimmed().isEmpty()) {
        mah = Balances::settledText();
        man = QStringLiteral("0");
    } else {
        QSqlDatabase db = connection();
        // Passing the voucher's own number keeps its saved rows out of the balance; MANDE adds the
        // total and discount on top, and they would otherwise count twice. A missing result counts
        // as zero.
        const Money remainder = ReceiptBalance::remainderBefore(db, cod_n.trimmed().toInt(), voucherNumber()).value_or(Money{});
        const ReceiptBalance::Shown before = ReceiptBalance::before(remainder);
        mah = before.kind;
        man = shownAmount(before.amount);
    }
    MANDE();
}

// Works out the balance after the voucher from the one before it. For example, a payer who owes
// 500,000 and hands in 300,000 with a discount of 50,000 goes from -500,000 to -150,000, so mand
// shows 150,000 and the kind stays debtor.
void Tdar_s::MANDE()
{
    if (gamp.trimmed().isEmpty())
        gamp = QStringLiteral("0");
    if (takhfif.trimmed().isEmpty())
        takhfif = QStringLiteral("0");
    // man carries no sign, and the direction is held by the kind text in mah. The two must be set
    // together, as mohasebemandeh does.
    const ReceiptBalance::Shown before{mah, amountOf(man), 0};
    const ReceiptBalance::Shown after = ReceiptBalance::after(amountOf(gamp), amountOf(takhfif), before);
    manh = after.kind;
    mah_status = quint8(after.mah_status);
    mand = shownAmount(after.amount);
    if (refreshView)
        refreshView();
}

void Tdar_s::gam_mab()
{
    QList<ReceiptBalance::Line> lines;
    // Row 0 holds the captions, so the lines start at 1. Column 0 is a line's date and column 5
    // its amount; column 7 receives the days below.
    for (int r = 1; r < edit_p.RowCount(); ++r)
        lines << ReceiptBalance::Line{edit_p.cell(0, r), amountOf(edit_p.cell(5, r))};
    // Cash counts at 0 days and so pulls the average down: with 400,000 in cash and one line of
    // 600,000 dated 30 days after the voucher, the average is 600,000 * 30 / 1,000,000 = 18 days.
    const ReceiptBalance::Totals t = ReceiptBalance::totals(amountOf(mab), edit_date1, lines);
    // Entry i of the result belongs to grid row i + 1, because of the caption row.
    for (int i = 0; i < t.days.size(); ++i)
        edit_p.setCell(7, i + 1, QString::number(t.days[i]));
    gamp = shownAmount(t.total);
    g_fa = wordsOf(gamp);
    Panel26 = QString::number(t.averageDays);
    // MANDE reads the total from gamp, so gamp must already hold the new value.
    MANDE();
    pnltedad = t.count > 0 ? QStringLiteral("تعداد = ") + QString::number(t.count) : QString();
}

// Does only what is needed while the amount is changing. The total and the balance are renewed in
// mabExit, once the box is left.
void Tdar_s::mabChange()
{
    test_save = false;
    mab = ReceiptBalance::grouped(mab);
    Label3 = wordsOf(mab);
}

void Tdar_s::mabExit()
{
    if (mab.trimmed().isEmpty())
        mab = QStringLiteral("0");
    const Money rate = amountOf(ArzToRial);
    // The foreign amount is the cash divided by the rate, kept to 4 decimals and rounded half to
    // even: 1,000,000 at a rate of 48,000 gives 20.8333. A zero rate is left out because it cannot
    // divide.
    if (shown(QStringLiteral("ArzToRial")) && CheckBox1 && !rate.isZero())
        Dolar_Gey_EDT = amountOf(mab).mulDiv(Money::fromWhole(1), rate, Money::Rounding::HalfEven, 4).value_or(Money{}).toString();
    gam_mab();
}

void Tdar_s::takhfifExit()
{
    test_save = false;
    takhfif = ReceiptBalance::grouped(takhfif);
    MANDE();
    if (takhfif.trimmed().isEmpty())
        takhfif = QStringLiteral("0");
    // The comparison is on the text, so an empty discount has to be turned into "0" first, or the
    // description box would appear for it. "0" hides that box and "5,000" shows it.
    setShown(QStringLiteral("sharhtakhfif"), takhfif.trimmed() != QStringLiteral("0"));
}

bool Tdar_s::edit_date1Exit()
{
    test_save = false;
    const bool valid = TDateChecks::test_date(edit_date1, 1, true);
    if (!valid)
        focus(QStringLiteral("edit_date1"));
    // The days of each line are counted from the voucher date, so a new date changes them and the
    // average even though no amount has changed.
    gam_mab();
    return valid;
}

void Tdar_s::amountKey(QString &box, bool plus) { box = ReceiptBalance::keypadAppend(box, plus); }

void Tdar_s::etaf2Exit()
{
    test_save = false;
    // The code is checked together with the payer in cod_n. When the check passes but objTaf2 is
    // 0, there is no second code, and the box is left blank so that it does not show a 0.
    if (!CheckDetail2Code(etaf2, cod_n, objTaf2, sttaf, {.needsRight = true, .blank = Detail2Blank::Zero}))
        focus(QStringLiteral("etaf2"));
    else if (objTaf2 == 0)
        etaf2.clear();
    showPayerName();
}

void Tdar_s::Percode_EDTExit()
{
    const QString text = Percode_EDT.trimmed();
    // The visitor may be left out, so an empty box only clears the name. A "0" is wiped and keeps
    // the focus in the box, and neither case marks the voucher as changed.
    if (text.isEmpty()) {
        PerCode_LBL.clear();
        return;
    }
    if (text == QStringLiteral("0")) {
        Percode_EDT.clear();
        PerCode_LBL.clear();
        focus(QStringLiteral("Percode_EDT"));
        return;
    }
    test_save = false;
    QString name;
    TdataLookups::SERACH_NAME(text, false, name);
    PerCode_LBL = name;
    if (name.isEmpty()) {
        Percode_EDT.clear();
        Error = true;
    }
}

// A subsidiary account has its meaning only under its general account, so a changed general code
// drops the old subsidiary.
void Tdar_s::edtKolChange() { edtMoein.clear(); }

void Tdar_s::edtKolExit()
{
    // generalExit answers with the name of the box that should get the focus; an empty name leaves
    // the focus where it is.
    if (const QString box = VoucherAccounts::generalExit(*this); !box.isEmpty())
        focus(box);
}

void Tdar_s::edtMoeinExit()
{
    const QString box = VoucherAccounts::subsidiaryExit(*this);
    if (!box.isEmpty())
        focus(box);
}

// The '6' must match the va value that btnSaveSharhClick inserts, so that texts stored there
// belong to the same group as the ones loaded here.
void Tdar_s::SharhUpdate() { babatItems = VoucherAccounts::descriptions(connection(), QStringLiteral("6")); }

void Tdar_s::btnSaveSharhClick()
{
    const QString text = babat.trimmed();
    if (text.isEmpty() || babatItems.contains(text))
        return;
    if (ask(QStringLiteral(" اين اطلاعات در بانک وجود ندارد آيا اضافه شود؟ "), 3, 2) != 1)
        return;
    QSqlDatabase db = connection();
    // The list grows only when the insert succeeded, so it does not offer a text the table lacks.
    // Texts already in the list were turned away above and are not stored twice.
    if (SqlRun::exec(db, QStringLiteral("INSERT INTO tabaghehbandi (sharh, va) VALUES (?, '6')"), {text}))
        babatItems << text;
}

void Tdar_s::BitBtn15Click()
{
    const PickedRow picked = Pickers::choose({.kind = PickKind::Classification,
                                              .callerCode = 55,
                                              .options = {{QStringLiteral("tab"), 54}, {QStringLiteral("caption"), QStringLiteral("شرح سند دريافتي")}}});
    // Loaded again before the choice is looked at, so changes made to the descriptions in the
    // meantime show up even when nothing was picked.
    SharhUpdate();
    if (picked.chosen)
        babat = picked.name;
}

void Tdar_s::BitBtn16Click()
{
    VoucherAccounts::pickAccount(*this);
    edtMoeinExit();
}

void Tdar_s::BitBtn1Click()
{
    // The payer box's own pick key runs this handler as well as the button, so the disabled state
    // has to be tested here.
    if (!enabled(QStringLiteral("cod_n")))
        return;
    focus(QStringLiteral("cod_n"));
    // The persons list writes the choice into the payer target and runs cod_nExit.
    Pickers::deliver(kPayerCaller, Pickers::choose({.kind = PickKind::Person, .search = cod_n, .callerCode = kPayerCaller}));
}

void Tdar_s::BitBtn13Click()
{
    focus(QStringLiteral("Percode_EDT"));
    Pickers::deliver(kVisitorCaller, Pickers::choose({.kind = PickKind::Person, .search = Percode_EDT, .callerCode = kVisitorCaller}));
}

void Tdar_s::Gardesh_BTNClick()
{
    if (cod_n.trimmed().isEmpty()) {
        if (enabled(QStringLiteral("cod_n")))
            focus(QStringLiteral("cod_n"));
        tell(QStringLiteral("شخص را وارد کنيد"), 1);
        return;
    }
    FormRegistry::openModal(QStringLiteral("Tkol"), {{QStringLiteral("person"), cod_n.trimmed()},
                                            {QStringLiteral("title"), n_dar},
                                            {QStringLiteral("ShowGoTo"), QStringLiteral("10")}});
}

void Tdar_s::btnPicScanClick()
{
    // The archive is opened by voucher number, which a voucher not yet saved does not have.
    if (Label2 == notStoredText() || voucherNumber() == 0) {
        tell(QStringLiteral("      سند ثبت نشده است"), 1);
        return;
    }
    // The archive's buttons go with the save button: where this voucher cannot be saved, they are
    // passed as "0".
    const QString on = enabled(QStringLiteral("BitBtn2")) ? QStringLiteral("1") : QStringLiteral("0");
    FormRegistry::openModal(QStringLiteral("TScan_List_FRM"), {{QStringLiteral("kind"), QStringLiteral("304")},
                                                      {QStringLiteral("number"), QString::number(voucherNumber())},
                                                      {QStringLiteral("caption"), QStringLiteral("بایگانی اسناد")},
                                                      {QStringLiteral("buttons"), on}});
}

void Tdar_s::UpDown1UpClick()
{
    // The global list needs the leading colons, because inside the class dar means the
    // controller's own member. It is tested first, since the editor may be open without the list.
    if (::dar && enabled(QStringLiteral("UpDown1")))
        ::dar->Prior();
}

void Tdar_s::UpDown1DownClick()
{
    if (::dar && enabled(QStringLiteral("UpDown1")))
        ::dar->Next();
}

void Tdar_s::BitBtn7Click()
{
    if (!test_save && enabled(QStringLiteral("BitBtn2"))) {
        const quint8 answer = ask(QStringLiteral("                  آيا اطلاعات ذخيره شود  ؟"), 0, 3);
        // Answer 2 cancels the exit, 6 saves first, and any other answer gives up the changes. A
        // save that sets Error returns before test_save becomes true, and Tdar_sForm::leave reads
        // that as a reason to stay open.
        if (answer == 2)
            return;
        if (answer == 6) {
            BitBtn2Click();
            if (Error)
                return;
        }
        test_save = true;
    }
    dar.Cancel();
    setEnabled(QStringLiteral("BitBtn5"), true);
    setEnabled(QStringLiteral("BitBtn6"), true);
    FormClose();
}

void Tdar_s::FormClose()
{
    // existingTable may give null, for instance when reset_chek has not run, and then there is
    // nothing to drop.
    if (WorkingTable *t = existingTable(QStringLiteral("DeletedChek")))
        t->drop();
    IsPrint = false;
    if (::dar)
        ::dar->Enabled = true;
}

// Returns true for each key it knows, even when the matching button is disabled and nothing
// happens. Other keys return false and are noted in dar_key_other.
bool Tdar_s::FormKeyDown(int key)
{
    dar_key_other = false;
    // F2 and Esc confirm and cancel the open entry panel.
    const bool chequePanel = shown_.contains(QStringLiteral("Panel1")) && shown(QStringLiteral("Panel1"));
    // A panel whose state was never stored counts as closed, so F2 then falls through to saving
    // the voucher.
    const bool transferPanel = shown_.contains(QStringLiteral("Panel01")) && shown(QStringLiteral("Panel01"));
    if (shown(QStringLiteral("pnl_card_khan")) && (key == Qt::Key_F2 || key == Qt::Key_Escape)) {
        key == Qt::Key_F2 ? btn_SavePanelCardKhanClick() : btn_hidePanelCardKhanClick();
        return true;
    }
    if (key == Qt::Key_F2 && (chequePanel || transferPanel)) {
        // If both panels are open, the cheque panel gets the key.
        chequePanel ? BitBtn5Click() : BitBtn10Click();
        return true;
    }
    if (key == Qt::Key_Escape && (chequePanel || transferPanel)) {
        chequePanel ? BitBtn6Click() : BitBtn9Click();
        return true;
    }
    switch (key) {
    case Qt::Key_F4:
        BitBtn12Click();
        return true;
    case Qt::Key_F5:
        BitBtn4Click();
        return true;
    case Qt::Key_F8:
        if (enabled(QStringLiteral("BitBtn3")))
            BitBtn3Click();
        return true;
    case Qt::Key_F10:
        if (enabled(QStringLiteral("BitBtn8")) && shown(QStringLiteral("BitBtn8")))
            BitBtn8Click();
        return true;
    case Qt::Key_F2:
        if (enabled(QStringLiteral("BitBtn2")))
            BitBtn2Click();
        return true;
    case Qt::Key_Escape:
        BitBtn7Click();
        return true;
    case Qt::Key_F11:
        if (settingOn(kSetting517ReceiptInvoiceDetails))
            invoiceNetToAmount();
        return true;
    case Qt::Key_F12:
        // The save-print-next chain needs the invoice panel (setting 517).
        if (settingOn(kSetting517ReceiptInvoiceDetails)) {
            // The invoice's net has to be carried over before the save below, or it would not be
            // part of the saved voucher.
            if (setting(kSetting527ReceiptF12Cash) == QStringLiteral("1"))
                invoiceNetToPanels();
            BitBtn2Click();
            // A refused save ends the chain, so it goes on neither to the print nor to a new
            // voucher.
            if (Error)
                return true;
            // The list's print (a seam until the prints come), then its new voucher.
            if (setting(kSetting528ReceiptF12Print) == QStringLiteral("1") && ::dar)
                ::dar->BitBtn5Click();
            if (setting(kSetting526ReceiptF12New) == QStringLiteral("1") && ::dar)
                ::dar->BitBtn1Click();
        }
        return true;
    default:
        dar_key_other = true;
        return false;
    }
}
