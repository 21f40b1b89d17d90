// The warehouse receipt editor: a receipt's header and lines in the working table
// tmp_TMPAnbardetail, the receipts of a purchase invoice, a pro-forma and an opening balance, the
// checks of a line and of the receipt, and the save with the receipt's 'H' stock rows, in one
// transaction. The controller works with no window; callers open it, fill it and save it unseen.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/values/Money.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class WorkingTable;

enum TAnbarReceiptGetFormMode { arfmNew = 0, arfmEdit = 1, arfmNewFromFactor = 2, arfmNewFromFactorAvaldoreh = 3 };

namespace receipts {
// The goods-identifier step after a save of goods that carry identifiers; until it is built, a
// registered seam that answers OK.
using IdentifierStep = std::function<bool(int receiptId)>;
void registerIdentifierStep(IdentifierStep step);
bool runIdentifierStep(int receiptId);
}

class TAnbarReceiptGet_FRM : public TDocumentController {
    Q_OBJECT
public:
    explicit TAnbarReceiptGet_FRM(QObject *parent = nullptr);
    ~TAnbarReceiptGet_FRM() override;

    TAnbarReceiptGetFormMode FormMode = arfmNew;
    int FCode = 0;                 // the receipt's ID; provisional for a new receipt
    int Numfact_factor = 0;        // the bound purchase invoice
    bool IsSaved = false;
    int code_pishfactor = 0;
    bool pishfactor = false;

    // Header boxes.
    QString Date{}, PerCode{}, PerName{}, IDNumber{}, CarID{}, BarnameID{}, Comment{}, NumFactor{}, Barcode{};
    QVariant SanadStatus{};        // as stored (null: independent)
    bool invoiceShown = false;     // the invoice label and edit

    // One line of the working table.
    struct Line {
        int id = 0;
        int KalaCode = 0;
        double Meg1 = 0, Meg2 = 0;
        QString Comment{};
        int AnbarCode = 0;
        QString Cost1{};           // as typed; empty: none
        int PishKhId = 0, PishKhRadif = 0, RadifKharidId = 0;
        double Meg1Inkharid = 0, Meg1Mandekharid = 0;
    };
    QList<Line> lines() const;
    // Appends a line and returns its id (0 on an error).
    int appendLine(const Line &line);
    bool updateLine(const Line &line);
    bool deleteLine(int id);
    // The amount of a line as the grid shows it (Algorithms 1); empty without quantity or price.
    QString amountOf(const Line &line) const;

    // The view's questions.
    QString focused{};
    int focusedLine = 0;           // the line of a refused cell (id)
    bool closed = false, accepted = false;

    // Opening methods.
    void New(int TypeNew);
    void Open(int Code);
    void Open_FromFactor(int NumFact);
    void Open_pishfactor(int Code);
    void Open_forAvalDoreh();
    bool create_table_temp();

    int Next_ID() const;
    int Next_IDNumber() const;
    bool Open_Header(int id);
    bool Load_Detail(int id);
    void Open_Detail(int id) {}
    QString Lookup_Value(const QString &table, const QVariant &value, const QString &resultColumn, const QString &keyColumn) const;

    // Boxes left.
    void PerCodeExit();
    void NumFactorExit();
    // The invoice picker (mode 2): the chosen invoice into the edit, then its exit; nothing while
    // no purchase-invoice picker is installed (the view disables its button).
    void NumFactorPick();
    void sabtbarcode();
    // A line's goods or warehouse cell left: false when the cell was emptied. Leaving the goods
    // cell also takes the goods' purchase price (the save's checks only test the codes).
    bool goodsCellExit(Line &line, bool takePrice = true);
    bool warehouseCellExit(Line &line);

    bool Check_Save();
    // Stores the receipt in one transaction; false (nothing written) on a refusal or a failure.
    bool Save();
    // F2: the checks and the save; nothing in a read-only year.
    void F2();

private:
    void Clear_Fields();
    void Load_Fields();
    void Show_FactorLink();
    bool lineChecksApply() const;
    bool numberTaken(int number) const;
    // The number's question; true when the next free number was taken.
    bool offerNextNumber();
    enum class SaveOutcome { Saved, NumberTaken, Failed };
    SaveOutcome saveOnce(QString *error);
    double remainingOfInvoiceLine(int numfact, int radif, int ownId) const;
    WorkingTable *table() const;
    QString stored_{};             // SanadStatus text of the opened receipt
};

extern QPointer<TAnbarReceiptGet_FRM> AnbarReceiptGet_FRM;
