// Tcheckque_daryafti_TeyDoreh_frm: the received cheques of the period (caption "         چک های
// دریافتی"): the cheques of the class model by state on tabs, their filters and history, every
// operation on them, and, in select mode, the picker of received cheques for receipts, payment
// vouchers and purchases. The controller works with no window; its filter controls are fields.
#pragma once

#include "core/ui/DocumentController.h"
#include "treasury/received/cheques/Checkque_daryafti.h"
#include "treasury/received/lists/ReceivedChequeListSql.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QSqlQueryModel>
#include <QStringList>
#include <memory>

namespace report {
class ListReport;
}

class Tcheckque_daryafti_TeyDoreh_frm : public TDocumentController {
    Q_OBJECT
public:
    explicit Tcheckque_daryafti_TeyDoreh_frm(QObject *parent = nullptr);
    ~Tcheckque_daryafti_TeyDoreh_frm() override;

    // Select mode, set by the opener.
    bool isForSelect = false;
    TResidCeckque_daryafti ResidcheckquStatusSelected = TResidCeckque_daryafti::Ft_SendToBankResid;
    TCheckqueStatus_set Ceckque_daryaftiRangeObj{};
    QString Checkque_daryaftiObjectListNotSelected{};
    TCheckque_daryafti_List Checkque_daryaftiObjectListSelected;
    // The cheques chosen for an operation.
    TCheckque_daryafti_List Checkque_daryaftiObjectList;

    QString NamePersonFilter{}, TafPersonFilter{};
    int objTaf2PersonFilter = 0;
    QString NamePersonFilter_kharg{}, TafPersonFilter_kharg{};
    int objTaf2PersonFilter_kharg = 0;

    // Tabs (page order) and their states; -1 for every cheque.
    static const QList<int> &tabStates();
    static QStringList tabCaptions();
    int PageIndex = 1;
    bool tabShown(int tab) const { return tabShown_.value(tab, true); }

    // Filter controls.
    bool chk_TeyDoreh = false, chk_AvalDoreh = false, chk_informal = false;
    int cmb_Search = 0;
    QString edt_search{};
    bool chk_date = false;
    int cmb_dateKind = 0;   // 0 "تاریخ سررسید", 1 "تاریخ دریافت"
    QString edt_fromDate{}, edt_toDate{};
    bool chk_payer = false;
    QString edt_payer{}, edt_payerTaf2{}, lbl_payer{};
    bool chk_recipient = false, chk_lastRecipient = false;
    QString edt_recipient{}, edt_recipientTaf2{}, lbl_recipient{};
    bool chk_bank = false;
    QString edt_bank{}, lbl_bank{};
    QString lbl_Decription{};
    QString focused{};
    bool NameDaryaftShown = false;
    bool historyShown = false;

    // 1 (mrOk) when select mode closed with a choice.
    int ModalResult = 0;
    bool closed = false;

    QSqlQueryModel &list() { return list_; }
    QSqlQueryModel &history() { return history_; }
    int currentRow = -1;
    int historyRow = 0;   // the history grid's selected row
    QSet<qint64> ticked;
    QString sortOrder{};   // "column" or "column DESC"; empty: by due date

    bool enabled(const QString &action) const { return enabled_.value(action, true); }

    void FormShow();
    void FilterAndOpenCheckList(qint64 keepId = -1);
    void setCurrentRow(int row);
    void tabChange(int tab);
    // Space: ticks or unticks the current row and moves one down.
    void toggleTick();
    qint64 currentId() const;
    QVariant currentValue(const QString &column) const;

    // Filters.
    void chk_dateClick();
    bool edt_fromDateExit();
    bool edt_toDateExit();
    void cmb_dateKindChange();
    void chk_payerClick();
    void edt_payerExit();
    void edt_payerTaf2Exit();
    void chk_recipientClick();
    void chk_lastRecipientClick();
    void edt_recipientExit();
    void edt_recipientTaf2Exit();
    void chk_bankClick();
    void edt_bankExit();
    void btn_select_bankClick();
    void btn_payerClick();
    void btn_recipientClick();
    void edt_searchChange();
    void cmb_SearchChange();
    void checkBoxClick();   // "طی دوره", "اول دوره", "انتظامی"
    // Characters a search field takes: digits only, digits and "/", or anything.
    bool searchAccepts(QChar ch) const;

    // The operations menu for the chosen cheques: captions with the receipt kind (-1 receiving again).
    struct Operation {
        QString caption;
        int kind;
        int flag;   // 0: none
    };
    QList<Operation> operationsMenu();
    void operationChosen(const Operation &op);

    void newClick();
    void editClick();
    void viewClick();
    void deleteClick();
    void undoClick();
    void showResidClick();
    void printChequeClick();
    void printListClick();
    // The averaging of every listed cheque, or of the ticked ones.
    void averagingClick(bool tickedOnly);
    // Select mode's choice ("انتخاب چک", a double click).
    void selectClick();

    // The list report of type 328 over the listed cheques.
    report::ListReport listReport() const;
    receivedlist::Filter filter() const;

signals:
    void rowsChanged();

private:
    bool refuse(const QString &message, const QString &control = {});
    void rowDetails();
    bool personFilterExit(QString &code, QString &taf2, QString &label, QString &name, const QString &control);
    bool taf2FilterExit(const QString &code, QString &taf2, QString &label, const QString &name, QString &taf2Text, int &taf2Id,
                        const QString &control);
    bool chosenCheques(TCheckque_daryafti_List &out);
    int lastState() const;

    QSqlQueryModel list_, history_;
    receivedlist::Statement lastStatement_;
    QHash<int, bool> tabShown_;
    QHash<QString, bool> enabled_;
};

extern QPointer<Tcheckque_daryafti_TeyDoreh_frm> checkque_daryafti_TeyDoreh_frm;
