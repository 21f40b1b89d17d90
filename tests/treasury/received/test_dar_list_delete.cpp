// The receipt-voucher list's statement, range check and edit refusals, and the delete of a voucher
// with everything it posted, on vouchers written straight into the tables.
#include "support/OtherWorkstation.h"
#include "ReceivedChequeFixture.h"

#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/SqlRun.h"
#include "support/Builders.h"
#include "support/MessageAnswers.h"
#include "treasury/received/darlist/DarDelete.h"
#include "treasury/received/darlist/DarListSql.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace kdtest;

// Supplies the list and delete tests with stored vouchers, a way to run the list statement, and
// the row and dialogs that the delete expects. Every voucher made here has n_sanad 12, which is
// the number that appears in the refusal texts.
class DarListTest : public ReceivedChequeTest {
protected:
    // A voucher row of the payer; its code.
    int voucher(const QString &date, const char *amount, const QString &babat = {}, int user = 1, const QString &va = {}, int num = 0)
    {
        // The code comes from the database through RETURNING, so tests refer to vouchers by the
        // returned value and never by a fixed number. The amount is passed as text and cast to
        // numeric in the statement.
        QSqlQuery q(mainConnection());
        // The voucher's rows by hand: the case starts from them as stored.
        EXPECT_TRUE(SqlRun::exec(q, QStringLiteral("INSERT INTO dar (date1, cod_name, babat, mab, usercode, va, n_sanad, num) "
                                                   "VALUES (?, ?, ?, ?::numeric, ?, ?, 12, ?) RETURNING code"),
                                 {date, kPayer, babat, QString::fromUtf8(amount), user, va, num}));
        // 0 stands for no voucher; the delete is tested with that value as well.
        return q.next() ? q.value(0).toInt() : 0;
    }

    // Runs the statement with its bound values, exactly as built for the filter, and returns the
    // voucher codes in result order. Callers compare whole lists, so the sort order is tested
    // along with the selection.
    QList<int> listed(const darlist::Filter &f)
    {
        const darlist::Statement s = darlist::listStatement(f);
        QSqlQuery q(mainConnection());
        // A failed statement prints its SQL, since a syntax error depends on the combination of
        // filter members.
        EXPECT_TRUE(SqlRun::exec(q, s.sql, s.values)) << s.sql.toStdString();
        QList<int> out;
        while (q.next())
            out << q.record().value(QStringLiteral("codesanad")).toInt();
        return out;
    }

    // Connects the delete to the message functions that MessageAnswers scripts. Answer 1 is yes,
    // and anything else counts as no. A notice of kind 3 is shown as kind 2; other kinds pass
    // unchanged.
    dardelete::Dialogs dialogs()
    {
        return {.ask = [](const QString &t) { return FarsiMessageDlg(t, 0, 2, 1) == 1; },
                .tell = [](const QString &t, int kind) { FarsiShowMessage(t, kind == 3 ? 2 : kind); }};
    }

    // The list row handed to the delete, built from arguments and not read from the table. A test
    // can therefore claim an origin (va) or a ledger voucher number that the stored row does not
    // have.
    dardelete::Row row(int code, const QString &va = {}, int darNumSanad = 0)
    {
        return {.code = code, .va = va, .n_sanad = 12, .darNumSanad = darNumSanad, .codName = kPayer};
    }
};

