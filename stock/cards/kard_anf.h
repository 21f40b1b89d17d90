// The rial stock card Tkard_anf: the rows of updatekardex's card mode with their running quantity,
// average and value, narrowed on the client by goods, person and date, named, summed into the
// summary panel and printed (type 94). refre recomputes the running columns of kardex_an in place.
// The controller works with no window; Tkard_anfForm is its view.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/values/Money.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

namespace report {
class Report;
}

class Tkard_anf : public TDocumentController {
    Q_OBJECT
public:
    explicit Tkard_anf(QObject *parent = nullptr);
    ~Tkard_anf() override;

    // A caller's goods code; above 0 the card is locked to that goods when it shows.
    int idkala = -1;
    int size = 800;

    // Restrictions and their inputs.
    bool ch1 = false, ch3 = false, Ch2 = false, chcodanbar = false;
    QString cod_k, n_k, cod_n, n_dar, edit_date1, edit_date2, edtcodanbar, nameanbar;
    bool ch1Enabled = true;

    // One card row: the procedure's columns and the names the card adds.
    struct Row {
        int keyfield = 0;
        QString sharh, va, date1;
        double megv = 0, megs = 0, megb = 0;
        Money geyv, mabv, geys, mabs, geyb, mabb;
        int codanbar = 0, codekala = 0, codename = 0, numfk = 0;
        QString KalaTitle, kalaekh, vahedTitle, AnbarTitle, PerTitle;
    };
    QList<Row> rows;        // the procedure's rows, in its order
    QList<int> listed;      // the rows the client filter keeps, in the grid's order
    const Row &listedRow(int i) const { return rows[listed[i]]; }
    bool opened = false;

    // The grid's sort by a column title: none, then descending, then ascending, then none again
    // (the procedure's order). The names the card adds (goods, unit, warehouse, party) are not
    // sorted. The summary panel keeps the procedure's order.
    enum class Sort { None, Descending, Ascending };
    QString sortColumn;
    Sort sortState = Sort::None;
    // The sort by several titles, the first deciding; empty: the procedure's order.
    struct SortKey {
        QString column;
        bool descending = false;
    };
    QList<SortKey> sortKeys;
    static bool sortable(const QString &column);
    void sortBy(const QString &column);
    // The rows sorted by `keys`; the columns that do not sort are left out.
    void sortByKeys(const QList<SortKey> &keys);

    // The summary panel and the restriction notice.
    bool Panel10 = false, err_lbl = false;
    QString Edit1 = QStringLiteral("0"), Edit2 = QStringLiteral("0"), Edit3 = QStringLiteral("0"), Edit4 = QStringLiteral("0"),
            Edit5 = QStringLiteral("0"), Edit6 = QStringLiteral("0"), KartexRialMeghdar = QStringLiteral("0"),
            KartexRialMablagh = QStringLiteral("0");

    QString focused;
    bool closed = false;
    bool shown(const QString &control) const;
    bool enabled(const QString &control) const { return control != QLatin1String("ch1") || ch1Enabled; }
    std::function<void()> refreshView;

    void FormShow();
    void BitBtn1Click();
    void ch1Click();
    void ch3Click();
    void Ch2Click();
    void chcodanbarClick();
    void cod_kExit();
    void cod_nExit();
    void edtcodanbarExit();
    void edit_date1Exit();
    void edit_date2Exit();
    void l_kClick();
    void l_nClick();
    void anClick();
    void BitBtn2Click() { closed = true; }
    // Prints (type 94); false while the card is closed (or empty, for F7).
    bool BitBtn3Click();
    bool SpeedButton2Click();
    bool SpeedButton1Click();
    std::unique_ptr<report::Report> kardexf_frx;
    // The card report with its design and the rows shown, as the prints hand it on.
    report::Report &cardReport();

    // The quantity and amount rules of the summary boxes.
    static QString quantityText(double q);
    static QString amountText(Money m);

    // Recomputes the running columns of every goods item's card in place: per goods item one
    // transaction, its rows locked, one ordered read and one write. A failure leaves that item as
    // it was, ends the walk and is told. False then.
    bool refre();
    // The card's built-in design (type 94), from the subsystem's registration.
    static void registerDesigns();

private:
    // A goods or person code box left: emptied when blank, 0 or not a number; unknown, told and
    // focused again. True when the code names a row (its name taken).
    bool codeExit(QString &code, QString &name, const QString &lookup, const QString &unknown, const QString &box);
    void fillReport(report::Report &r);
    bool showThroughChoice(bool printing);
    void applySort();
};

extern QPointer<Tkard_anf> kard_anf;
