// The payment voucher's line actions: the old-model cheques and the transfers added, edited and
// removed through the editor (no window and its view), saved and opened again.
#include "../received/ReceivedChequeFixture.h"

#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/ui/ModalHook.h"
#include "support/Builders.h"
#include "support/MessageAnswers.h"
#include "treasury/paid/cheques_old/Tcheks_sForm.h"
#include "treasury/paid/cheques_old/cheks_s.h"
#include "treasury/paid/transfers/ThavpForm.h"
#include "treasury/paid/transfers/havp.h"
#include "treasury/paid/vouchers/Tpar_sForm.h"
#include "treasury/paid/vouchers/par_s.h"
#include "treasury/received/cheques_old/Tchek_dForm.h"
#include "treasury/received/cheques_old/chek_d.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace kdtest;

namespace test_payment_lines {

const QString kPlain = QStringLiteral("                    آيا اطمينان داريد ؟");
const QString kReturned = QStringLiteral("کاربر گرامی این چک برگشت از مشتری شده است. آیا از حذف آن اطمینان دارید؟");

QStringList shown(std::initializer_list<QString> texts)
{
    QStringList out;
    for (const QString &t : texts)
        out << MessageAnswers::asShown(t);
    return out;
}

class PaymentLinesTest : public ReceivedChequeTest {
protected:
    void SetUp() override
    {
        ReceivedChequeTest::SetUp();
        session().UseNewChequeModel = false;
        CurrentUser.DefCofferAccess = false;
        run("UPDATE bank SET shobe = 'مرکزی', num_h = '1001' WHERE code = 5");
        e = std::make_unique<Tpar_s>();
        fresh();
    }
    void TearDown() override
    {
        clearModalHook();
        e.reset();
        session().FiscalYearReadOnly = false;
        ReceivedChequeTest::TearDown();
    }
    // A new voucher to payee 40, dated 1403/04/10.
    void fresh() const
    {
        e->cls();
        e->edit_date1 = QStringLiteral("1403/04/10");
        e->cod_n = QString::number(kPayer);
        e->cod_nExit();
        e->babat = QStringLiteral("اجاره");
    }
    // A line of the working table; its id, made the current line.
    int line(const QString &kind, const QString &code, const QString &number = QStringLiteral("1"), const char *price = "100") const
    {
        // The working table's rows by hand, as its editor leaves them before the step under test.
        const int id = value(QStringLiteral("INSERT INTO pg_temp.tmp_tmppardakhati (noesanad, codesanad, date1, codechorhav, codehesab, "
                                            "fbankname, lbankname, price, codebank, changed) VALUES ('%1', '%2', '1403/05/01', '%3', '', "
                                            "'', '', %4, %5, 0) RETURNING id")
                                 .arg(kind, code, number, QString::fromUtf8(price))
                                 .arg(kBank))
                           .toInt();
        e->currentLine = id;
        return id;
    }
    // An old-model received cheque; in hand ("m") unless told.
    void received(int num_ch, const char *pas = "m", const char *number = "R-1") const
    {
        // The cheque rows by hand, in the state the case starts from.
        run(QStringLiteral("INSERT INTO chek (num_ch, code_p, datch, bank_n, shobe, num_chek, num_he, mab, pas, noa_sa, n_sa) "
                           "VALUES (%1, %2, '1403/05/20', 'ملی', 'بازار', '%3', '55', 200, '%4', 'b', 0)")
                .arg(num_ch)
                .arg(kOther)
                .arg(QString::fromUtf8(number), QString::fromUtf8(pas)));
    }
    int lines() const { return count(QStringLiteral("SELECT count(*) FROM pg_temp.tmp_tmppardakhati")); }
    int marks(int num_ch) const
    {
        return count(QStringLiteral("SELECT count(*) FROM current_transaction_user WHERE type_obj = 'check_daryafti' "
                                    "AND code_transaction = %1")
                         .arg(num_ch));
    }
    // The lines as "kind|date|number|account|bank|branch|price|days|bank code|noa|sharhsanad|sharhav|bank2|fee|days to".
    QStringList rows() const
    {
        QStringList out;
        QSqlQuery q(mainConnection());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT concat_ws('|', noesanad, date1, codechorhav, codehesab, fbankname, lbankname, "
                                          "price::numeric(19,0), modat, codebank, COALESCE(noa, ''), COALESCE(sharhsanad, ''), "
                                          "COALESCE(sharhav, ''), COALESCE(namebank2, ''), COALESCE(karmozdbank, 0)::numeric(19,0), "
                                          "COALESCE(modathav, 0)) FROM pg_temp.tmp_tmppardakhati ORDER BY noesanad, id")));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // Each modal line form goes through `drive` (which answers its result); counted in `forms`.
    void onForms(std::function<int(QDialog &)> drive)
    {
        forms = 0;
        setModalHook([this, drive](QDialog &d) {
            ++forms;
            return drive(d);
        });
    }
    // The issue form's fields for a new cheque on bank 5.
    static void issue(Tcheks_s &f, const QString &number)
    {
        f.cod_b = QString::number(kBank);
        f.cod_bExit();
        f.num_chek = number;
        f.num_chekExit();
        f.edit_date2 = QStringLiteral("1403/05/01");
        f.mab = QStringLiteral("1000");
        f.mabChange();
        f.BitBtn1Click();
    }
    // The transfer editor's fields: from bank 5, or from a cash box chosen by its code (none: "").
    static void transfer(Thavp &t, const QString &number, bool fromBank, const QString &cashBox = QString())
    {
        t.num = number;
        t.mab = QStringLiteral("300");
        t.bank1 = QStringLiteral("تجارت");
        t.sharh = QStringLiteral("اقساط");
        t.Coffer_rbt = !fromBank;
        t.Coffer_rbtClick();
        if (fromBank) {
            t.bankP_edt = QString::number(kBank);
            t.bankP_edtExit();
            t.karmozd_edt = QStringLiteral("10");
        } else {
            t.bank = QStringLiteral("ملی");
            t.Coffer_edt = cashBox;
            t.Coffer_edtExit();
        }
        t.BitBtn1Click();
    }
    std::unique_ptr<Tpar_s> e;
    int forms = 0;
};

