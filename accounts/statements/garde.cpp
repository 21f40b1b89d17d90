/*
 * Keeps the list of persons with their balances, narrows and sorts it, and opens the account
 * statement of the chosen one. loadList reads all persons into rows; setjadval then turns the
 * filter boxes into a Filter and fills listed with the indices of the matching rows, and current
 * is a position in listed. Because listed refers to rows by index, it needs rebuilding after a
 * load. The exit and change handlers check their own box and end in setjadval, while the period
 * choices go through chLimitBedBesClick, which reads the list again first. FormShow must run
 * before the filters have any effect.
 */
#include "accounts/statements/garde.h"

#include "accounts/statements/PersonStatement.h"
#include "accounts/statements/kol.h"
#include "core/db/Balances.h"
#include "core/db/CurrentUser.h"
#include "core/db/DateChecks.h"
#include "core/db/FlagCodes.h"
#include "core/db/PermissionFilters.h"
#include "core/db/Permissions.h"
#include "core/db/SettingCodes.h"
#include "core/db/Settings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/TextLog.h"
#include "core/db/data.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/PickRequest.h"
#include "core/ui/Pickers.h"
#include "core/values/Amounts.h"
#include "core/values/NumberText.h"
#include "core/values/SolarCalendar.h"
#include "core/values/Tell.h"
#include "goods/GoodsSearch.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

// A QPointer turns null by itself when the controller is deleted, so code that holds on to it can
// test it first.
QPointer<Tgarde> garde;

namespace garde_detail {

// This setting holds a position in gridFields, not a field name.
constexpr int kSortSetting = 16;
constexpr int kSearchSetting = 17;
// With this setting on, typing does not filter the list; the search waits for Enter or for leaving
// the box.
constexpr int kEnterSearchSetting = 414;
constexpr int kOpenedEvent = 182;
const QString kRange = QStringLiteral("کاربر گرامي بازه ي محدوديت صحيح نميباشد");
const QString kNoPerson = QStringLiteral("شخصي با اين كد وجود ندارد");
const QString kDateOrder = QStringLiteral("بازه تاريخ داده شده اشتباه است");

// Picks the integers out of any text, such as a filter clause: "code in (3, 12)" gives 3 and 12. A
// hyphen right before a digit is taken as a sign, so "3-5" gives 3 and -5.
QList<int> numbersIn(const QString &text)
{
    QList<int> out;
    static const QRegularExpression digits(QStringLiteral("-?\\d+"));
    for (auto it = digits.globalMatch(text); it.hasNext();)
        out << it.next().captured().toInt();
    return out;
}


}


Tgarde::Tgarde(QObject *parent) : TDocumentController(parent) {}

Tgarde::~Tgarde() = default;

// The order matters beyond the screen: the stored sort setting is an index into this list, so
// moving a field changes what saved settings mean. New fields belong at the end.
const QStringList &Tgarde::gridFields()
{
    static const QStringList f = {"code",   "secondcode", "fname",   "name",    "mah_n",  "man_n",  "mantala",  "mahtala",
                                  "sumbed", "sumbes",     "calcbed", "calcbes", "addres", "tells",  "moaref",   "codemelli"};
    return f;
}

// Goes through two indices: with listed = {4, 7} and current = 1 the result is rows[7]. The
// pointer leads into rows and is good only until the list is loaded again. It is null when nothing
// is current.
const personslist::Row *Tgarde::currentPerson() const
{
    if (current < 0 || current >= listed.size())
        return nullptr;
    return &rows[listed[current]];
}

bool Tgarde::taf2PanelShown() const { return CurrentUser.Taf2Person; }

