// The weighing-scale choice: whether a scale is active, which one is meant and its type code and
// database; with both scales active a small dialog (through the modal hook) lets the user choose.
#pragma once

#include <QDialog>
#include <QString>

class QTableWidget;

struct TTSelectedSavle {
    bool isactiveScale = false;
    bool isshowNumberEdtScale = false;
    QString ConnectionStrScale;
    QString ScaleName;
    QString idSacle;   // type code of the chosen scale; blank when none was chosen
};

class TSelectScale_frm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectScale_frm(QWidget *parent = nullptr);

    static void GetScaleNumber(bool showForm, TTSelectedSavle &out);
    static QString GetNameScale(int code);

    QTableWidget *DBGridEh1 = nullptr;
    // The chosen row, 1 or 2.
    int chosenRow() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
