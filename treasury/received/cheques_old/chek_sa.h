// Tchek_sa: registration of one received cheque of the old model (table chek), controller working
// unseen. The old-model list opens it for a new cheque, an edit or a review; the account statement
// opens it read-only through open_chek. Controls are fields; the save goes through OldCheques::save.
#pragma once

#include "core/ui/DocumentController.h"
#include "treasury/common/ControlStates.h"
#include "treasury/received/cheques_old/OldChequeStore.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

class Tchek_sa : public TDocumentController, public ControlStates {
    Q_OBJECT
public:
    explicit Tchek_sa(QObject *parent = nullptr);
    ~Tchek_sa() override;

    // Who opened the form: the list's mode (4 the opening cheques) or 20 the account statement.
    quint8 ChekEntryCaller = 0;

    // The list's openings: new, edit (after OldCheques::mayEdit) and review.
    void newCheque(quint8 listMode);
    bool editCheque(int num_ch, quint8 listMode);
    bool reviewCheque(int num_ch, quint8 listMode);
    // Read-only, from the account statement.
    void open_chek(int num_ch);
    void FormShow();

    void cod_nExit();
    void etaf2Exit();
    // False (focus kept) for an invalid date.
    bool dateExit(const QString &control);
    void mabChange();
    void bankExit();
    void SHOBEExit();
    void BankUpdate();
    // F10, the keypad's "+" or the button beside the box: the classification picker; the box takes
    // the picked name or keeps its text. F11: the selected name leaves the drop-down only.
    void insbankClick();
    void insshobeClick();
    void bankRemoveClick();
    void SHOBERemoveClick();
    // The persons list (caller code 14).
    void BitBtn3Click();
    // F2: the checks, then chek_aval for the opening cheques' list, else chek_dar.
    void BitBtn1Click();
    // The two saves of a checked form: a registered cheque (origin "b", its in-hand and payer
    // lines) and an opening cheque (origin "z", its in-hand line). One body, OldCheques::save,
    // serves both; each tells a refusal or closes the form.
    void chek_dar(OldCheques::Entry e);
    void chek_aval(OldCheques::Entry e);
    void BitBtn2Click();
    void FormClose();
    bool FormKeyDown(int key);

    // Controls.
    QString Label1{}, edit_date1{}, bank{}, SHOBE{}, num_chek{}, num_h{}, mab = QStringLiteral("0"), edit_date2{}, saiad_number{},
                      keeping_Storage{}, sharh{}, cod_n{}, etaf2{}, name{}, vas{}, karg{};
    QStringList bankItems{}, shobeItems{};
    int objTaf2 = 0;
    QString stsh{}, sttaf{};
    // The list's new-mode flag.
    bool va = false;
    // Opened for an edit (its lock is released when the edit ends).
    bool editing = false;
    // After a save: the cheque's number; the form has closed.
    int saved = 0;
    bool closed = false;
    QString focused{};

    static QString notStoredText();   // "ثبت نشده"
    static QString inHandText();      // "چك موجود"

private:
    bool fill(int num_ch, bool review);
    void holderText(const QString &pas, int holder);
    void releaseLock();
    void focus(const QString &control) { focused = control; }
    int number() const { return Label1 == notStoredText() ? 0 : Label1.toInt(); }
    void saveEntry(const OldCheques::Entry &e);
    bool stopSave_ = false;
    QString openedPas_{};   // an edit: the stored state when the form was filled
};

extern QPointer<Tchek_sa> chek_sa;
