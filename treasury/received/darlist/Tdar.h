// Tdar: the receipt vouchers list ("اسناد دریافتی") and the home of the receipt voucher editor
// (dar_s), which it creates and frees. The list statement with its restriction and search, the
// range check, new, review and edit with their refusals, delete, the instalment receipt, the
// editor's previous and next, and the keys. It works with no window; TdarForm shows it and sets
// the hooks that show the editor.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/values/Money.h"
#include "treasury/received/darlist/DarListSql.h"

#include <QHash>
#include <QPointer>
#include <QSqlQueryModel>
#include <QStringList>
#include <functional>

class Tdar : public TDocumentController {
    Q_OBJECT
public:
    explicit Tdar(QObject *parent = nullptr);
    ~Tdar() override;

    // False while the editor opened from the list is open.
    bool Enabled = true;

    // Filter controls: the restriction box, its kind and bounds, the search kind and text.
    darlist::Filter filter{};
    QString focused{};
    int Size = 790;
    bool is_first = true;
    static QStringList restrictionItems(bool secondNumber);
    static QStringList searchItems(bool secondNumber);
    bool currencyColumnsShown() const;
    bool secondNumberShown() const { return settingOn(468); }

    void FormShow();
    void CheckBox1Click();    // the restriction box
    void ComboBox1Change();   // the restriction kind
    void searchTextChange();
    void searchKindChange();  // the search text is cleared first
    // Whether a key may go into the search text (digits and backspace only for number and amount).
    bool searchAccepts(QChar ch) const;
    enum class Bound { FromDate, ToDate, FromAmount, ToAmount, FromNumber, ToNumber };
    // Leaving a bound field; false when the focus stays in it (an invalid date).
    bool boundExit(Bound bound);
    // Refresh: the conditions of the controls, ordered by voucher or the user's column; the
    // voucher `keepCode` (else the last row) becomes current.
    void ApplyFilter(int keepCode = 0);
    // A wrong range: the message, the kind's bounds put back; false.
    bool CheckRange();

    QSqlQueryModel sql1;
    int row = -1;
    void setCurrentRow(int r);
    QVariant currentValue(const QString &column) const;
    int currentCode() const;
    // The grid's columns (field, title) in order, and its footer.
    static const QList<QPair<QString, QString>> &gridColumns();
    Money columnSum(const QString &column) const;

    // Buttons: new (flag 35), review (36), edit (37), delete (39); the prints (38) wait for theirs.
    void BitBtn1Click();
    void BitBtn4Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn7Click() {}
    void BitBtn5Click() {}
    void BitBtn8Click() {}
    void Gozareshsaze2Click() {}
    // Excel: true when the list has rows (the view writes the grid).
    bool excel_btnClick() const { return sql1.rowCount() > 0; }
    bool enabled(const QString &control) const { return enabled_.value(control, true); }
    void setEnabled(const QString &control, bool on) { enabled_[control] = on; }

    // A new voucher for received instalments of `condition` ("(code = N )" joined by " or").
    void GestD(const QString &personCode, const QString &taf2, bool isGroup, const QString &amount, int person, const QString &condition,
               const QString &description);

    // The editor's arrows: one row back or forward, then edit (its save enabled) or review.
    void Prior();
    void Next();

    // F2 to F8, F11, F12 and Esc; false for a key it does not use.
    bool FormKeyDown(int key);
    void FormClose();
    bool closed = false;

    // Set by the view: the editor shown without blocking, shown modally, the list closed.
    std::function<void()> showEditor{}, showEditorModal{}, closeList{};

private:
    void reopen();
    void afterLoad(bool editing);
    QHash<QString, bool> enabled_;
};

extern QPointer<Tdar> dar;
