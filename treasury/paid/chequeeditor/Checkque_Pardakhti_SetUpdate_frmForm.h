// The issued-cheque editor's view: a thin modal window over TCheckque_Pardakhti_SetUpdate_frm,
// and the entry through which a document edits one of its cheques.
#pragma once

#include "core/ui/FirstForm.h"
#include "treasury/paid/IssuedCheque.h"

#include <QHash>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TCheckque_Pardakhti_SetUpdate_frm;

class TCheckque_Pardakhti_SetUpdate_frmForm : public TFirstForm {
    Q_OBJECT
public:
    explicit TCheckque_Pardakhti_SetUpdate_frmForm(TCheckque_Pardakhti_SetUpdate_frm &controller, QWidget *parent = nullptr);
    ~TCheckque_Pardakhti_SetUpdate_frmForm() override;
    TCheckque_Pardakhti_SetUpdate_frm &controller;

    // Opens the controller once (the base form calls it again when the window is shown).
    void FormShow() override;
    void refresh();
    QWidget *named(const QString &name) const { return named_.value(name); }

private:
    // Writes the boxes into the controller's fields.
    void takeInput();
    void save();
    QHash<QString, QWidget *> named_;
    QComboBox *cmb_status_check = nullptr;
    QCheckBox *Ch_isInformal = nullptr, *IsFromCheckBook = nullptr;
    bool prepared_ = false;
};

// Who embeds the editor.
enum class ChequeEditorHost { PaymentVoucher, PurchasePayment };

// A document's issued cheque through the editor, shown modally. `cheque` is the line's cheque (for
// a new line an object the document prepared: due date, amount, description, its own date as
// issueDate, the payee fields as it needs them); `documentCheques` are the document's cheques,
// given for a new line so that their leaves are not offered again (null when editing a line).
// On OK the result is 1 and `cheque` holds the accepted cheque, which may be another object (a
// blank leaf loaded in its place); otherwise the result is 0 and `cheque` is as it was. Nothing
// is written: the document stores the cheque with itself and checks its numbers for repeats.
int EditDocumentCheque(std::unique_ptr<TCheckque_Pardakhti> &cheque, const TCheckque_PardakhtiList *documentCheques,
                       ChequeEditorHost host, QWidget *parent = nullptr);
