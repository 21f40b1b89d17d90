/*
 * Holds the state of the form for one person's record as plain values: field texts, page, focus,
 * and which controls are shown or enabled. CLS starts a new record and loadPerson reads a stored
 * one; FormShow then applies permissions and settings and loads the detail rows into their working
 * table. Leaving or picking a coded field looks up its name or reports an unknown code. SavePerson
 * gathers the values through entry(), hands them to PersonSave and reports the outcome, while the
 * button methods decide whether the form closes or moves to the next person. A code equal to
 * kNotSaved marks a new record.
 */
#include "parties/Form2.h"
#include "parties/PersonPayroll.h"
#include "core/values/Tell.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/Settings.h"
#include "core/db/SqlValues.h"
#include "core/db/SmsSender.h"
#include "core/db/FlagCodes.h"
#include "core/ui/Detail2Pickers.h"
#include "core/ui/Lookups.h"
#include "core/ui/PictureDialog.h"
#include "core/ui/Pickers.h"
#include "core/values/Amounts.h"
#include "core/values/Clock.h"
#include "core/values/Dates.h"
#include "parties/PersonDetailRows.h"
#include "parties/PersonSave.h"
#include "parties/list_name.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QSqlQuery>
#include <QSqlRecord>

// The form built last takes this pointer, and QPointer turns null by itself when that form is
// destroyed.
QPointer<TForm2> Form2;

namespace {

const QString kNotSaved = QStringLiteral("ثبت نشده");
const QString kDetailRowsUnread = QStringLiteral(
    "کاربر گرامي تلفن ها، اعتبار و مانده اول دوره اين شخص خوانده نشد؛ براي اينکه اطلاعات ثبت شده از بين نرود ثبت انجام نمي شود");
const QString kNoPerson = QStringLiteral("شخصي با اين كد وجود ندارد");
namespace rowsOf = PersonDetailRows;

// The opening amount mabn is written in this format and read back in entry() with TAmounts::ada2,
// so the two must keep matching.
QString formMoneyText(Money m) { return TAmounts::vel1(m.toString(m.hasFraction() ? 4 : 0)); }

// The record's classification lists: the picker's list number and caption, the kind, the page
// the list is on, the question for a text the kind lacks, and whether a refused text is emptied.
struct ClassificationList {
    // The key that listOf() searches by. Pointers to members let one table serve the pick and exit
    // code of seven fields.
    QString TForm2::*field;
    QStringList TForm2::*items;
    const char *control;
    // The same kind codes are repeated in FillPayrollLists, ComboUpdate and loadPerson; a change
    // here has to be made there too.
    const char *kind;
    int list;
    const char *caption;
    const char *question;
    int page;
    bool emptiedWhenRefused;
};

constexpr const char *kNotInBank = " اين اطلاعات در بانک وجود ندارد آيا اضافه شود؟ ";
const ClassificationList kLists[] = {
    {&TForm2::Combo_shahr, &TForm2::shahrItems, "Combo_shahr", "s", 2, "طبقه بندي شهر ها", kNotInBank, 1, true},
    {&TForm2::Combo_shahr1, &TForm2::ostanItems, "Combo_shahr1", "9", 51, "طبقه بندي شهر ها", kNotInBank, 1, true},
    {&TForm2::Combo_Shoghl, &TForm2::shoghlItems, "Combo_Shoghl", "j", 12, "طبقه بندي شغل ", kNotInBank, 1, true},
    {&TForm2::bank, &TForm2::bankItems, "bank", "b", 4, "طبقه بندي بانک ها", kNotInBank, 2, false},
    {&TForm2::SHOBE, &TForm2::shobeItems, "SHOBE", "o", 5, "طبقه بندي شعبه ها", kNotInBank, 2, false},
    {&TForm2::Salary_Grade_Education_CMB, &TForm2::degreeItems, "Salary_Grade_Education_CMB", "ء", 33, "مقطع تحصيلي",
     " اين مقطع تحصیلی وجود ندارد آيا اضافه شود؟ ", 2, false},
    {&TForm2::Salary_degree_Education_CMB, &TForm2::fieldItems, "Salary_degree_Education_CMB", "،", 34, "مدرک تحصیلی",
     " اين مدرک تحصیلی وجود ندارد آيا اضافه شود؟ ", 2, false},
};

// A field without an entry in kLists runs into Q_UNREACHABLE, which is undefined behaviour, so a
// new classification field needs its entry before a picker or exit method uses it.
const ClassificationList &listOf(QString TForm2::*field)
{
    for (const ClassificationList &l : kLists)
        if (l.field == field)
            return l;
    Q_UNREACHABLE();
}

}

QString TForm2::notSavedText() { return kNotSaved; }

