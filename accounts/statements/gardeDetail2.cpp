// The persons list's second-detail panel: every (person, account) balance computed once into
// tmp_tblx_kol, the accounts in tmp_tblx with the current person's balances copied in on each
// move, the panel's search and its print (type 228); the list's own print (type 2).
#include "accounts/statements/Detail2Print.h"
#include "accounts/statements/garde.h"
#include "core/db/Detail2Balances.h"

#include "accounts/financial/ChoicePrint.h"
#include "core/db/FlagCodes.h"
#include "core/db/Permissions.h"

#include "core/db/CurrentUser.h"
#include "core/db/Settings.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/TextLog.h"
#include "core/db/WorkingTable.h"
#include "core/values/Amounts.h"
#include "core/values/Clock.h"
#include "core/values/NumberText.h"
#include "core/values/SolarCalendar.h"
#include "goods/GoodsSearch.h"
#include "reports/FormPrintMarks.h"
#include "reports/Report.h"
#include "reports/frmSelectPrint.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

void Tgarde::set_taf2_panel()
{
    // What the panel shows follows the user's flag (shown()); nothing else to set.
}

// Both tables are asked for before anything is computed, and a null pointer from either one skips
// the fill as a whole, so one table is not rebuilt without the other. taf2Person tests only
// whether tblx exists before it reads balances.
void Tgarde::fill_tblx()
{
    WorkingTable *pairs = workingTable(QStringLiteral("tblx_kol"), Detail2Balances::kPairsColumns);
    WorkingTable *accounts = workingTable(QStringLiteral("tblx"), Detail2Balances::kAccountsColumns);
    if (pairs && accounts)
        Detail2Balances::fill(*pairs, *accounts, QStringLiteral("Tgarde"));
}

void Tgarde::taf2Person()
{
    // Emptied before the early return: taf2Listed holds indices into taf2Rows, so the two must be
    // cleared together, and a move to no person leaves an empty panel.
    taf2Rows.clear();
    taf2Listed.clear();
    taf2Current = -1;
    const personslist::Row *p = currentPerson();
    if (!p || !taf2PanelShown() || !existingTable(QStringLiteral("tblx")))
        return;
    // With Taf2float off, a person whose codetaf is 12 sets the filter to 12; with it on, the
    // filter is emptied and no account is left out by codtaf.
    const int codetaf = p->value(QStringLiteral("codetaf")).toInt();
    // A person without a detail account keeps the filter the previous one left.
    if (codetaf > 0)
        taf2CodtafFilter = CurrentUser.Taf2float ? std::optional<int>() : std::optional<int>(codetaf);
    const Detail2Balances::PersonBalances b = Detail2Balances::forPerson(connection(), p->code(), QStringLiteral("Tgarde"));
    taf2Rows = b.rows;
    taf2Total = b.totalText;
    taf2Nature = b.nature;
    // Runs last because it indexes the rows just assigned and picks the current one.
    taf2_filter();
}

// Rebuilds taf2Listed from taf2Rows in memory, without a query, so it can run on each change of
// the search text. The rows keep their loaded order.
void Tgarde::taf2_filter()
{
    taf2Listed.clear();
    const QString typed = TafSearch_edt.trimmed();
    const personslist::Row *p = currentPerson();
    const int codetaf = p ? p->value(QStringLiteral("codetaf")).toInt() : 0;
    for (int i = 0; i < taf2Rows.size(); ++i) {
        const Detail2Row &r = taf2Rows[i];
        bool keep = true;
        // An empty box relies on the remembered taf2CodtafFilter, while typed text is limited by
        // the current person's own codetaf. For a person with codetaf 0 a typed search therefore
        // covers every account, even when an earlier person's filter is still set.
        if (typed.isEmpty()) {
            keep = !taf2CodtafFilter || r.codtaf == *taf2CodtafFilter;
        } else {
            if (!CurrentUser.Taf2float && codetaf > 0)
                keep = r.codtaf == codetaf;
            switch (ComboBox1) {
            case 0:
                // The code must match in full: typing 12 does not find 123.
                keep = keep && r.cotaf2 == numtext::normalize(typed);
                break;
            case 1:
                // Both sides are folded the same way before the comparison, and a match anywhere
                // in the name is enough.
                keep = keep && GoodsSearch::folded(r.sharh).contains(GoodsSearch::folded(typed));
                break;
            default:
                // An exact match on the balance, not a range. The balance is wrapped in an
                // optional so that text giving no amount compares unequal and keeps no row.
                keep = keep && Money::parse(numtext::normalize(typed)) == std::optional<Money>(r.sumCost);
                break;
            }
        }
        if (keep)
            taf2Listed << i;
    }
    // A position in taf2Listed, not in taf2Rows; go through taf2Listed to reach the row.
    taf2Current = taf2Listed.isEmpty() ? -1 : 0;
}

