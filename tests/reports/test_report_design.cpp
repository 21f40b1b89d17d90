// The report designer on the connection's working tables: the join editor, the upkeep of display
// order and sort priority, tables chosen and removed, copies of field rows, the composed text and
// its run, the text saved to a file, and the window driven by keys.
#include "ReportFixture.h"
#include "core/db/Connections.h"
#include "core/ui/GridFilter.h"
#include "core/ui/ModalHook.h"
#include "reports/AddJoin.h"
#include "reports/FieldOrder.h"
#include "reports/UntArray.h"
#include "reports/UserReportForms.h"
#include "reports/UserReports.h"
#include "support/MessageAnswers.h"
#include "support/TestDatabase.h"
#include "support/WidgetInput.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>
#include <gtest/gtest.h>

using namespace report;
using namespace kdtest;

namespace {

class Design : public ::testing::Test {
protected:
    void SetUp() override
    {
        main_ = db.connect(kMainConnection);
        QSqlQuery(main_).exec("SET search_path TO hesab1, public");
        ASSERT_TRUE(BuildReportTablesList());
        ASSERT_TRUE(dictionary::createDesignTables(main_));
        for (const char *name : {"sa", "mo", "ko"}) {
            const auto e = dictionary::entryOf(QString::fromLatin1(name));
            QSqlQuery q(main_);
            q.prepare("INSERT INTO tmp_selectedtables VALUES (?, ?)");
            q.addBindValue(e->id);
            q.addBindValue(e->caption);
            ASSERT_TRUE(q.exec());
            ASSERT_TRUE(AddReportTableFields(e->id));
        }
    }
    // The designer in its definition mode, shown and active.
    static std::unique_ptr<TfrmGridMasterFieldsForm> shownDesigner(TfrmGridMasterFields &g)
    {
        g.FormMode = TfrmGridMasterFields::bofSpecial;
        g.FormShow();
        auto view = std::make_unique<TfrmGridMasterFieldsForm>(g);
        view->show();
        activate(*view);
        return view;
    }
    QString joins() const
    {
        QSqlQuery q(main_);
        q.exec("SELECT tablename1en || '>' || tablename2en || ' ' || jointype || ' ' || coalesce(field1en, '-') || '=' || "
               "coalesce(field2en, '-') FROM tmp_joinstables ORDER BY id");
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out.join(" | ");
    }
    static int indexOf(const QList<Tfrm_AddJoin::FieldItem> &items, const QString &column)
    {
        for (int i = 0; i < items.size(); ++i)
            if (items[i].column == column)
                return i;
        return -1;
    }

    TestDatabase db{Contents::Company};
    QSqlDatabase main_;
};

}