// Answers by widget name whether a control shows, from the present choices, settings and
// permissions. A name without a rule shows. Other methods ask it too, so that a hidden choice
// doesn't count.
bool Tgarde::shown(const QString &name) const
{
    static const QStringList taf2{"taf2Panel", "taf2Grid", "TafSearch_edt", "ComboBox1", "btnTafzili", "taf2_print_btn"};
    static const QStringList statementDates{"edit_date1", "edit_date2", "chLimitBedBes", "Mande_CHX"};
    static const QStringList gold{"tala_gard", "mantala", "mahtala"};
    if (taf2.contains(name))
        return taf2PanelShown();
    // ch1 means a statement without date limits, so the dates and the choices that depend on them
    // go away with it.
    if (statementDates.contains(name))
        return !ch1;
    // The limit checks read the other way round: while ChMAB, chdatebedehe or chcod is on, that
    // limit is off, its boxes are hidden and setquery leaves it out.
    if (name == QLatin1String("AZMAB") || name == QLatin1String("TAMAB"))
        return !ChMAB;
    if (name == QLatin1String("datebedehe1") || name == QLatin1String("datebedehe2"))
        return !chdatebedehe;
    if (name == QLatin1String("azcod") || name == QLatin1String("tacod"))
        return !chcod;
    if (name == QLatin1String("cmb_Just_sanad_hesabdari"))
        return !ch1 || chLimitBedBes;
    // A search by visitor takes a person's code instead of text, so the code box, its button and
    // the name replace edit1.
    const bool visitor = nserach == personslist::ByVisitor;
    if (name == QLatin1String("cod_n") || name == QLatin1String("code_btn") || name == QLatin1String("visitorName"))
        return visitor;
    if (name == QLatin1String("edit1"))
        return !visitor;
    if (gold.contains(name))
        return session().SoftwareType == 19;
    if (name == QLatin1String("secondcode"))
        return settingOn(kSetting691PersonSecondCode);
    if (name == QLatin1String("codemelli"))
        return false;
    // The button goes away once the phones have been updated, since updatephonsClick stores this
    // setting after a success.
    if (name == QLatin1String("updatephons"))
        return !settingOn(kSetting636PhonesUpdated);
    if (name == QLatin1String("chTasviehFactors"))
        return Permissions::allowed(kFlag1443PurchasesTermSettleGoods) || Permissions::allowed(kFlag243SettlementTermOpen);
    if (name == QLatin1String("Dollar_BTN") || name == QLatin1String("Arz_CMB") || name == QLatin1String("ChCurrenyForAzri"))
        return setting(kSetting308Currency).trimmed() == QLatin1String("1");
    if (name == QLatin1String("chart"))
        return CheckBox1;
    return true;
}

bool Tgarde::enabled(const QString &name) const
{
    // The second-detail statement needs a valid row in taf2Listed. personStatement indexes that
    // list without a test of its own, so btnTafziliClick asks here first.
    if (name == QLatin1String("btnTafzili"))
        return taf2PanelShown() && taf2Current >= 0 && taf2Current < taf2Listed.size();
    // The currency turnover of a person belongs to a unit not built yet.
    if (name == QLatin1String("Dollar_BTN"))
        return false;
    if (name == QLatin1String("CpnvertToExcel_BTN"))
        return excelAllowed();
    return true;
}

// ---- the list

void Tgarde::loadList()
{
    // A failed read is logged and told to the user, and rows is emptied, so that half-read data
    // isn't taken for the whole list.
    QString error;
    if (!personslist::load(connection(), rows, period, &error)) {
        writeTextLog(QStringLiteral("Tgarde"), error);
        tell(QStringLiteral("خواندن ليست اشخاص انجام نشد") + QLatin1Char('\n') + error, mtError);
        rows.clear();
    }
}

// Reads the person groups the user may see. An empty permitted text means no restriction, and then
// the query has no condition.
void Tgarde::loadGroups()
{
    groups.clear();
    QString permitted;
    TPermissionFilters::GshFilter(1, TPermissionFilters::kPersonGroup, permitted);
    QSqlQuery q(connection());
    QString sql = QStringLiteral("SELECT code, COALESCE(name, ''), COALESCE(parent, 0) FROM gsh");
    // The codes are parsed out of the permission text and bound as one PostgreSQL array value,
    // such as {3,12}, so that text never becomes part of the SQL.
    QStringList codes;
    for (int c : garde_detail::numbersIn(permitted))
        codes << QString::number(c);
    if (!permitted.isEmpty())
        sql += QStringLiteral(" WHERE code = ANY(?::integer[])");
    q.prepare(sql + QStringLiteral(" ORDER BY code"));
    if (!permitted.isEmpty())
        q.addBindValue(QLatin1Char('{') + codes.join(QLatin1Char(',')) + QLatin1Char('}'));
    if (q.exec())
        while (q.next())
            groups << Group{q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt()};
}

// Gives the group alone, or together with its subgroups when the setting is on. The group's own
// code is put in front if the returned list lacks it, so its direct members are never lost.
QList<int> Tgarde::groupCodes(int code) const
{
    if (setting(kSetting662PersonSubgroups).trimmed() != QLatin1String("1"))
        return {code};
    QString list;
    TPermissionFilters::ReturnGHSNameMoCodeFilter(code, list);
    QList<int> codes = garde_detail::numbersIn(list);
    if (!codes.contains(code))
        codes.prepend(code);
    return codes;
}

