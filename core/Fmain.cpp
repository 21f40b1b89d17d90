/*
 * Builds the main window and carries the program from start-up through login to its exit. The
 * constructor makes the widgets and then runs FormCreate, which checks the data folder, loads the
 * connection settings and opens the data module; showing the window runs FormShow, which calls the
 * login hook and starts the connection watch. Forms outside this window are reached through
 * function objects such as formHooks, which may be empty and are tested before a call. FormClose
 * does the orderly exit: it saves what needs the database first, then frees the data module and
 * ends the process.
 */
#include "core/Fmain.h"
#include "core/db/DateChecks.h"
#include "core/db/LookupServices.h"
#include "core/db/Settings.h"
#include "core/db/UserMarks.h"
#include "core/values/Dates.h"
#include "platform/KeyboardLayout.h"
#include "core/db/SchemaName.h"
#include "core/FormHooks.h"
#include "core/db/Connections.h"
#include "core/db/Identity.h"
#include "core/DesktopEditor.h"
#include "core/DesktopPages.h"
#include "core/SidePanels.h"
#include "core/ui/Ribbon.h"
#include "core/Shortcuts.h"
#include "core/db/CurrentUser.h"
#include "core/db/Permissions.h"
#include "core/ui/F_Set_Form.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/options_frm.h"
#include "core/db/Globals.h"
#include "core/db/IniDetails.h"
#include "core/ui/Loading.h"
#include "core/ui/ModalHook.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"
#include "core/db/TextLog.h"
#include "core/values/Version.h"
#include "core/db/data.h"
#include "core/db/CompanyDetails.h"
#include "core/db/GsmModem.h"
#include "core/db/SettingCodes.h"
#include "core/db/SmsSettings.h"
#include "core/db/TimedMessages.h"
#include "core/ui/name_fosh.h"
#include "platform/NetInfo.h"
#include "platform/ProcessExit.h"
#include "platform/CommandSocket.h"
#include "core/ui/frmWaiting.h"

#include <QAction>
#include <array>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QUrl>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHBoxLayout>
#include <QHostInfo>
#include <QLabel>
#include <QMap>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QStorageInfo>
#include <QTabWidget>
#include <QTcpSocket>
#include <QTimer>
#include <QPixmap>
#include <QSqlQueryModel>
#include <QFileInfo>
#include <QStyle>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

QPointer<TFmain> Fmain;
FormHooks formHooks;
std::function<void()> TFmain::onLoginRestart;
std::function<void()> TFmain::Saving_Btn;

namespace {

// The map is made on first use, so a form can register itself during static initialisation,
// whatever order the source files are initialised in.
QMap<QString, std::function<void()>> &staticForms()
{
    static QMap<QString, std::function<void()>> forms;
    return forms;
}

QLabel *namedLabel(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A label that answers a click (the fiscal-year caption).
class ClickLabel : public QLabel {
public:
    ClickLabel(const QString &text, QWidget *parent, std::function<void()> clicked)
        : QLabel(text, parent), clicked_(std::move(clicked))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The label's own handling comes first; the callback may open other windows.
        QLabel::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && clicked_)
            clicked_();
    }

private:
    std::function<void()> clicked_;
};

// Settings 12 to 15 hold the window's top, left, width and height.
constexpr int kGeometryCodes[4] = {12, 13, 14, 15};

}

TFmain::TFmain(QWidget *parent) : QMainWindow(parent)
{
    // Set before anything else, because the hooks below and code called while the window is being
    // built look the window up through this pointer.
    Fmain = this;
    setObjectName(QStringLiteral("Fmain"));
    // These hooks capture nothing and look at Fmain when they are called, so after the window is
    // destroyed they do nothing or return an empty text.
    Tname_fosh::mainCompanyLabel = [] { return Fmain ? Fmain->n_fo->text() : QString(); };
    TF_Set_Form::recreateStaticForms = [](QWidget *target) {
        if (Fmain)
            Fmain->Recreate_Static_Forms(target);
    };
    Tname_fosh::applyToMainWindow = [] {
        if (Fmain)
            Fmain->name_frosh();
    };
    // A function installed before the window was made is kept; this one is only the default.
    if (!ConnectToserverToGetOpions)
        ConnectToserverToGetOpions = &TFmain::askServerForOptions;
    // The widgets must exist before FormCreate, which writes to labels such as days, TestLabel and
    // lbl_ipkavor.
    buildWindow();
    FormCreate();
}

TFmain::~TFmain()
{
    // Only the window that is still registered clears the pointer; a newer one that has taken its
    // place stays.
    if (Fmain == this)
        Fmain = nullptr;
}

