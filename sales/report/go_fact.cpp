// The sales-invoices report: its filters, the call of sp_factrep, the local e-invoice filters,
// the footer sums and opening an invoice.
#include "sales/report/go_fact.h"
#include "core/db/AccountLookups.h"
#include "core/db/CodeLookups.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/DateChecks.h"
#include "core/db/FlagCodes.h"
#include "core/db/Permissions.h"
#include "core/db/Session.h"
#include "core/db/SettingCodes.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/ui/WaitingForms.h"
#include "core/values/Amounts.h"
#include "core/values/Clock.h"
#include "core/values/Dates.h"
#include "core/values/Tell.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

// Builds the sales-invoices report: the panel's plain fields are turned into bound parameters of
// sp_factrep, the result lands in sqlf, and the grid's view of it is rows, a proxy that narrows it
// by e-invoice state and kind without another query. FormShow has to run first, because
// make_report returns at once until ready is set. The exit handlers check a typed code, put its
// name in a label and then, where the code is accepted, run make_report. Footer sums and the
// opened invoice are read through rows, so they follow the local filters too.
QPointer<Tgo_fact> go_fact;

namespace {

// The field names must match columns of the query in make_report, including status_moadiantext and
// ins_moadiantext, which its SELECT computes from the numeric codes. The flag marks the columns
// meant to carry a footer sum; footer() itself does not check it.
const QList<Tgo_fact::Column> kReportColumns = {
    {"numfact", "ش.فاكتور", false},        {"date1", "تاريخ", false},
    {"codename", "کد خریدار", false},      {"name", "نام خريدار", false},
    {"mabkol", "مبلغ كل", true},           {"takh", "تخفيف", true},
    {"avarez", "اضافات", true},            {"aa", "خالص", true},
    {"mabsandogh", "دريافت نقدي", true},   {"mabhav", "دريافت حواله", true},
    {"mabbankcartkhan", "مبلغ کارت خوان", true}, {"mabchek", "دريافت چک", true},
    {"mabdaryafti", "کل دريافتي", true},   {"keraye", "کرايه حمل", false},
    {"mabmandeh", "مبلغ مانده", true},     {"sharh", "شرح", false},
    {"username", "کاربر", false},          {"namegaranti", "شرکت گارانتي", false},
    {"mab_garanti", "مبلغ گارانتي", true}, {"bank_name", "بانک", false},
    {"sharhs", "صندوق", false},            {"man_n", "مانده شخص", false},
    {"mah_n", "ماهیت شخص", false},         {"status_moadiantext", "وضعیت مودیان", false},
    {"ins_moadiantext", "نوع مودیان", false}, {"taxid_moadian", "شناسه مالیاتی", false},
    {"tprdis_moadian", "مبلغ مودیان", true}, {"tdis_moadian", "تخفیف مودیان", true},
};

// True when the trimmed text is a whole number: " 12 " passes, while an empty text and "1.5" fail.
bool reportWhole(const QString &t)
{
    bool ok = false;
    t.trimmed().toLongLong(&ok);
    return ok;
}

// Gives an optional code filter as a bindable value: with the box on, " 12 " becomes 12, while an
// empty edit, "0" or a box that is off becomes a null. The null is typed as int so that the
// parameter keeps its type when bound.
QVariant reportCode(bool on, const QString &text)
{
    return on && !text.trimmed().isEmpty() && text.trimmed() != QLatin1String("0") ? QVariant(text.trimmed().toInt())
                                                                                   : QVariant(QMetaType::fromType<int>());
}

}

// Stores the two codes and makes the proxy test its rows again; without invalidateFilter the view
// would go on showing the rows chosen under the former codes.
void MoadianFilter::apply(int s, int k)
{
    status = s;
    kind = k;
    invalidateFilter();
}

bool MoadianFilter::filterAcceptsRow(int row, const QModelIndex &parent) const
{
    const QAbstractItemModel *m = sourceModel();
    const auto at = [&](const char *field) {
        // The cast holds because the constructor sets sqlf, a QSqlQueryModel, as the source;
        // another kind of source model would make it invalid. Fields are found by name, so the
        // order of the result's columns does not matter. A null field reads as 0.
        auto *q = static_cast<const QSqlQueryModel *>(m);
        return q->data(q->index(row, q->record().indexOf(QString::fromLatin1(field)), parent)).toInt();
    };
    // A negative code switches its test off, and both tests must pass. With status 3 and kind -1,
    // a row is kept when its status_moadian is 3, whatever its kind.
    return (status < 0 || at("status_moadian") == status) && (kind < 0 || at("ins_moadian") == kind);
}

