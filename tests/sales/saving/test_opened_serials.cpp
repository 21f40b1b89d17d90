// An opened invoice brings back its sold serials and its lines' identifiers; identifiers turn
// the return button off.
#include "SavedInvoiceFixture.h"
#include "support/Builders.h"
#include "core/db/Connections.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;

// The test saves an invoice, adds serial and identifier rows for its number by hand, then opens
// that number and reads the working tables the opening filled.
class OpenedInvoice : public SavedInvoiceTest {
protected:
    Tfactor &opened(int n)
    {
        Tfactor &f = invoice();
        f.OpenFact(QString::number(n));
        return f;
    }
};

TEST_F(OpenedInvoice, LoadsSerialsAndIdentifiers)
{
    sql("DELETE FROM serial_detail");
    sql("DELETE FROM serial_master");
    sql("DELETE FROM serial_event");
    sql("DELETE FROM shenasekala_define");
    EXPECT_TRUE(add(IdentifierKind{.id = 5, .name = "بچ", .typeshenase = "String"}));
    // The column goes with the kind above, type String and id 5. PostgreSQL folds the unquoted
    // name to lower case, while nameColInkardex is expected as String5_SH_.
    ASSERT_TRUE(QSqlQuery(mainConnection())
                    .exec(QStringLiteral("ALTER TABLE kardex_an_shenasekala ADD COLUMN IF NOT EXISTS string5_sh_ varchar(500)")));
    setFlag(166);   // the return button
    Tfactor &before = fixtureInvoice();
    // The save comes first because the rows below need the invoice's number.
    ASSERT_TRUE(before.save_fact());
    const int n = before.numfactor.toInt();
    // Serial rows by hand, in the states the case needs.
    sql("INSERT INTO serial_master (id, numfact, va_fact) VALUES (70, ?, 'f')", {n});
    // Status 0 with 'f' and the invoice's number marks the serial as sold on this invoice.
    sql("INSERT INTO serial_detail (id, codk, ser, status, va_detail, fact_detail, anbarcode) VALUES (9, 1, 'S-9', 0, 'f', ?, 1)",
        {n});
    sql("INSERT INTO serial_event (idser, idmaster, statusevent) VALUES (9, 70, 1)");
    sql("INSERT INTO kardex_an_shenasekala (numkardex_an, meg, comment, string5_sh_) "
        "SELECT num, 2, 'c', 'L5' FROM kardex_an WHERE va = 's' AND numfk = ? AND radifkardex = 1",
        {n});

    Tfactor &f = opened(n);
    EXPECT_EQ(value("SELECT string_agg(ser || ':' || kalacode, ' ') FROM tmp_tmpserial WHERE selected = 1").toString(), "S-9:1");
    EXPECT_EQ(f.nameColInkardex, "String5_SH_");
    EXPECT_EQ(value("SELECT string_agg(id_radif || ':' || meg || ':' || string5_sh_, ' ') FROM tmp_shenasekalaforoshcreate")
                  .toString(),
              "1:2:L5");
    EXPECT_FALSE(f.enabled("BitBtn12"));
}
