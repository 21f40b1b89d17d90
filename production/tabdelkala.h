// The one-to-one goods conversions "تبديل كالا" (controller working unseen; view TtabdelkalaForm):
// the list of documents with its search, date and warehouse filters, and the document panel
// (new, review, edit) whose save and delete go through ConversionStore.
#pragma once

#include "core/ui/DocumentController.h"

#include <QPointer>
#include <QSqlQueryModel>
#include <functional>
#include <memory>

namespace report { class Report; }

class Ttabdelkala : public TDocumentController {
    Q_OBJECT
public:
    explicit Ttabdelkala(QObject *parent = nullptr);
    ~Ttabdelkala() override;

    // The list: number, date, produced name, its warehouse, megt, unit, tedadt, second unit,
    // consumed name, its warehouse, megm, unit, tedadm, second unit; hidden: description, va,
    // voucher, produced and consumed codes, the two warehouses.
    enum Column { cCode, cDate, cProduced, cWarehouseIn, cMegt, cUnitT, cTedadt, cUnit2T, cConsumed, cWarehouseOut, cMegm, cUnitM,
                  cTedadm, cUnit2M, cSharh, cVa, cVoucher, cProducedCode, cConsumedCode, cAnbar1, cAnbar2, cColumns };
    QSqlQueryModel rows;
    int row = -1;
    int rowCount() const { return rows.rowCount(); }
    void setCurrentRow(int r);
    QString Label_sharh{};

    // Filters.
    bool chSearch = false, chDate = false, chIn = false, chOut = false;
    QStringList SearchKindItems{QStringLiteral("شماره سند"), QStringLiteral("کالاي توليدي"), QStringLiteral("کالاي مصرفي"),
                                QStringLiteral("شرح")};
    QString SearchKind = QStringLiteral("شماره سند");
    QString SearchText{}, date1{}, date2{}, limitIn{}, limitInName{}, limitOut{}, limitOutName{};
    void applyFilter();
    void searchKindChange();   // the text emptied
    void limitInExit();
    void limitOutExit();

    // The document panel; va: 1 while a new document is entered.
    int va = 0;
    bool editing = false, saveEnabled = false;
    QString numsanad{}, edit_date{}, cod_k{}, n_k{}, lvahed1{}, v2T_lbl{}, cod_k2{}, n_k2{}, lvahed2{}, v2M_lbl{};
    QString edtcodanbar{}, nameanbar{}, edtcodanbar2{}, nameanbar2{}, meg1{}, meg2{}, edittedadt{}, edittedadm{}, sharh{};
    void newClick();
    void reviewClick();
    void editClick();
    void deleteClick();
    void saveClick();
    void cancelClick();
    void producedExit();
    void consumedExit();
    void producedPick();
    void consumedPick();
    void warehouseInExit();
    void warehouseOutExit();
    void dateExit();

    // Prints: the list (115) and the current document (118).
    void printList(bool preview);
    void printDocument(bool preview);
    void designer(int type);
    bool prepareReport(int type);
    report::Report *lastReport() const { return report_.get(); }

    bool shown(const QString &control) const;
    bool enabled(const QString &control) const;
    QString focused{};
    bool closed = false;
    std::function<void()> refreshView{};

private:
    QVariant current(Column c) const;
    bool nothingToPrint() const;
    bool openCurrent(bool forEdit);
    bool goodsLookup(QString &code, QString &name, QString &unit1, QString &unit2, const QString &field);
    bool warehouseLookup(QString &code, QString &name);
    bool locate(int code);
    std::unique_ptr<report::Report> report_;
};

extern QPointer<Ttabdelkala> tabdelkala;
