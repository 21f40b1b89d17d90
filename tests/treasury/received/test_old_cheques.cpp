// Old-model received cheques: the registration form unseen, its rows in chek and kol, the list's
// edit refusals, and two workstations registering one number.
#include "support/OtherWorkstation.h"
#include "ReceivedChequeFixture.h"

#include "core/db/Globals.h"
#include "core/db/Transaction.h"
#include "support/Builders.h"
#include "core/ui/Pickers.h"
#include "core/db/CurrentUser.h"
#include "core/db/SoftLocks.h"
#include "support/MessageAnswers.h"
#include "treasury/banks/ChequeDeposit.h"
#include "treasury/banks/bank_.h"
#include "treasury/received/cheques_old/OldChequeStore.h"
#include "treasury/received/cheques_old/chek_sa.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <thread>

using namespace kdtest;

namespace {

class OldChequeTest : public ReceivedChequeTest {
protected:
    void TearDown() override
    {
        session().FiscalYearReadOnly = false;
        ReceivedChequeTest::TearDown();
    }
    // A filled form for a new cheque of the payer.
    std::unique_ptr<Tchek_sa> form(quint8 mode = 2, const QString &number = QStringLiteral("555")) const
    {
        auto f = std::make_unique<Tchek_sa>();
        f->newCheque(mode);
        f->edit_date1 = "1403/05/01";
        f->edit_date2 = "1403/02/01";
        f->bank = "ملی";
        f->SHOBE = "مرکزی";
        f->num_chek = number;
        f->num_h = "77";
        f->mab = "1,500";
        f->sharh = "بابت";
        f->cod_n = QString::number(kPayer);
        return f;
    }
    QStringList kolRows(int num_ch) const
    {
        QStringList out;
        QSqlQuery q(mainConnection());
        q.exec(QStringLiteral("SELECT va, noa, codkol, bed::numeric(19,0), bes::numeric(19,0), coalesce(tafcode, 0), sharh, date1, mah FROM kol "
                              "WHERE cod_n = %1 ORDER BY num_kol").arg(num_ch));
        while (q.next())
            out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                               q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
                               q.value(8).toString()}
                       .join(QLatin1Char('|'));
        return out;
    }
    QString chekRow(int num_ch) const
    {
        return text(QStringLiteral("SELECT concat_ws('|', datch, bank_n, shobe, num_chek, mab::numeric(19,0), num_he, date_d, code_p, noa_sa, "
                                   "n_sa, pas, sharh, taf2) FROM chek WHERE num_ch = %1").arg(num_ch));
    }
};

}