// Three vouchers that differ in date, amount, user, text and second number but share a payer, so
// each filter can be recognised by the codes it returns.
TEST_F(DarListTest, FiltersAndSearches)
{
    const int a = voucher("1403/02/01", "1000", "اجاره", 1, {}, 7);
    const int b = voucher("1403/02/05", "2500", "O'Neil 5%", 2, {}, 8);
    const int c = voucher("1403/03/01", "4000", "فروش", 1, {}, 9);
    using darlist::Restriction;
    using darlist::Search;
    // Bounds are inclusive and may contain thousands separators: 2,000 to 4,000 returns the
    // vouchers of 2500 and 4000. A lone underscore returns nothing, whereas as a LIKE wildcard it
    // would match all three texts. "12a" gives an empty list and no SQL error. Searching for the
    // shared payer with onlyUser 2 still returns one voucher, so the user limit also holds during
    // a search.
    const struct {
        const char *name;
        darlist::Filter f;
        QList<int> rows;
    } cases[] = {
        {"all", {}, {a, b, c}},
        {"own vouchers", {.onlyUser = 2}, {b}},
        {"dates", {.restricted = true, .kind = Restriction::Date, .fromDate = "1403/02/01", .toDate = "1403/02/05"}, {a, b}},
        {"amounts", {.restricted = true, .kind = Restriction::Amount, .fromAmount = "2,000", .toAmount = "4,000"}, {b, c}},
        {"amount bound 0", {.restricted = true, .kind = Restriction::Amount, .fromAmount = "0", .toAmount = "4,000"}, {a, b, c}},
        {"numbers", {.restricted = true, .kind = Restriction::Number, .fromNumber = QString::number(b), .toNumber = QString::number(c)}, {b, c}},
        {"second numbers", {.restricted = true, .kind = Restriction::SecondNumber, .fromNumber = "7", .toNumber = "8"}, {a, b}},
        {"babat with a quote", {.search = Search::Babat, .text = "O'N"}, {b}},
        {"percent taken as text", {.search = Search::Babat, .text = "5%"}, {b}},
        {"underscore taken as text", {.search = Search::Babat, .text = "_"}, {}},
        {"payer", {.search = Search::Payer, .text = "رضايي"}, {a, b, c}},
        {"number", {.search = Search::Number, .text = QString::number(c)}, {c}},
        {"pasted text as number", {.search = Search::Number, .text = "12a"}, {}},
        {"amount", {.search = Search::Amount, .text = "2,500"}, {b}},
        {"combined", {.search = Search::Combined, .text = "فروش"}, {c}},
        {"own vouchers in a search", {.onlyUser = 2, .search = Search::Combined, .text = "رضايي"}, {b}},
        {"second number text", {.search = Search::SecondNumber, .text = "9"}, {c}},
    };
    for (const auto &t : cases)
        EXPECT_EQ(listed(t.f), t.rows) << t.name;
}

// Covers two pure functions of the list: the check of a from-to range with its reset, and the text
// that refuses editing a voucher owned by another document.
TEST_F(DarListTest, RangeCheckAndEditRefusals)
{
    using darlist::Restriction;
    // A reversed range is invalid and is then reset: numbers and amounts go back to "0", dates to
    // the day passed in. The valid range from 3 to 5 is left alone, so its start is still "3".
    const struct {
        darlist::Filter f;
        bool valid;
        QString fromAfterReset;
    } ranges[] = {
        {{.kind = Restriction::Number, .fromNumber = "5", .toNumber = "3"}, false, "0"},
        {{.kind = Restriction::SecondNumber, .fromNumber = "5", .toNumber = "3"}, false, "0"},
        {{.kind = Restriction::Amount, .fromAmount = "2,000", .toAmount = "1,500"}, false, "0"},
        {{.kind = Restriction::Date, .fromDate = "1403/02/05", .toDate = "1403/02/01"}, false, "1403/06/01"},
        {{.kind = Restriction::Number, .fromNumber = "3", .toNumber = "5"}, true, "3"},
    };
    // Taken by copy because the table is const and resetRange changes the filter.
    for (auto r : ranges) {
        EXPECT_EQ(darlist::rangeValid(r.f), r.valid);
        if (!r.valid)
            darlist::resetRange(r.f, "1403/06/01");
        // Picks the start field that belongs to the restriction. Number and SecondNumber share
        // fromNumber, so they need no branch of their own.
        const QString from = r.f.kind == Restriction::Date ? r.f.fromDate : r.f.kind == Restriction::Amount ? r.f.fromAmount : r.f.fromNumber;
        EXPECT_EQ(from, r.fromAfterReset);
    }
    // Kind -1 with an empty text means that editing is allowed. The letter's case matters: "o" is
    // refused as belonging to an order, while "O" is not refused.
    const struct {
        const char *va;
        int kind;
        const char *text;
    } refusals[] = {
        {"o", 2, "کاربر گرامي! اين سند در سفارش شماره 12 ثبت شده است "},
        {"t", 2, "کاربر گرامي! اين سند در سند تعمیر شماره12 ثبت شده است "},
        {"q", 2, "کاربر گرامي! اين سند در قسط  ثبت شده است ،براي اصلاح آن سند دریافت را حذف کنید."},
        {"ق", 1, " اين سند در قولنامه شماره12 ثبت شده است ،براي اصلاح آن به قولنامه موردنظر مراجعه شود"},
        {"b", 2, "کاربر گرامي براي اصلاح اين سند به بيمه نامه شماره 12مراجعه نماييد"},
        {"i", 2, "کاربر گرامي براي اصلاح اين سند به پيش فاکتور شماره 12مراجعه نماييد"},
        {"p", 0, "اين سند از طریقه فروش پروژه شماره 12 ثبت شده است . جهت اصلاح به سند فروش پروژه مربوطه مراجعه شود "},
        {"s", -1, ""},
        {"O", -1, ""},
    };
    for (const auto &r : refusals) {
        // Reset for each letter so that a kind left over from the previous refusal cannot pass for
        // the result of this one.
        int kind = -1;
        EXPECT_EQ(darlist::editRefusal(QString::fromUtf8(r.va), 12, &kind), QString::fromUtf8(r.text)) << r.va;
        EXPECT_EQ(kind, r.kind) << r.va;
    }
}

