// The settings form's window: its action buttons (waiting ones disabled with the hint, template
// buttons while their option is on), the identifier page, and the list grids typed into by keys:
// a row posted when the cursor leaves it, a refused row kept as typed.
#include "core/db/Connections.h"
#include "core/db/Settings.h"
#include "core/ui/ModalHook.h"
#include "core/ui/WaitingForms.h"
#include "sales/additions/AdditionsEditorForm.h"
#include "settings/options/SettingLists.h"
#include "settings/options/SettingTables.h"
#include "settings/options/SoftWareSetting.h"
#include "settings/options/SoftWareSettingForm.h"
#include "support/CompanyFixture.h"
#include "support/FormStandIns.h"
#include "support/MessageAnswers.h"
#include "support/WidgetInput.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QFileSystemModel>
#include <QTest>
#include <QTreeView>
#include <memory>

using namespace kdtest;
using SettingLists::Details;

namespace {

// Letters typed one by one into what has the focus: the first opens a cell's editor, which takes
// the others.
void typeInCell(const QString &text)
{
    // The focus is asked for again at each letter, since it moves from the grid to the cell's
    // editor after the first one.
    for (const QChar ch : text)
        typeLetters(QApplication::focusWidget(), QString(ch));
}

// The tests act on the window mostly by keys, then compare what the widgets show with what the
// form object or its lists hold.
class SettingViewsTest : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        // The rows are emptied rather than deleted, and the cache is reopened before a test builds
        // its form, so that the form loads the emptied values.
        sql("UPDATE setting SET name = '', share = '', status = 0 WHERE code BETWEEN 374 AND 378");
        TSettings::reopenSettingsCache();
    }
    void sql(const QString &statement)
    {
        QSqlQuery q(mainConnection());
        ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString() << " | " << statement.toStdString();
    }
    static void showPage(TSoftWareSetting_FRMForm &view, const QString &title)
    {
        // A title that matches no tab leaves the current page as it was and reports nothing; the
        // titles must match the tabs letter for letter, Arabic or Persian yeh included.
        for (int i = 0; i < view.pages()->count(); ++i)
            if (view.pages()->tabText(i) == title)
                view.pages()->setCurrentIndex(i);
        QApplication::processEvents();
    }
    // The form's window shown and active on `page`.
    struct Window {
        // The view works on the form, so the form is declared first: it is built before the view
        // and destroyed after it.
        TSoftWareSetting_FRM form;
        TSoftWareSetting_FRMForm view{form};
    };
    static std::unique_ptr<Window> openOn(const QString &page)
    {
        auto w = std::make_unique<Window>();
        w->view.show();
        // Key presses go to the widget with the focus, which needs an active window; showing it is
        // not enough.
        activate(w->view);
        showPage(w->view, page);
        return w;
    }
    static QTableWidget *grid(TSoftWareSetting_FRMForm &view, const char *name)
    {
        // The cast gives null for a widget that is no table, so the tests assert the result before
        // they use it.
        return qobject_cast<QTableWidget *>(view.named(QString::fromLatin1(name)));
    }
    QPushButton *button(TSoftWareSetting_FRMForm &view, const char *name)
    {
        return qobject_cast<QPushButton *>(view.named(QString::fromLatin1(name)));
    }
};

}

