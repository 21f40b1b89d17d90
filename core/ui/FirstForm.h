// TFirstForm: the base of the program's forms. A top-level window with its own task-bar entry,
// centred on the main window, that handles the keys once for every form: the function keys and
// Esc call the handlers a form binds (Esc closes the form when it binds none), Enter moves to the
// next field, Tab leaves a grid whose rows are only chosen, and "+" or a letter in a code field
// opens that field's picker (any key in a goods field). The form sees the keys before its
// controls, as a grid would otherwise take F2. Wherever the focus goes, scroll areas show it; a
// form whose show steps focus nothing starts on its first field.
// A form shown while a modal window is up (the goods record from the goods list) becomes that
// window's child for as long as it shows: modal over it, on top and focused; hidden, it gives
// that window the keys back on its field. A form's window is never disabled with the window it
// is a child of.
#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <functional>

class QLineEdit;

class TFirstForm : public QDialog {
    Q_OBJECT
public:
    explicit TFirstForm(QWidget *parent = nullptr);
    ~TFirstForm() override;

    // Does nothing; descendants call it from their own show handling.
    virtual void FormShow() {}

    // A handler for F2 to F12 or Esc (Qt::Key_F2, ..., Qt::Key_Escape); an empty one unbinds.
    void bindKey(int key, std::function<void()> handler);
    // Enter in `widget` runs `handler` instead of moving to the next field.
    void bindEnter(QWidget *widget, std::function<void()> handler);
    // Enter in `widget` is left to the widget itself (a line edit then ends its editing there).
    void keepEnter(QWidget *widget);
    // Any key in `widget` (Up, Down, ...) runs `handler` before the form's own handling.
    void bindWidgetKey(QWidget *widget, int key, std::function<void()> handler);
    // The code field `code` opens the picker of `kind`; the chosen code and name are written into
    // it and `name`, then `afterPick` runs.
    void bindPicker(QLineEdit *code, int kind, QWidget *name = nullptr, std::function<void()> afterPick = {},
                    int operationType = -1);

    // Enter moves to the next field (true unless a form turns it off).
    bool EnterMovesFocus = true;
    // Ctrl+S opens the form's layout settings (forms that keep a per-user layout turn it on).
    bool CtrlSOpensLayoutSettings = false;

    // The key handling on its own, for a key sent to `target` inside this form; true when used.
    bool handleKey(QWidget *target, QKeyEvent *event);

    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct PickerField {
        int kind = 0;
        QPointer<QWidget> name;
        std::function<void()> afterPick;
        int operationType = -1;
    };
    void centreOnMainWindow();
    void openOverModalWindow();
    void leaveOpener();
    void returnTo(QWidget *opener);
    void focusFirstFieldLater();
    void focusFirstField();
    void keepEnabledOverOpener();
    QHash<int, std::function<void()>> keys_;
    QHash<QPair<QWidget *, int>, std::function<void()>> widgetKeys_;
    QHash<QLineEdit *, PickerField> pickers_;
    QList<QPointer<QWidget>> ownEnter_;
    bool centred_ = false;
    // The modal window this form was shown over, while it shows; it lends the form its parent.
    QPointer<QWidget> opener_;
    // The last widget of this window that had the focus, given it back when the window is enabled
    // again over its opener.
    QPointer<QWidget> focusKept_;
    bool modalityLent_ = false;
    Qt::WindowFlags ownFlags_;
    bool reparenting_ = false;
};
