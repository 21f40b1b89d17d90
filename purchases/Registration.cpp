#include "purchases/Registration.h"
#include "core/ui/FirstForm.h"
#include "core/ui/FormRegistry.h"
#include "purchases/invoice/KharidFromProforma.h"
#include "purchases/invoice/PurchaseSideForms.h"
#include "purchases/invoice/Tkharid_fForm.h"
#include "purchases/invoice/kharid_f.h"
#include "purchases/lines/Tlist_kalakForm.h"
#include "purchases/lines/list_kalak.h"
#include "purchases/opening/Topen_khForm.h"
#include "purchases/opening/open_kh.h"
#include "sales/proforma/pishfa.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// The follow-up editor and the barcode labels of a purchase wait for their own subsystems: an
// empty form that says so, where the step a person takes after a save is seen.
template <class C>
class NotReadyForm : public TFirstForm {
public:
    NotReadyForm(C &, const char *name, const QString &title, QWidget *parent = nullptr) : TFirstForm(parent)
    {
        setObjectName(QString::fromLatin1(name));
        setWindowTitle(title);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("اين فرم هنوز در برنامه ساخته نشده است"), this));
    }
};

class TfrmBarcodePrintForm : public NotReadyForm<TfrmBarcodePrint> {
public:
    explicit TfrmBarcodePrintForm(TfrmBarcodePrint &c, QWidget *parent = nullptr)
        : NotReadyForm(c, "frmBarcodePrint", QStringLiteral("چاپ بارکد"), parent)
    {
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
    // The pro-forma's F8 on its purchase tab: one purchase invoice per supplier.
    Tpishfa::purchaseInvoice = &KharidFromProforma::convert;
    FormRegistry::registerView<Tlist_kalak, Tlist_kalakForm>(QStringLiteral("Tlist_kalak"));
    FormRegistry::registerView<Topen_kh, Topen_khForm>(QStringLiteral("Topen_kh"));
    FormRegistry::registerView<TfrmBarcodePrint, TfrmBarcodePrintForm>(QStringLiteral("TfrmBarcodePrint"));
}
