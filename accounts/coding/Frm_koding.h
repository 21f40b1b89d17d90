// The role table of the automatic voucher (caption "تعاريف کدهاي حسابداري ويژه سند اتومات"): two
// lists over `coding`, the general account of each role and its subsidiary account. A row is saved
// when the user leaves a column or a row of its list and when the window closes.
// TFrm_koding is the controller; TFrm_kodingForm its view.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/ui/FirstForm.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLabel;
class QTableWidget;

struct RoleRow {
    int code = 0;
    QString caption;      // sharh (general list) or sharh_m (subsidiary list)
    int account = 0;      // cod or cod_m: the internal code of the ko or moe row
    QString number;       // the account's visible number, empty when it names none
    QString name;         // the account's name
};

class TFrm_koding : public TDocumentController {
    Q_OBJECT
public:
    explicit TFrm_koding(QObject *parent = nullptr);
    enum List { General = 0, Subsidiary = 1 };

    // Audit event 185, then both lists read afresh.
    void FormShow();
    void load();
    const QList<RoleRow> &rows(List list) const { return rows_[list]; }

    // Edits of a cell; the row is stored when it is saved.
    void setCaption(List list, int row, const QString &caption);
    // What the account cells' drop-downs offer: the visible numbers or the names of ko (general
    // list) or moe (subsidiary list), in number order.
    QStringList accountChoices(List list, bool byName) const;
    // An account chosen by its visible number or by its name; one that names none is kept as 0.
    void setAccountNumber(List list, int row, const QString &number);
    void setAccountName(List list, int row, const QString &name);
    // Stores the row (leaving a column or the row, closing with the list focused).
    bool saveRow(List list, int row);

signals:
    void rowsChanged();

private:
    void resolve(RoleRow &r, List list, const QString &by, const QString &value);
    QList<RoleRow> rows_[2];
};

extern QPointer<TFrm_koding> Frm_koding;

class TFrm_kodingForm : public TFirstForm {
    Q_OBJECT
public:
    explicit TFrm_kodingForm(TFrm_koding &controller, QWidget *parent = nullptr);
    TFrm_koding &controller;
    QTableWidget *grids[2] = {nullptr, nullptr};
    QLabel *counts[2] = {nullptr, nullptr};

    void FormShow() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showRows();
    bool filling_ = false;
    int lastWidth_ = 0;
};