// Takes a snapshot of the filter boxes. A limit that is switched off stays unset in the Filter,
// which differs from a range of 0 to 0.
personslist::Filter Tgarde::setquery() const
{
    personslist::Filter f;
    f.search = nserach;
    // The search text comes from whichever box the search kind shows: the visitor's code or the
    // free text.
    f.text = nserach == personslist::ByVisitor ? cod_n : edit1;
    f.wordSearch = ch;
    f.tab = tab;
    if (!ChMAB)
        f.amounts = std::pair{AZMAB, TAMAB};
    if (!chdatebedehe)
        f.debtDates = std::pair{datebedehe1, datebedehe2};
    if (!chcod)
        f.codes = std::pair{azcod, tacod};
    // A chosen group decides the set of groups by itself. Only with no group chosen (0) does the
    // permission restriction supply it, and with no restriction either, the set stays unset.
    if (groupCode != 0) {
        const QList<int> codes = groupCodes(groupCode);
        f.groups = QSet<int>(codes.begin(), codes.end());
    } else {
        // Under a person-group restriction the list keeps the permitted groups' persons only.
        QString permitted;
        TPermissionFilters::GshFilter(1, TPermissionFilters::kPersonGroup, permitted);
        if (!permitted.isEmpty()) {
            const QList<int> codes = garde_detail::numbersIn(permitted);
            f.groups = QSet<int>(codes.begin(), codes.end());
        }
    }
    return f;
}

void Tgarde::applyOrder()
{
    // Without sort fields, ascending indices bring back the order in which the persons were
    // loaded.
    if (sortFields.isEmpty()) {
        std::sort(listed.begin(), listed.end());
        return;
    }
    // The last field first: each stable sort keeps the order of the one before among its equal rows.
    for (auto f = sortFields.crbegin(); f != sortFields.crend(); ++f) {
        const QString &field = f->first;
        const bool ascending = f->second;
        // Sorting by family and then name runs name first and family second; equal families then
        // keep their name order. This needs a stable sort, as std::sort could mix them again.
        std::stable_sort(listed.begin(), listed.end(), [&](int a, int b) {
            const QVariant x = rows[a].value(field), y = rows[b].value(field);
            // Values that can't be ordered against each other count as equal. Descending order
            // tests c > 0 instead of negating the ascending answer, since a negated test would
            // call two equal rows less than each other, which the sort doesn't allow.
            const int c = QVariant::compare(x, y) == QPartialOrdering::Less ? -1 : QVariant::compare(x, y) == QPartialOrdering::Greater ? 1 : 0;
            return ascending ? c < 0 : c > 0;
        });
    }
}

// A second call with the same field turns the direction round; another field starts ascending.
void Tgarde::sortBy(const QString &field)
{
    if (sortField == field)
        sortAscending = !sortAscending;
    else
        sortField = field, sortAscending = true;
    sortByFields({{sortField, sortAscending}});
}

void Tgarde::sortByFields(const QList<std::pair<QString, bool>> &fields)
{
    // sortField and sortAscending repeat the first pair, which sortBy compares with on its next
    // call. An empty list clears the field and sets the direction to ascending.
    sortFields = fields;
    sortField = fields.isEmpty() ? QString() : fields.first().first;
    sortAscending = fields.isEmpty() || fields.first().second;
    applyOrder();
    // After a new order the first row becomes current, whoever was current before.
    current = listed.isEmpty() ? -1 : 0;
    taf2Person();
}

