// Per-user form and grid layouts: the design captured once under user 0, the layout dialog opened
// by Ctrl+S saving a user's layout, the layout put on the form's next showing, and the reset.
#include "core/Fmain.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/SqlRun.h"
#include "core/ui/F_Set_Form.h"
#include "core/ui/FirstForm.h"
#include "core/ui/FormLayouts.h"
#include "core/ui/ModalHook.h"
#include "support/CompanyFixture.h"
#include "support/MessageAnswers.h"
#include "support/SettingsAndFlags.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTabWidget>
#include <QTest>

using namespace kdtest;

namespace {

// A form with one grid of three fields.
class LayoutProbe : public TFirstForm {
public:
    // The default name ends in a number, as a second instance of a form would have; its rows are
    // stored under "probe".
    explicit LayoutProbe(const QString &name = QStringLiteral("probe_2"))
    {
        setObjectName(name);
        setWindowTitle(QStringLiteral("فرم آزمايشي"));
        // openSettings depends on this flag: it sends Ctrl+S and expects the dialog to come up.
        CtrlSOpensLayoutSettings = true;
        model.setHorizontalHeaderLabels({QStringLiteral("کد"), QStringLiteral("نام"), QStringLiteral("مبلغ")});
        // The field name under UserRole is what the dialog's control names end in, such as
        // CB_V_SB_grid_code. The labels are set first because the model refuses header data for a
        // column it does not have yet.
        for (int c = 0; c < 3; ++c)
            model.setHeaderData(c, Qt::Horizontal, QStringList{"code", "name", "amount"}[c], Qt::UserRole);
        for (int r = 0; r < 3; ++r)
            model.appendRow({new QStandardItem(QString::number(r + 1)), new QStandardItem(QStringLiteral("کالا")),
                             new QStandardItem(QStringLiteral("1000"))});
        grid = new QTableView(this);
        grid->setObjectName(QStringLiteral("grid"));
        grid->setModel(&model);
        resize(500, 300);
    }
    QString title(int c) const { return model.headerData(c, Qt::Horizontal).toString(); }
    // The view does not own the model, and the report runner's test sets the same model on a
    // second table.
    QStandardItemModel model;
    QTableView *grid = nullptr;
};

class FormLayoutTest : public CompanyTest {
protected:
    // User 0 stands for the captured design, other numbers for a user's own layout. The table name
    // is put into the text because SQL cannot bind an identifier; the user is bound.
    int count(const char *table, int user)
    {
        QSqlDatabase db = mainConnection();
        return SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM %1 WHERE id_user = ?").arg(QLatin1String(table)),
                              {user})
            .toInt();
    }
    // Ctrl+S on the probe; `drive` acts on the dialog, which the hook then closes.
    void openSettings(LayoutProbe &probe, const std::function<void(TF_Set_Form &)> &drive)
    {
        // The hook gets the dialog in place of a modal loop. The cast is to a reference, so a
        // dialog of another class throws instead of being driven as if it were the right one.
        setModalHook([&](QDialog &d) {
            auto &dialog = dynamic_cast<TF_Set_Form &>(d);
            // The dialog must be visible before `drive` runs: focus and geometry need it, and the
            // check below tells by visibility whether `drive` closed it.
            d.show();
            drive(dialog);
            // A dialog still open after `drive` answers 0, as if cancelled; one that closed itself
            // gives its own result.
            const int r = d.isVisible() ? 0 : d.result();
            d.hide();
            return r;
        });
        // The key goes to the grid, not to the form, so the shortcut has to work from a child
        // control.
        QTest::keyClick(probe.grid, Qt::Key_S, Qt::ControlModifier);
        // The hook refers to `drive` and must not outlive this call.
        clearModalHook();
    }
    // Joins prefix, grid and column: "E_width_" and "amount" find E_width_SB_grid_amount. The
    // result is null when the name or the control's type does not match, and callers use it
    // unchecked.
    template <typename T> static T *line(TF_Set_Form &d, const char *prefix, const char *column)
    {
        return d.findChild<T *>(QLatin1String(prefix) + QStringLiteral("SB_grid_") + QLatin1String(column));
    }
};

}

