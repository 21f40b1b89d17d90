/*
 * Keeps the titles in tb_karkhane through a list window and a one-title editor, both split into a
 * controller that holds the state and a form that draws it. The search fields decide what is
 * loaded into group_QUR, and row is the index of the current entry; the form copies both into its
 * table on refresh and writes the user's selection back to row. Adding, editing and viewing go
 * through the editor, after which the list is read again. As a picker, the list closes with
 * accepted set and the title in chosenTitle. A read-only fiscal year blocks changes but not
 * viewing or choosing.
 */
#include "sales/invoice/trade/tabaghe_tolid.h"
#include "core/db/Globals.h"
#include "core/db/SearchCondition.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"

#include <QHeaderView>
#include <QSqlQuery>
#include <QTableWidget>

QPointer<Ttabaghe_tolid> tabaghe_tolid;

// Refuses an empty title at once, then tests for a duplicate and writes inside one transaction. A
// refusal or an error leaves the window open with the text as typed; accepted and closed are set
// together, and only after the commit has succeeded.
void Ttabaghe_tolid_get::BitBtn1Click()
{
    // enabled() looks at saveEnabled alone, so the fiscal year has to be tested here as well.
    if (!saveEnabled || session().FiscalYearReadOnly)
        return;
    const QString title = text_EDT.trimmed();
    if (title.isEmpty()) {
        tell(QStringLiteral("عنوان وارد نشده است"), 1);
        focused = QStringLiteral("text_EDT");
        return;
    }
    QSqlDatabase db = connection();
    Transaction tx(db);
    // Another workstation adding the same title waits here, then sees it: the test and the write
    // are one under the table's lock.
    QString error;
    // PostgreSQL holds this lock until the transaction ends, so it has to come after the
    // transaction starts and before the SELECT. The mode conflicts with itself and with writes,
    // while plain reads of the list go on.
    bool ok = SqlRun::exec(db, QStringLiteral("LOCK TABLE tb_karkhane IN SHARE ROW EXCLUSIVE MODE"), {}, &error);
    // An edited row is left out by its own id, so saving it with an unchanged title is allowed; a
    // new title passes -1 instead. If the lock failed, taken stays false and the failure is
    // reported further down.
    const bool taken = ok
                       && SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM tb_karkhane WHERE trim(title) = ? AND id <> ? LIMIT 1"),
                                         {title, active ? Label2 : -1})
                              .isValid();
    if (taken) {
        tx.rollback();
        tell(QStringLiteral("اين گروه قبلا تعريف شده است"), 1);
        focused = QStringLiteral("text_EDT");
        return;
    }
    // The chain stops at the first failure: a failed lock skips the write, and a failed write
    // skips the commit.
    ok = ok
         && (active ? SqlRun::exec(db, QStringLiteral("UPDATE tb_karkhane SET title = ? WHERE id = ?"), {title, Label2}, &error)
                    : SqlRun::exec(db, QStringLiteral("INSERT INTO tb_karkhane (title) VALUES (?)"), {title}, &error))
         && tx.commit();
    if (!ok) {
        tx.rollback();
        tell(QStringLiteral("خطا در ثبت کارخانه") + QStringLiteral("\n") + error, 1);
        return;
    }
    accepted = closed = true;
}

void Ttabaghe_tolid::FormShow()
{
    // The search mode is set before CMBChange, which empties the search text and loads the list
    // through EDTChange, so the window opens on the full list.
    CMB = 0;
    CMBChange();
    focused = QStringLiteral("jadval");
}

void Ttabaghe_tolid::CMBChange()
{
    EDT.clear();
    EDTChange();
}

// Rebuilds group_QUR from the search fields and puts row back in range. It also serves as the
// reload after an edit or a delete, so the search in force stays applied.
void Ttabaghe_tolid::EDTChange()
{
    const int keep = row;
    group_QUR.clear();
    const QString typed = EDT.trimmed();
    QString where;
    QVariantList values;
    // The id is cast to text because LIKE works on text. With nothing typed, neither branch runs
    // and the whole table is listed.
    if (!typed.isEmpty() && CMB == 0) {
        where = QStringLiteral(" WHERE id::text LIKE ? ESCAPE '\\'");
        values << Search::likeLiteral(typed);
    } else if (!typed.isEmpty()) {
        const SearchCondition text = EliminateSlash(QStringLiteral("title"), typed);
        where = QStringLiteral(" WHERE ") + text.sql;
        values = text.values;
    }
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    if (SqlRun::exec(q, QStringLiteral("SELECT id, COALESCE(title, '') FROM tb_karkhane") + where + QStringLiteral(" ORDER BY id"), values))
        while (q.next())
            group_QUR << Row{q.value(0).toInt(), q.value(1).toString()};
    // The index is kept, not the id. With row 4 current and four rows left, clamp gives 3; a first
    // load starts from -1 and gives 0; an empty list gives -1, which the other methods test for.
    row = group_QUR.isEmpty() ? -1 : std::clamp(keep, 0, int(group_QUR.size()) - 1);
}