void Tgarde::setjadval()
{
    // While FormShow is still loading settings and rows, filter events are ignored. FormShow sets
    // the flag at its end and then calls this method itself.
    if (!blnFirstOpen)
        return;
    // Any ordinary filtering leaves the view of hand-picked persons. The picks themselves are
    // kept.
    ch_filter_entekhab = false;
    if (str_exit)
        phoneSearch();
    // The person is remembered by code because positions in listed change with the filter.
    const int keep = currentPerson() ? currentPerson()->code() : 0;
    const personslist::Filter f = setquery();
    // A row must pass the filter and, if a phone search is in force, be among its codes. A phone
    // search that found nobody is an empty set, not a missing one, and so hides every row.
    listed.clear();
    for (int i = 0; i < rows.size(); ++i)
        if (f.matches(rows[i]) && (!phoneRestriction || phoneRestriction->contains(rows[i].code())))
            listed << i;
    applyOrder();
    // The new current row is chosen in three steps: the person matching the typed text, else the
    // one who was current before, else the first row. An empty list leaves -1.
    current = -1;
    if (!ch && !f.text.trimmed().isEmpty()) {
        // locate gives an index into rows, and indexOf turns it into a position in listed. For
        // example, row 7 in listed = {4, 7, 9} becomes position 1.
        const int at = personslist::locate(rows, listed, nserach, f.text);
        if (at >= 0)
            current = int(listed.indexOf(at));
    }
    if (current < 0)
        for (int i = 0; i < listed.size() && current < 0; ++i)
            if (listedRow(i).code() == keep)
                current = i;
    if (current < 0 && !listed.isEmpty())
        current = 0;
    taf2Person();
}

void Tgarde::phoneSearch()
{
    // The lookup runs only for a phone search with some text. In every other case the old
    // restriction is dropped, or it would go on hiding persons under another kind of search.
    if (nserach == personslist::ByPhones && !edit1.trimmed().isEmpty())
        phoneRestriction = personslist::phoneCodes(edit1);
    else
        phoneRestriction.reset();
}

void Tgarde::FormShow()
{
    // Keeps setjadval quiet until the settings, groups and rows are there.
    blnFirstOpen = false;
    // The settings are fetched together at the start, as the steps below and shown() read them.
    takeSettings({kSetting308Currency, kSetting563Decimals, garde_detail::kEnterSearchSetting, kSetting662PersonSubgroups,
                  kSetting691PersonSecondCode, kSetting636PhonesUpdated, garde_detail::kSortSetting, garde_detail::kSearchSetting});
    fill_tblx();
    loadGroups();
    set_taf2_panel();
    QSqlDatabase db = connection();
    QString error;
    // Every balance agrees with the postings before the list shows them.
    if (!SqlRun::exec(db, QStringLiteral("SELECT spname_mo_update()"), {}, &error))
        writeTextLog(QStringLiteral("Tgarde"), error);
    loadList();
    loadDetailRows();
    cmb_Just_sanad_hesabdari = 0;
    if (!kol)
        kol = new Tkol;
    const QString today = solar::today();
    // Every date box starts on today, so each range is valid from the beginning.
    edit_date1 = edit_date2 = datebedehe1 = datebedehe2 = today;
    bool ok = false;
    const int sortColumn = setting(garde_detail::kSortSetting).trimmed().toInt(&ok);
    // A stored value that isn't a number or lies outside gridFields is ignored. For example, "3"
    // stands for the field "name".
    if (ok && sortColumn >= 0 && sortColumn < gridFields().size())
        sortField = gridFields()[sortColumn], sortAscending = true;
    const int search = setting(garde_detail::kSearchSetting).trimmed().toInt(&ok);
    // A missing or out-of-range stored kind falls back to the search by name.
    nserach = ok && search >= 0 && search < personslist::searchCaptions().size() ? search : personslist::ByName;
    focused = QStringLiteral("edit1");
    if (::data)
        ::data->DaysEvent(garde_detail::kOpenedEvent);
    blnFirstOpen = true;
    setjadval();
    // The window opens on the first row, whatever row setjadval chose.
    current = listed.isEmpty() ? -1 : 0;
    taf2Person();
}

void Tgarde::FormClose()
{
    // Stores the search kind so that the next FormShow starts with it.
    TSettings::SaveSettings(garde_detail::kSearchSetting, QString::number(nserach), QStringLiteral("فيلد جستجوي گردش اشخاص"));
    closed = true;
}

void Tgarde::tabChange() { setjadval(); }

void Tgarde::nserachChange()
{
    // Text typed for one kind of search makes no sense for another, so the boxes and the phone
    // restriction are emptied before the list is filtered again.
    edit1.clear();
    cod_n.clear();
    visitorName.clear();
    phoneRestriction.reset();
    setjadval();
}

void Tgarde::edit1Change()
{
    // The period view reads the list again; a phone search's narrowing goes with its text.
    if (period)
        loadList();
    phoneRestriction.reset();
    // Without the Enter setting, the list follows each change of the text.
    if (!settingOn(garde_detail::kEnterSearchSetting))
        setjadval();
}

