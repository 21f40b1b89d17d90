// The invoice series: the save's checks and duplicates, two workstations storing one number, what
// keeps a series from its delete (setting 416's reading of invoice numbers included), the identity
// after the last series, and the series window driven by its keys.
#include "PartiesFixture.h"
#include "support/Builders.h"
#include "core/db/Connections.h"
#include "core/db/Session.h"
#include "parties/SeriesStore.h"
#include "parties/seri_frm.h"
#include "support/MessageAnswers.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

// Series are the tbl_master rows of kind 2. Other kinds share the table, which is why stored
// filters by kind. The one person is there for the delete test, which gives him a series.
class InvoiceSeriesTest : public PartiesTest {
protected:
    void SetUp() override
    {
        PartiesTest::SetUp();
        addGroups({{0, "کليه اشخاص"}});
        addPersons({{5, 0, "رضايي"}});
    }
    // Name and number of each series in id order; an empty text when there is none.
    static QString stored()
    {
        return value("SELECT coalesce(string_agg(name || ':' || number, ',' ORDER BY id), '') FROM tbl_master WHERE kind = 2").toString();
    }
    // Saves through the store with id 0, which makes a new series, and returns its id for later
    // saves and deletes.
    static int add(const QString &name, const QString &number)
    {
        const SeriesOutcome o = SeriesStore::save(mainConnection(), 0, name, number);
        EXPECT_TRUE(o.ok) << o.error.toStdString();
        return o.id;
    }
};

TEST_F(InvoiceSeriesTest, TheSaveRefusesEmptyShortAndRepeatedSeries)
{
    const QString threeDigits = QStringLiteral("کاربر گرامي شماره سري بايد 3 رقمي باشد");
    struct Case {
        const char *name, *number;
        std::optional<SeriesRefusal> refusal;
    };
    // A blank number counts as empty. 099 has three digits and is still refused like 99, while 100
    // and 999, the ends of the range, pass. The two refusals for digits differ from the others in
    // their last value, true; in the window test the box is empty after 099.
    const QList<Case> cases = {
        {"", "101", SeriesRefusal{"کاربر گرامي لطفا نام سري را مشخص نماييد", 0, "name_edt"}},
        {"مرکزی", " ", SeriesRefusal{"کاربر گرامي لطفا  شماره سري را مشخص نماييد", 0, "num_edt"}},
        {"مرکزی", "099", SeriesRefusal{threeDigits, 0, "num_edt", true}},
        {"مرکزی", "99", SeriesRefusal{threeDigits, 0, "num_edt", true}},
        {"مرکزی", "100", std::nullopt},
        {"مرکزی", "999", std::nullopt},
    };
    // check takes no connection, so it judges the two texts alone; duplicates are left to save.
    for (const Case &c : cases)
        EXPECT_EQ(SeriesStore::check(c.name, c.number), c.refusal) << c.name << " " << c.number;

    const int central = add("مرکزی", "101");
    add("شعبه", "102");
    const SeriesRefusal duplicate{SeriesStore::kDuplicate, 1, "num_edt"};
    // One match is enough: the first save repeats a name, the second a number, and the third moves
    // an existing series onto the other's 102.
    EXPECT_EQ(SeriesStore::save(mainConnection(), 0, "مرکزی", "103").refusal, duplicate);
    EXPECT_EQ(SeriesStore::save(mainConnection(), 0, "سوم", "101").refusal, duplicate);
    EXPECT_EQ(SeriesStore::save(mainConnection(), central, "مرکزی", "102").refusal, duplicate);
    // Saved unchanged, and renamed.
    EXPECT_TRUE(SeriesStore::save(mainConnection(), central, "مرکزی", "101").ok);
    EXPECT_TRUE(SeriesStore::save(mainConnection(), central, "مرکز", "101").ok);
    EXPECT_EQ(stored(), "مرکز:101,شعبه:102");
}