// The list is reloaded whether or not the editor saved, so group_QUR may have changed by the time
// this returns and older indexes may point elsewhere.
void Ttabaghe_tolid::openEditor(Ttabaghe_tolid_get &editor)
{
    openSub(QStringLiteral("Ttabaghe_tolid_get"), editor);
    EDTChange();
}

void Ttabaghe_tolid::BitBtn2Click()
{
    if (session().FiscalYearReadOnly)
        return;
    // The editor's defaults, active false and saveEnabled true, make this an insert.
    Ttabaghe_tolid_get editor;
    openEditor(editor);
    // The new title becomes the current row.
    for (int r = 0; editor.accepted && r < group_QUR.size(); ++r)
        if (group_QUR.at(r).title == editor.text_EDT.trimmed())
            row = r;
}

void Ttabaghe_tolid::BitBtn3Click()
{
    if (!session().FiscalYearReadOnly)
        openRow(true);
}

void Ttabaghe_tolid::BitBtn6Click() { openRow(false); }

// Editing and viewing differ only in saveEnabled, which turns off the editor's save button and its
// save method. The id and title are copied before the editor opens, because openEditor rebuilds
// group_QUR.
void Ttabaghe_tolid::openRow(bool editing)
{
    if (row < 0 || row >= group_QUR.size()) {
        tell(QStringLiteral("موردي براي اصلاح موجود نيست"), 1);
        return;
    }
    Ttabaghe_tolid_get editor;
    editor.active = true;
    editor.Label2 = group_QUR.at(row).id;
    editor.text_EDT = group_QUR.at(row).title;
    editor.saveEnabled = editing;
    openEditor(editor);
}

void Ttabaghe_tolid::BitBtn1Click()
{
    if (session().FiscalYearReadOnly)
        return;
    if (row < 0 || row >= group_QUR.size()) {
        tell(QStringLiteral("موردي براي حذف وجود ندارد"), 1);
        return;
    }
    // Only the answer 1 goes on to the delete.
    if (ask(QStringLiteral("                آيا رکورد جاري حذف شود؟"), 3, 2, 2) != 1)
        return;
    QSqlDatabase db = connection();
    SqlRun::exec(db, QStringLiteral("DELETE FROM tb_karkhane WHERE id = ?"), {group_QUR.at(row).id});
    // The reload also moves row: deleting the last of five rows leaves index 4 out of range, and
    // it becomes 3.
    EDTChange();
    focused = QStringLiteral("jadval");
}

void Ttabaghe_tolid::BitBtn4Click()
{
    // Enter and a double-click in the table call this method too, so the test belongs here as well
    // as on the button.
    if (!BitBtn4Enabled)
        return;
    // Choosing from an empty list still closes the window, but with accepted false and chosenTitle
    // untouched.
    accepted = !group_QUR.isEmpty() && row >= 0;
    if (accepted)
        chosenTitle = group_QUR.at(row).title;
    closed = true;
}

