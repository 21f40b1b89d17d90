// The sales-invoices report Tgo_fact ("گزارش فاكتورهاي فروش"): saved sales invoices with what was
// received and what is still owed and their e-invoice state, narrowed by the filter panel; the
// rows come from sp_factrep with every filter a bound parameter. The result keeps the name sqlf
// and its column numfact, which the invoice print and the invoice opened from here read.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/values/Money.h"

#include <QHash>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QSqlQueryModel>
#include <QString>
#include <QStringList>
#include <functional>

// The fetched rows as shown: the e-invoice state and kind filters applied locally.
class MoadianFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    int status = -1, kind = -1;   // -1: all
    void apply(int s, int k);

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override;
};

class Tgo_fact : public TDocumentController {
    Q_OBJECT
public:
    explicit Tgo_fact(QObject *parent = nullptr);
    ~Tgo_fact() override;

    // The grid's fields in order, their titles and which carry a sum in the footer.
    struct Column {
        const char *field, *title;
        bool sum;
    };
    static const QList<Column> &columns();

    QSqlQueryModel sqlf;
    MoadianFilter rows;
    int row = -1;
    QString footer(const QString &field) const;

    // Filters.
    bool rad1 = false, rad2 = false, rad3 = false;
    QString edit_date1, edit_date2, Edit1, Edit2 = QStringLiteral("0"), time1, time2;
    int season = 0;                       // 0 all, 1 to 4
    bool ch1 = false;
    QString cod_n, n_dar, edt_taf, stsh, sttaf;
    int objTaf2 = 0;
    bool ch3 = false, subGroups = false;
    QString Edit3, Label1;
    bool CheckBox1 = false;
    QString edtgkala, lblgkala;
    bool chcodanbar = false;
    QString edtcodanbar, nameanbar;
    bool CheckBox2 = false;
    QString User_EDT, User_LBL;
    bool vizitor_CHX = false;
    QString ExEdit1, vizitor_f;
    bool CheckBox3 = false;
    QString edtgaranti, lblgaranti, Taf2G_edt;
    int GarantiTaf2 = 0;
    bool ch_view_bank = false, ch2 = false, ch_sandogh = false;
    QString codp, np, Coffer_edt, Coffer_lbl;
    int cofferCode = 0;
    QString find;
    int ComboBox1 = 0;                    // 0 "شرح", 1 "توسط", 2 "نام خريدار"
    int settled = 0;                      // 0 all, 1 settled, 2 still owed
    int moadianState = 0;                 // 0 all, 1 "موفق", 2 "ارسال نشده", 3 "درحال پردازش"
    int moadianKind = 0;                  // 0 all, 1 "اصلاحی", 2 "ابطالی", 3 "اصلی"
    QString moadianFilterText;            // kept for the print layouts
    bool ready = false;

    bool shown(const QString &control) const { return shown_.value(control, true); }
    bool enabled(const QString &control) const { return enabled_.value(control, true); }
    void setShown(const QString &control, bool on) { shown_[control] = on; }
    void setEnabled(const QString &control, bool on) { enabled_[control] = on; }
    QString focused;
    bool closed = false;

    void FormShow();
    bool make_report();
    void BitBtn1Click() { make_report(); }   // "تهيه گزارش F2"
    void gotofactor();
    // What opening an invoice does: the sales invoice in call mode 3 (the registry's), or none.
    static inline std::function<void(qint64)> openInvoice;
    // The same in the fast invoice (setting 484); unset, the user is told it is not there.
    static inline std::function<void(qint64)> openFastInvoice;
    // The print layouts, preview, designer and export are not built: they say so.
    void printClick();

    // Exits and box clicks (each rebuilds the report as the form does).
    void boxClick();
    void showBoxes();
    void edit_date1Exit();
    void edit_date2Exit();
    void Edit2Exit();
    void cod_nExit();
    void Edit3Exit();
    void edtgkalaExit();
    void edtcodanbarExit();
    void User_EDTExit();
    void ExEdit1Exit();
    void edtgarantiExit();
    void codpExit();
    void Coffer_edtExit();
    void ch_view_bankClick();
    void findChange();
    void ComboBox1Change();

private:
    bool refuse(const QString &text, const QString &control);
    bool nameOf(QString &code, const char *sql, QString &label, const QString &message, const QString &control);
    QHash<QString, bool> shown_, enabled_;
};

extern QPointer<Tgo_fact> go_fact;