TEST_F(InvoiceSeriesTest, TwoWorkstationsSavingOneNumberGetOneSeries)
{
    // The other workstation is saving 105: this one waits for it, then finds it stored.
    QSqlQuery q(other());
    ASSERT_TRUE(other().transaction());
    // The lock belongs to the transaction and lasts until the commit below. Its key is built from
    // current_schema(), so both connections need the same search path to meet on one lock.
    ASSERT_TRUE(q.exec("SELECT pg_advisory_xact_lock(hashtext(current_schema() || '.invoice series'))"));
    ASSERT_TRUE(q.exec("INSERT INTO tbl_master (name, kind, number) VALUES ('شعبه غرب', 2, '105')"));
    QSqlQuery mine(mainConnection());
    // Both sides run in one thread, so without a timeout the save would wait for a commit that
    // cannot come. After 300 ms the server ends the wait with an error.
    ASSERT_TRUE(mine.exec("SET lock_timeout = '300ms'"));
    const SeriesOutcome waited = SeriesStore::save(mainConnection(), 0, "شعبه شرق", "105");
    ASSERT_TRUE(mine.exec("SET lock_timeout = 0"));
    EXPECT_FALSE(waited.ok);
    EXPECT_FALSE(waited.refusal.has_value());
    ASSERT_TRUE(other().commit());
    EXPECT_EQ(SeriesStore::save(mainConnection(), 0, "شعبه شرق", "105").refusal,
              (SeriesRefusal{SeriesStore::kDuplicate, 1, "num_edt"}));
    // A writer that skips the lock meets the key.
    EXPECT_FALSE(q.exec("INSERT INTO tbl_master (name, kind, number) VALUES ('دیگر', 2, '105 ')"));
    // The key covers series alone: '105 ' with its trailing blank was turned down as a repeat of
    // 105, but the same number under kind 1 goes in.
    EXPECT_TRUE(q.exec("INSERT INTO tbl_master (name, kind, number) VALUES ('قالب', 1, '105')"));
    EXPECT_EQ(stored(), "شعبه غرب:105");
}

TEST_F(InvoiceSeriesTest, WhatKeepsASeriesFromItsDelete)
{
    const int series = add("مرکزی", "101");
    const SeriesRefusal inUse{SeriesStore::kInUse, 1};
    struct Case {
        const char *name;
        QStringList rows;           // what refers to series 101 (its id is :id)
        QString rule;               // setting 416
        bool kept;
    };
    // Under rule 1, 101000005 begins with 101 and keeps the series, while the ten-digit 1010000005
    // yields 1010, another number, and lets it go. Under rule 0 the same nine-digit invoice does
    // not matter.
    const QList<Case> cases = {
        {"a person's series", {"UPDATE name_mo SET serinumber = :id WHERE code = 5"}, "0", true},
        {"a user's series", {"UPDATE userk SET seri = :id WHERE codeuser = 1"}, "0", true},
        {"the default series", {"UPDATE setting SET name = ':id' WHERE code = 474"}, "0", true},
        {"invoice numbers ignored without the rule", {"INSERT INTO fact (numfact) VALUES (101000005)"}, "0", false},
        {"nine characters carry their first three", {"INSERT INTO fact (numfact) VALUES (101000005)"}, "1", true},
        {"six characters are read as nine", {"INSERT INTO fact (numfact) VALUES (101005)"}, "1", true},
        {"four characters are read as nine", {"INSERT INTO fact (numfact) VALUES (1015)"}, "1", true},
        {"ten characters carry four", {"INSERT INTO fact (numfact) VALUES (1010000005)"}, "1", false},
        {"three characters carry themselves", {"INSERT INTO fact (numfact) VALUES (101)"}, "1", true},
        {"two characters carry themselves", {"INSERT INTO fact (numfact) VALUES (10)"}, "1", false},
    };
    // The cases set these two settings by UPDATE, which would change nothing if the rows were
    // absent.
    run("INSERT INTO setting (code, name) VALUES (416, '0'), (474, '0') ON CONFLICT (code) DO NOTHING");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The id is put in as text because one case has it inside a quoted value, where a bound
        // parameter would not be seen.
        for (const QString &row : c.rows)
            run(QString(row).replace(":id", QString::number(series)));
        run("UPDATE setting SET name = '" + c.rule + "' WHERE code = 416");
        // The question comes before the delete, since remove really takes the series away when
        // nothing refers to it. Both have to give the same answer.
        EXPECT_EQ(SeriesStore::deleteRefusal(mainConnection(), series), c.kept ? std::optional(inUse) : std::nullopt);
        EXPECT_EQ(SeriesStore::remove(mainConnection(), series).refusal, c.kept ? std::optional(inUse) : std::nullopt);
        if (!c.kept) {
            EXPECT_EQ(stored(), "");
            // Put back under its old id, so the remaining cases can still refer to it.
            run("INSERT INTO tbl_master (id, name, kind, number) VALUES (" + QString::number(series) + ", 'مرکزی', 2, '101')");
        }
        EXPECT_EQ(stored(), "مرکزی:101");
        // The references are cleared again, or they would keep the series in the following cases
        // too.
        run("UPDATE name_mo SET serinumber = NULL");
        run("UPDATE userk SET seri = NULL");
        run("UPDATE setting SET name = '0' WHERE code = 474");
        run("DELETE FROM fact");
    }
}

TEST_F(InvoiceSeriesTest, TheLastSeriesDeletedLeavesTheIdentityAboveTheBarcodeFormats)
{
    // An id given by hand does not move the identity on, so this row has to be allowed for when
    // the last series goes. Numbering from below 40 again would in time run into it.
    ASSERT_TRUE(insertRow(mainConnection(), "tbl_master", {{"id", 40}, {"name", "قالب بارکد"}, {"kind", 1}, {"number", "1"}}));
    const int first = add("مرکزی", "101");
    const int second = add("شعبه", "102");
    ASSERT_TRUE(SeriesStore::remove(mainConnection(), second).ok);
    ASSERT_TRUE(SeriesStore::remove(mainConnection(), first).ok);
    EXPECT_GT(add("تازه", "103"), 40);
}

