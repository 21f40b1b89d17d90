// The short editors the account tree opens for the records that own a detail account: an expense
// item (caption "ثبت فهرست هزينه ها", detail group 4), an income item ("ثبت و اصلاح درآمدها",
// group 5) and a goods group ("ثبت گروه کالاها", group 2). Each saves the record through its own
// module's store, so the record, its detail account, the record's `codtaf` and the link of the
// group to the subsidiary account are one transaction, and tells the tree what became of the
// account (`KodEdit` 1 created, 2 changed, 0 nothing; `StrEdit` the node text; `account` its key).
#pragma once

#include "core/ui/BoundForm.h"
#include "core/ui/DocumentController.h"

#include <QObject>
#include <QString>
#include <functional>

class TOwnerEditor : public TDocumentController {
    Q_OBJECT
public:
    using TDocumentController::TDocumentController;

    int KodEdit = 0;
    QString StrEdit;
    int account = 0;

    bool closed = false, accepted = false;
    QString focused;
    std::function<void()> refreshView;
    // Esc and "انصراف": closes, nothing saved.
    void BitBtn2Click();

protected:
    void finish(bool saved);
    // After a save: the node text of the detail account `key`, and whether it is `before`.
    void tellAccount(int before, int key);
    // A refused entry: the plain message and the focus; nothing written.
    void refused(const QString &text, const QString &field);
};

// The subsidiary account of the expense and income editors: its number, name and key.
class TSubsidiaryField : public TOwnerEditor {
    Q_OBJECT
public:
    using TOwnerEditor::TOwnerEditor;
    int CodVa = 1;          // 1 a new record, 2 the record `editedCode`
    int editedCode = 0;
    int CodeMoin00 = 0;     // moe.code
    QString edtMoein = QStringLiteral("0"), lbMoeinName;
    // Shows CodeMoin00's number and name ("0" and empty without one).
    void showSubsidiary();
    // "+" or the button: the chart window without its detail lists; the chosen subsidiary account.
    void btnMoeinClick();

protected:
    bool subsidiaryChosen() const;
};

class TFrm_SabtHazieneh : public TSubsidiaryField {
    Q_OBJECT
public:
    explicit TFrm_SabtHazieneh(QObject *parent = nullptr);
    QString Edit1, code_edt;
    // The code field is shown for a new item only.
    bool shown(const QString &control) const;
    void FormShow();
    void BitBtn3Click();
};

class TFrm_SabtDaramadHa : public TSubsidiaryField {
    Q_OBJECT
public:
    explicit TFrm_SabtDaramadHa(QObject *parent = nullptr);
    // The code: the stored item's, or "ثبت نشده" until a new one is saved (the store numbers it).
    QString edtCode;
    QString Edit1, Edit2, Edit3, Edit4, Edit5;
    void FormShow();
    // The prices are shown in groups of three digits while typed.
    void Edit4Change();
    void Edit5Change();
    void BitBtn3Click();

private:
    bool maliat_ = false;
};

class TFrm_sabtGKala : public TOwnerEditor {
    Q_OBJECT
public:
    explicit TFrm_sabtGKala(QObject *parent = nullptr);
    int CodVa = 0;          // 0: the goods group CodeKala
    int CodeKala = 0;
    QString ngkala, sharh, Edit4;
    void FormShow();
    void BitBtn6Click();
};

class TFrm_SabtHazienehForm : public TBoundForm<TFrm_SabtHazieneh> {
    Q_OBJECT
public:
    explicit TFrm_SabtHazienehForm(TFrm_SabtHazieneh &controller, QWidget *parent = nullptr);
};

class TFrm_SabtDaramadHaForm : public TBoundForm<TFrm_SabtDaramadHa> {
    Q_OBJECT
public:
    explicit TFrm_SabtDaramadHaForm(TFrm_SabtDaramadHa &controller, QWidget *parent = nullptr);
};

class TFrm_sabtGKalaForm : public TBoundForm<TFrm_sabtGKala> {
    Q_OBJECT
public:
    explicit TFrm_sabtGKalaForm(TFrm_sabtGKala &controller, QWidget *parent = nullptr);
};

// The bank editor of the treasury, asked for by the tree: a new bank (code 0) or the bank `code`.
// The view registered under "Tn_bank" opens the editor with it and writes the editor's answer back.
class TBankEditorCall : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    int code = 0;
    int KodEdit = -100;
    QString StrEdit;
    int account = 0;
};
