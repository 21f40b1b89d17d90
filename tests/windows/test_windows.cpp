// Windows as a person meets them on a 1366x768 screen (this folder's tests run on one): every
// registered form fits it, a window opened from a modal window is its child and takes the keys,
// captions keep their letters joined, grids show Persian captions, Latin digits and grouped amounts.
#include "support/Builders.h"
#include "support/CompanyFixture.h"
#include "support/MessageAnswers.h"
#include "support/WidgetInput.h"

#include "core/Fmain.h"
#include "core/db/Permissions.h"
#include "core/ui/FirstForm.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "core/ui/Ribbon.h"
#include "core/ui/ScreenFit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QDialog>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

bool arabicLetter(QChar c) { return c.isLetter() && c.script() == QChar::Script_Arabic; }

// A single "&" beside a Persian letter: shown as an accelerator it splits the word's shaping.
bool breaksJoining(const QString &caption)
{
    for (int i = 0; i < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        if ((i > 0 && arabicLetter(caption.at(i - 1))) || (i + 1 < caption.size() && arabicLetter(caption.at(i + 1))))
            return true;
    }
    return false;
}

// Every caption a person reads on the window whose text Qt draws with its accelerator.
QStringList acceleratedCaptions(const QWidget *window)
{
    QStringList captions;
    for (const QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        captions << b->text();
        if (auto *tool = qobject_cast<const QToolButton *>(b); tool && tool->defaultAction())
            captions << tool->defaultAction()->text();
    }
    for (const QGroupBox *g : window->findChildren<QGroupBox *>())
        captions << g->title();
    for (const QTabBar *t : window->findChildren<QTabBar *>())
        for (int i = 0; i < t->count(); ++i)
            captions << t->tabText(i);
    for (const QLabel *l : window->findChildren<QLabel *>())
        if (l->buddy())
            captions << l->text();
    return captions;
}

// The grid headers that show a column's field name instead of its caption.
QStringList rawHeaders(const QWidget *window)
{
    static const QRegularExpression fieldName(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    QStringList raw;
    for (const QTableView *grid : window->findChildren<QTableView *>()) {
        if (!grid->isVisibleTo(window) || !grid->model() || grid->horizontalHeader()->isHidden())
            continue;
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
            if (!grid->isColumnHidden(c) && fieldName.match(title).hasMatch())
                raw << grid->objectName() + QLatin1Char('.') + title;
        }
    }
    return raw;
}

void grab(QWidget &w, const QString &name) { w.grab().save(QStringLiteral(KD_ARTIFACTS "/%1.png").arg(name)); }

class Windows : public CompanyTest {
protected:
    void SetUp() override
    {
        CompanyTest::SetUp();
        if (HasFatalFailure())
            return;
        CurrentUserFlags = QByteArray(2000, '1');
        ASSERT_TRUE(add(Warehouse{.code = 2, .name = "انبار مرکزی"}));
        ASSERT_TRUE(add(Goods{.code = 7, .name = "چای سبز", .gcod = 1,
                              .more = {{"v1", 1}, {"gey", "1250000"}, {"geyk", "12.5"}}}));
        ASSERT_TRUE(add(Person{.code = 5, .name = "رضايي", .gcod = 1}));
    }
    void TearDown() override
    {
        installUnexpectedModalGuard();
        installUnexpectedDialogGuard();
        CompanyTest::TearDown();
    }
};

}

TEST_F(Windows, TheMainWindowOpensMaximised)
{
    EXPECT_TRUE(mainOpenedMaximized_);
}

// Each registered form as its action would show it, with what its show steps ask declined.
TEST_F(Windows, EveryRegisteredFormFitsTheScreenWithJoinedCaptionsAndPersianGridTitles)
{
    QStringList asked;
    FarsiMessageHook::set([&](const FarsiMessageHook::Request &r) {
        asked << r.text;
        return 2;
    });
    setModalHook([](QDialog &) { return 0; });
    const QSize room = ScreenFit::room(Fmain);
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(1366, 768));
    const QStringList classes = FormRegistry::classNames();
    ASSERT_GT(classes.size(), 40);
    for (const QString &name : classes) {
        SCOPED_TRACE(name.toStdString());
        const FormRegistry::Entry *entry = FormRegistry::byClass(name);
        ASSERT_NE(entry, nullptr);
        // A long-lived form (the persons list) is shown as it lives; the others are made for the test.
        const bool longLived = FormRegistry::holds(*entry);
        QPointer<QWidget> view = longLived ? FormRegistry::currentView(*entry) : FormRegistry::createView(*entry, true);
        if (!view)
            continue;   // a document whose controller makes no view without its caller
        FormRegistry::prepare(*entry, *view, {});
        view->show();
        QApplication::processEvents();
        if (!view || !view->isVisible())
            continue;   // closed itself on opening (what it said is in `asked`)
        const QRect screen = view->screen()->availableGeometry();
        if (!view->isMaximized()) {
            EXPECT_LE(view->width(), room.width());
            EXPECT_LE(view->height(), room.height());
            EXPECT_TRUE(screen.contains(view->frameGeometry())) << view->frameGeometry().x() << "," << view->frameGeometry().y();
            // Room for the title bar the window manager puts above it once it maps the window.
            EXPECT_GE(view->geometry().top() - screen.top(), ScreenFit::frameMargins(view).top());
        }
        EXPECT_LE(view->minimumSizeHint().height(), room.height());
        for (const QString &caption : acceleratedCaptions(view))
            EXPECT_FALSE(breaksJoining(caption)) << caption.toStdString();
        EXPECT_EQ(rawHeaders(view), QStringList());
        grab(*view, QStringLiteral("window-") + name);
        view->hide();
        if (view && !longLived)
            FormRegistry::release(*entry, view);
    }
}