TEST_F(FormLayoutTest, DesignIsCapturedOnceAndAUsersLayoutIsSavedAndRestored)
{
    LayoutProbe probe;
    probe.show();
    // The first call finds no design and captures one: one form row, one grid row and three column
    // rows under user 0. The second call below must add nothing.
    SaveRestoreGridLayout(&probe, CurrentUserCode);
    EXPECT_EQ(count("tbl_form_user", 0), 1);
    EXPECT_EQ(count("tbl_grid_user", 0), 1);
    EXPECT_EQ(count("tbl_grid_col_user", 0), 3);
    SaveRestoreGridLayout(&probe, CurrentUserCode);
    EXPECT_EQ(count("tbl_form_user", 0), 1);
    // The numbered instance shares the layout of its form.
    QSqlDatabase db = mainConnection();
    EXPECT_EQ(SqlRun::scalar(db, "SELECT n_form FROM tbl_form_user WHERE id_user = 0").toString(), "probe");
    // Capturing the design alone writes no layout for the user.
    EXPECT_EQ(count("tbl_form_user", CurrentUserCode), 0);

    openSettings(probe, [&](TF_Set_Form &d) {
        d.resize(1000, 520);
        d.grab().save(QStringLiteral(KD_ARTIFACTS "/form_layout_dialog.png"));
        EXPECT_EQ(d.pages->count(), 1);
        EXPECT_EQ(d.users->currentData().toInt(), CurrentUserCode);
        // Four changes are made, each checked on the next form: "code" hidden, "name" retitled,
        // "amount" moved before "name" and given a width of 222.
        line<QCheckBox>(d, "CB_V_", "code")->setChecked(false);
        line<QLineEdit>(d, "E_title_", "name")->setText(QStringLiteral("شرح کالا"));
        // Stepping "amount" from 3 to 2 gives "name" the number 3.
        line<QSpinBox>(d, "E_Order_", "amount")->stepBy(-1);
        EXPECT_EQ(line<QSpinBox>(d, "E_Order_", "name")->value(), 3);
        line<QSpinBox>(d, "E_width_", "amount")->setValue(222);
        // The answers must be in place before the key is sent, because saving shows a message at
        // once.
        MessageAnswers answers({1});
        // F2 is sent to a title box, so it has to save while an edit is being worked in.
        QTest::keyClick(line<QLineEdit>(d, "E_title_", "name"), Qt::Key_F2);
        EXPECT_EQ(answers.texts(),
                  QStringList{MessageAnswers::asShown(
                      "تنظیمات نجام شد. لطفا فرم \"فرم آزمايشي\" را بسته و دوباره وارد فرم شوید.")});
    });
    EXPECT_EQ(count("tbl_form_user", CurrentUserCode), 1);
    EXPECT_EQ(count("tbl_grid_col_user", CurrentUserCode), 3);
    // The user's three column rows stand beside the design's three; saving does not touch user 0.
    EXPECT_EQ(count("tbl_grid_col_user", 0), 3);

    // The next form of that name gets the user's layout.
    LayoutProbe again;
    again.show();
    SaveRestoreGridLayout(&again, CurrentUserCode);
    EXPECT_TRUE(again.grid->isColumnHidden(0));
    EXPECT_EQ(again.title(1), "شرح کالا");
    // visualIndex takes the model's column and gives the shown place, counted from 0. "amount" is
    // column 2 with order number 2, so its place is 1; "name" is column 1 with number 3, so its
    // place is 2.
    EXPECT_EQ(again.grid->horizontalHeader()->visualIndex(2), 1);
    EXPECT_EQ(again.grid->horizontalHeader()->visualIndex(1), 2);
    EXPECT_EQ(again.grid->columnWidth(2), 222);

    // Saving again keeps one form row for the user.
    openSettings(again, [&](TF_Set_Form &d) {
        // The dialog opens on the saved layout, not on the design, in which "code" was visible.
        EXPECT_FALSE(line<QCheckBox>(d, "CB_V_", "code")->isChecked());
        MessageAnswers answers({1});
        d.saveClick();
    });
    EXPECT_EQ(count("tbl_form_user", CurrentUserCode), 1);
}

