// The register's new fiscal year: the entry (F6), the editor's new-year mode with its advanced
// panel, and the save that makes the company and carries the old year into it in one transaction.
#include "companies/CompanyDatabases.h"
#include "companies/forosh1.h"
#include "core/db/AccountServices.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/data.h"
#include "core/values/Clock.h"
#include "core/values/SettingHooks.h"
#include "core/values/SolarCalendar.h"

namespace {

// One permission guards both starting a new year and refreshing from the old one; the next two
// numbers are setting switches read through SettingHooks.
constexpr int kYearFlag = 1256;
constexpr int kYearFromToday = 502;
constexpr int kYearTradeIn = 372;
// These values overlap because they fill different arguments: the first three are the message
// kind, then the button set, then the default button. So kYearInformation and kYearOkCancel are
// both 2 without being interchangeable.
constexpr int kYearWarning = 0, kYearError = 1, kYearInformation = 2, kYearOkCancel = 2, kYearCancelDefault = 3;
const QString kYearNoConnection = QStringLiteral("عدم ارتباط با ديتابيس");

}

bool Tforosh1::canNewYear() const { return !editorOpen() && current() && !pinned() && Permissions::allowed(kYearFlag); }

bool Tforosh1::canRefresh() const
{
    // temp02 holds the code of the company a row was made from, as newFiscalYear() sets it. Zero
    // means no source year, and a row naming itself as source is refused.
    return !editorOpen() && current() && current()->temp02 > 0 && current()->temp02 != current()->code && !pinned()
           && Permissions::allowed(kYearFlag);
}

// Fills the four outputs only when it returns true. A row with code 7 and temp02 5 gives h1
// "hesab5" and h1Code "5", while h2 and start come from the row itself.
bool Tforosh1::refreshTarget(QString &h1, QString &h2, QString &h1Code, QString &start) const
{
    if (!canRefresh())
        return false;
    h1 = QStringLiteral("hesab") + QString::number(current()->temp02);
    h2 = current()->schema();
    h1Code = QString::number(current()->temp02);
    start = current()->startdate;
    return true;
}

bool Tforosh1::oldChequeMethodAllowed() const { return !session().UseNewChequeModel; }

bool Tforosh1::motorcyclePriceShown() const
{
    return mode_ == EditorMode::NewYear && session().SoftwareCode == QLatin1String("1484");
}

bool Tforosh1::tradeInShown() const { return mode_ == EditorMode::NewYear && SettingHooks::on(kYearTradeIn); }

bool Tforosh1::projectShown() const
{
    return mode_ == EditorMode::NewYear && (session().InstallationMode == 4 || session().InstallationMode == 5);
}

bool Tforosh1::newFiscalYear()
{
    // canNewYear() does not look at the read-only fiscal year, so it is tested separately here.
    if (!canNewYear() || session().FiscalYearReadOnly)
        return false;
    // A copy, so the steps after the question do not depend on the row current() points to.
    const CompanyRow source = *current();
    if (ask(QStringLiteral("کاربر گرامي عمليات انتقال حساب ها از کد ") + QString::number(source.code) + QStringLiteral(" شرکت ")
                + source.sharh + QStringLiteral(" سال مالي ") + source.sal
                + QStringLiteral(" انجام مي شود . آيا از انجام عمليات مطمئن هستيد ؟ "),
            kYearWarning, kYearOkCancel, kYearCancelDefault)
        != 1)
        return false;
    // The balances the openings are read from, fresh.
    TAccountServices::hesab_sandog();
    TAccountServices::hesab_kol_bank();
    editor = CompanyRow();
    editor.temp02 = source.code;
    provinceName.clear();
    cityName.clear();
    if (SettingHooks::on(kYearFromToday)) {
        editor.startdate = solar::today();
        editor.enddate = solar::fromGregorian(Clock::today().addDays(365));
    } else {
        const QString year = solar::today().left(4);
        editor.startdate = year + QStringLiteral("/01/01");
        // The last month gets 30 days when the year is a multiple of four away from 1383: 1403
        // gives 20, so 1403/12/30; 1404 gives 21, so 1404/12/29.
        editor.enddate = year + ((year.toInt() - 1383) % 4 == 0 ? QStringLiteral("/12/30") : QStringLiteral("/12/29"));
    }
    // These members outlive the editor, so each new-year entry resets them or the previous entry's
    // choices would carry over.
    choices.clear();
    oldChequeMethod = false;
    motorcyclePrice = false;
    tradeInPerson = projectPerson = 0;
    tradeInName.clear();
    projectName.clear();
    advanced_ = false;
    openEditor(EditorMode::NewYear, Field::Name);
    return true;
}

