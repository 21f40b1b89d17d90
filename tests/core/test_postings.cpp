// One rewrite of a document's ledger and stock rows: stored rows reused in order with their ids,
// extras inserted, leftovers deleted, kind letters apart, frozen documents and read-only years
// refused, and the owners' stored balances recomputed after the commit.
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/Postings.h"
#include "core/db/Transaction.h"
#include "support/Builders.h"
#include "support/CompanyFixture.h"
#include "support/LedgerRows.h"

#include <QSqlQuery>

using namespace kdtest;
using Postings::KolKey;
using Postings::KolRow;
using Postings::Result;

namespace {

// Rewrites ledger rows in kol and stock rows in kardex_an through Postings::Scope, then reads the
// tables back to see which ids survived, what was written and what was left alone. A test seeds
// rows, opens a scope, calls kol, addKol or stock with a key and the wanted lines, and commits;
// balances are read only after that commit. Seeding, scopes and checks work on the same main
// connection, so a check inside a caller's transaction sees work not yet committed. The read-only
// flag in session() is shared by all the tests and is put back in TearDown.
struct Stored {
    int id;
    QString va, noa;
    int n_sanad, cod_n;
    QString bed;
};

class PostingRoutines : public CompanyTest {
protected:
    // Both tables are emptied after the base set-up because several tests count rows or take
    // min(num_kol) over the whole table with no filter.
    void SetUp() override
    {
        CompanyTest::SetUp();
        exec("DELETE FROM kol");
        exec("DELETE FROM kardex_an");
    }
    // The flag lives in the global session, not in the fixture, and runs here even when an ASSERT
    // has ended the test early; otherwise the next test would start in a read-only year.
    void TearDown() override { session().FiscalYearReadOnly = false; }
    // ASSERT needs a void function and returns only from this helper, so a failed statement is
    // reported while the calling test goes on.
    void exec(const QString &sql) { ASSERT_TRUE(QSqlQuery(mainConnection()).exec(sql)) << sql.toStdString(); }
    // Uses EXPECT because a function that returns a value cannot hold an ASSERT. After a failure
    // the result is an invalid QVariant, which toInt() turns into 0.
    QVariant scalar(const QString &sql)
    {
        QSqlQuery q(mainConnection());
        EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString();
        return q.value(0);
    }
    // Ordering by num_kol lets callers take last() as the highest id and compare lists by
    // position. Amounts go through Money so that differently scaled texts of one amount compare
    // equal; one that cannot be parsed becomes a default Money.
    static QList<Stored> rows()
    {
        QList<Stored> out;
        QSqlQuery q(mainConnection());
        q.exec("SELECT num_kol, va, noa, n_sanad, cod_n, bed FROM kol ORDER BY num_kol");
        while (q.next())
            out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(),
                        q.value(4).toInt(), Money::parse(q.value(5).toString()).value_or(Money()).toString()});
        return out;
    }
    // The test's own statement of which stored rows a key covers, kept apart from the code under
    // test. Letters compare case-sensitively; cod_n and noa narrow only when the key sets them.
    // The key's other fields are not looked at, so this serves only the cases of the first test.
    static bool underKey(const Stored &r, const KolKey &k)
    {
        return r.va == k.va && r.n_sanad == k.n_sanad && (!k.cod_n || r.cod_n == *k.cod_n) && (k.noa.isEmpty() || r.noa == k.noa);
    }
};

// Amounts run 100, 200, 300 and so on, so a stored amount tells which line it came from.
QList<KolRow> lines(int count, const QString &noa = "p")
{
    QList<KolRow> out;
    for (int i = 1; i <= count; ++i)
        out.append({.noa = noa, .codkol = 1, .bed = Money::fromWhole(100 * i), .date1 = "1402/02/01"});
    return out;
}

}