// F4 and F5 on the old-model lines by the state letter of their cheque.
TEST_F(PaymentLinesTest, OldModelLinesEditAndRemoveByTheirChequesState)
{
    const QString moved = QStringLiteral("فقط چكهاي پرداختي را مي توانيد اصلاح كنيد ، چكهايي كه پاس شده است از حساب بانك كسر شده براي اصلاح "
                                         "اين نوع چكها بايد آنرا حذف كرد و دورباره يك چك جديد ثبت كرد");
    const QString notSpent = QStringLiteral("کاربر گرامي ! تنها چکهاي خرج شده را مي توان اصلاح و يا حذف نمود");
    struct Case {
        const char *kind;
        const char *state;   // "" a line whose cheque is not stored
        bool editOpens;      // F4 opens the issue form (else its message, or nothing for spent cheques)
        QString editMessage, removeMessage;
    } cases[] = {
        {"صادره", "", true, {}, kPlain},
        {"صادره", "d", true, {}, kPlain},
        {"صادره", "a", true, {}, kPlain},
        {"صادره", "e", false, moved, QStringLiteral("اين چك پاس شده و از حساب بانك كسر شده است . از حذف چک اطمينان داريد ؟")},
        {"صادره", "z", false, moved, QStringLiteral("وضعيت چک برگشت از مشتري مي باشد . از حذف چک اطمينان داريد ؟")},
        {"صادره", "g", false, moved, QStringLiteral("وضعيت چک برگشتي مي باشد . از حذف چک اطمينان داريد ؟")},
        {"صادره", "v", false, moved, kPlain},
        {"وارده", "m", false, {}, kPlain},
        {"وارده", "k", false, {}, kPlain},
        {"وارده", "v", false, {}, notSpent},
        {"حواله", "", false, {}, kPlain},
    };
    int code = 500;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.state);
        fresh();
        ++code;
        const QString kind = QString::fromUtf8(c.kind);
        const QString state = QString::fromUtf8(c.state);
        if (kind == QStringLiteral("صادره") && !state.isEmpty())
            run(QStringLiteral("INSERT INTO chek_p (code, noa, nsanad, pas, codbank, nchek, mab, date1) "
                               "VALUES (%1, 'v', 9, '%2', %3, 'P-%1', 100, '1403/05/01')")
                    .arg(code)
                    .arg(state)
                    .arg(kBank));
        if (kind == QStringLiteral("وارده"))
            received(code, c.state);
        const int id = line(kind, state.isEmpty() && kind != QStringLiteral("وارده") ? Tpar_s::notStoredText() : QString::number(code),
                            QStringLiteral("P-%1").arg(code));
        QString editedNumber;
        onForms([&](QDialog &d) {
            if (auto *view = qobject_cast<Tcheks_sForm *>(&d))
                editedNumber = QString::number(view->controller.CheksOpenMode) + QStringLiteral(" ") + view->controller.num_chek;
            return int(QDialog::Rejected);
        });
        {
            MessageAnswers answers(c.editMessage.isEmpty() ? QList<int>{} : QList<int>{1});
            e->FormKeyDown(Qt::Key_F4);
            EXPECT_EQ(answers.texts(), c.editMessage.isEmpty() ? QStringList{} : shown({c.editMessage}));
        }
        EXPECT_EQ(forms, kind == QStringLiteral("حواله") || c.editOpens ? 1 : 0);
        if (c.editOpens)
            EXPECT_EQ(editedNumber, QStringLiteral("6 P-%1").arg(code));
        // "خير" keeps the line.
        MessageAnswers answers({2});
        e->FormKeyDown(Qt::Key_F5);
        EXPECT_EQ(answers.texts(), shown({c.removeMessage}));
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM pg_temp.tmp_tmppardakhati WHERE id = %1").arg(id)), 1);
    }
    // No lines: each action says so.
    fresh();
    MessageAnswers answers({1, 1});
    e->FormKeyDown(Qt::Key_F4);
    e->FormKeyDown(Qt::Key_F5);
    EXPECT_EQ(answers.texts(), shown({QStringLiteral("کاربر گرامي اطلاعاتي براي اصلاح وجود ندارد"),
                                      QStringLiteral("کاربر گرامي اطلاعاتي براي حذف وجود ندارد")}));
}

