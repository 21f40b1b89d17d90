/*
 * Keeps the register's rows, a cursor into them and one editable copy of a row, and turns the
 * user's keys into calls on CompanyRegister and CompanyDatabases. FormShow() reads the rows;
 * newCompany() and editCompany() fill `editor` and set the mode; saveEditor() checks the copy,
 * writes it, closes the editor and reads the rows again. Activation and "go to" both end in
 * opening(), which finishes the window and runs the afterSwitch hook. The view learns of changes
 * through signals alone, so each change of rows or mode has to emit one.
 */
#include "companies/forosh1.h"
#include "companies/CompanyDatabases.h"
#include "core/db/DateChecks.h"
#include "core/values/Dates.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/data.h"
#include "core/values/Clock.h"
#include "core/values/SettingHooks.h"
#include "core/values/SolarCalendar.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QPointer<Tforosh1> forosh1;

namespace {

// Permission flags of the register's keys.
enum Flag : int {
    kNewCompany = 1253, kEdit = 1254, kDelete = 1255, kActivate = 1257, kChoose = 1259, kGrantedOnly = 1340, kGoTo = 1465,
};
constexpr int kCarDealerSoftware = 15;
constexpr int kCarDealerSetting = 615;
constexpr int kMessageWarning = 0, kMessageError = 1, kMessageInformation = 2;

void tellAll(const TDocumentController &c, const ServiceOutcome &outcome)
{
    for (const Notice &n : outcome.notices)
        c.tell(n.text, int(n.kind));
}

// Goes through the day number, so the borders of months and years need no case of their own: the
// first day of a year gives the last day of the year before. Text that does not parse gives an
// empty string.
QString dayBefore(const QString &solarDate)
{
    const auto d = solar::parse(solarDate);
    if (!d)
        return {};
    return solar::format(solar::fromDayNumber(solar::dayNumber(*d) - 1));
}

}

Tforosh1::Tforosh1(QObject *parent) : TDocumentController(parent)
{
    // The global points at the register made last; as a QPointer it turns null when that
    // controller is destroyed.
    forosh1 = this;
    setObjectName(QStringLiteral("forosh1"));
}

QString Tforosh1::registerSchema() const { return ::data ? ::data->registrySchema() : kRegistrySchema; }

// Cuts off the five letters of "hesab", so "hesab12" gives 12. A name without digits after them
// gives 0.
int Tforosh1::companyInUse() const { return session().DbName.mid(5).toInt(); }

void Tforosh1::FormShow()
{
    // A workstation pinned to one company sees only that one.
    const QString pinnedSchema = ::data ? ::data->set_ado() : QString();
    // Set before refresh(), which hands the pin to the register's list. "hesab7" pins company 7; 0
    // means no pin, as pinned() tests for more than 0.
    pinnedCode_ = pinnedSchema.startsWith(QLatin1String("hesab")) ? pinnedSchema.mid(5).toInt() : 0;
    refresh();
    setCurrentRow(rowOfCode(companyInUse()));
    // canEdit() needs a current row, so this comes after the cursor is set.
    if (show_pnl_edit && canEdit())
        editCompany(Field::EndDate);
}

void Tforosh1::refresh()
{
    // The code is copied out because the read replaces rows_, which would leave the pointer from
    // current() dangling. A row index would not do either: the new list can be shorter or in
    // another order.
    const int code = current() ? current()->code : 0;
    rows_ = CompanyRegister::list(connection(), registerSchema(), pinnedCode_,
                                  Permissions::allowed(kGrantedOnly) ? CurrentUserCode : 0);
    current_ = -1;
    setCurrentRow(rowOfCode(code));
    emit rowsChanged();
}

