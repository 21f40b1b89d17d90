// The persons list's second-detail panel: every (person, account) balance computed once into
// tmp_tblx_kol, the accounts in tmp_tblx with the current person's balances copied in on each
// move, the panel's search and its print (type 228); the list's own print (type 2).
#include "accounts/statements/Detail2Print.h"
#include "accounts/statements/garde.h"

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

namespace garde_detail2 {

constexpr int kPostedAccountsOnly = 566;

// The panel's natures, with the Persian kaf.
const QString kNatureSql = QStringLiteral("CASE WHEN COALESCE(%1, 0) = 0 THEN 'بي حساب' WHEN %1 < 0 THEN 'بدهکار' ELSE 'بستانکار' END");

QString natureOf(Money m)
{
    if (m.isZero())
        return QStringLiteral("بي حساب");
    return m.isNegative() ? QStringLiteral("بدهکار") : QStringLiteral("بستانکار");
}

}


void Tgarde::set_taf2_panel()
{
    // What the panel shows follows the user's flag (shown()); nothing else to set.
}

void Tgarde::fill_tblx()
{
    WorkingTable *pairs = workingTable(QStringLiteral("tblx_kol"),
                                       QStringLiteral("name_mo_code integer, tafcode integer, mah_n varchar(10), sumcost numeric(19,4)"));
    WorkingTable *accounts = workingTable(QStringLiteral("tblx"), QStringLiteral("codetaf2 integer NOT NULL, sharh varchar(100), cotaf2 integer, "
                                                                                "va integer, codtaf integer, sumcost numeric(19,4), mah_n varchar(10)"));
    if (!pairs || !accounts)
        return;
    // One grouped pass over the person postings for every pair; failures leave the panel empty.
    if (!pairs->insert(QStringLiteral("SELECT codkol, tafcode, %1, s FROM (SELECT codkol, tafcode, "
                                      "sum(COALESCE(bes, 0)) - sum(COALESCE(bed, 0)) AS s FROM kol "
                                      "WHERE codkol > 0 AND COALESCE(tafcode, 0) > 0 AND noa = 'm' GROUP BY codkol, tafcode) x")
                           .arg(garde_detail2::kNatureSql.arg(QStringLiteral("s")))))
        writeTextLog(QStringLiteral("Tgarde"), pairs->lastError());
    QString posted;
    QString value;
    TSettings::LoadSettings(garde_detail2::kPostedAccountsOnly, value);
    if (value.trimmed() == QLatin1String("1"))
        posted = QStringLiteral(" AND EXISTS (SELECT 1 FROM kol k WHERE k.tafcode = t.codetaf2)");
    if (!accounts->insert(QStringLiteral("SELECT t.codetaf2, t.sharh, t.cotaf2, t.va, t.codtaf, 0, 'بي حساب' FROM taf2 t "
                                         "WHERE COALESCE(t.codtaf, 0) NOT IN (SELECT code FROM taf WHERE como = 0 AND va = 7)")
                          + posted + QStringLiteral(" ORDER BY t.codetaf2")))
        writeTextLog(QStringLiteral("Tgarde"), accounts->lastError());
}

void Tgarde::taf2Person()
{
    taf2Rows.clear();
    taf2Listed.clear();
    taf2Current = -1;
    const personslist::Row *p = currentPerson();
    WorkingTable *accounts = existingTable(QStringLiteral("tblx"));
    if (!p || !taf2PanelShown() || !accounts)
        return;
    const int codetaf = p->value(QStringLiteral("codetaf")).toInt();
    // A person without a detail account keeps the filter the previous one left.
    if (codetaf > 0)
        taf2CodtafFilter = CurrentUser.Taf2float ? std::optional<int>() : std::optional<int>(codetaf);
    QSqlDatabase db = connection();
    QString error;
    const bool ok = SqlRun::exec(db, QStringLiteral("UPDATE pg_temp.tmp_tblx SET sumcost = 0, mah_n = 'بي حساب'"), {}, &error)
                 && SqlRun::exec(db, QStringLiteral("UPDATE pg_temp.tmp_tblx x SET sumcost = k.sumcost, mah_n = k.mah_n FROM pg_temp.tmp_tblx_kol k "
                                                    "WHERE k.tafcode = x.codetaf2 AND k.name_mo_code = ?"),
                                 {p->code()}, &error);
    if (!ok)
        writeTextLog(QStringLiteral("Tgarde"), error);
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    Money total;
    if (q.exec(QStringLiteral("SELECT codetaf2, COALESCE(sharh, ''), cotaf2, COALESCE(va, 0), COALESCE(codtaf, 0), COALESCE(sumcost, 0), "
                              "mah_n FROM pg_temp.tmp_tblx ORDER BY codetaf2")))
        while (q.next()) {
            const Money sum = SqlValues::moneyOrZero(q.value(5));
            total += sum;
            taf2Rows << Detail2Row{q.value(0).toInt(), q.value(1).toString(), q.value(2).isNull() ? QString() : q.value(2).toString(),
                                   q.value(3).toInt(), q.value(4).toInt(), sum.abs(), q.value(6).toString()};
        }
    // The footer covers every account, those the filter hides too.
    taf2Total = TAmounts::vel1(total.abs().toString());
    taf2Nature = garde_detail2::natureOf(total);
    taf2_filter();
}

