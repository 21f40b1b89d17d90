// Invoice numbers: plain and by series, the lowest free numbers, deleted numbers, the number and
// series checks and the buyer's series, with a full series refused.
#include "InvoiceFixture.h"

#include <gtest/gtest.h>

using namespace kdtest;

class InvoiceNumbering : public InvoiceTest {};

TEST_F(InvoiceNumbering, ProposedNumbers)
{
    struct Case {
        const char *name;
        QList<int> stored;
        QList<int> deleted;
        bool series;
        const char *prefix;   // the default series' number
        const char *number;
        const char *counter;
    };
    const Case cases[] = {
        {"first plain", {}, {}, false, "", "1", ""},
        {"next plain", {1, 2, 4}, {}, false, "", "5", ""},
        {"six digits only", {3, 12000005}, {}, false, "", "4", ""},
        {"first of a series", {}, {}, true, "3", "3000001", "1"},
        {"next of a series", {12000001, 12000007, 5}, {}, true, "12", "12000008", "8"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sql("DELETE FROM fact");
        sql("DELETE FROM tbl_master");
        for (int n : c.stored)
            stored(n);
        setSetting(473, c.series ? "1" : "0");
        setSetting(476, "1");
        if (c.series) {
            // By hand: rows of another module's tables, only the columns the case reads.
            sql("INSERT INTO tbl_master (id, kind, number, name) VALUES (9, 2, ?, 'سري')", {QString::fromLatin1(c.prefix)});
            setSetting(474, "9");
        }
        Tfactor &f = invoice();
        EXPECT_EQ(f.numfactor, QString::fromLatin1(c.number));
        if (c.series) {
            EXPECT_EQ(f.seri_edt, QString::fromLatin1(c.counter));
            EXPECT_EQ(f.Shseri_edt, QString::fromLatin1(c.prefix));
        }
    }
}

TEST_F(InvoiceNumbering, LowestFreeAndDeletedNumbers)
{
    for (int n : {1, 2, 4})
        stored(n);
    // Invoice rows by hand: the step reads only these columns of a saved invoice.
    sql("INSERT INTO del_fac (numfact) VALUES (5)");
    Tfactor &f = invoice();
    f.addnumfsmall(0);
    EXPECT_EQ(f.numfactor, "3");
    f.addnumfsmall(2);
    EXPECT_EQ(f.numfactor, "3");
    f.addnumfsmall(4);
    EXPECT_EQ(f.numfactor, "5");
    f.addnumfactor(4);
    EXPECT_EQ(f.numfactor, "5");
    f.addnumfbig();
    EXPECT_EQ(f.numfactor, "6");
    setSetting(74, "1");
    Tfactor &g = invoice();
    g.addnumfbig();
    EXPECT_EQ(g.numfactor, "5");
}

TEST_F(InvoiceNumbering, TypedNumbers)
{
    for (int n : {1, 2, 4})
        stored(n);
    // Invoice rows by hand: the step reads only these columns of a saved invoice.
    sql("INSERT INTO del_fac (numfact) VALUES (7)");
    Tfactor &f = invoice();
    struct Case {
        const char *typed;
        QList<int> answers;
        const char *number;
        const char *message;
    };
    const Case cases[] = {
        {"2", {2}, "3", "قبلا با اين شماره فاكتور . فاكتور ثبت شده ايا مي خواهيد فاكتور باز شود"},
        {"0", {2}, "3", "قبلا با اين شماره فاكتور . فاكتور ثبت شده ايا مي خواهيد فاكتور باز شود"},
        {"", {2}, "3", "قبلا با اين شماره فاكتور . فاكتور ثبت شده ايا مي خواهيد فاكتور باز شود"},
        {"7", {1}, "8", "اين شماره فاکتور حذف شده است قادر به ثبت نمي باشيد"},
        {"9", {}, "9", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        MessageAnswers answers(c.answers);
        f.numfactor = QString::fromLatin1(c.typed);
        f.numfactorExit();
        EXPECT_EQ(f.numfactor, QString::fromLatin1(c.number));
        if (c.message) {
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString::fromUtf8(c.message))});
        }
    }
}

