/*
 * Keeps the invoice series on screen and passes changes to SeriesStore. reload reads the rows into
 * series_, and fill sorts a copy by the grid's sort keys and rebuilds the grid, where the id in
 * column 0 ties a row back to its series. The list and the entry panel take turns through
 * setBrowsing, and mode_ tells the save whether it adds or changes. FormShow has to run before the
 * window is used, since it sets the first sort and loads the rows. The dialog ends with 1 after a
 * choice, left in chosen, and with 2 on exit.
 */
#include "parties/seri_frm.h"
#include "core/db/Connections.h"
#include "core/db/Session.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/GridSort.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

// Becomes null by itself when the form it points to is destroyed.
QPointer<Tseri_frm> seri_frm;

// Builds the controls and binds the keys but reads no data; the rows come with FormShow.
Tseri_frm::Tseri_frm(QWidget *parent) : TFirstForm(parent)
{
    setObjectName(QStringLiteral("seri_frm"));
    setWindowTitle(QStringLiteral("سري فاکتور"));
    setLayoutDirection(Qt::RightToLeft);
    auto *main = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    // Buttons stand in the bar in the order of these calls. Auto-default is off so that Enter
    // stays free for choosing a series.
    const auto button = [this, bar](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        bar->addWidget(b);
        return b;
    };
    New_btn = button("New_btn", QStringLiteral("F2 جديد"));
    Review_btn = button("Review_btn", QStringLiteral("F3 بازبيني"));
    Edit_btn = button("Edit_btn", QStringLiteral("F4 اصلاح"));
    Del_btn = button("Del_btn", QStringLiteral("F5 حذف"));
    Select_btn = button("Select_btn", QStringLiteral("انتخاب Enter"));
    Select_btn->setEnabled(false);   // the caller enables it
    Exit_btn = button("Exit_btn", QStringLiteral("Esc خروج"));
    bar->addStretch();
    main->addLayout(bar);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *entry = new QGridLayout(Panel1);
    name_edt = new QLineEdit(Panel1);
    name_edt->setObjectName(QStringLiteral("name_edt"));
    name_edt->setMaxLength(100);
    num_edt = new QLineEdit(Panel1);
    num_edt->setObjectName(QStringLiteral("num_edt"));
    num_edt->setMaxLength(3);
    // Limits the number to at most three digits. An empty box also passes, so SeriesStore::save
    // can be given an empty number.
    num_edt->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), num_edt));
    save_btn = new QPushButton(QStringLiteral("ثبت F2"), Panel1);
    save_btn->setObjectName(QStringLiteral("save_btn"));
    close_btn = new QPushButton(QStringLiteral("خروج Esc"), Panel1);
    close_btn->setObjectName(QStringLiteral("close_btn"));
    for (QPushButton *b : {save_btn, close_btn})
        b->setAutoDefault(false);
    entry->addWidget(new QLabel(QStringLiteral("نام"), Panel1), 0, 0);
    entry->addWidget(name_edt, 0, 1);
    entry->addWidget(new QLabel(QStringLiteral("شماره"), Panel1), 1, 0);
    entry->addWidget(num_edt, 1, 1);
    auto *entryButtons = new QHBoxLayout;
    entryButtons->addWidget(save_btn);
    entryButtons->addWidget(close_btn);
    entryButtons->addStretch();
    entry->addLayout(entryButtons, 2, 0, 1, 2);
    Panel1->hide();
    main->addWidget(Panel1);

    tbl_master_DBG = new QTableWidget(0, 3, this);
    tbl_master_DBG->setObjectName(QStringLiteral("tbl_master_DBG"));
    tbl_master_DBG->setHorizontalHeaderLabels({QStringLiteral("رديف"), QStringLiteral("نام"), QStringLiteral("شماره")});
    tbl_master_DBG->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbl_master_DBG->setSelectionMode(QAbstractItemView::SingleSelection);
    tbl_master_DBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbl_master_DBG->verticalHeader()->hide();
    tbl_master_DBG->horizontalHeader()->setStretchLastSection(true);
    tbl_master_DBG->horizontalHeader()->setSectionsClickable(true);
    main->addWidget(tbl_master_DBG, 1);
    countLabel = new QLabel(this);
    countLabel->setObjectName(QStringLiteral("countLabel"));
    main->addWidget(countLabel);

    connect(New_btn, &QPushButton::clicked, this, &Tseri_frm::New_btnClick);
    connect(Review_btn, &QPushButton::clicked, this, &Tseri_frm::Review_btnClick);
    connect(Edit_btn, &QPushButton::clicked, this, &Tseri_frm::Edit_btnClick);
    connect(Del_btn, &QPushButton::clicked, this, &Tseri_frm::Del_btnClick);
    connect(Select_btn, &QPushButton::clicked, this, &Tseri_frm::Select_btnClick);
    connect(Exit_btn, &QPushButton::clicked, this, &Tseri_frm::Exit_btnClick);
    connect(save_btn, &QPushButton::clicked, this, &Tseri_frm::save_btnClick);
    connect(close_btn, &QPushButton::clicked, this, &Tseri_frm::close_btnClick);
    connect(tbl_master_DBG, &QTableWidget::cellDoubleClicked, this, &Tseri_frm::Select_btnClick);
    // The callback needs no keys of its own, because fill reads them from the grid.
    sortByTitles(*tbl_master_DBG, TGridSort::Steps::DescendingAscendingNone, [this](const QList<TSortKey> &) { fill(); });
    // Enter and the double-click above reach Select_btnClick even while its button is disabled;
    // the test at its start makes them do nothing then.
    bindEnter(tbl_master_DBG, [this] { Select_btnClick(); });
    // The keys act on the list while the panel is hidden, on the panel while it shows.
    const auto browsing = [this](std::function<void()> run) {
        return [this, run] {
            if (!Panel1->isVisible())
                run();
        };
    };
    // F2 opens a new entry from the list and saves from the panel. In a review the save button is
    // disabled, so the key does nothing.
    bindKey(Qt::Key_F2, [this] {
        if (!Panel1->isVisible())
            New_btnClick();
        else if (save_btn->isEnabled())
            save_btnClick();
    });
    bindKey(Qt::Key_F3, browsing([this] { Review_btnClick(); }));
    bindKey(Qt::Key_F4, browsing([this] { Edit_btnClick(); }));
    bindKey(Qt::Key_F5, browsing([this] { Del_btnClick(); }));
    // The first Esc closes an open panel; only from the list does it leave the window.
    bindKey(Qt::Key_Escape, [this] {
        if (Panel1->isVisible())
            close_btnClick();
        else
            Exit_btnClick();
    });
    resize(460, 420);
}

