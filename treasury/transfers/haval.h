// The transfer voucher list Thaval ("حواله هاي حسابداري"): every voucher with its payer's and
// receiver's display names from the working table tmp_listhav, narrowed by the user's bank and
// person-group restrictions (bound), a search and a limit; New, Edit, Review and Delete, the
// re-save of a run of vouchers (Ctrl+R), the editor opened directly by other forms. The
// controller works with no window; ThavalForm is its view.
#pragma once

#include "core/ui/DocumentController.h"

#include <QPointer>
#include <QSqlQueryModel>
#include <memory>

class ThavaleGet_frm;
namespace report { class Report; }

class Thaval : public TDocumentController {
    Q_OBJECT
public:
    explicit Thaval(QObject *parent = nullptr);
    ~Thaval() override;

    enum Column { ColCode, ColDate, ColPayer, ColReceiver, ColMab, ColArz, ColNumsanad, ColUser, ColSharh, ColCodp, ColCodd,
                  ColNoaPar, ColNoaDar, ColCount };
    QSqlQueryModel rows;
    int row = -1;
    int currentCode() const;
    QString cell(int column) const;
    void setRow(int r) { row = rows.rowCount() ? std::clamp(r, 0, rows.rowCount() - 1) : -1; }
    bool locate(int code);
    QString footerCount{}, footerSum{}, Label3{};   // Label3: the current voucher's description

    // ---- the search and the limit
    int ComboBox1 = 0;   // "شماره", "تاريخ", "پرداخت کننده", "دريافت کننده", "مبلغ حواله ", "توضيحات"
    QString Edit1{};
    bool CheckBox1 = false;   // "&محدوديت"
    int ComboBox2 = 0;   // "تاريخ", "مبلغ", "شماره", "پرداخت کننده", "دريافت کننده"
    QString edit_date2{}, edit_date3{}, from{}, to{}, personCode{};
    QString Num_Contract{};   // the hall contract's number, in the hall trade
    int show_test = 0;        // 1: opened by a hall contract
    void filter();

    void FormShow();
    // Builds tmp_listhav again from the vouchers (after a save or a delete).
    bool rebuild();

    // ---- the toolbar
    void BitBtn1Click();       // F2 new
    void SpeedButton1Click();  // F3 review
    void BitBtn2Click();       // F4 edit
    void BitBtn3Click();       // F5 delete
    void resaveClick();        // Ctrl+R
    bool openHavalehDirect();
    bool excelClick() const { return rows.rowCount() > 0; }

    // ---- the prints: F6 the preview menu, F7 the print menu, F8 the templates menu
    QString droppedMenu{};   // the menu the view drops under its button
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn8Click();
    void printVoucher();     // "چاپ حواله حسابداري"
    void printList();        // "چاپ ليست حواله"
    void previewVoucher();   // "پيش نمايش حواله حسابداري"
    void previewList();      // "پيش نمايش ليست"
    void templatesVoucher(); // "گزارش ساز حواله حسابداري"
    void templatesList();    // "گزارش ساز ليست حواله"
    std::unique_ptr<report::Report> havaletak_frx, HavaleHesabdar_FRX;
    void closeClick() { closed = true; }
    bool changed = false;

    QString focused{};
    bool closed = false;
    bool shown(const QString &name) const;
    bool enabled(const QString &name) const;

    // How the editor is shown: the registry's view by default; a test or the view answers.
    bool showEditor(ThavaleGet_frm &editor);

private:
    ThavaleGet_frm *makeEditor();
    bool listEmpty();
    bool prepareVoucher();
    void prepareList();
    void voucherOut(quint8 va);
    void listOut(quint8 va);
    bool edit(bool review);
    bool canNew_ = false, canReview_ = false, canEdit_ = false, canDelete_ = false;
};

extern QPointer<Thaval> haval;
