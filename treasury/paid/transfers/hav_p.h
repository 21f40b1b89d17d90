// Thav_p: the paid bank transfers list, until it is built in full: every transfer with its payee,
// F2 a new one, F3 review, F4 edit, F5 delete, Esc closes. Loading a stored transfer into the
// editor (Review), saving a stand-alone one (save_HavaleP) and the delete rules are here too, and
// work without the window. Each editor is made for one use.
#pragma once

#include "core/ui/FirstForm.h"

#include <QPointer>

class QSqlQueryModel;
class QTableView;
class Thavp;

class Thav_p : public TFirstForm {
    Q_OBJECT
public:
    explicit Thav_p(QWidget *parent = nullptr);
    ~Thav_p() override;

    void FormShow() override;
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
    // Opens an editor (mode 1 new or edit, 5 review) modally; after OK stores it.
    void openEditor(int code, bool review);
    QTableView *grid = nullptr;
    QSqlQueryModel *rows = nullptr;
};

extern QPointer<Thav_p> hav_p;
