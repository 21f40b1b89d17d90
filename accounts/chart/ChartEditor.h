// What the account group, general and subsidiary account editors share: the mode their opener
// writes into the hidden status bar, closing once with a modal result, the signals their views
// follow, and a base view that binds F2, Esc and the arrow keys between fields.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/ui/FirstForm.h"

#include <QList>
#include <QPointer>
#include <functional>

class QComboBox;
class QHBoxLayout;
class QPushButton;
class TExEdit;

class TChartEditor : public TDocumentController {
    Q_OBJECT
public:
    using TDocumentController::TDocumentController;

    // The first panel of the hidden status bar `StatusBar1`.
    enum Mode { New, Edit };
    Mode StatusBar1 = New;
    bool isNew() const { return StatusBar1 == New; }

    // Closes the editor with its modal result (QDialog::Accepted or Rejected); only the first
    // call counts.
    void close(int result);
    bool closed() const { return closed_; }

    // A row of a choice box: a key and the name shown for it.
    struct Choice {
        int key = 0;
        QString name;
    };

signals:
    void fieldsChanged();
    void focusField(int field);
    void finished(int result);

protected:
    // The rows of a statement giving a key and a name.
    QList<Choice> choices(const QString &sql) const;

private:
    bool closed_ = false;
};

class TChartEditorForm : public TFirstForm {
    Q_OBJECT
public:
    TChartEditorForm(TChartEditor &editor, QWidget *parent);

protected:
    // The fields: digits only, or any text; at most `maxLength` characters.
    TExEdit *numberField(const char *name, int maxLength);
    TExEdit *textField(const char *name, int maxLength);
    // A choice box of keyed rows, showing `key` (none when it is not among them).
    static void showChoices(QComboBox *box, const QList<TChartEditor::Choice> &choices, int key);
    static int chosenKey(const QComboBox *box);
    // The fields in the order Enter, Down and Up walk them; line edits move on Down and Up.
    void bindFieldOrder(const QList<QWidget *> &fields);
    // "ثبت  F2" and "خروج  Esc" in a row: F2 and the first write the fields into the controller
    // and save, Esc and the second close the editor.
    QHBoxLayout *buttonRow(QPushButton *&save, const char *saveName, QPushButton *&close, const char *closeName,
                           std::function<void()> gatherAndSave);
    void done(int result) override;
    virtual void focusField(int field) = 0;

private:
    QPointer<TChartEditor> editor_;
};