void TFmain::buildWindow()
{
    setWindowTitle(QStringLiteral("کاور دوسم"));
    setLayoutDirection(Qt::RightToLeft);
    // The first start: the usual size where the screen has room for it, centred.
    const QRect area = availableArea();
    const QSize first = fittedGeometry(QRect(QPoint(0, 0), QSize(1100, 720)), area).size();
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, first, area));

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    auto *header = new QHBoxLayout;
    n_fo = namedLabel(central, "n_fo");
    QFont big = n_fo->font();
    big.setPointSize(14);
    big.setBold(true);
    n_fo->setFont(big);
    // "سال مالي": its click shows the new fiscal year's guide (TFmain.Label1110Click).
    auto *Label1110 = new ClickLabel(QStringLiteral("سال مالي"), central, [] {
        if (formHooks.fiscalYearHelp)
            formHooks.fiscalYearHelp();
    });
    Label1110->setObjectName(QStringLiteral("Label1110"));
    lsal = namedLabel(central, "lsal");
    days = namedLabel(central, "days");
    ltime = namedLabel(central, "ltime");
    header->addWidget(n_fo);
    header->addWidget(Label1110);
    header->addWidget(lsal);
    Label3 = namedLabel(central, "Label3");
    senf = namedLabel(central, "senf");
    header->addWidget(Label3);
    header->addWidget(senf);
    header->addStretch();
    // What a login fills in, right to left after the company's name.
    const std::pair<QLabel **, const char *> shownAtLogin[] = {
        {&Image2, "Image2"}, {&n_user, "n_user"}, {&s_user, "s_user"}, {&date_n, "date_n"}, {&Lbl_Date_En, "Lbl_Date_En"}};
    // Each pair holds the address of a member pointer, so the loop both creates the label and
    // stores it in its member.
    for (const auto &[label, name] : shownAtLogin) {
        *label = namedLabel(central, name);
        header->addWidget(*label);
    }
    Image2->setFixedSize(48, 48);
    Image2->setAlignment(Qt::AlignCenter);
    qryfo = new QSqlQueryModel(this);
    header->addWidget(days);
    header->addWidget(ltime);
    column->addLayout(header);

    // The actions are made before the ribbon, because the ribbon gets its actions through the
    // actionAt lookup handed to it.
    createActions(this);
    Tool_Main_Menu = new TRibbon([this](int index) { return actionAt(index); }, central);
    connect(Tool_Main_Menu, &TRibbon::styleChosen, this, &TFmain::N36Click);
    column->addWidget(Tool_Main_Menu);
    // Right to left: the right panel comes first, the left panel last.
    auto *body = new QHBoxLayout;
    Side = new TSidePanels(central);
    body->addWidget(Side->rightPanel);
    auto *middle = new QVBoxLayout;
    auto *searchRow = new QHBoxLayout;
    MenuSearch = new TMenuSearch(this, central);
    searchRow->addWidget(MenuSearch, 1);
    cxButton17 = new QToolButton(central);
    cxButton17->setObjectName(QStringLiteral("cxButton17"));
    cxButton17->setText(QStringLiteral("تنظيمات ميزکار"));
    cxButton17->setToolTip(cxButton17->text());
    searchRow->addWidget(cxButton17, 0, Qt::AlignTop);
    middle->addLayout(searchRow);
    Main_Page = new QTabWidget(central);
    Main_Page->setObjectName(QStringLiteral("Main_Page"));
    auto *home = new QWidget(Main_Page);
    home->setObjectName(QStringLiteral("desktopHome"));
    Main_Page->addTab(home, QStringLiteral("صفحه اصلی"));
    middle->addWidget(Main_Page, 1);
    body->addLayout(middle, 1);
    body->addWidget(Side->leftPanel);
    column->addLayout(body, 1);
    Desktop = new TDesktopPages(this, Main_Page, this);
    DeskEditor = new TDesktopEditor(Desktop, Main_Page, central);
    DeskEditor->setAreasEnabled = [this](bool enabled) { Shortcuts::setAreasEnabled(*this, enabled, true); };
    connect(cxButton17, &QToolButton::clicked, DeskEditor, &TDesktopEditor::cxButton17Click);
    // Installed on the application object, the filter sees events for other windows too, not just
    // for this one.
    qApp->installEventFilter(new TApplicationKeys(this));
    connect(Tool_Main_Menu, &TRibbon::buttonPressed, Desktop,
            [this](QAction *action, int image, bool right, QPoint at) {
                // The button is remembered before the popup opens, because adding to a desktop
                // page uses the last remembered ribbon button.
                Desktop->rememberRibbonButton(action, image);
                if (right)
                    Desktop->showAddMenu(at);
            });
    // The steps that follow a login. set_enable comes before placeButtons, which drops the buttons
    // of hidden actions, and the ribbon is tidied last.
    onLoginRestart = [this] {
        set_enable();
        startTextMessages();
        Desktop->placeButtons();
        Tool_Main_Menu->Clear_Empty_Menu();
        // Once the shown buttons have their sizes, the tool bars are measured again.
        QTimer::singleShot(0, Tool_Main_Menu, [ribbon = Tool_Main_Menu] { ribbon->Clear_Empty_Menu(); });
    };
    // CurrentUserCode is read when the function runs, not here, so the desktop is saved for
    // whoever is logged in at that moment.
    Saving_Btn = [this] { Desktop->Saving_Btn(CurrentUserCode); };
    // The fiscal year check compares the date shown in the header, so date_n must be filled before
    // that check runs.
    fiscalEndHooks.todayLabel = [this] { return date_n->text(); };
    fiscalEndHooks.companyDetailsAllowed = [this] {
        const QAction *a = actionByName(QStringLiteral("moshakhasat_sherkat"));
        return a && a->isVisible() && a->isEnabled();
    };
    setCentralWidget(central);

    ver = namedLabel(this, "ver", kProgramVersion);
    ver->hide();
    TestLabel = namedLabel(this, "TestLabel");
    label1 = namedLabel(this, "label1");
    Lbl_VersionSoftware = namedLabel(this, "Lbl_VersionSoftware");
    lbl_kavorClientOrServer = namedLabel(this, "lbl_kavorClientOrServer");
    lbl_ipkavor = namedLabel(this, "lbl_ipkavor");
    statusBar()->addWidget(lbl_kavorClientOrServer);
    statusBar()->addWidget(lbl_ipkavor);
    statusBar()->addWidget(label1, 1);
    statusBar()->addPermanentWidget(Lbl_VersionSoftware);

    tmrClickSite = new ClockTimer(this);
    tmrClickSite->setObjectName(QStringLiteral("tmrClickSite"));
    tmrClickSite->setInterval(5000);
    connect(tmrClickSite, &ClockTimer::timeout, this, &TFmain::tmrClickSiteTimer);
    Timer1 = new ClockTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &ClockTimer::timeout, this, &TFmain::Timer1Timer);
    Timer1->start();
    timer_tanzimate_shrkat = new ClockTimer(this);
    timer_tanzimate_shrkat->setObjectName(QStringLiteral("timer_tanzimate_shrkat"));
    timer_tanzimate_shrkat->setInterval(100);
    timer_tanzimate_shrkat->setSingleShot(true);
    connect(timer_tanzimate_shrkat, &ClockTimer::timeout, this, &TFmain::timer_tanzimate_shrkatTimer);
    // The hook only starts the 100 ms single-shot timer, so the company set-up opens from the
    // event loop after the warning's code has returned.
    fiscalEndHooks.openCompanySettings = [this] { timer_tanzimate_shrkat->start(); };
}

