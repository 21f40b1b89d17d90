// The sales invoice print form's controller Tprint_facto: one saved invoice, the print layouts of
// type 17, the options kept in `sete` and the texts in `memo1`, the print data handed to the
// report as datasets, preview, print in copies, design and the side prints. It runs with no
// window; Tprint_factoForm is its view.
#pragma once

#include "core/ui/DocumentController.h"
#include "reports/Report.h"
#include "reports/TemplateStore.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class Tfactor;

// Who asks (1 the sales invoice, 3 the serial operations form), which invoice and whose.
extern quint8 print_noe;
extern int print_numfact;
extern QString print_codename;

class Tprint_facto : public TDocumentController {
    Q_OBJECT
public:
    explicit Tprint_facto(QObject *parent = nullptr);

    bool is_motor = false;
    QString x;            // the printer of the slot's setting, while printing
    quint8 status = 0;    // the invoice's direct print sets 2

    // The saved check boxes (sete codes 11 to 57, printOptions()) and the other controls.
    bool ch1 = false, Ch2 = false, Ch3 = false, Ch4 = false, ch5 = false, ch6 = false, ch7 = false, ch8 = false,
         ch9 = false, ch10 = false, ch11 = false, ch12 = false, c13 = true, c14 = true, chserial = false, rb1 = false,
         rb2 = false, c15 = true, c16 = true, c17 = true, c19 = true, c18 = false, c20 = true, c21 = true,
         set_ch = false, codk_ch = false;
    // An option by its control's name; false for a name that is none.
    bool checked(const char *control) const;
    QString Edit1 = QStringLiteral("1"), Edit2 = QStringLiteral("20");
    int cmb_sort = 0;   // 0 "ردیف" ... 6 "قیمت"; stored as index + 1
    int listprnId = 0;  // option 52
    bool vahe_rd = true, nasher_rd = false, nevisande_rd = false;
    bool kala_rd = false, daramad_rd = false, RadioButton1 = false, cnt_tedad_ch = false;
    QString NAMEFORSH;
    QString Memo1, Memo2, Memo3;
    static QStringList sortItems();

    // The layouts of type 17 (Print_qury) and the selected one.
    QList<report::store::TemplateRow> Print_qury;
    int current = -1;
    const report::store::TemplateRow *selected() const;
    bool selectLayout(int id);

    // The report the layouts load into; the embedded official invoice until a file is loaded.
    report::Report FactorRasmi_FRX;

    // The view's show state: rb1/rb2 follow chserial, the book columns the trade line, the
    // messenger button flag 1423.
    bool bookColumnsShown = false;
    bool messengerShown = false;
    bool shown(const QString &control) const;

    void FormShow();
    // Loads the print data into the report; false (told) when the invoice has no lines.
    bool loadPrintData();
    void Preview_BTNClick();
    // Prints the selected layout Edit1 times, then closes. False when nothing was printed.
    bool Print_BTNClick();
    void Design_BTNClick();
    // F9: the options and texts into sete and memo1; false (told) for a copy count that is not a
    // whole number, with nothing saved.
    bool BitBtn4Click();
    void btn_print_sanad_movaghatClick();
    void btn_print_gholname_motorClick();
    void btn_send_to_whatsappClick();
    void close();

    // The filling of a report before it is prepared (FactorRasmi_FRXPreview).
    void FactorRasmi_FRXPreview(report::Report &report);

    // Pages printed by the last Print_BTNClick (each logged as event 9 and counted in countprn).
    int printedPages = 0;
    // The live invoice of a request with print_noe 1 (the global factor unless set).
    QPointer<Tfactor> invoice;
    Tfactor *liveInvoice() const;

signals:
    void finished(int result);

private:
    void loadOptions();
    void loadTexts();
    void buildReceivedPayments();
    void buildIdentifiers();
    bool copies(int &count);
    void countPrintedPages(int pages);
    bool dataLoaded_ = false;
};

extern QPointer<Tprint_facto> print_facto;

// One saved option: its `sete` code, its control and its field.
struct PrintOption {
    int code;
    const char *control;
    bool Tprint_facto::*field;
};
// The check boxes of the saved options, in code order (Edit1, Edit2, the layout list row and the
// sort choice are kept apart).
const QList<PrintOption> &printOptions();