TEST_F(SettingViewsTest, WaitingButtonsCarryTheHintAndTemplatesFollowTheirOption)
{
    FormStandIns templates({QStringLiteral("TSendSms_FRM")});
    TSoftWareSetting_FRM form;
    TSoftWareSetting_FRMForm view(form);
    view.show();
    QApplication::processEvents();
    for (const char *waiting : {"btn_online_backup"}) {
        QPushButton *b = button(view, waiting);
        ASSERT_TRUE(b) << waiting;
        EXPECT_FALSE(b->isEnabled()) << waiting;
        EXPECT_EQ(b->toolTip(), WaitingForms::hint()) << waiting;
    }
    for (const char *working : {"btn_test_site", "btnNewShenase", "btn_reset_Codeing_ashkhas", "BitBtn8", "btn_masir", "btn_LevelNames"}) {
        ASSERT_TRUE(button(view, working)) << working;
        EXPECT_TRUE(button(view, working)->isEnabled()) << working;
    }
    QPushButton *amani = button(view, "btn_amani_sms");
    ASSERT_TRUE(amani);
    form.setTicked(QStringLiteral("ch_amani_sms"), false);
    // Ticking through the form object does not pass through the widgets; refresh() brings the view
    // in line with it.
    view.refresh();
    // isHidden() asks for the button's own state. isVisible() would also be false when the button
    // is merely on a page not shown.
    EXPECT_TRUE(amani->isHidden());
    form.setTicked(QStringLiteral("ch_amani_sms"), true);
    view.refresh();
    EXPECT_FALSE(amani->isHidden());
    EXPECT_TRUE(amani->isEnabled()) << amani->toolTip().toStdString();
    // The corner button is the designed speck, passed over by Tab.
    QPushButton *reset = button(view, "btn_SetSettingDB");
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->size(), QSize(6, 4));
    EXPECT_EQ(reset->focusPolicy(), Qt::NoFocus);
}

TEST_F(SettingViewsTest, TheIdentifierPageListsTheDefinitions)
{
    // The definitions are in the table before the form is built, as nothing reloads the page's
    // list later on.
    sql("INSERT INTO shenasekala_define (id, name, typeshenase) VALUES (81, 'سري ساخت', 'String'), (82, 'تاريخ انقضا', 'DateExpire')");
    TSoftWareSetting_FRM form;
    TSoftWareSetting_FRMForm view(form);
    view.show();
    showPage(view, QStringLiteral("شناسه کالا"));
    auto *grid = qobject_cast<QTableWidget *>(view.named(QStringLiteral("DBGridEh8")));
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->rowCount(), 2);
    // The names appear as stored, with the Arabic yeh, and in the order of the ids.
    EXPECT_EQ(grid->item(0, 0)->text(), "سري ساخت");
    // The second column shows a caption for the type, not the stored "DateExpire". The caption is
    // spelled with the Persian yeh, unlike the name of the same row, so the two columns can't be
    // mistaken for each other.
    EXPECT_EQ(grid->item(1, 1)->text(), "تاریخ انقضا");
    EXPECT_TRUE(grid->isVisible());
    // The picture is a check as well: the test fails if the artifacts folder can't be written to.
    EXPECT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/settings_identifiers_page.png")));
}