// An index out of range, the -1 of rowOfCode() included, becomes the first row: with 3 rows, 5
// gives 0. The cursor is -1 only when the list is empty. No signal is sent here, so callers that
// need the view redrawn emit rowsChanged() themselves.
void Tforosh1::setCurrentRow(int row)
{
    if (rows_.isEmpty())
        current_ = -1;
    else
        current_ = row >= 0 && row < rows_.size() ? row : 0;
}

// The pointer goes into rows_ and holds until the next refresh(). Code that continues past one
// copies the row or its code first.
const CompanyRow *Tforosh1::current() const
{
    return current_ >= 0 && current_ < rows_.size() ? &rows_[current_] : nullptr;
}

int Tforosh1::rowOfCode(int code) const
{
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].code == code)
            return i;
    return -1;
}

QString Tforosh1::headerText() const
{
    const int code = companyInUse();
    const int at = rowOfCode(code);
    // The company in use can be absent from rows_, since a pin narrows the list; it is then looked
    // up in the register itself. If that finds nothing too, name and year stay empty.
    std::optional<CompanyRow> row = at >= 0 ? std::optional(rows_[at]) : CompanyRegister::find(connection(), registerSchema(), code);
    return QStringLiteral("شرکت فعال :") + QStringLiteral("كد : ") + QString::number(code) + QStringLiteral(" ، ")
           + (row ? row->sharh : QString()) + QStringLiteral(" سال مالي :  ") + (row ? row->sal : QString());
}

QString Tforosh1::economicCaption() const
{
    const bool carDealer = session().SoftwareType == kCarDealerSoftware || SettingHooks::on(kCarDealerSetting);
    return carDealer ? QStringLiteral("شماره پروانه کسب") : QStringLiteral("کد اقتصادي");
}

QString Tforosh1::activityCaption() const
{
    const bool carDealer = session().SoftwareType == kCarDealerSoftware || SettingHooks::on(kCarDealerSetting);
    return carDealer ? QStringLiteral("شماره واحد صنفي") : QStringLiteral("نوع فعاليت");
}

// Of these tests canEdit() is the one without the pin: a workstation tied to one company may still
// change that company's data, but not add, delete or switch.
bool Tforosh1::canNew() const { return !editorOpen() && !pinned() && Permissions::allowed(kNewCompany); }
bool Tforosh1::canEdit() const { return !editorOpen() && current() && Permissions::allowed(kEdit); }
bool Tforosh1::canDelete() const { return !editorOpen() && current() && !pinned() && Permissions::allowed(kDelete); }
bool Tforosh1::canActivate() const { return !editorOpen() && current() && !pinned() && Permissions::allowed(kActivate); }
bool Tforosh1::canGoTo() const { return !editorOpen() && current() && !pinned() && Permissions::allowed(kGoTo); }
bool Tforosh1::canChoose() const
{
    // In the plain register (Show_Test 0) this is false, so a double click or Enter in the list,
    // which call choose(), does nothing there.
    return !editorOpen() && current() && !pinned() && (Show_Test == 1 || Show_Test == 2) && Permissions::allowed(kChoose);
}

QString Tforosh1::editorTitle() const
{
    switch (mode_) {
    case EditorMode::NewCompany: return QStringLiteral("ايجاد فروشگاه جديد");
    case EditorMode::Edit: return QStringLiteral("اصلاح نام فروشگاه");
    case EditorMode::NewYear: return QStringLiteral("سال مالي جديد");
    case EditorMode::None: break;
    }
    return {};
}

QString Tforosh1::codeLabel() const { return editor.code > 0 ? QString::number(editor.code) : QStringLiteral("ثبت نشده"); }

// Callers fill `editor` first: editorChanged makes the view copy it into the fields, and
// focusField then selects the text of one of them. The other way round the selection would be lost
// when the text is set.
void Tforosh1::openEditor(EditorMode mode, Field focus)
{
    mode_ = mode;
    emit editorChanged();
    emit focusField(focus);
}

void Tforosh1::closeEditor()
{
    mode_ = EditorMode::None;
    emit editorChanged();
}