// The main window's creation: folder check, local preparation, settings file, data module.
void TFmain::FormCreate()
{
    // The order matters: the message form exists before the first check that may need it, the
    // settings are loaded before the data module connects with them, and the steps after
    // runDataModule may use the open database. Each early return leaves created_ false.
    connectionSettings = ConnectionSettings();
    Tdata::startSession();

    if (!frmFarsiMessageDlg)
        frmFarsiMessageDlg = new TfrmFarsiMessageDlg(nullptr);

    if (!checkDataFolder())
        return;

    advanceLoading(10);
    tanzimat();
    advanceLoading(15);
    LoadIniDetails();
    advanceLoading(10);
    if (!::data)
        ::data = new Tdata(qApp);
    // On failure runDataModule has already started the exit, so nothing more is set up here.
    if (!runDataModule(false))
        return;
    advanceLoading(10);
    CreatePictureFolder();
    advanceLoading(10);
    advanceLoading(10);
    TestLabel->hide();
    applyInstallationCode();
    days->setText(TDateChecks::DayOfWeak(mainConnection()));
    set_skin();
    created_ = true;
}

// Returns true when the data1 folder exists. Otherwise it reports the problem, offers to search
// for an installation, closes the program and returns false.
bool TFmain::checkDataFolder()
{
    if (QDir(BaseDir + QStringLiteral("data1")).exists())
        return true;
    FarsiShowMessage(QStringLiteral("کد 1002 : کاربر گرامي مسير فايل صحيح نمي باشد!"), 1);
    if (FarsiMessageDlg(QStringLiteral("آيا مايليد مسير صحيح فايل را مشاهده نماييد؟"), 3, 2, 3) == 1) {
        // Look for an installation folder in the usual places of this machine.
        QString found;
        QStringList roots = {QDir::homePath(), QStringLiteral("/opt"), QStringLiteral("/usr/local"),
                             QStringLiteral("/media"), QStringLiteral("/mnt")};
        // Each match overwrites found, so the last one of the last root that has a match is shown;
        // with no match the path in the message is empty.
        for (const QString &root : roots) {
            QDirIterator it(root, {QStringLiteral("kavor_dusem")}, QDir::Dirs | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            int seen = 0;
            while (it.hasNext() && ++seen < 200000)
                found = it.next();
        }
        FarsiShowMessage(QStringLiteral("  اجرا نماييد  ") + QLatin1Char('"') + found + QLatin1Char('"')
                             + QStringLiteral("کاربر گرامي لطفا فايل را از مسير"), 2);
    }
    // The value 506 makes FormCloseQuery agree without a backup or a question.
    show_test1 = 506;
    // If close() was refused, for example because CntOpenFact is not zero, FormClose is called
    // directly; closing_ tells whether it has already run.
    close();
    if (!closing_)
        FormClose();
    return false;
}

void TFmain::tanzimat()
{
    // Set before readWorkstationFlags, which builds its file path from it.
    BaseDir = baseDirectory();
    // The hint window: font size 10 on a light yellow ground.
    qApp->setStyleSheet(qApp->styleSheet() + QStringLiteral("QToolTip { font-size: 10pt; background-color: #FFFFA7; }"));
    SetFarsi();
    readWorkstationFlags();
}

// data1/setting.dat: one record of 20 bytes of per-workstation flags, made with zeros when missing.
void TFmain::readWorkstationFlags()
{
    QFile f(BaseDir + QStringLiteral("data1/setting.dat"));
    if (f.exists() && f.open(QIODevice::ReadOnly)) {
        // At most 20 bytes are read and a shorter file is padded with zeros, so code that indexes
        // the flags can count on all 20.
        workstationFlags = f.read(20);
        workstationFlags.resize(20, '\0');
        return;
    }
    // The flags are zero in memory even when the new file cannot be written.
    workstationFlags = QByteArray(20, '\0');
    if (f.open(QIODevice::WriteOnly))
        f.write(workstationFlags);
}

bool TFmain::LoadIniDetails()
{
    connectionSettings = IniDetails::load();
    const IniDetails::Roles roles = IniDetails::rolesFor(connectionSettings);
    is_Sserver = roles.isServer;
    is_Sserver_db = roles.isServerDb;
    lbl_kavorClientOrServer->setText(roles.label);
    lbl_ipkavor->setText(NetInfo::localIp());
    return true;
}

QString TFmain::ReadIniDetails(const QString &section, const QString &key) { return IniDetails::read(section, key); }
void TFmain::WriteIniDetails(const QString &section, const QString &key, const QString &value) { IniDetails::write(section, key, value); }

void TFmain::CreatePictureFolder()
{
    QString value;
    // Only the value "2" picks the second support text; an empty or other value gives the first.
    TSettings::LoadSettings(334, value);
    // The two support telephone texts are installation settings.
    QSettings install(BaseDir + QStringLiteral("data1/Installation.ini"), QSettings::IniFormat);
    label1->setText(install.value(value == QLatin1String("2") ? QStringLiteral("Installation/SupportText2")
                                                                : QStringLiteral("Installation/SupportText1")).toString());
    QDir().mkpath(BaseDir + QStringLiteral("PicturesInDatabase"));
}

// The installation code comes from data1/Installation.ini ([Installation] Code); 0 when none.
// The software code beside it ([Installation] SoftwareCode) is empty when none.
void TFmain::applyInstallationCode()
{
    QSettings install(BaseDir + QStringLiteral("data1/Installation.ini"), QSettings::IniFormat);
    const int code = install.value(QStringLiteral("Installation/Code"), 0).toInt();
    installationCode = code;
    Tdata::applyInstallationCode(code);
    session().SoftwareCode = install.value(QStringLiteral("Installation/SoftwareCode")).toString().trimmed();
    try {
        // A failed save is logged and start-up goes on.
        TSettings::SaveSettings(412, QString::number(session().SoftwareType), QStringLiteral("نوع نرم افزار"));
    } catch (const std::exception &e) {
        writeTextLog(QStringLiteral("setting"), QString::fromStdString(e.what()));
    }
}

void TFmain::setCompanyLabel(const QString &name) { n_fo->setText(name); }

void TFmain::name_frosh()
{
    if (!name_fosh)
        return;
    CompanyName = name_fosh->Edit1->text();
    // A name already set from the company register by runDataModule is kept; the form's name only
    // fills an empty label.
    if (n_fo->text().isEmpty())
        n_fo->setText(CompanyName);
    // The stored colour is a number in blue-green-red byte order; "1" is not set.
    bool isNumber = false;
    const int colour = name_fosh->Edit4->text().trimmed().toInt(&isNumber);
    if (isNumber && colour > 0 && name_fosh->Edit4->text().trimmed() != QLatin1String("1")) {
        QPalette p = palette();
        // The lowest byte is red: 255 gives pure red and 16711680 (0xFF0000) gives pure blue.
        p.setColor(QPalette::Window, QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
        setPalette(p);
    }
}

// Connects at start-up, or reconnects when `again` is true, and returns true only when the program
// can go on. The other outcomes end the program, except a failed reconnection, which leaves the
// decision to the caller's timer.
bool TFmain::runDataModule(bool again)
{
    if (!::data)
        return false;
    setCompanyLabel(QString());
    const DataOutcome outcome = again ? ::data->reconnect() : ::data->DataModuleCreate(connectionSettings);
    if (outcome.company.fromRegister())
        setFiscalLabels(outcome.company.name, outcome.company.yearLabel, outcome.company.openingDate);
    // The notices are shown before the outcome is acted on, because closeAtOnce ends the process
    // and they would not be seen.
    for (const Notice &notice : outcome.notices)
        FarsiShowMessage(notice.text, int(notice.kind));
    switch (outcome.next) {
    case DataOutcome::Next::Go:
        return true;
    case DataOutcome::Next::Failed:
        // At start-up nothing can go on; while the keep-alive reconnects it asks again later.
        if (!again)
            closeAtOnce();
        return false;
    case DataOutcome::Next::OptionsForm:
        openOptionsForm(outcome.optionsLines, outcome.optionsStart);
        closeAtOnce();
        return false;
    case DataOutcome::Next::EndProgram:
        closeAtOnce();
        return false;
    }
    return false;
}

// On the server machine the settings form opens at once; a workstation first asks the server
// machine for the settings. The program ends afterwards either way, to start with the new ones.
void TFmain::openOptionsForm(const QStringList &errorLines, bool enableStart)
{
    // When the server machine has answered the request there is nothing to edit here; the caller
    // ends the program in either case.
    if (!is_Sserver && ConnectToserverToGetOpions && ConnectToserverToGetOpions(1))
        return;
    auto *form = new Toptions_frm(nullptr, true);
    for (const QString &line : errorLines)
        form->MemoError->appendPlainText(line);
    // The flag can only enable the button; a form that has already enabled it keeps it so.
    form->BtnStartEngine->setEnabled(enableStart || form->BtnStartEngine->isEnabled());
    runModal(*form);
    delete form;
}

void TFmain::setFiscalLabels(const QString &company, const QString &year, const QString &openingDate)
{
    n_fo->setText(company);
    lsal->setText(year);
    date_aval = openingDate;
}

void TFmain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. They must not run FormShow again, which would call the login hook each time.
    if (!event->spontaneous())
        FormShow();
}

void TFmain::startTextMessages()
{
    // This runs after every login, so the timed messages object is made once and only its timer is
    // started again.
    if (!timedMessages)
        timedMessages = new TTimedMessages(this);
    timedMessages->Timer2.start();
    TGsmModem &gsm = TGsmModem::nrGsm1();
    // The modem is left alone when it is already open or when the setting to open it at the start
    // is off.
    if (gsm.isOpen() || !TSettings::LoadSettings(kSetting80ModemAtStart))
        return;
    const SmsAccount account = TSmsSettings::load();
    // A blank port or speed, or a port number with no device behind it, means there is no modem to
    // open.
    if (account.port.trimmed().isEmpty() || account.speed.trimmed().isEmpty()
        || TGsmModem::deviceFor(account.port.trimmed().toInt()).isEmpty())
        return;
    QString error;
    gsm.open(account.port.trimmed().toInt(), account.speed.trimmed().toInt(), &error);
}

void TFmain::FormShow()
{
    // Read and cleared by FormActivate, so the window is maximised by setting only at the first
    // activation after a show.
    firstShow_ = true;
    name_frosh();
    fillSettingRows();
    // The loading window is closed before the login hook runs, and the pointer is cleared because
    // its deletion waits for the event loop.
    if (Loading) {
        Loading->close();
        Loading->deleteLater();
        Loading = nullptr;
    }
    if (formHooks.showLogin)
        formHooks.showLogin();
    if (formHooks.clearPersonsSearch)
        formHooks.clearPersonsSearch();
    // Nobody has logged in yet: this clears the marks stored under user code 0.
    TUserMarks::remove_all_user_us();
    restoreGeometryFromSettings();
    recreateSharedLists = false;
    MainConnectionString = mainConnection().connectionName();
    keepOnlineBackupRow();
    tmrClickSite->start();
    // One socket serves the whole run, and a later show keeps it. If it cannot start, the reason
    // is logged and the program goes on without it.
    if (!commandSocket) {
        commandSocket = new TCommandSocket(commandSocketName, [this](const QString &text) { return WMCopyData(text); }, this);
        if (!commandSocket->start())
            writeTextLog(QStringLiteral("CommandSocket"), commandSocket->errorText());
    }
}

// The settings table keeps at least 400 rows; the empty ones take identity codes.
void TFmain::fillSettingRows()
{
    QSqlQuery q(mainConnection());
    if (!q.exec(QStringLiteral("SELECT count(*) FROM setting")) || !q.next())
        return;
    const int rows = q.value(0).toInt();
    if (rows >= 400)
        return;
    // Rows inserted with an explicit code, as the window geometry is, do not advance the sequence,
    // so it is moved to the highest code first. GREATEST gives 1 for an empty table, where max is
    // null and setval needs a positive value.
    q.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('setting', 'code'), GREATEST((SELECT max(code) FROM setting), 1))"));
    q.prepare(QStringLiteral("INSERT INTO setting (name, share) SELECT '', '' FROM generate_series(1, ?)"));
    // With 390 rows in the table, ten are added.
    q.addBindValue(400 - rows);
    q.exec();
    // The cache was filled before the new rows existed.
    TSettings::resetSettingsCache();
}