TEST_F(OldChequeTest, RegistrationsWriteTheChequeAndItsLines)
{
    // A cheque of the year: its row, the cheque in hand and the payer's credit.
    auto f = form();
    f->BitBtn1Click();
    ASSERT_GT(f->saved, 0);
    const int a = f->saved;
    const QString head = QStringLiteral("چك وارده(%1) 1403/05/01 ش 555").arg(a);
    EXPECT_EQ(chekRow(a), "1403/05/01|ملی|مرکزی|555|1500|77|1403/02/01|40|b|0|m|بابت|0");
    EXPECT_EQ(kolRows(a), (QStringList{"b|b|1|1500|0|0|" + head + "''بابت|1403/02/01|~",
                                       "b|m|40|0|1500|0|" + head + " بانک : ملی مرکزی'بابت'|1403/02/01|~"}));
    EXPECT_EQ(events(118), 1);
    EXPECT_EQ(text("SELECT man_n::numeric(19,0) FROM name_mo WHERE code = 40"), "1500");

    // Edited to another payer: the same two rows, both payers' balances recomputed.
    Tchek_sa edit;
    ASSERT_TRUE(edit.editCheque(a, 2));
    EXPECT_EQ(edit.Label1, QString::number(a));
    EXPECT_EQ(edit.mab, "1,500");
    EXPECT_EQ(edit.name, "علی رضايي");
    const QString ids = text(QStringLiteral("SELECT string_agg(num_kol::text, ',' ORDER BY num_kol) FROM kol WHERE cod_n = %1").arg(a));
    edit.cod_n = QString::number(kOther);
    edit.sharh.clear();
    edit.BitBtn1Click();
    EXPECT_EQ(edit.saved, a);
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(num_kol::text, ',' ORDER BY num_kol) FROM kol WHERE cod_n = %1").arg(a)), ids);
    EXPECT_EQ(kolRows(a).value(1), "b|m|41|0|1500|0|" + head + " بانک : ملی مرکزی''|1403/02/01|~");
    EXPECT_EQ(text("SELECT man_n::numeric(19,0) FROM name_mo WHERE code = 40"), "0");
    EXPECT_EQ(text("SELECT man_n::numeric(19,0) FROM name_mo WHERE code = 41"), "1500");
    EXPECT_EQ(events(330), 1);

    // An opening cheque: one line, the prefix once however often it is saved.
    auto o = form(4, "556");
    o->BitBtn1Click();
    const int b = o->saved;
    ASSERT_GT(b, 0);
    const QString openingLine = QStringLiteral("b|b|1|1500|0|0|چك وارده(%1) 1403/05/01 ش 556 بانک : ملی مرکزی|1403/02/01|~").arg(b);
    EXPECT_EQ(kolRows(b), QStringList{"z|" + openingLine.mid(2)});
    Tchek_sa again;
    ASSERT_TRUE(again.editCheque(b, 4));
    EXPECT_EQ(again.sharh, "بابت");
    EXPECT_EQ(again.vas.left(13), "چك اول دوره  ");
    again.BitBtn1Click();
    EXPECT_EQ(text(QStringLiteral("SELECT sharh FROM chek WHERE num_ch = %1").arg(b)), "چك اول دوره  ، بابت");
    EXPECT_EQ(kolRows(b).size(), 1);
    EXPECT_EQ(events(128), 1);
    EXPECT_EQ(events(119), 1);
}