TEST_F(FormLayoutTest, ResetRemovesTheDesignAndTheUsersLayoutOnly)
{
    LayoutProbe probe;
    probe.show();
    SaveRestoreGridLayout(&probe, CurrentUserCode);
    QSqlDatabase db = mainConnection();
    // The same layout is stored for another user and for the current one, so that the reset has
    // rows to leave alone and rows to remove.
    ASSERT_TRUE(FormLayouts::store(db, "probe", 7, FormLayouts::current(&probe, false)));
    ASSERT_TRUE(FormLayouts::store(db, "probe", CurrentUserCode, FormLayouts::current(&probe, false)));
    // A form whose name only contains this one's keeps its rows.
    ASSERT_TRUE(FormLayouts::store(db, "probe_list", CurrentUserCode, FormLayouts::current(&probe, false)));
    openSettings(probe, [&](TF_Set_Form &d) {
        MessageAnswers answers({2});   // "خير": nothing removed
        d.resetClick();
        // Refusing the question leaves the dialog open as well as the rows in place.
        EXPECT_TRUE(d.isVisible());
    });
    EXPECT_EQ(count("tbl_form_user", 0), 1);
    openSettings(probe, [&](TF_Set_Form &d) {
        // Two messages follow: the question, answered yes, and one more after it. Without a second
        // answer the later one would have none prepared.
        MessageAnswers answers({1, 1});
        d.resetClick();
        EXPECT_EQ(answers.texts().value(0), MessageAnswers::asShown("آيا مايل به ریست تنظمیات فرم مي باشيد؟"));
    });
    // The design goes as well as the current user's layout, while user 7 and "probe_list" keep
    // theirs.
    EXPECT_EQ(count("tbl_form_user", 0), 0);
    EXPECT_EQ(count("tbl_grid_col_user", 0), 0);
    EXPECT_FALSE(FormLayouts::stored(db, "probe", CurrentUserCode));
    EXPECT_TRUE(FormLayouts::stored(db, "probe", 7));
    EXPECT_TRUE(FormLayouts::stored(db, "probe_list", CurrentUserCode));
}

TEST_F(FormLayoutTest, SortPrioritiesStayASequenceAndFlag1355BindsTheDialogToTheUser)
{
    LayoutProbe probe;
    probe.grid->setSortingEnabled(true);
    probe.show();
    // Set before the dialog opens, as its first checks already look at the locked user list and
    // save button.
    setFlag(1355, true);
    openSettings(probe, [&](TF_Set_Form &d) {
        EXPECT_FALSE(d.users->isEnabled());
        EXPECT_FALSE(d.saveAll_btn->isEnabled());
        // Choosing a direction for the three columns in turn numbers them 1, 2 and 3.
        for (const char *c : {"code", "name", "amount"})
            line<QComboBox>(d, "CB_Sort_", c)->setCurrentIndex(0);
        EXPECT_EQ(line<QLineEdit>(d, "E_SortOrder_", "amount")->text(), "3");
        // Entry 2 takes "name" out of the sort: its number becomes 0 and "amount" closes the gap,
        // going from 3 to 2. Choosing a direction again puts "name" at the end with 3, not back at
        // its old place.
        line<QComboBox>(d, "CB_Sort_", "name")->setCurrentIndex(2);
        EXPECT_EQ(line<QLineEdit>(d, "E_SortOrder_", "code")->text(), "1");
        EXPECT_EQ(line<QLineEdit>(d, "E_SortOrder_", "name")->text(), "0");
        EXPECT_EQ(line<QLineEdit>(d, "E_SortOrder_", "amount")->text(), "2");
        line<QComboBox>(d, "CB_Sort_", "name")->setCurrentIndex(1);
        EXPECT_EQ(line<QLineEdit>(d, "E_SortOrder_", "name")->text(), "3");
    });
    // Turned off again so that the flag does not stay on after this test.
    setFlag(1355, false);
}

