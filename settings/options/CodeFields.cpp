/*
 * Runs the code fields of the settings form, where the user types or picks a code and a caption
 * shows its name. One table ties each edit to its caption, picker, opening keys and check number;
 * exit chooses the check by that number, and the check looks the code up and writes the name or
 * refuses. After loading, the same checks fill the captions from the stored codes. A pick writes
 * the chosen row into the form and, for some pickers, runs the check as well. The debit person and
 * his second detail share one caption and a static state, so their checks work together.
 */
#include "settings/options/CodeFields.h"
#include "core/db/AccountServices.h"
#include "core/db/CodeLookups.h"
#include "core/db/Connections.h"
#include "core/db/DataLookups.h"
#include "core/db/SqlRun.h"
#include "core/ui/Lookups.h"
#include "core/ui/Pickers.h"
#include "core/values/Tell.h"
#include "settings/options/SoftWareSetting.h"

#include <QSqlQuery>

namespace CodeFields {

namespace {

using P = Pick;
using K = Keys;

// Edit, caption, page, setting, picker, mode or list number, list caption, keys, check, input limit, digits only.
const QList<Field> kFields = {
    {"PerCodeFact_EDT", "PerCodeFact_LBL", "فروش", 32, P::Persons, 0, "", K::CtrlEqualOrPlus, 1, 4, true},
    {"AnbarFact_EDT", "AnbrFact_LBL", "فروش", 33, P::Warehouses, 0, "", K::CtrlEqualOrPlus, 2, 4, true},
    {"garanti_edt", "garanti_lbl", "فروش", 416, P::Persons, 0, "", K::CtrlEqualOrPlus, 1, 4, true},
    {"KalaExit_edt", "KalaExit_lbl", "فروش", 411, P::Classification, 44, "نحوه خروج کالا", K::CtrlEqualOrPlus, 11, 4, true},
    {"C420", "C420_lbl", "فروش", 420, P::BarcodeSets, 0, "", K::CtrlEqualOrPlus, 12, 4, true},
    {"edtdef1", "lblname1", "فروش", 474, P::InvoiceSeries, 0, "", K::CtrlEqualOrPlus, 13, 0, true},
    {"Daramad_Edt", "", "فروش", 588, P::Goods, 0, "", K::PlusOnly, 3, 0, true},
    {"bank1_edt", "bank1_lbl", "فروش", 600, P::Banks, 0, "", K::CtrlEqualOrPlus, 9, 4, true},
    {"bank_edt", "bank_lbl", "فروش", 553, P::Banks, 0, "", K::CtrlEqualOrPlus, 9, 4, true},
    {"EDTAnbarKH_EDT", "Label53", "خريد", 341, P::Warehouses, 0, "", K::CtrlEqualOrPlus, 2, 4, true},
    {"KalaOrderDef_edt", "KalaOrderDef_lbl", "سفارش کالا", 421, P::Classification, 46, "وضعيت سفارش", K::CtrlEqualOrPlus, 11, 0, false},
    {"KalaOrderPas_edt", "KalaOrderPas_lbl", "سفارش کالا", 422, P::Classification, 46, "وضعيت سفارش", K::CtrlEqualOrPlus, 11, 0, false},
    {"KalaOrderDefkh_edt", "KalaOrderDefkh_lbl", "سفارش کالا", 81, P::Classification, 45, "وضعيت سفارش", K::None, 11, 0, false},
    {"KalaOrderPaskh_edt", "KalaOrderPaskh_lbl", "سفارش کالا", 82, P::Classification, 45, "وضعيت سفارش", K::None, 11, 0, false},
    {"C445_edt", "C445_lbl", "سفارش کالا", 445, P::Persons, 0, "", K::CtrlEqualOrPlus, 17, 0, true},
    {"C446Taf2_edt", "C445_lbl", "سفارش کالا", 446, P::Detail2, 0, "", K::CtrlEqualOrPlus, 18, 0, true},
    {"c425", "L425", "سفارش کالا", 425, P::Warehouses, 0, "", K::CtrlEqualOrPlus, 2, 4, true},
    {"c426", "L426", "سفارش کالا", 426, P::Warehouses, 0, "", K::CtrlEqualOrPlus, 2, 4, true},
    {"c427", "L427", "سفارش کالا", 427, P::Warehouses, 0, "", K::CtrlEqualOrPlus, 2, 4, true},
    {"edtComision", "lblDara_comision", "خريدوفروش خودرو", 633, P::IncomesModal, 0, "", K::CtrlEqualOrPlus, 5, 4, true},
    {"edtComisionForosh", "lblDara_comisionForosh", "خريدوفروش خودرو", 681, P::IncomesModal, 0, "", K::CtrlEqualOrPlus, 5, 4, true},
    {"ExEdit3", "Label72", "خريدوفروش خودرو", 637, P::IncomesModal, 0, "", K::CtrlEqualOrPlus, 5, 4, true},
    {"dara_edt", "dara_lbl", "برگشت", 565, P::IncomesModal, 0, "", K::CtrlEqualOrPlus, 5, 4, true},
    {"cod_h", "h_dar", "بارنامه", 595, P::Expenses, 7, "", K::PlusOnly, 8, 0, true},
    {"Edit2", "Label12", "بارنامه", 596, P::Incomes, 5, "", K::PlusOnly, 6, 10, false},
    {"ExEdit2", "Label21", "هتل", 583, P::Incomes, 7, "", K::PlusOnly, 6, 10, false},
    {"ExEdit1", "Label16", "هتل", 584, P::Incomes, 9, "", K::PlusOnly, 6, 10, false},
    {"HotelHazine_edt", "hotelHazine_lb", "هتل", 89, P::Expenses, 8, "", K::PlusOnly, 8, 10, false},
    {"hotelVisitor_edt", "hotelVisitor_lb", "هتل", 90, P::Persons, 0, "", K::PlusOnly, 1, 10, false},
    {"DaramadVam_edt", "DaramadVam_lb", "وام", 316, P::Incomes, 8, "", K::PlusOnly, 7, 10, false},
    {"daramadAjansGhadimi_edt", "daramadAjansGadimi_lbl", "آژانس", 631, P::Incomes, 12, "", K::PlusOnly, 7, 10, false},
    {"cod_k", "n_k", "تعميرات", 512, P::Goods, 0, "", K::CtrlEqualOrPlus, 3, 0, true},
    {"edt_tamir_kala", "lbl_tamir_kala", "تعميرات", 513, P::GoodsGroups, 0, "", K::CtrlEqualOrPlus, 4, 0, true},
    {"net_edt", "net_cap", "عمومي", 598, P::Persons, 0, "", K::CtrlEqualOrPlus, 1, 4, true},
    {"cart_edt", "cart_lbl", "عمومي", 10, P::CardReaders, 0, "", K::CtrlEqualOrPlus, 14, 4, true},
    {"edt_anbar_prishfarz_portal", "lbl_anbar_prishfarz_portal", "ارتباط با سایت", 653, P::Warehouses, 0, "", K::CtrlEqualOrPlus, 2, 4, true},
    {"edt_vahed_kala_portal", "lbl_name_vahed_portal", "ارتباط با سایت", 652, P::Units, 0, "", K::CtrlEqualOrPlus, 15, 4, true},
    {"edt_group_site_person", "lbl_group_site_person", "ارتباط با سایت", 654, P::None, 0, "", K::None, 16, 4, true},
    {"edt_kala_default_site", "lbl_name_kala_site_default", "ارتباط با سایت", 661, P::Goods, 0, "", K::CtrlEqualOrPlus, 3, 0, true},
    {"edt_choice_driver_site", "lbl_choice_driver_site", "ارتباط با سایت", 655, P::Persons, 0, "", K::CtrlEqualOrPlus, 1, 4, true},
    {"edt_CodeBankSite", "lbl_name_banksite", "ارتباط با سایت", 694, P::Banks, 0, "", K::None, 10, 0, true},
};

// The form state the debit person's fields share.
struct Detail2State {
    // The debit person's half of the shared caption C445_lbl. debitPersonCheck fills or clears it,
    // and both detail2Check and pick join it with the other half.
    QString personName;   // C446stshp
    // The second half of that caption, separator included: a picked row named "B" is kept as " -
    // B", so after a person "A" the caption reads "A - B".
    QString detail2Text;  // C446stTaf2p
};
// One copy for the whole run, not one per form. It holds only what the last check or pick left
// there.
Detail2State &detail2State()
{
    static Detail2State s;
    return s;
}

// Callers take an empty result as "no such code". A row whose name is null therefore gives a
// single blank: the code still passes, and the caption comes out blank once trimmed.
QString nameOf(const QString &sql, const QVariantList &binds)
{
    QSqlDatabase db = mainConnection();
    const QVariant v = SqlRun::scalar(db, sql, binds);
    return v.isValid() ? (v.isNull() ? QStringLiteral(" ") : v.toString()) : QString();
}

// The text as a whole number, 0 when it is none.
qint64 integerOf(const QString &text)
{
    // "12a", "1.5", an empty text and a number beyond 64 bits all give 0, so a check that must
    // tell a typed "0" from such text has to look at the text itself.
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

// Turns the list number in a field's mode into the key XchangeTabaghebani expects: 44 gives "x",
// 46 gives "1", and 45, the remaining list in the table, gives "0". A new list number needs its
// own case here, or it would be read as "0".
QString classificationLetter(int list) { return list == 44 ? QStringLiteral("x") : list == 46 ? QStringLiteral("1") : QStringLiteral("0"); }

// What a check works on: the form, the table row and the two widget names. It holds references and
// lives for one call of exit. Its methods are const yet change the form, since only the reference
// is const.
struct Ctx {
    TSoftWareSetting_FRM &f;
    const Field &field;
    QString edit, caption;
    QString text() const { return f.text(edit); }
    void setEdit(const QString &t) const { f.setText(edit, t); }
    void setCaption(const QString &t) const
    {
        // Daramad_Edt has no caption, so its checks write the name nowhere.
        if (!caption.isEmpty())
            f.setText(caption, t);
    }
    void clear() const
    {
        setEdit(QString());
        setCaption(QString());
    }
    void focus() const { f.focused = edit; }
    // Refuses an entry: moves the focus back unless told not to, shows the message, then empties
    // edit and caption. It returns false so that a check can end with it in one statement.
    bool refuse(const QString &message, bool focusBack = true) const
    {
        if (focusBack)
            focus();
        Tell::show(message, mtError);
        clear();
        return false;
    }
};

// Looks a person up by the typed code. An empty text or "0" passes and clears only the caption, so
// a "0" stays in the edit.
bool personCheck(const Ctx &c)
{
    const QString t = c.text().trimmed();
    if (t.isEmpty() || t == QLatin1String("0")) {
        c.setCaption(QString());
        return true;
    }
    // This field also accepts 1 without a lookup and shows no name for it.
    if (c.edit == QLatin1String("hotelVisitor_edt") && t == QLatin1String("1")) {
        c.setCaption(QString());
        return true;
    }
    QString name;
    TdataLookups::SERACH_NAME(t, false, name);
    c.setCaption(name);
    if (!name.trimmed().isEmpty())
        return true;
    // An unknown person empties the edit, with no message from here. Only a positive number pulls
    // the focus back; other text is dropped and the focus left alone.
    if (integerOf(t) > 0)
        c.focus();
    c.setEdit(QString());
    return false;
}

// Checks 2 and 16: 0 empties the field; otherwise the row's name, or the message (the focus stays).
bool namedCheck(const Ctx &c, const QString &sql, const QString &message)
{
    // Text that is no number also counts as 0 here, so it is cleared and passes without a message.
    const qint64 v = integerOf(c.text());
    if (v == 0) {
        c.clear();
        return true;
    }
    const QString name = nameOf(sql, {v});
    if (name.isEmpty())
        return c.refuse(message, false);
    c.setCaption(name.trimmed());
    return true;
}

bool goodsCheck(const Ctx &c, bool byUser)
{
    const bool shop = c.edit == QLatin1String("edt_kala_default_site");
    if (c.edit == QLatin1String("cod_k") || shop)
        c.setCaption(QString());
    // The number only decides whether there is something to look up; the query compares the typed
    // text itself. "007" gets past this test as 7, but then matches only a code written "007".
    const qint64 v = integerOf(c.text());
    if (v == 0) {
        c.clear();
        return true;
    }
    const QString name = nameOf(QStringLiteral("SELECT name FROM kala WHERE lower(code::text) = lower(?)"), {c.text().trimmed()});
    if (!name.isEmpty()) {
        c.setCaption(name.trimmed());
        return true;
    }
    if (shop) {
        // Emptied in either case; told only when the user or the picker left the field.
        const QString code = c.text().trimmed();
        // The code was copied beforehand because clear empties the edit, and the message still has
        // to quote it.
        c.clear();
        if (byUser) {
            c.focus();
            Tell::show(QStringLiteral("كالايي با اين كد وجود ندارد ") + code, mtError);
        }
        return false;
    }
    return c.refuse(QStringLiteral("كالايي با اين كد وجود ندارد"));
}

// Zero, negative numbers and text that is no number pass and leave both edit and caption as they
// are. Only a positive code is looked up.
bool goodsGroupCheck(const Ctx &c)
{
    const qint64 v = integerOf(c.text());
    if (v <= 0)
        return true;
    const QString name = nameOf(QStringLiteral("SELECT name FROM gkala WHERE code = ?"), {v});
    if (name.isEmpty())
        return c.refuse(QStringLiteral("كالايي با اين كد وجود ندارد"));
    c.setCaption(name.trimmed());
    return true;
}

// Checks 5 to 7: an income code; `zeroLooked` looks "0" up like any code.
bool incomeCheck(const Ctx &c, const QString &message, bool zeroLooked)
{
    // With zeroLooked, a typed "0" goes on to the query and shows the name of income 0 if there is
    // one; without it, "0" clears the field like an empty text.
    const QString t = c.text().trimmed();
    if (t.isEmpty() || (!zeroLooked && t == QLatin1String("0"))) {
        c.clear();
        return true;
    }
    const QString name = nameOf(QStringLiteral("SELECT sharh FROM l_dar WHERE code = ?"), {integerOf(t)});
    // The second test is for text such as "abc", which the query reads as 0: without it the text
    // would pass under the name of income 0. Only a literal "0" may match that row.
    if (name.isEmpty() || (integerOf(t) == 0 && t != QLatin1String("0")))
        return c.refuse(message);
    c.setCaption(name.trimmed());
    return true;
}

bool expenseCheck(const Ctx &c)
{
    const QString t = c.text().trimmed();
    if (t.isEmpty() || t == QLatin1String("0")) {
        c.clear();
        return true;
    }
    // This field also accepts 1 as it stands, without a lookup or a name.
    if (c.edit == QLatin1String("HotelHazine_edt") && t == QLatin1String("1")) {
        c.setCaption(QString());
        return true;
    }
    const QString name = nameOf(QStringLiteral("SELECT sharh FROM hazen WHERE code = ?"), {integerOf(t)});
    // Text that is no number reads as 0 and is refused even if the table has a row 0; a typed "0"
    // has already passed above.
    if (name.isEmpty() || integerOf(t) == 0) {
        // The form's Error flag is raised before the message. No check here lowers it again, so a
        // later passing check does not undo it.
        c.f.Error = true;
        return c.refuse(QStringLiteral("هزينه اي با اين کد وجود ندارد"));
    }
    c.setCaption(name.trimmed());
    return true;
}

bool bankCheck(const Ctx &c)
{
    const qint64 v = integerOf(c.text());
    // The account caption is built only for a code that BankCodeValid accepts. Any other positive
    // code is refused, while zero, negative numbers and plain text are cleared quietly.
    if (v != 0 && BankCodeValid(int(v))) {
        c.setCaption(nameOf(QStringLiteral("SELECT concat(name, ' ', shobe, ' ش حساب ', num_h) FROM bank WHERE code = ?"), {v}));
        return true;
    }
    if (v > 0)
        return c.refuse(QStringLiteral("بانكي با اين كد وجود ندارد"));
    c.clear();
    return true;
}

bool shopBankCheck(const Ctx &c)
{
    // The caption goes first, so a code of 0 returns with no name but keeps its text. Unlike
    // bankCheck, a negative code is looked up too and refused when no bank has it.
    c.setCaption(QString());
    const qint64 v = integerOf(c.text());
    if (v == 0)
        return true;
    // The blank between name and branch makes the result at least one character long for an
    // existing bank, so an empty result can only mean that none was found.
    const QString name = nameOf(QStringLiteral("SELECT concat(name, ' ', shobe) FROM bank WHERE code = ?"), {v});
    if (name.isEmpty())
        return c.refuse(QStringLiteral("بانكي با اين كد وجود ندارد"));
    c.setCaption(name);
    return true;
}

bool classificationCheck(const Ctx &c)
{
    // A field that is not shown is not checked: it passes, keeps its code and loses only its
    // caption.
    if (!c.f.shown(c.edit)) {
        c.setCaption(QString());
        return true;
    }
    // "0", the stored default, names no entry: it stays, with no name and no message.
    const QString t = c.text().trimmed();
    if (t.isEmpty() || t == QLatin1String("0")) {
        c.setCaption(QString());
        return true;
    }
    QString code, text;
    // The lookup fills both code and text, and both go back to the form before the result is
    // judged. An empty text is the sign of failure, so the edit may already have changed when the
    // check refuses.
    XchangeTabaghebani(classificationLetter(c.field.mode), QString(), code, text, int(integerOf(t)));
    c.setEdit(code);
    c.setCaption(text);
    if (!text.isEmpty())
        return true;
    // These two fail without a message or a focus change; only the active page is switched.
    if (c.edit == QLatin1String("KalaOrderDefkh_edt") || c.edit == QLatin1String("KalaOrderPaskh_edt")) {
        c.f.activePage = QStringLiteral("خريد");
        return false;
    }
    // The goods-exit field raises Error and leaves the page alone; the two fields left over switch
    // to the order page instead. All three then get the focus and the message.
    if (c.edit == QLatin1String("KalaExit_edt"))
        c.f.Error = true;
    else
        c.f.activePage = QStringLiteral("سفارش کالا");
    c.focus();
    Tell::show(QStringLiteral("کاربر گرامي ! کد وارد شده صحيح نمي باشد"), mtError);
    return false;
}

// This check never refuses. When the set is found, the edit takes the stored id, so "05" is looked
// up as 5 and comes back as "5".
bool barcodeSetCheck(const Ctx &c)
{
    c.setCaption(QString());
    const qint64 v = integerOf(c.text());
    if (v == 0) {
        c.setEdit(QString());
        return true;
    }
    // An unknown set keeps its text, silently.
    QSqlDatabase db = mainConnection();
    QSqlQuery q(db);
    if (SqlRun::exec(q, QStringLiteral("SELECT id, name FROM tbl_master WHERE kind = 1 AND id = ?"), {v}) && q.next()) {
        c.setEdit(q.value(0).toString());
        c.setCaption(q.value(1).toString());
    }
    return true;
}

// An empty text clears just the caption, and 0 or text that is no number clears both. Series are
// the rows of tbl_master with kind 2; kind 1 holds the barcode sets, so the kind must stay in the
// query.
bool seriesCheck(const Ctx &c)
{
    const QString t = c.text().trimmed();
    if (t.isEmpty()) {
        c.setCaption(QString());
        return true;
    }
    const qint64 v = integerOf(t);
    if (v == 0) {
        c.clear();
        return true;
    }
    const QString name = nameOf(QStringLiteral("SELECT name FROM tbl_master WHERE kind = 2 AND id = ?"), {v});
    if (name.isEmpty()) {
        c.f.Error = true;
        return c.refuse(QStringLiteral("سري فاکتوري با اين شماره وجود ندارد"));
    }
    c.setCaption(name.trimmed());
    return true;
}

bool cardReaderCheck(const Ctx &c)
{
    const qint64 v = integerOf(c.text());
    // The name shown is that of the bank behind the card reader. Because of the join, a reader
    // whose bank row is missing counts as unknown. Zero skips the query.
    const QString name = v != 0 ? nameOf(QStringLiteral("SELECT b.name FROM postb p JOIN bank b ON b.code = p.idbank WHERE p.mid = ?"), {v})
                                : QString();
    if (!name.isEmpty()) {
        c.setCaption(name.trimmed());
        return true;
    }
    if (v > 0)
        return c.refuse(QStringLiteral("کارت خواني با اين كد وجود ندارد"));
    c.clear();
    return true;
}

bool unitCheck(const Ctx &c)
{
    c.setCaption(QString());
    const QString t = c.text().trimmed();
    if (t.isEmpty())
        return true;
    // An empty unit is allowed, but a typed zero, or text that is no number, is refused with a
    // message of its own instead of being cleared quietly.
    if (integerOf(t) == 0) {
        c.focus();
        Tell::show(QStringLiteral("واحد کالا نمی تواند صفر باشد"), mtError);
        c.setEdit(QString());
        return false;
    }
    const QString name = nameOf(QStringLiteral("SELECT name FROM vahed WHERE lower(code::text) = lower(?)"), {t});
    if (name.isEmpty())
        return c.refuse(QStringLiteral("واحدي با اين كد وجود ندارد"));
    c.setCaption(name.trimmed());
    return true;
}

// Resolves the second detail for the person now in C445_edt and rebuilds the shared caption. It
// names its widgets itself instead of taking a Ctx, because debitPersonCheck calls it with the
// context of another field.
bool detail2Check(TSoftWareSetting_FRM &f)
{
    Detail2State &s = detail2State();
    const QString t = f.text(QStringLiteral("C446Taf2_edt")).trimmed();
    QString name;
    f.C446Taf2p = TAccountServices::Taf2Exchenge(0, int(integerOf(t)), f.text(QStringLiteral("C445_edt")), name,
                                                 QStringLiteral(" - "), false, true);
    s.detail2Text = name;
    bool ok = true;
    // A result of 0 means nothing was found. That is an error only when something was typed; an
    // empty detail is allowed.
    if (f.C446Taf2p == 0 && !t.isEmpty()) {
        f.focused = QStringLiteral("C446Taf2_edt");
        Tell::show(QStringLiteral("کد تفصيلي وارد شده وجود ندارد"), mtError);
        f.setText(QStringLiteral("C446Taf2_edt"), QString());
        ok = false;
    }
    // Written on failure as well, so that the person's half of the caption is still refreshed.
    f.setText(QStringLiteral("C445_lbl"), s.personName + s.detail2Text);
    return ok;
}

bool debitPersonCheck(const Ctx &c)
{
    Detail2State &s = detail2State();
    const qint64 v = integerOf(c.text());
    if (v == 0) {
        c.setCaption(QString());
        s.personName.clear();
        return true;
    }
    TdataLookups::SERACH_NAME(c.text().trimmed(), false, s.personName);
    bool ok = true;
    // The edit is emptied before the detail check below, which reads the person's code from it and
    // must not work with a refused one.
    if (s.personName.trimmed().isEmpty()) {
        if (v > 0)
            c.focus();
        c.setEdit(QString());
        ok = false;
    }
    // The detail check stands first on purpose: with the operands swapped, a failed person would
    // skip it, and the caption and C446Taf2p would keep the values of the previous person.
    return detail2Check(c.f) && ok;
}

// 0 stands for "no picker", and pick gives up on it. Both income choices open the same kind of
// list; they differ only in how pick opens it and takes the result.
int pickKind(Pick p)
{
    switch (p) {
    case P::Persons: return PickKind::Person;
    case P::Warehouses: return PickKind::Warehouse;
    case P::Goods: return PickKind::Goods;
    case P::Banks: return PickKind::Bank;
    case P::IncomesModal:
    case P::Incomes: return PickKind::Income;
    case P::Expenses: return PickKind::Expense;
    case P::Classification: return PickKind::Classification;
    case P::Detail2: return PickKind::Detail2;
    case P::BarcodeSets: return PickKind::BarcodeSet;
    case P::InvoiceSeries: return PickKind::InvoiceSeries;
    case P::GoodsGroups: return PickKind::GoodsGroup;
    case P::Units: return PickKind::Unit;
    case P::CardReaders: return PickKind::CardTerminal;
    case P::None: break;
    }
    return 0;
}

}

const QList<Field> &all() { return kFields; }

// The pointer leads into the constant table, so it stays valid for the whole run. An unknown edit
// gives null.
const Field *find(const QString &edit)
{
    for (const Field &f : kFields)
        if (edit == QLatin1String(f.edit))
            return &f;
    return nullptr;
}

// Runs the field's check and returns whether the entry may stand; a number without a case passes.
// byUser reaches only the goods check, where it decides whether the shop's field reports an
// unknown code.
bool exit(TSoftWareSetting_FRM &f, const Field &field, bool byUser)
{
    const Ctx c{f, field, QString::fromLatin1(field.edit), QString::fromLatin1(field.caption)};
    switch (field.check) {
    case 1: return personCheck(c);
    case 2: return namedCheck(c, QStringLiteral("SELECT name FROM anbar WHERE code = ?"), QStringLiteral("انباري با اين كد وجود ندارد"));
    case 3: return goodsCheck(c, byUser);
    case 4: return goodsGroupCheck(c);
    case 5: return incomeCheck(c, QStringLiteral("درآمدي با اين کد وجود ندارد"), false);
    case 6: return incomeCheck(c, QStringLiteral("درآمدي با اين وجود ندارد"), false);
    case 7: return incomeCheck(c, QStringLiteral("درآمدي با اين کد وجود ندارد"), true);
    case 8: return expenseCheck(c);
    case 9: return bankCheck(c);
    case 10: return shopBankCheck(c);
    case 11: return classificationCheck(c);
    case 12: return barcodeSetCheck(c);
    case 13: return seriesCheck(c);
    case 14: return cardReaderCheck(c);
    case 15: return unitCheck(c);
    case 16: return namedCheck(c, QStringLiteral("SELECT name FROM gsh WHERE code = ?"), QStringLiteral("گروه شخصی با اين كد وجود ندارد"));
    case 17: return debitPersonCheck(c);
    case 18: return detail2Check(f);
    }
    return true;
}

void afterLoad(TSoftWareSetting_FRM &f)
{
    // The results are ignored, but the effects are not: a stored code that no longer exists can be
    // emptied here, and most checks show their message during loading too.
    for (const Field &field : kFields)
        if (field.check != 18)   // the debit person's check runs it
            exit(f, field, false);
}

// Returns false when there is no picker or the user chose nothing. For the lists that open beside
// the form it returns what open reports, before any row has been chosen.
bool pick(TSoftWareSetting_FRM &f, const Field &field)
{
    const int kind = pickKind(field.pick);
    if (kind == 0)
        return false;
    const QString edit = QString::fromLatin1(field.edit), caption = QString::fromLatin1(field.caption);
    PickRequest request{.kind = kind, .callerCode = PickCaller::Lists};
    // The tab is counted from one less than the list number: list 44 opens tab 43.
    if (field.pick == P::Classification)
        request.options = {{QStringLiteral("tab"), field.mode - 1}, {QStringLiteral("caption"), QString::fromUtf8(field.pickCaption)}};
    if (field.pick == P::Detail2)
        request.options = {{QStringLiteral("person"), f.text(QStringLiteral("C445_edt"))}};
    // Kind and mode together name the target, so income 7 and expense 7 do not collide. A new
    // field of these pickers needs a mode not yet used for its kind.
    if (field.pick == P::Incomes || field.pick == P::Expenses) {
        // The list opens beside the form, which stays usable; each row chosen in it is written
        // back under its kind and mode for as long as the form lives.
        request.callerCode = field.mode;
        // Rows arrive after pick has returned, so the names are captured by value. Code and name
        // are written directly, without the field's check, and refreshView is optional.
        Pickers::registerTarget(kind, field.mode,
                                {.onRow = [&f, edit, caption](const PickedRow &row) {
                                     f.setText(edit, row.code);
                                     f.setText(caption, row.name);
                                     if (f.refreshView)
                                         f.refreshView();
                                 }},
                                &f);
        return Pickers::open(request);
    }
    const PickedRow row = Pickers::choose(request);
    // The focus returns to the edit whether or not a row was chosen.
    f.focused = edit;
    if (!row.chosen) {
        if (field.pick == P::Classification)
            exit(f, field, true);   // the entry whose name the caption shows comes back
        return false;
    }
    f.setText(edit, row.code);
    // The edit shows the row's code, while C446Taf2p takes codetaf2, or the code when that column
    // is missing. It returns early because the general step below would put the detail's name
    // alone into the shared caption and lose the person.
    if (field.pick == P::Detail2) {
        f.C446Taf2p = row.row.value(QStringLiteral("codetaf2"), row.code).toInt();
        detail2State().detail2Text = QStringLiteral(" - ") + row.name;
        f.setText(QStringLiteral("C445_lbl"), detail2State().personName + detail2State().detail2Text);
        return true;
    }
    // For a field whose check follows, this name is provisional: after picking the debit person,
    // check 17 replaces it with person and detail joined.
    if (!caption.isEmpty())
        f.setText(caption, row.name);
    // The modal income list and the classification, barcode and series lists write code and name only.
    if (field.pick != P::IncomesModal && field.pick != P::Classification && field.pick != P::BarcodeSets
        && field.pick != P::InvoiceSeries)
        exit(f, field, true);
    return true;
}

bool opensPicker(const Field &field, int key, Qt::KeyboardModifiers modifiers)
{
    // A field with a picker but no keys, such as edt_CodeBankSite, is not opened from the
    // keyboard; pick itself still works for it.
    if (field.keys == K::None || field.pick == P::None)
        return false;
    // Only the plus of the number pad counts; the one on the main keyboard does not open a picker.
    const bool plus = key == Qt::Key_Plus && modifiers.testFlag(Qt::KeypadModifier);
    if (field.keys == K::PlusOnly)
        return plus;
    return plus || (key == Qt::Key_Equal && modifiers.testFlag(Qt::ControlModifier));
}

// Each source is added only if its kind has neither a picker nor a source yet, so a picker
// registered earlier wins and a repeated call adds nothing twice. The barcode filter must match
// the kind = 1 in barcodeSetCheck, or the list would offer rows that the check does not find.
void registerSources()
{
    if (!Pickers::hasPicker(PickKind::Unit) && !Pickers::source(PickKind::Unit))
        Pickers::registerSource(PickKind::Unit, {.table = QStringLiteral("vahed"), .caption = QStringLiteral("واحد کالا")});
    if (!Pickers::hasPicker(PickKind::BarcodeSet) && !Pickers::source(PickKind::BarcodeSet))
        Pickers::registerSource(PickKind::BarcodeSet,
                                {.table = QStringLiteral("tbl_master"), .codeColumn = QStringLiteral("id"),
                                 .caption = QStringLiteral("تنظيمات بارکد"),
                                 .filter = [](const PickRequest &) { return QStringLiteral("kind = 1"); }});
}

}
