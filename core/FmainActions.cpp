#include "core/FmainActions.h"
#include "core/Shortcuts.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/Fmain.h"
#include "core/FormHooks.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/Lookups.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/MenuRows.h"
#include "core/ui/ModalHook.h"
#include "core/values/SolarCalendar.h"
#include "core/db/TextLog.h"
#include "core/db/data.h"
#include "core/ui/frmWaiting.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QPointer>
#include <QProcess>
#include <QSqlQuery>
#include <QUrl>
#include <cstring>

std::function<bool(const QString &, const QStringList &)> TFmainActions::startProgram =
    [](const QString &program, const QStringList &arguments) { return QProcess::startDetached(program, arguments); };

namespace {

TFmain *window(TFmainActions *self) { return static_cast<TFmain *>(self); }

// Codes that closing forms write into OpenFormCode, with the global instance each one names.
struct OpenFormName {
    int code;
    const char *instance;
};
constexpr OpenFormName kOpenFormNames[] = {
    {3, "chek_d"}, {4, "chek_p"}, {6, "factor"}, {13, "fish"}, {14, "karmf"}, {33, "g_sand"},
    {34, "g_bank"}, {35, "saham"}, {36, "teraz"}, {37, "sood"}, {39, "soood"}, {42, "list_da"},
    {43, "kasr"}, {49, "g_fo"}, {50, "g_khk"}, {53, "daf"}, {62, "san"},
};

// Under the new cheque model these old-model actions run the new-model action instead.
struct ChequeRedirect {
    const char *oldAction;
    const char *newAction;
};
constexpr ChequeRedirect kChequeRedirects[] = {
    {"List_DasteChek", "Checkque_Par_checkbook_list"},
    {"daryafti_avaldore", "Checkque_dar_avaDoreh_act"},
    {"pardakhti_avaldore", "Checkque_Pardakhti_avalDoreh_act"},
    {"chekhaie_pardakhti", "checkque_Pardakhti_TeyDorh_list_act"},
    {"chekhaie_daryafti", "Checkque_dar_Terydoreh"},
};

// Forms the memory release leaves open.
const QStringList kKeptForms = {
    QStringLiteral("Loading"), QStringLiteral("frmFarsiMessageDlg"), QStringLiteral("data"),
    QStringLiteral("frmWaiting"), QStringLiteral("list_name"), QStringLiteral("bank_"),
    QStringLiteral("name_fosh"), QStringLiteral("pas"), QStringLiteral("mash"), QStringLiteral("Form3"),
};

bool is(const ActionRow &row, const char *name) { return std::strcmp(row.name, name) == 0; }

const ActionRow *chequeTarget(const ActionRow &row)
{
    if (!session().UseNewChequeModel)
        return nullptr;
    for (const ChequeRedirect &r : kChequeRedirects)
        if (is(row, r.oldAction))
            return ActionTable::find(r.newAction);
    return nullptr;
}

bool carDealerRule()
{
    return session().SoftwareType == 15 || (TFmain::LoadSettings(615) && session().SoftwareType == 9);
}

// The form class an action opens now (some choose by settings or the cheque model).
QString targetClass(const ActionRow &row)
{
    if (is(row, "g_chekha"))
        return session().UseNewChequeModel ? QStringLiteral("TGozaresh_Checkha_frm") : QStringLiteral("TSumCostChecks_FRM");
    if (is(row, "sanad_tamirat")) {
        if (session().SoftwareType == 9 || TFmain::LoadSettings(615))
            return QStringLiteral("TPazireshf");
        return session().SoftwareType == 50 ? QStringLiteral("TKhadamatf") : QStringLiteral("Ttamirat");
    }
    if (is(row, "foroosh_kala")) {
        QString value;
        TFmain::LoadSettings(484, value);
        return value > QLatin1String("0") ? QStringLiteral("Tfactor_fast") : QStringLiteral("Tfactor");
    }
    return QString::fromLatin1(row.formClass);
}

// Re-enables the main window when a form opened with flag d closes or goes away.
class EnableMainOnClose : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide || event->type() == QEvent::Close) {
            if (Fmain)
                Fmain->setEnabled(true);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }
};

