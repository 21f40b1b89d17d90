// The persons' statements list Tgarde (global `garde`, "گردش اشخاص"): every person with the
// stored balances, loaded once and narrowed in memory by nature tab, search field, amount, debt
// date and code ranges, person group and rows picked by hand; the period view and the phone
// search go back to the server. From the current person it opens the person's statement or the
// statement of one of the person's second-detail accounts, whose balances the side panel shows.
// The controller works with no window; TgardeForm is its view.
#pragma once

#include "accounts/statements/PersonsList.h"
#include "core/db/Detail2Balances.h"
#include "core/ui/DocumentController.h"
#include "core/values/Money.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class Tkol;
namespace report {
class Report;
}

class Tgarde : public TDocumentController {
    Q_OBJECT
public:
    explicit Tgarde(QObject *parent = nullptr);
    ~Tgarde() override;

    // The grid's columns by field, in order (setting 16 names one by its index).
    static const QStringList &gridFields();

    // The list as loaded, and the rows the filter keeps (indices into rows), in the grid's order.
    QList<personslist::Row> rows{};
    QList<int> listed{};
    const personslist::Row &listedRow(int i) const { return rows[listed[i]]; }
    // The current row of the grid (an index into listed; -1 none) and the rows picked in it
    // (person codes).
    int current = -1;
    QSet<int> picked{};
    const personslist::Row *currentPerson() const;
    // The grid's sort: a column's field (empty: as loaded) and its direction.
    QString sortField{};
    bool sortAscending = true;
    void sortBy(const QString &field);
    // A sort by several fields (field, ascending), the first deciding; none: as loaded.
    QList<std::pair<QString, bool>> sortFields{};
    void sortByFields(const QList<std::pair<QString, bool>> &fields);

    // Filter controls, under the names of the window's controls.
    int tab = personslist::Everyone;        // F3 .. F6
    int nserach = personslist::ByName;      // the search field
    QString edit1{};                        // the search text
    bool ch = true;                         // "جستجو كلمه خاص"
    bool ch_filter_entekhab = false;        // "محدودیت انتخاب شده"
    bool ChMAB = true;                      // "محدوديت مبلغ" (ticked: no limit)
    QString AZMAB = QStringLiteral("0"), TAMAB = QStringLiteral("0");
    bool chdatebedehe = true;               // "محدوديت تاريخ بدهي"
    QString datebedehe1{}, datebedehe2{};
    bool chcod = true;                      // "محدوديت كد"
    QString azcod = QStringLiteral("0"), tacod = QStringLiteral("0");
    QString cod_n{}, visitorName{};         // the visitor of search field "ويزيتور"
    // The person groups (code, name, parent), the group search and the chosen group.
    struct Group {
        int code = 0;
        QString name{};
        int parent = 0;
    };
    QList<Group> groups{};
    QString groupSearch{};
    bool chGroups = false;                  // "نمايش زير گروه ها" (its "&" would break the letters' joining)
    int groupCode = 0;

    // The statement's choices: the date limit (ticked: none) and its dates, the view, the
    // period view of the list and what it counts.
    bool ch1 = true;
    QString edit_date1{}, edit_date2{};
    bool rb2 = false;                       // "تفصيلي" (else "خلاصه")
    bool chLimitBedBes = false;             // "اعمال محدودیت تاریخ برروی لیست"
    bool Mande_CHX = false;                 // "بدون گردش مانده از قبل"
    int cmb_Just_sanad_hesabdari = 0;
    bool chTasviehFactors = false;          // "فاکتورهای تسویه شده"
    bool CheckBox1 = false;                 // "نمودار"
    bool ChCurrenyForAzri = true;           // "نمایش جداکننده"

    // While true each row's phones text is read afresh for a print (the list prints set it).
    bool ShowTells = false;

    // The second-detail panel (tmp_tblx): one row per account with the current person's balance.
    using Detail2Row = Detail2Balances::Row;
    QList<Detail2Row> taf2Rows{};
    QList<int> taf2Listed{};
    int taf2Current = -1;
    QString TafSearch_edt{};
    int ComboBox1 = 0;                      // "کد", "نام", "مبلغ"
    QString taf2Total{}, taf2Nature{};
    std::optional<int> taf2CodtafFilter{};  // the panel's filter on codtaf; none: every account
    bool taf2PanelShown() const;

