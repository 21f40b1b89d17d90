// TExMaskEdit: solar date entry "yyyy/mm/dd", preset to today.
#pragma once

#include "core/ui/EditKeys.h"

#include <QDate>
#include <QLineEdit>

class TExMaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TExMaskEdit(QWidget *parent = nullptr);

    QColor InnerColor = QColor(0xFF, 0xFF, 0x00);
    TAlignment Alignment() const { return alignment_; }
    void setAlignment(TAlignment alignment);

    // Today's solar date text of a Gregorian date, with its year, two-digit month and day apart.
    static QString Shamsi_Date(const QDate &EnDate, QString &_Sal, QString &_Mah, QString &_Roz);

    // The initial date: year, month and day texts, the whole text, and the same as integers.
    QString Sal, Mah, Roz, Strs;
    int Year = 0, Month = 0, Day = 0;

signals:
    void entered();
    void exited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    TAlignment alignment_ = taLeftJustify;
    FocusColor focus_;
};
