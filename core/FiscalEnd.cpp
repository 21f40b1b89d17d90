// The warning after login that the fiscal year has ended, with its way to the company details.
#include "core/Fmain.h"
#include "core/db/Globals.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/values/SolarCalendar.h"
#include "platform/ProcessExit.h"

#include <QSqlQuery>

void TFmain::CheckDateSaleMali(const QSqlDatabase &db)
{
    const FiscalEndHooks &h = fiscalEndHooks;
    if (h.recreateGoodsPicker)
        h.recreateGoodsPicker();
    try {
        if (h.deleteSoftLocks)
            h.deleteSoftLocks();
    } catch (...) {
        // a lock left behind is cleared at the next start; it must not stop the login
    }
    const QString today = h.todayLabel ? h.todayLabel() : solar::today();
    if (today < session().FiscalEndDate)
        return;

    QSqlQuery q(db);
    q.exec(QStringLiteral("ALTER TABLE hesab1.fo ADD COLUMN IF NOT EXISTS show_message_end_time smallint DEFAULT 0"));
    // "hesab12" is company 12: the text after the first "b".
    const int code = session().DbName.mid(session().DbName.indexOf(QLatin1Char('b')) + 1).toInt();
    q.prepare(QStringLiteral("SELECT show_message_end_time FROM hesab1.fo WHERE code = ?"));
    q.addBindValue(code);
    if (q.exec() && q.next() && q.value(0).toInt() == 1)
        return;

    const quint8 answer = FarsiMessageDlgCustom(
        QStringLiteral("کاربر گرامي تاريخ پايان دوره مالي فعال گذشته است، براي اينکه امکان ثبت اطلاعات داشته باشيد بايد تاريخ پايان دوره مالي را اصلاح کنيد."),
        // Captions by result: Cancel 2, Yes 6, No 7 (the first caption is for OK, unseen here).
        mtWarning, 3, 0, QString(), QStringLiteral(" عدم نمایش پیغام "), QStringLiteral(" ادامه میدم "),
        QStringLiteral(" اصلاح اطلاعات "), false);
    if (answer == 2) {
        q.prepare(QStringLiteral("UPDATE hesab1.fo SET show_message_end_time = 1 WHERE code = ?"));
        q.addBindValue(code);
        q.exec();
    } else if (answer == 7) {
        if (h.companyDetailsAllowed && h.companyDetailsAllowed()) {
            if (h.openCompanySettings)
                h.openCompanySettings();
        } else if (FarsiMessageDlgCustom(QStringLiteral("کاربر گرامی شما مجوز دسترسی به مشخصات شرکت را ندارید"),
                                         mtInformation, 2, 0, QStringLiteral(" خروج از برنامه"),
                                         QStringLiteral("ادامه میدهم"), QString(), QString(), false) == 1) {
            // "Ends the program at once": through the close handler, which also stops the
            // embedded server and writes what the close writes.
            if (h.quitProgram)
                h.quitProgram();
            else if (Fmain)
                Fmain->closeAtOnce();
            else
                ProcessExit::endProcess(0);
        }
    }
}
