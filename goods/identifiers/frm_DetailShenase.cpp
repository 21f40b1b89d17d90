/*
 * Carries one identifier between the database and the dialog's fields. The caller sets IdShenase
 * and CanChange and then calls FormShow, which loads a stored definition into the fields; saving
 * gathers them into a Definition again and passes it to the checks and the store. After a
 * successful save the value columns are added to the two tables, and only then does the dialog
 * close as accepted. Tables of member pointers link rule names to fields, so loading and gathering
 * follow the same list.
 */
#include "goods/identifiers/frm_DetailShenase.h"
#include "core/DataColumns.h"

namespace {

using namespace identifier_definitions;

// Message kinds for tell(): a refused check is a warning, a failed statement an error.
constexpr int kWarning = 0, kError = 1;

// The rules' controls by rule name: check boxes and number boxes of the controller.
struct CheckField {
    const char *rule;
    bool Tfrm_DetailShenase::*field;
};
struct NumberField {
    const char *rule;
    QString Tfrm_DetailShenase::*field;
};
// Each name must equal one in the rule tables: save looks values up by those names, and a rule
// missing here would be stored as 0 whatever the box shows. formatDateExpire is handled separately
// because its field is a combo index.
const CheckField kChecks[] = {
    {"allowShowDateExchangeDateExpire", &Tfrm_DetailShenase::chk_ShowExchange},
    {"allowKharidFactorDateExpire", &Tfrm_DetailShenase::chk_KharidFactor},
    {"allowBargashtForoshDateExpire", &Tfrm_DetailShenase::chk_BargashtForosh},
    {"allowResidAnbarDateExpire", &Tfrm_DetailShenase::chk_ResidAnbar},
    {"allowHavaleEntghaliInputDateExpire", &Tfrm_DetailShenase::chk_HavaleEntghaliInput},
    {"allowForoshFactorDateExpire", &Tfrm_DetailShenase::chk_ForoshFactor},
    {"allowBargashtKharidDateExpire", &Tfrm_DetailShenase::chk_BargashtKharid},
    {"allowHavaleAnbarDateExpire", &Tfrm_DetailShenase::chk_HavaleAnbar},
    {"allowHavaleEntghaliExitDateExpire", &Tfrm_DetailShenase::chk_HavaleEntghaliExit},
    {"Just_number_String", &Tfrm_DetailShenase::chk_JustNumber},
};
const NumberField kNumbers[] = {
    {"NumberDayToAllertDateExpire", &Tfrm_DetailShenase::edt_NumberDay},
    {"MinLength_String", &Tfrm_DetailShenase::edt_MinLength},
    {"MaxLength_String", &Tfrm_DetailShenase::edt_MaxLength},
};

// The positions must agree with the kinds list of the combo and with the reverse mapping in
// show(). No selection, -1, gives None, which check refuses.
Kind kindOfIndex(int index) { return index == 0 ? Kind::DateExpire : index == 1 ? Kind::String : Kind::None; }

}

Tfrm_DetailShenase::Tfrm_DetailShenase(QObject *parent) : TDocumentController(parent)
{
    setObjectName(QStringLiteral("frm_DetailShenase"));
}

void Tfrm_DetailShenase::FormShow()
{
    // Also called for a new identifier, which has nothing to load and returns right after it.
    cmb_TypeChange();
    if (IdShenase <= 0)
        return;
    if (const auto d = load(connection(), IdShenase))
        show(*d);
}

void Tfrm_DetailShenase::show(const Definition &d)
{
    edt_name = d.name;
    cmb_Type = d.kind == Kind::DateExpire ? 0 : d.kind == Kind::String ? 1 : -1;
    // Only a stored 1 ticks a box; a rule without a row yields an empty text and leaves it clear.
    for (const CheckField &c : kChecks)
        this->*c.field = d.rules.value(QString::fromLatin1(c.rule)).trimmed() == QLatin1String("1");
    for (const NumberField &n : kNumbers)
        this->*n.field = d.rules.value(QString::fromLatin1(n.rule)).trimmed();
    // An empty or unreadable value converts to 0, the first format; any other number selects the
    // second.
    cmb_FormatDate = d.rules.value(QStringLiteral("formatDateExpire")).trimmed().toInt() != 0 ? 1 : 0;
    // These remember the stored state, not the current one, so that enabled() does not lock a box
    // the moment the user ticks it.
    loadedDate_ = d.kind == Kind::DateExpire;
    loadedDigitsOnly_ = d.kind == Kind::String && chk_JustNumber;
}