bool Tforosh1::newCompany()
{
    if (!canNew())
        return false;
    // A new row drops whatever the last edit left behind; the two place names are kept outside the
    // row and need clearing apart.
    editor = CompanyRow();
    provinceName.clear();
    cityName.clear();
    editor.startdate = solar::today();
    // A first proposal of 365 days from today. Leaving the start date replaces it with the date
    // yearLater() gives.
    editor.enddate = solar::fromGregorian(Clock::today().addDays(365));
    openEditor(EditorMode::NewCompany, Field::Name);
    return true;
}

bool Tforosh1::editCompany(Field focus)
{
    if (!canEdit() || session().FiscalYearReadOnly)
        return false;
    // A copy, so cancelling leaves rows_ untouched.
    editor = *current();
    // Kept for saveEditor(), which asks about the openings only when the start date moved.
    startBeforeEdit_ = editor.startdate;
    provinceName.clear();
    cityName.clear();
    // lookupPlace() takes the code by reference, so it gets a local one. Its result is ignored: a
    // code without a place shows no name, but the editor still opens.
    int code = editor.ostan;
    lookupPlace(QStringLiteral("9"), code, provinceName);
    code = editor.shahr;
    lookupPlace(QStringLiteral("s"), code, cityName);
    openEditor(EditorMode::Edit, focus);
    return true;
}

bool Tforosh1::dateExit(Field field)
{
    if (!editorOpen())
        return true;
    const QString &text = field == Field::StartDate ? editor.startdate : editor.enddate;
    if (!TDateChecks::test_date(text, 0, true)) {
        emit focusField(field);
        return false;
    }
    if (field == Field::StartDate) {
        // An empty result leaves the end date as it was.
        if (const QString later = CompanyRegister::yearLater(editor.startdate); !later.isEmpty())
            editor.enddate = later;
        emit editorChanged();
    }
    return true;
}

// A code of 0 or less counts as left blank: true, with an empty name. Otherwise the first row with
// this code and kind gives the name, and false means there is none. `code` is not changed here;
// the exit methods clear it.
bool Tforosh1::lookupPlace(const QString &letter, int &code, QString &name)
{
    name.clear();
    if (code <= 0)
        return true;
    QSqlDatabase db = connection();
    // The list kinds are compared with lower(), as the other readers of the company's place names do.
    const QVariant found = SqlRun::scalar(db, QStringLiteral("SELECT sharh FROM tabaghehbandi WHERE code = ? AND lower(va) = ? LIMIT 1"),
                                          {code, letter});
    if (!found.isValid())
        return false;
    name = found.toString().trimmed();
    return true;
}

bool Tforosh1::provinceExit()
{
    if (lookupPlace(QStringLiteral("9"), editor.ostan, provinceName)) {
        emit editorChanged();
        return true;
    }
    tell(QStringLiteral("کاربر گرامي اطلاعات وارد شده صحيح نميباشد"), kMessageWarning);
    // The code is cleared before editorChanged, so the view blanks the field, and the cursor is
    // sent back last.
    editor.ostan = 0;
    emit editorChanged();
    emit focusField(Field::Province);
    return false;
}

// The same steps as provinceExit(), with the kind "s" in place of "9".
bool Tforosh1::cityExit()
{
    if (lookupPlace(QStringLiteral("s"), editor.shahr, cityName)) {
        emit editorChanged();
        return true;
    }
    tell(QStringLiteral("کاربر گرامي اطلاعات وارد شده صحيح نميباشد"), kMessageWarning);
    editor.shahr = 0;
    emit editorChanged();
    emit focusField(Field::City);
    return false;
}