void Tgarde::edit1Enter()
{
    // If typing has already filtered the list, Enter just moves on to it; otherwise this is where
    // the search is carried out.
    if (settingOn(garde_detail::kEnterSearchSetting)) {
        phoneSearch();
        setjadval();
        return;
    }
    focused = QStringLiteral("list_n");
}

void Tgarde::edit1Exit()
{
    // With this flag set, setjadval brings the phone restriction up to date before filtering, so a
    // phone search takes effect on leaving the box.
    str_exit = true;
    setjadval();
}

void Tgarde::chClick() { setjadval(); }

void Tgarde::ch_filter_entekhabClick()
{
    // Switching the check off goes back to the normal filters. Switching it on bypasses setquery,
    // so picked persons show even if the other boxes would exclude them.
    if (!ch_filter_entekhab) {
        setjadval();
        return;
    }
    // The rows picked by hand alone; with none picked every loaded row shows.
    listed.clear();
    for (int i = 0; i < rows.size(); ++i)
        if (picked.isEmpty() || picked.contains(rows[i].code()))
            listed << i;
    applyOrder();
    current = listed.isEmpty() ? -1 : 0;
    taf2Person();
}

void Tgarde::togglePicked()
{
    const personslist::Row *p = currentPerson();
    if (!p)
        return;
    // remove returns false when the code wasn't in the set, and then it is added. The picks are
    // kept by code and so survive sorting and reloading.
    if (!picked.remove(p->code()))
        picked.insert(p->code());
}

void Tgarde::ChMABClick() { setjadval(); }

namespace {

QString withGroups(const QString &typed)
{
    // Takes the text to plain form and formats it afresh, so the result doesn't depend on
    // separators typed before. An amount that can't be formatted is given back as typed, so that
    // the user's input isn't lost while editing.
    const QString plain = TAmounts::ada2(numtext::normalize(typed));
    if (plain.isEmpty())
        return plain;
    try {
        return TAmounts::vel(plain);
    } catch (...) {
        return typed;
    }
}

}

void Tgarde::AZMABChange() { AZMAB = withGroups(AZMAB); }

void Tgarde::TAMABChange() { TAMAB = withGroups(TAMAB); }

bool Tgarde::rangeExit(QString &from, QString &to, const QString &fromBox, bool amounts)
{
    // An empty upper box counts as 0, so a lower limit of 500 with nothing above it is refused as
    // a wrong range.
    if (to.trimmed().isEmpty())
        to = QStringLiteral("0");
    // Amounts have their formatting taken off before parsing, while codes are only normalized and
    // trimmed. Text that isn't a whole number counts as 0.
    const auto number = [amounts](const QString &t) -> qint64 {
        const QString plain = amounts ? TAmounts::ada(numtext::normalize(t)) : numtext::normalize(t).trimmed();
        return numtext::parseInteger(plain).value_or(0);
    };
    // From 500 to 300 is refused: both boxes go back to 0, the focus returns to the lower box and
    // the list isn't filtered. Equal ends are allowed and select a single value.
    if (number(to) < number(from)) {
        tell(garde_detail::kRange, mtError);
        from = to = QStringLiteral("0");
        focused = fromBox;
        return false;
    }
    setjadval();
    return true;
}

void Tgarde::AZMABExit()
{
    // The order of the two limits isn't tested here, since the upper one may not be typed yet.
    // TAMABExit does that.
    if (AZMAB.trimmed().isEmpty())
        AZMAB = QStringLiteral("0");
    setjadval();
}

void Tgarde::TAMABExit() { rangeExit(AZMAB, TAMAB, QStringLiteral("AZMAB"), true); }

void Tgarde::chdatebedeheClick() { setjadval(); }

bool Tgarde::dateExit(const QString &date, const QString &box)
{
    // A refused date puts the focus back on its box, and the false result tells the caller not to
    // filter with it.
    if (!TDateChecks::test_date(date, 1, true)) {
        focused = box;
        return false;
    }
    return true;
}

void Tgarde::datebedehe1Exit()
{
    if (dateExit(datebedehe1, QStringLiteral("datebedehe1")))
        setjadval();
}

void Tgarde::datebedehe2Exit()
{
    if (!dateExit(datebedehe2, QStringLiteral("datebedehe2")))
        return;
    // The dates are compared as text, which gives calendar order for year-first dates of fixed
    // width: "1402/09/30" comes before "1402/10/01". A reversed range sets both ends to today.
    if (datebedehe2 < datebedehe1) {
        tell(garde_detail::kRange, mtError);
        datebedehe1 = datebedehe2 = solar::today();
        focused = QStringLiteral("datebedehe1");
        return;
    }
    setjadval();
}

