// TExEdit: the number, amount and text field of every form (digit groups while typing,
// character filters, Enter to the next field, a highlight while focused).
#pragma once

#include "core/ui/EditKeys.h"
#include "core/values/Money.h"

#include <QLineEdit>
#include <QStringList>

class TExEdit : public QLineEdit {
    Q_OBJECT
public:
    enum TFilterKind { fkAll, fkNumber, fkString };
    enum TFNumType { ftMoney, ftReal, ftInt, ftNone };
    enum TCaseMode { cmUpper, cmLower, cmFirst };

    explicit TExEdit(QWidget *parent = nullptr);

    TFilterKind FilterKind = fkAll;
    TFNumType FNumType = ftNone;
    TCaseMode CaseMode = cmLower;
    bool ZeroOnExit = false;
    QColor InnerColor = QColor(0xFF, 0xFF, 0xA7);   // background while focused

    const QStringList &About() const { return about_; }
    void setAbout(const QStringList &) {}   // informational; assignments are ignored
    TAlignment Alignment() const { return alignment_; }
    void setAlignment(TAlignment alignment);

    // The text without ",", trimmed.
    QString CurText() const;
    // Readers of CurText; 0 when it is empty. They raise EConvertError for a text that is not
    // a number (Persian digits read as numbers).
    int ToInt() const;
    qint64 ToInt64() const;
    Money ToCurr() const;
    double ToFloat() const;
    // True when the raw text is empty.
    bool IsEmpty() const { return text().isEmpty(); }

    // "," between groups of three digits of the integer part (sign and fraction kept).
    static QString Seprator(const QString &text);
    // Every "," removed, trimmed.
    static QString DelComa(const QString &text);

signals:
    // The form's change handler: first with the text as typed, then, in amount fields, once
    // more with the regrouped text.
    void changed(const QString &text);
    void entered();
    void exited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool accepts(QChar c) const;
    void textWasChanged(const QString &text);

    const QStringList about_;
    TAlignment alignment_ = taLeftJustify;
    FocusColor focus_;
};
