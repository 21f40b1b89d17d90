// The account statement Tgozareshtaf (global `gozareshtaf`, "گردش حسابها"): every voucher line of
// one account, at any depth of the chart, in date order with its running balance; and the two
// split ledgers of a detail account (by subsidiary account) and of a second-level detail account
// (by subsidiary and detail account). A caller sets the public fields, runs mohasebeh and shows
// the window only when it found rows. The running balances are window sums over the working
// tables tmp_tmp_mo, tmp_tempmoeindetails and tmp_templocation. The controller works with no
// window; TgozareshtafForm is its view.
#pragma once

#include "accounts/turnover/ColumnSets.h"
#include "core/ui/DocumentController.h"
#include "core/ui/GridSort.h"
#include "core/values/Money.h"

#include <QMap>
#include <QPointer>
#include <QSqlQueryModel>
#include <QString>
#include <functional>
#include <memory>

namespace report {
class Report;
}

class Tgozareshtaf : public TDocumentController {
    Q_OBJECT
public:
    explicit Tgozareshtaf(QObject *parent = nullptr);
    ~Tgozareshtaf() override;

    static constexpr int kAny = -100;

    // The account, as internal keys; kAny: that level is not restricted.
    int kol = kAny, moen = kAny, taf = kAny, taf2 = kAny;
    // The source of the lines, the FROM item of every statement, aliased mo: " mo " or
    // "<working copy> mo". Program text only; anything else is refused.
    QString BaseTable = QStringLiteral(" mo ");
    bool ShowMandehBeforeDate = false;
    int show_test = 0;            // 1: opened from the voucher editor
    quint16 Size = 792;           // the grid width the columns were last fitted to

    // Filters (a caller may preset them).
    int cmb_Certain = 0;          // "همه اسناد", "قطعی شده", "قطعی نشده"
    int cmb_automat = 0;          // "همه اسناد", "اسناد دستی", "اسناد اتومات"
    bool tarikh_ch = false;       // "محدوديت تاريخ"
    bool tarikhEnabled = true;
    QString edit_date1{}, edit_date2{};
    bool ch_filter_endToMeen = false;   // " ثیت شده تا معین"

    // What the window shows besides the list.
    bool splitVisible = true;           // the box "تفکیک تفصیلی"
    bool endToMeenVisible = true;
    QString splitCaption{};
    QString pnlnamehesab{};             // the heading, composed by the caller
    QString edit1{}, l2{};              // the balance footer and its nature
    QString focused{};
    bool closed = false;
    bool found = false;                 // the last mohasebeh had rows

    // The list (QRYMOHASEBE) and what the grid shows of it, sorted locally.
    QSqlQueryModel QRYMOHASEBE;
    turnover::NumberSort sorted;
    TGridSort sorting{TGridSort::Steps::DescendingAscendingNone};
    int row = -1;                       // current row of the grid (in `sorted`)
    QList<int> selectedRows{};          // rows chosen in the grid (in `sorted`)
    // The split sets.
    QSqlQueryModel ado_total_tafkik_taf, ado_moein_tafkik_taf, ado_details_tafkik_taf;
    QSqlQueryModel ado_taf_tafkik_taf2, ADO_details_tafkik_taf2;
    bool splitOpen = false;
    bool splitSecond = false;           // the split is the second-level one

    // The computation: the list and, while the split box is visible, the split sets. True when the
    // account has a row to show; false after the message.
    bool mohasebeh(int kol, int moen, int taf, int taf2);
    bool filterTaf2tafkiki(int moen, int taf, int taf2, const QString &filter = {});

    void FormShow();
    bool shown(const QString &name) const;
    bool enabled(const QString &name) const;
    // A caller's request (the registry's set-up: kol, moen, taf, taf2, show_test, cmb_Certain,
    // cmb_automat, title): the computation and, when it found rows, the heading and the footers.
    bool prepare(const QMap<QString, QString> &setup);
    // "تهيه گزارش": the same account again, then the footers from the sums.
    void reportClick();
    // The caller's last step before showing: the last row's balance and nature into the footers.
    void takeLastRow();
    // "نمايش سند" (flag 625).
    bool showVoucherEnabled() const;
    void showVoucherClick();
    // "چاپ انتخابي": only the chosen rows printed (preview).
    bool selectionPrint();
    bool print();
    bool preview();
    // The box "تفکیک تفصیلی": print and preview of the split ledger.
    bool splitPrint();
    bool splitPreview();
    // The print type and design of the statement and of the split.
    int printType() const;
    int splitType() const;
    report::Report &printReport();
    report::Report &splitReport();
    // A click on a column title (by the list's column name): descending, ascending, unsorted;
    // the number, nature and balance columns do not sort.
    static bool sortable(const QString &column);
    void exitClick() { closed = true; }

    // A value of the list (lower-case column), by row of the grid.
    QVariant value(int r, const QString &column) const;
    int rowCount() const { return sorted.rowCount(); }
    // Sum of an amount column over the rows shown.
    Money sum(const QString &column) const;

    static void registerDesigns();
    std::function<void()> refreshView{};

private:
    bool validBaseTable() const;
    QString source() const;
    bool openList(bool forward, QString *error);
    bool openSplitByMoein(QString *error);
    static bool printed(report::Report &report, bool printing, int type, const QString &name, const QString &title);
    void fillDates(report::Report &r, const QString &fromLabel, const QString &fromValue, const QString &toLabel,
                   const QString &toValue) const;
    std::unique_ptr<report::Report> kol_frx, split_frx;
};

extern QPointer<Tgozareshtaf> gozareshtaf;