// Begins as an unsaved record with settled natures. The detail table is created here for an empty
// person code through the PersonDetailRows function, not the method of the same name, so the
// result is not recorded in detailRowsLoaded_.
TForm2::TForm2(QObject *parent) : TDocumentController(parent)
{
    Form2 = this;
    code = kNotSaved;
    mah_tafsili = mahn = rowsOf::kSettled;
    FillPayrollLists();
    // The detail rows' table exists from the start.
    rowsOf::CreateDetailTBL(connection(), QString(), {});
}

TForm2::~TForm2() = default;

void TForm2::close(bool accept)
{
    // FormShow adds a phone row whenever tel is filled, so a leftover value would put the same
    // phone on the next person shown.
    tel.clear();
    des.clear();
    closed = true;
    accepted = accept;
}

void TForm2::applyVisibility()
{
    using Permissions::allowed;
    shown_[QStringLiteral("edt_second_Code")] = TSettings::LoadSettings(691);
    shown_[QStringLiteral("creditBox")] = allowed(197);
    enabled_[QStringLiteral("MaxCredit_dbg")] = allowed(77);
    shown_[QStringLiteral("clubBox")] = allowed(971);
    shown_[QStringLiteral("currencyBox")] = allowed(822);
    // KodEdit serves here as a one-time signal: -100 locks the group list, as SaEdit does. It must
    // be read before the reset below, and the next call then sees 0.
    enabled_[QStringLiteral("DBLookupListBox1")] = KodEdit != -100 && !SaEdit;
    KodEdit = 0;
    StrEdit.clear();
    enabled_[QStringLiteral("Memo1")] = allowed(279);
    ComboUpdate(0);
    QString value;
    TSettings::LoadSettings(473, value);
    // A setting that is blank or "0" hides the series box; other text shows it.
    shown_[QStringLiteral("seriesBox")] = value.trimmed() != QLatin1String("0") && !value.trimmed().isEmpty();
    shown_[QStringLiteral("Taf2V_edt")] = CurrentUser.Taf2Person;
    // The level list is built once per form. Five numbered captions come first, then names from
    // the table replace them by position. If the third name is empty, the numbered caption for
    // level 3 stays, and a failed query leaves all five as they are.
    if (cbgeyItems.isEmpty()) {
        for (int level = 1; level <= 5; ++level)
            cbgeyItems << QStringLiteral("سطح ") + QString::number(level);
        QSqlQuery q(connection());
        if (q.exec(QStringLiteral("SELECT name FROM hesab1.levelsname ORDER BY id LIMIT 5")))
            for (int i = 0; q.next() && i < 5; ++i)
                if (!q.value(0).toString().isEmpty())
                    cbgeyItems[i] = q.value(0).toString();
        // Runs just when the list is built, so later calls keep the level already chosen.
        cbgey = cbgeyItems.first();
    }
}

// The part of FormShow that a record needs without a window: group and visibility are set, while
// page, focus and detail rows stay untouched.
void TForm2::prepareUnseen()
{
    if (groupItems.isEmpty() && list_name)
        selectGroup(list_name->currentGroupCode());
    applyVisibility();
}

void TForm2::FormShow()
{
    // The group shown in the list window is the default until a record brings its own.
    if (groupItems.isEmpty() && list_name)
        selectGroup(list_name->currentGroupCode());
    applyVisibility();
    page = 0;
    if (code == kNotSaved) {
        enabled_[QStringLiteral("save_1")] = true;
        enabled_[QStringLiteral("BitBtn1")] = true;
        // For an unsaved record oldcode starts as the proposed code; entry() sends both, so a code
        // typed over it can be told apart.
        oldcode = edtcode;
        focused = QStringLiteral("fname");
    }
    // loadPerson fills the introducer's code but not the name, so the name is looked up here.
    if (shown(QStringLiteral("clubBox")))
        codeMemberExit();
    // Has to follow applyVisibility, because the load is told whether the currency box is shown.
    CreateDetailTBL();
    // A phone set in advance is added after the rows are loaded, so that it joins the person's
    // rows in the working table. The counter goes up again because the table changed after the
    // load.
    if (!tel.isEmpty()) {
        DetailRow r;
        r.va = rowsOf::kPhones;
        r.kindText = des;
        r.comment = tel;
        rowsOf::store(connection(), r);
        ++detailRowsRead;
    }
    // On showing, the score box is open while the score is below 1: "0" or blank opens it and "12"
    // locks it. This overrides what setClubMember set earlier, until the tick changes again.
    enabled_[QStringLiteral("ClubScore_EDT")] = ClubScore_EDT.toInt() < 1;
    newx = false;
}

void TForm2::selectGroup(int groupCode)
{
    // groupItems and groupCodes are filled together and share their indexes. A group with code 3
    // is listed as "3 - " and its name, and groupCode() goes back from that text to 3 by position.
    if (groupItems.isEmpty() && list_name)
        for (const PersonGroupRow &g : list_name->groups()) {
            groupItems << QString::number(g.code) + QStringLiteral(" - ") + g.name;
            groupCodes << g.code;
        }
    const int i = int(groupCodes.indexOf(groupCode));
    // An unknown code leaves the current selection as it was.
    if (i >= 0)
        DBLookupListBox1 = groupItems.at(i);
}

