/*
 * Builds four parallel columns of account lists, one per level, each with a search, a list to tick
 * from, a list of the chosen accounts and two checks. Clicks and typing are passed to the
 * controller with the level's number, and the controller alone changes the lists. After a refresh
 * the headers, current rows and "all" checks are set again from the controller's state, so the
 * widgets hold no choice of their own.
 */
#include "accounts/turnover/TFrmCodeHesabdariFilterForm.h"
#include "core/ui/ListGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const char *const kLevelCaptions[] = {"حسابهاي كل", "حسابهاي معين", "حسابهاي تفصيلي", "حسابهاي تفصيلي2"};

// Leaves three columns in sight: the tick without a title, the number and the description. Columns
// from the fourth on stay in the model, hidden.
void showListColumns(QTableView *grid)
{
    auto *m = grid->model();
    m->setHeaderData(0, Qt::Horizontal, QString());
    m->setHeaderData(1, Qt::Horizontal, QStringLiteral("كد "));
    m->setHeaderData(2, Qt::Horizontal, QStringLiteral("شرح"));
    for (int c = 3; c < m->columnCount(); ++c)
        grid->setColumnHidden(c, true);
}

}

TFrmCodeHesabdariFilterForm::TFrmCodeHesabdariFilterForm(TFrmCodeHesabdariFilter &c, QWidget *parent) : TBoundForm(c, parent)
{
    setObjectName(QStringLiteral("FrmCodeHesabdariFilter"));
    setWindowTitle(QStringLiteral("فیلتر کدهای حسابداری"));
    resize(1200, 640);
    auto *levels = new QWidget;
    auto *row = new QHBoxLayout(levels);
    for (int l = 0; l < 4; ++l)
        row->addWidget(makeLevel(l));
    build({
        widget("levels", levels).tall(1),
        button("BitBtn1", QStringLiteral("ثبت و خروج Esc"), &TFrmCodeHesabdariFilter::BitBtn1Click).key(Qt::Key_Escape).bar(),
    });
    onShow_ = [this] { controller.FormShow(); };
    // Setting the "all" check here does not emit clicked, so showing the controller's state never
    // runs tickAll.
    afterRefresh_ << [this] {
        for (int l = 0; l < 4; ++l) {
            showListColumns(main_[l]);
            showListColumns(selected_[l]);
            selectListRow(main_[l], controller.row[l]);
            all_[l]->setChecked(controller.allTicked[l]);
        }
    };
}

QWidget *TFrmCodeHesabdariFilterForm::makeLevel(int level)
{
    auto *box = new QWidget;
    auto *v = new QVBoxLayout(box);
    v->addWidget(new QLabel(QString::fromUtf8(kLevelCaptions[level])));
    auto *searchRow = new QHBoxLayout;
    auto *mode = new QComboBox;
    mode->addItems({QStringLiteral("کد"), QStringLiteral("شرح")});
    mode->setCurrentIndex(1);
    search_[level] = new QLineEdit;
    searchRow->addWidget(mode);
    searchRow->addWidget(search_[level], 1);
    v->addLayout(searchRow);
    addNamed(QStringLiteral("search%1").arg(level), search_[level]);
    // clear() does not emit textEdited, so the emptied search reaches the controller through
    // modeChanged alone. Index 1 is the search by description, the starting choice.
    connect(mode, &QComboBox::currentIndexChanged, this, [this, level](int i) {
        search_[level]->clear();
        act([this, level, i] { controller.modeChanged(level, i == 1); });
    });
    connect(search_[level], &QLineEdit::textEdited, this, [this, level, mode](const QString &t) {
        QString text = t;
        // Typing "12a" leaves "12" in the field. setText does not emit textEdited, so the
        // correction does not come back into this handler.
        if (mode->currentIndex() == 0) {
            // Digits only in the number search.
            text.remove(QRegularExpression(QStringLiteral("[^0-9]")));
            if (text != t)
                search_[level]->setText(text);
        }
        act([this, level, text] {
            controller.search[level] = text;
            controller.searchChanged(level);
        });
    });
    main_[level] = makeListGrid(box, &controller.main[level]);
    selected_[level] = makeListGrid(box, &controller.selected[level]);
    addNamed(QStringLiteral("main%1").arg(level), main_[level]);
    addNamed(QStringLiteral("selected%1").arg(level), selected_[level]);
    // A click on the tick column flips the tick; elsewhere it moves the current row, and a click
    // on the row already current does nothing.
    connect(main_[level], &QTableView::clicked, this, [this, level](const QModelIndex &i) {
        if (i.column() == 0)
            act([this, level, i] { controller.tick(level, false, i.row()); });
        else if (i.row() != controller.row[level])
            act([this, level, i] { controller.rowChanged(level, i.row()); });
    });
    connect(selected_[level], &QTableView::clicked, this, [this, level](const QModelIndex &i) {
        if (i.column() == 0)
            act([this, level, i] { controller.tick(level, true, i.row()); });
    });
    all_[level] = new QCheckBox;
    connect(all_[level], &QCheckBox::clicked, this, [this, level](bool on) { act([this, level, on] { controller.tickAll(level, on); }); });
    auto *clear = new QCheckBox;
    clear->setChecked(true);
    // This check serves as a button: it stands ticked, a click unticks it, which clears the chosen
    // list, and it is ticked again at once.
    connect(clear, &QCheckBox::clicked, this, [this, level, clear](bool on) {
        if (!on) {
            act([this, level] { controller.clearSelected(level); });
            clear->setChecked(true);
        }
    });
    v->addWidget(main_[level], 2);
    v->addWidget(all_[level]);
    v->addWidget(selected_[level], 1);
    v->addWidget(clear);
    return box;
}