TEST_F(FormLayoutTest, ALongLivedListIsRecreatedAfterASaveAndAReset)
{
    int recreated = 0;
    // The callback only counts; the name it is registered under must equal the probe's object name
    // for the dialog to find it.
    TFmain::registerStaticForm(QStringLiteral("list_name"), [&] { ++recreated; });
    LayoutProbe probe(QStringLiteral("list_name"));
    probe.show();
    openSettings(probe, [&](TF_Set_Form &d) {
        MessageAnswers answers({1});
        d.saveClick();
    });
    EXPECT_EQ(recreated, 1);
    openSettings(probe, [&](TF_Set_Form &d) {
        MessageAnswers answers({1, 1});
        d.resetClick();
    });
    EXPECT_EQ(recreated, 2);
    // A form of its own is not recreated.
    LayoutProbe other;
    other.show();
    openSettings(other, [&](TF_Set_Form &d) {
        MessageAnswers answers({1});
        d.saveClick();
    });
    // This probe has the default name, which was not registered here, so the count stays where the
    // reset left it.
    EXPECT_EQ(recreated, 2);
}

TEST_F(FormLayoutTest, TheReportRunnerKeysLinesByNumberSavesThemShownAndStopsAtItsParameters)
{
    LayoutProbe probe(QStringLiteral("frmDesignReport"));
    // As a child of the probe this table gets its own page in the dialog, which makes two pages,
    // but its layout must not be saved.
    auto *params = new QTableView(&probe);
    params->setObjectName(QStringLiteral("ReportParams_dbg"));
    params->setModel(&probe.model);
    probe.show();
    // Has to be on before the dialog builds its lines, because it decides whether they are keyed
    // by number or by field name.
    DesignReportActive = 1;
    openSettings(probe, [&](TF_Set_Form &d) {
        // A failed ASSERT leaves only this lambda; openSettings still hides the dialog and clears
        // the hook, and the flag is still put back.
        ASSERT_EQ(d.pages->count(), 2);
        // Lines are keyed 1, 2, 3 on the page.
        ASSERT_TRUE(d.findChild<QCheckBox *>(QStringLiteral("CB_V_SB_grid_1")));
        ASSERT_FALSE(d.findChild<QCheckBox *>(QStringLiteral("CB_V_SB_grid_code")));
        d.findChild<QCheckBox *>(QStringLiteral("CB_V_SB_grid_1"))->setChecked(false);
        d.findChild<QLineEdit *>(QStringLiteral("E_title_SB_grid_2"))->setText(QStringLiteral("عنوان گزارش"));
        MessageAnswers answers({1});
        d.saveClick();
    });
    DesignReportActive = 0;
    QSqlDatabase db = mainConnection();
    const auto saved = FormLayouts::stored(db, QStringLiteral("frmDesignReport"), CurrentUserCode);
    // Stops here when nothing was stored, since the lines below read through the result.
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->grids.size(), 1) << "the parameters' page is not saved";
    EXPECT_EQ(saved->grids.at(0).name, QStringLiteral("grid"));
    ASSERT_EQ(saved->grids.at(0).columns.size(), 3);
    EXPECT_TRUE(saved->grids.at(0).columns.at(0).visible);
    EXPECT_EQ(saved->grids.at(0).columns.at(1).title, QStringLiteral("عنوان گزارش"));
}