void Tgarde::taf2_filter()
{
    taf2Listed.clear();
    const QString typed = TafSearch_edt.trimmed();
    const personslist::Row *p = currentPerson();
    const int codetaf = p ? p->value(QStringLiteral("codetaf")).toInt() : 0;
    for (int i = 0; i < taf2Rows.size(); ++i) {
        const Detail2Row &r = taf2Rows[i];
        bool keep = true;
        if (typed.isEmpty()) {
            keep = !taf2CodtafFilter || r.codtaf == *taf2CodtafFilter;
        } else {
            if (!CurrentUser.Taf2float && codetaf > 0)
                keep = r.codtaf == codetaf;
            switch (ComboBox1) {
            case 0:
                keep = keep && r.cotaf2 == numtext::normalize(typed);
                break;
            case 1:
                keep = keep && GoodsSearch::folded(r.sharh).contains(GoodsSearch::folded(typed));
                break;
            default:
                keep = keep && Money::parse(numtext::normalize(typed)) == std::optional<Money>(r.sumCost);
                break;
            }
        }
        if (keep)
            taf2Listed << i;
    }
    taf2Current = taf2Listed.isEmpty() ? -1 : 0;
}

void Tgarde::TafSearch_edtChange() { taf2_filter(); }

void Tgarde::ComboBox1Change()
{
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
    for (int i : taf2Listed) {
        const Detail2Row &r = taf2Rows[i];
        data << QVector<QVariant>{r.codetaf2, r.sharh, r.cotaf2, r.va, r.codtaf, SqlValues::bind(r.sumCost), r.mah_n};
    }
    taf2Report->setDatasetRows(detail2print::kRows, {"codetaf2", "sharh", "cotaf2", "va", "codtaf", "sumcost", "mah_n"}, data,
                               detail2print::design().datasets.value(0).aliases);
    const report::CompanyLines company = report::companyLines();
    const detail2print::Memos m{solar::today(), Clock::time().toString(QStringLiteral("hh:mm:ss")), company.name, company.address,
                                company.phone};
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
        q.addBindValue(QLatin1Char('{') + codes.join(QLatin1Char(',')) + QLatin1Char('}'));
        if (q.exec())
            while (q.next())
                tells.insert(q.value(0).toInt(), q.value(1).toString());
        else
            writeTextLog(QStringLiteral("Tgarde"), q.lastError().text());
    }
    static const QSet<QString> amounts{"man_f", "man_n", "etebar", "mabbedehe", "sumbed", "sumbes", "mandeh", "calcbed", "calcbes"};
    QStringList columns;
    for (const report::FieldAlias &a : personsprint::aliases())
        columns << a.field;
    QVector<QVector<QVariant>> data;
    data.reserve(which.size());
    for (int i : which) {
        const personslist::Row &r = rows[i];
        QVector<QVariant> values;
        values.reserve(columns.size());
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
    gardesh_FRX->beforePage = [this](report::Report &r, int page) {
        if (page == 1)
            gardesh_FRXBeforePrint(r);
    };
    return *gardesh_FRX;
}

void Tgarde::gardesh_FRXBeforePrint(report::Report &r) const
{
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
    templates.shown = &listReport(listed);
    openSub(QStringLiteral("TfrmSelectPrint"), templates);
    return true;
}