int TForm2::groupCode() const
{
    const int i = int(groupItems.indexOf(DBLookupListBox1));
    // 0 stands for no group, which includes text that matches no list entry.
    return i >= 0 ? groupCodes.at(i) : 0;
}

// F2Key and F3Key test the same two flags, so the keys are blocked together with the buttons.
void TForm2::setReviewOnly()
{
    codeReadOnly = true;
    enabled_[QStringLiteral("save_1")] = false;
    enabled_[QStringLiteral("BitBtn1")] = false;
}

void TForm2::setClubMember(bool on)
{
    // The club score's box follows the tick each time it changes.
    ch_ClubMember = on;
    // The last tick is kept apart in clubTicked_ because ch_ClubMemberClick passes in
    // ch_ClubMember itself; comparing with that field would never show a change.
    if (on != clubTicked_) {
        clubTicked_ = on;
        enabled_[QStringLiteral("ClubScore_EDT")] = on;
    }
}

void TForm2::ch_ClubMemberClick() { setClubMember(ch_ClubMember); }

void TForm2::CLS(int personCode)
{
    page = 0;
    codeReadOnly = false;
    edtcode = QString::number(personCode);
    code = kNotSaved;
    cod_n.clear();
    // With the marketer's code just emptied, this clears the marketer's name parts and
    // second-level code as well.
    cod_nExit();
    for (QString *e : {&edtVisitorPercent, &editname, &fname, &edtseri, &Edit1, &Edit2, &Edit3, &adres, &Codemeli_EDT,
                       &edt_shomare_sabt, &edt_shenase_meli, &Numbershenasname_EDT, &Moaref, &ShomareEghtesadi_EDT,
                       &NamePedar_EDT, &CodePosti_EDT, &AccountingNumber_EDT, &mary_edt, &codeMember, &edtCodeEghtesadi,
                       &Taf2V_edt, &lblseri, &NameMember, &Memo1, &Combo_shahr, &Combo_shahr1, &Combo_Shoghl, &path})
        e->clear();
    dates = TDates::datetoshams(false, Clock::today());
    Mask_TarTavalod = QStringLiteral("1300/01/01");
    mahn = rowsOf::kSettled;
    mabn = QStringLiteral("0");
    setClubMember(false);
    arzChk = false;
    ClubScore_EDT = QStringLiteral("0");
    arzBase = QStringLiteral("0");
    oldcode = edtcode;
    // Reads the payroll by edtcode, so the new code must already be set.
    CreateTempSalayTBL();
    enabled_[QStringLiteral("save_1")] = true;
    enabled_[QStringLiteral("BitBtn1")] = true;
    focused = QStringLiteral("fname");
}

// When the query fails or finds no person, the form keeps its previous contents, since nothing is
// assigned before this check.
void TForm2::loadPerson(int personCode)
{
    QSqlQuery q(connection());
    // Makes the driver return decimal columns as strings, so man_n does not lose digits by passing
    // through a double. It has to be set before the query runs.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    q.prepare(QStringLiteral("SELECT * FROM name_mo WHERE code = ?"));
    q.addBindValue(personCode);
    if (!q.exec() || !q.next())
        return;
    auto v = [&](const char *field) { return q.value(QString::fromLatin1(field)); };
    auto t = [&](const char *field) { return v(field).toString(); };
    page = 0;
    edtcode = QString::number(personCode);
    codeReadOnly = true;
    code = QString::number(personCode);
    selectGroup(v("gcod").toInt());
    mary_edt = t("mary_date");
    // Zero and NULL both mean no series and are shown as an empty field; the percent, economic
    // code and introducer follow the same idea.
    edtseri = v("serinumber").toInt() > 0 ? t("serinumber") : QString();
    edtVisitorPercent = v("visitorpercent").isNull() || v("visitorpercent").toDouble() == 0 ? QString() : t("visitorpercent");
    editname = t("name");
    fname = t("fname");
    adres = t("addres");
    Edit2 = t("cherk");
    Edit3 = t("zamin");
    Edit1 = t("addres2");
    cod_n = v("t_vizitor").isNull() ? QString() : t("t_vizitor");
    // Must be filled before cod_nExit, which adds the second-level name to the marketer's name
    // when this code is present, and clears the code when there is no marketer.
    Taf2V_edt = CurrentUser.Taf2Person && v("codetafvizitor").toInt() > 0 ? t("codetafvizitor") : QString();
    cod_nExit();
    mahn = t("mah_n");
    mabn = formMoneyText(SqlValues::moneyOrZero(v("man_n")));
    // l_gey counts from 1 and the list from 0: a stored 3 selects index 2, and 0 or NULL selects
    // the first. entry() adds the 1 back. The list must already be filled by applyVisibility, or
    // no level is selected here.
    const int level = qMax(0, v("l_gey").toInt() - 1);
    if (level < cbgeyItems.size())
        cbgey = cbgeyItems.at(level);
    Memo1 = t("memo1");
    edtCodeEghtesadi = v("codeeghtesadi").toInt() > 0 ? t("codeeghtesadi") : QString();
    path = t("pic");
    dates = t("datestart");
    edt_second_Code = t("secondcode");
    Mask_TarTavalod = t("tartavalod");
    Codemeli_EDT = t("codemelli");
    edt_shomare_sabt = t("shomaresabt");
    edt_shenase_meli = t("shenasemeli");
    Numbershenasname_EDT = t("numbershenasname");
    // Turns a stored classification code into its caption. The kind is part of the search, and a
    // code below 1 gives an empty text without running the query.
    auto caption = [&](const char *field, const QString &kind) {
        QSqlQuery c(connection());
        c.prepare(QStringLiteral("SELECT sharh FROM tabaghehbandi WHERE code = ? AND va = ?"));
        c.addBindValue(v(field).toInt());
        c.addBindValue(kind);
        return v(field).toInt() >= 1 && c.exec() && c.next() ? c.value(0).toString() : QString();
    };
    ComboUpdate(0);
    Combo_shahr = caption("mahalsodoor", QStringLiteral("s"));
    Combo_shahr1 = caption("ostan", QStringLiteral("9"));
    Combo_Shoghl = caption("shoghl", QStringLiteral("j"));
    Moaref = t("moaref");
    CodePosti_EDT = t("codeposti");
    ShomareEghtesadi_EDT = t("shomareeghtesadi");
    NamePedar_EDT = t("namepedar");
    AccountingNumber_EDT = t("accountingnumber");
    setClubMember(v("clubmember").toInt() == 1);
    codeMember = v("clubintroducer").toInt() > 0 ? t("clubintroducer") : QString();
    ClubScore_EDT = QString::number(v("clubscore").toInt());
    // Keeps the code the record was loaded under; entry() passes it on beside edtcode.
    oldcode = edtcode;
    // Both loads below read edtcode, so they come after it is set.
    CreateDetailTBL();
    CreateTempSalayTBL();
}