TEST_F(PostingRoutines, RewritesReuseInsertAndDeleteUnderTheExactKey)
{
    struct Case {
        const char *name;
        KolKey key;
        // reused is the number of leading ids in the result that must be ids already stored under
        // the key: the smaller of the stored rows and the lines given.
        int rows, reused;
    };
    // Under S/7 two p rows and one P row are stored, and under s/7 one p row. Three lines for
    // S/7/p therefore take two old ids and one new, one line takes the first id and drops the
    // second, and no lines for P delete just that row. Two lines for s/7 reuse one id. The seeds
    // set no cod_n, so narrowing by 3 finds nothing to reuse and inserts.
    const Case cases[] = {
        {"reuse", {.va = "S", .n_sanad = 7, .noa = "p"}, 2, 2},
        {"insert", {.va = "S", .n_sanad = 7, .noa = "p"}, 3, 2},
        {"delete", {.va = "S", .n_sanad = 7, .noa = "p"}, 1, 1},
        {"upper P alone", {.va = "S", .n_sanad = 7, .noa = "P"}, 0, 0},
        {"lower s alone", {.va = "s", .n_sanad = 7}, 2, 1},
        {"narrowed by cod_n", {.va = "S", .n_sanad = 7, .cod_n = 3}, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM kol");
        ASSERT_TRUE(document("S", 7, "1402/01/05",
                             {Kol{.noa = "p", .codkol = 1, .bed = 1}, Kol{.noa = "p", .codkol = 1, .bed = 2},
                              Kol{.noa = "P", .codkol = 1, .bed = 3}},
                             Balance::Unchecked));
        // These two neighbours differ from S/7 in one thing each, the letter's case and the
        // number, so a looser match would touch them.
        ASSERT_TRUE(add(Kol{.noa = "p", .codkol = 1, .bed = 4, .va = "s", .n_sanad = 7}));
        ASSERT_TRUE(add(Kol{.noa = "p", .codkol = 1, .bed = 5, .va = "S", .n_sanad = 8}));
        const QList<Stored> before = rows();
        QList<int> keyIds;
        QList<Stored> others;
        // The split is made before the write, since afterwards the deleted rows could no longer be
        // told from rows that were never there.
        for (const Stored &r : before) {
            if (underKey(r, c.key))
                keyIds << r.id;
            else
                others << r;
        }

        Postings::Scope work;
        const auto out = work.kol(c.key, lines(c.rows, c.key.noa.isEmpty() ? "p" : c.key.noa));
        ASSERT_EQ(out.result, Result::Written) << out.error.toStdString();
        ASSERT_TRUE(work.commit());

        ASSERT_EQ(out.ids.size(), c.rows);
        EXPECT_EQ(out.ids.mid(0, c.reused), keyIds.mid(0, c.reused));
        // An inserted row must lie above every id seen before the write, which also rules out a
        // row outside the key being taken over.
        for (int i = c.reused; i < c.rows; ++i)
            EXPECT_GT(out.ids[i], before.last().id);
        QList<Stored> mine, rest;
        // rows() comes in id order, so comparing mine[i] with out.ids[i] also proves that the
        // returned ids ascend in the order of the lines.
        for (const Stored &r : rows())
            (out.ids.contains(r.id) ? mine : rest).append(r);
        ASSERT_EQ(mine.size(), c.rows);
        for (int i = 0; i < c.rows; ++i) {
            EXPECT_EQ(mine[i].id, out.ids[i]);
            EXPECT_EQ(mine[i].bed, QString::number(100 * (i + 1)));
            EXPECT_EQ(mine[i].va, c.key.va);
        }
        // A leftover that was not deleted would show up here. In the "delete" case five rows are
        // stored and two are under the key, so exactly three must remain besides the written one.
        ASSERT_EQ(rest.size(), others.size());
        for (int i = 0; i < rest.size(); ++i) {
            EXPECT_EQ(rest[i].id, others[i].id);
            EXPECT_EQ(rest[i].bed, others[i].bed);
        }
    }
}

TEST_F(PostingRoutines, StockRowsAreRewrittenByKindAndNumber)
{
    ASSERT_TRUE(document("f", 3, "1402/01/05", {Stock{.codekala = 7, .megs = 1}, Stock{.codekala = 8, .megs = 2}}));
    ASSERT_TRUE(document("F", 3, "1402/01/05", {Stock{.codekala = 9, .megv = 5}}));
    const int first = scalar("SELECT min(num) FROM kardex_an WHERE va = 'f'").toInt();
    Postings::Scope work;
    // One line against two stored rows: the first row's id is reused even though every amount
    // changes, and the row of item 8 is deleted.
    const auto out = work.stock({.va = "f", .numfk = 3}, {{.codekala = 7, .codanbar = 1, .megs = 4, .mabs = Money::fromWhole(40)}});
    ASSERT_TRUE(out.ok()) << out.error.toStdString();
    ASSERT_TRUE(work.commit());
    EXPECT_EQ(out.ids, QList<int>{first});
    EXPECT_EQ(scalar("SELECT string_agg(codekala || ':' || megs || ':' || mabs::int, ',' ORDER BY num) FROM kardex_an WHERE va = 'f'").toString(),
              "7:4:40");
    // Same number 3 but the capital letter: the rewrite of f must not reach it.
    EXPECT_EQ(scalar("SELECT count(*) FROM kardex_an WHERE va = 'F'").toInt(), 1);
}

TEST_F(PostingRoutines, FrozenDocumentsAndReadOnlyYearsWriteNothing)
{
    // The numsanad value 12 marks the row as held by that voucher, which is what freezes the
    // document.
    ASSERT_TRUE(document("f", 5, "1402/01/05", {Kol{.noa = "m", .codkol = 1, .bed = 10, .more = {{"numsanad", 12}}}},
                         Balance::Unchecked));
    {
        Postings::Scope work;
        // An empty list would delete the document's row if it were let through, so the count after
        // the block shows that the refusal came before any write.
        const auto out = work.kol({.va = "f", .n_sanad = 5}, {});
        EXPECT_EQ(out.result, Result::Frozen);
        EXPECT_EQ(out.voucher, 12);
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM kol").toInt(), 1);

    session().FiscalYearReadOnly = true;
    Postings::Scope work;
    EXPECT_EQ(work.kol({.va = "g", .n_sanad = 5}, lines(2)).result, Result::ReadOnly);
    EXPECT_EQ(work.stock({.va = "g", .numfk = 5}, {{.codekala = 1}}).result, Result::ReadOnly);
    // A refused call does not spoil the scope: commit still succeeds, with nothing to write.
    EXPECT_TRUE(work.commit());
    EXPECT_EQ(scalar("SELECT count(*) FROM kol").toInt(), 1);
    EXPECT_EQ(scalar("SELECT count(*) FROM kardex_an").toInt(), 0);
}

TEST_F(PostingRoutines, OwnersBalancesFollowTheCommitAndNestedWorkIsTheCallers)
{
    exec("DELETE FROM name_mo WHERE code IN (5, 6)");
    ASSERT_TRUE(add(Person{.code = 5, .name = "رضايي"}));
    ASSERT_TRUE(add(Person{.code = 6, .name = "احمدي"}));
    // Gives the stored sum and its side as one text, such as "700/بدهكار". The coalesce calls
    // matter because a NULL operand would make the whole concatenation NULL.
    const auto balance = [&](int person) {
        return scalar(QStringLiteral("SELECT coalesce(sumbed, 0)::int || '/' || coalesce(mah_n, '') FROM name_mo WHERE code = %1").arg(person)).toString();
    };
    {
        Postings::Scope work;
        ASSERT_TRUE(work.kol({.va = "f", .n_sanad = 9}, {{.noa = "m", .codkol = 5, .bed = Money::fromWhole(700)}}).ok());
        ASSERT_TRUE(work.commit());
    }
    EXPECT_EQ(balance(5), "700/بدهكار");
    {
        // The row moves to person 6: both owners are recomputed.
        Postings::Scope work;
        ASSERT_TRUE(work.kol({.va = "f", .n_sanad = 9}, {{.noa = "m", .codkol = 6, .bed = Money::fromWhole(300)}}).ok());
        ASSERT_TRUE(work.commit());
    }
    // No row names person 5 any more, so his zero can come only from recomputing the owner the row
    // had before the rewrite.
    EXPECT_EQ(balance(5), "0/بي حساب");
    EXPECT_EQ(balance(6), "300/بدهكار");

    // Inside a caller's transaction the unit is a savepoint: the caller's rollback undoes it.
    ASSERT_TRUE(mainConnection().transaction());
    {
        Postings::Scope work;
        // The empty list deletes document 9's only row, so person 6 drops from 300 to 0 while the
        // outer transaction is still open.
        ASSERT_TRUE(work.kol({.va = "f", .n_sanad = 9}, {}).ok());
        ASSERT_TRUE(work.commit());
        EXPECT_EQ(balance(6), "0/بي حساب");
    }
    ASSERT_TRUE(mainConnection().rollback());
    // The rollback must bring back the balance and the row together; a balance written outside the
    // transaction would stay at 0.
    EXPECT_EQ(balance(6), "300/بدهكار");
    EXPECT_EQ(scalar("SELECT count(*) FROM kol WHERE va = 'f'").toInt(), 1);
}

// Joined to the caller's work, the scope's balances run in the caller's transaction: the cash box
// is summed there (the other banks' empty closeaccount set with it), the persons' changes are added
// before the caller reads on or by the caller's commit, and the caller's rollback undoes them all.
TEST_F(PostingRoutines, JoinedToTheCallersWorkTheBalancesAreTheCallers)
{
    using Then = Postings::Scope::Then;
    exec("DELETE FROM name_mo WHERE code = 5");
    ASSERT_TRUE(add(Person{.code = 5, .name = "رضايي"}));
    exec("DELETE FROM bank WHERE code IN (0, 41)");
    exec("INSERT INTO bank (code, name, mog_n) VALUES (0, 'صندوق', 0), (41, 'ملت', 0)");
    // Joins three parts by slashes: the person's sum, the cash box's mog_n, and closeaccount of
    // banks 0 and 41, with '-' for NULL. "100/200/0,0" thus means person 100, cash box 200 and
    // both closeaccount values 0.
    const auto state = [&] {
        return scalar("SELECT (SELECT COALESCE(sumbed, 0)::int FROM name_mo WHERE code = 5) || '/' "
                      "|| (SELECT COALESCE(mog_n, 0)::int FROM bank WHERE code = 0) || '/' "
                      "|| (SELECT string_agg(COALESCE(closeaccount::text, '-'), ',' ORDER BY code) FROM bank WHERE code IN (0, 41))")
            .toString();
    };
    // Each case posts another 100 to both owners, so the figures build on the case before. With
    // CallerGoesOn the person's 100 is there at once. With CallerCommits the cash box already
    // reads 200 while the person still reads 100 until the caller commits. In the last case the
    // box reaches 300 inside, and the rollback returns it to 200 and closeaccount to NULL.
    const struct {
        Then then;
        bool keep;
        const char *inside;   // read inside the caller's transaction, after the scope's commit
        const char *after;
    } cases[] = {{Then::CallerGoesOn, true, "100/100/0,0", "100/100/0,0"},
                 {Then::CallerCommits, true, "100/200/0,0", "200/200/0,0"},
                 {Then::CallerCommits, false, "200/300/0,0", "200/200/-,-"}};
    // Raised before each use, giving documents 31, 32 and 33; one repeated number would rewrite
    // the same rows and the sums would not grow.
    int document = 30;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.after);
        // The earlier cases left closeaccount at 0. It is emptied before the transaction begins,
        // so that the rollback returns to NULL and not to a 0 that proves nothing.
        if (!c.keep)
            exec("UPDATE bank SET closeaccount = NULL WHERE code IN (0, 41)");
        ASSERT_TRUE(mainConnection().transaction());
        {
            Postings::Scope work(mainConnection(), Postings::ReadOnlyYear::WritesNothing, Transaction::Inside::CallersWork);
            // The m line belongs to person 5 and the s line to bank 0, the cash box, so one
            // document moves both kinds of balance.
            ASSERT_TRUE(work.kol({.va = "f", .n_sanad = ++document},
                                 {{.noa = "m", .codkol = 5, .bed = Money::fromWhole(100)},
                                  {.noa = "s", .codkol = 0, .bed = Money::fromWhole(100)}})
                            .ok());
            ASSERT_TRUE(work.commit(nullptr, c.then));
            EXPECT_EQ(state(), c.inside);
        }
        if (c.keep)
            ASSERT_TRUE(mainConnection().commit());
        else
            ASSERT_TRUE(mainConnection().rollback());
        EXPECT_EQ(state(), c.after);
    }
}