TEST_F(OldChequeTest, SaveRefusals)
{
    struct Case {
        const char *name;
        std::function<void(Tchek_sa &)> change;
        const char *message;
        const char *focus;
    } cases[] = {
        {"no bank", [](Tchek_sa &f) { f.bank.clear(); }, "نام بانك وارد نشده است", "bank"},
        {"no branch", [](Tchek_sa &f) { f.SHOBE.clear(); }, "نام شعبه وارد نشده است", "SHOBE"},
        {"no number", [](Tchek_sa &f) { f.num_chek.clear(); }, "شماره چك وارد نشده است", "num_chek"},
        {"no account", [](Tchek_sa &f) { f.num_h.clear(); }, "شماره حساب وارد نشده است", "num_h"},
        {"amount 0", [](Tchek_sa &f) { f.mab = "0"; }, "مبلغ چك وارد نشده است", "mab"},
        {"amount empty", [](Tchek_sa &f) { f.mab.clear(); }, "مبلغ چك وارد نشده است", "mab"},
        {"no payer", [](Tchek_sa &f) { f.cod_n = "0"; }, "نام پرداخت كننده مشخص نشده است", "cod_n"},
        {"short Sayad id", [](Tchek_sa &f) { f.saiad_number = "123456789012345"; }, "شناسه صیاد نمی تواند کمتر از 16 کارکتر باشد.", "saiad_number"},
        {"unknown payer", [](Tchek_sa &f) { f.cod_n = "999"; }, "شخصي با اين كد وجود ندارد", "cod_n"},
        {"repeated number", [](Tchek_sa &f) { f.num_chek = "900"; }, nullptr, "num_chek"},
    };
    // The cheque rows by hand, in the state the case starts from.
    run("INSERT INTO chek (num_ch, num_chek, pas, noa_sa, mab) VALUES (70, '900', 'm', 'f', 10)");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto f = form();
        c.change(*f);
        MessageAnswers answers({1});
        f->BitBtn1Click();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(c.message ? QString::fromUtf8(c.message) : OldCheques::duplicateText(70))});
        EXPECT_EQ(f->focused, c.focus);
        EXPECT_EQ(f->saved, 0);
    }
    EXPECT_EQ(count("SELECT count(*) FROM chek"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM kol"), 0);

    // A 16-digit Sayad id passes; detail-2 accounts required and missing refuse; a read-only year
    // does nothing.
    auto sayad = form();
    sayad->saiad_number = "1234567890123456";
    sayad->BitBtn1Click();
    EXPECT_GT(sayad->saved, 0);
    setSetting(409, "1");
    setSetting(369, "1");
    {
        auto f = form(2, "557");
        MessageAnswers answers({1});
        f->BitBtn1Click();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کد تفصيلي را وارد نکرده ايد")});
        EXPECT_EQ(f->focused, "etaf2");
    }
    session().FiscalYearReadOnly = true;
    auto f = form(2, "558");
    f->BitBtn1Click();
    EXPECT_EQ(f->saved, 0);
    EXPECT_EQ(count("SELECT count(*) FROM chek"), 2);
}

TEST_F(OldChequeTest, EditRefusalsOfTheList)
{
    // The cheque rows by hand, in the state the case starts from.
    run("INSERT INTO chek (num_ch, num_chek, pas, noa_sa, n_sa, mab, numsanad) VALUES "
        "(1, '1', 'm', 'b', 0, 10, 12), (2, '2', 'm', 'z', 0, 10, NULL), (3, '3', 'm', 'f', 101, 10, NULL), "
        "(4, '4', 'm', 'F', 102, 10, NULL), (5, '5', 'm', 'q', 103, 10, NULL), (6, '6', 'v', 'b', 0, 10, NULL), "
        "(7, '7', 'm', 'b', 0, 10, NULL), (8, '8', 'm', 'b', 0, 10, NULL), (9, '9', 'm', 'b', 0, 10, NULL)");
    ASSERT_TRUE(add(Kol{.noa = "m", .codkol = kPayer, .bed = "10", .cod_n = 7, .va = "x", .n_sanad = 5, .date1 = "1403/01/01"}));
    struct Case {
        int num_ch;
        bool openingList;
        const char *pas;
        bool allowed;
        QString message;
    } cases[] = {
        {0, false, "m", false, "چكي ثبت نشده است"},
        {1, false, "m", false, "اين چک داراي سند حسابداري به شماره 12 مي باشد براي اصلاح ، ابتدا سند مربوطه را حذف کنيد !!!"},
        {2, false, "m", false, "اين چك از طريق اسناد اول دوره  ثبت شده است، براي ويرايش آن به قسمت مربوطه مراجعه كنيد"},
        {3, false, "m", false, "اين چك از طريق فاكتور فروش شماره 101 ثبت شده است، براي ويرايش آن به قسمت مربوطه مراجعه كنيد"},
        {4, false, "m", false, "اين چك از طريق فاكتور فروش موتور سيكلت شماره 102 ثبت شده است، براي ويرايش آن به قسمت مربوطه مراجعه كنيد"},
        {5, false, "m", false, "اين چك از طريق سند دريافتي شماره 103 ثبت شده است، براي ويرايش آن به قسمت مربوطه مراجعه كنيد"},
        {6, false, "v", false, "فقط چكهاي موجود را ميتوانيد اصلاح كنيد"},
        {7, false, "m", false, "چک های دارای گردش را نمی توانید اصلاح کنید"},
        {8, false, "g", false, "ماهیت چک تغییر داده شده است لطفا دوباره تلاش کنید"},
        {9, false, "m", true, {}},
        {2, true, "m", true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.num_ch);
        MessageAnswers answers(c.allowed ? QList<int>{} : QList<int>{1});
        EXPECT_EQ(OldCheques::mayEdit(c.num_ch, c.openingList, QString::fromLatin1(c.pas)), c.allowed);
        EXPECT_EQ(answers.texts(), c.allowed ? QStringList{} : QStringList{MessageAnswers::asShown(c.message)});
    }
    // The refused re-read gave its lock back; the allowed edits hold theirs.
    EXPECT_EQ(count("SELECT count(*) FROM current_transaction_user WHERE type_obj = 'check_daryafti'"), 2);
    Tchek_sa f;
    ASSERT_TRUE(f.editCheque(9, 2));
    f.BitBtn2Click();
    EXPECT_EQ(count("SELECT count(*) FROM current_transaction_user WHERE code_transaction = 9"), 0);
}

TEST_F(OldChequeTest, TwoWorkstationsRegisterOneNumberOnce)
{
    OldCheques::Entry e{.datch = "1403/05/01", .bank_n = "ملی", .shobe = "مرکزی", .num_chek = "A-1", .num_he = "1", .date_d = "1403/02/01",
                        .mab = Money::fromWhole(100), .code_p = kPayer};
    OldCheques::Outcome second;
    {
        Transaction first(mainConnection());
        ASSERT_EQ(OldCheques::save(mainConnection(), e).result, OldCheques::Result::Saved);
        std::thread other([&] {
            QSqlDatabase b = db_.connect(QStringLiteral("second_registration"));
            QSqlQuery(b).exec(QStringLiteral("SET search_path TO hesab1, public"));
            OldCheques::Entry mine = e;
            mine.code_p = kOther;
            second = OldCheques::save(b, mine);
        });
        for (int i = 0; i < 250 && db_.scalar("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND datname = current_database()").toInt() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(first.commit());
        other.join();
    }
    // The second waited for the first's number lock, then found its cheque.
    EXPECT_EQ(second.result, OldCheques::Result::Duplicate);
    EXPECT_EQ(second.num_ch, count("SELECT max(num_ch) FROM chek"));
    EXPECT_EQ(count("SELECT count(*) FROM chek"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM kol WHERE codkol = 41"), 0);
}

TEST_F(OldChequeTest, ReviewAndViewFromTheStatement)
{
    // By hand: rows of another module's tables, only the columns the case reads.
    run("INSERT INTO sharh (noa, sharh) VALUES ('v', 'در جريان وصول')");
    run("INSERT INTO chek (num_ch, datch, bank_n, shobe, num_chek, mab, num_he, date_d, code_p, noa_sa, n_sa, pas, karg, sharh) VALUES "
        "(5, '1403/05/01', 'ملی', 'مرکزی', '9', 2500, '1', '1403/02/01', 40, 'b', 0, 'v', 5, 'بابت'), "
        "(6, '1403/05/01', 'ملی', 'مرکزی', '10', 2500, '1', '1403/01/01', 40, 'z', 0, 'm', 0, 'چك اول دوره  ، قديمي')");
    Tchek_sa f;
    ASSERT_TRUE(f.reviewCheque(5, 2));
    EXPECT_EQ(f.vas, "در جريان وصول");
    EXPECT_EQ(f.karg, "بانك : ملت  شعبه : ");
    EXPECT_EQ(f.mab, "2,500");
    EXPECT_FALSE(f.enabled("BitBtn1"));
    f.FormKeyDown(Qt::Key_F2);
    EXPECT_EQ(f.saved, 0);
    // The statement's view of an opening cheque: no payer, no save, the description as stored.
    Tchek_sa view;
    view.open_chek(6);
    EXPECT_EQ(view.ChekEntryCaller, 20);
    EXPECT_EQ(view.vas, "چك اول دوره  ");
    EXPECT_EQ(view.sharh, "چك اول دوره  ، قديمي");
    EXPECT_FALSE(view.shown("cod_n"));
    EXPECT_FALSE(view.enabled("BitBtn1"));
    // Nothing selected.
    MessageAnswers answers({1});
    EXPECT_FALSE(f.reviewCheque(0, 2));
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("چكي ثبت نشده است")});
}

TEST_F(OldChequeTest, BankAndBranchLists)
{
    EXPECT_TRUE(add(ListEntry{.va = "b", .sharh = "ملی"}));
    EXPECT_TRUE(add(ListEntry{.va = "O", .sharh = "مرکزی"}));
    EXPECT_TRUE(add(ListEntry{.va = "o", .sharh = "بازار"}));
    Tchek_sa f;
    f.newCheque(2);
    EXPECT_EQ(f.bankItems, QStringList{"ملی"});
    EXPECT_EQ(f.shobeItems, (QStringList{"بازار", "مرکزی"}));
    // A new name is added after "yes"; "no" keeps it in the box only.
    f.bank = "سپه";
    {
        MessageAnswers answers({1});
        f.bankExit();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(" اين اطلاعات در بانک وجود ندارد آيا اضافه شود؟")});
    }
    f.SHOBE = "شمال";
    {
        MessageAnswers answers({2});
        f.SHOBEExit();
    }
    EXPECT_EQ(count("SELECT count(*) FROM tabaghehbandi WHERE sharh = 'سپه' AND va = 'b'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM tabaghehbandi WHERE sharh = 'شمال'"), 0);
    EXPECT_EQ(f.SHOBE, "شمال");
    // The picker: chosen gives its name, cancelled keeps the text.
    Pickers::registerPicker(PickKind::Classification, [](const PickRequest &r) {
        return r.options.value("tab").toInt() == 4 ? PickedRow{.chosen = true, .name = "ملی"} : PickedRow{};
    });
    f.insbankClick();
    f.insshobeClick();
    EXPECT_EQ(f.bank, "ملی");
    EXPECT_EQ(f.SHOBE, "شمال");
    Pickers::removePicker(PickKind::Classification);
    // F11 takes the name out of the drop-down only.
    {
        MessageAnswers answers({1});
        f.bankRemoveClick();
    }
    EXPECT_FALSE(f.bankItems.contains("ملی"));
    EXPECT_EQ(count("SELECT count(*) FROM tabaghehbandi WHERE sharh = 'ملی'"), 1);
}