TEST_F(SettingViewsTest, ADetailFieldTypedIntoItsGridIsPostedWhenTheCursorLeavesTheRow)
{
    const auto w = openOn(QStringLiteral("عمومي"));
    TSoftWareSetting_FRM &form = w->form;
    TSoftWareSetting_FRMForm &view = w->view;
    // The name is qualified because the local variable hides the helper from its own declaration
    // on.
    QTableWidget *grid = SettingViewsTest::grid(view, "DBGridEh4");
    ASSERT_TRUE(grid);
    EXPECT_FALSE(grid->isVisible()) << "the list's box is off while it has no field shown";
    // Its box ticked by the keys shows the grid.
    QWidget *box = view.named(QStringLiteral("Detailedinfo_CHX"));
    ASSERT_TRUE(box);
    box->setFocus();
    press(Qt::Key_Space);
    QApplication::processEvents();
    ASSERT_TRUE(grid->isVisible());
    ASSERT_EQ(grid->rowCount(), 1) << "an empty list shows its new row";
    grid->setFocus();
    grid->setCurrentCell(0, 0);
    QApplication::processEvents();
    // The first letter opens the cell's editor, which takes the others.
    for (const QChar ch : QStringLiteral("رنگ"))
        typeLetters(QApplication::focusWidget(), QString(ch));
    // Enter only ends the edit. The focus has to be back in the grid, or the Down key below would
    // go to the editor instead of leaving the row.
    press(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(focused(), grid) << "Enter ends the cell's edit in the grid";
    // Leaving the row with no type: refused, the row stays as typed and current.
    {
        // The block limits these answers to the one refusal; the accepted row further down is
        // posted after they are gone.
        MessageAnswers answers({1});
        press(Qt::Key_Down);
        QApplication::processEvents();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("نوع فيلد راوارد نکرد ه ايد")}));
    }
    // The refused row exists in the grid alone: the form's list is still empty while the cell
    // keeps its text.
    EXPECT_TRUE(SettingLists::detailFields(form, Details::General).isEmpty());
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(grid->item(0, 0)->text(), "رنگ");
    // The type from its list (Enter opens it), then the row left: posted.
    grid->setCurrentCell(0, 1);
    press(Qt::Key_Return);
    QApplication::processEvents();
    // With the list open, Down moves to an entry and the second Enter takes it; the row is not
    // left yet.
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid->item(0, 1)->text(), "عدد");
    // With title and type both given, the same key that was refused before now posts the row.
    press(Qt::Key_Down);
    QApplication::processEvents();
    const QList<SettingLists::DetailField> rows = SettingLists::detailFields(form, Details::General);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].title, "رنگ");
    EXPECT_EQ(rows[0].type, "عدد");
    // One posted row and the empty one for the next entry make two.
    EXPECT_EQ(grid->rowCount(), 2) << "a new empty row follows";
    EXPECT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/settings_detail_fields.png")));
    // Delete removes the current row.
    grid->setCurrentCell(0, 0);
    press(Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_TRUE(SettingLists::detailFields(form, Details::General).isEmpty());
}

TEST_F(SettingViewsTest, TheFolderPanelOpensOverThePageAndGivesItsFolderOrNothing)
{
    const auto w = openOn(QStringLiteral("عمومي"));
    TSoftWareSetting_FRM &form = w->form;
    TSoftWareSetting_FRMForm &view = w->view;
    // A known path is set first, so that Esc can be shown to leave it as it was.
    form.setText(QStringLiteral("masir_edt"), QStringLiteral("/old"));
    view.refresh();
    auto *panel = view.findChild<QWidget *>(QStringLiteral("FolderPanel"));
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isVisible());
    const auto open = [&] {
        button(view, "btn_masir")->setFocus();
        press(Qt::Key_Space);
        QApplication::processEvents();
    };
    open();
    EXPECT_TRUE(panel->isVisible());
    // Checked before use: focused() is dereferenced in the next statement.
    ASSERT_TRUE(focused());
    EXPECT_EQ(focused()->objectName(), "FolderList");
    EXPECT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/settings_folder_panel.png")));
    // Esc closes the panel, not the form.
    press(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(view.isVisible());
    // The focus returns to the path's box, so the user can go on by keys where the panel was
    // opened.
    EXPECT_EQ(focused()->objectName(), "masir_edt");
    EXPECT_EQ(form.text(QStringLiteral("masir_edt")), "/old");
    // A folder chosen in the list goes into the path.
    open();
    auto *folders = view.findChild<QTreeView *>(QStringLiteral("FolderList"));
    auto *model = qobject_cast<QFileSystemModel *>(folders->model());
    ASSERT_TRUE(model);
    // The index is valid only if /tmp exists on the machine that runs the test. Setting it as
    // current changes no path yet; the button pressed next does.
    folders->setCurrentIndex(model->index(QStringLiteral("/tmp")));
    view.findChild<QPushButton *>(QStringLiteral("FolderChoose_BTN"))->setFocus();
    press(Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(form.text(QStringLiteral("masir_edt")), "/tmp");
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(SettingViewsTest, TheDayGridTotalsItsPercentagesAndTheShopTestFocusesAMissingBox)
{
    const auto w = openOn(QStringLiteral("پيش فاکتور"));
    TSoftWareSetting_FRM &form = w->form;
    TSoftWareSetting_FRMForm &view = w->view;
    QTableWidget *days = grid(view, "DBGridEh6");
    // The totals stand in a table of their own under the grid, so the rows summed below hold no
    // total.
    auto *footer = view.findChild<QTableWidget *>(QStringLiteral("DBGridEh6_footer"));
    ASSERT_TRUE(days && footer);
    // Without a row the sum would be 0 and the comparison with the footer would say little.
    ASSERT_GT(days->rowCount(), 0);
    double total = 0;
    for (int r = 0; r < days->rowCount(); ++r)
        total += days->item(r, 1)->text().toDouble();
    ASSERT_TRUE(footer->item(0, 1));
    // The comparison allows for the tiny rounding differences of a sum of doubles, which may
    // depend on the order of adding.
    EXPECT_DOUBLE_EQ(footer->item(0, 1)->text().toDouble(), total);
    // Unlike the detail grid, which always ends in an empty row, this one has exactly the rows of
    // its list.
    EXPECT_EQ(days->rowCount(), int(SettingTables::days(form).size())) << "no new row in the day grid";
    days->scrollTo(days->model()->index(0, 0));
    // The focus is moved off the grid before the picture is taken.
    days->parentWidget()->setFocus();
    EXPECT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/settings_proforma_days.png")));

    // "تست ارتباط" with no address: told, and the address box takes the focus.
    showPage(view, QStringLiteral("ارتباط با سایت"));
    form.setText(QStringLiteral("url_site_protal"), QString());
    // The address was cleared in the form object, so the box on the page has to be refreshed as
    // well.
    view.refresh();
    button(view, "btn_test_site")->setFocus();
    MessageAnswers answers({1});
    press(Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("آدرس سایت را وار کنید")}));
    ASSERT_TRUE(focused());
    // The refusal of the shop test ends in the real widget here: the box to be filled has the
    // focus.
    EXPECT_EQ(focused()->objectName(), "url_site_protal");
}