Tgo_fact::Tgo_fact(QObject *parent) : TDocumentController(parent)
{
    takeSettings({kSetting324VisitorCount, kSetting333FloatingDetail2, kSetting409Detail2, kSetting484FastInvoice});
    // The proxy only points at sqlf. Members are destroyed in reverse order of declaration, so
    // sqlf has to stay declared before rows to outlive it.
    rows.setSourceModel(&sqlf);
}

Tgo_fact::~Tgo_fact() = default;

const QList<Tgo_fact::Column> &Tgo_fact::columns() { return kReportColumns; }

// Reports the error and records the control to return to. The constant false lets make_report
// refuse and return in one statement.
bool Tgo_fact::refuse(const QString &text, const QString &control)
{
    tell(text, mtError);
    focused = control;
    return false;
}

void Tgo_fact::FormShow()
{
    const bool nine = session().SoftwareType == 9;
    for (const char *c : {"CheckBox3", "namegaranti", "mab_garanti"})
        setShown(QString::fromLatin1(c), nine);
    const bool moadian = Permissions::allowed(kFlag1442ToolsSystemTaxpayers);
    for (const char *c : {"status_moadiantext", "ins_moadiantext", "taxid_moadian", "tprdis_moadian", "tdis_moadian",
                          "moadianState", "moadianKind"})
        setShown(QString::fromLatin1(c), moadian);
    // Runs after the two loops above and overrides them: bank_name and sharhs start hidden for
    // everyone until ch_view_bankClick shows them, while the two guarantee columns are hidden only
    // when the software type is not 9.
    for (const char *c : {"bank_name", "sharhs", "namegaranti", "mab_garanti"})
        if (!nine || QLatin1String(c) == QLatin1String("bank_name") || QLatin1String(c) == QLatin1String("sharhs"))
            setShown(QString::fromLatin1(c), false);
    // While this is false make_report does nothing, so a handler triggered during the set-up below
    // cannot run the query on half-filled fields. It is set again as the last step.
    ready = false;
    edit_date1 = edit_date2 = TDates::datetoshams(false, Clock::today());
    setShown(QStringLiteral("edt_taf"), setting(409).trimmed() == QLatin1String("1") && ch1);
    setShown(QStringLiteral("vizitor_CHX"), setting(324).trimmed() != QLatin1String("1"));
    setShown(QStringLiteral("pnl_bank"), false);
    showBoxes();
    // These buttons need rows to work on; make_report enables them once a run leaves at least one
    // row in view.
    for (const char *c : {"BitBtn6", "BitBtn3", "BitBtn7", "BitBtn8"})
        setEnabled(QString::fromLatin1(c), false);
    focused = QStringLiteral("DBGridEh1");
    ready = true;
}

