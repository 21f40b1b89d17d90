// The goods-identifier dialog of a saved warehouse document: a transfer note (its 'E' rows), a
// dispatch note ('A') or a receipt ('H'). Each line of goods that carry identifiers gets identifier
// rows (expiry dates, text identifiers) adding up to its quantity: picked from the stock of the
// source warehouse for goods that leave, typed for a receipt. The rows live in the work table
// tmp_tmpenteghalebeinanbarsheansekala; the save touches the document's stock rows so that the
// stock-card trigger rewrites their identifier rows from a copy of it (for a transfer note the 'E'
// and the 'e' rows together). The controller works with no window.
#pragma once

#include "core/ui/DocumentController.h"
#include "stock/documents/IdentifierColumns.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

// The stock-by-identifier pick the dialog asks for (its view is registered under
// "TFrm_mojodi_shenaseKala"): the identifier combinations of one goods item in one warehouse with
// their stock, a row chosen and a whole quantity.
class IdentifierStockPick : public QObject {
    Q_OBJECT
public:
    struct Row {
        QMap<QString, QString> values;   // stored column -> value
        double Mogodi = 0;
    };
    int CodeKala = 0, CodeAnbar = 0;
    double MaxMegdar = 0;
    bool NotCheckMogodi = false;
    QList<identifier_columns::Definition> definitions{};
    QList<Row> rows{};
    int current = -1;            // the chosen row
    QString edtMeghdar{};
    double selectedMegdar = 0;
    bool closed = false, accepted = false;
    // "انتخاب ": the quantity checked against the maximum and (unless NotCheckMogodi) the stock.
    void select_btnClick();
};

class TFrm_EnteghaleBeeinAnbar_shenaseKala : public TDocumentController {
    Q_OBJECT
public:
    explicit TFrm_EnteghaleBeeinAnbar_shenaseKala(QObject *parent = nullptr);
    ~TFrm_EnteghaleBeeinAnbar_shenaseKala() override;

    // Set by the caller.
    int CodehaveleEnteghaliAnbar = 0;  // the document's number
    QString DateEnterAnabar{};         // its date (solar)
    bool isHavaleAnbar = false;        // a dispatch note
    bool isResidAnbar = false;         // a receipt
    bool IsMustBeInsert = false;       // the dialog may not close without saving

    QString VAStr{};                   // "E", "A" or "H"
    QString caption{};

    // A goods line of the document (its stock row).
    struct GoodsLine {
        int CodeKala = 0;
        QString NameKala{};
        double Megdar = 0;
        int CodeAnbar = 0;
        int Radif = 0;
    };
    QList<GoodsLine> kalaList{};
    int currentGoods = -1;

    // An identifier row of the work table; values by work column.
    struct Row {
        int ID = 0;
        int id_radif = 0;
        double Megdar = 0;
        int CodeAnbar = 0, CodeKala = 0;
        double Mogodi = 0, Mandeh = 0;
        QString Comment{};
        QMap<QString, QString> values{};
    };
    // The rows of the current goods line.
    QList<Row> rows() const;
    int currentRow = 0;                // the grid's row (ID)
    QList<identifier_columns::Definition> definitions{};
    QStringList tiedColumns{};         // work columns of the definitions the current goods carries
    QString LastColNameShenaseKala{};

    bool closed = false, accepted = false;
    QString focused{};

    // Showing: the work table built and filled from the document's identifier rows.
    void FormShow();
    void selectGoods(int index);
    void RefreshIdentifierStock();
    // "افزودن": the stock-by-identifier pick for what remains of the line.
    void addClick();
    bool AddIdentifierFromStock(const IdentifierStockPick &picked);
    // "حذف": the current identifier row.
    void removeClick();
    // An edit of one cell of a row (ID 0: a new row of a receipt line), posted by the rules of the
    // column; false when refused (the row keeps its stored values).
    bool editCell(int id, const QString &column, const QString &text);
    bool CheckIdentifierQuantities();
    void save_btnClick();
    void btnCloseFormClick();
    bool FormCloseQuery();

    bool shown(const QString &name) const;
    bool enabled(const QString &name) const;
    // The identifier rows of the goods and warehouse in stock up to the document's date, the
    // document's own rows left out.
    QList<IdentifierStockPick::Row> stockRows(int goods, int warehouse) const;

private:
    QString table() const;
    bool buildWorkTable();
    bool post(Row &row, const QString &edited, bool isNew);
    bool textRefused(const identifier_columns::Definition &d, const QString &value, int ownId) const;
    bool dateRefused(const identifier_columns::Definition &d, Row &row, const QString &edited) const;
    bool writeRow(const Row &row);
    const GoodsLine *goods() const;
    QString ownKinds() const;
    bool pickerAvailable() const;
};

extern QPointer<TFrm_EnteghaleBeeinAnbar_shenaseKala> Frm_EnteghaleBeeinAnbar_shenaseKala;

namespace warehouse_identifiers {
// The dialog of a saved document in its mode: 'E' transfer, 'A' dispatch, 'H' receipt, opened
// by `asker` (so its answerSubs reaches it); true when the identifiers were saved.
bool enter(TDocumentController &asker, char kind, int number, const QString &date, bool mustSave);
}