void Tgarde::TafSearch_edtChange() { taf2_filter(); }

void Tgarde::ComboBox1Change()
{
    // Text typed for one kind of search means nothing to the next. Clearing the string notifies
    // nobody, hence the explicit filter call.
    TafSearch_edt.clear();
    taf2_filter();
}

bool Tgarde::taf2_print_btnClick()
{
    if (taf2Listed.isEmpty())
        return false;
    taf2Report = std::make_unique<report::Report>();
    taf2Report->setTemplate(detail2print::design());
    QVector<QVector<QVariant>> data;
    // Only the rows the panel's filter keeps are printed. The values must stay in the order of the
    // field names passed to setDatasetRows below.
    for (int i : taf2Listed) {
        const Detail2Row &r = taf2Rows[i];
        data << QVector<QVariant>{r.codetaf2, r.sharh, r.cotaf2, r.va, r.codtaf, SqlValues::bind(r.sumCost), r.mah_n};
    }
    taf2Report->setDatasetRows(detail2print::kRows, {"codetaf2", "sharh", "cotaf2", "va", "codtaf", "sumcost", "mah_n"}, data,
                               detail2print::design().datasets.value(0).aliases);
    const report::CompanyLines company = report::companyLines();
    const detail2print::Memos m{solar::today(), Clock::time().toString(QStringLiteral("hh:mm:ss")), company.name, company.address,
                                company.phone};
    // The memos are captured by copy because the report is a member and its callback outlives this
    // function's locals.
    taf2Report->beforePage = [m](report::Report &r, int page) {
        if (page == 1)
            detail2print::fillMemos(r, m);
    };
    TfrmSelectPrint::runOver(nullptr, *taf2Report, detail2print::kType);
    return true;
}

// ---- the list's print (type 2)

bool Tgarde::excelAllowed() const { return Permissions::allowed(kFlag1558PersonTurnoverExportExcel); }