// Runs after the row is saved and never undoes that: a missing picture or a folder that cannot be
// made ends it without a message.
void Tforosh1::copyLogo() const
{
    const QFileInfo logo(editor.arm);
    if (editor.arm.isEmpty() || !logo.exists())
        return;
    const QString folder = baseDirectory() + QStringLiteral("PicturesInDatabase");
    if (!QDir().mkpath(folder))
        return;
    const QString target = QDir(folder).filePath(logo.fileName());
    // Without this test a logo picked from the folder itself would be deleted by the remove()
    // below before it could be copied.
    if (QFileInfo(target).absoluteFilePath() == logo.absoluteFilePath())
        return;
    // QFile::copy() does not overwrite, so an older picture of the same name has to go first.
    QFile::remove(target);
    QFile::copy(logo.absoluteFilePath(), target);
}

bool Tforosh1::saveEditor()
{
    if (!editorOpen())
        return false;
    // Comes before the modes part, so a new fiscal year passes the same checks as a new company or
    // an edit.
    if (const auto refusal = CompanyRegister::checkEditor(editor)) {
        tell(refusal->text, int(refusal->kind));
        if (refusal->field != Field::None)
            emit focusField(refusal->field);
        return false;
    }
    if (mode_ == EditorMode::NewYear)
        return saveNewYear();
    const bool isNew = mode_ == EditorMode::NewCompany;
    ServiceOutcome saved;
    if (isNew) {
        saved = CompanyDatabases::create(connection(), registerSchema(), editor);
    } else {
        // Asked before the save, which then moves the openings in the same transaction.
        const bool redate = editor.active && editor.startdate != startBeforeEdit_
                            && confirm(QStringLiteral("تاریخ شروع سال مالی تغییر کرده است. آیا مایل هستید تغییر در حساب های اول دوره اعمال شود؟"));
        // `redate` is true only when the row is active, its start date moved and the user agreed;
        // in the other cases the question is not asked at all.
        saved = CompanyRegister::saveEdit(connection(), registerSchema(), editor, redate);
    }
    // The editor stays open with its values, so the user can correct them and save again.
    if (!saved) {
        tellAll(*this, saved);
        return false;
    }
    // The opening date belongs to the company in use; another company's save leaves it.
    if (editor.code == companyInUse() && setOpeningDate)
        setOpeningDate(dayBefore(editor.startdate));
    copyLogo();
    const CompanyRow savedRow = editor;
    closeEditor();
    refresh();
    setCurrentRow(rowOfCode(savedRow.code));
    emit rowsChanged();
    tell(QStringLiteral("عمليات با موفقيت انجام شد"), kMessageInformation);
    // A new company ends here; an edit goes on to the fiscal dates and, for an active row, to its
    // activation.
    if (isNew)
        return true;
    if (reloadFiscalDates)
        reloadFiscalDates();
    if (savedRow.active) {
        tell(QStringLiteral("کاربر گرامي جهت اعمال  تغييرات انجام شده ، شرکت مورد نظر بايد فعال گردد"), kMessageInformation);
        // Works on the cursor's row, which was put on the saved company above. Declining the
        // question does not undo the save, so the result below is still true.
        activateCompany(true);
    }
    return true;
}

void Tforosh1::cancelEditor()
{
    // Cleared before closeEditor() sends editorChanged, because the view tests advancedOpen()
    // first when it picks the page to show.
    advanced_ = false;
    if (editorOpen())
        closeEditor();
}

void Tforosh1::escape()
{
    // The panel lies over an open editor, so it is tested first; the other order would throw away
    // the whole edit.
    if (advanced_)
        closeAdvanced(false);
    else if (editorOpen())
        cancelEditor();
    else
        emit finished(QDialog::Rejected);
}

bool Tforosh1::activateCompany(bool ask)
{
    // Only the row is tested here. The view asks canActivate() before it calls, and saveEditor()
    // calls after an edit without that test.
    if (!current())
        return false;
    if (ask && !confirm(QStringLiteral("از فعال كردن فروشگاه انتخاب شده مطمئن هستيد ؟")))
        return false;
    return opening(current()->code, true);
}