void TFmain::keepOnlineBackupRow()
{
    QSqlDatabase db = mainConnection();
    QSqlQuery q(db);
    // to_regclass gives null for a missing table instead of an error, so a database without
    // backup_auto_detail is simply left alone.
    if (!q.exec(QStringLiteral("SELECT to_regclass('backup_auto_detail') IS NOT NULL")) || !q.next() || !q.value(0).toBool())
        return;
    const QString identifier = NetInfo::localComputerName();
    q.prepare(QStringLiteral("UPDATE backup_auto_detail SET dir_auto = ?, job_name = ? WHERE type_back_time = 2"));
    q.addBindValue(identifier);
    q.addBindValue(Tdata::instanceId());
    // The insert runs only when the update succeeded but matched no row, so repeated starts do not
    // pile up rows of type 2.
    if (q.exec() && q.numRowsAffected() == 0) {
        q.prepare(QStringLiteral("INSERT INTO backup_auto_detail (dir_auto, time_h, job_name, in_time, type_back_time) "
                                 "VALUES (?, '', ?, 0, 2)"));
        q.addBindValue(identifier);
        q.addBindValue(Tdata::instanceId());
        q.exec();
    }
}

void TFmain::showTodayDates()
{
    const QString today = TDates::datetoshams(true, Clock::today());
    date_n->setText(today);
    Lbl_Date_En->setText(TDates::ShamsiToMiladi(today));
}