// A form too large for the screen shows its pages in scroll areas; the field the form focused
// before it was fitted keeps the focus (moving a page into its scroll area took it away).
TEST_F(Windows, AFormFittedIntoScrollingPagesKeepsItsFocusedField)
{
    QDialog form;
    auto *layout = new QVBoxLayout(&form);
    auto *tabs = new QTabWidget;
    layout->addWidget(tabs);
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    auto *first = new QLineEdit, *second = new QLineEdit;
    second->setObjectName("second");
    pageLayout->addWidget(first);
    pageLayout->addWidget(second);
    page->setMinimumSize(600, 2000);
    tabs->addTab(page, "page");
    second->setFocus();
    ASSERT_EQ(form.focusWidget(), second);
    ScreenFit::fit(&form);
    ASSERT_NE(page->parentWidget(), tabs->findChild<QStackedWidget *>());
    EXPECT_EQ(form.focusWidget(), second);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(QApplication::focusWidget(), second);
}

// A form taller than the screen shows its body in a scroll area. Wherever the keys take the focus
// (Enter from field to field, Tab into a grid of rows and on out of it to the button below, back
// with Shift+Tab) and wherever the form puts it, the focused widget lies inside the viewport.
TEST_F(Windows, TheFocusedWidgetOfAScrollingFormIsInView)
{
    TFirstForm form;
    auto *layout = new QVBoxLayout(&form);
    QList<QLineEdit *> edits;
    for (int i = 0; i < 40; ++i)
        layout->addWidget(edits.emplace_back(new QLineEdit));
    auto *rows = new QTableWidget(3, 2);
    rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    rows->setMinimumHeight(150);
    layout->addWidget(rows);
    auto *save = new QPushButton(QStringLiteral("ثبت"));
    layout->addWidget(save);
    edits.first()->setFocus();
    form.show();
    activate(form);
    auto *scroll = form.findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    ASSERT_GT(scroll->widget()->height(), scroll->viewport()->height() * 2);
    const auto inView = [&](QWidget *w) {
        return scroll->viewport()->rect().contains(QRect(w->mapTo(scroll->viewport(), QPoint()), w->size()));
    };
    for (int i = 1; i < edits.size(); ++i) {
        press(Qt::Key_Return);
        ASSERT_EQ(focused(), edits[i]) << i;
        EXPECT_TRUE(inView(edits[i])) << i;
    }
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), rows);
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), save);
    EXPECT_TRUE(inView(save));
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), rows);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), edits.last());
    EXPECT_TRUE(inView(edits.last()));
    edits.first()->setFocus();
    EXPECT_TRUE(inView(edits.first()));
    grab(form, QStringLiteral("scrolling-form-focus-on-top"));
}

TEST_F(Windows, RibbonCaptionsKeepTheirLettersJoined)
{
    TRibbon *ribbon = Fmain->Tool_Main_Menu;
    ASSERT_NE(ribbon, nullptr);
    ribbon->Create_menu();
    QStringList captions = acceleratedCaptions(ribbon);
    for (int i = 0; i < ribbon->pager()->count(); ++i)
        captions << ribbon->pager()->tabText(i);
    ASSERT_GT(captions.size(), 275);
    for (const QString &caption : captions)
        EXPECT_FALSE(breaksJoining(caption)) << caption.toStdString();
}

