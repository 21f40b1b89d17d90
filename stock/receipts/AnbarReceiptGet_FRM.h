// The warehouse receipt editor: a receipt's header and lines in the working table
// tmp_TMPAnbardetail, the receipts of a purchase invoice, a pro-forma and an opening balance, the
// checks of a line and of the receipt, and the save with the receipt's 'H' stock rows, in one
// transaction. The controller works with no window; callers open it, fill it and save it unseen.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/values/Money.h"
#include "stock/receipts/WarehouseNotes.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class WorkingTable;

class TAnbarReceiptGet_FRM : public TWarehouseNoteController {
    Q_OBJECT
public:
    explicit TAnbarReceiptGet_FRM(QObject *parent = nullptr);
    ~TAnbarReceiptGet_FRM() override;

    // Numfact_factor: the bound purchase invoice.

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
    // The amount of a line as the grid shows it (Algorithms 1); empty without quantity or price.
    QString amountOf(const Line &line) const;

    // Opening methods.
    void New(int TypeNew);
    void Open_FromFactor(int NumFact);
    void Open_pishfactor(int Code);
    void Open_forAvalDoreh();

    bool Open_Header(int id) override;
    bool Load_Detail(int id) override;
    void Open_Detail(int id) {}

    // Boxes left.
    void PerCodeExit();
    // The persons list in its receipt mode (99), by the picker protocol.
    void PerCodePick(const QString &typed = QString());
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
    void Load_Fields() override;
    void Show_FactorLink();
    bool lineChecksApply() const;
    SaveOutcome saveOnce(QString *error);
    double remainingOfInvoiceLine(int numfact, int radif, int ownId) const;
    QString stored_{};             // SanadStatus text of the opened receipt
};

extern QPointer<TAnbarReceiptGet_FRM> AnbarReceiptGet_FRM;