void TFmain::showLoginPicture(const QString &userPicture)
{
    // Shows the file scaled to the label with its proportions kept, or empties the label when the
    // path is blank, missing or not a readable picture.
    auto show = [this](const QString &file) {
        const QPixmap picture = !file.trimmed().isEmpty() && QFileInfo::exists(file) ? QPixmap(file) : QPixmap();
        if (picture.isNull())
            Image2->clear();
        else
            Image2->setPixmap(picture.scaled(Image2->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    };
    if (Permissions::flag(245))
        show(userPicture);
    // This comes second, so with both flags on, the company's picture replaces the user's. With
    // neither flag, the label is not touched.
    if (Permissions::flag(244)) {
        QSqlQuery q(registryConnection());
        show(q.exec(QStringLiteral("SELECT arm FROM fo WHERE act = '1' ORDER BY code LIMIT 1")) && q.next()
                 ? q.value(0).toString() : QString());
    }
}

void TFmain::showLoggedInUser()
{
    n_user->setText(CurrentUser.name);
    s_user->setText(CurrentUser.se);
    date_n->setText(TDates::datetoshams(true, Clock::today()));
    if (n_user->text().trimmed().isEmpty())
        n_user->setText(QStringLiteral("کاربر شماره ") + QString::number(CurrentUser.Code));
    // Called after n_user has its final text, because the query passes that text on as
    // currentuser.
    openQryfo();
}

void TFmain::openQryfo()
{
    // The province and city names come from the open company's classification lists.
    const QString lists = SchemaName::table(session().DbName, QStringLiteral("tabaghehbandi"));
    QSqlQuery q(registryConnection());
    // LIMIT 1 keeps each lookup to one value, since a scalar subquery with two rows would be an
    // error. A company without a matching province or city still comes back, with null names. An
    // empty qualified name falls back to the plain table name.
    q.prepare(QStringLiteral("SELECT fo.*, "
                             "(SELECT t.sharh FROM %1 t WHERE t.code = fo.ostan AND lower(t.va) = '9' LIMIT 1) AS nameostan, "
                             "(SELECT t.sharh FROM %1 t WHERE t.code = fo.shahr AND lower(t.va) = 's' LIMIT 1) AS nameshahr, "
                             "CAST(? AS text) AS currentuser, CAST(? AS text) AS currentdateshamsi "
                             "FROM fo WHERE act = '1' ORDER BY code LIMIT 1")
                  .arg(lists.isEmpty() ? QStringLiteral("tabaghehbandi") : lists));
    q.addBindValue(n_user->text().trimmed());
    q.addBindValue(TDates::datetoshams(true, Clock::today()));
    q.exec();
    qryfo->setQuery(std::move(q));
}

void TFmain::restoreGeometryFromSettings()
{
    // A missing or non-numeric setting reads as 0, so a window never stored before fails the size
    // check below and keeps its first-start place.
    int values[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        QString text;
        TSettings::LoadSettings(kGeometryCodes[i], text);
        values[i] = text.toInt();
    }
    const int top = values[0], left = values[1], width = values[2], height = values[3];
    // Every workstation shares these settings: the stored place is fitted into this screen.
    if (width <= 200 || height <= 200)
        return;
    const QRect place = fittedGeometry(QRect(left, top, width, height), availableArea());
    if (!isMaximized()) {
        setGeometry(place);
        return;
    }
    // The stored place is the normal one: a maximised window stays maximised and returns there
    // when it is restored.
    setWindowState(windowState() & ~Qt::WindowMaximized);
    setGeometry(place);
    setWindowState(windowState() | Qt::WindowMaximized);
}

QRect TFmain::availableArea() const
{
    // Without any screen a fixed area is returned, so the size calculations still have something
    // to work with.
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1100, 720);
}

// Shrinks the wanted rectangle to the area and then moves it inside. In an area of 1920 x 1040 at
// 0,0, a 1100 x 720 window wanted at left 1800 and top -50 is placed at left 1920 - 1100 = 820 and
// top 0.
QRect TFmain::fittedGeometry(const QRect &wanted, const QRect &area)
{
    if (!area.isValid())
        return wanted;
    const QSize size = wanted.size().boundedTo(area.size());
    // The size is already no larger than the area, so the upper limit cannot fall below the lower
    // one, as qBound requires. left() + width() is used because QRect::right() is one less than
    // the real edge.
    const int left = qBound(area.left(), wanted.left(), area.left() + area.width() - size.width());
    const int top = qBound(area.top(), wanted.top(), area.top() + area.height() - size.height());
    return QRect(QPoint(left, top), size);
}

void TFmain::writeGeometryToSettings()
{
    // A maximised window keeps the place it returns to when restored.
    const QRect normal = normalGeometry();
    // The order is top, left, width, height, matching the codes in kGeometryCodes and the way
    // restoreGeometryFromSettings reads them back.
    const std::array<int, 4> values = isMaximized() && normal.isValid()
                              ? std::array<int, 4>{normal.y(), normal.x(), normal.width(), normal.height()}
                              : std::array<int, 4>{y(), x(), width(), height()};
    QSqlQuery q(mainConnection());
    for (int i = 0; i < 4; ++i) {
        // The row is inserted when its code is missing and otherwise only its name is replaced, so
        // other columns of the setting stay.
        q.prepare(QStringLiteral("INSERT INTO setting (code, name) VALUES (?, ?) "
                                 "ON CONFLICT (code) DO UPDATE SET name = EXCLUDED.name"));
        q.addBindValue(kGeometryCodes[i]);
        q.addBindValue(QString::number(values[i]));
        q.exec();
    }
}

void TFmain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The same event also arrives when the window loses activation; isActiveWindow lets only the
    // gain through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFmain::keyPressEvent(QKeyEvent *event)
{
    // Keys that are no shortcut go on to the normal handling.
    if (!Shortcuts::keyDown(*this, event))
        QMainWindow::keyPressEvent(event);
}

void TFmain::FormActivate()
{
    Lbl_VersionSoftware->setText(ver->text());
    Main_Page->update();
    if (Tool_Main_Menu)
        Tool_Main_Menu->Clear_Empty_Menu();
    if (firstShow_ && TSettings::LoadSettings(664))
        showMaximized();
    firstShow_ = false;
    // The right panel is refreshed only while it is visible and a user is logged in, which spares
    // the work at each activation before that.
    if (Side && Side->rightPanel->isVisible() && CurrentUserCode > 0)
        Show_Mojudi();
}

void TFmain::Show_Mojudi()
{
    if (Side)
        Side->Show_Mojudi();
}

void TFmain::setting_chart1()
{
    if (Side && Side->rightPanel->isVisible())
        Side->setting_chart1();
}

// Tests the connection every five seconds with a trivial query. When it fails, the user chooses
// between reconnecting and ending the program.
void TFmain::tmrClickSiteTimer()
{
    QSqlQuery q(mainConnection());
    if (q.exec(QStringLiteral("select 1")))
        return;
    // Stopped before the question, whose own event loop would otherwise let the timer fire again
    // and stack up more questions.
    tmrClickSite->stop();
    if (FarsiMessageDlg(QStringLiteral("ارتباط با ديتابيس قطع شد آيا مي خواهيد دوباره وصل شوبد؟"), 1, 2, 0) != 1) {
        // Any answer other than 1 ends the process directly, without FormClose and its database
        // steps.
        ProcessExit::endProcess(0);
        return;
    }
    if (frmWaiting)
        frmWaiting->showCentred(this);
    bool reconnected = false;
    try {
        // Passing false keeps database() from trying to open the lost connection again before it
        // is closed.
        QSqlDatabase::database(kMainConnection, false).close();
        // Cached values are dropped so that settings are read anew through the restored
        // connection.
        TSettings::resetSettingsCache();
        reconnected = runDataModule(true);
        if (reconnected) {
            if (formHooks.refitPersonsList)
                formHooks.refitPersonsList();
            // A reconnected session goes back through the login, after the desktop has been saved.
            N36Click();
        }
    } catch (...) {
        reconnected = false;
    }
    if (frmWaiting)
        frmWaiting->close();
    // Armed again either way: a failed attempt asks again in five seconds, and a working
    // connection is watched from now on too.
    tmrClickSite->start();
}

void TFmain::Timer1Timer() { ltime->setText(Clock::time().toString(QStringLiteral("hh:mm:ss"))); }

void TFmain::timer_tanzimate_shrkatTimer()
{
    timer_tanzimate_shrkat->stop();
    // The company set-up action; its form comes with the companies subsystem.
    if (onCompanySetup)
        onCompanySetup();
}

// Empty until another part sets it; until then the timer's handler does nothing.
std::function<void()> TFmain::onCompanySetup;

void TFmain::N36Click()
{
    // The desktop is saved before the login opens, because Saving_Btn stores it under the current
    // user code, which a new login may change.
    if (Saving_Btn)
        Saving_Btn();
    if (formHooks.showLogin)
        formHooks.showLogin();
    if (formHooks.clearPersonsSearch)
        formHooks.clearPersonsSearch();
}

void TFmain::LMDHeaderPanelButton2Click()
{
    // Each listed software type has its own start form; for the others the button does nothing.
    switch (session().SoftwareType) {
    case 11: openForm("TContractMajlesList_FRM", "ContractMajlesList_FRM", 'S', "Open=0"); break;
    case 15: openForm("Tfrmcenter", "frmcenter", 'K'); break;
    case 16: openForm("TMainForm", "", 'S'); break;
    case 17: openForm("TFmainAjans", "FmainAjans", 'K'); break;
    default: break;
    }
}

void TFmain::cxButton13Click()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(BaseDir + QStringLiteral("help/help.CHM")));
}

