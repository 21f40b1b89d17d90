// The editors of the detail levels: a detail group (caption "ثبت گروه حسابهاي تفصيلي"), a detail
// account ("ثبت حسابهاي تفصيلي") and a second-level account ("ثبت حسابهاي تفصيلي دوم"). Each
// writes through its routine with its audit event in one unit of work and tells its opener what
// it did (`KodEdit` 1 created, 2 changed; `StrEdit` the node text; `newKey` a created row's key).
#pragma once

#include "core/ui/BoundForm.h"
#include "core/ui/DocumentController.h"

#include <QString>
#include <functional>
#include <optional>

class TDetailEditor : public TDocumentController {
    Q_OBJECT
public:
    using TDocumentController::TDocumentController;

    // The first panel of the hidden status bar.
    enum Mode { New, Edit };
    Mode StatusBar1 = New;
    bool isNew() const { return StatusBar1 == New; }
    // The opener: 1 the account tree, 2 the chart window.
    int Kodva = 1;
    // With the chart window: its current subsidiary account, linked to the group used.
    int linkSubsidiary = 0;

    int KodEdit = 0;
    QString StrEdit;
    int newKey = 0;

    bool closed = false, accepted = false;
    QString focused;
    std::function<void()> refreshView;
    void BitBtn1Click() { finish(false); }

protected:
    void finish(bool saved);
    // The routine's write, the link and the audit row in one transaction; the routine's result.
    int write(const std::function<int()> &routine, int linkGroup, int event, const std::function<int()> &eventNumber,
              const QString &description = {});
    void refused(const QString &text, const QString &field);
};

class TFrm_SabtGTaf : public TDetailEditor {
    Q_OBJECT
public:
    explicit TFrm_SabtGTaf(QObject *parent = nullptr);
    int Label_ID = 0;   // the group's key (edit)
    QString ENam_Gtaf;
    void FormShow();
    void SabtClick();
};

class TFrm_SabtTaf : public TDetailEditor {
    Q_OBJECT
public:
    explicit TFrm_SabtTaf(QObject *parent = nullptr);
    int Label_ID = 0;         // new: the group; edit: the account
    int Label_Code_Taf = 0;   // edit: the account's group
    int CodeFromTaf = 0;      // the number when editing began
    QString L_NamGtaf, E_Cod_Taf, ENam_taf;
    void FormShow();
    void taeedClick();
};

class TFrm_SabtTaf2 : public TDetailEditor {
    Q_OBJECT
public:
    explicit TFrm_SabtTaf2(QObject *parent = nullptr);
    int Label_ID = 0;          // new: the parent detail account (0 none); edit: the account
    int Label_Code_Taf2 = 0;   // edit: its parent
    int CodeFromTaf2 = 0;
    QString L_Namtaf, E_Cod_Taf2, ENam_taf2;
    void FormShow();
    void SabtClick();
    // The parent a new account is written under.
    std::optional<int> parentOfNew() const;
};

class TFrm_SabtGTafForm : public TBoundForm<TFrm_SabtGTaf> {
    Q_OBJECT
public:
    explicit TFrm_SabtGTafForm(TFrm_SabtGTaf &controller, QWidget *parent = nullptr);
};

class TFrm_SabtTafForm : public TBoundForm<TFrm_SabtTaf> {
    Q_OBJECT
public:
    explicit TFrm_SabtTafForm(TFrm_SabtTaf &controller, QWidget *parent = nullptr);
};

class TFrm_SabtTaf2Form : public TBoundForm<TFrm_SabtTaf2> {
    Q_OBJECT
public:
    explicit TFrm_SabtTaf2Form(TFrm_SabtTaf2 &controller, QWidget *parent = nullptr);
};
