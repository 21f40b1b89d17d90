// Tfrmras: the due-date averaging ("محاسبه راس"). Callers write its grid (row 0 the titles, then
// one row per cheque: number, date, amount grouped with ",", days), run ras() and show it; the
// form recomputes every row's days against the base date when shown. The controller works with no
// window; the grid, the entry panel and the labels are fields the view follows.
#pragma once

#include "core/ui/DocumentController.h"

#include <QList>
#include <QPointer>
#include <QStringList>

namespace report {
class Report;
struct Template;
}

class Tfrmras : public TDocumentController {
    Q_OBJECT
public:
    explicit Tfrmras(QObject *parent = nullptr);
    ~Tfrmras() override;

    // Columns of StringGrid1: row number, date, amount, days.
    enum Column { ColRow = 0, ColDate, ColAmount, ColDays };
    QList<QStringList> StringGrid1;
    int Row = 0;   // the grid's selected row

    QString edit_date{};      // "تاريخ روز :"
    QString Edit_Darsad{};    // "درصد :"
    bool reverse = false;     // "راس گيري معکوس"
    // Result labels.
    QString lblRows{}, lblRas{}, lblTotal{}, lblProfit{}, lblRemainder{};
    // Entry panel.
    bool panelShown = false;
    QString panelDate{}, panelAmount{};
    bool panelDateError = false;   // shown light yellow
    QString focused{};

    // Form fields.
    quint16 radif = 1;
    quint16 i = 0;
    bool va = false;
    bool err = false;

    void FormShow();
    // Recomputes the result labels from the grid.
    void ras();
    // Days of every data row by the mode, then ras().
    void recalcDays();
    void RadioGroupClick(bool toReverse);
    // False (focus kept) for a base date that is not a valid solar date.
    bool edit_dateExit();
    void Edit_DarsadExit();

    void newClick();
    void editClick();
    void confirmClick();
    void cancelClick();
    void deleteClick();
    bool panelDateExit();
    void printClick();
    // Closing empties every cell and leaves one row.
    void FormClose();

    // The first data row: 1 when row 0 holds the titles, else 0.
    int firstDataRow() const;
    int dataRows() const;
    // The averaging's report over the print table, filled as the print choice gets it.
    void buildReport(report::Report &report) const;
    static report::Template reportTemplate();

    static QStringList titleRow();

private:
    int daysOf(const QString &date) const;
    void setRowCountLabel();
    bool fillPrintTable();
    bool appended_ = false;
};

extern QPointer<Tfrmras> frmras;
