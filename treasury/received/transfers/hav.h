// Thav: the editor of one received bank transfer (controller working unseen). The transfers list
// opens it for a new transfer, an edit or a review; the account statement opens it read-only
// through open_hav. Controls are fields; the save goes through ReceivedTransfers::save.
#pragma once

#include "treasury/common/TransferEditor.h"

#include <QHash>
#include <QPointer>
#include <QString>

class Thav : public TTransferEditor {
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
    void cod_nExit();
    void mabChange();
    // The keypad's "+" (or Ctrl+"=") in the number or amount box: the amount times 1,000.
    void thousands();
    // Bank list (caller code 6), persons list (17), detail-2 picker.
    void bankPick();
    void personPick();
    void BitBtn1Click();
    void save_file();
    void BitBtn2Click();
    bool FormKeyDown(int key);

    // Controls.
    QString cod_b{}, bank{}, shobe{}, n_h{};
    QString EditName{};
    // The list's new-mode flag.
    bool va = false;
    // After a save: the transfer's code; the editor has closed.
    int saved = 0;

private:
    bool load(int code);
    void clearBank();
};

extern QPointer<Thav> hav;