TEST_F(InvoiceNumbering, SeriesChecksAndFullSeries)
{
    // By hand: rows of another module's tables, only the columns the case reads.
    sql("INSERT INTO tbl_master (id, kind, number, name) VALUES (1, 2, '12', 'الف'), (2, 2, '3', 'ب'), "
        "(3, 2, '8', 'پ')");
    stored(12000007);
    stored(8999999);
    setSetting(473, "1");
    setSetting(476, "1");
    Tfactor &f = invoice();
    struct Case {
        const char *prefix;
        const char *number;
        const char *counter;
        const char *message;
    };
    const Case cases[] = {
        {"12", "12000008", "8", nullptr},
        {"3", "3000001", "1", nullptr},
        {"45", "", "", "کاربر گرامي شماره سري مورد نظر موجود نمي باشد"},
        {"8", "", "", "کاربر گرامي شماره هاي اين سري فاکتور به پايان رسيده است"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.prefix);
        MessageAnswers answers(c.message ? QList<int>{1} : QList<int>{});
        f.numfactor.clear();
        f.seri_edt.clear();
        f.Shseri_edt = QString::fromLatin1(c.prefix);
        f.Shseri_edtExit();
        EXPECT_EQ(f.numfactor, QString::fromLatin1(c.number));
        EXPECT_EQ(f.seri_edt, QString::fromLatin1(c.counter));
        if (c.message) {
            EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString::fromUtf8(c.message))});
        }
    }
    // A typed counter: free, stored (asks), too long for the series, and nothing at all.
    f.Shseri_edt = QStringLiteral("12");
    f.seri_edt = QStringLiteral("9");
    f.seri_edtExit();
    EXPECT_EQ(f.numfactor, "12000009");
    {
        MessageAnswers answers({2});
        f.seri_edt = QStringLiteral("7");
        f.seri_edtExit();
        EXPECT_EQ(f.numfactor, "12000009");
        EXPECT_EQ(answers.seen().size(), 1);
    }
    {
        MessageAnswers answers({1});
        f.seri_edt = QStringLiteral("1000000");
        f.seri_edtExit();
        EXPECT_TRUE(f.numfactor.isEmpty());
    }
    {
        MessageAnswers answers({1});
        f.Shseri_edt.clear();
        f.seri_edt.clear();
        f.seri_edtExit();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("کاربر گرامي شماره فاکتور را وارد نماييد"))});
    }
    for (QChar key : {QChar(u'5'), QChar(8)})
        EXPECT_TRUE(Tfactor::seriesKeyAccepted(key));
    for (QChar key : {QChar(u'a'), QChar(u'۵'), QChar(u'-')})
        EXPECT_FALSE(Tfactor::seriesKeyAccepted(key));
}

TEST_F(InvoiceNumbering, BuyersSeries)
{
    // By hand: rows of another module's tables, only the columns the case reads.
    sql("INSERT INTO tbl_master (id, kind, number, name) VALUES (1, 2, '12', 'الف'), (2, 2, '3', 'ب')");
    stored(12000004);
    person(5, QStringLiteral("رضايي"), 1, {{"serinumber", 1}});
    person(6, QStringLiteral("کريمي"), 1, {{"serinumber", 2}});
    setSetting(473, "1");
    // The buyer's series applies also while the series boxes are hidden.
    setSetting(476, "0");
    Tfactor &f = invoice();
    struct Case {
        const char *buyer;
        const char *number;
    };
    for (const Case &c : {Case{"5", "12000005"}, Case{"6", "3000001"}}) {
        SCOPED_TRACE(c.buyer);
        f.cod_n = QString::fromLatin1(c.buyer);
        f.cod_nChange();
        f.cod_nExit();
        EXPECT_EQ(f.numfactor, QString::fromLatin1(c.number));
    }
    // The buyer of the invoice last opened keeps the number shown.
    f.nametext = QStringLiteral("5");
    f.numfactor = QStringLiteral("3000001");
    f.cod_n = QStringLiteral("5");
    f.cod_nChange();
    f.cod_nExit();
    EXPECT_EQ(f.numfactor, "3000001");
}