Ttabaghe_tolidForm::Ttabaghe_tolidForm(Ttabaghe_tolid &c, QWidget *parent) : TBoundForm(c, parent)
{
    setObjectName(QStringLiteral("tabaghe_tolid"));
    setWindowTitle(QStringLiteral("طبقه بندي توليد"));
    using namespace bound;
    using F = Ttabaghe_tolid;
    jadval = new QTableWidget(this);
    jadval->setObjectName(QStringLiteral("jadval"));
    jadval->setColumnCount(2);
    jadval->setHorizontalHeaderLabels({QStringLiteral("کد"), QStringLiteral("کارخانه")});
    jadval->setEditTriggers(QAbstractItemView::NoEditTriggers);
    jadval->setSelectionBehavior(QAbstractItemView::SelectRows);
    jadval->setSelectionMode(QAbstractItemView::SingleSelection);
    jadval->verticalHeader()->hide();
    jadval->horizontalHeader()->setMinimumSectionSize(40);
    jadval->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    build({
        panel(QStringLiteral("search")).flags(Plain),
        combo(QStringLiteral("CMB")).items(&F::CMBItems).index(&F::CMB).caption(QStringLiteral(" جستجو بر اساس F12 ")).in(QStringLiteral("search"))
            .at(0, 0).change(&F::CMBChange),
        edit(QStringLiteral("EDT"), &F::EDT, 50).caption(QStringLiteral("جستجو F11")).in(QStringLiteral("search")).at(0, 2).change(&F::EDTChange),
        widget(QStringLiteral("jadval"), jadval).tall(1),
        button(QStringLiteral("BitBtn2"), QStringLiteral("F2 جديد"), &F::BitBtn2Click).key(Qt::Key_F2).bar(),
        button(QStringLiteral("BitBtn3"), QStringLiteral("F4 اصلاح"), &F::BitBtn3Click).key(Qt::Key_F4).bar(),
        button(QStringLiteral("BitBtn6"), QStringLiteral("F3 بازبيني"), &F::BitBtn6Click).key(Qt::Key_F3).bar(),
        button(QStringLiteral("BitBtn1"), QStringLiteral("F5 حذف "), &F::BitBtn1Click).key(Qt::Key_F5).bar(),
        button(QStringLiteral("BitBtn4"), QStringLiteral("انتخاب"), &F::BitBtn4Click).bar(),
        button(QStringLiteral("BitBtn5"), QStringLiteral("Esc خروج"), &F::BitBtn5Click).key(Qt::Key_Escape).bar(),
    });
    bindKey(Qt::Key_F11, [this] { named(QStringLiteral("EDT"))->setFocus(); });
    bindKey(Qt::Key_F12, [this] { named(QStringLiteral("CMB"))->setFocus(); });
    const auto pick = [this] { act(&F::BitBtn4Click); };
    bindWidgetKey(jadval, Qt::Key_Return, pick);
    connect(jadval, &QTableWidget::cellDoubleClicked, this, pick);
    bindWidgetKey(jadval, Qt::Key_Delete, [this] { act(&F::BitBtn1Click); });
    // The table's selection is the source of row for edit, delete and choose.
    connect(jadval, &QTableWidget::currentCellChanged, this, [this](int r) { controller.row = r; });
    afterRefresh_ << [this] {
        const Ttabaghe_tolid &t = controller;
        // Refilling the table can move its current cell; without the blocker that would reach the
        // handler above and overwrite the row about to be restored.
        const QSignalBlocker blocker(jadval);
        jadval->setRowCount(int(t.group_QUR.size()));
        for (int r = 0; r < t.group_QUR.size(); ++r) {
            auto *id = new QTableWidgetItem(QString::number(t.group_QUR.at(r).id));
            id->setTextAlignment(Qt::AlignCenter);
            jadval->setItem(r, 0, id);
            jadval->setItem(r, 1, new QTableWidgetItem(t.group_QUR.at(r).title));
        }
        if (t.row >= 0)
            jadval->setCurrentCell(t.row, 1);
    };
    // The list is loaded first, so that the refresh below has rows to draw.
    c.FormShow();
    refresh();
    resize(460, 420);
}

Ttabaghe_tolid_getForm::Ttabaghe_tolid_getForm(Ttabaghe_tolid_get &c, QWidget *parent) : TBoundForm(c, parent)
{
    setObjectName(QStringLiteral("tabaghe_tolid_get"));
    setWindowTitle(QStringLiteral("طبقه بندي توليد"));
    using namespace bound;
    using F = Ttabaghe_tolid_get;
    // A new title starts blank; an edited one keeps the text that openRow put there.
    if (!c.active)
        c.text_EDT.clear();
    build({
        edit(QStringLiteral("text_EDT"), &F::text_EDT, 50).caption(QStringLiteral("عنوان ")),
        button(QStringLiteral("BitBtn1"), QStringLiteral("F2 ذخيره"), &F::BitBtn1Click).key(Qt::Key_F2).bar(),
        button(QStringLiteral("BitBtn2"), QStringLiteral("Esc انصراف"), &F::BitBtn2Click).key(Qt::Key_Escape).bar(),
    });
    refresh();
}