bool Tgo_fact::make_report()
{
    if (!ready)
        return false;
    // With the goods-group box off its code and name are dropped, so ticking the box again starts
    // from an empty edit.
    if (!CheckBox1) {
        edtgkala.clear();
        lblgkala.clear();
    }
    // The dates are compared as text, which matches date order only while both have the same
    // zero-padded, year-first shape. The date exits align the two only when rad1 is on, so a
    // reversed range can still arrive here when rad1 is ticked afterwards.
    if (rad1 && edit_date1.trimmed() > edit_date2.trimmed())
        return refuse(QStringLiteral("بازه تاريخ شما اشتباه است"), QStringLiteral("edit_date1"));
    if (rad2)
        for (const auto &[text, control] : {std::pair{Edit1, "Edit1"}, std::pair{Edit2, "Edit2"}})
            if (!reportWhole(text))
                return refuse(QStringLiteral("شماره فاكتور داده شده اشتباه است"), QString::fromLatin1(control));
    // Every value bound; a filter whose box is off or whose edit is empty passes nothing.
    QSqlQuery q(connection());
    // The placeholders are positional: the values list below must keep exactly this order, and a
    // parameter added here needs its value at the same place there.
    q.prepare(QStringLiteral(
        "SELECT r.*, CASE r.status_moadian WHEN 1 THEN 'موفق' WHEN 3 THEN 'درحال پردازش' ELSE 'ارسال نشده' END "
        "AS status_moadiantext, CASE r.ins_moadian WHEN 1 THEN 'اصلي' WHEN 2 THEN 'اصلاحي' WHEN 3 THEN 'ابطالي' "
        "ELSE '' END AS ins_moadiantext FROM sp_factrep(p_gkala => ?, p_codeanbar => ?, p_kind => ?, p_text => ?, "
        "p_text_column => ?, p_garanticode => ?, p_tafgaranti => ?, p_codename => ?, p_khtaf2 => ?, p_date1 => ?, "
        "p_date2 => ?, p_season => ?, p_num1 => ?, p_num2 => ?, p_time1 => ?, p_time2 => ?, p_gcod => ?, "
        "p_gcod_below => ?, p_usercode => ?, p_bank => ?, p_sandogh => ?, p_vizitor => ?, p_settled => ?) r"));
    const QVariant noText(QMetaType::fromType<QString>());
    // A tick in a hidden box must not filter, so the box also has to be shown. The vizitor_CHX
    // value below follows the same rule.
    const bool guarantee = CheckBox3 && shown(QStringLiteral("CheckBox3"));
    // The goods group and the warehouse pass 0 when their box is off, whereas the other code
    // filters pass null. The search column is sent counting from 1, so ComboBox1 at 0 goes out as
    // 1.
    const QList<QVariant> values{
        CheckBox1 ? edtgkala.trimmed().toInt() : 0,
        chcodanbar ? edtcodanbar.trimmed().toInt() : 0,
        ch_view_bank ? 2 : 1,
        find.isEmpty() ? noText : QVariant(find),
        ComboBox1 + 1,
        reportCode(guarantee, edtgaranti),
        guarantee && GarantiTaf2 > 0 ? QVariant(GarantiTaf2) : QVariant(QMetaType::fromType<int>()),
        reportCode(ch1, cod_n),
        ch1 && objTaf2 > 0 ? QVariant(objTaf2) : QVariant(QMetaType::fromType<int>()),
        rad1 ? QVariant(edit_date1.trimmed()) : noText,
        rad1 ? QVariant(edit_date2.trimmed()) : noText,
        season,
        rad2 ? QVariant(Edit1.trimmed().toInt()) : QVariant(QMetaType::fromType<int>()),
        rad2 ? QVariant(Edit2.trimmed().toInt()) : QVariant(QMetaType::fromType<int>()),
        rad3 ? QVariant(time1.trimmed()) : noText,
        rad3 ? QVariant(time2.trimmed()) : noText,
        reportCode(ch3, Edit3),
        ch3 && subGroups,
        reportCode(CheckBox2, User_EDT),
        reportCode(ch_view_bank && ch2, codp),
        ch_view_bank && ch_sandogh && cofferCode > 0 ? QVariant(cofferCode) : QVariant(QMetaType::fromType<int>()),
        reportCode(vizitor_CHX && shown(QStringLiteral("vizitor_CHX")), ExEdit1),
        settled,
    };
    for (const QVariant &v : values)
        q.addBindValue(v);
    // A failed query leaves sqlf, the current row and the button states as the previous run left
    // them.
    if (!q.exec()) {
        tell(QStringLiteral("خطا در تهيه گزارش") + QStringLiteral("\n") + q.lastError().text(), mtError);
        return false;
    }
    sqlf.setQuery(std::move(q));
    // QSqlQueryModel may load a large result in batches, and rowCount counts only what has been
    // loaded. Fetching to the end makes the footer's count and sums cover the whole result.
    while (sqlf.canFetchMore())
        sqlf.fetchMore();
    // Translates list positions into the stored codes, with -1 for all: moadianState 2 selects
    // status 0, and moadianKind 3 selects kind 1.
    static const int states[] = {-1, 1, 0, 3}, kinds[] = {-1, 2, 3, 1};
    rows.apply(states[std::clamp(moadianState, 0, 3)], kinds[std::clamp(moadianKind, 0, 3)]);
    moadianFilterText = moadianState || moadianKind
                            ? QStringLiteral("status_moadian=%1 ins_moadian=%2").arg(states[moadianState]).arg(kinds[moadianKind])
                            : QString();
    // Counted after the local filters, so a result whose rows are all filtered out disables the
    // buttons and leaves no current row.
    const bool any = rows.rowCount() > 0;
    for (const char *c : {"BitBtn6", "BitBtn3", "BitBtn7", "BitBtn8"})
        setEnabled(QString::fromLatin1(c), any);
    row = any ? 0 : -1;
    return true;
}