// Drops the previous choice and starts by ascending id. The sort keys must be set before reload,
// as fill reads them.
void Tseri_frm::FormShow()
{
    chosen.clear();
    setSortKeys(*tbl_master_DBG, {{0, Qt::AscendingOrder}});
    reload(-1);
    tbl_master_DBG->setFocus();
}

// Reads the series again and stands on the one with the given id, or on the last row when no row
// has it. With ids 1, 2, 5 in id order, reload(2) picks row 1 and reload(-1) picks row 2.
void Tseri_frm::reload(int standOn)
{
    series_ = SeriesStore::list(mainConnection());
    fill();
    int row = tbl_master_DBG->rowCount() - 1;   // the last series unless another is asked for
    for (int r = 0; r < tbl_master_DBG->rowCount(); ++r)
        if (tbl_master_DBG->item(r, 0)->text().toInt() == standOn)
            row = r;
    // An empty list gives row -1, and nothing is selected.
    if (row >= 0)
        tbl_master_DBG->setCurrentCell(row, 0);
}

// Sorts a copy, so series_ keeps the order in which it was read and the grid returns to it when no
// sort key is left.
void Tseri_frm::fill()
{
    QList<Series> shown = series_;
    // Before by a column: numbers and ids as numbers, names as text.
    const auto precedes = [](int column, const Series &a, const Series &b) {
        switch (column) {
        case 1:
            return a.name < b.name;
        case 2:
            return a.number.toInt() < b.number.toInt();
        default:
            return a.id < b.id;
        }
    };
    const QList<TSortKey> keys = sortKeysOf(*tbl_master_DBG);
    // The first key on which two series differ decides; later keys only break ties. With number
    // descending, 20 against 10 fails the first test, passes the second and returns true, so 20
    // comes first. Equal series must return false, as the sort requires, and then keep their read
    // order.
    std::stable_sort(shown.begin(), shown.end(), [&](const Series &a, const Series &b) {
        for (const TSortKey &k : keys) {
            if (precedes(k.column, a, b))
                return k.order == Qt::AscendingOrder;
            if (precedes(k.column, b, a))
                return k.order == Qt::DescendingOrder;
        }
        return false;
    });
    // Has to be read before the rows are cleared; the series is then made current again at
    // whatever row the new order gives it.
    const int before = currentId();
    tbl_master_DBG->setRowCount(0);
    for (const Series &s : shown) {
        const int r = tbl_master_DBG->rowCount();
        tbl_master_DBG->insertRow(r);
        tbl_master_DBG->setItem(r, 0, new QTableWidgetItem(QString::number(s.id)));
        tbl_master_DBG->setItem(r, 1, new QTableWidgetItem(s.name));
        tbl_master_DBG->setItem(r, 2, new QTableWidgetItem(s.number));
        if (s.id == before)
            tbl_master_DBG->setCurrentCell(r, 0);
    }
    countLabel->setText(QString::number(shown.size()));
}

