// The account turnover window TGOZHESAB (global GOZHESAB, "گردش کدهای حسابداری"), opened as the
// trial balance ("تراز آزمايشی") with isTarazAmayeshi set: four level pages (general,
// subsidiary, detail, second-level detail) over the working tables of the counted lines, the
// filters that refill them, the pages' tabs, searches and links, the trial balance's account
// groups and column sets, and the account restriction's tables. The controller works with no
// window; TGOZHESABForm is its view.
#pragma once

#include "accounts/turnover/ColumnSets.h"
#include "accounts/turnover/TurnoverQueries.h"
#include "core/ui/DocumentController.h"

#include <QMap>
#include <QPointer>
#include <optional>
#include <memory>
#include <QSqlQueryModel>
#include <QString>
#include <array>
#include <functional>

namespace report {
class Report;
}

class TGOZHESAB : public TDocumentController {
    Q_OBJECT
public:
    explicit TGOZHESAB(QObject *parent = nullptr);
    ~TGOZHESAB() override;

    bool isTarazAmayeshi = false;

    // Filters.
    int cmb_Certain = 0;                    // "همه اسناد", "قطعی شده", "قطعی نشده"
    int cmb_automat = 0;                    // "همه اسناد", "اسناد دستی", "اسناد اتومات"
    bool certainEnabled = true;             // off for flag 1479
    bool chFilterExceprEkhtetamieh = false; // "قبل از بستن حساب" (trial balance only)
    bool rb1 = false;                       // "محدوديت تاريخ"
    QString date1{}, date2{};
    bool rb2 = false;                       // "محدوديت شماره :"
    QString Edit2{}, Edit3{};
    bool chFilterKol = false;               // "محدویت حساب"

    // Pages.
    int page = turnover::General;
    std::array<QString, 4> search{};
    std::array<QString, 4> description{};
    std::array<int, 4> tab{8, 8, 8, 8};
    bool chShowAll = false;                 // subsidiary "نمايش کليه"
    bool chLinkMoeen = true;                // detail "متصل به معين"
    bool chTajmiTaf = true;                 // detail "تجمیع"
    bool chLinkTaf = true;                  // second-level detail "متصل به تفصيلي"
    bool chTajmiTaf2 = true;                // second-level detail "تجمیع"

    // The trial balance's column set and account groups (tmp_g_hesab).
    int rd_showColumn_tarazAmayeshi = 0;
    bool ch_AllGHesab = true;
    bool showGroupPanel = true;             // "نمایش پنل گروه حساب"
    QSqlQueryModel Ghesab_qry;
    int groupRow = 0;

    // The tree ("نمایش درختی"): its nodes as last built, flat in the order they are numbered, and
    // the expansion checks " معین", "تفصیلی", "تفصیلی 2".
    bool treeShown = false;
    QSqlQueryModel treeRows;
    bool chTreeMoeen = false, chTreeTaf = false, chTreeTaf2 = false;
    void treeClick();
    void BuildTree();
    void treeDepthClick(int check);
    // The deepest level shown expanded: 1 general nodes only, 2 to 4 down to that level.
    int treeDepth() const;

    QString caption;
    // The four level results as last opened, and each page's current row (-1 none).
    std::array<QSqlQueryModel, 4> levels;
    std::array<int, 4> row{-1, -1, -1, -1};
    QString focused{};
    bool closed = false;
    // The view redraws after each step that changes what it shows.
    std::function<void()> refreshView{};

    void FormShow();
    // Refills the working tables for the filters and re-runs the page on display; nothing while the
    // window is prepared or a limit is incomplete.
    void RefreshTurnover();
    // Composes a level's statement (with-turnover: tab 8) without running it.
    void BuildLevelQuery(turnover::Level level, bool withTurnover);
    // Re-runs a level's statement over the same working tables and repositions its page.
    void refreshLevel(turnover::Level level);
    const turnover::LevelQuery &levelQuery(turnover::Level level) const { return queries_[level]; }
    // The groups of figures the grids show now.
    QList<turnover::ShownGroup> shownGroups(turnover::Level level) const;