// A spent cheque back in hand: the payee returned it when his own rows say so, whatever caller
// opened the voucher; the removal frees the cheque's mark and recomputes the totals.
TEST_F(PaymentLinesTest, RemovingASpentChequeAsksAboutItsReturnAndFreesItsMark)
{
    struct Case {
        const char *name;
        int returnedBy;    // the party whose rows hold the return (0 none)
        int callerKind;
        QString question;
    } cases[] = {
        {"not returned", 0, 0, kPlain},
        {"returned by the payee", kPayer, 0, kReturned},
        {"returned by the payee, tied voucher", kPayer, -100, kReturned},
        {"returned by another party", kOther, -100, kPlain},
    };
    int cheque = 800;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        e->ParCallerKind = c.callerKind;
        received(++cheque);
        if (c.returnedBy)
            ASSERT_TRUE(add(Kol{.noa = "m", .codkol = c.returnedBy, .bes = "200", .cod_n = cheque, .va = "z", .n_sanad = -1}));
        // Handed over through the received-cheque list, which marks the cheque.
        Tchek_d list;
        list.voucher = e.get();
        list.ChekListMode = 3;
        list.FormShow();
        list.current = int(list.rows.size()) - 1;
        ASSERT_EQ(list.rows.at(list.current).num_ch, cheque);
        list.BitBtn5Click();
        ASSERT_EQ(lines(), 1);
        EXPECT_EQ(marks(cheque), 1);
        EXPECT_EQ(e->gamp, "200");
        MessageAnswers answers({1});
        e->FormKeyDown(Qt::Key_F5);
        EXPECT_EQ(answers.texts(), shown({c.question}));
        EXPECT_EQ(lines(), 0);
        EXPECT_EQ(marks(cheque), 0);
        EXPECT_EQ(e->gamp, "0");
    }
    // Without a payee the cheque stays and the payee is asked for.
    received(++cheque);
    line(QStringLiteral("وارده"), QString::number(cheque));
    e->cod_n.clear();
    MessageAnswers answers({1});
    e->FormKeyDown(Qt::Key_F5);
    EXPECT_EQ(answers.texts(), shown({QStringLiteral("شخص را انتخاب کنید")}));
    EXPECT_EQ(e->focused, "cod_n");
    EXPECT_EQ(lines(), 1);
}