    // The current person's lower panel: phones, other data and credit rows.
    struct DetailLine {
        QString kind, comment;
    };
    QList<DetailLine> phones() const;
    QList<DetailLine> otherData() const;
    struct Credit {
        QString sharh{};
        Money cash{}, cheque{}, total{};
    };
    QList<Credit> credits() const;

    QString focused{};
    bool closed = false;
    bool shown(const QString &name) const;
    bool enabled(const QString &name) const;
    std::function<void()> refreshView{};

    void FormShow();
    void FormClose();
    // The filter (setquery) applied to the loaded rows (setjadval).
    personslist::Filter setquery() const;
    void setjadval();
    void tabChange();
    void nserachChange();
    void edit1Change();
    void edit1Exit();
    void edit1Enter();
    void chClick();
    void ch_filter_entekhabClick();
    void ChMABClick();
    void AZMABChange();
    void TAMABChange();
    void AZMABExit();
    void TAMABExit();
    void chdatebedeheClick();
    void datebedehe1Exit();
    void datebedehe2Exit();
    void chcodClick();
    void azcodExit();
    void tacodExit();
    void cod_nExit();
    void code_btnClick();
    void groupSearchChange();
    // The groups the group search keeps, in code order.
    QList<Group> visibleGroups() const;
    void groupChange(int code);
    void currentChange(int listedIndex);
    void togglePicked();
    void ch1Click();
    void edit_date1Exit();
    void edit_date2Exit();
    void chLimitBedBesClick();
    void Mande_CHXClick();
    void cmb_Just_sanad_hesabdariChange();
    void Refresh();                          // F10

    // The statements (F2, F7); the statement window is reached through openSub("Tkol").
    void BitBtn2Click();
    void btnTafziliClick();
    // Phones rebuilt once ("بروز رسانی تلفن ها").
    void updatephonsClick();
    // Windows of other units: the print history, the picture grid, the weight turnover.
    void Button3Click();
    void Button4Click();
    void tala_gardClick();

    // The second-detail panel.
    void set_taf2_panel();
    void fill_tblx();
    void taf2Person();
    void taf2_filter();
    void TafSearch_edtChange();
    void ComboBox1Change();
    // "چاپ تفصیلی 2" (report type 228); the report as last filled.
    bool taf2_print_btnClick();
    std::unique_ptr<report::Report> taf2Report;

    // The list's print, report type 2: preview (BitBtn9), print without a dialog (BitBtn10), a
    // preview of the rows picked by hand, every listed row when none is (BitBtn5), and the
    // template manager (BitBtn8). The first use of the type registers the built-in design and
    // prints or previews it. False when the list has no rows (nothing happens). The report as
    // last filled.
    bool BitBtn9Click();
    bool BitBtn10Click();
    bool BitBtn5Click();
    bool BitBtn8Click();
    std::unique_ptr<report::Report> gardesh_FRX;
    // The header objects from the window's filter (the tab, the ranges, company and print time).
    void gardesh_FRXBeforePrint(report::Report &r) const;
    // The Excel export of the grid is allowed (flag 1558).
    bool excelAllowed() const;

    void exitClick() { closed = true; }

private:
    void applyOrder();
    void loadList();
    void phoneSearch();
    bool rangeExit(QString &from, QString &to, const QString &fromBox, bool numbers);
    bool dateExit(const QString &date, const QString &box);
    void personStatement(bool secondDetail);
    void resync(int code, Money shown);
    void loadGroups();
    void loadDetailRows();
    // The list report filled with the rows (indices into rows), the phones read afresh.
    report::Report &listReport(const QList<int> &which);
    bool printList(const QList<int> &which, bool printing);
    QHash<int, QList<DetailLine>> phoneLines{}, otherLines{};
    QHash<int, QList<Credit>> creditLines{};
    QList<int> groupCodes(int code) const;
    std::optional<QSet<int>> phoneRestriction{};
    std::optional<personslist::Period> period{};
    bool blnFirstOpen = false;
    bool str_exit = false;
    QString focusedCode{};
};

extern QPointer<Tgarde> garde;