QString Tgo_fact::footer(const QString &field) const
{
    // The index found in sqlf also serves for rows, because the proxy filters rows and leaves the
    // columns as they are. A field the result lacks gives an empty text.
    const int column = sqlf.record().indexOf(field);
    if (column < 0)
        return {};
    // The invoice-number column shows how many invoices are in view instead of a sum.
    if (field == QLatin1String("numfact"))
        return QString::number(rows.rowCount());
    Money sum;
    // Adds up the rows in view only, counting a value that yields no amount as zero, and formats
    // the total once at the end.
    for (int r = 0; r < rows.rowCount(); ++r)
        sum += SqlValues::moneyOrZero(rows.data(rows.index(r, column)));
    return TAmounts::vel1(sum.toString());
}

void Tgo_fact::gotofactor()
{
    const int column = sqlf.record().indexOf(QStringLiteral("name"));
    // The current row is a position in rows, not in sqlf, and may be -1 or past the end after a
    // new run. A row without a buyer name is treated as no invoice, as is a result without the
    // name column, since its index is then invalid.
    if (row < 0 || row >= rows.rowCount() || rows.data(rows.index(row, column)).isNull()) {
        tell(QStringLiteral("فاكتوري انتخاب نشده است"), mtError);
        return;
    }
    const qint64 n = rows.data(rows.index(row, sqlf.record().indexOf(QStringLiteral("numfact")))).toLongLong();
    if (settingOn(484)) {
        // Loading into the fast invoice is not built yet.
        tell(WaitingForms::hint(), mtInformation);
        return;
    }
    // The callback is shared by all instances and may be unset, in which case nothing opens.
    if (openInvoice)
        openInvoice(n);
}

void Tgo_fact::printClick() { tell(WaitingForms::hint(), mtInformation); }

// ---- exits

bool Tgo_fact::nameOf(QString &code, const char *sql, QString &label, const QString &message, const QString &control)
{
    // A typed code's name into its label; an unknown code is emptied and refused.
    label.clear();
    const int typed = code.trimmed().toInt();
    // Empty, zero or non-numeric text ends here with the label cleared, the code left as typed and
    // no message. Callers rebuild the report only on true, that is, for a code that was found.
    if (typed == 0)
        return false;
    QSqlDatabase db = connection();
    const QVariant name = SqlRun::scalar(db, QString::fromLatin1(sql), {typed});
    if (!name.isValid()) {
        code.clear();
        refuse(message, control);
        return false;
    }
    label = name.toString();
    return true;
}

void Tgo_fact::showBoxes()
{
    // Each box shows its code edit and name.
    const struct {
        // A pointer to member lets one table tie each box to its controls; the loop reads the box
        // through this->*b.box and skips the null entries that pad the shorter lists.
        bool Tgo_fact::*box;
        const char *controls[3];
    } boxes[] = {{&Tgo_fact::rad1, {"edit_date1", "edit_date2", nullptr}}, {&Tgo_fact::rad2, {"Edit1", "Edit2", nullptr}},
                 {&Tgo_fact::rad3, {"time1", "time2", nullptr}},           {&Tgo_fact::ch1, {"cod_n", "n_dar", nullptr}},
                 {&Tgo_fact::ch3, {"Edit3", "Label1", "subGroups"}},      {&Tgo_fact::CheckBox1, {"edtgkala", "lblgkala", nullptr}},
                 {&Tgo_fact::chcodanbar, {"edtcodanbar", "nameanbar", nullptr}},
                 {&Tgo_fact::CheckBox2, {"User_EDT", "User_LBL", nullptr}},
                 {&Tgo_fact::vizitor_CHX, {"ExEdit1", "vizitor_f", nullptr}},
                 {&Tgo_fact::CheckBox3, {"edtgaranti", "lblgaranti", nullptr}},
                 {&Tgo_fact::ch2, {"codp", "np", nullptr}},                {&Tgo_fact::ch_sandogh, {"Coffer_edt", "Coffer_lbl", nullptr}}};
    for (const auto &b : boxes)
        for (const char *c : b.controls)
            if (c)
                setShown(QString::fromLatin1(c), this->*b.box);
    // The detail edit depends on setting 409 as well as on the box, so it cannot be a plain row of
    // the table.
    setShown(QStringLiteral("edt_taf"), setting(409).trimmed() == QLatin1String("1") && ch1);
}

