// The cash box list "ليست صندوق ها" and cash box picker: cash boxes with their opening and
// current balances, new, edit, review, delete and print. As a picker (test_show 11111) a double
// click ends it with result 10 and test_show 10; the caller reads Adoq_Sandoghcod.
#pragma once

#include "core/ui/FirstForm.h"

#include <QPointer>

class QLabel;
class QPushButton;
class QSqlQueryModel;
class QTableView;

class TFrm_ListSandogh : public TFirstForm {
    Q_OBJECT
public:
    explicit TFrm_ListSandogh(QWidget *parent = nullptr);

    int test_show = 0;
    // The chosen row's number (cod) after a pick.
    int Adoq_Sandoghcod = 0;

    void FormShow() override;
    void reload(int keepRow = 0);
    void newBox();
    void editBox();
    void reviewBox();
    void deleteBox();
    void print();
    void pick();
    int rowCount() const;
    bool moveTo(int cod);
    QVariant field(const QString &column) const;

    QTableView *grid = nullptr;
    QPushButton *btnNew = nullptr, *btnReview = nullptr, *btnEdit = nullptr, *btnDelete = nullptr, *btnPrint = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openEditor(bool isNew, bool review);
    QSqlQueryModel *model_ = nullptr;
    QLabel *footer_ = nullptr;
};

extern QPointer<TFrm_ListSandogh> Frm_ListSandogh;
