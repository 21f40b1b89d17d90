// The cheque-book leaf picker of the old-model issue form: the blank leaves of one bank, narrowed
// by the typed number; Enter or a double-click chooses, Esc cancels. Opened as the issue form's
// sub-document "TChequeLeafPicker". Stands in for the cheque-book list in picker mode.
#pragma once

#include "treasury/paid/cheques_old/IssuedChequeStore.h"

#include <QDialog>
#include <QList>
#include <optional>

class QLineEdit;
class QTableWidget;
class TDocumentController;

class TChequeLeafPicker : public QDialog {
    Q_OBJECT
public:
    TChequeLeafPicker(int bank, const QString &search, QWidget *parent = nullptr);

    QLineEdit *search = nullptr;
    QTableWidget *grid = nullptr;
    // Re-reads the leaves for the search text.
    void refresh();
    // Chooses the current leaf and closes with OK; nothing when the list is empty.
    void choose();
    std::optional<OldIssuedCheques::Row> chosen() const { return chosen_; }

    // What the picker is asked and what it answers.
    class Choice : public QObject {
    public:
        int bank = 0;
        QString search{};
        std::optional<OldIssuedCheques::Row> chosen{};
    };
    // Opens the picker as `asker`'s sub-document; the chosen leaf, none when cancelled.
    static std::optional<OldIssuedCheques::Row> pick(TDocumentController &asker, int bank, const QString &search);
    // The picker over a choice, for the registry.
    static QWidget *view(Choice &choice);

private:
    int bank_ = 0;
    QList<OldIssuedCheques::Row> rows_;
    std::optional<OldIssuedCheques::Row> chosen_;
};