void TForm2::FillPayrollLists()
{
    bankItems = rowsOf::FillDetailKindList(connection(), QStringLiteral("b"));
    shobeItems = rowsOf::FillDetailKindList(connection(), QStringLiteral("o"));
    degreeItems = rowsOf::FillDetailKindList(connection(), QStringLiteral("ء"));
    fieldItems = rowsOf::FillDetailKindList(connection(), QStringLiteral("،"));
}

void TForm2::CreateTempSalayTBL()
{
    const PersonPayrollData::Loaded l =
        PersonPayrollData::load(connection(), edtcode.trimmed().toInt(), TDates::datetoshams(false, Clock::today()));
    // Remembered so that entry() can tell the save whether these values were really read or are
    // just what a failed load left behind.
    payrollLoaded_ = l.ok;
    const PersonPayroll &p = l.pay;
    pay_ch = l.employee;
    Salary_Grade_Education_CMB = p.degree;
    Salary_degree_Education_CMB = p.field;
    bank = p.bank;
    SHOBE = p.shobe;
    path_emza = p.underwrite;
    path_finger = p.thumbprint;
    type_bime_CMB = p.typeBime;
    number_bime_edt = p.bimeNumber;
    IsMarried_CMB = p.married;
    // A gender that is not in the list gives -1, which entry() turns back into an empty text
    // through value().
    Gender_CMB = int(PersonPayrollData::kGenders.indexOf(p.gender));
    edt_code_personley_salary = p.personnelCode;
    edt_code_shoghl_salary = p.jobCode;
    cmb_meliat = p.meliat;
    edt_date_sodor_shenasname = p.dateSodor;
    edt_start_work = p.startWork;
    chEndWork = p.ended;
    edt_end_work = p.endWork;
    edt_number_children = p.children;
    // Comes last because it derives the tab's visibility and the end date's state from pay_ch and
    // chEndWork set above.
    pay_chClick();
}

void TForm2::pay_chClick()
{
    shown_[QStringLiteral("payrollTab")] = pay_ch;
    enabled_[QStringLiteral("edt_end_work")] = chEndWork;
}

void TForm2::CreateDetailTBL()
{
    const rowsOf::LoadResult r = rowsOf::CreateDetailTBL(connection(), edtcode, {shown(QStringLiteral("currencyBox")), CurrentUser.Taf2float});
    // SavePerson refuses to run while this is false.
    detailRowsLoaded_ = r.ok;
    arzChk = r.currencyTicked;
    arzBase = r.arzBase;
    ++detailRowsRead;
    // The nature and total shown for the opening balance are worked out from the rows just loaded,
    // so they are refreshed with them.
    SumOpeningBalance();
}

void TForm2::SumOpeningBalance()
{
    const rowsOf::OpeningSum s = rowsOf::SumOpeningBalance(connection());
    mah_tafsili = s.nature;
    mab_tafsili = formMoneyText(s.amount);
}

