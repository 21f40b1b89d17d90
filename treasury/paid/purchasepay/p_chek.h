// Tp_chek: the purchase payment dialog, as far as the paid-transfer editor needs it until the
// purchase documents have theirs: the work table of issued cheques and transfers (ParDetail),
// its totals, the cash box's cover, and the transfer rows opened in the editor (mode 3) and
// copied back after OK. It writes nothing but its work table.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/values/Money.h"
#include "treasury/paid/purchasepay/ParDetail.h"

#include <QList>
#include <QPointer>
#include <QString>

class Thavp;

class Tp_chek : public TDocumentController {
    Q_OBJECT
public:
    explicit Tp_chek(QObject *parent = nullptr);
    ~Tp_chek() override;

    // The purchase paid: its number (0 before its first save) and date; its own cash payment.
    int PurchaseNumber = 0;
    QString PurchaseDate{};
    Money naghd{};
    int CofferTaf2 = -1;   // the cash payment's box (-1 none, 0 the general cash box)

    bool CreateWorkTable();
    // Re-reads the work table in the sort kept (column name of ParDetail, and direction).
    void RequeryTBL();
    void gam_mab();
    // The box's remainder, plus what the purchase took from it before, covers the amount with the
    // dialog's other cash payments from that box. rowId: a row left out, -1 a new row, -3 the
    // current row. Else the message, and flag 145 decides.
    bool isSandogheCanStore(int cofferTaf2, int rowId, Money amount);
    // Another transfer row with that number: on the same sending bank, or on any row when
    // `anyBank`; the row `exceptId` left out (0 none).
    bool numberTaken(const QString &num, const QString &sendingBank, bool anyBank, int exceptId) const;
    // What a transfer row keeps as its sending bank: the paying bank's name, or the typed one.
    static QString sendingBankOf(const Thavp &editor);

    // The editor opened for a new transfer (id 0) or the row of that id, prepared unseen.
    void prepareEditor(Thavp &editor, int id);
    // Shows the editor modally (" F? " keys of the dialog); true when a row was written.
    bool InsertHav();
    bool UpdateHav(int id);
    // Copies the accepted editor's fields into its work-table row (new: appended).
    bool SaveFromHav(Thavp &editor);

    QList<ParDetailRow> rows{};
    int currentRow = 0;   // id of the current row
    QString sortColumn = QStringLiteral("id");
    bool descending = false;
    Money SumChek{}, SumHavale{}, Total{};

private:
    bool runEditor(int id);
};

extern QPointer<Tp_chek> p_chek;
