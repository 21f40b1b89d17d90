// The serial window of incoming documents ("ثبت سريال"): the serial-tracked lines of a purchase
// invoice (kind 1) or a production run (kind 5), one row per unit for the line in focus, filled by
// typing, a numbered range, automatic numbering or an Excel import; the save writes the serial
// document and the register through sp_serialmaster. A purchase's serials can move to another
// goods item. The controller works with no window; TSerial_detailkharid_FrmForm is its view.
#pragma once

#include "core/ui/DocumentController.h"
#include "goods/serials/SerialRegister.h"

#include <QList>
#include <QString>
#include <functional>

class TSerial_detailkharid_Frm : public TDocumentController {
    Q_OBJECT
public:
    explicit TSerial_detailkharid_Frm(QObject *parent = nullptr);

    // Set by the caller before showing.
    int status = 1;                 // 1 purchase invoice, 5 production run
    QString statusx = QStringLiteral("k");
    qint64 numFact = 0;
    bool isforosh = false;          // the production runs a sales invoice made
    QString CodeTolids{};           // with isforosh: the runs' codes joined by ","
    bool StatuSsabt = false;        // opened by the serial documents' browser
    bool save_btnEnabled = true;    // the caller's own save button
    // The purchase invoice that opened the window, when it did: its save, its reload from the
    // purchase picker, and its mark of unsaved changes.
    std::function<void()> purchaseSave{}, purchaseReload{}, purchaseUnsaved{};

    // State.
    int idmaster = 0;
    bool IsSave = false, DeleteRec = false, TransferKala = false, sabtfactor = false;

    // Header.
    QString Receiver_edt{}, date_edt{}, time_edt{}, Sharh_edt{};
    // The goods grid and its line in focus.
    using GoodsLine = SerialRegister::GoodsLine;
    QList<GoodsLine> kala_dbg{};
    int kalaRow = 0;
    // The serial list of the goods in focus (rows on the document), in their order.
    struct SerialRow {
        int id = 0;
        int radif = 0;
        QString ser{}, sharh{}, anbar{};
        int anbarCode = 0;
        int code = 0;   // register id; 0 for a serial not yet stored
    };
    QList<SerialRow> SerialList_DBG() const;
    int serialRow = 0;
    // How many rows of the goods in focus carry a serial (the serial column's footer).
    int filledCount() const;
    // Entry bar.
    QString azser = QStringLiteral("0"), Pserx_edt{}, Ser_edt{}, SerX_edt{};
    // Transfer bar.
    QString cod_k{}, n_k{};

    bool enabled(const QString &name) const;
    bool shown(const QString &name) const;

    void FormShow();
    // The goods line at `row` in focus: its rows filled up to its quantity.
    void kala_dbgChange(int row);
    // A list row stored with its typed serial and description.
    void SerialList_Post(int row, const QString &ser, const QString &sharh);
    // "تأييد": a numbered range from the first row of the goods.
    void ok_btnClick();
    // "مقداردهی خودکار سریال".
    void auto_btnClick();
    // "ورودی اکسل".
    void excel_btnClick();
    // "حذف": the row in focus marked for removal.
    void delete_btnClick();
    // The count check of saving (and of closing under flag 732).
    bool countCheck();
    // "ثبت F2".
    void save_btnClick();
    // The transfer bar.
    void cod_kExit();
    void transfer_btnClick();
    // Esc and closing.
    bool FormCloseQuery();
    void FormClose();
    void exit_btnClick();

    QString focused{};
    bool closed = false;
    bool accepted = false;

private:
    const GoodsLine *line() const;
    // The range: from the first row of the goods or its first row without serial; `count` numbers
    // tried from the number field (0: the count field or the line quantity); `description` for
    // Excel rows.
    void range(bool fromFirstEmpty, int count = 0, const QString &description = QString());
    void reopen();
    bool required() const;

    bool exitEnabled_ = true;
    bool show_ = false;
};