// Visibility is refreshed first, so the controls match the boxes even when make_report refuses the
// input.
void Tgo_fact::boxClick()
{
    showBoxes();
    make_report();
}

void Tgo_fact::edit_date1Exit()
{
    if (!TDateChecks::test_date(edit_date1, 1, true)) {
        focused = QStringLiteral("edit_date1");
        return;
    }
    // A start later than the end pulls the end along, giving a one-day range instead of a refusal.
    // edit_date2Exit does the reverse and moves the start.
    if (rad1 && edit_date1.trimmed() > edit_date2.trimmed())
        edit_date2 = edit_date1;
    make_report();
}

void Tgo_fact::edit_date2Exit()
{
    if (!TDateChecks::test_date(edit_date2, 1, true)) {
        focused = QStringLiteral("edit_date2");
        return;
    }
    if (rad1 && edit_date1.trimmed() > edit_date2.trimmed())
        edit_date1 = edit_date2;
    make_report();
}

void Tgo_fact::Edit2Exit()
{
    for (QString *n : {&Edit1, &Edit2})
        if (n->trimmed().isEmpty())
            *n = QStringLiteral("0");
    // A start below 1 skips the order check: with "0" and "5" the report runs at once. Non-numeric
    // text also reads as 0 here, and make_report then refuses it if rad2 is on.
    if (Edit1.trimmed().toLongLong() < 1) {
        make_report();
        return;
    }
    if (reportWhole(Edit1) && reportWhole(Edit2) && Edit2.trimmed().toLongLong() < Edit1.trimmed().toLongLong()) {
        refuse(QStringLiteral("بازه شماره فاكتور داده شده اشتباه است"), QStringLiteral("Edit1"));
        return;
    }
    make_report();
}

// Unlike the exits built on nameOf, this one runs the report on every path, so emptying the code
// also takes the buyer filter out of the rows shown.
void Tgo_fact::cod_nExit()
{
    n_dar.clear();
    stsh.clear();
    const int code = cod_n.trimmed().toInt();
    if (code != 0) {
        QSqlDatabase db = connection();
        const QVariant name = SqlRun::scalar(db, QStringLiteral("SELECT name FROM name_mo WHERE code = ?"), {code});
        if (!name.isValid())
            refuse(QStringLiteral("شخصي با اين كد وجود ندارد"), QStringLiteral("cod_n"));
        else
            n_dar = stsh = name.toString();
    }
    make_report();
}

void Tgo_fact::Edit3Exit()
{
    if (nameOf(Edit3, "SELECT name FROM gsh WHERE code = ?", Label1, QStringLiteral("گروهي با اين کد وجود ندارد"),
               QStringLiteral("Edit3")))
        make_report();
}

void Tgo_fact::edtgkalaExit()
{
    lblgkala.clear();
    const int code = edtgkala.trimmed().toInt();
    if (code == 0)
        return;
    QSqlDatabase db = connection();
    const QVariant name = SqlRun::scalar(db, QStringLiteral("SELECT name FROM gkala WHERE code = ?"), {code});
    // The group must exist and also pass the check for the current user. Both failures empty the
    // edit, and the validity of name decides which of the two messages is given.
    if (!name.isValid() || !CodeLookups::goodsGroupCodeValid(db, code, CurrentUser.Code)) {
        edtgkala.clear();
        refuse(name.isValid() ? QStringLiteral("عدم دسترسی به گروه کالایی") : QStringLiteral("گروه كالايي با اين كد وجود ندارد"),
               QStringLiteral("edtgkala"));
        return;
    }
    lblgkala = name.toString();
    make_report();
}

void Tgo_fact::edtcodanbarExit()
{
    // nameOf leaves a zero or non-numeric code as typed, so it is emptied here first.
    if (edtcodanbar.trimmed().toInt() == 0)
        edtcodanbar.clear();
    if (nameOf(edtcodanbar, "SELECT name FROM anbar WHERE code = ?", nameanbar,
               QStringLiteral("انباري با اين كد وجود ندارد"), QStringLiteral("edtcodanbar")))
        make_report();
}

