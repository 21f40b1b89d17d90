// The serial window of outgoing and moving documents ("سريال"): for a sales invoice (kind 0), a
// sales return (2), a purchase return (3) or a transfer between warehouses (6), which registered
// serials of each serial-tracked line leave or re-enter stock. Two lists per goods: the serials
// that may be chosen and those chosen; the save moves the chosen ones through sp_serialmaster.
// The controller works with no window; TSerial_detail_FrmForm is its view.
#pragma once

#include "core/ui/DocumentController.h"
#include "goods/serials/SerialRegister.h"

#include <QList>
#include <QPointer>
#include <QString>

class TSerial_detail_Frm : public TDocumentController {
    Q_OBJECT
public:
    explicit TSerial_detail_Frm(QObject *parent = nullptr);

    // Set by the caller before showing.
    int status = 0;
    QString statusx = QStringLiteral("f");
    qint64 numFact = 0;
    bool StatusSabt = false;
    bool save_btnEnabled = true;

    // State.
    int idmaster = 0;
    bool isclose = false, canclose1 = false, editserial = false;

    QString Receiver_edt{}, date_edt{}, time_edt{}, Sharh_edt{};
    QString receiverCaption() const;

    QList<SerialRegister::GoodsLine> kala_dbg{};
    int kalaRow = 0;
    struct SerialRow {
        int id = 0;
        int radif = 0;
        QString ser{}, sharh{}, anbar{};
    };
    // The goods in focus: chosen serials and those that may be chosen, in their order.
    QList<SerialRow> chosen() const;
    QList<SerialRow> choosable() const;
    QString Pserx_edt{}, Ser_edt{}, SerX_edt{};

    bool enabled(const QString &name) const;

    void FormShow();
    void kala_dbgChange(int row);
    // Space in the choosable list (or a row posted ticked): the row chosen.
    void choose(int id);
    // Space in the chosen list (or a row posted unticked).
    void unchoose(int id);
    // Enter in the serial body: the choosable row of exactly the typed serial chosen.
    void Ser_edtEnter();
    // "غيرفعال کردن".
    void disable_btnClick();
    void excel_btnClick();
    bool countCheck();
    // "ثبت F2".
    void save_btnClick();
    bool FormCloseQuery();
    void FormClose();
    void exit_btnClick();

    QString focused{};
    bool closed = false;
    bool accepted = false;

private:
    QList<SerialRow> list(bool chosenRows) const;
    int goods() const;
    bool required() const;
    bool exitEnabled_ = true;
    bool readOnly_ = false;
};

// The window the documents open (empty while none is open).
extern QPointer<TSerial_detail_Frm> Serial_detail_Frm;