    // A value of a level's row (lower-case column name); null when there is no such row.
    QVariant value(turnover::Level level, int r, const QString &column) const;
    QVariant current(turnover::Level level, const QString &column) const { return value(level, row[level], column); }
    int rowCount(turnover::Level level) const { return levels[level].rowCount(); }

    // Events.
    void cmb_CertainChange();
    void cmb_automatChange();
    void rb1Click();
    bool date1Exit();
    bool date2Exit();
    void rb2Click();
    void Edit3Exit();
    void chFilterKolClick();
    // The account code filter over the restriction tables; its OK refreshes.
    void btnKolCodeClick();
    void chFilterExceprEkhtetamiehClick();
    void pageChanged();
    void tabChanged(turnover::Level level);
    void searchChanged(turnover::Level level);
    void chShowAllClick();
    void chLinkMoeenClick();
    void chTajmiTafClick();
    void chLinkTafClick();
    void rd_showColumn_tarazAmayeshiClick();
    // Double click or Enter in a level grid: the next page, linked to the row.
    void drillDown(turnover::Level level);
    void nextPage(int direction);
    // Trial balance: a group's tick flipped, every group ticked or unticked.
    void tickGroup(int groupIndex);
    void ch_AllGHesabClick();
    void formClose();
    // "نمايش گردش حساب": the account statement's request for the current row of the page on
    // display (the registry's set-up of Tgozareshtaf); nothing, after the message, when the row
    // names no account.
    std::optional<QMap<QString, QString>> statementRequest();
    void exitClick() { closed = true; }

    // Printing what is shown: the page on display (types 88 to 91; 287 to 290 with the account
    // restriction on, whose layouts show the opening balance and head the page with the chosen
    // upper-level accounts), or as the trial balance the column set (300, 299, 298, 297, 309).
    // All read tmp_printreport, filled from the page's statement (FillPrintReport).
    int printType() const;
    bool FillPrintReport();
    report::Report &printReport();
    // The chosen rows of a level's restriction table as the heading names them ("number name, "
    // each); empty without the table.
    QString chosenAccounts(turnover::Level level) const;
    // The chosen accounts as print sets, for the layouts a user designs: FilterKol, FilterMoe,
    // FilterTaf and FilterTaf2 a row per chosen account (code, codeShow, name; none without the
    // restriction table) and FilterAllHesab one row of the four headings (nameKol, nameMoeen,
    // nameTaf, nameTaf2 as chosenAccounts gives them).
    void setRestrictionDatasets(report::Report &report) const;
    bool print();
    bool preview();
    // "چاپ انتخابي" (turnover only): a preview of the rows chosen on the page (level rows); none
    // chosen, every row.
    bool selectionPrint(const QList<int> &rows);
    // "گزارش ساز F8": the print sets filled for the print choice; false when there is nothing.
    bool prepareDesign();
    // The tree's prints (301 to 304, 308): the general nodes, each with its subsidiary nodes.
    int treePrintType() const;
    report::Report &treeReport();
    static void registerDesigns();
    static void registerTreeDesigns();

    // The restriction table of a level ("ko", "moe", "taf", "taf2") and whether it holds a chosen row.
    static QString restrictionTable(turnover::Level level);
    bool restricted(turnover::Level level) const;

private:
    bool inLoadForm = false;
    turnover::LevelOptions options(turnover::Level level) const;
    turnover::LineFilter lineFilter() const;
    bool createWorkingTables();
    void buildGroups();
    void openGroups();
    void createRestrictionTables();
    void dropRestrictionTables();
    void reposition(turnover::Level level, int previous);
    int findRow(turnover::Level level, const QString &column, int code) const;
    std::array<turnover::LevelQuery, 4> queries_{};
    std::unique_ptr<report::Report> frxReport1;
    bool printed(bool printing, const QList<int> *selection = nullptr);
    // The page printed with its restriction layout (turnover mode, "محدویت حساب" on).
    bool restrictedPrint() const { return !isTarazAmayeshi && chFilterKol; }
    report::Report &pageReport(bool restrictedLayout);
    std::unique_ptr<report::Report> treeFrx_;
};

extern QPointer<TGOZHESAB> GOZHESAB;
