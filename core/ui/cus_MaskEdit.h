// Tcus_MaskEdit: a solar date typed day first, then month, then the year's last two digits.
#pragma once

#include <QLineEdit>

class Tcus_MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit Tcus_MaskEdit(QWidget *parent = nullptr);

    bool HaveHint = true;

    // 0 for an empty date, -1 for an invalid one, 1 for a valid one.
    int CheckDate() const;

signals:
    void exited();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    // Where a typed character goes: the selection's start, else the caret.
    int typingPosition() const;
    void setAt(int position, const QString &digits, int caret);
};