TEST_F(SettingViewsTest, TheScalePageFollowsItsKindAndItsGridMovesOnByEnter)
{
    const auto w = openOn(QStringLiteral("ترازو (باسکول)"));
    TSoftWareSetting_FRM &form = w->form;
    TSoftWareSetting_FRMForm &view = w->view;
    QWidget *kind = view.named(QStringLiteral("bascul_cmb"));
    QWidget *balance = view.named(QStringLiteral("chxBalance"));
    ASSERT_TRUE(kind && balance);
    EXPECT_FALSE(kind->isVisible()) << "the kind shows with its box";
    // Space toggles the box. The kind was hidden, so this press ticks it and brings the kind into
    // view.
    balance->setFocus();
    press(Qt::Key_Space);
    QApplication::processEvents();
    ASSERT_TRUE(kind->isVisible());
    // The kind chosen by the keys: Radin MKII, the ninth.
    kind->setFocus();
    // Home goes to index 0 whatever was loaded, and eight steps down from there give index 8.
    press(Qt::Key_Home);
    for (int i = 0; i < 8; ++i)
        press(Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_EQ(form.index(QStringLiteral("bascul_cmb")), 8);
    QPushButton *database = button(view, "BitBtn8");
    ASSERT_TRUE(database);
    EXPECT_TRUE(database->isVisible());
    EXPECT_EQ(database->text(), "تنظيمات اتصال به ديتابيس ترازوي رادین");
    EXPECT_TRUE(grid(view, "dbgScaleRadin")->isVisible());
    EXPECT_FALSE(view.named(QStringLiteral("Ch_prefix_Sufix"))->isVisible());
    EXPECT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/settings_scale_radin.png")));
    // Back to Dibal: its barcode options, no Radin list.
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    QApplication::processEvents();
    ASSERT_EQ(form.index(QStringLiteral("bascul_cmb")), 5);
    EXPECT_EQ(database->text(), "تنظيمات اتصال به ديتابيس ترازوي ديبال");
    EXPECT_FALSE(grid(view, "dbgScaleRadin")->isVisible());
    EXPECT_TRUE(view.named(QStringLiteral("Ch_prefix_Sufix"))->isVisible());

    // The network scales' grid: Enter in the first column moves on; a number without an address
    // stays; both go on to the next row, posted; an empty row goes back to the kind.
    QTableWidget *scales = grid(view, "scale_db");
    ASSERT_TRUE(scales && scales->isVisible());
    // The count taken beforehand lets the check below work with scales already in the database.
    const int before = int(SettingTables::networkScales(form).size());
    // The last row is the empty one for a new entry, so its index is one less than the count.
    const int row = scales->rowCount() - 1;
    scales->setFocus();
    scales->setCurrentCell(row, 0);
    press(Qt::Key_Return);
    EXPECT_EQ(scales->currentColumn(), 1);
    // Typing opens the cell's editor. The first Enter after it only ends the edit; the second one
    // is the grid's own and decides where the cursor goes.
    typeInCell(QStringLiteral("5"));
    press(Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(focused(), scales) << "Enter ends the cell's edit";
    press(Qt::Key_Return);
    // The row has a number but no address, so Enter neither moves on nor posts it.
    EXPECT_EQ(scales->currentRow(), row);
    EXPECT_EQ(scales->currentColumn(), 1);
    // The address is in the third column; the cursor is set there directly, as Enter won't leave
    // the second one.
    scales->setCurrentCell(row, 2);
    typeInCell(QStringLiteral("10.0.0.5"));
    press(Qt::Key_Return);
    QApplication::processEvents();
    // Number and address are now both present: this Enter posts the row and goes to the first
    // column of the next.
    press(Qt::Key_Return);
    QApplication::processEvents();
    const QList<SettingTables::Scale> saved = SettingTables::networkScales(form);
    ASSERT_EQ(int(saved.size()), before + 1);
    // Both texts are compared trimmed, so blanks around the stored values don't matter.
    EXPECT_EQ(saved.last().number.trimmed(), "5");
    EXPECT_EQ(saved.last().address.trimmed(), "10.0.0.5");
    EXPECT_EQ(scales->currentRow(), row + 1);
    EXPECT_EQ(scales->currentColumn(), 0);
    // In the second column of an empty row, Enter leaves the grid and gives the focus back to the
    // kind.
    scales->setCurrentCell(row + 1, 1);
    press(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(focused(), kind);
}

TEST_F(SettingViewsTest, TheDefaultAdditionsButtonsOpenTheirEditorsOverTheFormsOwnSets)
{
    const auto w = openOn(QStringLiteral("عمومي"));
    TSoftWareSetting_FRM &form = w->form;
    TSoftWareSetting_FRMForm &view = w->view;
    QStringList opened;
    // The hook receives each modal dialog the form opens, notes its class name and returns 0 as
    // its result, so no click waits for a user.
    setModalHook([&](QDialog &d) {
        auto *editor = qobject_cast<AdditionsEditorForm *>(&d);
        EXPECT_TRUE(editor);
        // EXPECT does not stop the test, so the pointer is tested again before the controller is
        // read.
        if (editor) {
            opened << editor->controller.member().className;
            EXPECT_TRUE(editor->controller.member().table.startsWith(QLatin1String("tmp_"))) << "the form's image, not a document's table";
        }
        return 0;
    });
    // Each row names the box that shows a button, the button itself and the class of the editor it
    // must open.
    const struct { const char *box, *button, *editor; } buttons[] = {
        {"EzafatPishfarz_CHX", "DefultEzafat_BTN", "TDefaultEzafat_FRM"},
        {"DefultEzafatKharid_CHX", "DefultEzafatKharid_BTN", "TDefaultEzafatKharid_FRM"},
        {"DefultAvarezKharid_CHX", "DefultAvarezKharid_BTN", "TDefaultAvarezKharid_FRM"},
        {"ch_avarez_satri", "btn_avarez_satri", "Tfrm_avarez_satri_kharid"},
    };
    QStringList expected;
    for (const auto &b : buttons) {
        SCOPED_TRACE(b.button);
        QPushButton *button = SettingViewsTest::button(view, b.button);
        ASSERT_TRUE(button);
        // The button's page, its box ticked by the keys.
        for (int i = 0; i < view.pages()->count(); ++i)
            if (view.pages()->widget(i)->isAncestorOf(button))
                view.pages()->setCurrentIndex(i);
        QApplication::processEvents();
        QWidget *box = view.named(QString::fromLatin1(b.box));
        ASSERT_TRUE(box && box->isVisible());
        // A box already ticked by the loaded settings is cleared first, so each round sees the
        // button both hidden and shown.
        if (form.ticked(QString::fromLatin1(b.box))) {
            box->setFocus();
            press(Qt::Key_Space);
        }
        EXPECT_FALSE(button->isVisible()) << "hidden while its box is clear";
        box->setFocus();
        press(Qt::Key_Space);
        QApplication::processEvents();
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        expected << QString::fromLatin1(b.editor);
    }
    // The hook refers to the local list of opened editors, so it is removed before that list goes
    // out of scope.
    clearModalHook();
    // Comparing whole lists checks the order and the number as well: each click opened exactly one
    // editor, the right one.
    EXPECT_EQ(opened, expected);
}

TEST_F(SettingViewsTest, TheMessageAndShopPagesShowTheirButtonsAndCaptionsByKeys)
{
    FormStandIns templates({QStringLiteral("TSendSms_FRM")});
    const auto w = openOn(QStringLiteral("پيامک"));
    TSoftWareSetting_FRM &form = w->form;
    TSoftWareSetting_FRMForm &view = w->view;
    QWidget *invoice = view.named(QStringLiteral("fact_ch"));
    QPushButton *texts = button(view, "fact_btn");
    ASSERT_TRUE(invoice && texts);
    EXPECT_FALSE(texts->isVisible());
    // Ticking the invoice's box does more than show its button: the form must also have
    // fact_smsp_ch and ch_sms_print ticked afterwards.
    invoice->setFocus();
    press(Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_TRUE(texts->isVisible());
    EXPECT_TRUE(texts->isEnabled());
    EXPECT_TRUE(form.ticked(QStringLiteral("fact_smsp_ch")));
    EXPECT_TRUE(form.ticked(QStringLiteral("ch_sms_print")));
    EXPECT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/settings_sms_page.png")));

    showPage(view, QStringLiteral("ارتباط با سایت"));
    QWidget *kind = view.named(QStringLiteral("cmb_type_connect_site"));
    QWidget *auth = view.named(QStringLiteral("cmb_type_auth"));
    auto *user = qobject_cast<QLabel *>(view.named(QStringLiteral("lbl_user_name")));
    ASSERT_TRUE(kind && auth && user);
    EXPECT_TRUE(auth->isVisible()) << "WooCommerce as loaded";
    EXPECT_EQ(user->text(), "کلید مصرف کننده:");
    kind->setFocus();
    // End picks the last platform, index 3. The authentication choice belongs to WooCommerce,
    // index 0, so it disappears, and the caption turns from the consumer key to the plain user
    // name.
    press(Qt::Key_End);
    QApplication::processEvents();
    ASSERT_EQ(form.index(QStringLiteral("cmb_type_connect_site")), 3);
    EXPECT_FALSE(auth->isVisible());
    EXPECT_TRUE(view.named(QStringLiteral("chUpdateNameKala_api"))->isVisible());
    EXPECT_EQ(user->text(), "نام کاربری:");
    EXPECT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/settings_shop_page.png")));
}
