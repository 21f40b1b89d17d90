// Printing the saved invoice: the print form with options (F5), the quick print of a slot and
// the document archive.
#include "core/db/CurrentUser.h"
#include "core/db/Permissions.h"
#include "core/db/Settings.h"
#include "core/db/SqlRun.h"
#include "core/ui/FormRegistry.h"
#include "core/values/NumberText.h"
#include "sales/invoice/factor.h"
#include "sales/print/print_facto.h"

#include <QSqlQuery>

namespace {

const QString kSaveFirst = QStringLiteral("قبل از چاپ فاكتور بايد ذخيره شود");

bool hasLines(QSqlDatabase db)
{
    return SqlRun::scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM tmp_factordtl)")).toBool();
}

QString settingText(int code)
{
    QString value;
    TSettings::LoadSettings(code, value);
    return value.trimmed();
}

// Copies, layout and printer of a quick-print slot: the user's own while the user holds the
// slot's flag, else the program's settings.
struct QuickSlot {
    int copies = 1;
    int layout = 0;
    QString printer;
};

QuickSlot quickSlot(QSqlDatabase db, int slot)
{
    const int flag = 1267 + slot;
    const int copiesSetting = slot == 1 ? 319 : slot == 2 ? 320 : 439;
    const int layoutSetting = slot == 1 ? 37 : slot == 2 ? 45 : 438;
    const int printerSetting = slot == 1 ? 46 : slot == 2 ? 47 : 50;
    QString userCopies, userLayout, userPrinter;
    QSqlQuery q(db);
    if (SqlRun::exec(q, QStringLiteral("SELECT f10_cnt%1, f10_noe%1, f10_printer%1 FROM hesab1.userk WHERE codeuser = ?").arg(slot),
                     {CurrentUser.Code})
        && q.next()) {
        userCopies = q.value(0).toString().trimmed();
        userLayout = q.value(1).toString().trimmed();
        userPrinter = q.value(2).toString().trimmed();
    }
    const bool own = Permissions::allowed(flag);
    QuickSlot s;
    if (own && !userCopies.isEmpty() && userCopies != QLatin1String("0"))
        s.copies = numtext::parseInt32(userCopies).value_or(1);
    else {
        QString value;
        s.copies = TSettings::LoadSettings(copiesSetting, value) ? numtext::parseInt32(value.trimmed()).value_or(1) : 1;
    }
    s.layout = numtext::parseInt32(own && !userLayout.isEmpty() ? userLayout : settingText(layoutSetting)).value_or(0);
    s.printer = own && !userPrinter.isEmpty() ? userPrinter : settingText(printerSetting);
    return s;
}

// The ask-to-save routine before a print: true when the invoice is saved (or was saved now); "no"
// is told that printing needs a saved invoice.
bool savedForPrint(Tfactor &f)
{
    const int answer = f.AskSaveInvoice();
    if (f.Errors)
        return false;
    if (answer == 7)
        f.tell(kSaveFirst, 0);
    return answer == 6;
}

// A new print form for this invoice, the one left from an earlier print freed.
Tprint_facto *newPrintForm(Tfactor &f)
{
    delete print_facto.data();
    auto *p = new Tprint_facto(&f);
    print_facto = p;
    p->invoice = &f;
    print_noe = 1;
    print_numfact = int(f.number());
    print_codename = f.cod_n.trimmed();
    return p;
}

}

void Tfactor::BitBtn4Click()
{
    if (!formPanelEnabled() || !enabled(QStringLiteral("BitBtn4")) || !hasLines(connection()))
        return;
    if (!savedForPrint(*this))
        return;
    focus(QStringLiteral("FactorDTL_dbg"));
    audit(7, QStringLiteral("اقدام به باز کردن فرم چاپ"));
    test_save = true;
    Tprint_facto *p = newPrintForm(*this);
    setEnabled(QStringLiteral("Form_pnl"), false);
    p->FormShow();
    openSub(QStringLiteral("Tprint_facto"), *p);
    setEnabled(QStringLiteral("Form_pnl"), true);
    delete p;
    // The buyer's message after the print, with or without asking (settings 317, 531, 532).
    if (Send_smsgIR && settingText(317) == QLatin1String("1") && settingText(531) == QLatin1String("1")
        && (settingText(532) != QLatin1String("1") || ask(QStringLiteral("آيا پيامک ارسال شود ؟")) == 1))
        Send_smsgIR(9, number(), cod_n.trimmed());
}

void Tfactor::QuickPrint(int caller)
{
    const int slot = caller == 1 ? 1 : caller == 3 ? 2 : caller == 5 ? 3 : 0;
    if (slot == 0)
        return;
    if (!savedForPrint(*this))
        return;
    Tprint_facto *p = newPrintForm(*this);
    p->FormShow();
    setEnabled(QStringLiteral("Form_pnl"), false);
    const QuickSlot s = quickSlot(connection(), slot);
    printerName = s.printer;
    p->selectLayout(s.layout);
    for (int copy = 0; copy < s.copies; ++copy)
        p->Print_BTNClick();
    delete p;
    setEnabled(QStringLiteral("Form_pnl"), true);
    // The slot and printer belong to this print only: a later F5 prints as the user chooses.
    Idx_printer = 0;
    printerName.clear();
}

void Tfactor::picFactorClick()
{
    if (!formPanelEnabled() || !enabled(QStringLiteral("BitBtn4")) || !hasLines(connection()))
        return;
    if (!savedForPrint(*this))
        return;
    const QString on = enabled(QStringLiteral("BitBtn2")) ? QStringLiteral("1") : QStringLiteral("0");
    FormRegistry::openModal(QStringLiteral("TScan_List_FRM"), {{QStringLiteral("kind"), QStringLiteral("300")},
                                                               {QStringLiteral("number"), QString::number(number())},
                                                               {QStringLiteral("caption"), QStringLiteral("بایگانی اسناد")},
                                                               {QStringLiteral("buttons"), on}});
}
