// The voucher model on a real company: list captions by exact state letter, the working table
// of lines in its two widths, the closing rule and the moves between states.
#include "accounts/vouchers/VoucherModel.h"
#include "core/db/Connections.h"
#include "support/Builders.h"
#include "core/db/WorkingTable.h"
#include "support/CompanyFixture.h"

#include <QSqlQuery>

using namespace kdtest;
using namespace vouchers;

namespace {

// A light harness over a real company database: the helpers run plain SQL on the main connection,
// and the tests fill the voucher header table themselves with the letters they need. The model is
// then questioned in two ways, through C++ functions that take a state letter and through SQL that
// runs over those rows. The two have to agree, so a change to the state table shows up here on
// both sides.
class VoucherModel : public CompanyTest {
protected:
    // The ASSERT leaves this helper alone, so after a failed statement the test is marked failed
    // but still runs on.
    void exec(const QString &sql) { ASSERT_TRUE(QSqlQuery(mainConnection()).exec(sql)) << sql.toStdString(); }
    // First column of the first row. A query that fails or finds no row is reported, and the
    // invalid value it leaves reads as 0 or an empty string.
    QVariant scalar(const QString &sql)
    {
        QSqlQuery q(mainConnection());
        EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString();
        return q.value(0);
    }
};

}

TEST_F(VoucherModel, ListCaptionsMatchTheStateLettersExactly)
{
    exec("DELETE FROM sa");
    int code = 1;
    // Codes rise with the list, so ORDER BY code lines the captions up with the letters. "b" and
    // "S" must come out blank: a match that ignored case would give them a caption.
    for (const char *state : {"B", "b", "i", "S"})
        ASSERT_TRUE(insertRow(mainConnection(), "sa", {{"code", code++}, {"date1", "1402/01/01"}, {"va", state}, {"num", 0}}));
    QSqlQuery q(mainConnection());
    ASSERT_TRUE(q.exec("SELECT code, " + stateCaptionSql() + " FROM sa ORDER BY code"));
    QStringList shown;
    while (q.next())
        shown << q.value(1).toString();
    EXPECT_EQ(shown, (QStringList{" اتومات قطعي نشده", "", " اول دوره اتومات قطعي شده", ""}));
    EXPECT_EQ(stateCaption('B'), " اتومات قطعي نشده");
    EXPECT_TRUE(stateCaption('b').isEmpty());
    EXPECT_EQ(states().size(), 12);
}

TEST_F(VoucherModel, WorkingLinesComeInBothWidthsAndSortInsertedLinesPastTheRealLimit)
{
    struct Case {
        LineWidth width;
        int name, sharh, account;
    };
    // The working table is built anew in each pass, in the same session and under the same name.
    for (const Case &c : {Case{LineWidth::New, 50, 300, 100}, Case{LineWidth::Opened, 500, 500, 500}}) {
        SCOPED_TRACE(c.name);
        WorkingTable t("tempsanad");
        ASSERT_TRUE(createTempSanad(t, c.width)) << t.lastError().toStdString();
        const auto width = [&](const char *column) {
            return scalar(QStringLiteral("SELECT character_maximum_length FROM information_schema.columns "
                                         "WHERE table_name = 'tmp_tempsanad' AND column_name = '%1'").arg(column)).toInt();
        };
        EXPECT_EQ(width("namekol"), c.name);
        EXPECT_EQ(width("nametaf2"), c.name);
        EXPECT_EQ(width("sharh"), c.sharh);
        EXPECT_EQ(width("namehesab"), c.account);
        EXPECT_EQ(width("number"), 20);
        // A line inserted above one whose key is past 262,144 still sorts above it.
        // By hand: the line keys themselves are what is tested.
        exec("INSERT INTO tmp_tempsanad (codradif, sharh) VALUES (300000, 'below'), (300000 - 0.01, 'inserted'), (299999, 'above')");
        // In single precision the numbers between 262,144 and 524,288 lie 0.03125 apart, so
        // 299999.99 would round to 300000 and tie with the line below it. The order 299999,
        // 299999.99, 300000 holds only in a wider type.
        QSqlQuery q(mainConnection());
        ASSERT_TRUE(q.exec("SELECT sharh FROM tmp_tempsanad ORDER BY codradif"));
        QStringList order;
        while (q.next())
            order << q.value(0).toString();
        EXPECT_EQ(order, (QStringList{"above", "inserted", "below"}));
        // The insert names no code, so the table numbers its own lines, from 1 again in the second
        // width.
        EXPECT_EQ(scalar("SELECT code FROM tmp_tempsanad ORDER BY code LIMIT 1").toInt(), 1);
    }
}

TEST_F(VoucherModel, AnyClosingVoucherClosesTheYear)
{
    struct Case {
        const char *letters;
        bool closed;
    };
    // One closing letter among others is enough, as in "as". The empty string inserts no voucher,
    // and an empty table is not closed.
    for (const Case &c : {Case{"", false}, Case{"aBmc", false}, Case{"S", false}, Case{"P", false}, Case{"as", true},
                          Case{"p", true}}) {
        SCOPED_TRACE(c.letters);
        exec("DELETE FROM sa");
        int code = 1;
        for (const char *l = c.letters; *l; ++l)
            ASSERT_TRUE(insertRow(mainConnection(), "sa", {{"code", code++}, {"date1", "1402/01/01"}, {"va", QString(QChar(*l))}, {"num", 0}}));
        EXPECT_EQ(closingVoucherExists(mainConnection()), c.closed);
    }
    EXPECT_TRUE(isClosing('s') && isClosing('p'));
    EXPECT_FALSE(isClosing('S') || isClosing('P'));
}

TEST_F(VoucherModel, MovesBetweenStatesAreTheTablesOnes)
{
    struct Case {
        char from;
        Move by;
        char to;   // 0: the move does not apply
    };
    // The toggle runs both ways, 'a' to 'c' and 'c' to 'a'. A move that does not apply gives a
    // null QChar, which callers must tell apart from a letter.
    for (const Case &c : {Case{'a', Move::FinalToggle, 'c'}, Case{'c', Move::FinalToggle, 'a'}, Case{'B', Move::FinalToggle, 'h'},
                          Case{'s', Move::FinalToggle, 'p'}, Case{'m', Move::FinalToggle, 0}, Case{'B', Move::ToOpening, 'f'},
                          Case{'h', Move::ToOpening, 'i'}, Case{'s', Move::ToOpening, 0}, Case{'g', Move::FromOpening, 'c'},
                          Case{'p', Move::Delete, 'd'}, Case{'d', Move::Delete, 0}}) {
        SCOPED_TRACE(std::string(1, c.from));
        EXPECT_EQ(moved(QChar(c.from), c.by), c.to ? QChar(c.to) : QChar());
    }
    // The second argument changes which letters pass: 'd' and 'e' are editable with false, 'g'
    // with true.
    EXPECT_TRUE(editable('d', false));
    EXPECT_TRUE(editable('e', false));
    EXPECT_FALSE(editable('c', false));
    EXPECT_TRUE(editable('g', true));
    EXPECT_FALSE(editable('B', true));
    EXPECT_FALSE(editable('s', true));
    EXPECT_EQ(voucherLinks().size(), 36);
}
