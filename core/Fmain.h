// The main window: its creation, showing, timers and closing, and what other forms ask of the window.
#pragma once

#include "core/FmainActions.h"
#include "core/FmainReports.h"
#include "core/FmainStyles.h"
#include "core/db/IniDetails.h"
#include "core/values/Clock.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QPointer>
#include <QSqlDatabase>
#include <functional>

class QLabel;
class QSqlQueryModel;
class QTabWidget;
class QToolButton;
class TCommandSocket;
class TDesktopEditor;
class TDesktopPages;
class TSidePanels;
class TMenuSearch;
class TRibbon;

// The services forms call live under core/db and core/values, each in its own header
// (docs/porting/core.md lists them); the window keeps what needs the window.
class TTimedMessages;

class TFmain : public QMainWindow, public TFmainActions, public TFmainStyles, public TFmainReports {
    Q_OBJECT
public:
    explicit TFmain(QWidget *parent = nullptr);
    ~TFmain() override;

    // False when the creation ended the program (a missing data folder, a refused connection).
    bool created() const { return created_; }

    // Creation, showing, activation and closing.
    void FormCreate();
    void FormShow();
    void FormActivate();
    bool FormCloseQuery();
    void FormClose();
    // Ends the program at once through the close handler (show_test1 506, no question).
    void closeAtOnce();

    // `wanted` moved and, where it is larger, cut so that it lies inside `area` (the window's
    // place of settings 12 to 15 is shared by every workstation, whatever its screen).
    static QRect fittedGeometry(const QRect &wanted, const QRect &area);
    static void RestartThisApp();
    static qint64 RunApplication(const QString &path, const QString &parameters, int showOption);
    void Recreate_Static_Forms(QWidget *caller);
    void tanzimat();
    void CreatePictureFolder();

    // Timers and the login restart.
    void tmrClickSiteTimer();
    void Timer1Timer();
    void timer_tanzimate_shrkatTimer();
    void N36Click();
    // The vertical-window button above the ribbon (Ctrl+F1): the trade line's own main form.
    void LMDHeaderPanelButton2Click();
    // Help, and the two remote-support buttons.
    static void cxButton13Click();
    static void cxButton5Click();
    static void cxButton12Click() { cxButton5Click(); }

    // Routines other forms call.
    void setfodate();
    // Moves the identity counter back to the table's largest value; call it after the commit.
    static void set_ide(const QString &table, const QString &column, bool reseed = false);
    static int CountUserInDB();
    static int GetSqlVersion();
    // Asks for the English keyboard (status 1 and flag 509) or else the Persian one.
    static void change_lang(int status);
    static void SetFarsi();
    static void SetWinControlBiDi(QWidget *control);
    static QString TimeIn24();
    static QString GetLocalIp();
    static QString GetLocalComputerName();
    static bool GetIPFromHost(QString &hostName, QString &address, QString &error);
    static bool IsConnect(const QString &host);
    static bool IsWindows64() { return false; }
    static qint64 GetFileSize(const QString &fileName);
    static void DeleteAllFilesInFolder(const QString &folder, const QString &extension,
                                       const QString &excludedName, const QString &searchText);
    static QString getNameOfForm(const QString &formName);
    static QString IfThenFunc(bool flag, const QString &ifTrue, const QString &ifFalse) { return flag ? ifTrue : ifFalse; }
    static void checkSherkatIsFull() {}
    static void showMessage(const QString &text);
    // The persons filter of those with the phone, in the form the window's show_test1 asks for.
    static void FindTel(const QString &personFilter, const QString &phone, QString &result);

    // What CheckDateSaleMali needs from the main window and other forms.
    struct FiscalEndHooks {
        std::function<void()> recreateGoodsPicker;    // free Form3 when it exists and create it anew
        std::function<void()> deleteSoftLocks;        // this user's soft locks
        std::function<QString()> todayLabel;          // the main window's date label; unset: today
        std::function<bool()> companyDetailsAllowed;  // the company-details action visible and enabled
        std::function<void()> openCompanySettings;    // starts the 100 ms timer that opens it
        std::function<void()> quitProgram;            // ends the program at once; unset: the close handler
    };
    static inline FiscalEndHooks fiscalEndHooks;
    // Run once after login: warns when the fiscal year has ended. db is the company connection;
    // the register of companies is read as hesab1.fo.
    static void CheckDateSaleMali(const QSqlDatabase &db);

