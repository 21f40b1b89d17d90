/*
 * Shows the history of follow-up steps as a list that is loaded once and then narrowed in memory.
 * FormShow fills the filter choices and starts a one-second timer, whose shot runs openquery. That
 * reads the steps into loaded and calls FilterStr, which copies the passing ones into rows and
 * sorts them. Later filter and sort changes repeat FilterStr alone, without a query. waiting is
 * true from FormShow until the load ends and keeps the controls disabled.
 */
#include "messaging/followup/frmPeygiriReport.h"

#include "core/db/CurrentUser.h"
#include "core/db/Permissions.h"
#include "core/db/Session.h"
#include "core/db/SqlRun.h"
#include "core/ui/Pickers.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"
#include "messaging/followup/FollowUpQuery.h"
#include "messaging/followup/FollowUpRecord.h"

#include <QSqlQuery>

QPointer<TfrmPeygiriReport> frmPeygiriReport;

namespace {
constexpr int kFlag63HistoryOfEveryReceiver = 63;
}

// The timer fires once per start, so the load runs from the event loop and the view can paint the
// waiting panel before the query blocks.
TfrmPeygiriReport::TfrmPeygiriReport(QObject *parent) : TDocumentController(parent), timer_(new ClockTimer(this))
{
    objColCountResize = CountWideColumns();
    timer_->setInterval(1000);
    timer_->setSingleShot(true);
    connect(timer_, &ClockTimer::timeout, this, &TfrmPeygiriReport::openquery);
}

// Group, account name, person name, referring user, step text, receiving user.
int TfrmPeygiriReport::CountWideColumns() { return 6; }

// The two lists run in parallel and User_CMB is an index into both. It becomes -1 when the current
// user is not among the listed ones.
void TfrmPeygiriReport::FillUserFilter()
{
    userNames.clear();
    userCodes.clear();
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    const bool desk = session().SoftwareType == 99;
    const QString sql = desk ? QStringLiteral("SELECT s.codeuser, COALESCE(s.nameuser, '') FROM access_user a JOIN userksupport s "
                                              "ON s.codeuser = a.access_user WHERE a.id_user = ? ORDER BY a.access_user")
                             : FollowUpRecord::activeUsersSql();
    if (SqlRun::exec(q, sql, desk ? QVariantList{CurrentUser.Code} : QVariantList{}))
        while (q.next()) {
            userCodes << q.value(0).toInt();
            userNames << q.value(1).toString();
        }
    User_CMB = int(userCodes.indexOf(CurrentUser.Code));
}

void TfrmPeygiriReport::FormShow()
{
    waiting = true;
    d1 = d2 = solar::today();
    groups = FollowUpRecord::groups(connection());
    group = groups.isEmpty() ? -1 : 0;
    FillUserFilter();
    focused = QStringLiteral("grid");
    timer_->start();
}

void TfrmPeygiriReport::openquery()
{
    // Drops a shot still pending when the load is called directly, which would otherwise run it a
    // second time.
    timer_->stop();
    loaded.clear();
    // With the permission 0 goes to the database function in place of the user's own code.
    const int referrer = Permissions::allowed(kFlag63HistoryOfEveryReceiver) ? 0 : CurrentUser.Code;
    const QString function = session().SoftwareType == 99 ? QStringLiteral("fnpagirisupportsabeghe") : QStringLiteral("fnpagirisabeghe");
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (SqlRun::exec(q, QStringLiteral("SELECT * FROM %1(?)").arg(function), {referrer}))
        while (q.next()) {
            HistoryRow r;
            r.codePeygiri = q.value(QStringLiteral("codepeygiri")).toInt();
            r.gcode = q.value(QStringLiteral("gcode")).toInt();
            r.codesh = q.value(QStringLiteral("codesh")).toInt();
            r.va = q.value(QStringLiteral("va")).toInt();
            r.usercode = q.value(QStringLiteral("usercode")).toInt();
            // Each entry pairs a field's address with its column name, so a new text column takes
            // one more entry here; a null column reads as an empty string.
            for (auto [field, column] : {std::pair{&r.GroupName, "groupname"}, {&r.NameKamel, "namekamel"}, {&r.namesh, "namesh"},
                                         {&r.nameuser1, "nameuser1"}, {&r.erja_date, "erja_date"}, {&r.erja_time, "erja_time"},
                                         {&r.sharh, "sharh"}, {&r.nameuser2, "nameuser2"}, {&r.sabt_date, "sabt_date"},
                                         {&r.sabt_time, "sabt_time"}, {&r.calcva, "calcva"}, {&r.Addres, "addres"},
                                         {&r.Addres2, "addres2"}, {&r.Tel1, "tel1"}, {&r.Tel2, "tel2"}, {&r.Tel3, "tel3"},
                                         {&r.mobile, "mobile"}})
                *field = q.value(QString::fromLatin1(column)).toString();
            loaded.append(r);
        }
    // Outside the support desk the selection returns to the current user, whatever was chosen
    // before the load; at the desk it is kept.
    if (session().SoftwareType != 99)
        User_CMB = int(userCodes.indexOf(CurrentUser.Code));
    User_CHX = true;
    // Rows and waiting are settled before the view is told, so it redraws a finished state. A
    // failed query comes through here too, with an empty list.
    FilterStr();
    waiting = false;
    if (refreshView)
        refreshView();
}