// An edit opened on the cheque holds its soft lock: another user's deposit is refused. The same
// user depositing it from another workstation is not, and the edit's save then finds a state
// other than the one it opened and changes nothing.
TEST_F(OldChequeTest, AnEditIsNotOvertakenByADeposit)
{
    auto f = form();
    f->BitBtn1Click();
    const int a = f->saved;
    ASSERT_GT(a, 0);
    const QString before = chekRow(a);
    ASSERT_TRUE(OldCheques::mayEdit(a, false, QStringLiteral("m")));
    Tchek_sa edit;
    ASSERT_TRUE(edit.editCheque(a, 2));
    OtherWorkstation other;
    const int me = CurrentUserCode;
    CurrentUserCode = me + 1;
    const ChequeDeposit::Outcome colleague = ChequeDeposit::deposit(other.db(), a, QStringLiteral("m"), kBank);
    CurrentUserCode = me;
    EXPECT_EQ(colleague.result, ChequeDeposit::Result::Held);
    EXPECT_EQ(colleague.message, SoftLocks::refusal(SoftLocks::kReceivedCheque));
    EXPECT_EQ(chekRow(a), before);
    ASSERT_EQ(ChequeDeposit::deposit(other.db(), a, QStringLiteral("m"), kBank).result, ChequeDeposit::Result::Deposited);
    const QStringList deposited = kolRows(a);
    edit.mab = QStringLiteral("2,000");
    MessageAnswers answers({1});
    edit.BitBtn1Click();
    EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(ChequeDeposit::changedMessage())});
    EXPECT_EQ(edit.saved, 0);
    EXPECT_EQ(text(QStringLiteral("SELECT pas || ' ' || mab::numeric(19,0) FROM chek WHERE num_ch = %1").arg(a)), "v 1500");
    EXPECT_EQ(kolRows(a), deposited);
    EXPECT_EQ(events(330), 0);
}