// The pages follow the kind (shown()); the view shows them again after the change.
void Tfrm_DetailShenase::cmb_TypeChange() {}

bool Tfrm_DetailShenase::shown(const QString &name) const
{
    const Kind kind = kindOfIndex(cmb_Type);
    if (name == QLatin1String("pnl_Date"))
        return kind == Kind::DateExpire;
    if (name == QLatin1String("pnl_String"))
        return kind == Kind::String;
    // Hidden rules stay invisible under either kind. Their fields are still loaded and gathered
    // through kChecks, so saving keeps their stored values.
    for (const Kind k : {Kind::DateExpire, Kind::String})
        for (const Rule &r : rulesOf(k))
            if (r.hidden && name == QLatin1String(r.control))
                return false;
    return true;
}

bool Tfrm_DetailShenase::enabled(const QString &name) const
{
    // The kind is fixed once stored because the column name contains it: changing definition 7
    // from date to text would point to String7_SH_ and leave the values in DateExpire7_SH_.
    if (name == QLatin1String("cmb_Type"))
        return IdShenase <= 0;
    // A stored date keeps its format even when no values are recorded; CanChange is not consulted.
    if (name == QLatin1String("cmb_FormatDate"))
        return !loadedDate_;
    // Locked only if the text was loaded as digits-only and has values. The store forces the same
    // rule back on, so the two conditions belong together.
    if (name == QLatin1String("chk_JustNumber"))
        return !(loadedDigitsOnly_ && !CanChange);
    return true;
}

QString Tfrm_DetailShenase::showExchangeCaption() const
{
    return cmb_FormatDate == 1 ? QStringLiteral("نمایش ستون تاریخ شمسی براساس تاریخ میلادی")
                               : QStringLiteral("نمایش ستون تاریخ میلادی براساس تاریخ شمسی");
}

Definition Tfrm_DetailShenase::definition() const
{
    // Rules of both kinds are gathered whatever the choice; save picks those of the chosen kind.
    Definition d{.id = IdShenase, .name = edt_name, .kind = kindOfIndex(cmb_Type)};
    for (const CheckField &c : kChecks)
        d.rules.insert(QString::fromLatin1(c.rule), this->*c.field ? QStringLiteral("1") : QStringLiteral("0"));
    for (const NumberField &n : kNumbers)
        d.rules.insert(QString::fromLatin1(n.rule), this->*n.field);
    d.rules.insert(QStringLiteral("formatDateExpire"), QString::number(cmb_FormatDate == 1 ? 1 : 0));
    return d;
}

void Tfrm_DetailShenase::btnSaveClick()
{
    // A local copy, since save writes the new id into it; IdShenase takes that id only after
    // success.
    Definition d = definition();
    const SaveOutcome out = save(connection(), d, CanChange);
    if (out.refusal) {
        // Neither closed nor accepted is touched, so the dialog stays open with its input and the
        // cursor goes to the field at fault.
        tell(out.refusal->text, kWarning);
        focused = out.refusal->focus;
        return;
    }
    if (!out.saved) {
        tell(QStringLiteral("خطا در ثبت اطلاعات") + QLatin1Char('\n') + out.error, kError);
        return;
    }
    // From here the definition is stored: a failing column keeps the dialog open, and saving
    // again updates the same identifier and retries the column.
    IdShenase = d.id;
    if (!addColumns())
        return;
    closed = accepted = true;
}

bool Tfrm_DetailShenase::addColumns()
{
    // Uses IdShenase for the column name, so it must run after btnSaveClick has stored the new id
    // there; with 0 the name would belong to no definition. The text size of 500 equals the
    // greatest length the checks allow.
    const Kind kind = kindOfIndex(cmb_Type);
    const auto type = kind == Kind::DateExpire ? TableColumns::ColumnType::varchar(10) : TableColumns::ColumnType::nvarchar(500);
    const QString column = columnName(IdShenase, kind);
    // The second table is tried only when the first succeeded, and a false result from either
    // keeps the dialog open.
    return TdataColumns::AddNewColumnInTable(column, QStringLiteral("Kardex_an_ShenaseKala"), type)
           && TdataColumns::AddNewColumnInTable(column, QStringLiteral("ShenaseKala_tmp_table"), type);
}

void Tfrm_DetailShenase::btnCancelClick()
{
    // closed ends the dialog while accepted stays false, so the list that opened it is not read
    // again.
    closed = true;
    accepted = false;
}