// The remote-support program and its download address are installation settings.
void TFmain::cxButton5Click()
{
    QSettings install(BaseDir + QStringLiteral("data1/Installation.ini"), QSettings::IniFormat);
    const QString program = install.value(QStringLiteral("Installation/RemoteSupportProgram")).toString();
    // The download address is used only when no program is set, its file is missing or it fails to
    // start.
    if (!program.isEmpty() && QFile::exists(program) && QProcess::startDetached(program, {}))
        return;
    const QString address = install.value(QStringLiteral("Installation/RemoteSupportDownload")).toString();
    if (!address.isEmpty())
        QDesktopServices::openUrl(QUrl(address));
}

void TFmain::setfodate()
{
    if (::data)
        ::data->loadFiscalDates();
}

bool TFmain::FormCloseQuery()
{
    // Checked even before the 506 shortcut, so open work blocks every close that asks here.
    // closeAtOnce gets past it by calling FormClose directly.
    if (CntOpenFact != 0)
        return false;
    if (show_test1 == 506)
        return true;
    if (formHooks.backupBeforeExit)
        formHooks.backupBeforeExit();
    return FarsiMessageDlg(QStringLiteral(" آيا از برنامه خارج مي شويد ؟"), 0, 2, 3) == 1;
}

void TFmain::closeEvent(QCloseEvent *event)
{
    // While FormClose is already running, a second close request is ignored instead of asking
    // again.
    if (closing_ || !FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    FormClose();
}

// Ends the program without a question; used when start-up cannot go on.
void TFmain::closeAtOnce()
{
    show_test1 = 506;
    FormClose();
}

// Every way out ends here: audit, desktop, geometry, marks, connections, then exit code 0.
void TFmain::FormClose()
{
    if (closing_)
        return;
    // Set before the steps below, because some of them may lead back here, and the steps must run
    // only once.
    closing_ = true;
    // The connection watch would take the closing of the connections below for a lost server.
    if (tmrClickSite)
        tmrClickSite->stop();
    // An exception in any step skips the remaining ones but still reaches endProcess, so a failed
    // save cannot keep the program running.
    try {
        // These steps write to the database, so they run only while the connection is open and
        // before the data module is deleted.
        if (::data && mainConnection().isOpen()) {
            ::data->DaysEvent(160, 0, QString());
            if (Saving_Btn)
                Saving_Btn();
            writeGeometryToSettings();
            TUserMarks::remove_all_user_us();
        }
        delete name_fosh;
        // The pointer is cleared because name_frosh tests it before use.
        name_fosh = nullptr;
        if (::data) {
            ::data->stopEmbeddedServer();
            delete ::data;
            ::data = nullptr;
        }
        // A termination can come while the message box waits for an answer: it is not freed
        // under its own running loop.
        if (frmFarsiMessageDlg && frmFarsiMessageDlg->isVisible())
            frmFarsiMessageDlg->deleteLater();
        else
            delete frmFarsiMessageDlg;
        frmFarsiMessageDlg = nullptr;
    } catch (...) {
    }
    ProcessExit::endProcess(0);
}


void TFmain::RestartThisApp()
{
    const QString program = QCoreApplication::applicationFilePath();
    // The embedded server and the running-copy mark are released before the new copy starts.
    if (::data) {
        ::data->stopEmbeddedServer();
    }
    ProcessExit::runCleanups();
    // Started detached, so the new copy outlives this process, which ends on the next line.
    QProcess::startDetached(program, {});
    ProcessExit::endProcess(0);
}

// Returns the new process id, or 0 when the file is missing or cannot be started. The parameters
// are split as on a command line, so -f "my file" becomes two arguments; the last parameter is not
// used.
qint64 TFmain::RunApplication(const QString &path, const QString &parameters, int)
{
    if (!QFile::exists(path))
        return 0;
    qint64 pid = 0;
    if (!QProcess::startDetached(path, QProcess::splitCommand(parameters), QString(), &pid))
        return 0;
    return pid;
}

// Registering the same name again replaces the earlier function.
void TFmain::registerStaticForm(const QString &name, std::function<void()> recreate) { staticForms().insert(name, std::move(recreate)); }

void TFmain::Recreate_Static_Forms(QWidget *caller)
{
    if (!caller)
        return;
    const QString name = caller->objectName();
    // The name only has to contain the key, so an object named "Form3_2" still selects "Form3".
    // Other names give an empty key and nothing is recreated.
    const QString key = name.contains(QLatin1String("Form3")) ? QStringLiteral("Form3")
                      : name.contains(QLatin1String("list_name")) ? QStringLiteral("list_name") : QString();
    if (!key.isEmpty() && staticForms().contains(key))
        staticForms().value(key)();
}

void TFmain::set_ide(const QString &table, const QString &column, bool)
{
    // Names come only from program code; a busy table keeps its counter (core/db/Identity.h).
    QSqlDatabase db = mainConnection();
    Identity::moveBackToMaximum(db, table, column);
}

int TFmain::CountUserInDB()
{
    // Connections are told apart by the fifth part of their application name, divided by "|", so
    // several connections that share that part count as one. A failed query gives 0.
    QSqlQuery q(mainConnection());
    if (!q.exec(QStringLiteral("SELECT count(DISTINCT split_part(application_name, '|', 5)) FROM pg_stat_activity "
                               "WHERE application_name LIKE 'kavordusem|%' AND datname = current_database()")) || !q.next())
        return 0;
    return q.value(0).toInt();
}

int TFmain::GetSqlVersion()
{
    QSqlQuery q(mainConnection());
    if (!q.exec(QStringLiteral("SHOW server_version_num")) || !q.next())
        return 0;
    // Integer division drops the last four digits and leaves the major number; a failed query
    // gives 0.
    return q.value(0).toInt() / 10000;
}

void TFmain::change_lang(int status)
{
    // 1033 needs both status 1 and permission 509; in every other case 1065 is activated.
    KeyboardLayout::activateLanguage(status == 1 && Permissions::allowed(509) ? 1033 : 1065);
}

// Sets the default for QLocale objects created later without a locale of their own; numberText in
// the Excel reader names the C locale and is not affected.
void TFmain::SetFarsi() { QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran)); }

