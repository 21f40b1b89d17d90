// TCheckque_Pardakhti_Checkbook_list_Frm: the cheque books of the class model (caption "لیست دسته
// چک") with the leaves of the current book, their new, edit, view and delete, and the pick mode
// in which a caller takes one blank leaf. The controller works with no window.
//
// Pick mode: set isForSelect, CheckNumberForSelect (the starting search) and idBankForSelect (the
// bank to stand on, 0 none), through the fields, the registry set-up keys of the same names, or
// the properties; show the view modally. ModalResult 1 (the dialog accepted) means a blank leaf
// was taken: idBankForSelect, CheckNumberForSelect, SerinumberForSelect and idCheckForSelect hold it.
#pragma once

#include "core/ui/DocumentController.h"

#include <QHash>
#include <QPointer>
#include <QSqlQueryModel>
#include <QString>

class TCheckque_Pardakhti_Checkbook_list_Frm : public TDocumentController {
    Q_OBJECT
    Q_PROPERTY(bool isForSelect MEMBER isForSelect)
    Q_PROPERTY(int idBankForSelect MEMBER idBankForSelect)
    Q_PROPERTY(int idBankForFilter MEMBER idBankForFilter)
    Q_PROPERTY(bool ShowFromBank MEMBER ShowFromBank)
    Q_PROPERTY(QString CheckNumberForSelect MEMBER CheckNumberForSelect)
    Q_PROPERTY(QString SerinumberForSelect MEMBER SerinumberForSelect)
    Q_PROPERTY(qint64 idCheckForSelect MEMBER idCheckForSelect)
    Q_PROPERTY(int ModalResult MEMBER ModalResult)
public:
    explicit TCheckque_Pardakhti_Checkbook_list_Frm(QObject *parent = nullptr);
    ~TCheckque_Pardakhti_Checkbook_list_Frm() override;

    bool isForSelect = false;
    int idBankForSelect = 0;
    int idBankForFilter = 0;
    bool ShowFromBank = false;
    QString CheckNumberForSelect{};
    QString SerinumberForSelect{};
    qint64 idCheckForSelect = 0;

    // Tabs of the leaves: all, issued, blank.
    enum Tab { AllChecks = 0, IssuedChecks = 1, BlankChecks = 2 };
    int tab = AllChecks;
    QString edt_search{};
    QString focused{};
    int ModalResult = 0;   // 1 when pick mode took a leaf

    QSqlQueryModel &books() { return books_; }
    QSqlQueryModel &leaves() { return leaves_; }
    int currentBook = -1;
    int currentLeaf = -1;
    int currentBookId() const;
    QVariant bookValue(const QString &column) const;

    // Actions and export buttons by their permission flags.
    bool enabled(const QString &action) const { return enabled_.value(action, false); }

    void FormShow();
    void OpenBooks(int keepId = 0);
    void setCurrentBook(int row);
    void OpenChecks();
    void edt_searchChange(const QString &text);
    void tabChange(int index);
    // The double click on a leaf; only pick mode uses it.
    void leafDoubleClick(int row);

    void NewCheckBook_ActExecute();
    void EditcheckBook_actExecute();
    void ViewcheckBook_actExecute();
    void DeleteCheckBook_actExecute();
    // Whether an export button may run now (permitted and its grid not empty).
    bool canExport(bool leavesGrid) const;

signals:
    void rowsChanged();
    void closeRequested();

private:
    // The book editor, modally: its result and the book it saved.
    int runEditor(int idCheckBook, bool forView, bool prefillBank, int *savedId);
    bool locate(int bookId);
    bool locateBank(int bankId);

    QSqlQueryModel books_, leaves_;
    QHash<QString, bool> enabled_;
};

extern QPointer<TCheckque_Pardakhti_Checkbook_list_Frm> Checkque_Pardakhti_Checkbook_list_Frm;
