// The e-invoice working list "جمع آوری فاکتور ها" (controller working unseen; view
// Tfrm_moadianAddAllFactorsForm): collection by filter or of everything, the seller, buyer and
// invoice fields of each row, the received amount, removal of rows, sending and the check of
// processing entries, and the error list of a refused row. The queue window sets its mode
// (cancellation, cancellation with a typed reference, check) before showing it.
#pragma once

#include "core/ui/DocumentController.h"
#include "links/moadian/TaxSending.h"

#include <QSqlQueryModel>
#include <QStringList>
#include <functional>

class Tfrm_moadianAddAllFactors : public TDocumentController {
    Q_OBJECT
public:
    explicit Tfrm_moadianAddAllFactors(QObject *parent = nullptr);

    QString list_sends;
    bool is_sendForCancel = false;
    bool is_sendForCancel_withDiffrentIrtaxId = false;
    bool is_sendForPending = false;
    bool inChangeRow = false;

    QStringList FilterItems{QStringLiteral("تاریخ"), QStringLiteral("شماره"), QStringLiteral("خریدار")};
    QString FilterKind = QStringLiteral("تاریخ");
    QString FromDate, ToDate, FromNumber, ToNumber, PersonCode, PersonName;

    // The list (id, invoice, type, pattern, subject, state text, buyer, date, total, received,
    // tax, levies, settlement, status) and the current row's goods rows.
    QSqlQueryModel rows, goods;
    int row = -1;
    int currentId() const;
    int currentStatus() const;
    void setCurrentRow(int r);
    QList<int> selected;   // working row ids the user selected
    bool SelectAll = false;
    void selectAllClick();

    // The current row's editors.
    QString Sbc, Billid, Crn, Tins, Tinb, Bpc, Bbc, Bid, Bpn, Irtaxid, SumDaryafti, Cap, Insp, Tvop;
    QString IssueDate, IssueTime, CreateDate, CreateTime;
    QStringList TobItems{QStringLiteral("حقیقی"), QStringLiteral("حقوقی"), QStringLiteral("مشارکت مدنی"), QStringLiteral("اتباع غیر ایرانی")};
    QStringList IntyItems{QStringLiteral("نوع اول"), QStringLiteral("نوع دوم")};
    QStringList InsItems{QStringLiteral("اصلی"), QStringLiteral("اصلاحی"), QStringLiteral("ابطالی"), QStringLiteral("برگشت از فروش")};
    QStringList SetmItems{QStringLiteral("نقد"), QStringLiteral("نسیه"), QStringLiteral("نقد/نسیه")};
    QStringList InpItems;
    QString Tob, Inty, Inp, Ins, Setm;

    QString focused;
    bool closed = false;
    std::function<void()> refreshView;

    void FormShow();
    void refreshList();
    void filterChanged();
    void collectClick();
    void collectAllClick();
    void sendClick();
    void checkClick();
    void removeClick();
    void showErrorsClick();
    void closeClick();
    // An editor changed: its column written at once ("Sbc", "Tinb", "Tob", "Inty", ...).
    void editorChanged(const QString &column);
    void receivedChanged();
    void copyTotalClick();
    void sellerForAllClick();
    void invoiceForAllClick();
    void personExit();
    void dateExit();

    bool shown(const QString &name) const;
    bool enabled(const QString &name) const;
    // The settlement of a list row, for its colour (1 none, 2 light red, 3 orange).
    int settlementOf(int r) const;

private:
    // Moves to the row a check found and tells why nothing is sent.
    bool refused(const TaxSending::Refusal &r);
    void loadCurrent();
    bool run(const QString &sql, const QVariantList &binds = {});
    void fillFromQueue();
    void afterRequest(const QList<int> &ids, const QString &action);
    bool hasStatus(int status) const;
    QString pickedColumn(const QString &editor) const;
};

// The error list "لیست خطاهای مودیان" of a refused row.
class Tfrm_showErrorsMoadian : public TDocumentController {
    Q_OBJECT
public:
    explicit Tfrm_showErrorsMoadian(QObject *parent = nullptr);
    ~Tfrm_showErrorsMoadian() override;
    void AddError(const QString &code, const QString &msg);
    void FormShow();
    void closeClick();
    QSqlQueryModel rows;
    bool closed = false;
    std::function<void()> refreshView;
};
