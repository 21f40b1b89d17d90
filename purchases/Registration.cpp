#include "purchases/Registration.h"
#include "core/ui/FirstForm.h"
#include "core/ui/FormRegistry.h"
#include "purchases/invoice/Serial_detailkharid.h"
#include "purchases/invoice/Tkharid_fForm.h"
#include "purchases/invoice/kharid_f.h"
#include "purchases/lines/Tlist_kalakForm.h"
#include "purchases/lines/list_kalak.h"

namespace {

// The purchase serial dialog: an empty form until the serial entry of purchases is built.
class TSerial_detailkharid_FrmForm : public TFirstForm {
public:
    explicit TSerial_detailkharid_FrmForm(TSerial_detailkharid_Frm &, QWidget *parent = nullptr) : TFirstForm(parent)
    {
        setObjectName(QStringLiteral("Serial_detailkharid_Frm"));
        setWindowTitle(QStringLiteral("سريال"));
    }
};

}

void registerPurchases()
{
    // The ribbon's purchase action sets show_test before the invoice's first step.
    FormRegistry::registerDocument<Tkharid_f, Tkharid_fForm>(
        QStringLiteral("Tkharid_f"), QStringLiteral("kharid_f"), kharid_f, [](Tkharid_f &f, const FormRegistry::Setup &s) {
            if (s.contains(QStringLiteral("show_test")))
                f.show_test = s.value(QStringLiteral("show_test")).toInt();
            if (s.contains(QStringLiteral("Open")))
                f.OpenFactNo = s.value(QStringLiteral("Open"));
        });
    FormRegistry::registerView<Tlist_kalak, Tlist_kalakForm>(QStringLiteral("Tlist_kalak"));
    FormRegistry::registerView<TSerial_detailkharid_Frm, TSerial_detailkharid_FrmForm>(QStringLiteral("TSerial_detailkharid_Frm"));
}