// Narrowing by account and by detail code are each shown to leave the neighbouring rows alone, and
// addKol to append where kol would have reused.
TEST_F(PostingRoutines, NarrowedByAccountAndDetailCodeWithCurrencyColumnsAndAddedRows)
{
    // By hand: null detail codes are part of what is narrowed (the builder writes 0).
    exec("INSERT INTO kol (va, n_sanad, cod_n, noa, codkol, tafcode, bed, bes) VALUES "
         "('a', 0, 0, 's', 0, NULL, 1, 0), ('a', 0, 0, 's', 0, 5, 2, 0), ('a', 0, 0, 'd', 9, NULL, 3, 0), "
         "('a', 0, 0, 'd', 8, NULL, 4, 0)");
    const int first = scalar("SELECT min(num_kol) FROM kol").toInt();
    Postings::Scope work;
    // A tafcode of 0 in the key also covers a stored NULL, so the first row is found and reused;
    // the row with detail code 5 stays as it was.
    const auto cash = work.kol({.va = "a", .n_sanad = 0, .noa = "s", .codkol = 0, .tafcode = 0},
                               {{.sharh = "x", .bedarz = "2.5", .besarz = "0", .codearz = "3", .currencyprice = "1000"}});
    ASSERT_EQ(cash.result, Result::Written) << cash.error.toStdString();
    EXPECT_EQ(cash.ids, QList<int>{first});
    ASSERT_TRUE(work.kol({.va = "a", .n_sanad = 0, .noa = "d", .codkol = 9}, {}).ok());
    // Unlike kol, this neither reuses nor deletes what the key already covers: the row of account
    // 8 with 4 stays beside the new one with 100.
    const auto added = work.addKol({.va = "a", .n_sanad = 0, .noa = "d", .codkol = 8}, lines(1, "d"));
    ASSERT_TRUE(added.ok()) << added.error.toStdString();
    ASSERT_TRUE(work.commit());
    // The reused row keeps its NULL tafcode; the added one gets 0.
    EXPECT_EQ(scalar("SELECT string_agg(concat_ws(':', noa, codkol, tafcode, bed::int, bedarz, besarz, codearz, currencyprice), ',' "
                     "ORDER BY num_kol) FROM kol").toString(),
              "s:0:0:2.5:0:3:1000,s:0:5:2,d:8:4,d:8:0:100");
}