void TFmain::SetWinControlBiDi(QWidget *control)
{
    if (control)
        control->setLayoutDirection(Qt::RightToLeft);
}

QString TFmain::TimeIn24() { return Clock::time().toString(QStringLiteral("hh:mm")); }
QString TFmain::GetLocalIp() { return NetInfo::localIp(); }
QString TFmain::GetLocalComputerName() { return NetInfo::localComputerName(); }

bool TFmain::GetIPFromHost(QString &hostName, QString &address, QString &error)
{
    // hostName is an output only: whatever the caller passed is replaced by this machine's name.
    hostName = QHostInfo::localHostName();
    if (hostName.isEmpty()) {
        error = QStringLiteral("WSAENetDown");
        return false;
    }
    const QHostInfo info = QHostInfo::fromName(hostName);
    // The first IPv4 address wins. When there is none, the result is false and error is left as
    // the caller passed it.
    for (const QHostAddress &a : info.addresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            address = a.toString();
            return true;
        }
    }
    return false;
}

// Unprivileged programs cannot send ICMP echoes here; a host that answers a TCP connection
// or refuses it at once is up.
bool TFmain::IsConnect(const QString &host)
{
    QTcpSocket socket;
    socket.connectToHost(host, 5432);
    // Blocks the caller for up to 400 ms when the host does not answer.
    if (socket.waitForConnected(400))
        return true;
    // A refusal is itself an answer from the host: nothing listens on the port, but the machine is
    // up.
    return socket.error() == QAbstractSocket::ConnectionRefusedError;
}