void Tgarde::chcodClick() { setjadval(); }

void Tgarde::azcodExit()
{
    if (azcod.trimmed().isEmpty())
        azcod = QStringLiteral("0");
    setjadval();
}

void Tgarde::tacodExit() { rangeExit(azcod, tacod, QStringLiteral("azcod"), false); }

void Tgarde::cod_nExit()
{
    const int code = numtext::parseInt32(cod_n.trimmed()).value_or(0);
    // An empty box, a zero or text that isn't a number removes the visitor from the filter and
    // shows the list without it.
    if (code == 0) {
        cod_n.clear();
        visitorName.clear();
        setjadval();
        return;
    }
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("SELECT COALESCE(fname, ''), COALESCE(name, ''), COALESCE(secondcode::text, '') FROM name_mo WHERE code = ?"));
    q.addBindValue(code);
    if (q.exec() && q.next()) {
        visitorName = (q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString()).trimmed();
        setjadval();
        return;
    }
    tell(garde_detail::kNoPerson, mtError);
    cod_n.clear();
    visitorName.clear();
}

void Tgarde::code_btnClick()
{
    const PickedRow row = Pickers::choose({.kind = PickKind::Person, .search = cod_n, .callerCode = 11});
    // Leaving the picker without a choice changes nothing. A chosen code goes through cod_nExit,
    // so it gets the same lookup and filtering as a typed one.
    if (!row.chosen)
        return;
    cod_n = row.code;
    cod_nExit();
    focused = QStringLiteral("list_n");
}

QList<Tgarde::Group> Tgarde::visibleGroups() const
{
    if (groupSearch.trimmed().isEmpty())
        return groups;
    QList<Group> out;
    // The search text and the group names are folded in the same way, so that spellings folded
    // alike match each other. Blank text gives all groups.
    const QString wanted = GoodsSearch::folded(groupSearch.trimmed());
    for (const Group &g : groups)
        if (GoodsSearch::folded(g.name).contains(wanted))
            out << g;
    return out;
}

void Tgarde::groupSearchChange()
{
    // The group list goes to its first row.
    const QList<Group> shown = visibleGroups();
    // If no group matches the text, the code becomes 0, which setquery treats as no group chosen.
    groupCode = shown.isEmpty() ? 0 : shown.first().code;
    setjadval();
}

void Tgarde::groupChange(int code)
{
    groupCode = code;
    setjadval();
}

void Tgarde::currentChange(int listedIndex)
{
    current = listedIndex;
    taf2Person();
}

// ---- the statement's choices and the period view

void Tgarde::ch1Click()
{
    // The date boxes go out of use with ch1, so the period limit on the list is lifted before the
    // period is worked out again.
    if (ch1)
        chLimitBedBes = false;
    chLimitBedBesClick();
}

void Tgarde::edit_date1Exit() { dateExit(edit_date1, QStringLiteral("edit_date1")); }

void Tgarde::edit_date2Exit() { dateExit(edit_date2, QStringLiteral("edit_date2")); }

void Tgarde::chLimitBedBesClick()
{
    // The voucher kind counts only while its combo shows. With ch1 on and no date limit it is
    // hidden, and a choice left in it has no effect.
    const bool kinds = shown(QStringLiteral("cmb_Just_sanad_hesabdari")) && cmb_Just_sanad_hesabdari != 0;
    if (!chLimitBedBes && !kinds) {
        // With no period before and none now, the loaded rows are still right and the read is
        // saved.
        if (!period)
            return;
        period.reset();
        QSqlQuery q(connection());
        // Going back to the full view drops the period's temporary tables. The pg_temp schema
        // limits this to the current connection's own tables.
        for (const char *t : {"tmp_gardesh_ashakhas_tmpshowjustasnadhesabdari", "tmp_gardesh_ashakhas_nottmpshowjustasnadhesabdari"})
            q.exec(QStringLiteral("DROP TABLE IF EXISTS pg_temp.%1").arg(QLatin1String(t)));
    } else {
        personslist::Period p;
        // The dates are filled in only when the limit is on, so a period may carry a voucher kind
        // alone.
        if (chLimitBedBes)
            p.from = edit_date1, p.to = edit_date2;
        p.withoutBefore = Mande_CHX;
        p.voucherKinds = kinds ? cmb_Just_sanad_hesabdari : 0;
        period = p;
    }
    // The period changes what is read from the database, so filtering the old rows would not be
    // enough.
    loadList();
    setjadval();
}