// Takes a snapshot of the form for PersonSave, which therefore needs no access to the controls.
PersonEntry TForm2::entry() const
{
    PersonEntry e;
    e.isNew = code == kNotSaved;
    e.code = edtcode.trimmed();
    e.oldcode = oldcode;
    const int g = groupCode();
    e.gcod = g;
    // The group's two account values come from the list window. Without that window, or with an
    // unknown group, they keep the defaults of PersonEntry.
    if (list_name)
        for (const PersonGroupRow &row : list_name->groups())
            if (row.code == g) {
                e.groupMoe = row.moe;
                e.groupCodegtaf = row.codegtaf;
            }
    e.fname = fname;
    e.name = editname;
    e.cherk = Edit2;
    e.zamin = Edit3;
    e.addres = adres;
    e.addres2 = Edit1;
    e.mah_n = mahn;
    e.man_n = TAmounts::ada2(mabn);
    e.pic = path;
    e.datestart = dates;
    // The first level gives 1; a text not in the list gives -1 + 1 = 0.
    e.l_gey = int(cbgeyItems.indexOf(cbgey)) + 1;
    e.memo1 = Memo1;
    e.marketer = cod_n;
    e.visitorPercent = edtVisitorPercent;
    e.marketerTaf2 = Taf2V_edt;
    e.seri = edtseri;
    e.codeEghtesadi = edtCodeEghtesadi;
    e.codemelli = Codemeli_EDT;
    e.numbershenasname = Numbershenasname_EDT;
    e.city = Combo_shahr;
    e.province = Combo_shahr1;
    e.job = Combo_Shoghl;
    e.moaref = Moaref;
    e.shomareEghtesadi = ShomareEghtesadi_EDT;
    e.codeposti = CodePosti_EDT;
    e.namepedar = NamePedar_EDT;
    e.tartavalod = Mask_TarTavalod;
    e.maryDate = mary_edt;
    e.accountingNumber = AccountingNumber_EDT;
    e.secondCode = edt_second_Code;
    e.shenaseMeli = edt_shenase_meli;
    e.shomareSabt = edt_shomare_sabt;
    e.clubMember = ch_ClubMember;
    e.clubIntroducer = codeMember;
    e.clubScore = ClubScore_EDT;
    e.payroll = pay_ch;
    e.payrollLoaded = payrollLoaded_;
    // The values are matched by position, so their order must follow the members of PersonPayroll.
    // A swap of two texts would still compile.
    e.pay = {Salary_Grade_Education_CMB, Salary_degree_Education_CMB, bank, SHOBE, path_emza, path_finger, type_bime_CMB,
             number_bime_edt, IsMarried_CMB, PersonPayrollData::kGenders.value(Gender_CMB), edt_code_personley_salary,
             edt_code_shoghl_salary, cmb_meliat, edt_date_sodor_shenasname, edt_start_work, chEndWork, edt_end_work,
             edt_number_children};
    e.coding = CHCODING;
    e.codeGTaf = CodeGTaf;
    // The visibility and enabled flags travel with the values, so the save can tell a hidden or
    // locked field from one the user left empty.
    e.marketerVisible = shown(QStringLiteral("cod_n"));
    e.marketerTaf2Visible = shown(QStringLiteral("Taf2V_edt"));
    e.seriesVisible = shown(QStringLiteral("seriesBox"));
    e.secondCodeVisible = shown(QStringLiteral("edt_second_Code"));
    e.clubVisible = shown(QStringLiteral("clubBox"));
    e.clubScoreEnabled = enabled(QStringLiteral("ClubScore_EDT"));
    e.currencyVisible = shown(QStringLiteral("currencyBox"));
    e.currencyTicked = arzChk;
    e.arzBase = arzBase;
    return e;
}