// While the deposit's question is read, a colleague opens the cheque for an edit on his
// workstation: the deposit is refused with the lock's message and writes nothing.
TEST_F(OldChequeTest, ADepositAnsweredAfterAColleagueTookTheChequeIsRefused)
{
    auto f = form();
    f->BitBtn1Click();
    const int a = f->saved;
    ASSERT_GT(a, 0);
    if (!bank_)
        new Tbank_;
    OtherWorkstation other;
    const int colleague = CurrentUserCode + 1;
    const QString before = chekRow(a);
    {
        ActingAnswers answers({1, 1}, MessageAnswers::asShown(ChequeDeposit::question()), [&] {
            EXPECT_TRUE(SoftLocks::take(other.db(), a, SoftLocks::kReceivedCheque, QStringLiteral("edit"), colleague).taken);
        });
        EXPECT_FALSE(bank_->chek_b(a, QStringLiteral("m"), kBank));
        EXPECT_EQ(answers.texts(), (QStringList{MessageAnswers::asShown(ChequeDeposit::question()),
                                                MessageAnswers::asShown(SoftLocks::refusal(SoftLocks::kReceivedCheque))}));
    }
    EXPECT_EQ(chekRow(a), before);
    EXPECT_EQ(kolRows(a).size(), 2);
    EXPECT_EQ(events(120), 0);
}
