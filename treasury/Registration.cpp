#include "treasury/Registration.h"

#include "core/ActionHandlers.h"
#include "core/FmainActions.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/Lookups.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Pickers.h"
#include "reports/frmSelectPrint.h"
#include "treasury/banks/TFrm_ListSandoghForm.h"
#include "treasury/banks/TFrm_SabtSandoghForm.h"
#include "treasury/banks/TfishForm.h"
#include "treasury/banks/TkarmfForm.h"
#include "treasury/transfers/ThavalForm.h"
#include "treasury/transfers/ThavaleGet_frmForm.h"
#include "treasury/banks/bank_.h"
#include "treasury/received/cheques_old/Tchek_saForm.h"
#include "treasury/received/darlist/TdarForm.h"
#include "treasury/received/vouchers/dar_s.h"
#include "treasury/received/cheques_old/chek_sa.h"
#include "treasury/received/averaging/TfrmrasForm.h"
#include "treasury/received/averaging/frmras.h"
#include "treasury/received/lists/ReceivedListsRegistration.h"
#include "treasury/received/lists/Tcheckque_daryafti_TeyDoreh_frmForm.h"
#include "treasury/received/lists/Tfrm_sabt_resid_check_daryaftiForm.h"
#include "treasury/received/lists/checkque_daryafti_TeyDoreh_frm.h"
#include "treasury/received/lists/frm_sabt_resid_check_daryafti.h"
#include "treasury/received/transfers/ThavForm.h"
#include "treasury/received/transfers/hav.h"
#include "treasury/paid/cheques_old/ChequeLeafPicker.h"
#include "treasury/paid/cheques_old/Tcheks_sForm.h"
#include "treasury/paid/cheques_old/cheks_s.h"
#include "treasury/paid/transfers/Thav_pForm.h"
#include "treasury/paid/transfers/ThavpForm.h"
#include "treasury/paid/purchasepay/Tp_chekForm.h"
#include "treasury/paid/transfers/hav_p.h"
#include "treasury/paid/transfers/havp.h"
#include "treasury/paid/chequeeditor/Checkque_Pardakhti_SetUpdate_frm.h"
#include "treasury/paid/chequeeditor/Checkque_Pardakhti_SetUpdate_frmForm.h"
#include "treasury/paid/checkbooks/ChequeBooksRegistration.h"
#include "treasury/received/cheques/frm_sabtCheckDaryafti.h"
#include "treasury/received/cheques/frm_sabtCheckDaryaftiForm.h"
#include "treasury/received/vouchers/Tdar_sForm.h"
#include "treasury/received/vouchers/dar_s.h"
#include "treasury/paid/vouchers/ParPrint.h"
#include "treasury/transfers/TransferPrints.h"
#include "treasury/banks/FeePrints.h"
#include "treasury/paid/vouchers/Tpar_sForm.h"
#include "treasury/paid/vouchers/par_s.h"
#include "treasury/paid/vouchers/TpardForm.h"
#include "treasury/paid/vouchers/pard.h"
#include "treasury/settlement/Registration.h"

void registerTreasurySubViews()
{
    FormRegistry::registerView<Tcheks_s, Tcheks_sForm>(QStringLiteral("Tcheks_s"));
    FormRegistry::registerView<Thavp, ThavpForm>(QStringLiteral("Thavp"));
    FormRegistry::registerView<Tpar_s, Tpar_sForm>(QStringLiteral("Tpar_s"));
    FormRegistry::registerView<TFrm_SabtSandogh, TFrm_SabtSandoghForm>(QStringLiteral("TFrm_SabtSandogh"));
    FormRegistry::registerView<Tp_chek, Tp_chekForm>(QStringLiteral("Tp_chek"));
    FormRegistry::registerView<Tfrm_sabtCheckDaryafti, Tfrm_sabtCheckDaryaftiForm>(QStringLiteral("Tfrm_sabtCheckDaryafti"));
    FormRegistry::registerView<Tfrm_sabt_resid_check_daryafti, Tfrm_sabt_resid_check_daryaftiForm>(
        QStringLiteral("Tfrm_sabt_resid_check_daryafti"));
    FormRegistry::registerView<Tcheckque_daryafti_TeyDoreh_frm, Tcheckque_daryafti_TeyDoreh_frmForm>(
        QStringLiteral("Tcheckque_daryafti_TeyDoreh_frm"));
    FormRegistry::registerView<Tfrmras, TfrmrasForm>(QStringLiteral("Tfrmras"));
    registerSettlementSubViews();
    FormRegistry::addView(QStringLiteral("TfrmSelectPrint"),
                          [](QObject &c) { return TPrintTemplates::view(static_cast<TPrintTemplates &>(c)); });
    FormRegistry::addView(QStringLiteral("TChequeLeafPicker"),
                          [](QObject &c) { return TChequeLeafPicker::view(static_cast<TChequeLeafPicker::Choice &>(c)); });
    // A document's issued cheque: prepared as its view is made, not shown when that closed it.
    FormRegistry::addView(QStringLiteral("TCheckque_Pardakhti_SetUpdate_frm"), [](QObject &c) -> QWidget * {
        auto &editor = static_cast<TCheckque_Pardakhti_SetUpdate_frm &>(c);
        auto view = std::make_unique<TCheckque_Pardakhti_SetUpdate_frmForm>(editor);
        view->FormShow();
        return editor.open && editor.ModalResult == 0 ? view.release() : nullptr;
    });
}

