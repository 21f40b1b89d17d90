/*
 * Drives an account's turnover window: a summary list and a detail list are read through one
 * request, with footers, ticks, notes, an average and drill-down to the source forms around them.
 * The summary is read by load or reopen, the detail by openDetail when it is first needed, and
 * SelectDBGrid (1 or 2) decides which list the sums, ticks and focus refer to. Reads and ticks go
 * through statementConnection, which can point to another company's schema, while notes and print
 * texts stay on the window's own connection. Options reach the database functions as temporary
 * marker tables, which must be created on the same connection before the summary is read.
 */
#include "accounts/statements/kol.h"

#include "accounts/statements/StatementAverage.h"
#include "core/db/DateChecks.h"
#include "core/db/FlagCodes.h"
#include "core/db/Permissions.h"
#include "core/db/SchemaName.h"
#include "core/db/SettingCodes.h"
#include "core/db/Settings.h"
#include "core/db/SqlRun.h"
#include "core/db/TextLog.h"
#include "core/db/Transaction.h"
#include "core/ui/FormRegistry.h"
#include "core/values/AmountText.h"
#include "core/values/Amounts.h"
#include "core/values/Dates.h"
#include "core/values/SolarCalendar.h"
#include "core/values/Tell.h"
#include "reports/Report.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <algorithm>

// A QPointer turns null by itself when the object is destroyed, so users of this global must test
// it first.
QPointer<Tkol> kol;

namespace kol_detail {

constexpr int kGregorianDatesSetting = 485;
// Values of code in the memo1 table, whose text column is also called memo1: row 7 holds the
// description for prints and row 11 the footnote.
constexpr int kDescriptionRow = 7;
constexpr int kFootnoteRow = 11;
const QString kStored = QStringLiteral("اطلاعات ثبت گرديد");
const QString kFootnoteTitle = QStringLiteral("پاورقي صورت حساب");

// The marker tables the movement functions test (merging, only or no accounting vouchers).
const char *const kMarkers[] = {"tmp_tmpshowalltogether", "tmp_tmpshowjustasnadhesabdari", "tmp_nottmpshowjustasnadhesabdari"};

}


// Text that is not a number gives 0, and numbers are held within 0 to 4, so "7" gives 4 and "-1"
// gives 0.
int Tkol::balanceDecimals()
{
    QString value;
    TSettings::LoadSettings(kSetting563Decimals, value);
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    return ok ? std::clamp(n, 0, 4) : 0;
}

Tkol::Tkol(QObject *parent) : TDocumentController(parent) {}