TEST_F(FormLayoutTest, EnterUpAndDownMoveBetweenTheDialogsControls)
{
    LayoutProbe probe;
    probe.show();
    openSettings(probe, [&](TF_Set_Form &d) {
        // Qt reports a focus widget only for an active window, and this test follows the focus.
        QApplication::setActiveWindow(&d);
        auto *width = line<QSpinBox>(d, "E_width_", "code");
        width->setFocus();
        // A spin box by itself steps down by one on this key, so an unchanged value shows that the
        // dialog took the key first.
        const int before = width->value();
        QTest::keyClick(width, Qt::Key_Down);
        EXPECT_EQ(width->value(), before) << "Down moves on, it does not step the number";
        EXPECT_NE(QApplication::focusWidget(), width);
        // Which control comes next is left open; what counts is that Up returns from it and Enter
        // reaches it again.
        QWidget *next = QApplication::focusWidget();
        QTest::keyClick(next, Qt::Key_Up);
        EXPECT_EQ(QApplication::focusWidget(), width);
        QTest::keyClick(width, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), next);
    });
}

TEST_F(FormLayoutTest, TheHeadingsStandAboveTheLinesAndFollowTheirColumns)
{
    LayoutProbe probe;
    probe.show();
    SaveRestoreGridLayout(&probe, CurrentUserCode);
    openSettings(probe, [&](TF_Set_Form &d) {
        // Narrower than the lines: they scroll sideways under the headings.
        d.resize(560, 600);
        // Lets the new size reach the layouts before any position is measured.
        QApplication::processEvents();
        auto *scroll = d.findChild<QScrollArea *>(QStringLiteral("SB_grid"));
        auto *strip = d.findChild<QWidget *>(QStringLiteral("SB_grid_headings"));
        ASSERT_TRUE(scroll && strip);
        EXPECT_FALSE(scroll->isAncestorOf(strip)) << "the headings do not scroll with the lines";
        // Positions are mapped to the dialog, because the strip and the scroll area have different
        // parents' coordinates to compare.
        EXPECT_LT(strip->mapTo(&d, QPoint(0, 0)).y(), scroll->mapTo(&d, QPoint(0, 0)).y());
        // Works from what is on screen rather than from the column order, and gives an empty text
        // when no visible heading covers the cell.
        const auto headingOver = [&](QWidget *cell) {
            // The heading whose span holds the cell's middle.
            const int x = cell->mapTo(&d, cell->rect().center()).x();
            for (QLabel *l : strip->findChildren<QLabel *>())
                if (l->isVisible() && l->mapTo(&d, QPoint(0, 0)).x() <= x && x <= l->mapTo(&d, QPoint(l->width(), 0)).x())
                    return l->text();
            return QString();
        };
        // The same checks run twice, at the first scroll position and at the far end.
        for (int step : {0, 1}) {
            if (step == 1) {
                scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
                QApplication::processEvents();
                QApplication::processEvents();
            }
            auto *title = line<QLineEdit>(d, "E_title_", "code");
            auto *width = line<QSpinBox>(d, "E_width_", "code");
            const QRect view(scroll->viewport()->mapTo(&d, QPoint(0, 0)), scroll->viewport()->size());
            int checked = 0;
            for (const auto &[cell, heading] : {std::pair<QWidget *, QString>{title, QStringLiteral("عنوان نمايشي")},
                                                std::pair<QWidget *, QString>{width, QStringLiteral("عرض ستون")}})
                if (view.contains(cell->mapTo(&d, cell->rect().center()))) {
                    EXPECT_EQ(headingOver(cell), heading) << "scrolled " << step;
                    ++checked;
                }
            // Without this the pass would succeed with no cell compared at all.
            EXPECT_GT(checked, 0) << "scrolled " << step;
            // No two headings overlap.
            QList<QLabel *> shown;
            for (QLabel *l : strip->findChildren<QLabel *>())
                if (l->isVisible())
                    shown << l;
            // j starts after i, so each pair is compared once and no heading with itself.
            for (int i = 0; i < shown.size(); ++i)
                for (int j = i + 1; j < shown.size(); ++j)
                    EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                        << shown[i]->text().toStdString() << " / " << shown[j]->text().toStdString() << " scrolled " << step;
        }
        // A maximum of 0 would mean that the second pass had not scrolled and had only repeated
        // the first.
        EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0) << "the lines are wider than the window";
        d.grab().save(QStringLiteral(KD_ARTIFACTS "/form_layout_headings.png"));
    });
}
