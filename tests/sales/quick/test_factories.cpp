// The factories list of the concrete waybill: search by code and text, a new or edited title
// checked for its duplicate (without surrounding blanks, never as a pattern), review and the
// read-only year, delete, the picker from the invoice's factory boxes, and a second workstation.
#include "../InvoiceFixture.h"
#include "core/db/Globals.h"
#include "sales/invoice/trade/tabaghe_tolid.h"
#include "support/OtherWorkstation.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;

class Factories : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        if (HasFatalFailure())
            return;
        fill();
    }
    void fill()
    {
        sql("DELETE FROM tb_karkhane");
        for (int id : {3, 12, 25})
            sql("INSERT INTO tb_karkhane (id, title) VALUES (?, ?)", {id, QStringLiteral("سيمان %1").arg(id)});
        sql("INSERT INTO tb_karkhane (id, title) VALUES (40, 'شن و ماسه')");
        sql("SELECT setval(pg_get_serial_sequence('tb_karkhane', 'id'), 100)");
    }
    static QString titles(const Ttabaghe_tolid &l)
    {
        QStringList out;
        for (const auto &r : l.group_QUR)
            out << QString::number(r.id);
        return out.join(QLatin1Char(' '));
    }
    // The list's editor answered by `fill` (its text set and saved), or cancelled when empty.
    static void editorAnswers(Ttabaghe_tolid &l, const QString &text, bool *opened = nullptr, bool *saveEnabled = nullptr)
    {
        l.answerSubs([=](const QString &name, QObject &sub) {
            EXPECT_EQ(name, "Ttabaghe_tolid_get");
            auto &e = static_cast<Ttabaghe_tolid_get &>(sub);
            if (opened)
                *opened = true;
            if (saveEnabled)
                *saveEnabled = e.saveEnabled;
            if (!text.isNull())
                e.text_EDT = text;
            e.BitBtn1Click();
            return e.accepted;
        });
    }
};

TEST_F(Factories, SearchByCodeAndByText)
{
    MessageAnswers answers;
    Ttabaghe_tolid l;
    l.FormShow();
    EXPECT_EQ(titles(l), "3 12 25 40");
    const struct {
        int by;
        const char *text, *ids;
    } cases[] = {{0, "12", "12"}, {0, "2", ""}, {1, "سيمان", "3 12 25"}, {1, "ماسه", "40"}, {1, "%", ""}, {0, "", "3 12 25 40"}};
    for (const auto &c : cases) {
        l.CMB = c.by;
        l.EDT = QString::fromUtf8(c.text);
        l.EDTChange();
        EXPECT_EQ(titles(l), c.ids) << c.text;
    }
}

TEST_F(Factories, NewAndEditedTitlesAreChecked)
{
    const struct {
        const char *name;
        bool edit;
        const char *typed;
        QStringList said;
        const char *stored;
    } cases[] = {
        {"a new title", false, "  سيمان شرق ", {}, "سيمان 3|سيمان 12|سيمان 25|شن و ماسه|سيمان شرق"},
        {"a new one that exists, blanks around it", false, " سيمان 12 ", {"اين گروه قبلا تعريف شده است"}, "سيمان 3|سيمان 12|سيمان 25|شن و ماسه"},
        {"empty", false, "  ", {"عنوان وارد نشده است"}, "سيمان 3|سيمان 12|سيمان 25|شن و ماسه"},
        {"edited, unchanged", true, "سيمان 3", {}, "سيمان 3|سيمان 12|سيمان 25|شن و ماسه"},
        {"edited into another's title", true, "سيمان 25", {"اين گروه قبلا تعريف شده است"}, "سيمان 3|سيمان 12|سيمان 25|شن و ماسه"},
        {"edited", true, "سيمان غرب", {}, "سيمان غرب|سيمان 12|سيمان 25|شن و ماسه"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fill();
        MessageAnswers answers(QList<int>(c.said.size(), 1));
        Ttabaghe_tolid l;
        l.FormShow();
        l.row = 0;
        editorAnswers(l, QString::fromUtf8(c.typed));
        c.edit ? l.BitBtn3Click() : l.BitBtn2Click();
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(c.said));
        EXPECT_EQ(value("SELECT string_agg(title, '|' ORDER BY id) FROM tb_karkhane").toString(), QString::fromUtf8(c.stored));
    }
}

