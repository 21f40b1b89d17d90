// The users form `Tuser`: lists the users of userk, creates, views, edits, copies and deletes
// them, changes a password, and edits each user's permission flags and default sets.
#pragma once

#include "settings/PermissionModel.h"
#include "settings/UserStore.h"

#include <QDialog>
#include <QMap>
#include <QPointer>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSqlQueryModel;
class QStackedWidget;
class QTabBar;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTreeWidget;

class Tuser : public QDialog {
    Q_OBJECT
public:
    explicit Tuser(QWidget *parent = nullptr);
    ~Tuser() override;

    // The main window's action "کاربران": disables the main window and shows the form modeless.
    static void karbaranExecute();

    // List panel.
    void FormShow();
    void newUser();                // F2 on the list
    void editUser();               // F4
    void viewUser();               // F3
    void copyUser();               // a new user starting from the current user's flags
    void deleteUser();             // F5
    void changePassword();         // "تغییر کلمه رمز عبور"
    // Edit panel.
    bool save();                   // "ثبت F2"
    void cancel();                 // "انصراف Esc"
    void CreateTempTable(int userCode);
    void RefreshDetails();
    void FillDefaultsList();
    void setAllListed(bool active);   // F9 / F8
    void toggleRow(int row);          // Space on a row
    void applyDefault();
    void saveAsDefault(const QString &name);
    void deleteDefault();

    static bool IsValidIpAddress(const QString &text);
    static bool converttobool(QChar c) { return c == QLatin1Char('1'); }
    static QChar convert(bool b) { return b ? QLatin1Char('1') : QLatin1Char('0'); }

    // Fields of the form.
    int CodeUser = 0;
    bool va = false;
    int usercode = 0;
    int Show_Test = 0;
    int Code = 0;
    QString Name;
    bool viewing() const { return viewing_; }
    void backToListForTests() { backToList(); }
    bool editing() const;
    const QList<PermissionOperation> &operations() const { return ops_; }
    const QList<DefaultSet> &defaultSets() const { return sets_; }