bool Tforosh1::openAdvanced()
{
    if (mode_ != EditorMode::NewYear || advanced_)
        return false;
    advanced_ = true;
    emit editorChanged();
    return true;
}

void Tforosh1::closeAdvanced(bool chosen)
{
    if (!advanced_)
        return;
    advanced_ = false;
    // Leaving without choosing turns the carry-everything mode back on; choosing turns it off. The
    // individual choices are left as they were.
    choices.everything = !chosen;
    emit editorChanged();
}

// An empty or negative code is accepted as "no person" and normalised to 0. An unknown code is
// also zeroed, but returns false and takes the focus back to the field.
bool Tforosh1::personExit(Field field, int &code, QString &name)
{
    name.clear();
    if (code <= 0) {
        code = 0;
        emit editorChanged();
        return true;
    }
    QSqlDatabase db = connection();
    const QVariant found = SqlRun::scalar(db, QStringLiteral("SELECT name FROM name_mo WHERE code = ?"), {code});
    if (!found.isValid()) {
        code = 0;
        emit editorChanged();
        emit focusField(field);
        return false;
    }
    name = found.toString().trimmed();
    emit editorChanged();
    return true;
}

bool Tforosh1::saveNewYear()
{
    const QString source = QStringLiteral("hesab") + QString::number(editor.temp02);
    // The stock checks read the source year and matter only when goods are carried with their
    // balances; either one returning true stops the save before anything is created.
    if (choices.carries(NewYear::Box::Goods) && choices.withBalance(NewYear::Box::Goods)
        && (ChakMogodiAnomalyBeforeSaleMali(source) || ChakMogodiAnomalyShnaseKalaBeforeSaleMali(source)))
        return false;
    if (tradeInShown() && tradeInPerson <= 0) {
        tell(QStringLiteral("شخص برای سال مالی کالای داغی مشخص نشده است"), kYearError);
        emit focusField(Field::TradeInPerson);
        return false;
    }
    if (projectShown() && projectPerson <= 0) {
        tell(QStringLiteral("شخص برای سال مالی پروژه مشخص نشده است"), kYearError);
        emit focusField(Field::ProjectPerson);
        return false;
    }
    NewYear::Context context;
    context.source = source;
    context.start = editor.startdate;
    // The options are tested again here, so a value left in a hidden or disallowed field reaches
    // the carry as false or 0.
    context.oldChequeMethod = oldChequeMethod && oldChequeMethodAllowed();
    context.tradeInPerson = tradeInShown() ? tradeInPerson : 0;
    context.projectPerson = projectShown() ? projectPerson : 0;
    context.softwareType = session().SoftwareType;
    context.motorcycles = session().SoftwareCode == QLatin1String("1484");
    context.motorcyclePrice = motorcyclePriceShown() && motorcyclePrice;
    const NewYear::Choices chosen = choices;
    emit progress(0);
    const ServiceOutcome saved = CompanyDatabases::create(
        connection(), registerSchema(), editor, [&](QSqlDatabase &db, const CompanyRow &row) {
            // The target schema is known only from the row handed to this callback, so it is
            // filled in here, just before the carry runs.
            context.target = row.schema();
            QString error;
            // A carry error travels back as a failed outcome and is shown after create() returns,
            // not from inside the callback.
            if (!NewYear::run(db, context, chosen, [this](int value) { emit progress(value); }, &error))
                return ServiceOutcome::failed(kYearNoConnection + QLatin1Char('\n') + error);
            return ServiceOutcome{};
        });
    // Sent on success and failure alike, to end the progress that began at 0.
    emit progress(-1);
    // One carry at a time: the carry mode goes back to everything.
    choices.clear();
    if (!saved) {
        for (const Notice &n : saved.notices)
            tell(n.text, kYearError);
        return false;
    }
    // Copied before the editor closes, because the new code is still needed to select the row and
    // to activate it.
    const CompanyRow savedRow = editor;
    copyLogo();
    closeEditor();
    refresh();
    setCurrentRow(rowOfCode(savedRow.code));
    emit rowsChanged();
    tell(QStringLiteral("عمليات با موفقيت انجام شد"), kYearInformation);
    if (ask(QStringLiteral("شرکت جدید فعال شود؟"), kYearWarning, kYearOkCancel, 1) == 1)
        CompanyRegister::activate(connection(), registerSchema(), savedRow.code, true);
    // The hook may be unset. It runs last, whichever answer was given about activating.
    if (restartProgram)
        restartProgram();
    return true;
}