void Tgarde::Mande_CHXClick()
{
    // With the limit off, the list isn't read again; personStatement reads this check directly
    // when a statement opens.
    if (chLimitBedBes)
        chLimitBedBesClick();
}

void Tgarde::cmb_Just_sanad_hesabdariChange() { chLimitBedBesClick(); }

void Tgarde::Refresh()
{
    fill_tblx();
    QSqlDatabase db = connection();
    QString error;
    // Balances are brought up to date before the rows are read, in the same order as in FormShow.
    // The filters stay as set.
    if (!SqlRun::exec(db, QStringLiteral("SELECT spname_mo_update()"), {}, &error))
        writeTextLog(QStringLiteral("Tgarde"), error);
    loadList();
    setjadval();
}

// ---- statements

void Tgarde::BitBtn2Click() { personStatement(false); }

void Tgarde::btnTafziliClick()
{
    if (!enabled(QStringLiteral("btnTafzili")))
        return;
    personStatement(true);
}

void Tgarde::personStatement(bool secondDetail)
{
    const personslist::Row *p = currentPerson();
    if (!p)
        return;
    // The order of the dates matters only when the statement is limited by them. Equal dates give
    // one day.
    if (!ch1 && edit_date1 > edit_date2) {
        tell(garde_detail::kDateOrder, mtError);
        focused = QStringLiteral("edit_date1");
        return;
    }
    personstatement::Options o;
    o.dateLimit = !ch1;
    o.from = edit_date1;
    o.to = edit_date2;
    o.withoutBefore = Mande_CHX;
    // A check that was left on but is hidden for lack of permission doesn't count.
    o.settled = chTasviehFactors && shown(QStringLiteral("chTasviehFactors"));
    o.view = rb2 ? 2 : 1;
    if (secondDetail) {
        const Detail2Row &d = taf2Rows[taf2Listed[taf2Current]];
        o.secondDetail = true;
        // A second-detail row with a blank cotaf2 is passed as -1 instead of its code.
        o.detail2 = d.cotaf2.trimmed().isEmpty() ? -1 : d.codetaf2;
        o.detail2Name = d.sharh;
    }
    // Code and balance are copied before the statement opens. p points into rows, and a reload in
    // the meantime would leave it pointing at nothing valid.
    const int code = p->code();
    const Money shownBalance = p->money(QStringLiteral("man_n"));
    if (!kol)
        kol = new Tkol;
    if (!personstatement::open(*kol, code, o))
        return;
    openSub(QStringLiteral("Tkol"), *kol);
    // The statement's controller may be gone by the time openSub returns, so it is tested again.
    if (kol)
        kol->bouncedShown = false;
    // The balance in the list is the person's whole balance, so it is checked only after a full
    // statement.
    if (!secondDetail)
        resync(code, shownBalance);
}

void Tgarde::resync(int code, Money shownBalance)
{
    QSqlDatabase db = connection();
    QString error;
    // False with no error text means that nothing was stale, and the list stays as it is. False
    // with an error is logged, and the list is read again all the same, as it is after a real
    // refresh.
    if (!Balances::refreshWhenStale(db, code, shownBalance, &error)) {
        if (error.isEmpty())
            return;
        writeTextLog(QStringLiteral("Tgarde"), error);
    }
    loadList();
    setjadval();
    // setjadval may have moved to the person matching the search text, so the one whose statement
    // was open is looked up again by code. If the filter no longer lists them, current stays where
    // setjadval put it.
    for (int i = 0; i < listed.size(); ++i)
        if (listedRow(i).code() == code)
            current = i;
    taf2Person();
}

void Tgarde::updatephonsClick()
{
    // Answer 1 alone goes on; any other leaves the phones as they are.
    if (ask(QStringLiteral("کاربر محترم این عمل ممکن است زمان بر باشد آیا ادامه میدهید؟"), mtConfirmation, 2, 2) != 1)
        return;
    QSqlDatabase db = connection();
    QString error;
    if (!SqlRun::exec(db, QStringLiteral("SELECT updatephonsperson()"), {}, &error)) {
        tell(QStringLiteral("بروز رسانی تلفن ها انجام نشد") + QLatin1Char('\n') + error, mtError);
        return;
    }
    // The setting is stored only after the update has succeeded, then taken again so that shown()
    // hides the button at once.
    TSettings::SaveSettings(kSetting636PhonesUpdated, QStringLiteral("1"), QStringLiteral("بروز رسانی تلفن ها"));
    takeSettings({kSetting636PhonesUpdated});
    loadList();
    setjadval();
}

