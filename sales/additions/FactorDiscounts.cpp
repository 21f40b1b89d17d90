// The invoice discount field and its percent (F9), the quick entry's discount percent, the book
// trade's discount kind, the shared percent and negative-amount checks, the sales description
// picker, the rounding of the payable and the quick quantity change of a line.
#include "core/db/Globals.h"
#include "core/db/Settings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/ui/Pickers.h"
#include "core/values/Amounts.h"
#include "sales/additions/AdditionRules.h"
#include "sales/invoice/factor.h"

#include <QSqlQuery>

namespace {

// An amount text regrouped as it is typed: separators removed, groups of three in the whole part.
QString regroupedAmount(const QString &text)
{
    // Text that does not parse comes back as it was, so a half-typed entry is not lost; 1234567 is
    // grouped as 1, 234 and 567.
    const QString bare = TAmounts::ada2(text);
    if (bare.isEmpty() || !Money::parse(bare))
        return text;
    return TAmounts::vel1(bare);
}

// Returns the field itself rather than a copy, because CheckDarsad may clear it in place; null for
// a name not listed.
QString *percentEdit(Tfactor &f, const QString &edit)
{
    if (edit == QLatin1String("TakhfifCost_edt"))
        return &f.TakhfifCost_edt;
    if (edit == QLatin1String("Edit6"))
        return &f.Edit6;
    if (edit == QLatin1String("Edttakhfifforosh"))
        return &f.Edttakhfifforosh;
    return nullptr;
}

}

void Tfactor::TakhfifCost_edtChange()
{
    TakhfifCost_edt = regroupedAmount(TakhfifCost_edt);
    // Typing only marks the invoice as changed; the totals wait for TakhfifCost_edtExit.
    test_save = false;
}

void Tfactor::TakhfifCost_edtExit()
{
    TakhfifCost_edt = regroupedAmount(TakhfifCost_edt);
    // A text that is no number counts as no discount.
    if (TakhfifCost_edt.trimmed().isEmpty() || !Money::parse(TAmounts::ada2(TakhfifCost_edt)))
        TakhfifCost_edt = QStringLiteral("0");
    mohasebetakhfif();
    emit changed();
}