// Posts one voucher into every table the delete has to reach, makes the last write fail to prove
// that nothing is half deleted, then deletes the same rows for real.
TEST_F(DarListTest, DeleteRemovesEverythingItPosted)
{
    // The 5000 credited to the payer is made up of the parts below: 3000, a cheque of 1000, a
    // transfer of 700 and a card-reader line of 300.
    const int n = voucher("1403/02/01", "5000");
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = kPayer, .bes = "5000", .va = "n", .n_sanad = n}));
    ASSERT_TRUE(add(Kol{.noa = "s", .codkol = 1, .bed = "3000", .va = "n", .n_sanad = n}));
    // The cheque rows by hand, in the state the case starts from.
    run(QStringLiteral("INSERT INTO chek (num_chek, mab, noa_sa, n_sa, pas) VALUES ('77', 1000, 'q', %1, 'h')").arg(n));
    // The key is generated by the table, so the highest one is read back right after the insert.
    // The ledger row and the fee are then tied to it.
    const int cheque = count(QStringLiteral("SELECT max(num_ch) FROM chek"));
    ASSERT_TRUE(add(Kol{.noa = "c", .codkol = 3, .bed = "1000", .cod_n = cheque, .va = "q", .n_sanad = n}));
    // The voucher's rows by hand: the case starts from them as stored.
    run(QStringLiteral("INSERT INTO karmoz (date1, mab, codbank, va, n_sanad) VALUES ('1403/02/02', 50, %1, 'b', %2)").arg(kBank).arg(cheque));
    // The fee hangs on the cheque, not on the voucher, and its ledger row hangs on the fee. The
    // delete must therefore follow voucher, cheque, fee, ledger; looking for the voucher's code
    // alone would leave these rows behind.
    const int fee = count(QStringLiteral("SELECT max(code) FROM karmoz"));
    ASSERT_TRUE(add(Kol{.noa = "d", .codkol = kBank, .bes = "50", .va = "j", .n_sanad = fee}));
    // The transfer rows by hand, in the state the case starts from.
    run(QStringLiteral("INSERT INTO hav_d (date1, cod_p, cod_b, mab, noa, n_sanad) VALUES ('1403/02/01', %1, %2, 700, 'o', %3)").arg(kPayer).arg(kBank).arg(n));
    // The transfer's ledger row names the voucher in cod_n, unlike the rows above, which use
    // n_sanad.
    ASSERT_TRUE(add(Kol{.noa = "d", .codkol = kBank, .bed = "700", .cod_n = n, .va = "o"}));
    // Card-reader rows by hand: the reader's own forms are not what is tested.
    run(QStringLiteral("INSERT INTO bank_kardkhan_report (idbankkardkhan, date, time, num_resid, bed, bes, karmozd, sharh, sanadcode, typesanad) "
                       "VALUES (1, '1403/02/01', '10:00', '55', 300, 0, 0, '', %1, 'daryaft')").arg(n));
    // An instalment paid by this voucher: it is linked through id_dar and carries va '2'. Unlike
    // the other rows it must survive the delete.
    run(QStringLiteral("INSERT INTO gest (codp, mab, va, id_dar) VALUES (%1, 5000, '2', %2)").arg(kPayer).arg(n));
    // Run on the spot to yield the key, keeping the cheque object local. The voucher link is set
    // before saving, and the receipt for the voucher is given a copy of the saved cheque.
    const qint64 classCheque = [&] {
        auto c = chequeOf({.number = "901"});
        c->idSanadForeignKey = n;
        EXPECT_TRUE(c->Savecheck()) << c->ErrorMessage.toStdString();
        addVoucherReceipt(n, c->clone());
        return c->idCheck;
    }();
    ASSERT_GT(classCheque, 0);

    // A failure at the last write leaves every table as it was.
    run("CREATE FUNCTION pg_temp.refuse_dar() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$");
    // The trigger raises an error when the voucher row itself is deleted. By then the dependent
    // rows have already been removed inside the transaction, so the counts below hold only if all
    // of that is rolled back.
    run("CREATE TRIGGER refuse_dar BEFORE DELETE ON dar FOR EACH ROW EXECUTE FUNCTION pg_temp.refuse_dar()");
    {
        // Two answers: one for the confirmation, one for the message that reports the failure.
        MessageAnswers answers({1, 1});
        EXPECT_EQ(dardelete::deleteVoucher(row(n), dialogs(), mainConnection()), dardelete::Outcome::Failed);
    }
    // The five ledger rows added above: two with va 'n' and one each with 'q', 'j' and 'o'.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM kol WHERE va IN ('n', 'q', 'o', 'j')")), 5);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM gest WHERE id_dar = %1 AND va = '2'").arg(n)), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM checkque_daryafti WHERE idcheck = %1").arg(classCheque)), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM bank_kardkhan_report WHERE sanadcode = %1").arg(n)), 1);
    // The trigger has to go before the second attempt, which works on the very rows that the
    // rollback restored.
    run("DROP TRIGGER refuse_dar ON dar");

    {
        // A single answer is enough, because a successful delete shows nothing after the
        // confirmation.
        MessageAnswers answers({1});
        EXPECT_EQ(dardelete::deleteVoucher(row(n), dialogs(), mainConnection()), dardelete::Outcome::Deleted);
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("از حذف كردن سند انتخاب شده مطمئن هستيد ؟")});
    }
    // Each query must count 0. The ledger query looks along each link used above: by voucher in
    // n_sanad, by voucher in cod_n, by cheque and by fee.
    const struct {
        const char *what;
        QString sql;
    } gone[] = {
        {"dar", QStringLiteral("SELECT count(*) FROM dar WHERE code = %1").arg(n)},
        {"kol", QStringLiteral("SELECT count(*) FROM kol WHERE (va IN ('n', '6') AND n_sanad = %1) OR (va = 'o' AND cod_n = %1) "
                               "OR cod_n = %2 OR (va = 'j' AND n_sanad = %3)").arg(n).arg(cheque).arg(fee)},
        {"chek", QStringLiteral("SELECT count(*) FROM chek WHERE n_sa = %1").arg(n)},
        {"karmoz", QStringLiteral("SELECT count(*) FROM karmoz WHERE code = %1").arg(fee)},
        {"hav_d", QStringLiteral("SELECT count(*) FROM hav_d WHERE n_sanad = %1").arg(n)},
        {"card", QStringLiteral("SELECT count(*) FROM bank_kardkhan_report WHERE sanadcode = %1").arg(n)},
        {"class cheque", QStringLiteral("SELECT count(*) FROM checkque_daryafti WHERE idcheck = %1").arg(classCheque)},
        {"instalment still paid", QStringLiteral("SELECT count(*) FROM gest WHERE id_dar = %1").arg(n)},
    };
    // The table name is printed on failure, since the bare counts would not tell which leftover
    // was found.
    for (const auto &g : gone)
        EXPECT_EQ(count(g.sql), 0) << g.what;
    // The instalment is released, not removed: its link is null and va went from '2' to '1'.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM gest WHERE id_dar IS NULL AND va = '1'")), 1);
    // One event for two attempts, so the failed delete left no audit entry.
    EXPECT_EQ(events(13), 1);
    // The highest number is used again.
    EXPECT_EQ(voucher("1403/02/02", "10"), n);
}

