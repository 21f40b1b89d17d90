// Marketers' shares of a sales document. While the document is open its shares are rows of the
// working table tmp_TmpVisitors (owned by the editor TVizitors_FRM, one per caller form); saving
// stamps them with the document's number and kind letter and writes them into `visitors`. The
// editor never saves a document; it edits the working table row by row, as a grid posts them.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/values/Money.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

namespace VisitorShares {
// The columns of tmp_TmpVisitors.
QString columns();
// The caller's save: every working row stamped with `number` and `letter`, the document's stored
// rows of that letter replaced by them (a row without its own date takes `date`). Runs on the
// caller's connection inside its transaction; false with the server's text.
bool save(QSqlDatabase db, const QString &letter, int number, const QString &date, QString *error);
}

class TVizitors_FRM : public TDocumentController {
    Q_OBJECT
public:
    explicit TVizitors_FRM(QObject *parent = nullptr);

    // The amount a percent typed with F9 is taken of; the caller sets it before showing.
    Money MabKol;
    bool k = false;
    bool Error = false;
    QString taf;

    // Rebuilds the working table for one document from its stored rows (kind letters kept, or
    // all made "f" for a pro-forma turned into an invoice); a row without a date takes `date`.
    bool CreateTmpVisitors(int masterCode, const QString &status, const QString &date);
    bool CreateTmpVisitorsforTabdil(int masterCode, const QString &status, const QString &date);
    void FormShow();

    // Grid: columns 0 to 6 as the fields below; which show.
    static QString field(int column);
    static QString title(int column);
    bool columnShown(int column) const;
    int rowCount() const { return int(rows_.size()); }
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    int append();
    bool post(int row);
    void ColExit(int row, int column);
    // F9 in the amount column: the typed value as a percent of MabKol.
    void F9(int row, int column);
    // Keys of the dialog (Qt key codes); true when handled.
    bool FormKeyDown(int key, int row, int column);
    // A typed character: false when dropped (column 1 may open the persons picker instead).
    bool KeyPress(int row, int column, QChar c);
    void pick(int row, int column, const QString &search = QString());

    QString VisitorDisplayName(int row) const;
    bool CheckVisitorDetailAccount(int row, bool postRow);
    bool CheckVisitorRows();
    // "خروج  Esc": true when the dialog closed.
    bool close_BTNClick();
    // "F5 حذف": deletes the row and moves the identity back.
    void BitBtn1Click(int row);
    Money footerSum() const;
    int focusRow = -1, focusColumn = 0;

    // The percent panel (pnldarsad), opened by "+" on the amount column.
    bool pnldarsadShown = false;
    int panelRow = -1;
    QString edtdarsad;
    bool ch_darsad_kala = true, ch_darsad_daramad = true;
    bool RadioButton1 = false;   // "از سود فاکتور"; else "از مبلغ فروش"
    void openPercentPanel(int row);
    void BitBtn8Click();
    void BitBtn10Click();
    // The profit base of "از سود فاکتور": the invoice's profit less its discount.
    std::function<Money()> profitBase;

signals:
    void rowsChanged();

private:
    bool load(int masterCode, const QString &status, const QString &date, bool asInvoice);
    void reload();
    void focusOn(int row, int column);
    QString table() const;
    int personCode(int row) const;
    QList<QHash<QString, QVariant>> rows_;
    QString kindLetter_;
};

extern QPointer<TVizitors_FRM> Vizitors_FRM;