void registerTreasuryActions()
{
    // List_DasteChek comes here under the class model (the main window's cheque redirects).
    registerActionHandler(QStringLiteral("Checkque_Par_checkbook_list"), [](TFmainActions &actions, const ActionRow &) {
        ShowFormDateCheck(actions.actionsWindow(), -1, false);
        return true;
    });
}

void registerTreasury()
{
    registerTreasurySubViews();
    registerSettlement();
    registerReceivedChequeLists();
    // The class-model cheque books: their list (actions 269 and, under that model, List_DasteChek) and editor.
    registerChequeBooks();
    // "دريافت  F4": the receipt vouchers list, the editor's home.
    FormRegistry::registerDocument<Tdar, TdarForm>(QStringLiteral("Tdar"), QStringLiteral("dar"), dar);
    // "کارمزد بانک": the bank fee documents.
    FormRegistry::registerDocument<Tkarmf, TkarmfForm>(QStringLiteral("Tkarmf"), QStringLiteral("karmf"), karmf);
    // "فيش هاي نقدی  F12": the cash deposits.
    FormRegistry::registerDocument<Tfish, TfishForm>(QStringLiteral("Tfish"), QStringLiteral("fish"), fish);
    // "حواله حسابداری": the transfer vouchers; a hall contract names itself in "contract".
    FormRegistry::registerDocument<Thaval, ThavalForm>(QStringLiteral("Thaval"), QStringLiteral("haval"), haval,
                                                       [](Thaval &list, const FormRegistry::Setup &s) {
                                                           if (s.contains(QStringLiteral("contract")))
                                                               list.show_test = 1, list.Num_Contract = s.value(QStringLiteral("contract"));
                                                       });
    // The editor as the invoices open it for their currency receipt (show_test 1) and payment (2):
    // "numfact", "date", "person" (the customer or supplier), and "voucher" when one is stored.
    FormRegistry::registerDocument<ThavaleGet_frm, ThavaleGet_frmForm>(
        QStringLiteral("ThavaleGet_frm"), QStringLiteral("havaleGet_frm"), havaleGet_frm,
        [](ThavaleGet_frm &e, const FormRegistry::Setup &s) { e.openFromInvoice(s); });
    // The old-model cheque registration and the received transfer editor.
    // The account statement's drill-down names the document in "statement".
    FormRegistry::registerDocument<Tchek_sa, Tchek_saForm>(QStringLiteral("Tchek_sa"), QStringLiteral("chek_sa"), chek_sa,
                                                           [](Tchek_sa &c, const FormRegistry::Setup &s) {
                                                               if (s.contains(QStringLiteral("statement")))
                                                                   c.open_chek(s.value(QStringLiteral("statement")).toInt());
                                                           });
    FormRegistry::registerDocument<Thav, ThavForm>(QStringLiteral("Thav"), QStringLiteral("hav"), hav, [](Thav &h, const FormRegistry::Setup &s) {
        if (s.contains(QStringLiteral("statement")))
            h.open_hav(s.value(QStringLiteral("statement")).toInt());
    });
    // The one-cheque dialog (its mode from the set-up) and the receipt voucher editor.
    FormRegistry::registerDocument<Tfrm_sabtCheckDaryafti, Tfrm_sabtCheckDaryaftiForm>(
        QStringLiteral("Tfrm_sabtCheckDaryafti"), QStringLiteral("frm_sabtCheckDaryafti"), frm_sabtCheckDaryafti,
        [](Tfrm_sabtCheckDaryafti &d, const FormRegistry::Setup &s) {
            d.Id_Check = s.value(QStringLiteral("Id_Check")).toLongLong();
            d.Id_CheckAgain = s.value(QStringLiteral("Id_CheckAgain")).toLongLong();
            d.IsAvalDoreh = s.value(QStringLiteral("IsAvalDoreh")) == QStringLiteral("1");
            d.IsForView = s.value(QStringLiteral("IsForView")) == QStringLiteral("1");
        });
    FormRegistry::registerDocument<Tdar_s, Tdar_sForm>(QStringLiteral("Tdar_s"), QStringLiteral("dar_s"), dar_s);
    // "پرداخت  F5": the payment vouchers list and the voucher editor.
    FormRegistry::registerDocument<Tpard, TpardForm>(QStringLiteral("Tpard"), QStringLiteral("pard"), pard);
    // Its prints: the voucher (type 12) and the list (type 7).
    parprint::registerDesigns();
    // The transfer vouchers' (107, 108) and the bank fees' (142).
    transferprints::registerDesigns();
    feeprints::registerDesigns();
    FormRegistry::registerDocument<Tpar_s, Tpar_sForm>(QStringLiteral("Tpar_s"), QStringLiteral("par_s"), par_s);
    // The old-model cheque issue form.
    FormRegistry::registerDocument<Tcheks_s, Tcheks_sForm>(QStringLiteral("Tcheks_s"), QStringLiteral("cheks_s"), cheks_s,
                                                           [](Tcheks_s &c, const FormRegistry::Setup &s) {
                                                               if (s.contains(QStringLiteral("statement")))
                                                                   c.open_chek(s.value(QStringLiteral("statement")).toInt());
                                                           });
    // "حواله های پرداختی": the paid transfers list and the transfer editor.
    FormRegistry::registerDocument<Thav_p, Thav_pForm>(QStringLiteral("Thav_p"), QStringLiteral("hav_p"), hav_p);
    // From the account statement the transfer is loaded as the editor shows (caller code 20).
    FormRegistry::registerDocument<Thavp, ThavpForm>(QStringLiteral("Thavp"), QStringLiteral("havp"), havp, [](Thavp &h, const FormRegistry::Setup &s) {
        if (s.contains(QStringLiteral("statement"))) {
            h.HavpOpenMode = 20;
            h.StatementCode = s.value(QStringLiteral("statement")).toInt();
        }
    });
    // The class-model issued-cheque editor, as the paid-cheque lists open it: Id_Check (with
    // IsForView), Id_CheckAgain, IsAvalDoreh.
    FormRegistry::registerDocument<TCheckque_Pardakhti_SetUpdate_frm, TCheckque_Pardakhti_SetUpdate_frmForm>(
        QStringLiteral("TCheckque_Pardakhti_SetUpdate_frm"), QStringLiteral("Checkque_Pardakhti_SetUpdate_frm"),
        Checkque_Pardakhti_SetUpdate_frm, [](TCheckque_Pardakhti_SetUpdate_frm &e, const FormRegistry::Setup &s) {
            e.Id_Check = s.value(QStringLiteral("Id_Check")).toLongLong();
            e.Id_CheckAgain = s.value(QStringLiteral("Id_CheckAgain")).toLongLong();
            e.IsAvalDoreh = s.value(QStringLiteral("IsAvalDoreh")) == QStringLiteral("1");
            e.IsForView = s.value(QStringLiteral("IsForView")) == QStringLiteral("1");
        });
    // "بانک ها" shows the long-lived list with its caller code (3: a plain list).
    FormRegistry::registerForm<Tbank_>(QStringLiteral("Tbank_"), QStringLiteral("bank_"), bank_,
                                       [](Tbank_ &list, const FormRegistry::Setup &s) {
                                           if (s.contains(QStringLiteral("caller")))
                                               list.BankCallerCode = s.value(QStringLiteral("caller")).toInt();
                                       });
    FormRegistry::registerDocument<TFrm_ListSandogh, TFrm_ListSandoghForm>(QStringLiteral("TFrm_ListSandogh"),
                                                                           QStringLiteral("Frm_ListSandogh"), Frm_ListSandogh);
    // The bank lookup: the list with caller code 11111, ended with result 10 on a choice.
    Pickers::registerPicker(PickKind::Bank, [](const PickRequest &) {
        if (!bank_)
            new Tbank_;
        bank_->BankCallerCode = 11111;
        PickedRow picked;
        if (runModal(*bank_) == 10)
            picked = bank_->currentRow();
        return picked;
    });
    // The cash box lookup: a list of its own with test_show 11111; a double click sets it to 10.
    Pickers::registerPicker(PickKind::CashBox, [](const PickRequest &r) {
        TFrm_ListSandogh list;
        list.test_show = 11111;
        TFrm_ListSandoghForm view(list, r.parent);
        PickedRow picked;
        runModal(view);
        if (list.test_show == 10) {
            picked.chosen = true;
            picked.code = QString::number(list.Adoq_Sandoghcod);
            picked.name = list.field(QStringLiteral("sharh")).toString();
            picked.row = {{QStringLiteral("cod"), list.Adoq_Sandoghcod},
                          {QStringLiteral("tafcode"), list.field(QStringLiteral("tafcode"))},
                          {QStringLiteral("code"), list.field(QStringLiteral("code"))}};
        }
        return picked;
    });
}