TEST_F(Design, TheJoinEditorAddsOneJoinAndRefusesWhatCannotJoin)
{
    struct Case {
        const char *name;
        const char *master, *child;
        QString masterColumn, childColumn;   // empty: nothing ticked
        QString type;
        QString message;                     // empty: added
        QString joins;                       // the join list afterwards
    };
    const Case cases[] = {
        {"no main field", "sa", "mo", "", "Num", "inner join", "کاربر گرامي لطفا فيلد مورد نظر براي الحاق را از جدول اصلي انتخاب نماييد .", ""},
        {"no secondary field", "sa", "mo", "Code", "", "inner join", "کاربر گرامي لطفا فيلد مورد نظر براي الحاق را از جدول ثانوي انتخاب نماييد .", ""},
        {"one table twice", "mo", "mo", "Num", "Num", "inner join", "کاربر گرامي جدول ثانوي نمي تواند همنام جدول اصلي باشد .", ""},
        // sa's "Num" is its second "شماره": the join takes that column, not the first of the caption.
        {"inner join", "sa", "mo", "Num", "Num", "inner join", "", "sa>mo inner join Num=Num"},
        {"the same tables reversed", "mo", "sa", "Num", "Code", "left outer join", "کاربر گرامي الحاق وارد شده تکراري است . ", "sa>mo inner join Num=Num"},
        {"a cross join needs no field", "mo", "ko", "", "", "cross join", "", "sa>mo inner join Num=Num | mo>ko cross join -=-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tfrm_AddJoin j;
        j.FormShow();
        ASSERT_EQ(j.tables.size(), 3);
        EXPECT_EQ(j.master, 0);
        EXPECT_EQ(j.child, 1);
        auto place = [&j](const char *name) { return int(j.tables.indexOf(dictionary::entryOf(QString::fromLatin1(name))->caption)); };
        j.masterChange(place(c.master));
        j.childChange(place(c.child));
        if (!c.masterColumn.isEmpty())
            j.tickMaster(indexOf(j.masterFields, c.masterColumn));
        if (!c.childColumn.isEmpty())
            j.tickChild(indexOf(j.childFields, c.childColumn));
        j.joinType = c.type;
        MessageAnswers answers(c.message.isEmpty() ? QList<int>{} : QList<int>{1});
        j.confirmClick();
        EXPECT_EQ(answers.texts(), c.message.isEmpty() ? QStringList{} : QStringList{MessageAnswers::asShown(c.message)});
        EXPECT_EQ(j.accepted, c.message.isEmpty());
        EXPECT_EQ(joins(), c.joins);
    }
    // One tick per list: ticking another moves it, ticking it again removes it.
    Tfrm_AddJoin j;
    j.FormShow();
    j.tickMaster(0);
    j.tickMaster(2);
    EXPECT_EQ(j.master_id, 2);
    j.tickMaster(2);
    EXPECT_EQ(j.master_id, -1);
}

TEST(FieldOrder, DisplayOrderAndSortPriorityStayWithoutGaps)
{
    auto rowsOf = [](QList<int> orders) {
        QList<composer::FieldRow> rows;
        for (int o : orders) {
            composer::FieldRow r;
            r.order = o;
            r.selected = o > 0;
            rows << r;
        }
        return rows;
    };
    auto ordersOf = [](const QList<composer::FieldRow> &rows) {
        QList<int> out;
        for (const composer::FieldRow &r : rows)
            out << r.order;
        return out;
    };
    struct Case { const char *name; QList<int> before; int at; bool shown; int typed; QList<int> after; int count; };
    const Case cases[] = {
        {"ticked: the next number", {1, 0, 2}, 1, true, 0, {1, 3, 2}, 3},
        {"unticked: the last one takes its place", {1, 2, 3}, 0, false, 1, {0, 2, 1}, 2},
        {"unticked last", {1, 2, 3}, 2, false, 3, {1, 2, 0}, 2},
        {"typed: the holder takes the old one", {1, 2, 3}, 2, true, 1, {3, 2, 1}, 3},
    };
    for (const Case &c : cases) {
        QList<composer::FieldRow> rows = rowsOf(c.before);
        int count = 0;
        for (int o : c.before)
            count += o > 0;
        const int previous = rows[c.at].order;
        rows[c.at].selected = c.shown;
        if (c.shown && c.typed)
            rows[c.at].order = c.typed;
        fieldorder::displayChanged(rows, c.at, previous, count);
        EXPECT_EQ(ordersOf(rows), c.after) << c.name;
        EXPECT_EQ(count, c.count) << c.name;
    }

    // Sort priorities: a direction gives the next, none gives it back, a typed one swaps.
    QList<composer::FieldRow> rows = rowsOf({1, 2, 3});
    int k = 0;
    for (int i : {0, 1, 2}) {
        rows[i].sortType = "صعودي";
        fieldorder::sortChanged(rows, i, std::nullopt, k);
    }
    EXPECT_EQ(k, 3);
    rows[2].sortOrder = 1;
    fieldorder::sortChanged(rows, 2, 3, k);
    EXPECT_EQ(rows[0].sortOrder, 3);
    EXPECT_EQ(rows[2].sortOrder, 1);
    rows[1].sortType = "هيچکدام";
    fieldorder::sortChanged(rows, 1, 2, k);
    EXPECT_EQ(k, 2);
    EXPECT_FALSE(rows[1].sortOrder.has_value());
    EXPECT_TRUE(rows[1].sortType.isEmpty());
    EXPECT_EQ(rows[0].sortOrder, 2);   // the holder of the last number took the freed one
    for (const auto &[typed, ok] : {std::pair{"0", true}, {"2", true}, {"3", false}, {"-1", false}, {"x", false}})
        EXPECT_EQ(fieldorder::acceptable(typed, 2), ok) << typed;
}

TEST_F(Design, TheDesignerChoosesTablesKeepsOrdersJoinsAndComposes)
{
    TfrmGridMasterFields g;
    g.FormMode = TfrmGridMasterFields::bofSpecial;
    g.FormShow();
    // The tables of the fixture's design went back to the offered list.
    EXPECT_TRUE(g.chosen.isEmpty());
    EXPECT_TRUE(g.fields.isEmpty());
    auto offer = [&g](const char *name) {
        const QString caption = dictionary::entryOf(QString::fromLatin1(name))->caption;
        for (int i = 0; i < g.offered.size(); ++i)
            if (g.offered[i].caption == caption)
                g.offeredRow = i;
        g.Insert_BTNClick();
    };
    auto orders = [&g](const QString &table) {
        QList<int> out;
        for (const composer::FieldRow &r : g.fields)
            if (r.table == table)
                out << r.order;
        return out;
    };
    const QString sa = dictionary::entryOf("sa")->caption, ko = dictionary::entryOf("ko")->caption, mo = dictionary::entryOf("mo")->caption;
    offer("sa");
    offer("ko");
    EXPECT_EQ(orders(sa), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(orders(ko), (QList<int>{8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(g.shownCount, 13);
    for (const TfrmGridMasterFields::Table &t : g.offered)
        EXPECT_NE(t.caption, sa);
    // Hiding the field of order 2 gives 2 to the field that had the last.
    g.fieldRow = 1;
    g.setShown(false);
    EXPECT_EQ(orders(sa), (QList<int>{1, 0, 3, 4, 5, 6, 7}));
    EXPECT_EQ(orders(ko), (QList<int>{8, 9, 10, 11, 12, 2}));
    EXPECT_FALSE(g.setOrder("99"));   // out of range: put back
    // Removing sa leaves ko's shown fields 1 to 6 in their former sequence.
    g.chosenRow = 0;
    for (int i = 0; i < g.chosen.size(); ++i)
        if (g.chosen[i].caption == sa)
            g.chosenRow = i;
    {
        MessageAnswers yes({1});
        g.removeTableClick();
    }
    EXPECT_EQ(orders(ko), (QList<int>{2, 3, 4, 5, 6, 1}));
    EXPECT_EQ(g.shownCount, 6);
    EXPECT_EQ(g.chosen.size(), 1);

    // Copies: a dictionary row stays, a copy goes.
    g.fieldRow = 0;
    g.copyRowClick();
    EXPECT_EQ(g.fields.size(), 7);
    EXPECT_TRUE(g.fields.last().repeated);
    EXPECT_EQ(g.fields.last().order, 7);
    {
        MessageAnswers refused({1});
        g.fieldRow = 0;
        g.deleteRowClick();
        EXPECT_EQ(refused.texts().size(), 1);
    }
    {
        MessageAnswers yes({1});
        g.fieldRow = 6;
        g.deleteRowClick();
    }
    EXPECT_EQ(g.fields.size(), 6);
    EXPECT_EQ(g.shownCount, 6);

    // A join needs two tables; a table named in a join stays until the join goes.
    {
        MessageAnswers warned({1});
        g.addJoinClick();
    }
    offer("mo");
    g.answerSubs([](const QString &name, QObject &sub) {
        EXPECT_EQ(name, "Tfrm_AddJoin");
        auto &j = static_cast<Tfrm_AddJoin &>(sub);
        j.joinType = "cross join";
        j.confirmClick();
        return j.accepted;
    });
    g.addJoinClick();
    ASSERT_EQ(g.joins.size(), 1);
    g.chosenRow = 0;
    {
        MessageAnswers refused({1, 1});
        g.removeTableClick();
        ASSERT_EQ(refused.texts().size(), 2);
        EXPECT_TRUE(refused.texts()[1].contains("ابتدا الحاق")) << refused.texts()[1].toStdString();
    }
    EXPECT_EQ(g.chosen.size(), 2);

    // Compose and run: the text with both tables, the run's rows through the reader.
    g.Create_BTNClick();
    EXPECT_TRUE(g.text.startsWith("SELECT ")) << g.text.toStdString();
    EXPECT_TRUE(g.text.contains("cross join")) << g.text.toStdString();
    EXPECT_FALSE(g.resultColumns.isEmpty());

    // The text to a file: ".sql" appended to the chosen name.
    QTemporaryDir dir;
    setModalHook([&](QDialog &d) {
        dynamic_cast<QFileDialog &>(d).selectFile(dir.filePath("report.sql"));
        return int(QDialog::Accepted);
    });
    g.saveToFile();
    clearModalHook();
    QFile f(dir.filePath("report.sql.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).startsWith("SELECT "));
    EXPECT_FALSE(g.changed);

    // The definition dialog takes the designer's text and stores its design.
    TfrmRepDetail d;
    d.RepTitle_EDT = "از طراح";
    d.RepText_mem = "SELECT 1";
    d.answerSubs([](const QString &, QObject &sub) {
        auto &designer = static_cast<TfrmGridMasterFields &>(sub);
        designer.offeredRow = 0;
        designer.Insert_BTNClick();
        designer.Create_BTNClick();
        designer.exitClick();
        return true;
    });
    {
        MessageAnswers save({2});   // "save the report?" "no"
        d.openDesigner();
    }
    EXPECT_TRUE(d.designerUsed);
    EXPECT_TRUE(d.RepText_mem.startsWith("SELECT ")) << d.RepText_mem.toStdString();
    d.Save_BTNClick();
    ASSERT_TRUE(d.accepted);
    EXPECT_GT(db.scalar(QStringLiteral("SELECT count(*) FROM hesab1.tblfieldstables WHERE repid = %1").arg(d.RepID)).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM hesab1.tblselectedtables WHERE repid = %1").arg(d.RepID)).toInt(), 1);
}

TEST_F(Design, TheDesignerWindowByKeys)
{
    TfrmGridMasterFields g;
    auto shown = shownDesigner(g);
    TfrmGridMasterFieldsForm &view = *shown;
    const QString sa = dictionary::entryOf("sa")->caption;
    for (int r = 0; r < view.offered->rowCount(); ++r)
        if (view.offered->item(r, 0)->text() == sa)
            view.offered->setCurrentCell(r, 0);
    view.offered->setFocus();
    press(Qt::Key_F2);
    ASSERT_EQ(view.chosen->rowCount(), 1);
    EXPECT_EQ(view.chosen->item(0, 0)->text(), sa);
    EXPECT_EQ(view.fields->rowCount(), 7);
    // An alias typed into the grid, then compose and run.
    view.fields->item(0, 4)->setText("شماره سند");
    EXPECT_EQ(g.fields[0].alias, "شماره سند");
    press(Qt::Key_F8);
    EXPECT_TRUE(view.text->toPlainText().contains("AS \"شماره سند\"")) << view.text->toPlainText().toStdString();
    EXPECT_EQ(view.result->columnCount(), 7);
    EXPECT_TRUE(view.btnSave->isEnabled());
    view.resize(1280, 720);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);   // the grid's replaced editors
    view.grab().save(artifact("report_designer.png"));
    {
        MessageAnswers keep({2});   // "save the report?" "no"
        press(Qt::Key_Escape);
    }
    EXPECT_TRUE(g.accepted);
    EXPECT_FALSE(view.isVisible());
}

// A title click sorts each grid descending, ascending, then as it came; the field grid keeps its
// sort through a re-read and its edits reach the row shown; the filter rows of the offered list
// and of the result take their text on Enter, and a choice from a filtered list is the row shown.
TEST_F(Design, TheDesignersGridsSortAndFilter)
{
    QSqlQuery(main_).exec("INSERT INTO hesab1.sa (code, num, sharh) VALUES (9301, 9301, 'الف'), (9302, 9302, 'ب'), (9303, 9303, 'پ')");
    TfrmGridMasterFields g;
    auto shown = shownDesigner(g);
    TfrmGridMasterFieldsForm &view = *shown;
    auto column = [](QTableWidget *t, int c) {
        QStringList out;
        for (int r = 0; r < t->rowCount(); ++r)
            out << t->item(r, c)->text();
        return out;
    };
    auto titleClick = [](QTableWidget *t, int c) { emit t->horizontalHeader()->sectionClicked(c); };
    const QStringList asCame = column(view.offered, 0);
    ASSERT_GT(asCame.size(), 3);
    QStringList descending = asCame;
    std::sort(descending.begin(), descending.end(), [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) > 0; });
    QStringList ascending(descending.rbegin(), descending.rend());
    titleClick(view.offered, 0);
    EXPECT_EQ(column(view.offered, 0), descending);
    titleClick(view.offered, 0);
    EXPECT_EQ(column(view.offered, 0), ascending);
    titleClick(view.offered, 0);
    EXPECT_EQ(column(view.offered, 0), asCame);

    // Filtered to the vouchers' table, F2 takes it.
    const QString sa = dictionary::entryOf("sa")->caption;
    QLineEdit *offeredBox = view.offeredFilter->box(0);
    ASSERT_TRUE(offeredBox);
    offeredBox->setFocus();
    typeLetters(offeredBox, sa);
    EXPECT_EQ(view.offered->rowCount(), asCame.size()) << "applied only by Enter";
    press(Qt::Key_Return);
    for (const QString &shown : column(view.offered, 0))
        EXPECT_TRUE(shown.contains(sa)) << shown.toStdString();
    // Each list's footer counts the rows it shows.
    auto counted = [&view](const char *grid) {
        auto *footer = view.findChild<QTableWidget *>(QString::fromLatin1(grid) + "_footer");
        return footer && footer->item(0, 0) ? footer->item(0, 0)->text() : QString();
    };
    EXPECT_EQ(counted("offered"), QString::number(view.offered->rowCount()));
    ASSERT_GE(view.offered->rowCount(), 1);
    view.offered->setCurrentCell(int(column(view.offered, 0).indexOf(sa)), 0);
    view.offered->setFocus();
    press(Qt::Key_F2);
    ASSERT_EQ(view.chosen->rowCount(), 1);
    EXPECT_EQ(view.chosen->item(0, 0)->text(), sa);
    offeredBox->clear();
    offeredBox->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(view.offered->rowCount(), asCame.size() - 1);
    EXPECT_EQ(counted("offered"), QString::number(asCame.size() - 1));
    EXPECT_EQ(counted("chosen"), "1");
    EXPECT_EQ(counted("joins"), "0");
    EXPECT_EQ(counted("fields"), QString::number(view.fields->rowCount()));

    // The field grid by its field captions, kept as its sort through a re-read.
    const QStringList fieldsAsCame = column(view.fields, 2);
    titleClick(view.fields, 2);
    EXPECT_EQ(g.FieldsSort_Str, "tblField DESC");
    QStringList fieldsDescending = fieldsAsCame;
    std::stable_sort(fieldsDescending.begin(), fieldsDescending.end(),
                     [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) > 0; });
    EXPECT_EQ(column(view.fields, 2), fieldsDescending);
    // An alias typed on the first row shown lands on that field.
    const QString first = view.fields->item(0, 2)->text();
    view.fields->item(0, 4)->setText("عنوان");
    QCoreApplication::processEvents();
    for (const auto &f : g.fields)
        if (f.alias == "عنوان")
            EXPECT_EQ(f.field, first);
    view.fields->setFocus();
    press(Qt::Key_F8);
    EXPECT_EQ(column(view.fields, 2), fieldsDescending);
    titleClick(view.fields, 2);
    EXPECT_EQ(g.FieldsSort_Str, "tblField ASC");
    titleClick(view.fields, 2);
    EXPECT_TRUE(g.FieldsSort_Str.isEmpty());
    EXPECT_EQ(column(view.fields, 2), fieldsAsCame);
    // Ctrl on a second title: by table, then by field, both kept as the field grid's sort.
    const auto ctrlClick = [](QTableWidget *t, int c) {
        QHeaderView *h = t->horizontalHeader();
        t->scrollTo(t->model()->index(0, c));
        const QPoint at(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    };
    titleClick(view.fields, 3);
    ctrlClick(view.fields, 2);
    EXPECT_EQ(g.FieldsSort_Str, "TableName DESC, tblField DESC");
    QList<std::pair<QString, QString>> byTableThenField;
    for (int r = 0; r < view.fields->rowCount(); ++r)
        byTableThenField << std::pair(view.fields->item(r, 3)->text(), view.fields->item(r, 2)->text());
    EXPECT_TRUE(std::is_sorted(byTableThenField.begin(), byTableThenField.end(), [](const auto &a, const auto &b) {
        const int table = QString::localeAwareCompare(a.first, b.first);
        return table != 0 ? table > 0 : QString::localeAwareCompare(a.second, b.second) > 0;
    }));
    EXPECT_EQ(view.fields->horizontalHeader()->sortIndicatorSection(), 3);
    view.fields->setFocus();
    press(Qt::Key_F8);   // kept through a re-read
    EXPECT_EQ(g.FieldsSort_Str, "TableName DESC, tblField DESC");
    ctrlClick(view.fields, 2);
    ctrlClick(view.fields, 2);
    ctrlClick(view.fields, 3);
    ctrlClick(view.fields, 3);
    EXPECT_TRUE(g.FieldsSort_Str.isEmpty());
    EXPECT_EQ(column(view.fields, 2), fieldsAsCame);

    // The result: sorted by its first column, then filtered to one voucher.
    ASSERT_GE(view.result->rowCount(), 3);
    titleClick(view.result, 0);
    const QStringList codes = column(view.result, 0);
    for (int r = 1; r < codes.size(); ++r)
        EXPECT_GE(codes[r - 1].toDouble(), codes[r].toDouble());
    // Each column has its box under its title; the rows shown pass every filled box.
    const int allRows = view.result->rowCount();
    int described = -1;   // the column holding voucher 9302's description
    for (int r = 0; r < view.result->rowCount(); ++r)
        if (view.result->item(r, 0)->text() == "9302")
            for (int c = 1; c < view.result->columnCount(); ++c)
                if (view.result->item(r, c)->text() == "ب")
                    described = c;
    ASSERT_GE(described, 1);
    QLineEdit *codeBox = view.resultFilter->box(0), *describedBox = view.resultFilter->box(described);
    ASSERT_TRUE(codeBox && describedBox);
    EXPECT_TRUE(codeBox->isVisible());
    EXPECT_NE(codeBox->geometry().x(), describedBox->geometry().x());
    auto typeInto = [](QLineEdit *box, const QString &text) {
        box->setFocus();
        box->selectAll();
        press(Qt::Key_Backspace);
        typeLetters(box, text);
        press(Qt::Key_Return);
    };
    typeInto(codeBox, "930");
    ASSERT_GE(view.result->rowCount(), 3);
    for (const QString &code : column(view.result, 0))
        EXPECT_TRUE(code.contains("930")) << code.toStdString();
    typeInto(describedBox, "ب");
    ASSERT_EQ(view.result->rowCount(), 1);
    EXPECT_EQ(view.result->item(0, 0)->text(), "9302");
    // A box asks its own column only: no code holds the description's letter.
    typeInto(describedBox, "");
    typeInto(codeBox, "ب");
    EXPECT_EQ(view.result->rowCount(), 0);
    // A changed box applies itself when the focus leaves it too.
    codeBox->setFocus();
    codeBox->selectAll();
    press(Qt::Key_Backspace);
    typeLetters(codeBox, "9302");
    EXPECT_EQ(view.result->rowCount(), 0);
    view.text->setFocus();
    ASSERT_EQ(view.result->rowCount(), 1);
    EXPECT_EQ(view.result->item(0, 0)->text(), "9302");
    // A click on the form applies a box still being typed in.
    codeBox->setFocus();
    typeLetters(codeBox, "x");
    EXPECT_EQ(view.result->rowCount(), 1);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(view.result->rowCount(), 0);
    typeInto(codeBox, "9302");
    // A run again keeps the filter over the same columns; emptied, every row is back.
    press(Qt::Key_F5);
    ASSERT_EQ(view.result->rowCount(), 1);
    typeInto(codeBox, "");
    EXPECT_EQ(view.result->rowCount(), allRows);
    view.resize(1280, 720);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    view.grab().save(artifact("report_designer_sorted.png"));
    {
        MessageAnswers keep({2});
        press(Qt::Key_Escape);
    }
}
