// The marketers' report ("گزارش ويزيتورها"): a controller with no window over the nine pages of
// marketers::load, its filters, the cheque state tabs (a filter of the loaded cheques), the
// totals box, and the commission percentages it writes on cheques, cash lines and transfers.
#pragma once

#include "core/ui/DocumentController.h"
#include "parties/MarketersReport.h"

#include <QAbstractTableModel>
#include <QPointer>

// One page's rows as its grid shows them: amounts grouped, the cheques by their state tab.
class MarketerPageModel : public QAbstractTableModel {
    Q_OBJECT
public:
    MarketerPageModel(int page, QObject *parent = nullptr) : QAbstractTableModel(parent), page_(page) {}
    void setRows(const QList<QVariantList> *rows, QList<int> shown);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The stored row behind a shown row.
    const QVariantList *row(int shownRow) const;
    int shownRowOf(const std::function<bool(const QVariantList &)> &match) const;
    const QList<int> &shown() const { return shown_; }

private:
    int page_;
    const QList<QVariantList> *rows_ = nullptr;
    QList<int> shown_;
};

class TDaryaftRep_FRM : public TDocumentController {
    Q_OBJECT
public:
    explicit TDaryaftRep_FRM(QObject *parent = nullptr);

    // Filters.
    bool Vizitor_CHX = false, Date_CHX = false, CheckDate_CHX = false, ch_tajmi_forosh = false;
    QString PerCode_EDT{}, PerCode_LBL{};
    QString d1{}, d2{}, d3{}, d4{};
    int tab = 1;                         // "كليه چكها"
    int page = marketers::Sales;         // PageControl1

    // The totals box, grouped.
    QString totalReceipts{}, totalCheques{}, totalCash{}, totalDiscounts{}, totalTransfers{}, totalUncleared{}, totalBounced{};
    // The percentage panel and the commission box.
    bool panelShown = false;
    QString VisitorCode_EDT_Panel{};
    QString Percent_EDT{};
    QString SumPerChek_LAB{}, SumPerNaghdi_LAB{}, SumPerHavale_LAB{}, SumKol_LAB{};
    QString focused{};
    bool closed = false;

    // The grids' rows and current rows (shown-row numbers), by page.
    MarketerPageModel *model(int page) const { return models_.value(page); }
    int currentRow[marketers::kPages] = {};
    // A page's footer under `column`: the count or sum of its shown rows, or the sales totals.
    QString footer(int page, int column) const;
    const marketers::Report &report() const { return report_; }
    bool salesColumnShown(const QString &field) const;

    void FormCreate();
    void FormShow();
    void RefreshReport();
    void Vizitor_CHXClick();
    void Date_CHXClick();
    void CheckDate_CHXClick();
    void PerCode_EDTExit();
    void PerCode_BTNClick();
    void d1Exit();
    void d2Exit();
    void tabChange();
    void ch_tajmi_foroshClick() { RefreshReport(); }
    void PageControl1Change() { RefreshReport(); }
    void BitBtn3Click() { closed = true; }

    // Commissions.
    void BitBtn1Click() { openPanel(marketers::Cheques); }
    void BitBtn5Click() { openPanel(marketers::Cash); }
    void BitBtn6Click() { openPanel(marketers::Transfers); }
    void BitBtn2Click();
    void BitBtn4Click();
    void VisitorCode_EDT_PanelChange();
    void Percent_EDTChange();
    void BitBtn7Click();
    // A click on the percentage box outside its controls: the same as "محاسبه".
    void GroupBox2Click() { BitBtn7Click(); }

    bool shown(const QString &name) const;
    bool enabled(const QString &name) const;

    // The filters the window is showing (M only with a code, the ranges when ticked).
    marketers::Filters filters() const;

private:
    void openPanel(int page);
    void showCheques();
    void commissionTotals();
    int keyOf(int page, int shownRow) const;
    bool firstShow_ = false;
    int panelPage_ = -1, panelKey_ = 0;
    marketers::Report report_;
    QHash<int, MarketerPageModel *> models_;
};

extern QPointer<TDaryaftRep_FRM> DaryaftRep_FRM;
