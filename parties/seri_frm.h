// The invoice series: the list (tbl_master rows of kind 2) by id, name and number, with new,
// review, edit and delete in an entry panel over it; as a picker, Enter, a double-click or
// "انتخاب Enter" chooses the current series. The rules are SeriesStore's.
#pragma once

#include "core/ui/FirstForm.h"
#include "parties/SeriesStore.h"

#include <QPointer>
#include <QVariantMap>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

class Tseri_frm : public TFirstForm {
    Q_OBJECT
public:
    explicit Tseri_frm(QWidget *parent = nullptr);

    int show_test = 0;   // the caller code
    void FormShow() override;
    void New_btnClick();
    void Edit_btnClick();
    void Review_btnClick();
    void close_btnClick();
    void save_btnClick();
    void Del_btnClick();
    void Select_btnClick();
    void Exit_btnClick();
    // A click on a column title: descending, ascending, then the id order (with Ctrl held, one
    // key more of a sort by several columns).
    void sortByColumn(int column);
    // The chosen series (id, name, number); empty until a choice.
    QVariantMap chosen;

    QTableWidget *tbl_master_DBG = nullptr;
    QLabel *countLabel = nullptr;
    QPushButton *New_btn = nullptr, *Review_btn = nullptr, *Edit_btn = nullptr, *Del_btn = nullptr;
    QPushButton *Select_btn = nullptr, *Exit_btn = nullptr;
    QWidget *Panel1 = nullptr;
    QLineEdit *name_edt = nullptr, *num_edt = nullptr;
    QPushButton *save_btn = nullptr, *close_btn = nullptr;

private:
    void reload(int standOn);
    void fill();
    void openPanel(const QString &mode, bool saving);
    void setBrowsing(bool browsing);
    int currentId() const;
    QList<Series> series_;
    QString mode_;   // "new" or "edit" while entering
    bool choosing_ = false;
};

extern QPointer<Tseri_frm> seri_frm;
