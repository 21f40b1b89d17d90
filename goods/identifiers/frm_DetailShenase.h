// The goods identifier dialog ("شناسه کالا"): one identifier's name, kind and rules. The settings
// form opens it for a new identifier (IdShenase 0) or to edit one, with CanChange telling whether
// no stock movement holds a value in its column yet. The controller works with no window;
// Tfrm_DetailShenaseForm is its view.
#pragma once

#include "core/ui/DocumentController.h"
#include "goods/identifiers/IdentifierDefinitions.h"

#include <QString>
#include <QStringList>

class Tfrm_DetailShenase : public TDocumentController {
    Q_OBJECT
public:
    explicit Tfrm_DetailShenase(QObject *parent = nullptr);

    // Set by the caller: the identifier to edit (0 a new one; after a save the saved id) and
    // whether its rules may change freely.
    int IdShenase = 0;
    bool CanChange = true;

    // Controls. The kind box: -1 none, 0 "تاریخ انقضا", 1 "رشته"; the date format: 0 solar, 1 Gregorian.
    QString edt_name{};
    int cmb_Type = -1;
    QStringList kinds{QStringLiteral("تاریخ انقضا"), QStringLiteral("رشته")};
    int cmb_FormatDate = 0;
    QStringList formats{QStringLiteral("شمسی"), QStringLiteral("میلادی")};
    bool chk_ShowExchange = false;
    QString edt_NumberDay{};
    bool chk_KharidFactor = false, chk_BargashtForosh = false, chk_ResidAnbar = false, chk_HavaleEntghaliInput = false;
    bool chk_ForoshFactor = false, chk_BargashtKharid = false, chk_HavaleAnbar = false, chk_HavaleEntghaliExit = false;
    QString edt_MinLength{}, edt_MaxLength{};
    bool chk_JustNumber = false;

    // On show: the kind applied; an existing identifier loaded, its kind fixed.
    void FormShow();
    void cmb_TypeChange();
    // F2: the checks, the definition and its rules, then its columns; closes with OK.
    void btnSaveClick();
    // Esc.
    void btnCancelClick();

    bool shown(const QString &name) const;
    bool enabled(const QString &name) const;
    // The caption of the other calendar's column box follows the chosen format.
    QString showExchangeCaption() const;

    QString focused{};
    bool closed = false;
    bool accepted = false;

private:
    identifier_definitions::Definition definition() const;
    void show(const identifier_definitions::Definition &d);
    bool addColumns();

    bool loadedDate_ = false;       // an expiry date loaded: its format stays
    bool loadedDigitsOnly_ = false; // a text loaded digits-only
};