void Tgarde::Button3Click() { FormRegistry::openModal(QStringLiteral("Tgozsaveprint"), {}); }

void Tgarde::Button4Click()
{
    // The listed persons by code: the picture grid reads their pictures itself.
    QStringList codes;
    // The codes go in the order on screen, after filters and sorting, as text such as "12,15,40".
    for (int i = 0; i < listed.size(); ++i)
        codes << QString::number(listedRow(i).code());
    FormRegistry::openModal(QStringLiteral("TCreatePic_FRM"), {{QStringLiteral("codes"), codes.join(QLatin1Char(','))},
                                                              {QStringLiteral("PicField"), QStringLiteral("pic")},
                                                              {QStringLiteral("TitleField"), QStringLiteral("fname")},
                                                              {QStringLiteral("TitleField2"), QStringLiteral("name")}});
}

void Tgarde::tala_gardClick()
{
    const personslist::Row *p = currentPerson();
    if (!p)
        return;
    FormRegistry::openModal(QStringLiteral("Tgar_vaz"),
                            {{QStringLiteral("Codeperson"), QString::number(p->code())}, {QStringLiteral("name"), p->text(QStringLiteral("name"))}});
}

// ---- the lower panel

void Tgarde::loadDetailRows()
{
    // The rows of all persons are read in one go and grouped by person code, so moving through the
    // list needs no query. The maps are emptied first, or a second load would add each line twice.
    phoneLines.clear();
    otherLines.clear();
    creditLines.clear();
    QSqlQuery q(connection());
    // High precision makes the driver hand numerics over as text, so large amounts aren't rounded
    // through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // Phones (rows of kind 0 under classification "!") and other data (1 under "&").
    if (q.exec(QStringLiteral("SELECT d.idmaster, d.va, COALESCE(t.sharh, ''), COALESCE(d.comment, '') FROM detailtbl d "
                              "JOIN tabaghehbandi t ON t.code = d.tabaghehbandiid "
                              "AND ((d.va = 0 AND t.va = '!') OR (d.va = 1 AND t.va = '&')) ORDER BY d.id")))
        while (q.next())
            (q.value(1).toInt() == 0 ? phoneLines : otherLines)[q.value(0).toInt()] << DetailLine{q.value(2).toString(), q.value(3).toString()};
    // Credit rows (kind 4) titled by their second-detail account, else the overall credit.
    if (q.exec(QStringLiteral(
            "SELECT d.idmaster, COALESCE(t.sharh, 'اعتبار کلي'), COALESCE(d.darfn, 0)::numeric, COALESCE(d.darfm, 0)::numeric, "
            "CASE WHEN btrim(d.comment) ~ '^-?[0-9]+(\\.[0-9]+)?$' THEN btrim(d.comment)::numeric ELSE 0 END "
            "FROM detailtbl d LEFT JOIN taf2 t ON t.codetaf2 = d.tabaghehbandiid WHERE d.va = 4 ORDER BY d.id")))
        while (q.next())
            creditLines[q.value(0).toInt()] << Credit{q.value(1).toString(), SqlValues::moneyOrZero(q.value(2)),
                                                      SqlValues::moneyOrZero(q.value(3)), SqlValues::moneyOrZero(q.value(4))};
}

QList<Tgarde::DetailLine> Tgarde::phones() const
{
    const personslist::Row *p = currentPerson();
    // A person without lines gives an empty list, and so does having no current person.
    return p ? phoneLines.value(p->code()) : QList<DetailLine>();
}

QList<Tgarde::DetailLine> Tgarde::otherData() const
{
    const personslist::Row *p = currentPerson();
    return p ? otherLines.value(p->code()) : QList<DetailLine>();
}

QList<Tgarde::Credit> Tgarde::credits() const
{
    const personslist::Row *p = currentPerson();
    if (!p)
        return {};
    // A person without credit rows gets one line titled as the overall credit with zero amounts,
    // so the panel is empty only when no person is current.
    const QList<Credit> c = creditLines.value(p->code());
    return c.isEmpty() ? QList<Credit>{Credit{QStringLiteral("اعتبار کلي"), {}, {}, {}}} : c;
}
