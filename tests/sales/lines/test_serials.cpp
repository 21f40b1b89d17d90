// Serials on the invoice: the refusals of a typed serial, the line a serial adds or fills at the
// buyer's price level, the serial list, the serials rebuilt from a saved invoice with its
// returns, and the serial button on an unsaved invoice.
#include "../InvoiceFixture.h"

#include <gtest/gtest.h>

using namespace kdtest;

class InvoiceSerials : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        if (HasFatalFailure())
            return;
        sql("DELETE FROM serial_detail");
        sql("DELETE FROM serial_master");
        sql("DELETE FROM serial_event");
        sql("DELETE FROM bargf");
        goods({.code = 10, .name = QStringLiteral("گوشی"), .gey = Amount("1000"),
               .more = {{"ser", 1}, {"geycf", "900"}, {"darsad2", 10}}});
        person(5, QStringLiteral("رضايي"), 1, {{"l_gey", 2}});
        // Serial rows by hand, in the states the case needs.
        sql("INSERT INTO serial_detail (id, codk, ser, status, anbarcode) VALUES (1, 10, 'SN-A', 1, 1), "
            "(2, 10, 'SN-B', 1, 2), (3, 10, 'SN-C', 1, 1), (4, 10, 'SN-D', 1, 1), (5, 10, 'OUT1', 0, 1), "
            "(6, 10, 'ODD', 2, 1)");
    }
    Tfactor &withBuyer()
    {
        Tfactor &f = invoice();
        f.cod_n = QStringLiteral("5");
        f.cod_nChange();
        f.cod_nExit();
        return f;
    }
    void scan(Tfactor &f, const QString &serial)
    {
        f.ser_edt = serial;
        f.ser_edtEnter();
    }
    QString lines()
    {
        return value("SELECT string_agg(id || ':' || kalacode || 'x' || meg || '=' || gey || '/' || takhdar || '/' || mabkol "
                     "|| '/' || takhmab || '/' || khales || '@' || anbarcode, ' ' ORDER BY id) FROM tmp_factordtl")
            .toString();
    }
};

TEST_F(InvoiceSerials, TypedSerialsAreRefusedWithTheirReason)
{
    {
        Tfactor &f = invoice();
        MessageAnswers answers({1});
        scan(f, QStringLiteral("SN-A"));
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown("کاربر گرامي کد شخص را مشخص نماييد")});
    }
    Tfactor &f = withBuyer();
    scan(f, QStringLiteral("sn-a"));   // found whatever the case
    const struct {
        const char *serial;
        const char *message;
    } cases[] = {{"zzz", "!!! كالاي با اين سريال ثبت نشده است"},
                 {"SN-A", "کاربر گرامي اين سريال ثبت شده است !"},
                 {"out1", " کاربر گرامي اين سريال خارج شده است "},
                 {"ODD", " کاربر گرامي اين سريال موجود نيست"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.serial);
        MessageAnswers answers({1});
        f.ser_edt = QString::fromLatin1(c.serial);
        f.set_serial();
        EXPECT_EQ(answers.texts(), QStringList{MessageAnswers::asShown(QString::fromUtf8(c.message))});
        EXPECT_TRUE(f.ser_edt.isEmpty());
    }
    EXPECT_EQ(lines(), "1:10x1=900.0000/10/900.0000/90.0000/810.0000@1");
    EXPECT_EQ(value("SELECT string_agg(ser || ':' || selected || ':' || code, ' ') FROM tmp_tmpserial").toString(), "sn-a:1:1");
}

TEST_F(InvoiceSerials, ASerialFillsAUnitAlreadyOnTheLineOrAddsOne)
{
    Tfactor &f = withBuyer();
    line({.id = 1, .kalacode = 10, .meg = 3, .gey = Amount("900")});
    scan(f, QStringLiteral("SN-A"));
    scan(f, QStringLiteral("SN-B"));
    EXPECT_EQ(value("SELECT meg FROM tmp_factordtl").toDouble(), 3);
    scan(f, QStringLiteral("SN-C"));
    EXPECT_EQ(value("SELECT meg FROM tmp_factordtl").toDouble(), 3);
    scan(f, QStringLiteral("SN-D"));
    EXPECT_EQ(value("SELECT meg FROM tmp_factordtl").toDouble(), 4);
    EXPECT_EQ(value("SELECT mabkol FROM tmp_factordtl").toString(), "3600.0000");
    // The list shows this goods' selected serials in order; the line takes the serial's warehouse.
    f.serialGoods = 10;
    EXPECT_EQ(f.ADOQuery1(), (QStringList{"sn-a", "sn-b", "sn-c", "sn-d"}));
    EXPECT_FALSE(f.test_save);
    EXPECT_TRUE(f.editserial);
}

