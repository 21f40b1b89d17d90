// The automatic voucher's controller: the kind boxes and their header boxes, the limits, and the
// collector that asks Darg kind by kind for the unposted documents into the pending list
// tmpsabtsanad. It works with no window (the persons' turnover tree drives it unseen);
// TsanadautoForm shows it. One automatic voucher at a time per company: the controller holds an
// advisory lock named for the company on its connection while it lives.
#pragma once

#include "core/values/Money.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Tsanadauto : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kFormName = "sanadauto";

    explicit Tsanadauto(QObject *parent = nullptr);
    ~Tsanadauto() override;

    // A check box of the form as the controller keeps it.
    struct Box {
        QString caption{};
        bool checked = false;
        bool shown = true;
        bool enabled = true;
    };
    QMap<QString, Box> boxes;   // kind boxes and header boxes by name

    // Whether this controller holds the company's automatic voucher; false when another user has
    // it (the form does not open then).
    bool locked() const { return locked_; }
    // Takes the company's lock; false (and nothing else done) when another connection holds it.
    bool takeLock();
    static QString busyText();

    // Visibility and enabled state by module mark, car tab, cheque model and setting 384; the
    // three date fields get today. Called when the form is created.
    void FormCreate();
    // Whether the main window shows its car-dealership tab (set before FormCreate; by default
    // the main window's rule).
    bool carTabShown = false;

    // Limits: RadioButton1 the date limit (MaskEdit1 to MaskEdit2), RadioButton2 the number limit
    // (Edit3 to Edit4). Ticking one unticks the other.
    bool RadioButton1 = false, RadioButton2 = false;
    QString MaskEdit1{}, MaskEdit2{}, MaskEdit3{}, Edit2{};
    QString Edit3 = QStringLiteral("0"), Edit4 = QStringLiteral("0");
    void setDateLimit(bool on);
    void setNumberLimit(bool on);
    // Where the focus is when the collector runs (its date validation reads it).
    enum class Focus { Other, FromDate, ToDate, VoucherDate, Description };
    Focus focus = Focus::Other;
    int NumEdit1 = 0;   // "تعداد ضمائم :": rows listed by the last collection
    Money footerSum;    // the grid's footer: the sum of mablagh over the listed rows

    // A box's click handler: sets it and applies a header box's rule to its members.
    void setBox(const QString &name, bool checked);
    bool checked(const QString &name) const { return boxes.value(name).checked; }
    // "انتخاب همه".
    void CheckBox2Click();
    // The row-selection box: marks or unmarks every listed row (by tmpsabtsanad.r).
    bool ChAllRowselect = false;
    QSet<int> markedRows;
    void ChAllRowselectClick(bool on);

    // The collector. withSender: the button or Enter (refusal for closing vouchers, the focused
    // date's validation and emptying the list first); without: as another form calls it.
    // False when it stopped (a refusal, an invalid date, a refusal of Darg).
    bool SpeedButton1Click(bool withSender = true);
    // The procedure the collector calls ("darg"; a caller may point it at another of the same shape).
    QString procedure = QStringLiteral("darg");

    // Saving (each makes its vouchers through Darg's posting mode and tells the outcome): all in one
    // voucher, one per day, one per month, one per kind text. False when the command stopped before
    // or at a refusal. `savingEnabled` is false only while a command runs.
    bool BitBtn1Click();
    bool btnSaveWithDayClick();
    bool BtnSavelWithMonthClick();
    bool btnSaveWithTypeClick();
    bool savingEnabled = true;
    // F5: removes the marked rows (none marked: the current row); F8: empties the list.
    void SpeedButton2Click(int currentRow = 0);
    void SpeedButton6Click();
    // "yyyy/mm/dd" of the last day of the date's solar month; the month's name (empty outside 1..12).
    static QString LastDayOfSolarMonth(const QString &solarDate);
    static QString SolarMonthName(int month);
    // The vouchers the last saving command made, in order.
    QList<int> madeVouchers;

    // The listed rows as the grid shows them.
    static QString gridQuery();
    // Closing: empties the pending list and gives the lock back.
    void close();

signals:
    void rowsChanged();

private:
    bool isShown(const QString &name) const { return boxes.value(name).shown; }
    void setShown(const QStringList &names, bool shown);
    void applyHeader(const QString &header, bool on);
    bool runDarg(int code, const QString &d1, const QString &d2, QString *error);
    void refreshCount();
    bool commonStart();
    struct Group {
        QString where;        // condition on tmpsabtsanad picking the group's rows
        QVariantList binds;
        QString d1, d2, d3;
    };
    // Posts one group as one voucher; its code, or 0 with the refusal in *error.
    int postGroup(const Group &g, QString *error);
    bool balanced(int code);
    bool saveGroups(const QList<Group> &groups);
    int typ_ = 1;
    QSqlDatabase db_;
    bool locked_ = false;
    bool closed_ = false;
};

extern QPointer<Tsanadauto> sanadauto;