qint64 TFmain::GetFileSize(const QString &fileName)
{
    QFileInfo info(fileName);
    // A missing file gives -1, so it can be told from an empty one, which gives 0.
    return info.exists() ? info.size() : -1;
}

void TFmain::DeleteAllFilesInFolder(const QString &folder, const QString &extension, const QString &excludedName,
                                    const QString &searchText)
{
    QDir dir(folder);
    // The extension is expected with its dot: ".txt" makes "*.txt". Only files directly in the
    // folder are listed, not those in subfolders.
    const QStringList files = dir.entryList({QStringLiteral("*") + extension}, QDir::Files);
    for (const QString &name : files) {
        // excludedName must equal the whole file name, while searchText may stand anywhere in it;
        // an empty searchText sets no limit.
        if (name == excludedName || (!searchText.isEmpty() && !name.contains(searchText)))
            continue;
        // A file that cannot be removed is logged and the loop goes on with the next one.
        if (!QFile::remove(dir.filePath(name)))
            writeTextLog(QStringLiteral("Failed to delete: "), dir.filePath(name));
    }
}

QString TFmain::getNameOfForm(const QString &formName)
{
    // Removes one trailing number: "Form3_12" becomes "Form3" and "A_1_2" becomes "A_1", while a
    // name without such an ending stays as it is.
    static const QRegularExpression suffix(QStringLiteral("_[0-9]+$"));
    QString name = formName;
    return name.remove(suffix);
}

void TFmain::showMessage(const QString &text) { FarsiShowMessage(text, 2); }

void TFmain::FindTel(const QString &personFilter, const QString &phone, QString &result)
{
    // Without a main window, 0 is passed in place of its show_test1.
    TLookupServices::FindTel(personFilter, phone, result, Fmain ? Fmain->show_test1 : 0);
}

// Compares the start of each process name without case, so "post" also finds "postgres".
bool IsProcessRunning(const QString &name)
{
    const QString wanted = name.toLower();
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool numeric = false;
        pid.toInt(&numeric);
        // Under /proc only the directories with numeric names are processes.
        if (!numeric)
            continue;
        QFile comm(QStringLiteral("/proc/") + pid + QStringLiteral("/comm"));
        // A process that ends between the listing and this line cannot be opened and is simply
        // passed over.
        if (comm.open(QIODevice::ReadOnly) && QString::fromLocal8Bit(comm.readAll()).trimmed().toLower().startsWith(wanted))
            return true;
    }
    return false;
}