// Does nothing while the entry panel is open, since setBrowsing has the grid disabled then.
void Tseri_frm::sortByColumn(int column)
{
    if (tbl_master_DBG->isEnabled())
        SortGridByColumn(*tbl_master_DBG, column, *titleSortOf(*tbl_master_DBG));
}

// The id in the current row's first column, or 0 when no row is current.
int Tseri_frm::currentId() const
{
    const int r = tbl_master_DBG->currentRow();
    return r >= 0 && tbl_master_DBG->item(r, 0) ? tbl_master_DBG->item(r, 0)->text().toInt() : 0;
}

// Switches between the list and the entry panel: true hides the panel and enables the grid and its
// buttons, false does the reverse.
void Tseri_frm::setBrowsing(bool browsing)
{
    Panel1->setVisible(!browsing);
    tbl_master_DBG->setEnabled(browsing);
    for (QPushButton *b : {New_btn, Review_btn, Edit_btn, Del_btn, Exit_btn})
        b->setEnabled(browsing);
    // Must look at Select_btn before the line below disables it, or the caller's permission to
    // choose would be lost when the panel closes.
    if (!browsing && Select_btn->isEnabled())
        choosing_ = true;   // the caller enabled the choice; it comes back with the list
    Select_btn->setEnabled(browsing && choosing_);
    if (browsing)
        tbl_master_DBG->setFocus();
}

// Opens the entry panel empty for "new", or filled from the current row for the other modes. The
// saving flag decides whether the save button works.
void Tseri_frm::openPanel(const QString &mode, bool saving)
{
    const int r = tbl_master_DBG->currentRow();
    // Edit and review need a current row, whose cells are read below; a new entry does not.
    if (mode != QLatin1String("new") && r < 0) {
        FarsiShowMessage(QStringLiteral("کاربر گرامي سري فاکتوري ثبت نشده است"), mtError);
        return;
    }
    mode_ = mode;
    setBrowsing(false);
    name_edt->setText(mode == QLatin1String("new") ? QString() : tbl_master_DBG->item(r, 1)->text());
    num_edt->setText(mode == QLatin1String("new") ? QString() : tbl_master_DBG->item(r, 2)->text());
    // This is what keeps a review from saving: both F2 and save_btnClick test the button.
    save_btn->setEnabled(saving);
    name_edt->setFocus();
}