report::Report &Tgarde::listReport(const QList<int> &which)
{
    // The report object is created once and then refilled, so a reference or pointer to it stays
    // valid across calls, but its contents change with each call.
    if (!gardesh_FRX) {
        gardesh_FRX = std::make_unique<report::Report>();
        gardesh_FRX->beforePreview = [](report::Report &r) { report::addPreviewCaption(r, QStringLiteral("PageHeader1")); };
    }
    gardesh_FRX->setTemplate(personsprint::design());
    // While the list prints, each row's phones are the person's current ones.
    ShowTells = true;
    QHash<int, QString> tells;
    {
        QStringList codes;
        for (int i : which)
            codes << QString::number(rows[i].code());
        QSqlQuery q(connection());
        q.prepare(QStringLiteral("SELECT c, fn_tell(c) FROM unnest(?::int[]) AS c"));
        // One query serves all rows: codes 5 and 9 are bound as the array text {5,9}, and an empty
        // list gives {}, which returns nothing.
        q.addBindValue(QLatin1Char('{') + codes.join(QLatin1Char(',')) + QLatin1Char('}'));
        // The else pairs with the if, not the while. After a failed query tells stays empty and
        // the print goes on with the phones text already loaded in the rows.
        if (q.exec())
            while (q.next())
                tells.insert(q.value(0).toInt(), q.value(1).toString());
        else
            writeTextLog(QStringLiteral("Tgarde"), q.lastError().text());
    }
    static const QSet<QString> amounts{"man_f", "man_n", "etebar", "mabbedehe", "sumbed", "sumbes", "mandeh", "calcbed", "calcbes"};
    // Taken from the aliases, so the values built below line up with the columns whatever fields
    // the design names.
    QStringList columns;
    for (const report::FieldAlias &a : personsprint::aliases())
        columns << a.field;
    QVector<QVector<QVariant>> data;
    data.reserve(which.size());
    for (int i : which) {
        const personslist::Row &r = rows[i];
        QVector<QVariant> values;
        values.reserve(columns.size());
        // A null amount stays null instead of becoming a printed zero. The loaded phones text is
        // used only for a person the query did not return.
        for (const QString &c : columns) {
            if (c == QLatin1String("tells"))
                values << tells.value(r.code(), r.text(c));
            else if (amounts.contains(c))
                values << (r.value(c).isNull() ? QVariant() : QVariant::fromValue(r.money(c)));
            else
                values << r.value(c);
        }
        data << values;
    }
    gardesh_FRX->setDatasetRows(personsprint::kRows, columns, data, personsprint::aliases());
    ShowTells = false;
    // The header is filled when page 1 is produced, so it reads the filter as it stands then, not
    // as it stood when the rows were collected.
    gardesh_FRX->beforePage = [this](report::Report &r, int page) {
        if (page == 1)
            gardesh_FRXBeforePrint(r);
    };
    return *gardesh_FRX;
}

void Tgarde::gardesh_FRXBeforePrint(report::Report &r) const
{
    // Indexed by tab, so the order matters; qBound below turns an out-of-range tab such as 7 into
    // 3, the last text.
    static const QString tabs[] = {QStringLiteral("بدهکاران"), QStringLiteral("بستانکاران"), QStringLiteral("اشخاص بي حساب"),
                                   QStringLiteral("کليه اشخاص")};
    const personslist::Filter f = setquery();
    const report::CompanyLines company = report::companyLines(connection());
    personsprint::fillHeader(r, {.tab = tabs[qBound(0, tab, 3)], .debtDates = f.debtDates, .amounts = f.amounts, .codes = f.codes,
                                 .memos = {solar::today(), Clock::time().toString(QStringLiteral("hh:mm:ss")), company.name,
                                           company.address, company.phone}});
}

bool Tgarde::printList(const QList<int> &which, bool printing)
{
    // Tests the whole list rather than the rows passed in, before the report is filled or the
    // phones are queried.
    if (listed.isEmpty())
        return false;
    financial::printThroughChoice(listReport(which), printing, personsprint::kName, personsprint::kType, personsprint::kFolder,
                                  personsprint::kTitle);
    return true;
}

bool Tgarde::BitBtn9Click() { return printList(listed, false); }

bool Tgarde::BitBtn10Click() { return printList(listed, true); }

bool Tgarde::BitBtn5Click()
{
    // The picked rows in the list's order; none picked: every listed row.
    QList<int> which;
    // Walking listed gives the grid's order and leaves out picked persons the filter now hides. If
    // all of them are hidden, the result is empty and the whole list is previewed.
    for (int i : listed)
        if (picked.contains(rows[i].code()))
            which << i;
    return printList(which.isEmpty() ? listed : which, false);
}

bool Tgarde::BitBtn8Click()
{
    if (listed.isEmpty())
        return false;
    TPrintTemplates templates;
    templates.type = personsprint::kType;
    // A plain pointer to the report gardesh_FRX owns; the controller must outlive its use by the
    // opened window.
    templates.shown = &listReport(listed);
    openSub(QStringLiteral("TfrmSelectPrint"), templates);
    return true;
}