// Reads the discount field as a percent and replaces it with the amount: 5 over line nets of
// 2,000,000 leaves 100,000. The field then holds an amount and no longer a percent. A failed check
// has already shown its message and cleared the text.
void Tfactor::TakhfifCost_edtF9()
{
    if (!CheckDarsad(QStringLiteral("TakhfifCost_edt"), true))
        return;
    const Money percent = AdditionRules::amount(TakhfifCost_edt);
    QSqlDatabase db = connection();
    const Money nets = SqlValues::moneyOrZero(SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(sum(khales), 0) FROM tmp_factordtl")));
    TakhfifCost_edt = grouped(nets.percent(percent, Money::Rounding::HalfAwayFromZero, 0).value_or(Money()));
}

// Digits and backspace (code 8) pass, so neither a sign nor a decimal point can be typed.
bool Tfactor::EdttakhfifforoshKeyPress(QChar key) { return (key >= QLatin1Char('0') && key <= QLatin1Char('9')) || key == QChar(8); }

void Tfactor::EdttakhfifforoshExit()
{
    const auto value = Money::parse(Edttakhfifforosh.trimmed());
    // Exactly 100 is still accepted. Above it the field is left empty for a new entry, while text
    // that is no number becomes 0 below.
    if (value && *value > Money::fromWhole(100)) {
        tell(QStringLiteral("کاربر گرامي مقدار وارد شده صحيح نمي باشد"), 1);
        Edttakhfifforosh.clear();
        if (formPanelEnabled())
            focus(QStringLiteral("Edttakhfifforosh"));
        return;
    }
    if (!value)
        Edttakhfifforosh = QStringLiteral("0");
}

// Mode 1 loads the kind from setting 331 and mode 2 stores it; other modes do nothing. Software
// types other than 6 leave the setting alone.
void Tfactor::BookDiscountKind(int mode)
{
    if (session().SoftwareType != 6)
        return;
    // Stored 1 none (rb4), 2 cash (rb1), 3 credit (rb2), 4 fixed (rb3); the kind is 0, 1, 2, 3.
    if (mode == 1) {
        QString v;
        if (TSettings::LoadSettings(331, v)) {
            const int stored = AdditionRules::wholeSetting(v);
            // A stored value outside 1 to 4 leaves the current kind as it is; 4 reads back as kind
            // 3.
            if (stored >= 1 && stored <= 4)
                bookDiscountKind = stored - 1;
        }
        rb3Click();
    } else if (mode == 2) {
        // A kind out of range is stored as 0, which loading ignores.
        const int stored = bookDiscountKind >= 0 && bookDiscountKind <= 3 ? bookDiscountKind + 1 : 0;
        TSettings::SaveSettings(331, QString::number(stored), QStringLiteral("تخفيف فاکتور فروش کتاب"));
    }
}

// Only kind 3 uses takhsabet, so for the others it is emptied as well as hidden and no old value
// stays behind.
void Tfactor::rb3Click()
{
    setShown(QStringLiteral("takhsabet"), bookDiscountKind == 3);
    if (bookDiscountKind != 3)
        takhsabet.clear();
}

// Passes 0 to 100, both ends included. An unknown field name fails without a message, unlike a bad
// value, which gets the focus and a message.
bool Tfactor::CheckDarsad(const QString &edit, bool clearOnFailure)
{
    QString *text = percentEdit(*this, edit);
    if (!text)
        return false;
    const auto value = Money::parse(TAmounts::ada2(*text));
    if (value && *value >= Money() && *value <= Money::fromWhole(100))
        return true;
    focus(edit);
    tell(QStringLiteral("درصد صحيح نمي باشد"), 1);
    if (clearOnFailure)
        text->clear();
    return false;
}

// An unknown name or a field that is not shown passes, since the user could not correct it there.
bool Tfactor::CheckNegativeAmount(const QString &edit)
{
    const QString *text = edit == QLatin1String("gabelpardakht") ? &gabelpardakht
                          : edit == QLatin1String("mabkol")      ? &mabkol
                          : edit == QLatin1String("Edit6")       ? &Edit6
                                                                 : nullptr;
    if (!text || !shown(edit) || AdditionRules::amount(*text) >= Money())
        return true;
    focus(edit);
    tell(edit == QLatin1String("gabelpardakht") ? QStringLiteral("مبلغ خالص نمي تواند منفي باشد")
         : edit == QLatin1String("mabkol")      ? QStringLiteral("مبلغ کل نمي تواند منفي باشد")
                                                : QStringLiteral("مبلغ ويزيتور نمي تواند منفي باشد"),
         1);
    return false;
}

void Tfactor::BitBtn13Click()
{
    focus(QStringLiteral("sharh"));
    PickRequest r{.kind = PickKind::Classification, .search = sharh};
    r.options[QStringLiteral("tab")] = 31;
    r.options[QStringLiteral("caption")] = QStringLiteral("طبقه بندي شرح فروش");
    const PickedRow p = Pickers::choose(r);
    // The list may have grown in the picker: its first 50 descriptions again.
    FillSharhList();
    // Leaving the picker without a choice keeps the description; a row without a name gives its
    // code instead.
    if (p.chosen)
        sharh = p.name.isEmpty() ? p.code : p.name;
}

// Works out the discount that brings the payable down to a multiple of the rounding step. With the
// panel it is offered for confirmation; without it only a remainder one unit off a multiple is
// corrected.
void Tfactor::RoundInvoice(bool withPanel)
{
    if (!settingOn(639))
        return;
    // Setting 639 counts the digits to round off: 0 and 1 both give a step of 10, 3 gives 1000.
    // The cap of 15 keeps the product inside qint64.
    const int n = qBound(0, AdditionRules::wholeSetting(setting(639)), 15);
    qint64 modulus = 10;
    if (n > 1) {
        modulus = 1;
        for (int i = 0; i < n; ++i)
            modulus *= 10;
    }
    const Money freight = chhazenekeraye ? Money() : AdditionRules::amount(edtkeraye);
    const Money payable = AdditionRules::amount(mabkol) - (AdditionRules::amount(takhfif) + AdditionRules::amount(TakhfifCost_edt))
                          + freight + AdditionRules::amount(avarez);
    // A payable of 1,234,567 with a step of 1000 leaves 567. A negative payable gives a remainder
    // of 0 or less and so stops here too.
    const qint64 r = TAmounts::RoundCorrect(false, payable).whole() % modulus;
    if (r <= 0)
        return;
    // Percent additions follow the net: each unit of discount lowers them too. Without a loaded
    // default set the divisor is 1.
    Money percents;
    const WorkingTable *d = existingTable(QStringLiteral("TmpDefultEzafat"));
    if (AdditionRules::amount(avarez) > Money() && d && d->exists()) {
        QSqlDatabase db = connection();
        percents = SqlValues::moneyOrZero(SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(sum(bes), 0) FROM tmp_tmpdefultezafat")));
    }
    const Money hundred = Money::fromWhole(100);
    // With r = 567 and 9 percent of additions, 567 * 100 / 109 rounds to 520: that discount also
    // takes about 47 off the additions, together 567.
    const Money x = Money::fromWhole(r).mulDiv(hundred, hundred + percents, Money::Rounding::HalfUp, 0).value_or(Money::fromWhole(r));
    edt_number_round = setting(639);
    edt_mab_round = x.toString();
    if (withPanel) {
        setShown(QStringLiteral("pnl_round_factor"), true);
        setEnabled(QStringLiteral("Form_pnl"), false);
        focus(QStringLiteral("edt_mab_round"));
    } else if (r == 1) {
        btn_save_roundClick(false);
    } else if (r == modulus - 1) {
        // One unit short of a multiple, such as 999 with a step of 1000, is mended by lowering the
        // discount by 1, which raises the payable.
        edt_mab_round = QStringLiteral("-1");
        btn_save_roundClick(false);
    }
}

// Adds the rounding amount to the invoice discount and recomputes the totals. The clicked flag
// tells a user's confirmation from the automatic call in RoundInvoice.
void Tfactor::btn_save_roundClick(bool clicked)
{
    const qint64 extra = AdditionRules::amount(edt_mab_round).whole();
    TakhfifCost_edt = grouped(AdditionRules::amount(TakhfifCost_edt) + Money::fromWhole(extra));
    // The discount changed: the invoice stays marked changed, so closing still asks.
    test_save = false;
    mohasebetakhfif();
    setShown(QStringLiteral("pnl_round_factor"), false);
    setEnabled(QStringLiteral("Form_pnl"), true);
    // Rounding the discount can leave the payable one unit off, so a second pass mends that. It
    // has to follow mohasebetakhfif to see the new totals, and it calls back with false, which
    // ends the chain.
    if (clicked)
        RoundInvoice(false);
    emit changed();
}

void Tfactor::btn_cancel_roundClick()
{
    setShown(QStringLiteral("pnl_round_factor"), false);
    setEnabled(QStringLiteral("Form_pnl"), true);
}

void Tfactor::BarcodeF12(int currentId)
{
    if (!formPanelEnabled())
        return;
    QSqlDatabase db = connection();
    const QVariant lines = SqlRun::scalar(db, QStringLiteral("SELECT max(id) FROM tmp_factordtl WHERE kalacode IS NOT NULL"));
    int id = currentId;
    // Without a current line, the line with the highest id that has a product code is used.
    if (id <= 0)
        id = lines.toInt();
    const QVariant barcode = SqlRun::scalar(db, QStringLiteral("SELECT barcode FROM tmp_factordtl WHERE id = ?"), {id});
    if (!barcode.isValid() || barcode.toString().trimmed().isEmpty())
        return;
    if (lines.isNull() || lines.toInt() <= 0) {
        tell(QStringLiteral("کالايي ثبت نشده است"), 1);
        return;
    }
    ChangeValueOpen(id);
}

void Tfactor::ChangeValueOpen(int lineId)
{
    QSqlDatabase db = connection();
    const QVariant meg = SqlRun::scalar(db, QStringLiteral("SELECT meg FROM tmp_factordtl WHERE id = ?"), {lineId});
    if (!meg.isValid())
        return;
    // BitBtn14Click writes to this line, and the main panel is disabled while the quantity is
    // being entered.
    changeValueLine = lineId;
    setEnabled(QStringLiteral("Form_pnl"), false);
    setShown(QStringLiteral("ChangeValue_PNL"), true);
    // Fifteen significant digits show a double such as 0.1 as 0.1, without its binary tail.
    Value_EDT = QString::number(meg.toDouble(), 'g', 15);
    focused = QStringLiteral("Value_EDT");
}

// Applies the new quantity to the remembered line: gross, net and then the invoice totals are
// recomputed. An empty, unreadable or zero quantity is refused and the panel stays open.
void Tfactor::BitBtn14Click()
{
    const auto quantity = Money::parse(TAmounts::ada2(Value_EDT));
    if (Value_EDT.trimmed().isEmpty() || !quantity || quantity->isZero()) {
        tell(QStringLiteral("کاربر گرامي لطفا مقدار را وارد نماييد"), 1);
        if (formPanelEnabled())
            focused = QStringLiteral("Value_EDT");
        return;
    }
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT COALESCE(gey, 0), COALESCE(takhdar, 0)::numeric, COALESCE(takhmab, 0) "
                                        "FROM tmp_factordtl WHERE id = ?"),
                      {changeValueLine})
        || !q.next())
        return;
    const Money price = SqlValues::moneyOrZero(q.value(0));
    const Money percent = SqlValues::moneyOrZero(q.value(1));
    const Money amountDiscount = SqlValues::moneyOrZero(q.value(2));
    const Money one = Money::fromWhole(1), hundred = Money::fromWhole(100);
    // Price 1000 by 2.5 gives a gross of 2500; 10 percent off leaves 2250, and an amount discount
    // of 50, where it counts, 2200. That amount is taken once for the line, not per unit.
    const Money gross = price.mulDiv(*quantity, one, Money::Rounding::HalfEven, 4).value_or(Money());
    Money net = gross.mulDiv(hundred - percent, hundred, Money::Rounding::HalfEven, 4).value_or(Money());
    if (AdditionRules::lineAmountDiscountCounts(session().SoftwareType, settingOn(342)))
        net -= amountDiscount;
    // Three decimals are kept first; unless CheckBox1 is set, RoundCorrect then rounds the net
    // further. The gross is stored without either step.
    net = net.roundHalfEven(3);
    if (!CheckBox1)
        net = TAmounts::RoundCorrect(false, net);
    SqlRun::exec(db, QStringLiteral("UPDATE tmp_factordtl SET meg = ?::double precision, mabkol = ?, khales = ? WHERE id = ?"),
                 {quantity->toString(), SqlValues::bind(gross), SqlValues::bind(net), changeValueLine});
    SetSeprator();
    test_save = false;
    setEnabled(QStringLiteral("Form_pnl"), true);
    setShown(QStringLiteral("ChangeValue_PNL"), false);
    // Runs after the line's UPDATE, so that the totals take in its new amounts.
    mohasebetakhfif();
    focus(QStringLiteral("Barcode"));
    emit changed();
}

// Closes the quantity panel without touching the line.
void Tfactor::BitBtn15Click()
{
    setEnabled(QStringLiteral("Form_pnl"), true);
    setShown(QStringLiteral("ChangeValue_PNL"), false);
    focus(QStringLiteral("Barcode"));
}