bool TForm2::SavePerson()
{
    // Cleared first, so each early return below leaves it false.
    IsCorrect = false;
    KodEdit = 0;
    page = 0;
    // The save deletes the stored phones, limits and opening rows and writes back what the form
    // holds: after a failed load that would wipe them.
    if (!detailRowsLoaded_) {
        tell(kDetailRowsUnread, 1);
        return false;
    }
    PersonEntry e = entry();
    // PersonSave puts its questions to the user through this callback; answer 1 counts as yes.
    const PersonStored s = PersonSave::SavePerson(connection(), e, [this](const QString &question) {
        return ask(question, 3, 2, 2) == 1;
    });
    // The save may have changed the entry, so the percent and an emptied marketer are copied back
    // before the result is tested. The form then shows them after a refused save too.
    edtVisitorPercent = e.visitorPercent;
    if (e.marketer.isEmpty() && !cod_n.isEmpty()) {
        cod_n.clear();
        n_dar.clear();
    }
    // A refusal names the page and control to go to. A database error shows its text with the note
    // that nothing was stored. With neither, the method returns false without a message.
    if (!s.ok) {
        if (s.refusal) {
            if (s.refusal->platformBox)
                Tell::warn(s.refusal->message, QStringLiteral("خطا"));
            else if (!s.refusal->message.isEmpty())
                tell(s.refusal->message, s.refusal->kind);
            page = s.refusal->tab;
            focused = s.refusal->focus;
        } else if (!s.error.isEmpty()) {
            tell(QStringLiteral("ثبت شخص با خطا مواجه شد و هيچ اطلاعاتي ذخيره نشد") + QLatin1Char('\n') + s.error, 1);
        }
        return false;
    }
    // The stored code is taken from the result, which may differ from the one typed.
    edtcode = QString::number(s.code);
    KodEdit = s.KodEdit;
    StrEdit = s.StrEdit;
    IsCorrect = true;
    page = 0;
    // During an Updatex run the list is not refreshed, because BitBtn1Click is walking through it
    // row by row and depends on its position.
    if (!Updatex && list_name) {
        list_name->listboxChange();
        list_name->moveToCode(s.code);
    }
    // The person's text message (template kind 6), his marked phone row as the number.
    if (Permissions::allowed(kFlag1543PersonsSendSms) && ask(QStringLiteral("آيا پيامک ارسال شود؟")) == 1)
        TSmsSender::sendAndTell(QString(), QString(), 6, s.code, 0, QString::number(s.code));
    return true;
}

// Does nothing in a read-only fiscal year. newx is set after a successful save, so a refused one
// leaves it as it was.
bool TForm2::saveAndRefresh(bool renew)
{
    if (session().FiscalYearReadOnly)
        return false;
    if (!SavePerson())
        return false;
    newx = renew;
    return true;
}

void TForm2::save_1Click()
{
    // In an Updatex run the form stays open after the save.
    if (saveAndRefresh(false) && !Updatex)
        close(true);
}

void TForm2::BitBtn1Click()
{
    if (session().FiscalYearReadOnly)
        return;
    if (Updatex && list_name) {
        bool ok = SavePerson();
        // Saves the current person, moves the list on, has it load that row into this form and
        // saves again. With three rows left, the third save is followed by a failed move, which
        // ends the loop with ok still true. A refused save ends it at once, with that person still
        // in the form.
        while (ok && list_name->moveToNextRow(1)) {
            list_name->updateRecord(*this);
            ok = SavePerson();
        }
        // Reset after the loop, since SavePerson reads it on each pass. newx is raised when the
        // whole run went through.
        Updatex = false;
        if (ok)
            newx = true;
        return;
    }
    if (saveAndRefresh(true))
        close(true);
}

void TForm2::close_1Click()
{
    // During an Updatex run this button saves the person and leaves the form open, whatever the
    // result.
    if (Updatex) {
        SavePerson();
        return;
    }
    // Set although nothing was saved; close(false) is what records that the form was not accepted.
    IsCorrect = true;
    newx = false;
    close(false);
}

void TForm2::F2Key()
{
    if (enabled(QStringLiteral("save_1")))
        save_1Click();
}

void TForm2::F3Key()
{
    if (enabled(QStringLiteral("BitBtn1")))
        BitBtn1Click();
}

void TForm2::F5Key() { page = 0; }

// Moves on from the first page; on other pages the key has no effect.
void TForm2::F6Key()
{
    if (page == 0) {
        page = 1;
        focused = QStringLiteral("Mask_TarTavalod");
    }
}

void TForm2::groupEnter() { focused = QStringLiteral("edtcode"); }

void TForm2::UpDown1Click(int step)
{
    if (!list_name || !list_name->moveToNextRow(step))
        return;
    // updateRecord runs with test_show at 4000, and 4001 is set once it returns. When the list has
    // no row in that direction, the method has already left and the form is unchanged.
    list_name->test_show = 4000;
    list_name->updateRecord(*this);
    codeReadOnly = true;
    list_name->test_show = 4001;
}

// Both fields are written together on success. A disabled control, a cancelled pick or a code
// below 1 returns false and leaves them alone.
bool TForm2::pickPerson(const QString &control, QString &codeField, QString &nameField)
{
    if (!enabled(control))
        return false;
    const PickedRow row = Pickers::choose({.kind = PickKind::PersonWithAddress, .callerCode = PickCaller::Persons,
                                           .parent = QApplication::activeWindow()});
    if (!row.chosen || row.code.toInt() < 1)
        return false;
    codeField = row.code;
    nameField = row.name;
    return true;
}

void TForm2::pickMarketer()
{
    if (pickPerson(QStringLiteral("cod_n"), cod_n, n_dar))
        marketerPicked();
}

void TForm2::pickIntroducer()
{
    if (pickPerson(QStringLiteral("codeMember"), codeMember, NameMember))
        introducerPicked();
}

void TForm2::marketerPicked()
{
    cod_nExit();
    // cod_nExit empties cod_n when the person does not exist, so the focus moves on to the percent
    // just for a valid marketer.
    if (!cod_n.isEmpty()) {
        page = 0;
        focused = QStringLiteral("edtVisitorPercent");
    }
}

