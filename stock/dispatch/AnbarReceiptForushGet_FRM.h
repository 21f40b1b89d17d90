// The dispatch note editor: a note's header and lines in the working table tmp_TMPAnbardetail,
// the notes of a sales invoice, of opening-period goods and of a pro-forma, the checks of a line
// and of the note (stock included), and the save with the note's 'A' stock rows, its expense row
// and the pro-forma's dispatched quantities, in one transaction. The controller works with no
// window; callers open it, fill it and save it unseen.
#pragma once

#include "stock/receipts/AnbarReceiptGet_FRM.h"
#include "stock/receipts/WarehouseNotes.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class TAnbarReceiptForushGet_FRM : public TWarehouseNoteController {
    Q_OBJECT
public:
    explicit TAnbarReceiptForushGet_FRM(QObject *parent = nullptr);
    ~TAnbarReceiptForushGet_FRM() override;

    // Numfact_factor: the linked sales invoice. Receiver kind 0: a person, 1: an expense (stored
    // negated in PerCode).
    QString baskol_number{}, driver_name{}, Phones{};
    int ReceiverKind = 0;
    bool linesLocked = false;      // goods and warehouse read-only, no new lines (linked and kind 4 notes)

    struct Line {
        int id = 0;
        int KalaCode = 0;
        double Meg1 = 0, Meg2 = 0;
        QString Comment{};
        int AnbarCode = 0;
        QString Cost1{};           // as typed; empty: none
        int IdRadifFactor = 0;
        double Meg1InFactor = 0, Meg1MandeFactor = 0;
    };
    QList<Line> lines() const;
    int appendLine(const Line &line);
    bool updateLine(const Line &line);
    QString amountOf(const Line &line) const;

    int currentLine = 0;           // the grid's line under the cursor (id), tested first by F2

    void New(int TypeNew);
    void Open_FromFactor(int NumFact);
    void Open_pishfactor(int Code);
    void Open_forAvalDoreh();
    bool Open_Header(int id) override;
    bool Load_Detail(int id) override;

    // The date left: a valid solar date inside the fiscal year, else the focus stays.
    void DateExit();
    void PerCodeExit();
    // The receiver's picker: the persons list (dispatch mode 98) or the expenses list (11111).
    void PerCodePick(const QString &typed = QString());
    void NumFactorExit();
    // The sales invoice browser (mode arfmNewFromFactor); nothing while none is installed.
    void NumFactorPick();
    static bool invoicePickerAvailable();
    void sabtbarcode();
    // A line's cells left (L3): false when the cell was emptied or the change refused.
    bool goodsCellExit(Line &line);
    bool warehouseCellExit(Line &line);
    bool quantityCellExit(const Line &line);

    // Stock of the line's goods in its warehouse, this note's 'A' rows left out (-1 when the card
    // has no row there), less the line's first-unit quantity.
    double remainderOf(const Line &line) const;

    bool Check_Save();
    // Stores the note in one transaction and then recounts the goods' stock copies (kalakol);
    // false (nothing written) on a refusal or a failure. Store is the transaction alone.
    bool Save();
    bool Store();
    void F2();

private:
    void Clear_Fields();
    void Load_Fields() override;
    void Show_FactorLink();
    void fillRemaining();
    bool linked() const { return Numfact_factor > 0 || FormMode == arfmNewFromFactor; }
    bool receiverMissing();
    bool goodsKnown(const Line &line);
    bool warehouseKnown(const Line &line);
    // Flag 763 or setting 699; a shortage is refused without flag 764 or with setting 699.
    bool stockChecked() const;
    bool shortageRefused() const;
    // The shortage's messages; true when the save may go on.
    bool tellShortage(const Line &line, double remainder);
    // More than remains of the invoice line or opening quantity: told, true.
    bool overRemaining(const Line &line);
    SaveOutcome saveOnce(QString *error);
    // What a guard under the save's locks refused, told after the transaction ended.
    std::function<void()> refusal_{};
};

extern QPointer<TAnbarReceiptForushGet_FRM> AnbarReceiptForushGet_FRM;