// Goes through the reasons a delete ends without deleting: a question answered no, an owner
// document that forbids it, no voucher selected, a settled card line and a cheque that has moved
// on.
TEST_F(DarListTest, DeleteRefusalsAndQuestions)
{
    // All flags are switched off first, so that the agreement case in the table meets the plain
    // refusal and not the question that flag 1290 brings.
    onlyFlags({});
    // The number of answers equals the number of messages. A lone 1 acknowledges a refusal; 2 says
    // no to a question. The instalment case says yes to its own question and then no to the
    // general one, which shows that both are asked. A ledger voucher number of 8 is reported ahead
    // of the order refusal, although va is "o" in both cases.
    const struct {
        const char *name;
        QString va;
        int darNumSanad;
        QList<int> answers;
        QStringList texts;   // in order; the delete never runs here
    } cases[] = {
        {"repair, no", "t", 0, {2}, {"کاربر گرامي! اين سند در سند تعمیر شماره12ثبت شده است از حذف آن مطمئن هستید ؟"}},
        {"in a voucher", "o", 8, {1},
         {"اين سند داراي سند حسابداري به شماره 8 مي باشد براي حذف ، ابتدا سند مربوطه را حذف کنيد !!!"}},
        {"order", "o", 0, {1}, {"کاربر گرامي! اين سند در سفارش شماره 12 ثبت شده است "}},
        {"agreement without 1290", "ق", 0, {1}, {" اين سند در قولنامه شماره12 ثبت شده است ،براي حذف آن به قولنامه موردنظر مراجعه شود"}},
        {"insurance, no", "b", 0, {2}, {"اين سند در بيمه ثبت شده است آيا مطمئن به حذف ان مي باشيد؟"}},
        {"car sale, no", "#", 0, {2}, {"سند دریافت مربوط به فروش خودرو شماره  12 است و دارای سند میباشد تمایل به حذف دارید؟"}},
        {"car purchase, no", "$", 0, {2}, {"سند دریافت مربوط به خرید خودرو شماره 12 است و دارای سند میباشد تمایل به ادامه دارید"}},
        {"project, no", "p", 0, {2}, {"سند دریافت مربوط به فروش پروژه شماره  12 است و دارای سند میباشد تمایل به حذف دارید؟"}},
        {"pro-forma, no", "i", 0, {2}, {"سند دریافت مربوط به پیش فاکتور شماره  12 است و دارای سند میباشد تمایل به حذف دارید؟"}},
        {"instalment, yes then no", "q", 0, {1, 2},
         {"کاربر گرامي! اين سند در قسط  ثبت شده است  تمایل به حذف دارید؟", "از حذف كردن سند انتخاب شده مطمئن هستيد ؟"}},
    };
    for (const auto &c : cases) {
        const int n = voucher("1403/02/01", "100");
        MessageAnswers answers(c.answers);
        // Refused covers both a user's no and a rule that forbids the delete; the texts below tell
        // the two apart.
        EXPECT_EQ(dardelete::deleteVoucher(row(n, c.va, c.darNumSanad), dialogs(), mainConnection()), dardelete::Outcome::Refused) << c.name;
        QStringList shown;
        for (const QString &t : c.texts)
            shown << MessageAnswers::asShown(t);
        EXPECT_EQ(answers.texts(), shown) << c.name;
        // Checked for each case, because the outcome alone would not prove that the row was left
        // in place.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dar WHERE code = %1").arg(n)), 1) << c.name;
    }
    {
        MessageAnswers answers({1});
        // Code 0 stops before the confirmation: the single message says that there is no voucher.
        EXPECT_EQ(dardelete::deleteVoucher(row(0), dialogs(), mainConnection()), dardelete::Outcome::Refused);
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("سندي ثبت نشده است")});
    }

    // With flag 1290 an agreement's voucher takes one question only.
    onlyFlags({1290});
    const int agreement = voucher("1403/02/01", "100");
    {
        // The same kind of row was refused outright in the table above. With the flag, the
        // agreement question takes the place of the general confirmation, so one yes deletes the
        // voucher.
        MessageAnswers answers({1});
        EXPECT_EQ(dardelete::deleteVoucher(row(agreement, "ق"), dialogs(), mainConnection()), dardelete::Outcome::Deleted);
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("اين سند در قولنامه شماره (12) ثبت شده است. از حذف آن مطمئن هستيد؟")});
    }

    // A settled card-reader line, and a class-model cheque that moved on.
    const int card = voucher("1403/02/01", "100");
    // Card-reader rows by hand: the reader's own forms are not what is tested.
    run(QStringLiteral("INSERT INTO bank_kardkhan_report (idbankkardkhan, date, time, num_resid, bed, bes, karmozd, sharh, sanadcode, typesanad, n_sanad) "
                       "VALUES (1, '1403/02/01', '10:00', '56', 100, 0, 0, '', %1, 'daryaft', 4)").arg(card));
    {
        MessageAnswers answers({1});
        // What makes the line settled is its n_sanad of 4; the card line in the previous test had
        // none and was deleted with its voucher. The refusal comes without a confirmation first.
        EXPECT_EQ(dardelete::deleteVoucher(row(card), dialogs(), mainConnection()), dardelete::Outcome::Refused);
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(
                                       "کاربر گرامي اين سند دریافت داراي سطر بانک کارت خوان تسویه شده مي باشد ،امکان حذف وجود ندارد.")});
    }
    const int moved = voucher("1403/02/01", "1000");
    auto c = chequeOf({.number = "902"});
    c->idSanadForeignKey = moved;
    ASSERT_TRUE(c->Savecheck()) << c->ErrorMessage.toStdString();
    addVoucherReceipt(moved, c->clone());
    const qint64 id = c->idCheck;
    // Sending the cheque to the bank changes its status after the voucher was received, and from
    // then on the voucher may not take it away.
    ASSERT_GT(addReceipt({.kind = TResidCeckque_daryafti::Ft_SendToBankResid, .cheques = {id}, .bank = kBank}), 0);
    {
        MessageAnswers answers({1});
        // The message names the cheque by its key, not by its printed number 902. It is the only
        // message, so this check already runs before the confirmation.
        EXPECT_EQ(dardelete::deleteVoucher(row(moved), dialogs(), mainConnection()), dardelete::Outcome::Refused);
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QStringLiteral("وضعیت چک %1 تغییر کرده است و قابل حذف نیست.").arg(id))});
    }
}