    // Connection settings file.
    static QString ReadIniDetails(const QString &section, const QString &key);
    static void WriteIniDetails(const QString &section, const QString &key, const QString &value);
    bool LoadIniDetails();

    // After a login: today's dates; the user's picture (flag 245) or the company's logo (flag
    // 244, which wins); the user's name, title and the company query.
    void showTodayDates();
    void showLoginPicture(const QString &userPicture);
    void showLoggedInUser();
    void openQryfo();

    // The data module's results shown by the window.
    void setCompanyLabel(const QString &name);
    // The company details form's name for the run (CompanyName), on the company label when that is
    // empty, and its colour (blue-green-red) as the window's background.
    void name_frosh();
    void setFiscalLabels(const QString &company, const QString &year, const QString &openingDate);
    // Runs the data module's creation (again: the reconnection) and acts on its outcome: the
    // notices, then the settings form or the end of the program. True when connected.
    bool runDataModule(bool again);
    // The settings form opened at start-up for a connection fault.
    void openOptionsForm(const QStringList &errorLines, bool enableStart);
    // TFmain.ConnectToserverToGetOpions: the LAN set-up asks the server machine for the settings
    // (request kind 1); true when it got them.
    static inline std::function<bool(int kind)> ConnectToserverToGetOpions;
    // Its own answer: the request broadcast to lanRequestTargets (tests name loopback peers),
    // only a reply from the configured LockServer taken within 10 s.
    static bool askServerForOptions(int kind);
    static inline QList<QHostAddress> lanRequestTargets = {QHostAddress(QHostAddress::Broadcast)};
    // A payment voucher saved for an insurance policy clears the policy's fee-payment marks
    // (pardakht_bime) while this is on.
    static inline bool ClearInsuranceFeePayment = false;

    // TFmain.FillMizekar: after every login, the ribbon pages, the work-desk rows of the settings
    // table (100 to 222 and 271 to 300) and the actions hidden by installation mode and trade line.
    void FillMizekar();
    // The desk entries ("name|share") the template writes from code 100, in order.
    static QStringList deskEntries(int mode, int softwareType, bool page22Shown, bool page22Exists);
    // Rows 271 to 300 and 100 to 222 rewritten in one transaction; false (error set) when it failed.
    static bool writeDeskRows(const QStringList &entries, QString *error = nullptr);
    // The installation code of data1/Installation.ini (0 when none).
    int installationCode = 0;

    // TFmain.WMCopyData: one command of another program on this desktop ("Fact@123"); 1 when
    // handled, 0 for the purchase command, an unknown text, a failed look-up, before a login and
    // while the screen lock shows.
    int WMCopyData(const QString &text);
    // A form of this class is open (its global holds a window) and visible, minimised or not.
    static bool formOpenAndVisible(const QString &className);
    // What the commands do with another subsystem's form, by class; that subsystem fills them.
    struct CommandTarget {
        // A form the command made, before it shows: the person loaded (cod_n, its exit).
        std::function<void(QObject &form, const QString &person)> prepareNew{};
        // The open form: a new document for the person.
        std::function<void(QObject &form, const QString &person)> newOnOpen{};
        // A form the command made, before it shows: the number it opens on (OpenFactNo).
        std::function<void(QObject &form, const QString &number)> openNumber{};
        // The open form: moved to the document of that number.
        std::function<void(QObject &form, const QString &number)> goToNumber{};
        // The person form: true when it holds what the user typed; made ready for a new person
        // with one phone row; closed after "ذخيره / جديد  F3".
        std::function<bool(QObject &form)> holdsEntries{};
        std::function<void(QObject &form, const QString &kind, const QString &phone)> clearForNew{};
        std::function<bool(QObject &form)> savedNew{};
    };
    static void registerCommandTarget(const QString &className, CommandTarget target);
    static const CommandTarget *commandTarget(const QString &className);
    // The local socket other programs send their commands to (started when the window shows).
    TCommandSocket *commandSocket = nullptr;
    static inline QString commandSocketName = QStringLiteral("kavordusem-commands");