TEST_F(InvoiceSerials, ASerialLineAfterThreeHundredLinesIsLine301)
{
    Tfactor &f = withBuyer();
    // The working table's rows by hand, as its editor leaves them before the step under test.
    sql("INSERT INTO tmp_factordtl (id, iskala, kalacode, meg, gey) SELECT g, 1, 99, 1, 1 FROM generate_series(1, 300) g");
    scan(f, QStringLiteral("SN-A"));
    EXPECT_EQ(value("SELECT id FROM tmp_factordtl WHERE kalacode = 10").toInt(), 301);
}

TEST_F(InvoiceSerials, ASavedInvoicesSerialsWithItsReturns)
{
    Tfactor &f = invoice();
    // Serial rows by hand, in the states the case needs.
    sql("INSERT INTO serial_master (id, numfact, va_fact) VALUES (50, 40, 'f'), (51, 3, 'c'), (52, 41, 'f')");
    sql("UPDATE serial_detail SET status = 0, va_detail = 'f', fact_detail = 40 WHERE id IN (1, 2)");
    // Serial rows by hand, in the states the case needs.
    sql("INSERT INTO serial_event (idser, idmaster, statusevent) VALUES (1, 50, 1), (2, 50, 2), (3, 51, 1), (4, 52, 1)");
    sql("INSERT INTO bargf (numfact, codbr_, codekala) VALUES (40, 3, 10)");
    sql("INSERT INTO tmp_tmpserial (kalacode, ser, selected, code, tag) VALUES (99, 'old', 1, 0, 0)");
    f.LoadInvoiceSerials(QStringLiteral("40"));
    EXPECT_EQ(value("SELECT string_agg(ser || '|' || COALESCE(sharh, '-') || '|' || code || '|' || selected, ' ' ORDER BY id) "
                    "FROM tmp_tmpserial")
                  .toString(),
              "SN-A|-|1|1 ب - SN-C|برگشتی|3|1");
}

TEST_F(InvoiceSerials, TheSerialButtonOnAnUnsavedInvoiceAnsweredNo)
{
    Tfactor &f = withBuyer();
    scan(f, QStringLiteral("SN-A"));
    ASSERT_FALSE(f.test_save);
    MessageAnswers answers({7, 1});
    f.serial_btnClick();
    ASSERT_EQ(answers.texts().size(), 2);
    EXPECT_EQ(answers.texts().at(1), MessageAnswers::asShown("کاربر گرامي سريال فاکتور را مشخص نماييد"));
    // Nothing was rebuilt: the typed serial stays.
    EXPECT_EQ(value("SELECT count(*) FROM tmp_tmpserial").toInt(), 1);
}

TEST_F(InvoiceSerials, DeletingTheLastSerialOfALineDeletesTheLine)
{
    Tfactor &f = withBuyer();
    scan(f, QStringLiteral("SN-A"));
    f.serialGoods = 10;
    MessageAnswers answers({1, 1});
    f.DBGridEh3Delete(QStringLiteral("sn-a"));
    EXPECT_EQ(answers.texts().first(), MessageAnswers::asShown("کاربر گرامي آيا مايل به حذف سريال \"sn-a\"مي باشيد؟"));
    EXPECT_EQ(value("SELECT count(*) FROM tmp_factordtl").toInt(), 0);
    EXPECT_TRUE(f.ADOQuery1().isEmpty());
    // A deselected serial may be entered again.
    scan(f, QStringLiteral("SN-A"));
    EXPECT_EQ(f.ADOQuery1(), QStringList{"sn-a"});
}