// First the wording for payment vouchers and purchase invoices, then a voucher whose two cheques
// were both spent elsewhere.
TEST_F(DarListTest, ChequesSpentElsewhereBlockTheDelete)
{
    // The first list holds payment vouchers, the second purchase invoices. The text changes with
    // which list is empty and with one or several numbers, so the variants are compared in full.
    EXPECT_EQ(dardelete::spentChequesMessage({"12", "15"}, {}),
              QStringLiteral("کاربر گرامي اين سند داراي چکهاي خرج شده در اسناد پرداختي به شماره هاي 12,15مي باشد ،امکان حذف سند وجود ندارد "));
    EXPECT_EQ(dardelete::spentChequesMessage({"12"}, {"30"}),
              QStringLiteral("کاربر گرامي اين سند داراي چک هاي خرج شده در اسناد پرداختي به شماره 12 و در فاکتور خريد به شماره 30 مي باشد ،امکان حذف سند وجود ندارد "));
    EXPECT_EQ(dardelete::spentChequesMessage({"12"}, {"30", "31"}),
              QStringLiteral("کاربر گرامي اين سند داراي چک هاي خرج شده در سند پرداخت به شماره 12 و در فاکتورهاي خريد به شماره هاي 30,31 مي باشد ،امکان حذف سند وجود ندارد "));
    EXPECT_EQ(dardelete::spentChequesMessage({}, {"30"}),
              QStringLiteral("کاربر گرامي اين سند داراي چک خرج شده در فاکتور خريد به شماره 30مي باشد ،امکان حذف سند وجود ندارد "));

    const int n = voucher("1403/02/01", "2000");
    // Each entry is split into the ledger's va and document number: "x:12" gives 'x' and 12. Every
    // round adds a cheque of 1000, together the voucher's 2000.
    for (const char *spent : {"x:12", "x:15"}) {
        // The cheque rows by hand, in the state the case starts from.
        run(QStringLiteral("INSERT INTO chek (num_chek, mab, noa_sa, n_sa, pas) VALUES ('7', 1000, 'q', %1, 'k')").arg(n));
        const int cheque = count(QStringLiteral("SELECT max(num_ch) FROM chek"));
        const QString s = QString::fromLatin1(spent);
        ASSERT_TRUE(add(Kol{.noa = "m", .codkol = kOther, .bed = "1000", .cod_n = cheque, .va = s.left(1), .n_sanad = s.mid(2).toInt()}));
    }
    // Unlike the moved class-model cheque, the spent ones are reported after the confirmation, so
    // a yes comes first and the refusal is the second message.
    MessageAnswers answers({1, 1});
    EXPECT_EQ(dardelete::deleteVoucher(row(n), dialogs(), mainConnection()), dardelete::Outcome::Refused);
    // value(1) yields an empty string when there is no second message, so a missing refusal fails
    // the comparison without reading past the list.
    EXPECT_EQ(answers.texts().value(1), MessageAnswers::asShown(dardelete::spentChequesMessage({"12", "15"}, {})));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM chek WHERE n_sa = %1").arg(n)), 2);
}

