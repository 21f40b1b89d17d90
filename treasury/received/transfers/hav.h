// Thav: the editor of one received bank transfer (controller working unseen). The transfers list
// opens it for a new transfer, an edit or a review; the account statement opens it read-only
// through open_hav. Controls are fields; the save goes through ReceivedTransfers::save.
#pragma once

#include "core/ui/DocumentController.h"

#include <QHash>
#include <QPointer>
#include <QString>

class Thav : public TDocumentController {
    Q_OBJECT
public:
    explicit Thav(QObject *parent = nullptr);
    ~Thav() override;

    // Who opened the editor: 1 the transfers list, 20 the account statement.
    quint8 hav_caller = 1;

    // The list's openings; edit and review load the stored row (false when there is none).
    void newTransfer();
    bool editTransfer(int code);
    bool reviewTransfer(int code);
    void open_hav(int code);

    void cod_bExit();
    bool edit_date1Exit();
    void cod_nExit();
    void Taf2_edtExit();
    void mabChange();
    // The keypad's "+" (or Ctrl+"=") in the number or amount box: the amount times 1,000.
    void thousands();
    // Bank list (caller code 6), persons list (17), detail-2 picker.
    void bankPick();
    void personPick();
    void Taf2FormShow();
    void BitBtn1Click();
    void save_file();
    void BitBtn2Click();
    bool FormKeyDown(int key);

    // Controls.
    QString code{}, cod_b{}, bank{}, shobe{}, n_h{}, edit_date1{}, num{}, mab = QStringLiteral("0"), cod_n{}, n_dar{}, Taf2_edt{}, sharh{};
    int Taf2x = 0;
    QString stsh{}, sttaf{}, EditName{};
    bool error = false;
    // The list's new-mode flag.
    bool va = false;
    // After a save: the transfer's code; the editor has closed.
    int saved = 0;
    bool closed = false;
    QString focused{};

    bool enabled(const QString &control) const { return enabled_.value(control, true); }
    void setEnabled(const QString &control, bool on) { enabled_[control] = on; }
    bool shown(const QString &control) const { return shown_.value(control, true); }

    static QString notStoredText();   // "ثبت نشده"

private:
    bool load(int code);
    void focus(const QString &control) { focused = control; }
    void clearBank();
    QHash<QString, bool> enabled_, shown_;
};

extern QPointer<Thav> hav;
