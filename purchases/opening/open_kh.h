// The stored purchases' picker Topen_kh ("باز كردن رسيد خريد", global open_kh): the list of stored
// purchase invoices with their suppliers, searched by kind, and gotokh1, the one way a stored
// purchase becomes the editable invoice of a Tkharid_f: header, lines, freight payees, discount and
// cash, additions and levies, line levies, goods identifiers, payment documents and save rights.
// Its openers tell themselves apart by OpenKhCaller: 1 the purchase invoice's review, 2 the freight
// form (the chosen number goes back), 3 the warehouse receipt editor (the number goes back).
#pragma once

#include "core/ui/DocumentController.h"
#include "core/values/Money.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class Tkharid_f;

class Topen_kh : public TDocumentController {
    Q_OBJECT
public:
    explicit Topen_kh(QObject *parent = nullptr);

    // The opener's fields.
    int OpenKhCaller = 0;
    int status = 0;               // 40: a caller that loads without showing
    bool openFromResid = false;   // the open button gives the number back instead of opening
    int selectedNumKh = 0;
    QPointer<Tkharid_f> invoice;  // the purchase invoice gotokh1 fills (the global kharid_f when unset)
    QString freightInvoice;       // OpenKhCaller 2: the number chosen for the freight form

    // The list.
    struct Row {
        int numkh = 0;
        int codename = 0;
        QString date1, sharh, namekamel, cherk;
        int numsanad = 0;
        Money mabkol, mabkhales;
    };
    QList<Row> rows;
    int current = -1;
    QString sortField = QStringLiteral("numkh");
    // The titles' sort by several columns, (column, descending), the first deciding; empty: by sortField.
    QList<std::pair<QString, bool>> sortKeys;
    bool withNet = false;
    // Search: the kind (0 number, 1 supplier, 2 company, 3 date, 4 amount, 5 description) and the text.
    int ComboBox1 = 0;
    QString sern;
    QString Label1;               // the current row's description under the list
    QString focused;

    void FormShow();
    void refreshList();
    void ComboBox1Change();
    void sernChange();
    // A typed character in the search box: digits only for number and amount.
    bool sernKeyPress(QChar c) const;
    void Button1Click();
    void BitBtn2Click();
    void BitBtn3Click() { closed = true; emit changed(); }
    void sortBy(const QString &column);
    void sortByKeys(const QList<std::pair<QString, bool>> &keys);
    void choose(int row);

    // The stored invoice n into the purchase invoice; false (the form emptied, error set) when it
    // could not be loaded.
    bool gotokh1(int n);
    void gotokh();
    void open_chek(int n);
    void LoadShenaseKalaKharid();

    bool closed = false;
    bool accepted = false;
    bool error = false;

signals:
    void changed();

private:
    Tkharid_f &target() const;
    bool load(int n);
    QList<Row> all_;
};

extern QPointer<Topen_kh> open_kh;