// The delete's question is read while a colleague spends the voucher's old-model cheque on a
// payment voucher, or sends its class-model cheque to the bank: the delete is refused on the
// locked cheque rows, and the colleague's work stays.
TEST_F(DarListTest, AChequeMovedWhileTheDeleteIsAskedKeepsTheVoucher)
{
    // Already in displayed form, because it is compared with the text on screen to find the moment
    // at which the colleague acts.
    const QString sure = MessageAnswers::asShown("از حذف كردن سند انتخاب شده مطمئن هستيد ؟");
    // Condenses the ledger, the old cheques, the vouchers and the class-model cheques with their
    // statuses, plus the number of cheque actions, into one string. The fixed sort orders make two
    // snapshots comparable.
    const auto everything = [this] {
        return text("SELECT concat_ws('|', (SELECT string_agg(concat_ws(',', num_kol, codkol, noa, va, n_sanad, cod_n, bed, bes), ';' "
                    "ORDER BY num_kol) FROM kol), (SELECT string_agg(concat_ws(',', num_ch, pas), ';' ORDER BY num_ch) FROM chek), "
                    "(SELECT string_agg(code::text, ';' ORDER BY code) FROM dar), "
                    "(SELECT string_agg(concat_ws(',', idcheck, statuscurrentcheck), ';' ORDER BY idcheck) FROM checkque_daryafti), "
                    "(SELECT count(*) FROM checkque_daryafti_action))");
    };
    // Each case registers its cheque on voucher `n` and answers the colleague's work and the refusal.
    using Colleague = std::function<void(const OtherWorkstation &)>;
    // register_ returns a pair: the colleague's work, to be run later, and the refusal expected
    // because of it. Both depend on the cheque's key, which exists only once the cheque is on the
    // voucher.
    const struct {
        const char *name;
        std::function<std::pair<Colleague, QString>(int n)> register_;
    } cases[] = {
        {"old model, spent on payment voucher 12",
         [this](int n) {
             // The cheque rows by hand, in the state the case starts from.
             run(QStringLiteral("INSERT INTO chek (num_chek, mab, noa_sa, n_sa, pas) VALUES ('71', 1000, 'q', %1, 'm')").arg(n));
             const int cheque = count("SELECT max(num_ch) FROM chek");
             EXPECT_TRUE(add(Kol{.noa = "b", .codkol = 1, .bed = "1000", .cod_n = cheque, .va = "q", .n_sanad = n}));
             // The key is captured by value, since this function runs long after register_ has
             // returned.
             const Colleague spend = [this, cheque](const OtherWorkstation &other) {
                 other.run(QStringLiteral("UPDATE chek SET pas = 'k', karg = %1 WHERE num_ch = %2").arg(kOther).arg(cheque));
                 // Ledger rows by hand, exactly the columns the case sets.
                 other.run(QStringLiteral("INSERT INTO kol (codkol, noa, va, n_sanad, cod_n, bed, bes) VALUES (2, 'b', 'x', 12, %1, 0, 1000), "
                                          "(%2, 'm', 'x', 12, %1, 1000, 0)").arg(cheque).arg(kOther));
             };
             // The spend is booked on document 12 with va 'x', so the refusal has to name payment
             // voucher 12 and no invoice.
             return std::pair{spend, dardelete::spentChequesMessage({"12"}, {})};
         }},
        {"class model, sent to the bank",
         [this](int n) {
             auto c = chequeOf({.number = "903"});
             c->idSanadForeignKey = n;
             EXPECT_TRUE(c->Savecheck()) << c->ErrorMessage.toStdString();
             addVoucherReceipt(n, c->clone());
             const qint64 id = c->idCheck;
             const Colleague toBank = [this, id](const OtherWorkstation &other) {
                 // The receipt is built on the colleague's connection; on the main one it would be
                 // part of the session that is deleting.
                 auto r = receiptOf({.kind = TResidCeckque_daryafti::Ft_SendToBankResid, .cheques = {id}, .bank = kBank}, other.db());
                 EXPECT_TRUE(r->SaveResidCheck()) << r->ErrorMessage.toStdString();
             };
             return std::pair{toBank, QStringLiteral("وضعیت چک %1 تغییر کرده است و قابل حذف نیست.").arg(id)};
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int n = voucher("1403/02/01", "1000");
        const auto [colleague, refusal] = c.register_(n);
        OtherWorkstation other;
        QString afterColleague;
        {
            // The callback runs when the confirmation appears, before its yes is returned, so the
            // cheque changes between the delete's first look and its writes. Because it runs
            // inside the question, locks held by the delete at that point would block the
            // colleague. The second answer acknowledges the refusal.
            ActingAnswers answers({1, 1}, sure, [&] {
                colleague(other);
                // Taken after the colleague's work but before the delete continues, so it is the
                // state that must remain.
                afterColleague = everything();
            });
            EXPECT_EQ(dardelete::deleteVoucher(row(n), dialogs(), mainConnection()), dardelete::Outcome::Refused);
            // The confirmation comes first in both cases. The class-model cheque was still unmoved
            // at the early check, so its refusal shows that the status is looked at again
            // afterwards.
            EXPECT_EQ(answers.texts(), (QStringList{sure, MessageAnswers::asShown(refusal)}));
        }
        // Equality works both ways: the delete removed nothing of the voucher, and its way out did
        // not undo what the colleague had saved.
        EXPECT_EQ(everything(), afterColleague);
    }
}
