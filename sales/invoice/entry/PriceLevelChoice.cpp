/*
 * Lets the user pick one of a goods item's price levels. choose() fills a Choice on its own stack
 * and opens the sub-document with it. view() builds the dialog over that same object and keeps the
 * shown level written into it, and choose() reads the answer back from there once openSub has
 * returned.
 */
#include "sales/invoice/entry/PriceLevelChoice.h"
#include "core/db/Connections.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/ui/DocumentController.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QSqlQuery>
#include <QVBoxLayout>

TFrm_show_prices_kala::TFrm_show_prices_kala(int goodsCode, int level, bool showZeroPrices, QWidget *parent)
    : QDialog(parent)
{
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(QStringLiteral("سطوح قيمت کالا"));
    auto *layout = new QVBoxLayout(this);
    levels = new QComboBox(this);
    QSqlDatabase db = mainConnection();
    QSqlQuery q(db);
    SqlRun::exec(q, QStringLiteral("SELECT gey, geycf, gey3, gey4, gey5 FROM kala WHERE code = ?"), {goodsCode});
    if (q.next())
        for (int l = 1; l <= 5; ++l) {
            // The SELECT lists the columns in level order, so level l is at l - 1. The level
            // travels as item data because skipped zero prices shift the indexes.
            const Money price = SqlValues::moneyOrZero(q.value(l - 1));
            if (price.isZero() && !showZeroPrices)
                continue;
            levels->addItem(QStringLiteral("سطح %1 : %2").arg(l).arg(price.toString()), l);
        }
    // A level that was skipped for its zero price falls back to the first one listed.
    const int at = levels->findData(level < 2 || level > 5 ? 1 : level);
    levels->setCurrentIndex(at < 0 ? 0 : at);
    layout->addWidget(levels);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int TFrm_show_prices_kala::chosenLevel() const { return levels->currentData().toInt(); }

namespace PriceLevelChoice {
std::optional<int> choose(TDocumentController &asker, int goodsCode, int level, bool showZeroPrices)
{
    Choice choice;
    choice.goodsCode = goodsCode, choice.level = level, choice.showZeroPrices = showZeroPrices;
    asker.openSub(QStringLiteral("TFrm_show_prices_kala"), choice);
    // An empty list counts as no choice, even after OK.
    if (asker.subResult() != QDialog::Accepted || choice.listed == 0)
        return std::nullopt;
    return choice.chosen;
}

QWidget *view(Choice &choice)
{
    auto *viewer = new TFrm_show_prices_kala(choice.goodsCode, choice.level, choice.showZeroPrices);
    choice.listed = viewer->levels->count();
    // Stored once now: the constructor has already set the index, so pressing OK untouched sends
    // no signal.
    choice.chosen = viewer->chosenLevel();
    QObject::connect(viewer->levels, &QComboBox::currentIndexChanged, viewer,
                     [viewer, &choice] { choice.chosen = viewer->chosenLevel(); });
    return viewer;
}
}
