// The persons list and the program-wide persons picker, kept for the whole run.
#pragma once

#include "core/db/Detail2Balances.h"
#include "core/db/WorkingTable.h"
#include "core/ui/FirstForm.h"
#include "core/ui/Pickers.h"
#include "parties/PersonGroups.h"
#include "parties/PersonsQuery.h"

#include <QDialog>
#include <QHash>
#include <QPoint>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class QTreeWidget;
class QWidget;
class PersonsModel;
class TForm2;

using Tlist_nameBase = TFirstForm;

class Tlist_name : public Tlist_nameBase {
    Q_OBJECT
public:
    // The run's persons list: the global list_name points to it.
    explicit Tlist_name(QWidget *parent = nullptr);

    void FormCreate();
    void FormShow() override;
    void FormActivate();
    // The user's saved form and grid layout.
    void restoreLayout();
    virtual void FormClose();
    void DataSource1DataChange();

    // Search and group filter.
    virtual void listboxChange();
    virtual void listboxKeyDown();  // Enter: phone search or reset
    void nserachChange(int index);
    void DsqrygkalaDataChange();
    void chxGroupFilterClick();
    void edt_search_group_PersonChange();
    // "گروه اشخاص ": the person-group form on the current group; the group tree read again after.
    void BitBtn8Click();

    // Choosing.
    virtual void enterlist();
    // The current person as the picker protocol hands him over.
    PickedRow chosenRow(bool lastNameOnly = false) const;

    // New, edit, review, bulk re-save.
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn6Click();
    // "حذف   F5": the current person deleted, when nothing keeps him.
    void BitBtn1Click();
    // "نمايش گردش F6" and "گردش تفصيلي2": the current person's statement, all of it or of one
    // detail-2 account (the panel's, else every account).
    void btn_showGardeshClick();
    void btnTafziliClick();
    // The detail-2 panel: the balance tables filled at the list's show, the panel shown by flag
    // 626 and the user's Taf2Person, its rows following the current person.
    void FillDetail2Balances();
    void ShowDetail2Panel();
    // "شماره گيري F9": the phone window with the current person's numbers.
    void BitBtn7Click();
    // "تخفيف گروهي کالا": the current person's discounts per goods group.
    void gsh_btnClick();
    void Button1Click();
    // The picture panel: F10 shows it, "خروج" hides it, "ثبت تنظيمات" keeps its place.
    void BitBtn12Click();
    void BitBtn11Click();
    void BitBtn13Click();
    // The details panel of the current person.
    void BitBtn16Click();
    void hideDetails();
    void ClearForm2(TForm2 &form);
    void updateRecord(TForm2 &form);

    // The current person (the chosen row) and group.
    int currentRow() const;
    QVariant current(const QString &field) const;
    bool moveToCode(int code);
    void selectPersonRow(int row);
    bool moveToNextRow(int step);
    int currentGroupCode() const;
    const PersonGroupRow *currentGroup() const;
    bool moveToGroup(int code);
    const QList<PersonGroupRow> &groups() const { return qryGsh; }

    // The protocol fields.
    int test_show = 0;
    QString codeX;
    int searchindex = 0;
    int keyp = 0;

    bool loadningFrom = false;
    QHash<QString, bool> layoutShown_;   // columns the user's layout shows (true) or hides
    bool dosearch = false;
    int SearchType = 1;
    int recno = 0;
    bool updatex = false;

    QWidget *Panel9 = nullptr;  // the toolbar
    QComboBox *nserach = nullptr;
    QLineEdit *listbox = nullptr;
    QTableView *DBGrid1 = nullptr;
    PersonsModel *sql1 = nullptr;
    QTableWidget *DBGrid2 = nullptr;
    QTreeWidget *dxtreeGroup = nullptr;
    QCheckBox *chxGroupFilter = nullptr;
    QLineEdit *edt_search_group_Person = nullptr;
    QTableWidget *Tel_DBG = nullptr;
    QTableWidget *Saier_DBG = nullptr;
    QWidget *Panel19 = nullptr;  // details
    QWidget *Panel11 = nullptr;  // picture
    QLabel *Image1 = nullptr;
    QCheckBox *chkAutoPicture = nullptr;
    QCheckBox *ChCurrenyForAzri = nullptr;  // digit grouping of the balances (setting 308)
    QPushButton *BitBtn11 = nullptr, *BitBtn13 = nullptr, *BitBtn15 = nullptr;
    QWidget *detail2Panel = nullptr;
    QTableWidget *DBGridEh1 = nullptr;   // the panel's accounts
    QLabel *detail2Total = nullptr, *detail2Nature = nullptr;
    QLabel *lblCount = nullptr;
    QLabel *lblSum = nullptr;
    QLabel *lblCherk = nullptr, *lblZamin = nullptr, *lblAddres = nullptr, *lblAddres2 = nullptr;
    QLabel *lblDates = nullptr;
    QWidget *phonesPanel = nullptr;
    QPushButton *BitBtn2 = nullptr, *BitBtn6 = nullptr, *BitBtn3 = nullptr, *BitBtn1 = nullptr;
    QPushButton *btn_showGardesh = nullptr, *btnTafzili = nullptr, *SpeedButton1 = nullptr, *BitBtn10 = nullptr;
    QPushButton *BitBtn7 = nullptr, *BitBtn12 = nullptr, *BitBtn9 = nullptr, *BitBtn5 = nullptr, *BitBtn4 = nullptr;
    QPushButton *BitBtn8 = nullptr, *transfer_btn = nullptr, *BitBtn16 = nullptr, *BitBtn14 = nullptr;
    QPushButton *SpeedButton6 = nullptr, *ExcelInputBtn = nullptr, *gsh_btn = nullptr, *Button1 = nullptr;

public slots:
    void done(int result) override;
    // Esc and the close box end a modal caller's loop with Cancel (2).
    void reject() override { done(2); }

protected:
    // A second list (a picker over the run's list): it leaves the global and the working tables
    // of the run's list alone.
    enum class Role { RunList, Picker };
    Tlist_name(QWidget *parent, Role role);
    void showEvent(QShowEvent *event) override;
    void openPersons(const BoundCondition &extra);
    void reopenGroups();
    void applyPermissions();
    void showPictureAtStart();
    // The user's permitted groups and the persons' statement over them.
    void openSource();
    void selectSearchField(int index);
    // The search box focused: a key typed into a lookup stays unselected with the caret after it.
    void focusSearchBox(bool typedKey);
    bool selectOnEntry_ = true;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPanels();
    void buildDetail2Panel();
    bool detail2PanelWanted() const;
    void showDetail2Balances();
    void setMainPanelEnabled(bool enabled);
    void loadPicture();
    bool dragPanel(QObject *watched, QEvent *event);
    void fillGroupWidgets();
    // The group tree on the group, without moving the group grid.
    void showGroupInTree(int code);
    void updateFooters();
    void reopenKeepingRow();
    void runNew();
    bool listKey(QWidget *target, QKeyEvent *event);

    QList<PersonGroupRow> qryGsh;
    QList<int> permittedGroups_;
    BoundCondition phoneCondition_;
    bool groupSignals_ = true;
    bool inFocusIn_ = false;
    bool FDragging = false;
    QPoint FDragOfs;
    QHash<QString, QLabel *> detailLabels_;
    Role role_ = Role::RunList;
    QList<Detail2Balances::Row> detail2Rows_;
    WorkingTable tblxKol_{QStringLiteral("tblx_kol")};
    WorkingTable tblx_{QStringLiteral("tblx")};
};

// The global instance: empty while no such form exists.
extern QPointer<Tlist_name> list_name;