    // The dashboard of the right side bar.
    void Show_Mojudi();
    void setting_chart1();

    // Forms that settings forms may ask to re-create (the goods list, the persons list).
    static void registerStaticForm(const QString &name, std::function<void()> recreate);

    // Fields shared with many forms.
    int show_test1 = 0;
    int CntOpenFact = 0;
    bool is_Sserver = false;
    bool is_Sserver_db = false;
    bool recreateSharedLists = false;
    QString date_aval;
    // data1/Options.ini as read at creation, handed to the data module.
    ConnectionSettings connectionSettings;
    QString MainConnectionString;
    QByteArray workstationFlags;   // the record of data1/setting.dat

    QLabel *n_fo = nullptr;
    QLabel *lsal = nullptr;
    QLabel *ver = nullptr;
    QLabel *Lbl_VersionSoftware = nullptr;
    QLabel *ltime = nullptr;
    QLabel *days = nullptr;
    QLabel *label1 = nullptr;
    QLabel *TestLabel = nullptr;
    QLabel *lbl_kavorClientOrServer = nullptr;
    QLabel *lbl_ipkavor = nullptr;
    // The installation's title and the product line's name (set by FillMizekar).
    QLabel *Label3 = nullptr;
    QLabel *senf = nullptr;
    // What the login shows: the user's name and title, today's dates, the user's picture or the
    // company's logo.
    QLabel *n_user = nullptr;
    QLabel *s_user = nullptr;
    QLabel *date_n = nullptr;
    QLabel *Lbl_Date_En = nullptr;
    QLabel *Image2 = nullptr;
    // The active company row of the registry's fo, with the logged-in user's name and today's
    // solar date as the columns currentuser and currentdateshamsi (the reports' headers).
    QSqlQueryModel *qryfo = nullptr;
    QTabWidget *Main_Page = nullptr;
    TRibbon *Tool_Main_Menu = nullptr;
    TDesktopPages *Desktop = nullptr;
    TMenuSearch *MenuSearch = nullptr;
    QToolButton *cxButton17 = nullptr;   // "تنظيمات ميزکار"
    TDesktopEditor *DeskEditor = nullptr;
    TSidePanels *Side = nullptr;
    // The timers run on the program's clock (core/values/Clock.h).
    ClockTimer *tmrClickSite = nullptr;
    ClockTimer *Timer1 = nullptr;
    ClockTimer *timer_tanzimate_shrkat = nullptr;

    // Runs after a successful login or when the login is restarted (the ribbon, the desktop).
    static std::function<void()> onLoginRestart;
    // After each login: the timed messages' Timer2 on, and the GSM modem opened for received
    // messages when setting 80 is "1" and the port settings are there (a failure goes to the
    // modem's log only).
    void startTextMessages();
    TTimedMessages *timedMessages = nullptr;
    // Writes the desktop buttons back (at close and when the login restarts).
    static std::function<void()> Saving_Btn;
    // Opens the company set-up and choice (the deferral timer runs it).
    static std::function<void()> onCompanySetup;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    int customerCommand(const QString &phone);
    bool ribbonPageHasButtons(int position) const;
    void buildWindow();
    bool checkDataFolder();
    void readWorkstationFlags();
    void applyInstallationCode();
    void restoreGeometryFromSettings();
    QRect availableArea() const;
    void writeGeometryToSettings();
    void keepOnlineBackupRow();
    void fillSettingRows();

    bool created_ = false;
    bool firstShow_ = false;
    bool closing_ = false;
};

// The global instance: empty while no such form exists.
extern QPointer<TFmain> Fmain;

bool IsProcessRunning(const QString &name);
