#include "treasury/paid/checkbooks/Checkque_Pardakhti_Checkbook_list_Frm.h"

#include "core/db/Permissions.h"
#include "core/db/dataAudit.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "treasury/paid/IssuedCheque.h"
#include "treasury/paid/checkbooks/ChequeBook.h"
#include "treasury/paid/checkbooks/Checkque_Pardakhti_Checkbook_Get_frm.h"

#include <QDialog>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

QPointer<TCheckque_Pardakhti_Checkbook_list_Frm> Checkque_Pardakhti_Checkbook_list_Frm;

namespace paid_checkbook_list_detail {

// Actions and buttons with the flag that bars them when set.
const struct {
    const char *name;
    int flag;
} kActionFlags[] = {
    {"NewCheckBook_Act", 1529},   {"EditcheckBook_act", 1531},   {"ViewcheckBook_act", 1530},
    {"DeleteCheckBook_act", 1532}, {"btn_ExcelBooks", 1534}, {"btn_ExcelChecks", 1534},
};

const QString kBooksSql = QStringLiteral(
    "SELECT b.id, b.getdate, bk.name AS bankname, bk.shobe AS shobename, bk.num_h AS accountnumber, b.checknumberstart, "
    "b.checknumberend, b.seriesnumber, b.description, b.idbank "
    "FROM checkque_pardakhti_checkbook b "
    "LEFT JOIN LATERAL (SELECT name, shobe, num_h FROM bank WHERE code = b.idbank LIMIT 1) bk ON true ORDER BY b.id");

}


TCheckque_Pardakhti_Checkbook_list_Frm::TCheckque_Pardakhti_Checkbook_list_Frm(QObject *parent) : TDocumentController(parent) {}

TCheckque_Pardakhti_Checkbook_list_Frm::~TCheckque_Pardakhti_Checkbook_list_Frm() = default;

int TCheckque_Pardakhti_Checkbook_list_Frm::currentBookId() const { return bookValue(QStringLiteral("id")).toInt(); }

QVariant TCheckque_Pardakhti_Checkbook_list_Frm::bookValue(const QString &column) const
{
    if (currentBook < 0 || currentBook >= books_.rowCount())
        return {};
    return books_.record(currentBook).value(column);
}

void TCheckque_Pardakhti_Checkbook_list_Frm::FormShow()
{
    for (const auto &a : paid_checkbook_list_detail::kActionFlags)
        enabled_[QString::fromLatin1(a.name)] = Permissions::allowed(a.flag);
    OpenBooks();
    if (isForSelect) {
        if (idBankForSelect > 0)
            locateBank(idBankForSelect);
        edt_search = CheckNumberForSelect;
        focused = QStringLiteral("edt_search");
        tab = BlankChecks;
        OpenChecks();
    }
    if (idBankForFilter > 0) {
        if (locateBank(idBankForFilter)) {
            idBankForFilter = -1;
            OpenChecks();
        } else {
            NewCheckBook_ActExecute();
        }
    }
    emit rowsChanged();
}

void TCheckque_Pardakhti_Checkbook_list_Frm::OpenBooks(int keepId)
{
    QSqlQuery q(connection());
    if (!q.exec(paid_checkbook_list_detail::kBooksSql))
        tell(q.lastError().text(), 1);
    books_.setQuery(std::move(q));
    currentBook = books_.rowCount() > 0 ? 0 : -1;
    if (keepId > 0)
        locate(keepId);
    OpenChecks();
}

bool TCheckque_Pardakhti_Checkbook_list_Frm::locate(int bookId)
{
    for (int r = 0; r < books_.rowCount(); ++r)
        if (books_.record(r).value(QStringLiteral("id")).toInt() == bookId) {
            currentBook = r;
            return true;
        }
    return false;
}

bool TCheckque_Pardakhti_Checkbook_list_Frm::locateBank(int bankId)
{
    for (int r = 0; r < books_.rowCount(); ++r)
        if (books_.record(r).value(QStringLiteral("idbank")).toInt() == bankId) {
            currentBook = r;
            return true;
        }
    return false;
}

void TCheckque_Pardakhti_Checkbook_list_Frm::setCurrentBook(int row)
{
    if (row == currentBook || row < 0 || row >= books_.rowCount())
        return;
    currentBook = row;
    OpenChecks();
    emit rowsChanged();
}

