// The designer's plain rules: the join editor over the working tables, and the upkeep of display
// order and sort priority when one field row changes.
#include "core/db/Connections.h"
#include "reports/AddJoin.h"
#include "reports/FieldOrder.h"
#include "reports/UntArray.h"
#include "support/MessageAnswers.h"
#include "support/TestDatabase.h"

#include <QSqlQuery>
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
