/*
 * Keeps the tick boxes that choose what a new fiscal year takes over, and carries the chosen data
 * from the old year's schema into the new one. Choices::click() changes the ticks and locks
 * through the rule tables, and run() reads them back through carries() and withBalance(). run()
 * goes through numbered steps in a fixed order, copying the rows of tableList() that bear each
 * number and calling database routines between them, and the first failure stops the rest. It
 * neither begins nor commits a transaction, so undoing a half-done carry is up to the caller.
 * While it works it changes the session's fiscal start date and may leave another search path
 * current; both are put back.
 */
#include "companies/NewYear.h"
#include "core/db/SchemaName.h"
#include "core/db/SqlRun.h"
#include "core/db/Session.h"
#include "treasury/paid/checkbooks/ChequeBook.h"
#include "treasury/received/cheques/Checkque_daryafti.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <initializer_list>

namespace NewYear {

namespace {

using B = Box;

// The last value is true for exactly the four boxes whose withBalance() run() hands to an opening
// routine: persons, goods, banks and cash boxes. A box given the flag here needs a routine there
// that takes it.
const std::array<BoxInfo, kBoxCount> kBoxes{{
    {B::PersonGroups, "chPersonGroups", "گروه اشخاص", false},
    {B::Persons, "chPersons", "شخص", true},
    {B::GoodsGroups, "chGoodsGroups", "گروه کالا", false},
    {B::Goods, "chGoods", "کالا", true},
    {B::Consignment, "chConsignment", "کالاهای امانی", false},
    {B::Units, "chUnits", "واحدهاي اندازه گيري", false},
    {B::Warehouses, "chWarehouses", "انبارها", false},
    {B::Banks, "chBanks", "بانکها", true},
    {B::CashBoxes, "chCashBoxes", "صندوق ها", true},
    {B::ExpenseCodes, "chExpenseCodes", "گروه هزينه ها", false},
    {B::IncomeCodes, "chIncomeCodes", "گروه در آمدها", false},
    {B::AutoVoucherCodes, "chAutoVoucherCodes", "تعاريف کدهاي حسابداري ويژه سند اتومات", false},
    {B::Coding, "chCoding", "کدينگ حسابداري", false},
    {B::AccountGroups, "chAccountGroups", "گروه حسابهاي کل", false},
    {B::GeneralAccounts, "chGeneralAccounts", "حساب هاي کل", false},
    {B::SubsidiaryAccounts, "chSubsidiaryAccounts", "حساب هاي معين", false},
    {B::DetailGroups, "chDetailGroups", "گروه هاي تفضيلي", false},
    {B::Detail1, "chDetail1", "تفضيلي1", false},
    {B::Detail2, "chDetail2", "تفضيلي2", false},
    {B::Links, "chLinks", "ارتباطات", false},
    {B::ReceivedCheques, "chReceivedCheques", "چک هاي دريافتي", false},
    {B::IssuedCheques, "chIssuedCheques", "چک هاي پرداختي", false},
    {B::ChequeBooks, "chChequeBooks", "دسته چک ها", false},
    {B::Trust, "chTrust", "اسناد امانتي", false},
    {B::TrustReceived, "chTrustReceived", "دريافتي", false},
    {B::TrustPaid, "chTrustPaid", "پرداختي", false},
    {B::InstalmentsReceived, "chInstalmentsReceived", "اقساط دريافت نشده", false},
    {B::InstalmentsPaid, "chInstalmentsPaid", "اقساط  پرداخت نشده", false},
    {B::Users, "chUsers", "کاربران", false},
    {B::Settings, "chSettings", "تنظيمات نرم افزار", false},
    {B::Formulas, "chFormulas", "فرمول هاي توليد", false},
    {B::FollowUpGroups, "chFollowUpGroups", "گروه هاي پيگيري", false},
    {B::FollowUps, "chFollowUps", "پيگيري ها", false},
    {B::Classification, "chClassification", "طبقه بندي", false},
    {B::PhoneBook, "chPhoneBook", "دفترچه تلفن", false},
    {B::PrintLists, "chPrintLists", "ليست چاپ ها", false},
    {B::InvoiceSeries, "chInvoiceSeries", "سري فاکتور", false},
}};

// Shared by three places that must agree: the rule of the Coding box, the starting state in
// Choices::clear(), and the release in RuleRunner::apply().
const std::initializer_list<Box> kCodingDependents{B::AccountGroups, B::GeneralAccounts, B::SubsidiaryAccounts, B::DetailGroups,
                                                   B::Detail1, B::Detail2, B::Links};

// A rule of the boxes. Lock: while any trigger is ticked the targets are ticked and locked; when
// none is they are freed (and with `clearOnRelease` unticked too). Follow: the targets take the
// clicked box's tick, and with `lockWhenOff` are free only while it is ticked.
struct Rule {
    enum Kind { Lock, Follow } kind;
    // An initializer_list does not own its elements. These rules work because they are constants
    // at namespace scope, whose lists live as long as the program; a Rule built in a function and
    // returned would point at elements already gone.
    std::initializer_list<Box> triggers;
    std::initializer_list<Box> targets;
    bool flag;   // Lock: clearOnRelease; Follow: lockWhenOff
};

// With Banks and CashBoxes both ticked, unticking Banks changes nothing, since CashBoxes still
// holds the eight targets. Unticking CashBoxes as well clears them all, including ticks the user
// had set before the lock.
const Rule kAccountRule{Rule::Lock, {B::Banks, B::CashBoxes, B::ExpenseCodes, B::AutoVoucherCodes, B::PersonGroups, B::Persons},
                        {B::Coding, B::AccountGroups, B::GeneralAccounts, B::SubsidiaryAccounts, B::DetailGroups, B::Detail1,
                         B::Detail2, B::Links},
                        true};
// Its targets are themselves triggers of kAccountRule. Where both apply, this one has to run
// first, or the account rule would read the person boxes as they were before the click.
const Rule kPersonRule{Rule::Lock,
                       {B::FollowUps, B::Formulas, B::ReceivedCheques, B::IssuedCheques, B::InstalmentsReceived, B::InstalmentsPaid},
                       {B::PersonGroups, B::Persons},
                       true};
// Ticking Goods ticks and locks Warehouses. Unticking it again only frees Warehouses, which stays
// ticked until the user clears it, because the flag is false. The rules down to kFollowUpsRule
// release in the same way.
const Rule kWarehouseRule{Rule::Lock, {B::Goods, B::GoodsGroups, B::Formulas}, {B::Warehouses}, false};
const Rule kUnitsRule{Rule::Lock, {B::Goods}, {B::Units}, false};
const Rule kFormulaGoodsRule{Rule::Lock, {B::Formulas}, {B::Goods, B::GoodsGroups}, false};
const Rule kChequeBanksRule{Rule::Lock, {B::ReceivedCheques, B::IssuedCheques}, {B::Banks}, false};
const Rule kIssuedChequesRule{Rule::Lock, {B::IssuedCheques}, {B::CashBoxes, B::ExpenseCodes}, false};
const Rule kFollowUpsRule{Rule::Lock, {B::FollowUps}, {B::Users, B::FollowUpGroups}, false};

// What a click on each box applies, in order. A box without a row applies nothing.
struct ClickRules {
    Box box;
    std::initializer_list<Rule> rules;
};
// Only the row of the clicked box runs: a box ticked by a rule does not set off its own row. Each
// row therefore lists the rules further down the chain too, those that tick triggers ahead of
// those that read them. For ReceivedCheques, the first rule ticks Banks, the second ticks the
// person boxes, and kAccountRule then finds them ticked and locks the coding.
const ClickRules kClickRules[] = {
    {B::PersonGroups, {{Rule::Follow, {}, {B::Persons}, true}, kAccountRule}},
    {B::Persons, {{Rule::Follow, {}, {B::PersonGroups}, false}, kAccountRule}},
    {B::GoodsGroups, {{Rule::Follow, {}, {B::Goods}, true}, kWarehouseRule}},
    {B::Goods, {{Rule::Follow, {}, {B::GoodsGroups}, false}, kUnitsRule, kWarehouseRule}},
    {B::Formulas, {kFormulaGoodsRule, kPersonRule, kAccountRule, kWarehouseRule, kUnitsRule}},
    {B::Banks, {kAccountRule}},
    {B::CashBoxes, {kAccountRule}},
    {B::ExpenseCodes, {kAccountRule}},
    {B::AutoVoucherCodes, {kAccountRule}},
    {B::IncomeCodes, {kAccountRule}},
    {B::Coding, {{Rule::Follow, {}, kCodingDependents, true}}},
    {B::ReceivedCheques, {kChequeBanksRule, kPersonRule, kAccountRule}},
    {B::IssuedCheques, {kChequeBanksRule, kIssuedChequesRule, kPersonRule, kAccountRule}},
    {B::Trust, {{Rule::Follow, {}, {B::TrustReceived, B::TrustPaid}, true}, kPersonRule, kAccountRule}},
    {B::InstalmentsReceived, {kPersonRule, kAccountRule}},
    {B::InstalmentsPaid, {kPersonRule, kAccountRule}},
    {B::FollowUps, {kFollowUpsRule, kPersonRule, kAccountRule}},
};

}

struct RuleRunner {
    static void apply(Choices &c, Box clicked, const Rule &r)
    {
        if (r.kind == Rule::Follow) {
            // Follow reads only the clicked box, whose new tick click() has already stored. Lock
            // ignores which box was clicked and looks at the present state of its triggers.
            const bool on = c.ticked_[int(clicked)];
            for (Box t : r.targets) {
                c.ticked_[int(t)] = on;
                if (r.flag)
                    c.locked_[int(t)] = !on;
            }
            return;
        }
        bool any = false;
        for (Box t : r.triggers)
            any = any || c.ticked_[int(t)];
        // There are three outcomes. With a trigger on, the target is ticked and locked; with none
        // on and the flag set, it is unticked and freed; with none on and no flag, it is freed and
        // keeps its tick.
        for (Box t : r.targets) {
            if (any)
                c.ticked_[int(t)] = true;
            else if (r.flag)
                c.ticked_[int(t)] = false;
            // A box has one lock flag and not a count of the rules holding it, so the rule applied
            // last decides. Keep this in mind when two rules of one click share a target.
            c.locked_[int(t)] = any;
        }
        // Released with their master box unticked, the coding's dependents stay locked.
        if (!any && !c.ticked_[int(B::Coding)] && std::find(r.targets.begin(), r.targets.end(), B::Coding) != r.targets.end())
            for (Box t : kCodingDependents)
                c.locked_[int(t)] = true;
    }
};

const std::array<BoxInfo, kBoxCount> &boxes() { return kBoxes; }

void Choices::clear()
{
    // The starting state must match what the rules would leave with nothing ticked. That is why
    // the boxes under Coding and Trust begin locked: their master boxes begin unticked.
    ticked_.fill(false);
    locked_.fill(false);
    balance_.fill(true);
    for (Box t : kCodingDependents)
        locked_[int(t)] = true;
    for (Box t : {B::TrustReceived, B::TrustPaid})
        locked_[int(t)] = true;
    // While this is true carries() ignores the ticks altogether. click() does not reset it, so the
    // user's choices count only after the caller has set it to false.
    everything = true;
}

void Choices::click(Box box, bool on)
{
    // A locked box refuses the click in both directions, so what a rule has ticked cannot be
    // unticked while the rule holds it.
    if (locked_[int(box)])
        return;
    // Stored before the rules run, because they read the clicked box from ticked_ and not from
    // `on`.
    ticked_[int(box)] = on;
    for (const ClickRules &c : kClickRules)
        if (c.box == box)
            for (const Rule &r : c.rules)
                RuleRunner::apply(*this, box, r);
}

bool Choices::carries(Box b) const
{
    if (everything)
        return true;
    // The cheques on trust count only while their master box leaves them free.
    if (b == B::TrustReceived || b == B::TrustPaid)
        return ticked_[int(b)] && !locked_[int(b)];
    // A lock does not matter for the other boxes: Units ticked and locked by Goods is carried like
    // a box the user ticked.
    return ticked_[int(b)];
}

// Each entry gives the table, its step, its box and whether identities are kept, then optionally a
// filter, replaced values, a column list and the append flag. B::Count stands for no box, so such
// a table is copied whatever is ticked. Within a step the tables go in list order. The step must
// be one that run() passes to tables(): a row with another number would never be copied, and no
// error would tell.
const std::vector<CopiedTable> &tableList()
{
    static const std::vector<CopiedTable> list{
        {"gsh", 2, B::PersonGroups, true},
        {"tbldetailedinfo", 3, B::Count, true},
        {"scale", 3, B::Count, true},
        {"g_kala", 3, B::Count, true},
        {"gkala", 3, B::GoodsGroups, true},
        {"anbarsiteselected", 3, B::Count, true},
        {"shenasekala_define", 3, B::Count, true},
        {"shenasekala_setting", 3, B::Count, true},
        {"kala_shenase_related", 3, B::Count, true},
        {"memo1", 7, B::Count, true},
        {"tax_information", 7, B::Count, true},
        {"smstext", 7, B::Count, true},
        {"city", 7, B::Count, true},
        {"car", 7, B::Count, true},
        {"fare", 7, B::Count, true},
        {"driver", 7, B::Count, true},
        {"tabdil_yekbechand", 7, B::Count, true},
        {"ktabdil_yekbechand", 7, B::Count, true},
        {"ktabdil_yekbechand_sh", 7, B::Count, true},
        {"pposh", 7, B::Count, true},
        {"sete", 7, B::Count, true},
        {"tblnotegroup", 7, B::Count, true},
        {"tblnote", 7, B::Count, true},
        {"tblnotegroupdetail", 7, B::Count, true},
        {"vahed", 8, B::Units, true},
        {"hazen", 8, B::ExpenseCodes, true, "", R"({"mab": "0"})"},
        {"l_dar", 8, B::IncomeCodes, true},
        {"tol", 8, B::Formulas, true},
        {"ktol", 8, B::Formulas, true},
        {"ktol_sh", 8, B::Formulas, true},
        {"g_hesab", 8, B::AccountGroups, true},
        {"ko", 8, B::GeneralAccounts, true},
        {"moe", 8, B::Count, true},
        {"rang", 8, B::Count, true},
        {"rang_kala", 8, B::Count, true},
        {"permission", 10, B::Count, true},
        {"g_taf", 10, B::DetailGroups, true},
        {"taf", 10, B::Detail1, true},
        {"rtion_gtaf_moe", 10, B::Links, true},
        {"taf2", 10, B::Detail2, true},
        {"coding", 10, B::AutoVoucherCodes, true},
        {"coding_bazagani", 10, B::Count, true},
        {"grouppeygiri", 10, B::FollowUpGroups, true},
        {"paygere_detial", 10, B::FollowUps, true},
        {"paygere", 10, B::FollowUps, true},
        {"anbar", 13, B::Warehouses, true},
        {"userk", 13, B::Users, true},
        {"tabaghehbandi", 13, B::Classification, true},
        {"setting", 15, B::Settings, true},
        {"tel", 16, B::PhoneBook, true},
        {"bank_kardkhan", 16, B::Count, true},
        {"levelpricecartkhan", 16, B::Count, true},
        {"definearz", 16, B::Count, true},
        {"reportslist", 16, B::PrintLists, false},
        {"tbldesignreportform", 16, B::PrintLists, false},
        {"reportparams", 16, B::PrintLists, false},
        {"tbljoinstables", 16, B::PrintLists, false},
        {"pch", 16, B::PrintLists, true},
        {"tblfieldstables", 16, B::PrintLists, true},
        {"tblselectedtables", 16, B::PrintLists, true},
        {"barcode", 16, B::Count, true},
        {"barcode_set", 16, B::Count, true},
        {"barcodketab", 16, B::Count, true},
        {"excel_master", 16, B::Count, true},
        {"excel_rule", 16, B::Count, true},
        {"excel_detail", 16, B::Count, true},
        {"srl_excel_rule", 16, B::Count, true},
        {"barcode_format", 16, B::Count, true},
        {"barcode_setting", 16, B::Count, true, "", "{}", "", true},
        {"talarmenu", 17, B::Count, true},
        {"talarmenudetail", 17, B::Count, true},
        {"talarqs", 17, B::Count, true},
        {"talarstateqs", 17, B::Count, true},
        {"talaranalys", 17, B::Count, true},
        {"tb_mah", 17, B::Count, true},
        {"tb_ruz", 17, B::Count, true},
        {"tb_sal", 17, B::Count, true},
        {"tb_taghvim", 17, B::Count, true},
        {"tbl_day", 17, B::Count, true},
        {"teachersalon", 17, B::Count, true},
        {"majles", 17, B::Count, true},
        {"contractmajles", 17, B::Count, true, "WHERE o.datemajles >= $1"},
        {"talarvisit", 17, B::Count, true, "WHERE o.daterezerv >= $1"},
        {"baskolv2listpalet", 17, B::Count, true},
        {"baskolv2listvaretnaglieh", 17, B::Count, true},
        {"maliat", 17, B::Count, true},
        {"h_sherkat", 17, B::Count, true},
        {"premium", 17, B::Count, true},
        {"hokm_salary", 17, B::Count, true},
        {"hokm_kosorat_salary", 17, B::Count, true},
        {"hokm_mazaya_salary", 17, B::Count, true},
        {"salary_type_calculate", 17, B::Count, true},
        {"kind_debt", 18, B::Count, true},
        {"debt", 18, B::Count, true, "WHERE o.status IN (1, 5)"},
        {"bime_n", 18, B::Count, true},
        {"bime_kind", 18, B::Count, true},
        {"bime_sodoor", 18, B::Count, true},
        {"reshte", 18, B::Count, true},
        {"bimegar", 18, B::Count, true},
        {"karmozdkargozari", 18, B::Count, true},
        {"poorsantvizitor", 18, B::Count, true},
        {"postb", 18, B::Count, true},
        {"orderpic", 19, B::Count, true},
        {"tbl_master", 20, B::InvoiceSeries, true},
        {"kol", 20, B::Count, false, "WHERE o.va IN ('خ', 'ض')", "{}", "{codkol,noa,va,n_sanad,cod_n,date1,sharh,bed,bes,bag}"},
        {"tbl_form_user", 22, B::Count, false},
        {"tbl_grid_col_user", 22, B::Count, false},
        {"tbl_grid_user", 22, B::Count, false},
    };
    return list;
}

// The names end up inside SQL text, where they cannot be bound as values, so both must pass as
// schema names first. The error text shows the source before the target.
bool twoSchemas(const QString &h1, const QString &h2, QString *error)
{
    if (SchemaName::isSchemaName(h1) && SchemaName::isSchemaName(h2))
        return true;
    if (error)
        *error = QStringLiteral("not a company schema: ") + h1 + QLatin1Char(' ') + h2;
    return false;
}

// A null string means the setting could not be read; run() tests for that and stops before it
// changes anything.
QString searchPath(QSqlDatabase db, QString *error)
{
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT current_setting('search_path')"), {}, error) || !q.next())
        return {};
    return q.value(0).toString();
}

void setSearchPath(QSqlDatabase db, const QString &path)
{
    // The `false` makes the setting last for the session and not just for the transaction. The
    // result is not checked: after a failed statement PostgreSQL refuses this one too, and a
    // rollback takes back a path that was set inside the transaction.
    SqlRun::exec(db, QStringLiteral("SELECT set_config('search_path', ?, false)"), {path});
}

bool InsertTBL(QSqlDatabase db, const Context &c, const QString &table, const QString &filter, bool keepIdentity,
               const QString &values, const QString &columns, bool append, QString *error)
{
    if (!twoSchemas(c.source, c.target, error))
        return false;
    if (!SchemaName::isIdentifier(table)) {
        if (error)
            *error = QStringLiteral("not a table name: ") + table;
        return false;
    }
    // The copying itself is done by the database function. Its arguments are not in the order of
    // this method's parameters: the start date and `append` come before the columns. The columns
    // travel as an array literal such as {codkol,noa,va}; an empty text is no valid array, so
    // NULLIF passes NULL in its place.
    return SqlRun::exec(db, QStringLiteral("SELECT year_copy_table(?, ?, ?, ?, ?, ?::jsonb, ?, ?, NULLIF(?, '')::text[])"),
                        {c.source, c.target, table, filter, keepIdentity, values, c.start, append, columns}, error);
}

namespace {

// One step of the run: its statements in order, the first failure named by its step.
class Steps {
public:
    // The context, the choices and the error pointer are kept by reference, not copied, so a Steps
    // object must not outlive the arguments of run().
    Steps(QSqlDatabase db, const Context &c, const Choices &choices, QString *error) : db_(db), c_(c), choices_(choices), error_(error) {}