// Rebuilds rows from loaded on each call, so loosening a filter brings rows back. The filters
// switched on must all pass.
void TfrmPeygiriReport::FilterStr()
{
    const QString today = solar::today();
    bool ok = false;
    const int person = cod_n.trimmed().toInt(&ok);
    // value() gives a default pair when group is -1, so the id is 0 and the group test below is
    // skipped.
    const int groupId = groups.value(group).first;
    // The chosen name stands for the first active user of that name.
    const int receiver = User_CMB >= 0 ? userCodes.value(int(userNames.indexOf(userNames.value(User_CMB))), -1) : -1;
    rows.clear();
    for (const HistoryRow &r : loaded) {
        const bool open = r.va == 1;
        bool pass = true;
        // The dates are compared as text, which follows the calendar only for fixed-width,
        // year-first strings: 1403/09/30 sorts before 1403/10/01.
        switch (tab) {
        case FollowUpQuery::kOpen: pass = open; break;
        case FollowUpQuery::kDone: pass = r.va == 0; break;
        case FollowUpQuery::kDueToday: pass = open && r.erja_date == today; break;
        case FollowUpQuery::kDueByToday: pass = open && r.erja_date <= today; break;
        case FollowUpQuery::kOverdue: pass = open && r.erja_date < today; break;
        case FollowUpQuery::kDueLater: pass = open && r.erja_date > today; break;
        case FollowUpQuery::kCancelled: pass = r.va == 2; break;
        default: break;
        }
        // Both ends count: with d1 and d2 on the same day, that day's steps pass.
        if (CheckBox1)
            pass = pass && r.sabt_date >= d1 && r.sabt_date <= d2;
        // A code that is not a number, or is 0, leaves the list unfiltered by person.
        if (chname && ok && person != 0)
            pass = pass && r.codesh == person;
        if (groupId != 0)
            pass = pass && r.gcode == groupId;
        if (!edtSearch.isEmpty())
            pass = pass && r.sharh.contains(edtSearch);
        if (User_CHX)
            pass = pass && r.usercode == receiver;
        if (Person_CHX && !Person_EDT.isEmpty())
            pass = pass && r.namesh.contains(Person_EDT);
        if (pass)
            rows.append(r);
    }
    sort.apply(rows);
    row = rows.isEmpty() ? -1 : 0;
}

// Filtering again puts the rows back in loaded order before the sort is applied, so an earlier
// sort does not show through.
void TfrmPeygiriReport::titleClick(int column)
{
    if (sort.click(column))
        FilterStr();
}

void TfrmPeygiriReport::sortByKeys(const QList<TitleSort::Key> &keys)
{
    sort.setKeys(keys);
    FilterStr();
}

// The list is filtered again just when the person was found; a missing one is reported and the
// rows stay as they are.
void TfrmPeygiriReport::cod_nExit()
{
    switch (FollowUpRecord::lookPerson(connection(), cod_n, n_dar)) {
    case FollowUpRecord::PersonLookup::Missing: tell(FollowUpRecord::kNoSuchPerson, 1); break;
    case FollowUpRecord::PersonLookup::Found: FilterStr(); break;
    default: break;
    }
}

void TfrmPeygiriReport::personPick()
{
    const PickedRow picked = Pickers::choose({.kind = PickKind::Person, .search = {}, .callerCode = 11111});
    if (picked.chosen) {
        cod_n = picked.code;
        // A picked code takes the same path as a typed one, so the lookup and the filter run for
        // both.
        cod_nExit();
    }
    focused = QStringLiteral("cod_n");
}

bool TfrmPeygiriReport::shown(const QString &name) const
{
    if (name == QLatin1String("waiting_pnl"))
        return waiting;
    if (name == QLatin1String("cod_n") || name == QLatin1String("L_N1") || name == QLatin1String("n_dar"))
        return chname;
    if (name == QLatin1String("d1") || name == QLatin1String("d2"))
        return CheckBox1;
    if (name == QLatin1String("Person_EDT"))
        return Person_CHX;
    if (name == QLatin1String("User_CMB"))
        return User_CHX;
    return true;
}

bool TfrmPeygiriReport::enabled(const QString &) const { return !waiting; }
