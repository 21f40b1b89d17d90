/*
 * Registers the views behind the invoice print: the print form itself, and two record windows that
 * recordView builds from a caption, one label with the fields the print handed over, and a Close
 * button.
 */
#include "sales/print/PrintSideForms.h"

#include "core/ui/FirstForm.h"
#include "core/ui/FormRegistry.h"
#include "sales/print/Tprint_factoForm.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A window that shows what the print handed over and closes.
QWidget *recordView(const QString &objectName, const QString &title, const QString &fields)
{
    auto *view = new TFirstForm;
    view->setObjectName(objectName);
    view->setWindowTitle(title);
    auto *layout = new QVBoxLayout(view);
    layout->addWidget(new QLabel(fields));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // The Close button has the reject role, so the box reports it through rejected and not through
    // accepted.
    QObject::connect(buttons, &QDialogButtonBox::rejected, view, &QDialog::reject);
    layout->addWidget(buttons);
    return view;
}

}

void registerPrintSideForms()
{
    FormRegistry::registerView<Tprint_facto, Tprint_factoForm>(QStringLiteral("Tprint_facto"));
    FormRegistry::addView(QStringLiteral("Tfrm_Sanad_Movaghat_Motor"), [](QObject &c) {
        // The cast is unchecked, so the registered name must go with this controller class. The
        // label's text is taken once, here, so the print must set the fields before it opens the
        // view.
        const auto &d = static_cast<Tfrm_Sanad_Movaghat_Motor &>(c);
        return recordView(QStringLiteral("frm_Sanad_Movaghat_Motor"), QStringLiteral("سند موقت موتور"),
                          QStringLiteral("فاکتور فروش : %1").arg(d.code_forosh));
    });
    FormRegistry::addView(QStringLiteral("Tfrm_send_to_whatsapp_file"), [](QObject &c) {
        const auto &d = static_cast<Tfrm_send_to_whatsapp_file &>(c);
        return recordView(QStringLiteral("frm_send_to_whatsapp_file"), QStringLiteral("ارسال به واتس آپ"),
                          d.name_type_sending + QStringLiteral(" : ") + d.Codeperson);
    });
}
