// The cash deposits window Tfish ("عمليات مربوط به بانك (فيش نقدي)"): the list of deposits and
// the entry panel for a new, edited or reviewed deposit; the delete. The controller works with
// no window; TfishForm is its view.
#pragma once

#include "core/ui/DocumentController.h"

#include <QPointer>
#include <QSqlQueryModel>

class Tfish : public TDocumentController {
    Q_OBJECT
public:
    explicit Tfish(QObject *parent = nullptr);

    QSqlQueryModel rows;   // code, date1, bank, branch, num, mab, sharh, numsanad, codbank
    int row = -1;
    int currentCode() const;
    QString cell(int column) const;
    void setRow(int r);
    void reload(int keep = 0);

    bool panelShown = false;
    bool va = false;
    QString edit_date1{}, cod_b{}, ns{}, num{}, mab = QStringLiteral("0"), sharh{}, Label1{};
    QString Coffer_edt{}, CofferTaf2Text{};
    int CofferTaf2 = 0;
    bool saveEnabled = false;
    int editedNumber = 0;

    QString focused{};
    bool closed = false;
    bool shown(const QString &name) const;
    bool enabled(const QString &name) const;

    void FormShow();
    void cod_bExit();
    void cod_bPick();
    void Coffer_edtExit();
    void Coffer_btnClick();
    void mabChange();
    void BitBtn1Click();       // new
    void BitBtn5Click();       // "ذخيره F2"
    void BitBtn6Click();       // "انصراف  Esc"
    void SpeedButton1Click();  // review
    void BitBtn2Click();       // edit
    void BitBtn3Click();       // delete
    void closeClick() { closed = true; }

private:
    bool load(bool review);
    void closePanel();
    QString unit() const;
    bool canNew_ = false, canEdit_ = false, canDelete_ = false, canReview_ = false;
};

extern QPointer<Tfish> fish;
