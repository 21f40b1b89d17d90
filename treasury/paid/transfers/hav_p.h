// Thav_p: the paid bank transfers list, until it is built in full (controller working unseen;
// view Thav_pForm): every transfer with its payee, F2 a new one, F3 review, F4 edit, F5 delete,
// Esc closes (the view). Loading a stored transfer into the editor (Review), saving a stand-alone one
// (save_HavaleP) and the delete rules are here too. Each editor is made for one use and shown
// through openSub.
#pragma once

#include "core/ui/DocumentController.h"

#include <QPointer>
#include <QSqlQueryModel>
#include <functional>

class Thavp;

class Thav_p : public TDocumentController {
    Q_OBJECT
public:
    explicit Thav_p(QObject *parent = nullptr);
    ~Thav_p() override;

    // On showing: the list read.
    void FormShow();
    // Re-reads the list and makes the row of `code` current (0: the last row).
    void requery(int code = 0);
    // The Code of the current row; 0 for none.
    int current() const;

    void BitBtn1Click();   // F2 new
    void BitBtn3Click();   // F3 review
    void BitBtn2Click();   // F4 edit
    void BitBtn4Click();   // F5 delete

    // True while a new transfer is entered.
    bool va = false;

    // The list's rows and the current one (-1 for none).
    QSqlQueryModel rows;
    int row = -1;
    void setCurrentRow(int r) { row = r; }
    // The buttons (and their keys) follow the rights 72 to 75.
    bool enabled(const QString &control) const;
    QString focused{};
    // The view follows the rows after each step.
    std::function<void()> refreshView{};

    // Fills the editor from the stored transfer; false when there is none.
    static bool Review(Thavp &editor, int code);
    // Stores the accepted editor's transfer as kind "l" (Codex 0: a new one); its Code, or 0 after
    // telling why it was not stored.
    static int save_HavaleP(Thavp &editor, int Codex);
    // The edit refusals (no row, another document's transfer), told; true when it may be edited.
    static bool mayEdit(int code);
    // The delete: refusals, the question, then the delete; true when deleted.
    static bool deleteTransfer(int code);

private:
    // Opens an editor (mode 1 new or edit, 5 review); after OK stores it.
    void openEditor(int code, bool review);
};

extern QPointer<Thav_p> hav_p;