TEST_F(InvoiceSeriesTest, TheWindowEntersChangesSortsAndDeletesByKeys)
{
    add("مرکزی", "101");
    add("الف", "300");
    Tseri_frm form;
    form.show();
    form.FormShow();
    // focusWidget() is read from the active window, so the checks on focus need the form to be
    // active.
    QApplication::setActiveWindow(&form);
    QTableWidget *grid = form.tbl_master_DBG;
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(form.countLabel->text(), "2");

    // F2: a new series; 099 refused and emptied, a repeated number refused with the panel open.
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_TRUE(form.Panel1->isVisible());
    EXPECT_FALSE(grid->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form.name_edt);
    typePersian(form.name_edt, "شعبه");
    // The fourth digit does not get in: the box holds three characters.
    QTest::keyClicks(form.num_edt, "0991");
    EXPECT_EQ(form.num_edt->text(), "099");
    {
        // The answers have to be in place before the key that raises the message. 1 accepts and 2
        // declines, as the delete further down shows.
        MessageAnswers answers({1});
        QTest::keyClick(form.num_edt, Qt::Key_F2);
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{"کاربر گرامي شماره سري بايد 3 رقمي باشد"}));
    }
    EXPECT_EQ(form.num_edt->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), form.num_edt);
    QTest::keyClicks(form.num_edt, "101");
    {
        MessageAnswers answers({1});
        QTest::keyClick(form.num_edt, Qt::Key_F2);
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{SeriesStore::kDuplicate}));
    }
    EXPECT_TRUE(form.Panel1->isVisible());
    form.num_edt->clear();
    QTest::keyClicks(form.num_edt, "200");
    QTest::keyClick(form.num_edt, Qt::Key_F2);
    EXPECT_FALSE(form.Panel1->isVisible());
    EXPECT_EQ(stored(), "مرکزی:101,الف:300,شعبه:200");
    EXPECT_EQ(grid->item(grid->currentRow(), 1)->text(), "شعبه");
    QApplication::processEvents();
    form.grab().save(QStringLiteral(KD_ARTIFACTS "/invoice_series.png"));

    // Titles: number descending, ascending, then the id order again.
    const auto numbers = [grid] {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->item(r, 2)->text();
        return out;
    };
    // The series were entered as 101, 300, 200, so the id order after the third call differs from
    // both sorted ones.
    form.sortByColumn(2);
    EXPECT_EQ(numbers(), (QStringList{"300", "200", "101"}));
    form.sortByColumn(2);
    EXPECT_EQ(numbers(), (QStringList{"101", "200", "300"}));
    form.sortByColumn(2);
    EXPECT_EQ(numbers(), (QStringList{"101", "300", "200"}));

    // F3 shows without saving; Esc closes the panel, not the window. F4 edits.
    grid->setCurrentCell(0, 0);
    QTest::keyClick(grid, Qt::Key_F3);
    EXPECT_TRUE(form.Panel1->isVisible());
    EXPECT_FALSE(form.save_btn->isEnabled());
    EXPECT_EQ(form.name_edt->text(), "مرکزی");
    QTest::keyClick(form.name_edt, Qt::Key_F2);
    QTest::keyClick(form.name_edt, Qt::Key_Escape);
    EXPECT_FALSE(form.Panel1->isVisible());
    EXPECT_TRUE(form.isVisible());
    // The row shown before is still current, so F4 opens the same series for the edit.
    QTest::keyClick(grid, Qt::Key_F4);
    form.name_edt->clear();
    typePersian(form.name_edt, "مرکز");
    QTest::keyClick(form.name_edt, Qt::Key_F2);
    EXPECT_EQ(stored(), "مرکز:101,الف:300,شعبه:200");

    // F5: declined, then deleted.
    {
        MessageAnswers answers({2});
        QTest::keyClick(grid, Qt::Key_F5);
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{"آيا مايل به حذف رکورد جاري ميباشيد"}));
    }
    EXPECT_EQ(form.countLabel->text(), "3");
    {
        MessageAnswers answers({1});
        QTest::keyClick(grid, Qt::Key_F5);
    }
    EXPECT_EQ(form.countLabel->text(), "2");
    // A read-only year saves and deletes nothing, and says nothing.
    session().FiscalYearReadOnly = true;
    QTest::keyClick(grid, Qt::Key_F5);
    // The flag lives in the session and not in the form, so it is put back at once.
    session().FiscalYearReadOnly = false;
    EXPECT_EQ(form.countLabel->text(), "2");
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}