void TForm2::introducerPicked()
{
    codeMemberExit();
    if (!codeMember.isEmpty())
        focused = QStringLiteral("ClubScore_EDT");
}

void TForm2::pickClassification(QString TForm2::*field)
{
    const ClassificationList &l = listOf(field);
    const QString old = this->*field;
    const PickedRow row = Pickers::choose({.kind = PickKind::Classification,
                                           .options = {{QStringLiteral("tab"), l.list},
                                                       {QStringLiteral("caption"), QString::fromUtf8(l.caption)}},
                                           .parent = QApplication::activeWindow()});
    // The list is read again whether or not a row was chosen, so captions added in the meantime
    // appear in it. After a cancel the field gets back the text it had before the dialog.
    this->*l.items = rowsOf::FillDetailKindList(connection(), QString::fromUtf8(l.kind));
    this->*field = row.chosen ? row.name : old;
    page = l.page;
    focused = QString::fromLatin1(l.control);
}

void TForm2::pickCity() { pickClassification(&TForm2::Combo_shahr); }
void TForm2::pickProvince() { pickClassification(&TForm2::Combo_shahr1); }
void TForm2::pickJob() { pickClassification(&TForm2::Combo_Shoghl); }
void TForm2::insbankClick() { pickClassification(&TForm2::bank); }
void TForm2::insshobeClick() { pickClassification(&TForm2::SHOBE); }
void TForm2::salary_grade_education_btnClick() { pickClassification(&TForm2::Salary_Grade_Education_CMB); }
void TForm2::salary_Degree_education_btnClick() { pickClassification(&TForm2::Salary_degree_Education_CMB); }

void TForm2::Taf2V_edtExit()
{
    // Without the second-level box the marketer's name stays as cod_nExit set it.
    if (!shown(QStringLiteral("Taf2V_edt")))
        return;
    int key = 0;
    if (!CheckDetail2Code(Taf2V_edt, cod_n, key, vtaf))
        vtaf.clear();
    // Rebuilt from the two stored parts each time, so leaving the field repeatedly does not add
    // the suffix twice. A failed check leaves the person's name alone.
    n_dar = vsh + vtaf;
}

void TForm2::pickMarketerDetail2()
{
    // The second-level pick is made for a given marketer, so it needs a marketer's code first.
    if (cod_n.trimmed().toInt() < 1)
        return;
    QString name;
    QString picked;
    int id = 0;
    TDetail2Pickers::Taf2FormShow(cod_n, Taf2V_edt, name, id, QStringLiteral(" - "), true, QString(), picked);
    Taf2V_edt = picked;
    if (id > 0) {
        vtaf = name;
        n_dar = vsh + vtaf;
    }
}

namespace {

// The picture dialog into `into`; a file that is not a picture leaves the picture empty.
void choosePicture(QString &into)
{
    const std::optional<QString> chosen = ChoosePictureFile(QApplication::activeWindow());
    // No value leaves the current picture in place, whereas an empty file name clears it below.
    if (!chosen)
        return;
    const QString file = *chosen;
    into = file.isEmpty() || QImage(file).isNull() ? QString() : file;
}

}

void TForm2::SpeedButton1Click() { choosePicture(path); }

void TForm2::SpeedButton2Click() { path.clear(); }

// payrollPicture selects the target: 0 is path_emza and other values are path_finger.
// payrollPictureRemove uses the same test.
void TForm2::payrollPictureChoose() { choosePicture(payrollPicture == 0 ? path_emza : path_finger); }

void TForm2::payrollPictureRemove() { (payrollPicture == 0 ? path_emza : path_finger).clear(); }

void TForm2::cod_nExit()
{
    // Text that is not a number converts to 0, so "abc" is handled like an empty field and clears
    // the marketer without a message.
    const int marketer = cod_n.trimmed().toInt();
    if (marketer == 0)
        Taf2V_edt.clear();
    if (cod_n.trimmed().isEmpty() || marketer == 0) {
        cod_n.clear();
        n_dar.clear();
        vsh.clear();
        vtaf.clear();
        return;
    }
    if (const auto name = PersonSave::personName(connection(), marketer)) {
        shown_[QStringLiteral("edtVisitorPercent")] = true;
        // vsh keeps the bare name, so Taf2V_edtExit can join the second-level name to it again at
        // any time.
        vsh = *name;
        n_dar = vsh;
        if (shown(QStringLiteral("Taf2V_edt")) && !Taf2V_edt.trimmed().isEmpty())
            Taf2V_edtExit();
        return;
    }
    tell(kNoPerson, 1);
    cod_n.clear();
    n_dar.clear();
    // An unknown marketer also hides the percent box, which comes back when a valid one is
    // entered.
    shown_[QStringLiteral("edtVisitorPercent")] = false;
}