void Tseri_frm::New_btnClick() { openPanel(QStringLiteral("new"), true); }
void Tseri_frm::Edit_btnClick() { openPanel(QStringLiteral("edit"), true); }
void Tseri_frm::Review_btnClick() { openPanel(QStringLiteral("review"), false); }
// Typed text is not stored; the next openPanel overwrites it.
void Tseri_frm::close_btnClick() { setBrowsing(true); }

// Stores the entry and returns to the list only on success. After a refusal or an error the panel
// stays open with its text, so the user can correct it and try again.
void Tseri_frm::save_btnClick()
{
    if (session().FiscalYearReadOnly || !save_btn->isEnabled())
        return;
    // Id 0 asks for a new series. For an edit the id is that of the grid's current row, which the
    // user cannot change meanwhile because the grid is disabled.
    const SeriesOutcome o = SeriesStore::save(mainConnection(), mode_ == QLatin1String("edit") ? currentId() : 0, name_edt->text(), num_edt->text());
    // A refusal brings its own message and names the box to return to; anything other than
    // name_edt leads to the number box.
    if (o.refusal) {
        FarsiShowMessage(o.refusal->message, o.refusal->kind);
        if (o.refusal->clearNumber)
            num_edt->clear();
        (o.refusal->focus == QLatin1String("name_edt") ? name_edt : num_edt)->setFocus();
        return;
    }
    if (!o.ok) {
        FarsiShowMessage(o.error.isEmpty() ? QStringLiteral("ثبت اطلاعات انجام نشد") : o.error, mtError);
        return;
    }
    setBrowsing(true);
    // Stands on the saved series, wherever the present sort puts it.
    reload(o.id);
}

// Deletes the current series after a confirmation; a read-only fiscal year or an empty list ends
// it silently.
void Tseri_frm::Del_btnClick()
{
    if (session().FiscalYearReadOnly || !Del_btn->isEnabled())
        return;
    const int id = currentId();
    if (id == 0)
        return;
    QSqlDatabase db = mainConnection();
    // Checked before the question, so the user is not asked to confirm a deletion that would be
    // refused.
    if (const auto refusal = SeriesStore::deleteRefusal(db, id)) {
        FarsiShowMessage(refusal->message, refusal->kind);
        return;
    }
    // Only the answer 1 goes on to delete.
    if (FarsiMessageDlg(QStringLiteral("آيا مايل به حذف رکورد جاري ميباشيد"), mtWarning, 2, 2) != 1)
        return;
    const SeriesOutcome o = SeriesStore::remove(db, id);
    // The removal can still refuse or fail after the earlier check, so its outcome is reported
    // too. The list is read again in each case, to show what the database now holds.
    if (o.refusal)
        FarsiShowMessage(o.refusal->message, o.refusal->kind);
    else if (!o.ok)
        FarsiShowMessage(o.error.isEmpty() ? QStringLiteral("حذف اطلاعات انجام نشد") : o.error, mtError);
    reload(-1);
}

void Tseri_frm::Select_btnClick()
{
    if (!Select_btn->isEnabled())
        return;
    const int r = tbl_master_DBG->currentRow();
    if (r < 0) {
        FarsiShowMessage(QStringLiteral("کاربر گرامي سري فاکتوري ثبت نشده است"), mtError);
        return;
    }
    // Read from the grid's cells, so the columns must match those written by fill. It is set
    // before done(1), so the caller finds it filled when the dialog returns.
    chosen = {{QStringLiteral("id"), tbl_master_DBG->item(r, 0)->text().toInt()},
              {QStringLiteral("name"), tbl_master_DBG->item(r, 1)->text()},
              {QStringLiteral("number"), tbl_master_DBG->item(r, 2)->text()}};
    done(1);
}

// After an exit chosen is still empty, as FormShow cleared it.
void Tseri_frm::Exit_btnClick() { done(2); }
