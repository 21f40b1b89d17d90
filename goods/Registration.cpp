#include "goods/Registration.h"
#include "core/Fmain.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"
#include "goods/GoodsPrints.h"
#include "goods/TForm3Form.h"
#include "goods/TGkala_FRMForm.h"
#include "goods/TnkalaForm.h"
#include "goods/TvahedForm.h"
#include "goods/identifiers/Tfrm_DetailShenaseForm.h"
#include "goods/serials/TSerial_detail_FrmForm.h"
#include "goods/serials/TSerial_detailkharid_FrmForm.h"
#include "goods/serials/Tfrm_inputSerialFromExcelForm.h"

void registerGoods()
{
    goodsprints::registerDesigns();
    // The ribbon's goods action: the register (caller 1), moving to no remembered item.
    FormRegistry::registerDocument<TForm3, TForm3Form>(
        QStringLiteral("TForm3"), QStringLiteral("Form3"), Form3, [](TForm3 &list, const FormRegistry::Setup &s) {
            if (s.contains(QStringLiteral("caller")))
                list.GoodsPickMode = s.value(QStringLiteral("caller")).toInt();
            if (s.contains(QStringLiteral("caller2")))
                list.LastPickedGoodsCode = s.value(QStringLiteral("caller2")).toInt();
        });
    FormRegistry::registerDocument<Tnkala, TnkalaForm>(QStringLiteral("Tnkala"), QStringLiteral("nkala"), nkala);
    // The settings form's identifier dialog ("شناسه جدید", "ویرایش شناسه").
    FormRegistry::registerView<Tfrm_DetailShenase, Tfrm_DetailShenaseForm>(QStringLiteral("Tfrm_DetailShenase"));
    // The serial windows: incoming documents' (a sub-document of the purchase invoice), the
    // outgoing ones' (opened by name with the document's kind, number and save state), and the
    // Excel serial import they open.
    FormRegistry::registerView<TSerial_detailkharid_Frm, TSerial_detailkharid_FrmForm>(QStringLiteral("TSerial_detailkharid_Frm"));
    FormRegistry::registerView<Tfrm_inputSerialFromExcel, Tfrm_inputSerialFromExcelForm>(QStringLiteral("Tfrm_inputSerialFromExcel"));
    FormRegistry::registerDocument<TSerial_detail_Frm, TSerial_detail_FrmForm>(
        QStringLiteral("TSerial_detail_Frm"), QStringLiteral("Serial_detail_Frm"), Serial_detail_Frm,
        [](TSerial_detail_Frm &w, const FormRegistry::Setup &s) {
            w.status = s.value(QStringLiteral("status")).toInt();
            w.statusx = s.value(QStringLiteral("statusx"), QStringLiteral("f"));
            w.numFact = s.value(QStringLiteral("numFact")).toLongLong();
            w.save_btnEnabled = s.value(QStringLiteral("save_btn"), QStringLiteral("1")) == QLatin1String("1");
            w.StatusSabt = s.value(QStringLiteral("StatusSabt")) == QLatin1String("1");
        });
    FormRegistry::registerDocument<Tvahed, TvahedForm>(
        QStringLiteral("Tvahed"), QStringLiteral("vahed"), vahed, [](Tvahed &v, const FormRegistry::Setup &s) {
            if (s.contains(QStringLiteral("caller")))
                v.vahed_show_test = s.value(QStringLiteral("caller")).toInt();
        });
    // The ribbon's goods groups: the tree for management (show_test 1).
    FormRegistry::registerDocument<TGkala_FRM, TGkala_FRMForm>(
        QStringLiteral("TGkala_FRM"), QStringLiteral("Gkala_FRM"), Gkala_FRM, [](TGkala_FRM &f, const FormRegistry::Setup &s) {
            if (s.contains(QStringLiteral("show_test")))
                f.show_test = quint8(s.value(QStringLiteral("show_test")).toInt());
        });
    // The goods-group picker: the tree shown modally (options show_test, unit3visibale,
    // HasPeriodFilter and gkalaCode, the group it opens on); a modal result of 1 is a choice.
    Pickers::registerPicker(PickKind::GoodsGroup, [](const PickRequest &r) {
        PickedRow picked;
        TGkala_FRM form;
        Gkala_FRM = &form;
        form.show_test = quint8(r.options.value(QStringLiteral("show_test"), 2).toInt());
        form.unit3visibale = r.options.value(QStringLiteral("unit3visibale")).toBool();
        form.HasPeriodFilter = r.options.value(QStringLiteral("HasPeriodFilter")).toBool();
        form.gkalaCode = r.options.value(QStringLiteral("gkalaCode")).toInt();
        TGkala_FRMForm view(form, r.parent);
        if (runModal(view) == TGkala_FRM::kChosen && form.current()) {
            const GoodsGroupRow &g = *form.current();
            picked = PickedRow{.chosen = true, .code = QString::number(g.code), .name = g.name,
                               .row = {{QStringLiteral("code"), g.code}, {QStringLiteral("name"), g.name},
                                       {QStringLiteral("g_kala"), g.parent},
                                       {QStringLiteral("hasobjectgroupfilter"), form.HasObjectGroupFilter}}};
        }
        Gkala_FRM = nullptr;
        return picked;
    });
    TFmain::registerStaticForm(QStringLiteral("Form3"), [] { FormRegistry::freeInstance(QStringLiteral("Form3")); });
    // The shared lookups' goods picker: the goods list with caller code 999 (a line editor that
    // opened the lookup keeps its own code; the list then writes into it and the lookup gets no row).
    Pickers::registerPicker(PickKind::Goods, [](const PickRequest &r) {
        PickedRow picked;
        const FormRegistry::Entry *entry = FormRegistry::byInstance(QStringLiteral("Form3"));
        if (!entry)
            return picked;
        QWidget *view = FormRegistry::currentView(*entry);
        if (!view)
            view = FormRegistry::createView(*entry, true);
        auto *list = qobject_cast<TForm3Form *>(view);
        if (!list)
            return picked;
        if (!GoodsPick::keepsModeForLookup(list->c.GoodsPickMode))
            list->c.GoodsPickMode = 999;
        list->c.codeX = r.search;
        const int result = runModal(*list);
        if (result == 1) {
            picked.chosen = true;
            picked.code = list->c.field(QStringLiteral("code")).toString();
            picked.name = list->c.field(QStringLiteral("name")).toString();
        }
        list->c.codeX.clear();
        list->c.GoodsPickMode = 0;
        return picked;
    });
}