// Each line form refuses a number the voucher already has.
TEST_F(PaymentLinesTest, ANumberRepeatedInTheVoucherIsRefused)
{
    received(801);
    line(QStringLiteral("صادره"), Tpar_s::notStoredText(), QStringLiteral("77"));
    line(QStringLiteral("حواله"), Tpar_s::notStoredText(), QStringLiteral("T-1"));
    line(QStringLiteral("وارده"), QStringLiteral("801"), QStringLiteral("R-1"));
    const QStringList before = rows();
    bool accepted = true;
    onForms([&](QDialog &d) {
        if (auto *f = qobject_cast<Tcheks_sForm *>(&d)) {
            issue(f->controller, QStringLiteral("77"));
            accepted = f->controller.saved > 0;
        } else if (auto *t = qobject_cast<ThavpForm *>(&d)) {
            transfer(t->controller, QStringLiteral("T-1"), true);
            accepted = t->controller.accepted;
        }
        return accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    {
        MessageAnswers answers({1});
        e->FormKeyDown(Qt::Key_F8);
        EXPECT_FALSE(accepted);
        EXPECT_EQ(answers.texts(), shown({QStringLiteral("شماره چك تكراري است")}));
    }
    {
        MessageAnswers answers({1});
        e->FormKeyDown(Qt::Key_F10);
        EXPECT_FALSE(accepted);
        EXPECT_EQ(answers.texts(), shown({QStringLiteral("شماره حواله قبلا ثبت شده است")}));
    }
    {
        e->FormKeyDown(Qt::Key_F9);
        ASSERT_TRUE(e->receivedChequeList);
        Tchek_d &list = *e->receivedChequeList;
        EXPECT_FALSE(e->Enabled);
        list.current = 0;
        MessageAnswers answers({1});
        list.BitBtn5Click();
        EXPECT_EQ(answers.texts(), shown({QStringLiteral("چك انتخاب شده قبلا ثبت شده است")}));
        EXPECT_TRUE(list.closed);
        EXPECT_TRUE(e->Enabled);
        EXPECT_EQ(marks(801), 0);
    }
    EXPECT_EQ(forms, 2);
    EXPECT_EQ(rows(), before);
}

// A transfer from a cash box names the cash box when it is chosen by its detail-2 code and
// setting 407 is on; otherwise it is "صندوق". Edited, the line keeps its place.
TEST_F(PaymentLinesTest, ACashBoxTransferWithoutDetailCodesIsPaidFromTheCashBox)
{
    ASSERT_TRUE(add(Kol{.noa = "s", .bed = "5000", .tafcode = kCashTaf2, .va = "f", .n_sanad = 1}));
    ASSERT_TRUE(add(Kol{.noa = "s", .bed = "5000", .va = "f", .n_sanad = 2}));
    // The general cash box's remainder is kept on bank row 0.
    run("INSERT INTO bank (code, name) VALUES (0, 'صندوق')");
    run("UPDATE taf2 SET sharh = 'صندوق مرکزی' WHERE codetaf2 = 901");
    struct Case {
        const char *name;
        const char *setting407;
        QString cashBox;
        QString row;
    } cases[] = {
        {"no detail-2 code", "1", QString(), "حواله|1403/04/10|T-9|**********|صندوق|تجارت|300|0|1|s|0|اقساط|ملی|0|0"},
        {"setting 407 off", "0", QString::number(kCash), "حواله|1403/04/10|T-9|**********|صندوق|تجارت|300|0|1|s|0|اقساط|ملی|0|0"},
        {"a cash box by its code", "1", QString::number(kCash),
         QStringLiteral("حواله|1403/04/10|T-9|**********|صندوق مرکزی|تجارت|300|0|1|s|%1|اقساط|ملی|0|0").arg(kCashTaf2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setSetting(407, QString::fromUtf8(c.setting407));
        e = std::make_unique<Tpar_s>();
        fresh();
        onForms([&](QDialog &d) {
            auto *t = qobject_cast<ThavpForm *>(&d);
            if (!t)
                return int(QDialog::Rejected);
            transfer(t->controller, QStringLiteral("T-9"), false, c.cashBox);
            return t->controller.accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        e->FormKeyDown(Qt::Key_F10);
        EXPECT_EQ(rows(), QStringList{c.row});
        EXPECT_EQ(text("SELECT concat_ws('|', codesandogh, namesandogh) FROM pg_temp.tmp_tmppardakhati"),
                  c.row.contains(QString::number(kCashTaf2)) ? QStringLiteral("%1|صندوق مرکزی").arg(kCash) : QStringLiteral("0|"));
        // F4 opens it for the same cash box with its date locked; OK rewrites the same line.
        const int id = e->currentLine;
        onForms([&](QDialog &d) {
            auto *t = qobject_cast<ThavpForm *>(&d);
            if (!t)
                return int(QDialog::Rejected);
            EXPECT_EQ(t->controller.HavpOpenMode, 4);
            EXPECT_FALSE(t->controller.enabled(QStringLiteral("edit_date1")));
            EXPECT_TRUE(t->controller.Coffer_rbt);
            EXPECT_EQ(t->controller.sharh, "اقساط");
            t->controller.mab = QStringLiteral("350");
            t->controller.BitBtn1Click();
            return t->controller.accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        e->FormKeyDown(Qt::Key_F4);
        EXPECT_EQ(forms, 1);
        EXPECT_EQ(text(QStringLiteral("SELECT concat_ws('|', id, price::numeric(19,0), changed) FROM pg_temp.tmp_tmppardakhati")),
                  QStringLiteral("%1|350|1").arg(id));
    }
}

// An old-model cheque, a spent received cheque and a transfer added through the line actions,
// saved, and shown again when the voucher is opened again.
TEST_F(PaymentLinesTest, SavedLinesComeBackWhenTheVoucherIsOpenedAgain)
{
    received(801);
    onForms([&](QDialog &d) {
        if (auto *f = qobject_cast<Tcheks_sForm *>(&d)) {
            EXPECT_EQ(f->controller.CheksOpenMode, Tcheks_s::VoucherNew);
            EXPECT_EQ(f->controller.sharh, "اجاره");
            EXPECT_FALSE(e->Enabled);
            issue(f->controller, QStringLiteral("77"));
            return f->controller.saved ? int(QDialog::Accepted) : int(QDialog::Rejected);
        }
        if (auto *t = qobject_cast<ThavpForm *>(&d)) {
            EXPECT_EQ(t->controller.edit_date1, "1403/04/10");
            transfer(t->controller, QStringLiteral("T-1"), true);
            return t->controller.accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
        }
        return int(QDialog::Rejected);
    });
    e->FormKeyDown(Qt::Key_F8);
    EXPECT_TRUE(e->Enabled);
    e->FormKeyDown(Qt::Key_F9);
    ASSERT_TRUE(e->receivedChequeList);
    e->receivedChequeList->current = 0;
    e->receivedChequeList->BitBtn5Click();
    e->FormKeyDown(Qt::Key_F10);
    EXPECT_EQ(forms, 2);
    const QStringList before = rows();
    EXPECT_EQ(before, (QStringList{"حواله|1403/04/10|T-1|**********|ملت|تجارت|300|0|5|d|0|اقساط||10|0",
                                   "صادره|1403/05/01|77|1001|ملت|مرکزی|1000|22|5||اجاره|||0|0",
                                   "وارده|1403/05/20|R-1|55|ملی|بازار|200|41|0|||||0|0"}));
    EXPECT_EQ(e->gamp, "1,500");
    e->BitBtn2Click();
    ASSERT_FALSE(e->Error);
    const int n = e->voucherNumber();
    ASSERT_GT(n, 0);
    EXPECT_EQ(text("SELECT pas FROM chek WHERE num_ch = 801"), "k");

    Tpar_s again;
    ASSERT_TRUE(again.gotopar(n));
    // Stored now: the lines carry the stored codes; the rest is as it was entered.
    QStringList after = rows();
    EXPECT_EQ(after, before);
    EXPECT_EQ(text(QStringLiteral("SELECT string_agg(noesanad || ':' || (codesanad ~ '^[0-9]+$')::text, ',' ORDER BY noesanad) "
                                  "FROM pg_temp.tmp_tmppardakhati")),
              "حواله:true,صادره:true,وارده:true");
    EXPECT_EQ(again.gamp, "1,500");
    // The stored cheque, still only issued, opens for a change.
    again.currentLine = value(QStringLiteral("SELECT id FROM pg_temp.tmp_tmppardakhati WHERE noesanad = 'صادره'")).toInt();
    onForms([&](QDialog &d) {
        auto *f = qobject_cast<Tcheks_sForm *>(&d);
        EXPECT_TRUE(f);
        if (f)
            EXPECT_EQ(f->controller.Numchek, "77");
        return int(QDialog::Rejected);
    });
    again.FormKeyDown(Qt::Key_F4);
    EXPECT_EQ(forms, 1);
}

// The five actions do nothing in a read-only fiscal year, nor while their button is disabled.
TEST_F(PaymentLinesTest, TheActionsDoNothingInAReadOnlyYear)
{
    const int id = line(QStringLiteral("حواله"), Tpar_s::notStoredText());
    onForms([](QDialog &) { return int(QDialog::Rejected); });
    session().FiscalYearReadOnly = true;
    for (int key : {Qt::Key_F8, Qt::Key_F9, Qt::Key_F10, Qt::Key_F4, Qt::Key_F5})
        EXPECT_TRUE(e->FormKeyDown(key));
    session().FiscalYearReadOnly = false;
    e->setEnabled(QStringLiteral("BitBtn5"), false);
    e->FormKeyDown(Qt::Key_F5);
    EXPECT_EQ(forms, 0);
    EXPECT_FALSE(e->receivedChequeList);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM pg_temp.tmp_tmppardakhati WHERE id = %1").arg(id)), 1);
}

// The window: its line buttons and keys, the grid's current row as the current line, and the
// received-cheque list shown beside it while the editor waits.
TEST_F(PaymentLinesTest, TheWindowsLineButtonsWorkOnTheGridsCurrentRow)
{
    received(801);
    received(802, "m", "R-2");
    const int first = line(QStringLiteral("حواله"), Tpar_s::notStoredText(), QStringLiteral("T-1"));
    const int second = line(QStringLiteral("حواله"), Tpar_s::notStoredText(), QStringLiteral("T-2"), "250");
    Tpar_sForm view(*e);
    view.show();
    view.FormShow();
    for (const char *b : {"BitBtn1", "BitBtn4", "BitBtn6", "BitBtn8", "BitBtn5"})
        EXPECT_TRUE(qobject_cast<QPushButton *>(view.named(QString::fromLatin1(b)))) << b;
    EXPECT_EQ(qobject_cast<QPushButton *>(view.named(QStringLiteral("BitBtn1")))->text(), "F8 ثبت چک پرداختي ");
    // The scanned documents' list is registered: its button is enabled.
    auto *scan = qobject_cast<QPushButton *>(view.named(QStringLiteral("btnPicScan")));
    ASSERT_TRUE(scan);
    EXPECT_TRUE(scan->isEnabled());
    auto *grid = view.findChild<QTableView *>(QStringLiteral("DBGrid1"));
    ASSERT_TRUE(grid);
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "نوع سند");
    EXPECT_EQ(e->currentLine, second);
    grid->setCurrentIndex(grid->model()->index(0, 2));
    EXPECT_EQ(e->currentLine, first);
    {
        MessageAnswers answers({1});
        QTest::keyClick(grid, Qt::Key_F5);
        EXPECT_EQ(answers.texts(), shown({kPlain}));
    }
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(e->currentLine, second);

    // F9: the list beside the editor, which is disabled until the list hands its cheques over.
    QTest::keyClick(grid, Qt::Key_F9);
    Tchek_dForm *list = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *l = qobject_cast<Tchek_dForm *>(w); l && l->isVisible())
            list = l;
    ASSERT_TRUE(list);
    EXPECT_FALSE(view.isEnabled());
    ASSERT_EQ(list->grid()->model()->rowCount(), 2);
    list->grid()->selectAll();
    EXPECT_TRUE(list->grab().save(QStringLiteral(KD_ARTIFACTS "/payment_lines_cheques.png")));
    list->findChild<QPushButton *>(QStringLiteral("BitBtn5"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.isEnabled());
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(marks(801) + marks(802), 2);
    view.refresh();
    // The layout as the hidden header fields leave it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.grab().save(QStringLiteral(KD_ARTIFACTS "/payment_lines.png")));
    // Closing the editor frees the cheques' marks.
    e->FormClose();
    EXPECT_EQ(marks(801) + marks(802), 0);
}

}