void show(QWidget *form, bool modal, int *result = nullptr)
{
    auto *dialog = qobject_cast<QDialog *>(form);
    if (modal && dialog) {
        const int r = runModal(*dialog);
        if (result)
            *result = r;
        return;
    }
    form->show();
    form->raise();
}

}

void TFmainActions::createActions(QWidget *owner)
{
    qDeleteAll(ActionList1);
    ActionList1.clear();
    for (const ActionRow &row : ActionTable::rows()) {
        auto *action = new QAction(QString::fromUtf8(row.caption), owner);
        action->setObjectName(QString::fromLatin1(row.name));
        action->setToolTip(Shortcuts::hint(action->objectName(), action->text()));
        action->setVisible(!row.hidden);
        const int index = row.index;
        QObject::connect(action, &QAction::triggered, owner, [this, index] { runAction(index); });
        ActionList1.append(action);
    }
    applyAvailability();
}

QAction *TFmainActions::actionByName(const QString &name) const
{
    for (QAction *a : ActionList1)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

QAction *TFmainActions::actionAt(int index) const
{
    return index >= 1 && index <= ActionList1.size() ? ActionList1.at(index - 1) : nullptr;
}

bool TFmainActions::targetAvailable(const ActionRow &row)
{
    if (const ActionRow *other = chequeTarget(row))
        return targetAvailable(*other);
    switch (row.style) {
    case 'L':
        return FormRegistry::byInstance(QString::fromLatin1(row.instance)) != nullptr;
    case 'X': case 'E':
        return true;
    default:
        break;
    }
    // Rows that choose their form by settings count as available when one choice is registered
    // (read without the database, since this also runs before the connection exists).
    if (is(row, "foroosh_kala"))
        return FormRegistry::isRegistered(QStringLiteral("Tfactor")) || FormRegistry::isRegistered(QStringLiteral("Tfactor_fast"));
    if (is(row, "sanad_tamirat"))
        return FormRegistry::isRegistered(QStringLiteral("TPazireshf")) || FormRegistry::isRegistered(QStringLiteral("TKhadamatf"))
               || FormRegistry::isRegistered(QStringLiteral("Ttamirat"));
    const QString cls = is(row, "g_chekha") ? targetClass(row) : QString::fromLatin1(row.formClass);
    if (cls.isEmpty())
        return true;
    if (is(row, "taghvim") || is(row, "Salary_taghvim"))
        return FormRegistry::isRegistered(cls) && FormRegistry::isRegistered(QStringLiteral("Tadmintaghvim_frm"));
    return FormRegistry::isRegistered(cls);
}

void TFmainActions::applyAvailability()
{
    for (const ActionRow &row : ActionTable::rows())
        if (!targetAvailable(row))
            ActionList1.at(row.index - 1)->setEnabled(false);
}

int TFmainActions::tradeCode()
{
    return session().InstallationMode == 1 ? session().SoftwareType : 50 + session().InstallationMode;
}

void TFmainActions::runAction(int index)
{
    if (index < 1 || index > int(ActionTable::rows().size()))
        return;
    const ActionRow &row = ActionTable::rows()[index - 1];
    if (const ActionRow *other = chequeTarget(row)) {
        runAction(other->index);
        return;
    }
    if (runSpecial(row))
        return;
    switch (row.style) {
    case 'E':
        return;
    case 'L':
        openLongLived(row);
        return;
    case 'X':
        return;
    default:
        openRow(row, targetClass(row));
    }
}

void TFmainActions::openRow(const ActionRow &row, const QString &formClass, const QString &extraSetup)
{
    const FormRegistry::Entry *entry = FormRegistry::byClass(formClass);
    if (!entry)
        return;
    const QString flags = QString::fromLatin1(row.flags);
    TFmain *main = window(this);
    if (flags.contains(QLatin1Char('d')))
        main->setEnabled(false);
    if (flags.contains(QLatin1Char('f')))
        free_f();
    const bool keepsInstance = !QString::fromLatin1(row.instance).isEmpty();
    if (keepsInstance && flags.contains(QLatin1Char('p')))
        FormRegistry::freeInstance(entry->instanceName);
    if (flags.contains(QLatin1Char('w')) && frmWaiting)
        frmWaiting->showCentred(main);

    QWidget *form = flags.contains(QLatin1Char('r')) ? FormRegistry::currentView(*entry) : nullptr;
    if (!form)
        form = FormRegistry::createView(*entry, keepsInstance);
    QString setupText = QString::fromUtf8(row.setup);
    if (!extraSetup.isEmpty())
        setupText += QLatin1Char(';') + extraSetup;
    FormRegistry::prepare(*entry, *form, FormRegistry::parseSetup(setupText));
    if (flags.contains(QLatin1Char('d')))
        form->installEventFilter(new EnableMainOnClose(form));

    QPointer<QWidget> guard(form);
    const bool modal = row.style == 'M' || row.style == 'K';
    if (row.style == 'S' && frmWaiting && flags.contains(QLatin1Char('w'))) {
        show(form, false);
        frmWaiting->close();
        return;
    }
    show(form, modal);
    if (flags.contains(QLatin1Char('w')) && frmWaiting)
        frmWaiting->close();
    if (row.style != 'M')
        return;
    FormRegistry::release(*entry, guard);
    if (flags.contains(QLatin1Char('d')))
        main->setEnabled(true);
}

void TFmainActions::openForm(const char *formClass, const char *instance, char style, const char *setup)
{
    openRow(ActionRow{0, "", "", formClass, instance, 0, style, "", setup, false}, QString::fromLatin1(formClass));
}

void TFmainActions::openLongLived(const ActionRow &row)
{
    const FormRegistry::Entry *entry = FormRegistry::byInstance(QString::fromLatin1(row.instance));
    if (!entry)
        return;
    const QString flags = QString::fromLatin1(row.flags);
    TFmain *main = window(this);
    QWidget *form = FormRegistry::currentView(*entry);
    if (!form)
        form = FormRegistry::createView(*entry, true);
    if (flags.contains(QLatin1Char('d')))
        main->setEnabled(false);
    if (flags.contains(QLatin1Char('f')))
        free_f();
    FormRegistry::prepare(*entry, *form, FormRegistry::parseSetup(QString::fromUtf8(row.setup)));
    if (flags.contains(QLatin1Char('d')))
        form->installEventFilter(new EnableMainOnClose(form));
    const bool modal = flags.contains(QLatin1Char('m'));
    show(form, modal);
    if (modal && flags.contains(QLatin1Char('d')))
        main->setEnabled(true);
}

void TFmainActions::free_f()
{
    for (const OpenFormName &name : kOpenFormNames) {
        if (name.code != OpenFormCode)
            continue;
        try {
            const FormRegistry::Entry *entry = FormRegistry::byInstance(QString::fromLatin1(name.instance));
            if (entry && FormRegistry::holds(*entry))
                FormRegistry::freeInstance(entry->instanceName);
        } catch (...) {
            // The code stays, so the next call tries again.
            return;
        }
        break;
    }
    OpenFormCode = 0;
}

void TFmainActions::changeToKhodro()
{
    if (!TFmain::LoadSettings(615))
        return;
    Tdata::enterCarDealerView();
}

void TFmainActions::backfromKhodro()
{
    if (TFmain::LoadSettings(615))
        Tdata::leaveCarDealerView();
}

bool TFmainActions::carDealerTab()
{
    return carDealerRule();
}

bool TFmainActions::closingVouchersExist() const
{
    QSqlQuery q(mainConnection());
    return q.exec(QStringLiteral("SELECT 1 FROM sa WHERE va IN ('s', 'p') LIMIT 1")) && q.next();
}

void TFmainActions::openCalendar(const ActionRow &row)
{
    const FormRegistry::Entry *calendar = FormRegistry::byClass(QStringLiteral("Tcalendar1_frm"));
    const FormRegistry::Entry *admin = FormRegistry::byClass(QStringLiteral("Tadmintaghvim_frm"));
    if (!calendar || !admin)
        return;
    QWidget *form = FormRegistry::createView(*calendar, true);
    QSqlQuery q(mainConnection());
    if (!q.exec(QStringLiteral("SELECT 1 FROM tb_sal LIMIT 1")) || !q.next()) {
        FarsiShowMessage(QStringLiteral("تقويم ايجاد نشده است"), mtError);
        return;
    }
    const QString year = solar::today().left(4);
    q.prepare(QStringLiteral("SELECT 1 FROM tb_sal WHERE trim(sal::text) = ? LIMIT 1"));
    q.addBindValue(year);
    if (q.exec() && q.next()) {
        show(form, true);
        FormRegistry::release(*calendar, form);
        return;
    }
    if (FarsiMessageDlg(QStringLiteral("تقويم سال ") + year + QStringLiteral(" ايجاد نشده است - تقويم ايجاد شود؟"), mtWarning, 2, 0) == 1) {
        show(FormRegistry::createView(*admin, true), true);
    }
    Q_UNUSED(row);
}

void TFmainActions::releaseMemory()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == window(this) || w->objectName().isEmpty() || kKeptForms.contains(w->objectName()))
            continue;
        if (FormRegistry::byInstance(w->objectName()))
            FormRegistry::freeInstance(w->objectName());
    }
    FarsiShowMessage(QStringLiteral("ازادسازي حافظه با موفقيت انجام شد"), mtInformation);
}