void Tgo_fact::User_EDTExit()
{
    if (nameOf(User_EDT, "SELECT nameuser FROM userk WHERE codeuser = ?", User_LBL,
               QStringLiteral("کاربري با اين کد وجود ندارد"), QStringLiteral("User_EDT")))
        make_report();
}

void Tgo_fact::ExEdit1Exit()
{
    nameOf(ExEdit1, "SELECT name FROM name_mo WHERE code = ?", vizitor_f, QStringLiteral("شخصي با اين کد وجود ندارد"),
           QStringLiteral("ExEdit1"));
}

void Tgo_fact::edtgarantiExit()
{
    // Clearing the guarantor also resets its detail code; otherwise the old GarantiTaf2 would
    // still be bound as a filter in the next run.
    if (edtgaranti.trimmed().toInt() == 0) {
        lblgaranti.clear();
        Taf2G_edt.clear();
        GarantiTaf2 = 0;
        return;
    }
    if (nameOf(edtgaranti, "SELECT name FROM name_mo WHERE code = ?", lblgaranti,
               QStringLiteral("شخصي با اين كد وجود ندارد"), QStringLiteral("edtgaranti")))
        make_report();
}

void Tgo_fact::codpExit()
{
    np.clear();
    if (codp.trimmed().isEmpty())
        return;
    if (!reportWhole(codp)) {
        codp.clear();
        refuse(QStringLiteral("كد بانك اشتباه است"), QStringLiteral("codp"));
        return;
    }
    QSqlDatabase db = connection();
    const int code = codp.trimmed().toInt();
    QSqlQuery q(db);
    // The label joins name, branch and account number. Each is wrapped in COALESCE because in SQL
    // joining a null with || makes the whole text null.
    SqlRun::exec(q, QStringLiteral("SELECT COALESCE(name, '') || ' ' || COALESCE(shobe, '') || ' ' || COALESCE(num_he, '') "
                                   "FROM bank WHERE code = ?"),
                 {code});
    // A missing bank and one the current user's check rejects get the same message. The short
    // circuit skips the second check when there is no row.
    if (!q.next() || !CodeLookups::bankCodeValid(db, code, CurrentUser.Code)) {
        codp.clear();
        refuse(QStringLiteral("بانكي با اين كد وجود ندارد"), QStringLiteral("codp"));
        return;
    }
    np = q.value(0).toString();
    make_report();
}

void Tgo_fact::Coffer_edtExit()
{
    Coffer_lbl.clear();
    // Reset before any check, so an empty or refused code cannot leave the former cash box
    // filtering the next run.
    cofferCode = 0;
    const int typed = Coffer_edt.trimmed().toInt();
    if (typed == 0)
        return;
    QSqlDatabase db = connection();
    // The typed code is the cash box's detail-2 code; the report filters by the cash box.
    QSqlQuery q(db);
    SqlRun::exec(q, QStringLiteral("SELECT s.cod, s.sharh, s.code FROM taf2 t JOIN sandogh s ON s.tafcode = t.codetaf2 "
                                   "WHERE t.cotaf2 = ? AND ") + AccountLookups::cofferCondition(),
                 {typed});
    const bool found = q.next();
    // The row is read only when one was found. A user limited to the default cash box is matched
    // on the third column, code, while the report filters by the first, cod; the two must not be
    // swapped.
    if (!found || (CurrentUser.DefCofferAccess && q.value(2).toInt() != UserDefaultCoffer)) {
        Coffer_edt.clear();
        refuse(QStringLiteral("کد صندوق وارد شده وجود ندارد"), QStringLiteral("Coffer_edt"));
        return;
    }
    cofferCode = q.value(0).toInt();
    Coffer_lbl = q.value(1).toString();
    make_report();
}

void Tgo_fact::ch_view_bankClick()
{
    setShown(QStringLiteral("pnl_bank"), ch_view_bank);
    setShown(QStringLiteral("bank_name"), ch_view_bank);
    setShown(QStringLiteral("sharhs"), ch_view_bank);
    // Both boxes live under the bank view, so they are switched off with it, and showBoxes must
    // follow to hide their code edits.
    if (!ch_view_bank)
        ch2 = ch_sandogh = false;
    showBoxes();
}

void Tgo_fact::findChange() { make_report(); }

// The search text is dropped when the column changes, so words typed for one column are not
// searched for in another.
void Tgo_fact::ComboBox1Change()
{
    find.clear();
    make_report();
}