    // The step's tables; `filters` replaces the filter of the tables it names.
    bool tables(int step, const QHash<QString, QString> &filters = {})
    {
        for (const CopiedTable &t : tableList()) {
            // The step number is compared first, then the box. A table tied to no box skips the
            // question to `choices_`.
            if (t.step != step || (t.box != B::Count && !choices_.carries(t.box)))
                continue;
            QString error;
            const QString table = QString::fromLatin1(t.table);
            // A filter from `filters` takes the place of the table's own and is not joined to it.
            // Filters and values are decoded as UTF-8 because the filter of kol holds Persian
            // letters, which Latin-1 would garble.
            if (!InsertTBL(db_, c_, table, filters.value(table, QString::fromUtf8(t.filter)), t.keep, QString::fromUtf8(t.values),
                           QString::fromLatin1(t.columns), t.append, &error))
                return failed(QString::fromLatin1(t.table), error);
        }
        return true;
    }
    // A routine over the two schemas (and the start date, and a flag when given).
    bool routine(const char *name, const QVariantList &extra = {})
    {
        // One question mark is made for each argument: year_open_goods with a start date and a
        // flag becomes "SELECT year_open_goods(?, ?, ?, ?)", the two schemas first. The name goes
        // into the text as it is, so it must be a constant of this code and never user input.
        QVariantList args{c_.source, c_.target};
        args << extra;
        QStringList marks;
        for (int i = 0; i < args.size(); ++i)
            marks << QStringLiteral("?");
        QString error;
        if (!SqlRun::exec(db_, QStringLiteral("SELECT %1(%2)").arg(QLatin1String(name), marks.join(QStringLiteral(", "))), args, &error))
            return failed(QLatin1String(name), error);
        return true;
    }
    bool statement(const char *what, const QString &sql, const QVariantList &args)
    {
        QString error;
        if (!SqlRun::exec(db_, sql, args, &error))
            return failed(QLatin1String(what), error);
        return true;
    }
    // Lines returned by a carry of cheques: any one fails the run.
    bool lines(const char *what, const QStringList &failedLines)
    {
        if (failedLines.isEmpty())
            return true;
        return failed(QLatin1String(what), failedLines.join(QLatin1Char('\n')));
    }
    bool failed(const QString &what, const QString &error)
    {
        // The text reads like "gest: " followed by the server's message. It is written at most
        // once in a run, since run() tries no further step after a failure.
        if (error_)
            *error_ = what + QStringLiteral(": ") + error.trimmed();
        return false;
    }

private:
    QSqlDatabase db_;
    const Context &c_;
    const Choices &choices_;
    QString *error_;
};

}

bool run(QSqlDatabase db, const Context &c, const Choices &choices, const std::function<void(int)> &progress, QString *error)
{
    if (!twoSchemas(c.source, c.target, error))
        return false;
    // twoSchemas() accepts the same name twice, so this is tested apart: the copy would otherwise
    // read from and write to the same tables.
    if (c.source == c.target) {
        if (error)
            *error = QStringLiteral("a year cannot be carried into itself: ") + c.source;
        return false;
    }
    const QString path = searchPath(db, error);
    if (path.isNull())
        return false;
    int marks = 0;
    // The callback gets 100000, 200000 and so on up to 600000 at the sixth mark. A mark is made
    // even when the boxes of its part are unticked, so a complete run ends at the same figure
    // whatever was chosen.
    auto mark = [&] {
        if (progress)
            progress(++marks * 100000);
    };
    Steps s(db, c, choices, error);
    auto carries = [&](Box b) { return choices.carries(b); };
    auto balance = [&](Box b) { return choices.withBalance(b); };
    const bool goods = carries(B::Goods);

    // The balance choice does not decide whether the persons' routine runs, only the flag it
    // receives. Without the Persons box it is not called at all.
    bool ok = s.tables(2) && (!carries(B::Persons) || s.routine("year_open_persons", {c.start, balance(B::Persons)}));
    if (ok)
        mark();
    // The identifier stock keeps the old year's own columns; only its rows below 0 come along.
    ok = ok && s.tables(3)
         && s.statement("kardex_an_shenasekala", QStringLiteral("SELECT year_copy_identifier_stock(?, ?)"), {c.source, c.target});
    // Serials are opened only when the goods are carried with their balance. With the balance off,
    // year_open_goods still runs and is told so by its flag.
    ok = ok && (!goods || (s.routine("year_open_goods", {c.start, balance(B::Goods)})
                           && (!balance(B::Goods) || s.routine("year_open_serials", {c.start}))));
    if (ok)
        mark();
    // The three statements for banks, the cash row and cash boxes keep this order. The middle one
    // gets the source schema alone and runs whether or not either box is ticked. The calls of
    // tables() need no test here, as each one checks the boxes of its own tables.
    ok = ok && (!carries(B::Banks) || s.routine("year_open_banks", {c.start, balance(B::Banks)}))
         && s.statement("bank", QStringLiteral("SELECT year_cash_row_balance(?)"), {c.source})
         && (!carries(B::CashBoxes) || s.routine("year_open_cash", {c.start, balance(B::CashBoxes)}))
         && s.tables(7) && s.routine("year_open_staff_loans") && s.routine("year_open_orders", {c.start}) && s.tables(8)
         && (!carries(B::Consignment) || s.routine("year_open_consignment", {c.start})) && s.tables(10);
    if (ok)
        mark();
    // The cheque models date the first receipt of an opening cheque at the fiscal year's start:
    // the new year's while its cheques are saved.
    struct NewYearStart {
        // This initializer runs before the constructor's body, so it holds the old date when the
        // body overwrites it. The destructor puts the date back when run() returns, failed or not.
        // Until then the issued-cheque steps further down see the new start date too.
        QString saved = session().FiscalStartDate;
        explicit NewYearStart(const QString &start) { session().FiscalStartDate = start; }
        ~NewYearStart() { session().FiscalStartDate = saved; }
    } newYearStart(c.start);
    // The old method leaves the whole job to one database routine. Otherwise the cheque model
    // carries the cheques of the old tables first, then those of the new ones, and the second call
    // is skipped when the first returns lines.
    if (ok && carries(B::ReceivedCheques)) {
        ok = c.oldChequeMethod ? s.routine("year_open_received_cheques")
                               : s.lines("checkque_daryafti", TCheckque_daryafti::SalmaliFromOldChecksTable(c.start, c.source, c.target, db))
                                     && s.lines("checkque_daryafti",
                                                TCheckque_daryafti::SalmaliFromNewChecksTable(c.start, c.source, c.target, db));
    }
    if (ok)
        mark();
    // Only the old method carries issued cheques here. With the new one they go together with
    // their books, after step 13.
    if (ok && c.oldChequeMethod && carries(B::IssuedCheques))
        ok = s.routine("year_open_issued_cheques");
    if (ok)
        mark();
    ok = ok && s.tables(13);
    // Called directly with the arguments in the same order as in InsertTBL(): identities not kept,
    // no replaced values, the start date, no append, and six named columns. The doubled quotes are
    // SQL escaping, so the filter arrives as WHERE o.va = '1'.
    if (ok && carries(B::InstalmentsReceived))
        ok = s.statement("gest", QStringLiteral("SELECT year_copy_table(?, ?, 'gest', 'WHERE o.va = ''1''', false, '{}', ?, false, "
                                                "'{date1,codp,sharh,mab,taf2,va}')"),
                         {c.source, c.target, c.start});
    if (ok && carries(B::InstalmentsPaid))
        ok = s.statement("gestp", QStringLiteral("SELECT year_copy_table(?, ?, 'gestp', 'WHERE o.va = ''1''', false, '{}', ?, false, "
                                                 "'{date1,codp,sharh,mab,taf2,va}')"),
                         {c.source, c.target, c.start});
    // The trust cheques pass only the first four arguments and leave the others to the database
    // side. carries() also demands here that the box is not locked.
    if (ok && carries(B::TrustReceived))
        ok = s.statement("chek_aman", QStringLiteral("SELECT year_copy_table(?, ?, 'chek_aman', 'WHERE o.va = ''1''')"), {c.source, c.target});
    if (ok && carries(B::TrustPaid))
        ok = s.statement("chekp_aman", QStringLiteral("SELECT year_copy_table(?, ?, 'chekp_aman', 'WHERE o.va = ''1''')"),
                         {c.source, c.target});
    if (ok && c.oldChequeMethod && carries(B::ChequeBooks))
        ok = s.routine("year_open_cheque_books");
    if (ok && !c.oldChequeMethod) {
        // The issued-cheque model carries its books and cheques, the old tables' first.
        const bool books = carries(B::ChequeBooks), issued = carries(B::IssuedCheques);
        // Both calls are made even when neither box is ticked; the two flags tell the model what
        // to take. A first call that returns lines keeps the second from running.
        ok = s.lines("checkque_pardakhti", IssuedChequeCarryOver::SalmaliFromOldChecksTable(c.source, c.target, issued, books, db))
             && s.lines("checkque_pardakhti", IssuedChequeCarryOver::SalmaliFromNewChecksTable(c.source, c.target, issued, books, db));
    }
    // Step 15 copies the setting table, so the update of its row 54 below has to come after it or
    // the copied row would bring the old value back.
    ok = ok && s.routine("year_open_contractor_parts") && s.tables(15);
    // The settings copied bring the old year's schema version: the next opening upgrades the schema.
    ok = ok && (!carries(B::Settings)
                || s.statement("setting", QStringLiteral("UPDATE %1 SET name = '14000101' WHERE code = 54")
                                              .arg(SchemaName::table(c.target, QStringLiteral("setting"))),
                               {}));
    // The new year's work calendar, unless the old year's calendar brought its year. The dealership's
    // cars come before the pictures, which then keep those of the carried cars only.
    const int year = c.start.left(4).toInt();
    const bool cars = c.softwareType == 15;
    // The order matters in two places. Step 17 copies tb_taghvim, so year_open_calendar comes
    // after it and can see which years are there; a start of "1404/01/01" asks for 1404.
    // year_open_cars fills bongkah_car in the target before step 19, whose picture filter reads
    // that table. A person code of 0 or below leaves out the projects or the trade-ins.
    ok = ok && s.tables(16) && s.tables(17)
         && s.statement("tb_taghvim", QStringLiteral("SELECT year_open_calendar(?, ?)"), {c.target, year}) && s.tables(18)
         && (!cars || s.routine("year_open_cars"))
         && s.tables(19, cars ? QHash<QString, QString>{{QStringLiteral("orderpic"),
                                                         QStringLiteral("WHERE o.orderid IN (SELECT c.codekhodro FROM %1 c)")
                                                             .arg(SchemaName::table(c.target, QStringLiteral("bongkah_car")))}}
                              : QHash<QString, QString>{})
         && s.tables(20)
         && (c.projectPerson <= 0 || s.routine("year_open_projects", {c.start, c.projectPerson}))
         && (c.tradeInPerson <= 0 || s.routine("year_open_trade_in", {c.tradeInPerson}))
         && (!c.motorcycles || s.routine("year_open_motorcycles", {c.start, c.motorcyclePrice})) && s.tables(22);
    if (ok)
        mark();
    // Put back whatever the steps made current (the cheque models make the new schema current).
    setSearchPath(db, path);
    return ok;
}

}
