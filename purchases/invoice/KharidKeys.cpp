// The purchase invoice's key map: what a key does before the focused control sees it, by the
// control that has the focus and the panel that is open. Moving between controls (Enter, Up,
// Down) is the view's; the keys that run a command are here, so a driver sends them too.
#include "purchases/invoice/kharid_f.h"
#include "core/db/CurrentUser.h"
#include "core/ui/Detail2Pickers.h"

namespace {

bool isPickKey(int key, Qt::KeyboardModifiers m)
{
    // Ctrl with "=+" (other modifiers allowed), or the keypad's plus with any.
    return (key == Qt::Key_Equal && (m & Qt::ControlModifier)) || (key == Qt::Key_Plus && (m & Qt::KeypadModifier));
}

}

bool Tkharid_f::FormKeyDown(int key, Qt::KeyboardModifiers m, const QString &control)
{
    error = false;
    KeyFreeForTyping = false;
    const bool ctrl = (m & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) == Qt::ControlModifier;
    const bool plain = !(m & (Qt::ControlModifier | Qt::AltModifier));
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;

    // The quantity panel over the disabled form: F2 confirms, Esc gives up; its box takes the rest.
    if (shown(QStringLiteral("ChangeValue_PNL"))) {
        if (key == Qt::Key_F2)
            BitBtn14Click();
        else if (key == Qt::Key_Escape)
            BitBtn15Click();
        else
            return (KeyFreeForTyping = true, false);
        return true;
    }
    // The expense panel has a map of its own.
    if (shown(QStringLiteral("Hazine_pnl"))) {
        if (key == Qt::Key_Escape)
            BitBtn7Click();
        else if (key == Qt::Key_F2)
            BitBtn6Click();
        else if (isPickKey(key, m) && control == QLatin1String("cod_h"))
            l_hClick();
        else if (isPickKey(key, m) && control == QLatin1String("taf2hazen_edt"))
            taf2hazen_btnClick();
        else if (key == Qt::Key_Backspace || key == Qt::Key_Delete || enter || key == Qt::Key_Up || key == Qt::Key_Down)
            return false;   // marked as handled; the view moves on or the box deletes
        else
            return (KeyFreeForTyping = true, false);
        emit changed();
        return true;
    }

    if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && control == QLatin1String("edit_date"))
        return true;   // discarded
    if (enter && control == QLatin1String("Barcode")) {
        if (Barcode.trimmed().isEmpty())
            return false;   // on to the next control
        sabtbarcode();
        focus(QStringLiteral("Barcode"));
        emit changed();
        return true;
    }
    if (control == QLatin1String("FactorDTL_dbg")) {
        if (key == Qt::Key_Delete) {
            spbdelClick();
            return true;
        }
        if (key == Qt::Key_Minus && (m & Qt::KeypadModifier)) {
            spbhazClick();
            return true;
        }
        if (isPickKey(key, m)) {
            spbkalaClick();
            return true;
        }
    }
    if (isPickKey(key, m)) {
        const struct {
            const char *control;
            void (Tkharid_f::*step)();
        } pickers[] = {
            {"cod_n", &Tkharid_f::l_nClick},        {"Panel15", &Tkharid_f::BitBtn10Click},
            {"Panel12", &Tkharid_f::BitBtn8Click},  {"Coffer_edt", &Tkharid_f::Coffer_btnClick},
            {"Taf2_edt", &Tkharid_f::Taf2_btnClick},
        };
        for (const auto &p : pickers)
            if (control == QLatin1String(p.control)) {
                (this->*p.step)();
                return true;
            }
        // The description's classification picker comes with the form's other commands.
        if (control == QLatin1String("sharh"))
            return true;
    }
    if (plain) {
        const struct {
            int key;
            void (Tkharid_f::*step)();
        } commands[] = {
            {Qt::Key_F2, &Tkharid_f::BitBtn2Click}, {Qt::Key_F3, &Tkharid_f::BitBtn3Click},
            {Qt::Key_F4, &Tkharid_f::BitBtn1Click}, {Qt::Key_F5, &Tkharid_f::BitBtn4Click},
            {Qt::Key_F6, &Tkharid_f::Button1Click}, {Qt::Key_F7, &Tkharid_f::s_chekClick},
            {Qt::Key_Escape, &Tkharid_f::BitBtn5Click},
        };
        for (const auto &c : commands)
            if (key == c.key) {
                (this->*c.step)();
                emit changed();
                return true;
            }
        if (key == Qt::Key_F9 && control == QLatin1String("takh")) {
            takhF9();
            return true;
        }
    }
    if (ctrl && key == Qt::Key_F11) {
        if (enabled(QStringLiteral("serial_btn")))
            serial_btnClick();
        return true;
    }
    // Ctrl+F12 is the currency payment while it is enabled; in the barcode box F12 (or Ctrl+F12
    // without the currency payment) opens the quantity panel.
    const bool currencyPayment = enabled(QStringLiteral("pardakhtArz_btn")) && shown(QStringLiteral("pardakhtArz_btn"));
    if (key == Qt::Key_F12 && control == QLatin1String("Barcode") && (plain || (ctrl && !currencyPayment))) {
        ShowQuantityPanel();
        emit changed();
        return true;
    }
    if (ctrl && key == Qt::Key_F12)
        return true;   // the currency payment comes with the currency invoices
    if (ctrl && key == Qt::Key_F5)
        return true;   // the purchase return comes with the returns
    if (enter || key == Qt::Key_Up || key == Qt::Key_Down)
        return false;   // the view moves between the controls
    KeyFreeForTyping = true;
    return false;
}

bool Tkharid_f::FormKeyPress(QChar typed, const QString &control)
{
    if (!KeyFreeForTyping || typed.isNull() || !typed.isPrint() || control != QLatin1String("FactorDTL_dbg"))
        return false;
    // A letter typed on the grid starts the goods entry with it.
    KalaNamex = QString(typed);
    FactorDTL_dbgDblClick();
    return true;
}

void Tkharid_f::Taf2_btnClick()
{
    QString name, code;
    int id = objTaf2;
    TDetail2Pickers::Taf2FormShow(cod_n.trimmed(), Taf2_edt, name, id, QStringLiteral(" - "), true, QString(), code);
    Taf2_edt = code;
    Taf2_edtExit();
    emit changed();
}