void TForm2::edtCodeEghtesadiExit()
{
    const int value = edtCodeEghtesadi.trimmed().toInt();
    if (value <= 0)
        return;
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("SELECT 1 FROM name_mo WHERE codeeghtesadi = ? AND code <> ? LIMIT 1"));
    q.addBindValue(value);
    // The person's own code is left out of the search; otherwise a stored record would count as a
    // duplicate of itself.
    q.addBindValue(edtcode.trimmed().toInt());
    if (q.exec() && q.next()) {
        tell(QStringLiteral("کاربر گرامي کد مورد نظر تکراري ميباشد"), 1);
        edtCodeEghtesadi.clear();
        focused = QStringLiteral("edtCodeEghtesadi");
    }
}

void TForm2::btnseriClick()
{
    if (!enabled(QStringLiteral("btnseri")))
        return;
    PickRequest request;
    request.kind = PickKind::InvoiceSeries;
    request.callerCode = 1;
    request.parent = QApplication::activeWindow();
    const PickedRow picked = Pickers::choose(request);
    if (picked.chosen) {
        edtseri = picked.code;
        // A picked series goes through the same lookup as a typed one, which fills the name beside
        // it.
        edtseriExit();
    }
    page = 0;
    focused = QStringLiteral("edtseri");
}

void TForm2::edtseriExit()
{
    const int series = edtseri.trimmed().toInt();
    // Blank, zero and non-numeric text all mean no series: both texts are cleared without a
    // message.
    if (series == 0) {
        edtseri.clear();
        lblseri.clear();
        return;
    }
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("SELECT name FROM tbl_master WHERE kind = 2 AND id = ?"));
    q.addBindValue(series);
    if (q.exec() && q.next()) {
        lblseri = q.value(0).toString();
        return;
    }
    tell(QStringLiteral("سري فاکتوري با اين شماره وجود ندارد"), 1);
    edtseri.clear();
    lblseri.clear();
    page = 0;
    focused = QStringLiteral("edtseri");
}

void TForm2::codeMemberExit()
{
    // Works like the marketer's check: 0 clears code and name silently, and an unknown person is
    // reported first.
    const int member = codeMember.trimmed().toInt();
    if (member == 0) {
        codeMember.clear();
        NameMember.clear();
        return;
    }
    if (const auto name = PersonSave::personName(connection(), member)) {
        NameMember = *name;
        return;
    }
    tell(kNoPerson, 1);
    codeMember.clear();
    NameMember.clear();
}

// 0 refills the three lists; 1 means jobs, 2 cities and 51 provinces. The last two equal the
// picker list numbers in kLists, but jobs have 12 there, so the two sets of numbers cannot be
// interchanged.
void TForm2::ComboUpdate(int which)
{
    const auto fill = [this](QStringList &items, const QString &kind) { items = rowsOf::FillDetailKindList(connection(), kind); };
    if (which == 0 || which == 1)
        fill(shoghlItems, QStringLiteral("j"));
    if (which == 0 || which == 2)
        fill(shahrItems, QStringLiteral("s"));
    if (which == 0 || which == 51)
        fill(ostanItems, QStringLiteral("9"));
}

void TForm2::comboExit(QString TForm2::*field)
{
    const ClassificationList &l = listOf(field);
    QStringList &items = this->*l.items;
    const QString text = (this->*field).trimmed();
    // Empty text and known captions need no question, so leaving the field unchanged is silent.
    if (text.isEmpty() || items.contains(text))
        return;
    if (ask(QString::fromUtf8(l.question), 3, 2, 2) == 1) {
        // On yes the caption is stored under its kind and added to the end of the list in memory,
        // which saves reading the list again. The field takes the trimmed text, so it equals the
        // new list entry.
        rowsOf::ResolveDetailKind(connection(), QString::fromUtf8(l.kind), text);
        items << text;
        this->*field = text;
        return;
    }
    // On no, the bank, branch and the two education fields keep the typed text and the focus is
    // not moved. City, province and job are emptied and the user is taken back to the field.
    if (!l.emptiedWhenRefused)
        return;
    (this->*field).clear();
    page = l.page;
    focused = QString::fromLatin1(l.control);
}

// These handlers just name their field; list, kind, question and page come from its entry in
// kLists.
void TForm2::Combo_shahrExit() { comboExit(&TForm2::Combo_shahr); }
void TForm2::Combo_shahr1Exit() { comboExit(&TForm2::Combo_shahr1); }
void TForm2::Combo_ShoghlExit() { comboExit(&TForm2::Combo_Shoghl); }
void TForm2::bankExit() { comboExit(&TForm2::bank); }
void TForm2::SHOBEExit() { comboExit(&TForm2::SHOBE); }
void TForm2::Salary_Grade_Education_CMBExit() { comboExit(&TForm2::Salary_Grade_Education_CMB); }
void TForm2::Salary_degree_Education_CMBExit() { comboExit(&TForm2::Salary_degree_Education_CMB); }
