/*
 * Brings the ticked kinds of opening data in the new year's schema up to date from the old one,
 * through one server function per category. Categories run in table order, each in its own
 * transaction, so those already committed stay when a later one fails or is refused. A routine's
 * answer has three outcomes: no value is a failure, false a refusal, true success. The first
 * outcome other than success ends the run.
 */
#include "companies/Update_FRM.h"
#include "companies/forosh1.h"
#include "core/db/SchemaName.h"
#include "core/db/Session.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"
#include "core/db/dataAudit.h"
#include "core/values/SolarCalendar.h"

#include <QSqlError>
#include <QSqlQuery>

QPointer<TUpdate_FRM> Update_FRM;

namespace {

constexpr int kRefreshError = 1, kRefreshInformation = 2;
constexpr int kRefreshEvent = 384;
const QString kRefreshFailed = QStringLiteral("کاربر گرامي ! عمليات بروز رساني با مشکل مواجه شد");

struct RefreshCategory {
    const char *routine;
    bool withToday;
    const char *refusal; // empty: never refused
};
// Indexed by Category, so the rows must keep the enum's order.
const RefreshCategory kRefreshCategories[TUpdate_FRM::CategoryCount] = {
    {"year_refresh_persons", false, "کاربر گرامي ! با توجه به ثبت سند اول دوره اشخاص، امکان به روز رسانی نمی باشد."},
    {"year_refresh_goods", false, "کاربر گرامي ! با توجه به ثبت سند اول دوره موجوی اول دوره کالا، امکان به روز رسانی نمی باشد."},
    {"year_refresh_consignment", false, ""},
    {"year_refresh_banks", false, "کاربر گرامي ! با توجه به ثبت سند مانده اول دوره بانک ها، امکان به روز رسانی نمی باشد."},
    {"year_refresh_cash", true, "کاربر گرامي ! با توجه به ثبت سند مانده اول دوره صندوق ها، امکان به روز رسانی نمی باشد."},
};

}

TUpdate_FRM::TUpdate_FRM(QObject *parent) : TDocumentController(parent)
{
    // The newest instance takes the global pointer, which becomes null when that instance is
    // destroyed.
    Update_FRM = this;
    setObjectName(QStringLiteral("Update_FRM"));
}

// Returns a reference, so a caller can set the tick as well as read it. CashBoxes leaves the
// switch for the final return.
bool &TUpdate_FRM::ticked(Category c)
{
    switch (c) {
    case Persons: return chshakhs;
    case Goods: return chkala;
    case Consignment: return chAmani;
    case Banks: return chbank;
    case CashBoxes: break;
    case CategoryCount: break;
    }
    return chsandoq;
}

TUpdate_FRM::Result TUpdate_FRM::OK_btnClick()
{
    if (session().FiscalYearReadOnly)
        return Result::Nothing;
    closed = accepted = true;
    if (!SchemaName::isSchemaName(h1) || !SchemaName::isSchemaName(h2) || h1 == h2) {
        tell(kRefreshFailed, kRefreshError);
        return Result::Failed;
    }
    QSqlDatabase db = connection();
    // Asked before the first transaction, so a stop here means that no category has run.
    if (chkala && Tforosh1::notSerialStockStops(*this, h1, h2))
        return Result::Stopped;
    for (int i = 0; i < CategoryCount; ++i) {
        if (!ticked(Category(i)))
            continue;
        const RefreshCategory &info = kRefreshCategories[i];
        // The order must match the placeholders below; cash boxes add today's date as a fourth
        // argument, giving year_refresh_cash(?, ?, ?, ?).
        QVariantList args{h1, h2, StartDate_EDT};
        if (info.withToday)
            args << solar::today();
        QString marks = QStringLiteral("?, ?, ?");
        if (info.withToday)
            marks += QStringLiteral(", ?");
        QString error;
        // Stays invalid if the transaction cannot begin, which leads to the failure branch below
        // with only the general message.
        QVariant done;
        {
            Transaction work(db);
            if (work.began())
                done = SqlRun::scalar(db, QStringLiteral("SELECT %1(%2)").arg(QLatin1String(info.routine), marks), args, &error);
            // The motorcycle trade of the older layout refreshes its units with the goods.
            if (Category(i) == Goods && done.isValid() && done.toBool() && session().SoftwareCode == QLatin1String("1484"))
                done = SqlRun::scalar(db, QStringLiteral("SELECT year_refresh_motorcycles(?, ?, ?)"), {h1, h2, h1_code.toInt()}, &error);
            // For the motorcycle trade, done now holds the second routine's answer, so both must
            // succeed before the goods are committed. A failed commit clears done, so it is
            // reported as a failure and not as a refusal.
            if (done.isValid() && done.toBool() && !work.commit()) {
                done = QVariant();
                error = db.lastError().databaseText();
            }
        }
        if (!done.isValid()) {
            tell(kRefreshFailed, kRefreshError);
            if (!error.trimmed().isEmpty())
                tell(error.trimmed(), kRefreshError);
            return Result::Failed;
        }
        if (!done.toBool()) {
            tell(QString::fromUtf8(info.refusal), kRefreshError);
            return Result::Refused;
        }
    }
    // Reached only when no ticked category failed or was refused. Dropping the five letters of
    // "hesab" leaves the year's code: "hesab12" gives 12.
    TdataAudit::DaysEventOn(db, kRefreshEvent, h2.mid(5).toInt());
    tell(QStringLiteral("عمليات با موفقيت انجام شد"), kRefreshInformation);
    return Result::Done;
}
