/*
 * Shows the stored purchases for picking and keeps the window in step with its Topen_kh
 * controller. The search controls and buttons are bound to the controller's fields and methods;
 * when the controller emits changed, the form refreshes and fill redraws the grid from
 * controller.rows. Double-clicks, title sorts and keys travel the other way, as calls into the
 * controller. Model row i stands for controller.rows[i], so a grid row number can be handed to
 * choose as it is.
 */
#include "purchases/opening/Topen_khForm.h"
#include "core/ui/GridSort.h"
#include "core/values/Amounts.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// Column, field to sort by, title.
const QList<std::pair<const char *, const char *>> kColumns = {
    {"numkh", "شماره فاكتور"}, {"numsanad", "ش.سند"}, {"date1", "تاريخ"}, {"namekamel", "فروشنده"},
    {"cherk", "شركت"},         {"mabkol", "مبلغ كل فاكتور"}, {"mabkhales", "مبلغ خالص"},
};

}

// The grid and model must exist before build, which places the grid by its pointer. The filters on
// the two search controls come after build, because named can find them only once they have been
// made.
Topen_khForm::Topen_khForm(Topen_kh &c, QWidget *parent) : TBoundForm(c, parent)
{
    setObjectName(QStringLiteral("open_kh"));
    setWindowTitle(QStringLiteral("       باز كردن رسيد خريد"));
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    model_ = new QStandardItemModel(this);
    grid_->setModel(model_);
    // Lets eventFilter see the grid's keys before the view handles them.
    grid_->installEventFilter(this);
    build({
        panel("search", QString()).flags(bound::Plain).span(2),
        combo("ComboBox1").items({QStringLiteral("شماره فاکتور"), QStringLiteral("فروشنده"), QStringLiteral("شركت"), QStringLiteral("تاريخ"),
                                  QStringLiteral("مبلغ کل فاکتور"), QStringLiteral("شرح فاكتور")})
            .index(&Topen_kh::ComboBox1).in("search").at(0, 0).change(&Topen_kh::ComboBox1Change),
        edit("sern", &Topen_kh::sern, 40).caption(QStringLiteral("جستجو")).in("search").at(0, 1).change(&Topen_kh::sernChange),
        widget("DBGrid1", grid_).tall(1).span(2),
        label("Label1", &Topen_kh::Label1).caption(QStringLiteral("  توضيحات")),
        button("BitBtn2", QStringLiteral("باز كردن فاكتور"), &Topen_kh::BitBtn2Click).bar(),
        button("Button1", QStringLiteral("محاسبه مبلغ خالص"), &Topen_kh::Button1Click).bar(),
        button("BitBtn3", QStringLiteral("خروج Esc"), &Topen_kh::BitBtn3Click).bar(),
    });
    named(QStringLiteral("sern"))->installEventFilter(this);
    named(QStringLiteral("ComboBox1"))->installEventFilter(this);
    afterRefresh_ << [this] { fill(); };
    connect(&c, &Topen_kh::changed, this, [this] { refresh(); });
    // The clicked row becomes current first, because BitBtn2Click opens controller.current and
    // knows nothing of the grid's selection.
    connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        controller.choose(i.row());
        act(&Topen_kh::BitBtn2Click);
    });
    // Keys arrive as column numbers and leave as field names in the same order, so the first still
    // decides. Column 2 descending, then column 4 ascending, becomes date1 with true and cherk
    // with false.
    sortByTitles(*grid_, TGridSort::Steps::AscendingDescending, [this](const QList<TSortKey> &keys) {
        QList<std::pair<QString, bool>> byField;
        for (const TSortKey &k : keys)
            if (k.column < kColumns.size())
                byField << std::pair{QString::fromLatin1(kColumns[k.column].first), k.order == Qt::DescendingOrder};
        act([this, byField] { controller.sortByKeys(byField); });
    });
    // Fits a 1366-pixel screen with every column readable.
    resize(1000, 600);
}

// The cells must follow the order of kColumns: titles, sort fields and the totals at columns 0, 5
// and 6 go by position.
void Topen_khForm::fill()
{
    // clear drops the titles along with the rows, so the columns are set up again each time.
    model_->clear();
    model_->setColumnCount(kColumns.size());
    for (int i = 0; i < kColumns.size(); ++i)
        model_->setHeaderData(i, Qt::Horizontal, QString::fromUtf8(kColumns[i].second));
    Money total, net;
    for (const Topen_kh::Row &r : controller.rows) {
        QList<QStandardItem *> items;
        // A numsanad of 0 shows as an empty cell. Amounts are rounded to whole units with halves
        // going to the even side: 10.5 shows as 10 and 11.5 as 12.
        for (const QString &t : {QString::number(r.numkh), r.numsanad ? QString::number(r.numsanad) : QString(), r.date1, r.namekamel, r.cherk,
                                 TAmounts::vel(r.mabkol.roundHalfEven(0).toString()), TAmounts::vel(r.mabkhales.roundHalfEven(0).toString())})
            items << new QStandardItem(t);
        model_->appendRow(items);
        // The unrounded amounts are summed and rounded once at the end, so a total can differ from
        // its cells: three rows of 0.4 show 0 each but total 1.
        total += r.mabkol;
        net += r.mabkhales;
    }
    // The footer: the count, the amounts' sums.
    model_->setHeaderData(0, Qt::Horizontal, QStringLiteral("شماره فاكتور (%1)").arg(controller.rows.size()));
    model_->setHeaderData(5, Qt::Horizontal, QStringLiteral("مبلغ كل فاكتور (%1)").arg(TAmounts::vel(total.roundHalfEven(0).toString())));
    model_->setHeaderData(6, Qt::Horizontal, QStringLiteral("مبلغ خالص (%1)").arg(TAmounts::vel(net.roundHalfEven(0).toString())));
    // Rebuilding the model loses the view's selection, so it is restored from the controller. An
    // empty list has current -1 and selects nothing.
    if (controller.current >= 0 && controller.current < model_->rowCount()) {
        grid_->setCurrentIndex(model_->index(controller.current, 0));
        grid_->selectRow(controller.current);
    }
}

// Returning true consumes the key; whatever is not handled here goes on to the base class.
bool Topen_khForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == grid_) {
            if (grid_->currentIndex().isValid())
                controller.choose(grid_->currentIndex().row());
            if (enter) {
                act(&Topen_kh::BitBtn2Click);
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                act(&Topen_kh::BitBtn3Click);
                return true;
            }
        } else if (watched == named(QStringLiteral("sern"))) {
            // A printable character that the search kind refuses is swallowed before the edit gets
            // it. Arrows and Backspace carry no printable text, so they skip this test.
            if (!key->text().isEmpty() && key->text().at(0).isPrint() && !controller.sernKeyPress(key->text().at(0)))
                return true;
            if (enter || key->key() == Qt::Key_Down) {
                grid_->setFocus();
                return true;
            }
            if (key->key() == Qt::Key_Up) {
                named(QStringLiteral("ComboBox1"))->setFocus();
                return true;
            }
        } else if (watched == named(QStringLiteral("ComboBox1")) && enter) {
            named(QStringLiteral("sern"))->setFocus();
            return true;
        }
    }
    return TBoundForm::eventFilter(watched, event);
}

// Receives F11 and F12 when the focused control has left them unhandled.
void Topen_khForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F11) {
        named(QStringLiteral("ComboBox1"))->setFocus();
        return;
    }
    if (event->key() == Qt::Key_F12) {
        named(QStringLiteral("sern"))->setFocus();
        return;
    }
    TBoundForm::keyPressEvent(event);
}
