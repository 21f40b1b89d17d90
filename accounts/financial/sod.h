// The profit and loss statement Tsood: computed once when shown, for all dates or the prompt's
// range, its lines held as exact amounts and shown as grouped texts with the currency unit; printed
// as report type 324, or 325 with the car lines. A statement that could not be computed shows no
// amounts and does not print. The controller works with no window; TsoodForm is its view.
#pragma once

#include "accounts/financial/ProfitLoss.h"
#include "core/ui/DocumentController.h"

#include <QPointer>
#include <QString>
#include <array>
#include <memory>

namespace report {
class Report;
}

class Tsood : public TDocumentController {
    Q_OBJECT
public:
    explicit Tsood(QObject *parent = nullptr);
    ~Tsood() override;

    // Set by the prompt before the statement shows.
    bool isKhodro = false, isFactorBeHavale = false, isFactorBeResid = false;
    QString Fromdate, ToDate, Label1;
    bool allDates = true;      // the prompt's ch1
    QString D1, D2;            // the prompt's edit_date1 and edit_date2

    // The lines as computed, and as shown (empty while not computed).
    profitloss::Figures figures{};
    std::array<QString, profitloss::LineCount> texts{};
    bool computed = false;
    QString Label3;            // the range note beside the opening cars in range mode
    QString text(profitloss::Line line) const { return texts[line]; }

    bool closed = false;
    bool shown(const QString &control) const;
    bool enabled(const QString &control) const;
    std::function<void()> refreshView;

    void FormShow();
    void hesab_sood();
    void hesab_sood1();
    void velgol();

    // The two one-row datasets from the line texts.
    void FillStatementDataset(report::Report &report);
    // "? AS column," (no comma when last), the box's text appended to `values`.
    static QString QuotedAsColumn(const QString &text, const QString &column, bool last, QVariantList &values);
    // The rows of a query in a list preview under a caption.
    void ShowQueryInDesigner(const profitloss::Query &query, const QString &caption);

    // F7 print, F6 preview, "گزارش ساز"; false while nothing is computed.
    bool print();
    bool preview();
    bool design();
    void BitBtn3Click();
    // The detail of the opening cars; nothing when their line is zero.
    void SpeedButton1Click();

    int reportType() const;
    report::Report &statementReport();
    static void registerDesigns();

private:
    void compute(bool range);
    bool throughChoice(bool printing);
    std::unique_ptr<report::Report> frxSood_zian, frxSood_zian_khodro;
};

extern QPointer<Tsood> sood;

// The statement's layout form (unit rep_chek): two on-screen layouts, QuickRep1 with the car rows
// and QuickRep7 with the goods rows only. At the start of each page a layout copies in the company
// name, today's date, the statement's range caption and the current text of every line it shows.
// The statement makes it when it shows and frees it when it closes; no command prints them.
class Trepchek : public QObject {
public:
    explicit Trepchek(Tsood &statement);
    ~Trepchek() override;
    std::unique_ptr<report::Report> QuickRep1, QuickRep7;
};

extern QPointer<Trepchek> repchek;