// Qt keeps named connections in a global list, so the second one has to be removed here. The
// handle used for close is a temporary that is gone before removeDatabase runs; a handle still
// held would make Qt warn that the connection is in use.
Tkol::~Tkol()
{
    const QString name = secondConnectionName();
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

// The object's address in hexadecimal keeps the names of windows open at the same time apart.
QString Tkol::secondConnectionName() const
{
    return QStringLiteral("kol_company_%1").arg(quintptr(this), 0, 16);
}

// Returns the other company's connection when the box is set and that connection is open, and
// otherwise falls back to the window's own without a message. Callers therefore always get a
// connection, but not always the chosen company's.
QSqlDatabase Tkol::statementConnection() const
{
    if (CheckBox2 && QSqlDatabase::contains(secondConnectionName())) {
        QSqlDatabase db = QSqlDatabase::database(secondConnectionName(), false);
        if (db.isOpen())
            return db;
    }
    return connection();
}

// Reads the summary anew and drops the detail, which belongs to the earlier request. A failed
// detail read is reported by openDetail and does not change the result here.
bool Tkol::load()
{
    QString error;
    sql3.clear();
    sql3Open = false;
    if (!statement::loadSummary(statementConnection(), request, sql1, &error)) {
        writeTextLog(QStringLiteral("Tkol"), error);
        tell(QStringLiteral("خواندن گردش حساب انجام نشد") + QLatin1Char('\n') + error, mtError);
        sql1.clear();
        return false;
    }
    summarySelection.clear();
    detailSelection.clear();
    // The last row becomes current, and -1 stands for an empty list; the methods that use the
    // position test for it.
    currentSummary = sql1.isEmpty() ? -1 : int(sql1.size()) - 1;
    if (SelectDBGrid == 2)
        openDetail();
    return true;
}

// Reads the detail once and then answers from memory. Whoever changes the request or the
// connection has to clear sql3Open first, or the old rows stay. An empty result counts as open as
// well.
bool Tkol::openDetail()
{
    if (sql3Open)
        return true;
    QString error;
    if (!statement::loadDetail(statementConnection(), request, sql3, &error)) {
        writeTextLog(QStringLiteral("Tkol"), error);
        tell(QStringLiteral("خواندن گردش تفصيلي انجام نشد") + QLatin1Char('\n') + error, mtError);
        sql3.clear();
        return false;
    }
    sql3Open = true;
    detailSelection.clear();
    currentDetail = sql3.isEmpty() ? -1 : int(sql3.size()) - 1;
    return true;
}

// Adds up the list that is on display, so the figure changes when the user switches between
// summary and detail.
Money Tkol::sumBed() const
{
    Money s;
    if (SelectDBGrid == 2)
        for (const auto &r : sql3)
            s += r.bed;
    else
        for (const auto &r : sql1)
            s += r.bed;
    return s;
}

Money Tkol::sumBes() const
{
    Money s;
    if (SelectDBGrid == 2)
        for (const auto &r : sql3)
            s += r.bes;
    else
        for (const auto &r : sql1)
            s += r.bes;
    return s;
}

// Currency statements keep the plain number text; the other kinds go through the vel1 formatting.
QString Tkol::amountText(Money m) const
{
    if (GardeshCaller == kCurrencyTurnover || GardeshCaller == kPersonCurrency)
        return m.toString();
    return TAmounts::vel1(m.toString());
}

// Answers by control name, and the order of the tests matters: a plain account hides its listed
// controls before any other rule is asked, so DBGrid1 stays hidden there even when SelectDBGrid is
// 2. Names without a rule are shown.
bool Tkol::shown(const QString &name) const
{
    static const QStringList personOnly{"Label6", "Label8", "CHTEADRESMOSHTARI"};
    static const QStringList hiddenForExpenses{"BitBtn5", "BitBtn6", "YADASHT", "BitBtn10", "DBGrid1",
                                               "Label6", "Label8", "chsarbargh", "chsave", "CHTEADRESMOSHTARI"};
    if (plainAccount && hiddenForExpenses.contains(name))
        return false;
    if (personOnly.contains(name))
        return GardeshCaller == kPerson;
    if (name == QLatin1String("list_k") || name == QLatin1String("BitBtn5"))
        return SelectDBGrid == 1;
    if (name == QLatin1String("DBGrid1"))
        return SelectDBGrid == 2;
    if (name == QLatin1String("Tik_btn"))
        return SelectDBGrid == 1 && GardeshCaller != kIncome && GardeshCaller != kExpense;
    if (name == QLatin1String("ch_showAllTogether"))
        return GardeshCaller == kPerson && SelectDBGrid == 1;
    if (name == QLatin1String("cmb_Just_sanad_hesabdari"))
        return SelectDBGrid == 1;
    if (name == QLatin1String("ComboBox2"))
        return CheckBox2;
    if (name == QLatin1String("Panel3"))
        return Panel3;
    if (name == QLatin1String("pnlSoratHesab"))
        return pnlSoratHesab;
    if (name == QLatin1String("pnlmemo"))
        return pnlmemo;
    if (name == QLatin1String("lb_mandeh_with_check_bargashti"))
        return bouncedShown;
    if (name == QLatin1String("btn_send_to_whatsapp"))
        return messengerShown;
    if (name == QLatin1String("AGHSAT"))
        return !AGHSAT.isEmpty();
    return true;
}

bool Tkol::enabled(const QString &name) const
{
    // The footnote panel holds the grids until it closes.
    if (name == QLatin1String("list_k") || name == QLatin1String("DBGrid1"))
        return !pnlSoratHesab;
    // go_to asks this same rule again, so a call that does not come from the button is held back
    // too.
    if (name == QLatin1String("BitBtn5"))
        return ShowGoTo != 10 && Permissions::allowed(kFlag268PersonTurnoverInfoMore) && !plainAccount;
    if (name == QLatin1String("BitBtn16"))
        return excelEnabled();
    return true;
}

bool Tkol::excelEnabled() const
{
    // The permission is asked for person statements; the other kinds may export without it.
    return GardeshCaller != kPerson || Permissions::allowed(kFlag1558PersonTurnoverExportExcel);
}

// The tables stay empty, as their mere existence is the signal. Old markers are dropped first, so
// switching the choice from 1 to 2 does not leave both in place, and a choice of 0 creates none.
void Tkol::makeMarkers(QSqlDatabase db)
{
    dropMarkers(db);
    QSqlQuery q(db);
    if (ch_showAllTogether && GardeshCaller == kPerson && SelectDBGrid == 1)
        q.exec(QStringLiteral("CREATE TEMP TABLE tmp_tmpshowalltogether (id integer)"));
    if (cmb_Just_sanad_hesabdari == 1)
        q.exec(QStringLiteral("CREATE TEMP TABLE tmp_tmpshowjustasnadhesabdari (id integer)"));
    else if (cmb_Just_sanad_hesabdari == 2)
        q.exec(QStringLiteral("CREATE TEMP TABLE tmp_nottmpshowjustasnadhesabdari (id integer)"));
}

void Tkol::dropMarkers(QSqlDatabase db)
{
    QSqlQuery q(db);
    // The pg_temp prefix limits the drop to this session's temporary tables, so a permanent table
    // of the same name is not touched. IF EXISTS allows the call when no marker was made.
    for (const char *t : kol_detail::kMarkers)
        q.exec(QStringLiteral("DROP TABLE IF EXISTS pg_temp.%1").arg(QLatin1String(t)));
}

// The total and its nature come from the rows, while the balance footer comes from Edit1. Code
// that changes Edit1 must do so before calling this.
void Tkol::recompute()
{
    Money total;
    for (const auto &r : sql1)
        total += r.net();
    SelectedMandeh = total;
    natureFooter = statement::natureOf(total);
    // Starts from the raw text so that a conversion that throws leaves something to show: Edit1
    // itself, or the last step that succeeded.
    QString balance = Edit1;
    try {
        if (TSettings::LoadSettings(kSetting308Currency)) {
            balance = TAmounts::ada2(Edit1);
            if (GardeshCaller != kPersonCurrency)
                balance = TAmounts::vel1(balance);
        } else {
            balance = TAmounts::vel1(TAmounts::ada2(Edit1));
        }
    } catch (...) {
    }
    balanceFooter = balance;
}

// Puts the window into its starting state over rows that are already loaded: markers left from
// earlier are dropped, panels closed and options cleared.
void Tkol::FormShow()
{
    dropMarkers(statementConnection());
    datem = TSettings::LoadSettings(kol_detail::kGregorianDatesSetting);
    QSqlDatabase db = connection();
    tozihprint = SqlRun::scalar(db, QStringLiteral("SELECT memo1 FROM memo1 WHERE code = ?"), {kol_detail::kDescriptionRow}).toString();
    pnlSoratHesab = false;
    Panel3 = false;
    pnlmemo = false;
    if (SelectDBGrid == 2)
        openDetail();
    if (sql3Open)
        currentDetail = int(sql3.size()) - 1;
    recompute();
    currentSummary = int(sql1.size()) - 1;
    // An empty list asks for the ticks stored in the database rather than for particular rows.
    if (SelectDBGrid == 1)
        RestoreTickedRows({});
    ch_showAllTogether = false;
    cmb_Just_sanad_hesabdari = 0;
    focused = SelectDBGrid == 2 ? QStringLiteral("DBGrid1") : QStringLiteral("list_k");
    if (refreshView)
        refreshView();
}

void Tkol::BitBtn6Click()
{
    // Switches to the detail list after it has been read; if the read fails, the summary stays in
    // view.
    if (SelectDBGrid == 1) {
        if (!openDetail())
            return;
        SelectDBGrid = 2;
        focused = QStringLiteral("DBGrid1");
    } else {
        SelectDBGrid = 1;
        focused = QStringLiteral("list_k");
    }
}

void Tkol::ch_showAllTogetherClick()
{
    QSqlDatabase db = statementConnection();
    // The markers must exist before loadSummary runs and on the same connection, because temporary
    // tables are visible only to the session that made them.
    makeMarkers(db);
    QString error;
    const bool ok = statement::loadSummary(db, request, sql1, &error);
    // The functions read the markers during the call: the merge stays until the box is cleared.
    if (!ok) {
        writeTextLog(QStringLiteral("Tkol"), error);
        tell(QStringLiteral("خواندن گردش حساب انجام نشد") + QLatin1Char('\n') + error, mtError);
    }
    summarySelection.clear();
    currentSummary = int(sql1.size()) - 1;
    // The closing balance is the running balance of the last row, rounded by the decimals setting.
    // It is stored before recompute, which builds the footer from it.
    if (!sql1.isEmpty())
        Edit1 = TAmounts::asha(balanceDecimals(), sql1.last().mandeh).toString();
    recompute();
}

// Setting one of the two print options clears the other; both may be off.
void Tkol::ch_print_bedClick()
{
    if (ch_print_bed)
        ch_print_bes = false;
}

void Tkol::ch_print_besClick()
{
    if (ch_print_bes)
        ch_print_bed = false;
}

// ---- ticks

void Tkol::toggleCurrent()
{
    // References are taken to the set and position of the active list, so the changes below go
    // straight into the members.
    QSet<int> &selection = SelectDBGrid == 2 ? detailSelection : summarySelection;
    int &current = SelectDBGrid == 2 ? currentDetail : currentSummary;
    const int count = SelectDBGrid == 2 ? int(sql3.size()) : int(sql1.size());
    if (current < 0 || current >= count)
        return;
    // QSet::remove tells whether the row was marked, so one call both clears a mark and detects a
    // missing one. The position then moves down, which lets repeated use mark neighbouring rows:
    // in a list of 5, position 3 goes to 4 and then stays there.
    if (!selection.remove(current))
        selection.insert(current);
    if (current + 1 < count)
        ++current;
}

void Tkol::selectAll_btnClick()
{
    QSet<int> &selection = SelectDBGrid == 2 ? detailSelection : summarySelection;
    const int count = SelectDBGrid == 2 ? int(sql3.size()) : int(sql1.size());
    for (int i = 0; i < count; ++i)
        selection.insert(i);
}

// Turns marked positions into the num_kol keys that the tick update needs. A QSet has no order,
// hence the sort; positions beyond the list, the opening row and rows without a positive key are
// left out.
QList<int> Tkol::selectedNumKols() const
{
    QList<int> keys;
    QList<int> rows = summarySelection.values();
    std::sort(rows.begin(), rows.end());
    for (int i : rows)
        if (i >= 0 && i < sql1.size() && !sql1[i].opening && sql1[i].num_kol > 0)
            keys << sql1[i].num_kol;
    return keys;
}

// Writes ticks in one transaction on the statement's connection. With clearAccount the account's
// earlier ticks are removed first, and a failure in the second update brings them back through the
// rollback.
void Tkol::setTicks(const QList<int> &numKols, bool on, bool clearAccount)
{
    QSqlDatabase db = statementConnection();
    Transaction work(db);
    QString error;
    bool ok = work.began();
    if (ok && clearAccount) {
        // The account's earlier ticks go; the kind decides which lines are the account's.
        switch (GardeshCaller) {
        case kPerson:
        case kPersonCurrency:
            ok = SqlRun::exec(db, QStringLiteral("UPDATE kol SET tik = 0 WHERE tik = 1 AND codkol = ? AND noa = 'm'"),
                              {Edit2.trimmed().toInt()}, &error);
            break;
        case kBank:
            ok = SqlRun::exec(db, QStringLiteral("UPDATE kol SET tik = 0 WHERE tik = 1 AND codkol = ? AND noa = 'd'"),
                              {Edit2.trimmed().toInt()}, &error);
            break;
        case kCashBox:
        case kCurrencyTurnover:
            ok = SqlRun::exec(db, QStringLiteral("UPDATE kol SET tik = 0 WHERE tik = 1 AND noa = 's' AND tafcode = ?"),
                              {cashBoxDetail}, &error);
            break;
        // Kinds not listed above have no clearing rule, so their earlier ticks remain.
        default:
            break;
        }
    }
    if (ok && !numKols.isEmpty()) {
        QStringList keys;
        for (int k : numKols)
            keys << QString::number(k);
        // The keys travel as one PostgreSQL array text, for example {12,15}, which the cast turns
        // into integers. Since they come from int values, they need no quoting.
        ok = SqlRun::exec(db, QStringLiteral("UPDATE kol SET tik = ? WHERE num_kol = ANY(?::integer[])"),
                          {on ? 1 : 0, QLatin1Char('{') + keys.join(QLatin1Char(',')) + QLatin1Char('}')}, &error);
    }
    if (ok)
        ok = work.commit();
    if (!ok) {
        work.rollback();
        writeTextLog(QStringLiteral("Tkol"), error);
        tell(QStringLiteral("ذخيره سطرهاي انتخابي انجام نشد") + QLatin1Char('\n') + error, mtError);
    }
}

// Rereads the summary but leaves marks and position alone, so callers must save what they need
// beforehand and restore it afterwards.
bool Tkol::reopen()
{
    QString error;
    if (!statement::loadSummary(statementConnection(), request, sql1, &error)) {
        writeTextLog(QStringLiteral("Tkol"), error);
        tell(QStringLiteral("خواندن گردش حساب انجام نشد") + QLatin1Char('\n') + error, mtError);
        return false;
    }
    return true;
}

void Tkol::restoreSummary(int row)
{
    // The row may lie beyond a list that became shorter: row 9 of 6 rows becomes 5, and -1 becomes
    // 0 unless the list is empty.
    currentSummary = sql1.isEmpty() ? -1 : std::clamp(row, 0, int(sql1.size()) - 1);
}

void Tkol::Tik_btnClick()
{
    if (SelectDBGrid != 1)
        return;
    // Position and keys are taken before the reread, since positions may mean other rows
    // afterwards. The marked rows replace the account's stored ticks rather than adding to them.
    const int row = currentSummary;
    const QList<int> keys = selectedNumKols();
    setTicks(keys, true, true);
    if (!reopen())
        return;
    RestoreTickedRows(keys);
    restoreSummary(row);
}

void Tkol::freeSelect_btnClick()
{
    // Marks in the detail list live in memory alone, so clearing the set is enough. In the summary
    // the stored ticks of the marked rows are cleared too, while those of unmarked rows stay.
    if (SelectDBGrid == 2) {
        detailSelection.clear();
        return;
    }
    const int row = currentSummary;
    setTicks(selectedNumKols(), false, false);
    summarySelection.clear();
    if (!reopen())
        return;
    restoreSummary(row);
}

// An empty list marks the rows whose stored tik is set; otherwise every row with one of the given
// keys is marked, except the opening row.
void Tkol::RestoreTickedRows(const QList<int> &numKols)
{
    summarySelection.clear();
    const QSet<int> keys(numKols.begin(), numKols.end());
    for (int i = 0; i < sql1.size(); ++i)
        if (numKols.isEmpty() ? sql1[i].tik : (!sql1[i].opening && keys.contains(sql1[i].num_kol)))
            summarySelection.insert(i);
}

// ---- drill-down

QString Tkol::formOfKind(const QString &va, bool fastInvoice)
{
    struct Kind {
        const char *letters;
        const char *form;
    };
    // Letters compare exactly: "p" and "P" open the same form, "z" and "Z" do not.
    static const Kind kinds[] = {
        {"rk", "Tkharid_f"},
        {"cbxqCKz", "Tchek_sa"},
        {"dpPvD", "Tcheks_s"},
        {"wWog", "Thav"},
        {"yYul", "Thavp"},
        {"^Z", "Tbarf"},
        {"8", "Thaval"},
    };
    // The length test is needed for the search below: contains finds an empty text in any string,
    // so an empty kind would open the first form, and "rk" would count as a single kind.
    if (va.size() != 1)
        return {};
    if (va == QLatin1String("f"))
        return fastInvoice ? QStringLiteral("Tfactor_fast") : QStringLiteral("Tfactor");
    // The two Persian letters are compared on their own because the table is read as Latin-1 and
    // cannot hold them.
    if (va == QStringLiteral("ش"))
        return QStringLiteral("Tcheckque_Pardakhti_View_frm");
    if (va == QStringLiteral("س"))
        return QStringLiteral("Tcheckque_darayafti_View_frm");
    for (const Kind &k : kinds)
        if (QString::fromLatin1(k.letters).contains(va))
            return QString::fromLatin1(k.form);
    return {};
}

void Tkol::go_to()
{
    // Opens the source document of the current summary row, passing each form the settings it is
    // given below, and rereads the statement if an invoice or transfer was changed.
    if (ShowGoTo == 10 || !enabled(QStringLiteral("BitBtn5")) || SelectDBGrid != 1)
        return;
    if (CheckBox2) {
        // With another company chosen the button shows that company's statement.
        ComboBox2Change();
        return;
    }
    if (currentSummary < 0 || currentSummary >= sql1.size())
        return;
    // A copy, not a reference, because a later reread replaces the rows.
    const statement::SummaryRow row = sql1[currentSummary];
    const QString form = formOfKind(row.va, TSettings::LoadSettings(kSetting484FastInvoice));
    if (form.isEmpty() || !FormRegistry::isRegistered(form))
        return;
    const QString number = QString::number(row.n_sanad);
    FormRegistry::Setup setup;
    if (form == QLatin1String("Tfactor")) {
        setup = {{QStringLiteral("caller"), QStringLiteral("2")}, {QStringLiteral("Open"), number},
                 {QStringLiteral("disable"), QStringLiteral("Gardesh_BTN")}};
    } else if (form == QLatin1String("Tfactor_fast")) {
        setup = {{QStringLiteral("Open"), number}};
    } else if (form == QLatin1String("Tkharid_f")) {
        setup = {{QStringLiteral("show_test"), QStringLiteral("1")}, {QStringLiteral("Open"), number}};
    } else if (form == QLatin1String("Tchek_sa") || form == QLatin1String("Tcheks_s")) {
        // The cheque forms are opened by cod_n and not by the voucher number. Tcheks_s gets it
        // without its sign, so -45 is passed as 45.
        setup = {{QStringLiteral("caller"), QStringLiteral("20")},
                 {QStringLiteral("statement"), QString::number(form == QLatin1String("Tcheks_s") ? std::abs(row.cod_n) : row.cod_n)}};
    } else if (form.startsWith(QLatin1String("Tcheckque_"))) {
        setup = {{QStringLiteral("Id_Check"), QString::number(row.cod_n)}, {QStringLiteral("IsForView"), QStringLiteral("1")}};
    } else if (form == QLatin1String("Thav")) {
        if (row.n_sanad <= 0)
            return;
        setup = {{QStringLiteral("caller"), QStringLiteral("20")}, {QStringLiteral("statement"), number}};
    } else if (form == QLatin1String("Thavp")) {
        setup = {{QStringLiteral("caller"), QStringLiteral("20")}, {QStringLiteral("statement"), number}};
    } else if (form == QLatin1String("Tbarf")) {
        // Two kinds open Tbarf: "Z" passes 1, and "^" passes 2.
        setup = {{QStringLiteral("kind"), row.va == QLatin1String("Z") ? QStringLiteral("1") : QStringLiteral("2")},
                 {QStringLiteral("show_test"), QStringLiteral("1")}, {QStringLiteral("Open"), number}};
    } else if (form == QLatin1String("Thaval")) {
        setup = {{QStringLiteral("Open"), number}};
    }
    const int code = row.code;
    const int result = FormRegistry::openModal(form, setup);
    // A changed invoice or transfer changes the statement: it is read again.
    if (result == 1 && (form == QLatin1String("Tfactor") || form == QLatin1String("Thaval"))) {
        if (!reopen())
            return;
        RestoreTickedRows({});
        // The row is found again by its code, since its position may have moved. After a transfer,
        // or when the code is gone, the last row becomes current.
        const auto it = std::find_if(sql1.cbegin(), sql1.cend(), [code](const statement::SummaryRow &r) { return r.code == code; });
        restoreSummary(form == QLatin1String("Thaval") || it == sql1.cend() ? int(sql1.size()) - 1 : int(it - sql1.cbegin()));
    }
}

// ---- notes, the print description and the footnote

void Tkol::YADASHTClick()
{
    if (GardeshCaller != kPerson || plainAccount)
        return;
    pnlmemo = true;
    focused = QStringLiteral("Memo1");
}

void Tkol::memoSave()
{
    if (!pnlmemo)
        return;
    // The note is written through the window's own connection, even while another company's
    // statement is shown. If this fails the panel stays open with the text in it; noteStored is
    // called after the panel has closed.
    QSqlDatabase db = connection();
    QString error;
    if (!SqlRun::exec(db, QStringLiteral("UPDATE name_mo SET memo1 = ? WHERE code = ?"), {Memo1, CODMEMO.trimmed().toInt()}, &error)) {
        tell(QStringLiteral("ثبت يادداشت انجام نشد") + QLatin1Char('\n') + error, mtError);
        return;
    }
    YADASHTRed = !Memo1.trimmed().isEmpty();
    pnlmemo = false;
    focused = QStringLiteral("list_k");
    if (noteStored)
        noteStored(CODMEMO.trimmed().toInt());
}

void Tkol::memoCancel()
{
    pnlmemo = false;
    focused = QStringLiteral("list_k");
}

void Tkol::tozihprintSave()
{
    // This is an update, so the row with code 7 has to exist beforehand.
    QSqlDatabase db = connection();
    QString error;
    if (!SqlRun::exec(db, QStringLiteral("UPDATE memo1 SET memo1 = ? WHERE code = ?"), {tozihprint, kol_detail::kDescriptionRow}, &error))
        tell(QStringLiteral("ثبت شرح چاپ انجام نشد") + QLatin1Char('\n') + error, mtError);
}

void Tkol::footnoteClick()
{
    QSqlDatabase db = connection();
    // The text is read each time the panel opens, so an edit that was cancelled does not come
    // back. While the panel is open, enabled holds both lists.
    footnote = SqlRun::scalar(db, QStringLiteral("SELECT memo1 FROM memo1 WHERE code = ?"), {kol_detail::kFootnoteRow}).toString();
    pnlSoratHesab = true;
    focused = QStringLiteral("footnote");
}

void Tkol::footnoteSave()
{
    if (!pnlSoratHesab)
        return;
    QSqlDatabase db = connection();
    QString error;
    if (!SqlRun::exec(db, QStringLiteral("UPDATE memo1 SET memo1 = ?, toz = ? WHERE code = ?"), {footnote, kol_detail::kFootnoteTitle, kol_detail::kFootnoteRow},
                      &error)) {
        tell(QStringLiteral("ثبت پاورقي انجام نشد") + QLatin1Char('\n') + error, mtError);
        return;
    }
    tell(kol_detail::kStored, mtInformation);
    // Closing works the same after saving as after cancelling; after a failed save the panel stays
    // open.
    footnoteCancel();
}

void Tkol::footnoteCancel()
{
    pnlSoratHesab = false;
    focused = SelectDBGrid == 2 ? QStringLiteral("DBGrid1") : QStringLiteral("list_k");
}

// ---- the average

void Tkol::averageClick()
{
    if (plainAccount)
        return;
    Panel3 = true;
    // Starts with today's date, which needs no check, so the field is marked valid at once.
    edit_date2 = solar::today();
    averageDateValid = true;
    focused = QStringLiteral("edit_date2");
}

void Tkol::edit_date2Change() { averageDateValid = TDates::TestDateWithoutMsg(edit_date2) && TDates::isValidDate(edit_date2); }

void Tkol::averageCompute()
{
    if (!TDateChecks::test_date(edit_date2, 0, true)) {
        averageDateValid = false;
        focused = QStringLiteral("edit_date2");
        return;
    }
    averageDateValid = true;
    // The average is worked out from the summary's dates and running balances, even when the
    // detail list is in view.
    QList<statement::AverageRow> rows;
    for (const auto &r : sql1)
        rows << statement::AverageRow{r.date1.trimmed(), r.mandeh};
    const auto average = statement::averageBalance(rows, edit_date2);
    // Without a result the figure shown before remains.
    if (average)
        averageResult = TAmounts::vel(average->toString());
}

void Tkol::averageExit()
{
    Panel3 = false;
    averageResult = QStringLiteral("0");
    focused = QStringLiteral("list_k");
}

// ---- other companies

QString Tkol::currentSchema() const { return databases.value(ComboBox2); }

// Replaces the second connection. The old one is removed first, so after a failure
// statementConnection falls back to the window's own.
bool Tkol::openSecondConnection()
{
    const QString schema = currentSchema();
    const QString name = secondConnectionName();
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    // The schema name goes into the SQL text itself, as SET takes no bound parameters, so it has
    // to pass this check first.
    if (!SchemaName::isSchemaName(schema))
        return false;
    QSqlDatabase db = QSqlDatabase::cloneDatabase(connection(), name);
    if (!db.open())
        return false;
    QSqlQuery q(db);
    // A checked name: "hesab" and digits.
    q.exec(QStringLiteral("SET search_path TO %1, public").arg(schema));
    // Keeps PostgreSQL notices quiet, such as those DROP TABLE IF EXISTS gives for a missing
    // marker.
    q.exec(QStringLiteral("SET client_min_messages TO warning"));
    return true;
}

// Setting the box lists the company schemas and connects to the first; the rows are not reread
// until ComboBox2Change. Clearing it removes the connection and rereads from the window's own
// company.
void Tkol::CheckBox2Click()
{
    databases.clear();
    if (CheckBox2) {
        QSqlQuery q(connection());
        if (q.exec(QStringLiteral("SELECT nspname FROM pg_namespace WHERE nspname LIKE 'hesab%' ORDER BY nspname")))
            while (q.next())
                if (SchemaName::isSchemaName(q.value(0).toString()))
                    databases << q.value(0).toString();
        ComboBox2 = 0;
        openSecondConnection();
        return;
    }
    const QString name = secondConnectionName();
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    if (reopen())
        currentSummary = int(sql1.size()) - 1;
    // The detail may come from the other company, so it is marked as unread.
    sql3Open = false;
    if (SelectDBGrid == 2)
        openDetail();
}

void Tkol::ComboBox2Change()
{
    if (!CheckBox2)
        return;
    // Failures to connect are ignored: the statement stays where it was read.
    if (!openSecondConnection())
        return;
    QSqlDatabase db = statementConnection();
    // The new connection is a new session without temporary tables, so the markers are made again
    // before the statement is read.
    makeMarkers(db);
    if (reopen())
        currentSummary = int(sql1.size()) - 1;
    sql3Open = false;
    if (SelectDBGrid == 2)
        openDetail();
}

void Tkol::FormClose()
{
    ch_showAllTogether = false;
    dropMarkers(statementConnection());
    // Markers may exist in both sessions when another company was shown; the names are compared so
    // that a single connection is not cleared twice.
    if (statementConnection().connectionName() != connection().connectionName())
        dropMarkers(connection());
    cmb_Just_sanad_hesabdari = 0;
    bouncedShown = false;
    messengerShown = false;
    closed = true;
}
