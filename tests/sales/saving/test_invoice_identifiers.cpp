// A sale's goods identifiers go through its save: each quantity with its batch text lands under
// the line's stock row, a re-save of the opened invoice keeps it, and nothing of the copy stays
// on the connection for the next document.
#include "SavedInvoiceFixture.h"
#include "support/Builders.h"

#include <gtest/gtest.h>

using namespace kdtest;

class SavedIdentifiers : public SavedInvoiceTest {};

TEST_F(SavedIdentifiers, ABatchTextIsStoredUnderItsStockRowAndARe_saveKeepsIt)
{
    sql("DELETE FROM shenasekala_define");
    sql("DELETE FROM kardex_an_shenasekala");
    ASSERT_TRUE(add(IdentifierKind{.id = 5, .name = "بچ", .typeshenase = "String"}));
    ddl("ALTER TABLE kardex_an_shenasekala ADD COLUMN IF NOT EXISTS string5_sh_ varchar(500)");
    editingUser();
    setFlag(392);
    Tfactor &f = fixtureInvoice();
    ASSERT_TRUE(f.CreateShenaseKalaTable());
    EXPECT_EQ(f.nameColInkardex, "String5_SH_");
    // Line 1 sells 2 units: 1.5 of batch B-77 and 0.5 of batch B-78, as the line editor leaves them.
    sql("INSERT INTO tmp_shenasekalaforoshcreate (id_radif, comment, meg, string5_sh_) VALUES "
        "(1, 'اول', 1.5, 'B-77'), (1, 'دوم', 0.5, 'B-78')");
    {
        MessageAnswers none;
        ASSERT_TRUE(f.save_fact()) << none.texts().join('\n').toStdString();
    }
    const int n = f.numfactor.toInt();
    const auto identifiers = [&] {
        return value("SELECT string_agg(k.radifkardex || ':' || s.meg || ':' || s.string5_sh_ || ':' || s.comment, ' ' "
                     "ORDER BY s.string5_sh_) FROM kardex_an_shenasekala s JOIN kardex_an k ON k.num = s.numkardex_an "
                     "WHERE k.va = 's' AND k.numfk = ?",
                     {n})
            .toString();
    };
    EXPECT_EQ(identifiers(), "1:1.5:B-77:اول 1:0.5:B-78:دوم");
    EXPECT_FALSE(value("SELECT to_regclass('pg_temp.tmp_saveshenasekalaforosh') IS NOT NULL").toBool());

    // Opened on a fresh form and saved again: the stock rows are written anew, the identifiers with them.
    Tfactor &again = opened(n);
    {
        MessageAnswers none;
        ASSERT_TRUE(again.save_fact()) << none.texts().join('\n').toStdString();
    }
    EXPECT_EQ(identifiers(), "1:1.5:B-77:اول 1:0.5:B-78:دوم");
    EXPECT_EQ(value("SELECT count(*) FROM kardex_an_shenasekala").toInt(), 2);
    EXPECT_FALSE(value("SELECT to_regclass('pg_temp.tmp_saveshenasekalaforosh') IS NOT NULL").toBool());
}
