/*
 * Shows the price levels of one goods item in a small dialog and hands back the level the user
 * takes. PriceLevelChoice::choose fills a controller and has the asking document open it; the
 * form's constructor then calls FormShow, which fills both the controller's rows and a working
 * table. The grid reads that table ordered by id, the order in which rows was built, so a grid row
 * number is also an index into rows. Highlighting, preselection and taking a level depend on that
 * match.
 */
#include "sales/invoice/entry/Frm_show_prices_kala.h"
#include "core/db/Connections.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/ui/AmountColumns.h"
#include "core/ui/Lookups.h"

#include <QBrush>
#include <QColor>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const char *const kPrices[] = {"gey", "geycf", "gey3", "gey4", "gey5"};

// The rows, the buyer's level painted C0DCC0 (blue-green-red), as the viewer highlights it.
class LevelsModel final : public QSqlQueryModel {
public:
    LevelsModel(const TFrm_show_prices_kala &c, QObject *parent) : QSqlQueryModel(parent), c_(c) {}
    QVariant data(const QModelIndex &at, int role) const override
    {
        // Only the background role is answered here; other roles fall through to the query model.
        // The bounds test matters because the model and c_.rows are filled separately.
        if (role == Qt::BackgroundRole && at.isValid() && at.row() < c_.rows.size() && c_.rows.at(at.row()).id == c_.level_choices)
            return QBrush(QColor(0xC0, 0xDC, 0xC0));
        return QSqlQueryModel::data(at, role);
    }

private:
    // A reference, not a copy, so the controller has to outlive the model.
    const TFrm_show_prices_kala &c_;
};
}

bool TFrm_show_prices_kala::FormShow()
{
    rows.clear();
    QSqlDatabase db = connection();
    QSqlQuery k(db);
    // The column order matters to the loop below: prices sit at 0 to 4 and percents at 5 to 9.
    // Level 3 thus reads its price at 2 and its percent at 7.
    SqlRun::exec(k, QStringLiteral("SELECT gey, geycf, gey3, gey4, gey5, darsad1, darsad2, darsad3, darsad4, darsad5 FROM kala WHERE code = ?"),
                 {Codekala});
    // Made before the goods row is tested, because the form queries this table even when FormShow
    // returns false.
    workingTable(QStringLiteral("tmppricekala"), QStringLiteral("id integer NOT NULL, level_name varchar(50) NOT NULL, "
                                                                "price numeric(19,4), darsad double precision"));
    if (!k.next()) {
        tell(QStringLiteral("کاربر گرامی کالایی با کد ") + QString::number(Codekala) + QStringLiteral(" یافت نشد"), 0);
        return false;
    }
    QStringList values;
    QVariantList bound;
    for (int l = 1; l <= 5; ++l) {
        const Money price = SqlValues::moneyOrZero(k.value(l - 1));
        // A skipped level leaves a gap in the ids: prices 100, 0, 90 give rows 0 and 1 with ids 1
        // and 3. The row number must therefore not be taken for the level.
        if (!(price > Money()) && !show_zero_prices)
            continue;
        const Level level{l, LevelName(l), price, k.value(4 + l).toDouble()};
        rows << level;
        values << QStringLiteral("(?, ?, ?::numeric, ?)");
        bound << level.id << level.name << SqlValues::bind(level.price) << level.darsad;
    }
    // One batch in level order.
    if (!values.isEmpty())
        SqlRun::exec(db, QStringLiteral("INSERT INTO tmp_tmppricekala (id, level_name, price, darsad) VALUES ") + values.join(QLatin1Char(',')),
                     bound);
    return true;
}

// An index outside the list, such as the -1 of a grid without a current row, changes nothing;
// chosen stays false and the dialog stays open.
void TFrm_show_prices_kala::choose(int row)
{
    if (row < 0 || row >= rows.size())
        return;
    level_choices = rows.at(row).id;
    chosen = true;
}

TFrm_show_prices_kalaForm::TFrm_show_prices_kalaForm(TFrm_show_prices_kala &c, QWidget *parent) : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("Frm_show_prices_kala"));
    setWindowTitle(QStringLiteral("قیمت های کالا"));
    auto *layout = new QVBoxLayout(this);
    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setMinimumSectionSize(40);
    layout->addWidget(grid);
    model = new LevelsModel(c, this);
    // Has to come before setQuery, since it creates and fills the table the query reads, and
    // before the row selection below, which uses c.rows.
    const bool listed = c.FormShow();
    model->setQuery(QStringLiteral("SELECT id, level_name, price, darsad FROM tmp_tmppricekala ORDER BY id"), c.connection());
    const char *titles[] = {"", "سطح قیمت", "قیمت", "درصد تخفیف"};
    for (int col = 1; col < 4; ++col)
        model->setHeaderData(col, Qt::Horizontal, QString::fromUtf8(titles[col]));
    grid->setModel(model);
    grid->setColumnHidden(0, true);
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    showAmountColumns(grid, {2});
    for (int row = 0; row < c.rows.size(); ++row)
        if (c.rows.at(row).id == c.level_choices)
            grid->setCurrentIndex(model->index(row, 1));
    // Falls back to the first row when the buyer's level is not listed, for example because its
    // price is 0. Column 1 is used as column 0 is hidden.
    if (!grid->currentIndex().isValid() && !c.rows.isEmpty())
        grid->setCurrentIndex(model->index(0, 1));
    const auto take = [this] {
        controller.choose(grid->currentIndex().row());
        if (controller.chosen)
            accept();
    };
    bindWidgetKey(grid, Qt::Key_Return, take);
    connect(grid, &QTableView::doubleClicked, this, take);
    // Sets level_choices to -1 without touching chosen, so PriceLevelChoice::choose returns
    // nullopt.
    bindKey(Qt::Key_Escape, [this] {
        controller.escape();
        reject();
    });
    resize(420, 260);
    // Queued because the constructor is still running: the rejection is delivered by the event
    // loop, once the dialog can be closed.
    if (!listed)
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

namespace PriceLevelChoice {
// The result is read from the local controller after openSub returns. The chosen flag is needed
// because level_choices starts as the highlighted level and would otherwise look like a choice.
std::optional<int> choose(TDocumentController &asker, int goodsCode, int level, bool showZeroPrices)
{
    TFrm_show_prices_kala viewer;
    viewer.Codekala = goodsCode, viewer.level_choices = level, viewer.show_zero_prices = showZeroPrices;
    asker.openSub(QStringLiteral("TFrm_show_prices_kala"), viewer);
    if (!viewer.chosen || viewer.level_choices < 1)
        return std::nullopt;
    return viewer.level_choices;
}
}