    // Controls.
    QStackedWidget *pages = nullptr;
    QTabBar *tabs = nullptr;               // "فعال", "غير فعال", "کليه"
    QTableView *grid = nullptr;
    QPushButton *btnNew = nullptr, *btnEdit = nullptr, *btnView = nullptr, *btnDelete = nullptr,
                *btnCopy = nullptr, *btnPassword = nullptr, *btnSelect = nullptr, *btnExit = nullptr;
    QLabel *lblCaption = nullptr;
    QLineEdit *edtName = nullptr, *edtTitle = nullptr, *edtPass = nullptr, *edtRepeat = nullptr,
              *edtImei = nullptr, *edtIp = nullptr, *edtSearch = nullptr, *edtDefaultName = nullptr;
    QCheckBox *chkInactive = nullptr;
    QFormLayout *editFields = nullptr;     // the user's fields above the rights
    QTabWidget *editTabs = nullptr;
    QTreeWidget *tree = nullptr;
    QRadioButton *rbAll = nullptr, *rbActive = nullptr, *rbInactive = nullptr;
    QTableWidget *opsList = nullptr;
    QPushButton *btnActivateAll = nullptr, *btnDeactivateAll = nullptr, *btnSave = nullptr, *btnCancel = nullptr;
    QComboBox *cmbDefaults = nullptr;
    QPushButton *btnApplyDefault = nullptr, *btnSaveDefault = nullptr, *btnDeleteDefault = nullptr;
    QWidget *pnlDefaultName = nullptr;
    QPushButton *btnDefaultOk = nullptr, *btnDefaultCancel = nullptr;
    // The special controls, by flag number.
    QMap<int, QCheckBox *> specialFlags;
    QMap<int, QRadioButton *> specialRadios;
    // The user's picture on the edit panel and on the list, and the ribbon style.
    QLabel *imgUser = nullptr, *imgList = nullptr;
    QPushButton *btnPictureChoose = nullptr, *btnPictureDelete = nullptr;
    QComboBox *cmbMenuStyle = nullptr;
    QString path;                             // the picture's file on the edit panel
    // Shows a picture file on the edit panel and keeps its path; a file that is no picture
    // empties the picture and leaves the path as it was.
    void setPicture(const QString &file);
    void clearPicture();
    // "تنظیمات خاص": its sub-pages, each user's limit lists and his defaults.
    QTabWidget *specialTabs = nullptr;
    QTableWidget *limitGrids[UserStore::kLimitKinds] = {};
    QComboBox *cmbWarehouseKind = nullptr;       // which document kind's warehouses the grid shows
    QListWidget *lstOrderSteps = nullptr;        // flag 545
    QListWidget *lstPurchaseSteps = nullptr;     // flag 955
    QLineEdit *edtStore = nullptr, *edtStoreHavAz = nullptr, *edtStoreHavBe = nullptr, *edtCustomer = nullptr,
              *edtSeri = nullptr, *edtCashBox = nullptr, *edtF10Bank = nullptr, *edtDays = nullptr;
    QLabel *lblStore = nullptr, *lblStoreHavAz = nullptr, *lblStoreHavBe = nullptr, *lblCustomer = nullptr,
           *lblSeri = nullptr, *lblCashBox = nullptr;
    QCheckBox *chkF10Bank = nullptr;
    QComboBox *cmbFocus = nullptr;
    QComboBox *cmbPrintLayout[3] = {}, *cmbPrinter[3] = {};
    QLineEdit *edtCopies[3] = {};
    int CofferTaf2 = 0;                          // the default cash box's detail-2 id
    // The limit lists of a user (0: a new user, nothing ticked).
    void LoadPersonGroupLimits(int userCode);
    void LoadWarehouseLimits(int userCode);
    void LoadBankLimits(int userCode);
    void LoadGoodsGroupLimits(int userCode);
    void LoadCompanyLimits(int userCode);
    // The lists and ticks as the save writes them.
    UserStore::UserLimits limits() const;
    UserStore::UserDefaults userDefaults() const;
    void FillInvoicePrintTemplates();
    // The checks of the default code fields on leaving them; false when the text was refused.
    bool checkWarehouseField(QLineEdit *code, QLabel *name);
    void checkCustomerField();
    bool checkSeriField();
    bool checkCashBoxField();
    QRadioButton *rbSerialExact = nullptr;    // flag 639 "0"
    QRadioButton *rbSerialSimilar = nullptr;  // flag 639 "1"

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildList();
    void buildEdit();
    void buildSpecial(QWidget *page);
    void reloadList();
    void listButtonsFromFlags();
    void showListPicture();
    void selectCode(int code);
    int currentCode() const;
    void showEditPanel(bool isNew);
    void backToList();
    void loadSpecials(const QByteArray &flags);
    void buildLimits(QWidget *page);
    void buildDefaults(QWidget *first, QWidget *second);
    void loadLimits(UserStore::LimitKind kind, int userCode);
    void showLimitRows(UserStore::LimitKind kind);
    void loadUserSpecials(int userCode);
    void specialVisibility();
    void pickInto(int kind, QLineEdit *code, QLabel *name);
    void storeSpecials(QByteArray &flags) const;
    int listedOperation(int row) const;
    QString askPassword(const QString &title, const QString &label);

    QSqlQueryModel *model_ = nullptr;
    QList<PermissionGroup> groups_;
    QList<PermissionOperation> ops_;
    QList<DefaultSet> sets_;
    QList<int> listed_;      // indexes into ops_ of the rows shown
    QList<UserStore::LimitItem> limitItems_[UserStore::kLimitKinds];
    int selectedGroup_ = PermissionModel::kRootGroup;
    bool viewing_ = false;
    bool ready_ = false;
    bool arrowMark_ = false;
    int listKind_ = 2;       // the list's filter: every user until a tab is chosen
};

// The global instance: empty while no such form exists.
extern QPointer<Tuser> user;