TEST_F(Factories, ReviewDeleteAndTheReadOnlyYear)
{
    MessageAnswers answers;
    Ttabaghe_tolid l;
    l.FormShow();
    bool opened = false, saveEnabled = true;
    editorAnswers(l, QStringLiteral("تغيير"), &opened, &saveEnabled);
    l.row = 1;
    l.BitBtn6Click();
    EXPECT_TRUE(opened);
    EXPECT_FALSE(saveEnabled);
    EXPECT_EQ(value("SELECT title FROM tb_karkhane WHERE id = 12").toString(), "سيمان 12");
    // Deleting the third of four leaves the list on the third of three.
    answers.push(1);
    l.row = 2;
    l.BitBtn1Click();
    EXPECT_EQ(titles(l), "3 12 40");
    EXPECT_EQ(l.row, 2);
    // "خير" keeps it.
    answers.push(2);
    l.BitBtn1Click();
    EXPECT_EQ(titles(l), "3 12 40");
    // A read-only year: new, edit and delete do nothing and say nothing; review still opens.
    session().FiscalYearReadOnly = true;
    opened = false;
    l.BitBtn2Click();
    l.BitBtn3Click();
    l.BitBtn1Click();
    EXPECT_FALSE(opened);
    l.BitBtn6Click();
    EXPECT_TRUE(opened);
    session().FiscalYearReadOnly = false;
    // An empty list.
    sql("DELETE FROM tb_karkhane");
    l.EDTChange();
    answers.push(1), answers.push(1);
    l.BitBtn3Click();
    l.BitBtn1Click();
    EXPECT_EQ(answers.texts().mid(answers.texts().size() - 2),
              MessageAnswers::asShown(QStringList{"موردي براي اصلاح موجود نيست", "موردي براي حذف وجود ندارد"}));
}

TEST_F(Factories, TheInvoicesFactoryBoxTakesTheChosenTitle)
{
    MessageAnswers answers;
    Tfactor &f = invoice();
    int row = 1;
    f.answerSubs([&](const QString &name, QObject &sub) {
        EXPECT_EQ(name, "Ttabaghe_tolid");
        auto &l = static_cast<Ttabaghe_tolid &>(sub);
        EXPECT_TRUE(l.BitBtn4Enabled);
        EXPECT_EQ(tabaghe_tolid.data(), &l);
        l.FormShow();
        l.row = row;
        l.BitBtn4Click();
        return l.accepted;
    });
    f.tabaghe_Click(3);
    EXPECT_EQ(f.edtfVazneriz, "سيمان 12");
    EXPECT_EQ(f.focused, "edtvaznedorosht");
    EXPECT_TRUE(tabaghe_tolid.isNull());
    // Picking from an empty list leaves the box as it was.
    sql("DELETE FROM tb_karkhane");
    f.tabaghe_Click(3);
    EXPECT_EQ(f.edtfVazneriz, "سيمان 12");
}

TEST_F(Factories, ASecondWorkstationCannotAddTheSameTitle)
{
    MessageAnswers answers;
    OtherWorkstation station;
    QSqlDatabase other = station.db();
    {
        // The second workstation adds the title first; this one's save is then refused.
        QSqlQuery add(other);
        ASSERT_TRUE(add.exec(QStringLiteral("INSERT INTO tb_karkhane (title) VALUES ('سيمان نو')")));
        Ttabaghe_tolid_get e;
        e.text_EDT = QStringLiteral("سيمان نو ");
        answers.push(1);
        e.BitBtn1Click();
        EXPECT_FALSE(e.accepted);
        // Written past the form, the index still refuses it.
        QSqlQuery again(other);
        EXPECT_FALSE(again.exec(QStringLiteral("INSERT INTO tb_karkhane (title) VALUES (' سيمان نو')")));
    }
    EXPECT_EQ(value("SELECT count(*) FROM tb_karkhane WHERE trim(title) = 'سيمان نو'").toInt(), 1);
}