// Actions whose handler departs from the common pattern; true when the action was handled.
bool TFmainActions::runSpecial(const ActionRow &row)
{
    TFmain *main = window(this);
    if (is(row, "foroosh_kala")) {
        const QString cls = targetClass(row);
        if (cls == QLatin1String("Tfactor_fast")) {
            free_f();
            // Counted only when a fast invoice opens: the invoice's close lowers the count again,
            // and a count left raised would keep the main window from closing.
            if (FormRegistry::isRegistered(QStringLiteral("Tfactor_fast")))
                ++main->CntOpenFact;
            openRow(ActionRow{row.index, row.name, row.caption, "Tfactor_fast", "factor_fast", 20, 'M', "p", "", false}, cls);
        } else {
            changeToKhodro();
            openRow(ActionRow{row.index, row.name, row.caption, "Tfactor", "factor", 8, 'M', "fp", "caller=1;showproc=1", false}, cls);
        }
        return true;
    }
    if (is(row, "sanad_hesabdari_otumat") || is(row, "sanad_eftetahie") || is(row, "Edgham_Asnad_hesabdari")) {
        if (closingVouchersExist()) {
            FarsiShowMessage(QStringLiteral("به دلیل وجود اسناد اختتامیه امکان انجام این عملیات وجود ندارد."), mtWarning);
            return true;
        }
        if (is(row, "sanad_hesabdari_otumat"))
            changeToKhodro();
        return false;
    }
    if (is(row, "taraznbame_aval_dore") || is(row, "tarazname_dore_amalkard")) {
        const QString fields = QStringLiteral("isKhodro=%1;isFactorBeHavale=%2;isFactorBeResid=%3")
                                   .arg(carDealerRule() ? 1 : 0)
                                   .arg(session().SoftwareType == 0 && TFmain::LoadSettings(699) ? 1 : 0)
                                   .arg(session().SoftwareType == 0 && TFmain::LoadSettings(702) ? 1 : 0);
        openRow(row, targetClass(row), fields);
        return true;
    }
    if (is(row, "hesab_amalkard_sudzian")) {
        openRow(row, targetClass(row), QStringLiteral("iskhodro=%1").arg(carDealerRule() ? 1 : 0));
        return true;
    }
    if (is(row, "taghvim") || is(row, "Salary_taghvim")) {
        openCalendar(row);
        return true;
    }
    if (is(row, "tanzimat_narmafzar")) {
        if (!Permissions::allowed(362))
            return true;
        const FormRegistry::Entry *entry = FormRegistry::byClass(QString::fromLatin1(row.formClass));
        if (!entry)
            return true;
        QWidget *form = FormRegistry::createView(*entry, true);
        FormRegistry::prepare(*entry, *form, FormRegistry::parseSetup(QString::fromUtf8(row.setup)));
        int result = 0;
        show(form, true, &result);
        if (result == 6) {
            QSqlDatabase::database(kMainConnection, false).close();
            TFmain::resetSettingsCache();
            main->runDataModule(true);
            if (formHooks.refitPersonsList)
                formHooks.refitPersonsList();
            main->N36Click();
        } else {
            FormRegistry::release(*entry, form);
        }
        QString value;
        TFmain::LoadSettings(664, value);
        if (value == QLatin1String("1") && main->windowState() == Qt::WindowNoState)
            main->showMaximized();
        else if (value == QLatin1String("0") && main->isMaximized())
            main->showNormal();
        return true;
    }
    if (is(row, "Checkque_Par_checkbook_list")) {
        // The class-model cheque books of every bank (List_DasteChek comes here under that model).
        ShowFormDateCheck(main, -1, false);
        return true;
    }
    if (is(row, "azadsazi_hafeze")) {
        releaseMemory();
        return true;
    }
    if (is(row, "tanzim_andaze_form")) {
        main->setGeometry(0, 0, 1284, 800);
        return true;
    }
    if (is(row, "morattab_sazi")) {
        if (!Permissions::allowed(1248))
            return true;
        if (!main->is_Sserver_db)
            FarsiShowMessage(QStringLiteral("عملیات مرتب سازی فقط از نرم افزار روی سرور امکان پذیر است."), mtWarning);
        else if (TFmain::CountUserInDB() >= 2)
            FarsiShowMessage(QStringLiteral("تعداد کاربران بیش از 1 نفر است. "), mtWarning);
        else
            return false;
        return true;
    }
    if (is(row, "Azhans"))
        return session().SoftwareType != 17;
    if (is(row, "Baygani_Madarek"))
        return !Permissions::allowed(1238);
    if (is(row, "sanad_motor") || is(row, "hoghugh_dastmozd")) {
        const QString program = BaseDir + (is(row, "sanad_motor") ? QStringLiteral("Motor/Motor") : QStringLiteral("Salary"));
        startProgram(program, {QString::number(CurrentUserCode), CurrentUserName});
        return true;
    }
    if (is(row, "Emdad_Khodro")) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(BaseDir + QStringLiteral("EmdadKhodro")));
        return true;
    }
    if (is(row, "run_robot_telegramBale")) {
        if (!IsProcessRunning(QStringLiteral("RobotTelegramBale")))
            startProgram(BaseDir + QStringLiteral("RobotTelegramBale"), {});
        return true;
    }
    return false;
}

void TFmainActions::Insert_menu()
{
    QString error;
    if (!MenuRows::writeDefaults(mainConnection(), &error))
        writeTextLog(QStringLiteral("Insert_menu"), error);
}

void TFmainActions::registerUpgradeStep()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    Tdata::addUpgradeStep(QStringLiteral("TFmain.Insert_menu"), [] { TFmainActions::Insert_menu(); });
}