bool Tforosh1::goToCompany()
{
    if (!canGoTo() || !confirm(QStringLiteral("از رفتن به فروشگاه انتخاب شده مطمئن هستيد ؟")))
        return false;
    return opening(current()->code, false);
}

bool Tforosh1::opening(int code, bool permanent)
{
    // Anything but Ok is told and leaves the window open with the company in use unchanged.
    const CompanyRegister::Opened opened = CompanyRegister::activate(connection(), registerSchema(), code, permanent);
    switch (opened.availability) {
    case CompanyRegister::Availability::NoDates:
        tell(QStringLiteral("کاربر گرامي تاريخ شروع و پايان فروشگاه مورد نظر نامعتبر مي باشد . لطفا ابتدا تاريخ ها را تکميل کنيد "),
             kMessageError);
        // editCompany() edits the cursor's row, so the cursor goes to the refused company first.
        setCurrentRow(rowOfCode(code));
        editCompany(Field::StartDate);
        return false;
    case CompanyRegister::Availability::NoDatabase:
        tell(QStringLiteral("کاربر گرامي اين فروشگاه براي فعال شدن در دسترس نيست "), kMessageError);
        return false;
    case CompanyRegister::Availability::Failed:
        tell(opened.error, kMessageError);
        return false;
    case CompanyRegister::Availability::Ok:
        break;
    }
    // Activation opens the active company again; go to opens this one until the next start.
    if (permanent) {
        changed_db = false;
    } else {
        Tdata::chooseCompany(QStringLiteral("hesab") + QString::number(code));
        changed_db = true;
    }
    tell(QStringLiteral("فروشگاه شما تغيير يافت"), kMessageInformation);
    if (const auto row = CompanyRegister::find(connection(), registerSchema(), code); row && showActivated)
        showActivated(*row);
    closeForSwitch();
    return true;
}

void Tforosh1::closeForSwitch()
{
    // The view is done before the hook runs, since the hook reloads the main window for the new
    // company.
    emit finished(QDialog::Accepted);
    if (afterSwitch)
        afterSwitch();
}

bool Tforosh1::deleteCompany()
{
    if (!canDelete() || session().FiscalYearReadOnly)
        return false;
    // Taken by value, because refresh() below replaces rows_.
    const int code = current()->code;
    // Company 1 is the one opened after a delete, so it has to remain.
    if (code == 1) {
        tell(QStringLiteral("اين شرکت را نمي توانيد حذف کنيد"), kMessageWarning);
        return false;
    }
    if (!confirm(QStringLiteral("عمليات حذف شرکت غير قابل بازگشت است . آيا مايل به ادامه هستيد ؟")))
        return false;
    const QString folder = baseDirectory() + QStringLiteral("DeletedDatabase");
    // The backup's name is built from this folder, so the folder is made before the delete starts.
    QDir().mkpath(folder);
    const ServiceOutcome removed = CompanyDatabases::remove(connection(), registerSchema(), code,
                                                            CompanyDatabases::deletedBackupName(folder, code, Clock::currentDateTime()));
    if (removed)
        tell(QStringLiteral("عملیات حذف با موفقیت انجام شد"), kMessageInformation);
    else
        tellAll(*this, removed);
    // Company 1 is opened afterwards, whether the delete went through or not.
    tell(QStringLiteral("کاربر گرامي براي اعمال تغييرات فروشگاه 1 شما فعال خواهد شد"), kMessageInformation);
    refresh();
    setCurrentRow(rowOfCode(1));
    emit rowsChanged();
    if (reloadFiscalDates)
        reloadFiscalDates();
    opening(1, true);
    // Tells of the delete alone, not of whether company 1 opened.
    return removed.ok;
}

bool Tforosh1::choose()
{
    if (!canChoose())
        return false;
    // Set before `finished`, as the opener reads it once the window has closed.
    ChosenCode = current()->code;
    emit finished(QDialog::Accepted);
    return true;
}