void TCheckque_Pardakhti_Checkbook_list_Frm::OpenChecks()
{
    leaves_.clear();
    currentLeaf = -1;
    if (books_.rowCount() == 0 || currentBook < 0)
        return;
    QString sql = QStringLiteral("SELECT id, checknumber, seriesnumber, statuscurrentcheckquestring, statuscurrentcheckque "
                                 "FROM checkque_pardakhti WHERE idcheckbook = ?");
    QVariantList args{currentBookId()};
    const QString search = edt_search.trimmed();
    if (!search.isEmpty()) {
        sql += QStringLiteral(" AND strpos(checknumber, ?) > 0");
        args << search;
    }
    if (tab == IssuedChecks) {
        sql += QStringLiteral(" AND coalesce(statuscurrentcheckque, 0) <> ?");
        args << int(FTCheckPar_NotIssued);
    } else if (tab == BlankChecks) {
        sql += QStringLiteral(" AND coalesce(statuscurrentcheckque, 0) = ?");
        args << int(FTCheckPar_NotIssued);
    }
    sql += QStringLiteral(" ORDER BY id");
    QSqlQuery q(connection());
    q.prepare(sql);
    for (const QVariant &a : args)
        q.addBindValue(a);
    if (!q.exec())
        tell(q.lastError().text(), 1);
    leaves_.setQuery(std::move(q));
    currentLeaf = leaves_.rowCount() > 0 ? 0 : -1;
}

void TCheckque_Pardakhti_Checkbook_list_Frm::edt_searchChange(const QString &text)
{
    edt_search = text;
    OpenChecks();
    emit rowsChanged();
}

void TCheckque_Pardakhti_Checkbook_list_Frm::tabChange(int index)
{
    tab = index;
    OpenChecks();
    emit rowsChanged();
}

void TCheckque_Pardakhti_Checkbook_list_Frm::leafDoubleClick(int row)
{
    if (!isForSelect || row < 0 || row >= leaves_.rowCount())
        return;
    const QSqlRecord leaf = leaves_.record(row);
    if (leaf.value(QStringLiteral("statuscurrentcheckque")).toInt() != FTCheckPar_NotIssued) {
        tell(QStringLiteral("چک خام نیست."), 1);
        return;
    }
    idBankForSelect = bookValue(QStringLiteral("idbank")).toInt();
    SerinumberForSelect = bookValue(QStringLiteral("seriesnumber")).toString();
    CheckNumberForSelect = leaf.value(QStringLiteral("checknumber")).toString();
    idCheckForSelect = leaf.value(QStringLiteral("id")).toLongLong();
    ModalResult = 1;
    emit closeRequested();
}

int TCheckque_Pardakhti_Checkbook_list_Frm::runEditor(int idCheckBook, bool forView, bool prefillBank, int *savedId)
{
    TCheckque_Pardakhti_Checkbook_Get_frm editor;
    editor.idCheckBook = idCheckBook;
    editor.isForView = forView;
    editor.setEnabled(QStringLiteral("btn_select_bank"), !ShowFromBank);
    if (prefillBank)
        editor.edt_CodeBank = QString::number(idBankForFilter);
    if (!openSub(QStringLiteral("TCheckque_Pardakhti_Checkbook_Get_frm"), editor))
        return 0;
    if (savedId)
        *savedId = editor.idCheckBook;
    return editor.ModalResult;
}

void TCheckque_Pardakhti_Checkbook_list_Frm::NewCheckBook_ActExecute()
{
    if (!enabled(QStringLiteral("NewCheckBook_Act")))
        return;
    int saved = 0;
    if (runEditor(0, false, idBankForFilter > 0, &saved) == 1)
        OpenBooks(saved);
    emit rowsChanged();
}

void TCheckque_Pardakhti_Checkbook_list_Frm::EditcheckBook_actExecute()
{
    if (!enabled(QStringLiteral("EditcheckBook_act")) || books_.rowCount() == 0)
        return;
    const int id = currentBookId();
    if (runEditor(id, false, false, nullptr) == 1)
        OpenBooks(id);
    emit rowsChanged();
}

void TCheckque_Pardakhti_Checkbook_list_Frm::ViewcheckBook_actExecute()
{
    if (!enabled(QStringLiteral("ViewcheckBook_act")) || books_.rowCount() == 0)
        return;
    const int id = currentBookId();
    if (runEditor(id, true, false, nullptr) == 1)
        OpenBooks(id);
    emit rowsChanged();
}

void TCheckque_Pardakhti_Checkbook_list_Frm::DeleteCheckBook_actExecute()
{
    if (!enabled(QStringLiteral("DeleteCheckBook_act")) || books_.rowCount() == 0)
        return;
    if (ask(QStringLiteral("از حذف كردن دسته چک انتخاب شده مطمئن هستيد ؟"), 0, 2, 2) != 1)
        return;
    TCheckque_Pardakhti_Checkbook book(currentBookId(), connection());
    if (!book.IsError && book.DeleteCheckBook()) {
        TdataAudit::DaysEventOn(connection(), 449, book.id, {});
        OpenBooks();
    } else if (book.IsError) {
        tell(book.ErrorMessage, 1);
    }
    emit rowsChanged();
}

bool TCheckque_Pardakhti_Checkbook_list_Frm::canExport(bool leavesGrid) const
{
    return enabled(leavesGrid ? QStringLiteral("btn_ExcelChecks") : QStringLiteral("btn_ExcelBooks"))
           && (leavesGrid ? leaves_.rowCount() : books_.rowCount()) > 0;
}
