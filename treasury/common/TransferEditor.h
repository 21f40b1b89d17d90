// What the received and the paid bank transfer editors share (controllers working unseen): the
// transfer's date, number, amount and description, the person with its detail-2 code and their
// exits, and the shown and enabled state of the controls. Each editor says how its person box
// reads (TransferPerson).
#pragma once

#include "core/db/AccountServices.h"
#include "core/db/DateChecks.h"
#include "core/ui/Detail2Pickers.h"
#include "core/ui/DocumentController.h"
#include "treasury/common/ControlStates.h"
#include "treasury/received/ReceivedLookups.h"

#include <QHash>
#include <QString>
#include <cstdlib>
#include <optional>

class TTransferEditor : public TDocumentController, public ControlStates {
public:
    using TDocumentController::TDocumentController;

    static QString notStoredText();   // "ثبت نشده"

    bool edit_date1Exit();
    void Taf2_edtExit();
    // The detail-2 picker over the person's codes.
    void Taf2FormShow();

    // Controls.
    QString code{}, edit_date1{}, num{}, mab = QStringLiteral("0"), cod_n{}, n_dar{}, Taf2_edt{}, sharh{};
    // Working state: the detail-2 code, the person's and the detail-2 name.
    int Taf2x = 0;
    QString stsh{}, sttaf{};
    bool error = false;
    // The editor has closed.
    bool closed = false;
    // Where the focus went last (a control's name), for the tests and the view.
    QString focused{};

protected:
    // How an editor's person box reads: an empty box may stand (only the detail-2 name shown),
    // a code may be typed negative (its person is the positive one), the refusal moves the focus.
    struct TransferPerson {
        bool emptyStands = false;
        bool negativeCode = false;
        bool focusOnRefusal = false;
    };
    // The person box's exit: the person's name, or a notice and the box cleared; then the detail-2 code.
    void personExit(const TransferPerson &rule);
    void focus(const QString &control) { focused = control; }
};

inline QString TTransferEditor::notStoredText() { return QStringLiteral("ثبت نشده"); }

inline bool TTransferEditor::edit_date1Exit()
{
    if (TDateChecks::test_date(edit_date1, 1, true))
        return true;
    focus(QStringLiteral("edit_date1"));
    return false;
}

inline void TTransferEditor::personExit(const TransferPerson &rule)
{
    if (rule.emptyStands && cod_n.trimmed().isEmpty()) {
        n_dar = sttaf;
        return;
    }
    const int typed = cod_n.trimmed().toInt();
    const std::optional<QString> person = ReceivedLookups::permittedPerson(connection(), rule.negativeCode ? std::abs(typed) : typed);
    if (person) {
        stsh = *person;
    } else {
        tell(QStringLiteral("شخصي با اين كد وجود ندارد"), 1);
        if (rule.focusOnRefusal)
            focus(QStringLiteral("cod_n"));
        cod_n.clear();
        stsh.clear();
        error = true;
    }
    Taf2_edtExit();
}

inline void TTransferEditor::Taf2_edtExit()
{
    const QString text = Taf2_edt.trimmed();
    sttaf.clear();
    Taf2x = 0;
    if (text == QStringLiteral("0"))
        Taf2_edt.clear();
    else if (!text.isEmpty())
        Taf2x = TAccountServices::Taf2Exchenge(0, text.toInt(), cod_n.trimmed(), sttaf, QStringLiteral(" - "), false, true);
    if (Taf2x == 0) {
        sttaf.clear();
        if (!Taf2_edt.trimmed().isEmpty()) {
            tell(QStringLiteral("کد تفصيلي وارد شده وجود ندارد"), 1);
            focus(QStringLiteral("Taf2_edt"));
            Taf2_edt.clear();
        }
    }
    n_dar = stsh + sttaf;
}

inline void TTransferEditor::Taf2FormShow()
{
    QString shownCode = Taf2_edt;
    TDetail2Pickers::Taf2FormShow(cod_n, Taf2_edt, sttaf, Taf2x, QStringLiteral(" - "), true, QString(), shownCode);
    Taf2_edt = shownCode;
    n_dar = stsh + sttaf;
}