// The goods record from the goods list and the receipt voucher from the receipts list, each list
// opened by its ribbon action: the window F2 opens is the list's child, the modal window on top,
// active, and the keys typed next land in it.
TEST_F(Windows, AWindowOpenedFromAModalListIsItsChildAndTakesTheKeys)
{
    struct Case { const char *action; const char *child; };
    const Case cases[] = {{"moarefi_kala", "TnkalaForm"}, {"daryaft", "Tdar_sForm"}};
    QStringList asked;
    FarsiMessageHook::set([&](const FarsiMessageHook::Request &r) {
        asked << r.text;
        return 2;
    });
    clearModalHook();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        QPointer<QWidget> list, child;
        // What the person sees once the list is up; a failed check still closes both windows.
        const auto overTheList = [&] {
            list = QApplication::activeModalWidget();
            ASSERT_TRUE(list);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : list.data(), Qt::Key_F2);
            child = QApplication::activeModalWidget();
            ASSERT_TRUE(child && child != list);
            EXPECT_TRUE(child->inherits(c.child)) << child->metaObject()->className();
            EXPECT_EQ(child->parentWidget(), list.data());
            // What the window manager reads to keep it above the list: a dialog transient for it.
            EXPECT_EQ(child->windowType(), Qt::Dialog);
            ASSERT_TRUE(child->windowHandle() && list->windowHandle());
            EXPECT_EQ(child->windowHandle()->transientParent(), list->windowHandle());
            EXPECT_TRUE(QTest::qWaitForWindowActive(child));
            EXPECT_EQ(QApplication::activeWindow(), child.data());
            EXPECT_TRUE(child->isEnabled());
            grab(*child, QStringLiteral("window-over-%1").arg(QString::fromLatin1(c.action)));
            // Enter walks the record's fields to one that takes text; what is typed lands there.
            QLineEdit *edit = nullptr;
            for (int i = 0; i < 10 && !edit; ++i) {
                QWidget *focused = QApplication::focusWidget();
                ASSERT_TRUE(focused);
                ASSERT_EQ(focused->window(), child.data());
                edit = qobject_cast<QLineEdit *>(focused);
                if (edit && (edit->isReadOnly() || !edit->text().isEmpty() || edit->inputMask().size()))
                    edit = nullptr;
                if (!edit)
                    QTest::keyClick(focused, Qt::Key_Return);
            }
            ASSERT_TRUE(edit);
            QTest::keyClicks(edit, "12");
            EXPECT_EQ(edit->text(), "12");
            child->close();
            QApplication::processEvents();
            // Closed, the child is a window of its own again and the list takes the keys.
            if (child) {
                EXPECT_EQ(child->parentWidget(), nullptr);
                EXPECT_EQ(child->windowType(), Qt::Window);
            }
            EXPECT_EQ(QApplication::activeModalWidget(), list.data());
            EXPECT_TRUE(list->isEnabled());
        };
        QTimer::singleShot(0, [&] {
            overTheList();
            if (child)
                child->close();
            if (list)
                list->close();
        });
        Fmain->actionByName(QString::fromLatin1(c.action))->trigger();
        EXPECT_TRUE(list.isNull() || !list->isVisible());
    }
}

// The receipt voucher from the receipts list, and over it the received cheque's dialog (F8): the
// dialog takes the keys on its first field; closed with Esc, it gives the voucher the keys back
// on the field that had them, and F8 there opens the dialog again. The list behind the voucher
// never keeps the activation.
TEST_F(Windows, ADialogOverAWindowTakesTheKeysOnItsFirstFieldAndGivesThemBack)
{
    FarsiMessageHook::set([&](const FarsiMessageHook::Request &r) {
        ADD_FAILURE() << r.text.toStdString();
        return 2;
    });
    clearModalHook();
    QPointer<QWidget> list, voucher, field;
    QStringList dialogFields;
    // F8 over the voucher: the dialog's first field, then Esc.
    const auto chequeDialog = [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || dialog == voucher) {
            ADD_FAILURE() << "F8 opened no dialog";
            return;
        }
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        // The field the dialog gives the keys to, once its show has settled (the offscreen
        // platform may leave the keyboard with the voucher's window a moment longer).
        QWidget *f = nullptr;
        QTest::qWaitFor([&] { return (f = dialog->focusWidget()) && f != dialog; });
        dialogFields << (f && f != dialog ? f->objectName() : QStringLiteral("-"));
        QTest::keyClick(f ? f : dialog, Qt::Key_Escape);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "Esc left the dialog open";
            dialog->close();
        }
    };
    QTimer::singleShot(0, [&] {
        list = QApplication::activeModalWidget();
        if (!list) {
            ADD_FAILURE() << "no receipts list";
            return;
        }
        QTest::keyClick(focused() ? focused() : list.data(), Qt::Key_F2);
        voucher = QApplication::activeModalWidget();
        if (!voucher || voucher == list || !QTest::qWaitForWindowActive(voucher) || !focused()) {
            ADD_FAILURE() << "the voucher did not come up with the keys";
            list->close();
            return;
        }
        field = focused();
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            QTimer::singleShot(0, chequeDialog);
            press(Qt::Key_F8);
            EXPECT_TRUE(QTest::qWaitForWindowActive(voucher));
            EXPECT_EQ(QApplication::activeWindow(), voucher.data());
            EXPECT_EQ(focused(), field.data()) << (focused() ? focused()->objectName().toStdString() : "nothing focused");
            if (focused() != field)
                break;
        }
        // A window manager that hands the activation to the list behind the voucher (as one does
        // once a dialog over the voucher has closed): the voucher takes it back, with its field.
        list->windowHandle()->requestActivate();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == voucher; }));
        EXPECT_EQ(focused(), field.data());
        voucher->close();
        list->close();
    });
    Fmain->actionByName(QStringLiteral("daryaft"))->trigger();
    EXPECT_EQ(dialogFields, QStringList({"edt_Due_Date", "edt_Due_Date"}));
}