// The keys of the writers that are not one document's: an owner's rows of every voucher number,
// rows an accounting voucher holds rewritten (a re-save of every record), rows of no kind with
// their marks and NULL columns (the default sets), one goods item's opening rows written anew,
// and settings written in a read-only year.
TEST_F(PostingRoutines, OwnersSettingsAndOpeningRowsByTheirKeys)
{
    using Postings::Vouchered;
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 5, .bed = 1, .va = "a", .n_sanad = 0}));
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 5, .bed = 2, .va = "a", .n_sanad = 9, .more = {{"numsanad", 3}}}));
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 6, .bed = 3, .va = "a", .n_sanad = 0}));
    const int first = scalar("SELECT min(num_kol) FROM kol").toInt();
    // An unset n_sanad covers every number, whereas 0 is a number like any other. The key
    // therefore takes in the owner's rows under 0 and 9, but not those of account 6.
    const KolKey owner{.va = "a", .n_sanad = std::nullopt, .noa = "m", .codkol = 5};
    {
        Postings::Scope work;
        // One held row among those covered is enough to refuse the whole rewrite, and its voucher
        // number 3 is handed back.
        const auto out = work.kol(owner, {{.bed = Money::fromWhole(7), .cod_n = 5}});
        EXPECT_EQ(out.result, Result::Frozen);
        EXPECT_EQ(out.voucher, 3);
    }
    KolKey rewritten = owner;
    rewritten.vouchered = Vouchered::Rewritten;
    {
        Postings::Scope work;
        // With Rewritten the same key goes through. One line meets two rows, so the first id is
        // kept and the row held by voucher 3 is deleted.
        const auto out = work.kol(rewritten, {{.bed = Money::fromWhole(7), .date1 = "1402/01/01", .cod_n = 5}});
        ASSERT_TRUE(out.ok()) << out.error.toStdString();
        EXPECT_EQ(out.ids, QList<int>{first});
        ASSERT_TRUE(work.commit());
    }
    EXPECT_EQ(rowsText("kol", "num_kol", "va = 'a'", "codkol, num_kol"),
              "(5,,m,a,0,5,1402/01/01,\"\",7.0000,0.0000,,,,,0,,,,,)\n(6,,m,a,0,0,,,3.0000,0.0000,,,,,0,,,,,)");

    // A default set: only the rows of no kind, written with NULLs where the set leaves them empty.
    ASSERT_TRUE(add(Kol{.noa = "", .codkol = 1, .bed = 1, .va = "z", .n_sanad = 1, .more = {{"numsanad", 4}}}));
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = 1, .bed = 1, .va = "z", .n_sanad = 1}));
    // The row is added with an empty noa and then set to NULL, so that the noKind key is tried on
    // a NULL kind.
    exec("UPDATE kol SET noa = NULL WHERE va = 'z' AND noa = ''");
    {
        Postings::Scope work;
        // The stored row carries numsanad 4, hence Rewritten. With marks set, the lines' own
        // numsanad and bag are stored, and the nulls flags leave sharh, codkol and tafcode NULL
        // instead of 0 or empty text.
        const auto out = work.kol({.va = "z", .n_sanad = 1, .noKind = true, .vouchered = Vouchered::Rewritten, .marks = true},
                                  {{.bes = Money::fromWhole(3), .numsanad = 12, .bag = 2,
                                    .nulls = Postings::SharhNull | Postings::CodkolNull | Postings::TafcodeNull},
                                   {.codkol = 8, .bes = Money::fromWhole(4), .sharh = "دوم"}});
        ASSERT_TRUE(out.ok()) << out.error.toStdString();
        ASSERT_TRUE(work.commit());
    }
    // In id order the reused row comes first, then the untouched m row, then the second line,
    // which found no row left to reuse.
    EXPECT_EQ(rowsText("kol", "num_kol", "va = 'z'", "num_kol"),
              "(,,,z,1,0,,,0.0000,3.0000,2.0000,,,12,,,,,,)\n(1,,m,z,1,0,,,1.0000,0.0000,,,,,0,,,,,)\n"
              "(8,,,z,1,0,,دوم,0.0000,4.0000,,,,,0,,,,,)");

    // One goods item's opening rows: the others' stay; written anew, not reused.
    ASSERT_TRUE(document("v", 0, "1402/01/01", {Stock{.codekala = 7, .megv = 1}, Stock{.codekala = 8, .megv = 2}}));
    const int last = scalar("SELECT max(num) FROM kardex_an").toInt();
    {
        Postings::Scope work;
        // codekala limits the rewrite to item 7 within the same letter and number. fresh makes it
        // delete and insert, so the new id lies above the former maximum where a plain rewrite
        // would have kept the old one.
        const auto out = work.stock({.va = "v", .numfk = 0, .codekala = 7, .fresh = true},
                                    {{.codekala = 7, .codanbar = 2, .megv = 5}});
        ASSERT_TRUE(out.ok()) << out.error.toStdString();
        ASSERT_EQ(out.ids.size(), 1);
        EXPECT_GT(out.ids[0], last);
        ASSERT_TRUE(work.commit());
    }
    EXPECT_EQ(scalar("SELECT string_agg(codekala || ':' || codanbar || ':' || megv, ',' ORDER BY codekala) FROM kardex_an").toString(),
              "7:2:5,8:1:2");

    // Settings rows in a read-only year.
    session().FiscalYearReadOnly = true;
    // The mode is chosen per scope: the flag that made a default scope answer ReadOnly does not
    // stop this one.
    Postings::Scope work(mainConnection(), Postings::ReadOnlyYear::Writes);
    EXPECT_TRUE(work.kol({.va = "z", .n_sanad = 2, .noKind = true}, {{.codkol = 1}}).ok());
    ASSERT_TRUE(work.commit());
    EXPECT_EQ(scalar("SELECT count(*) FROM kol WHERE va = 'z' AND n_sanad = 2").toInt(), 1);
}
