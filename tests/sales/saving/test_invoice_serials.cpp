// The serials a sales invoice sells, stored by its save: one serial document, the sold serials out
// of stock under the invoice's number with one event each, a second save keeping the one document,
// the delete refused while serials are sold and the serials back in stock once they are taken off,
// and a second workstation selling one of the serials between this one's entry and its save.
#include "SavedInvoiceFixture.h"
#include "core/db/Connections.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"

#include <QDialog>

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

class InvoiceSerialSave : public SavedInvoiceTest {
protected:
    void SetUp() override
    {
        SavedInvoiceTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char *table : {"serial_event", "serial_detail", "serial_master"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        goods({.code = 10, .name = QStringLiteral("گوشی"), .gey = "1000", .more = {{"ser", 1}}});
        stock(10, 1, 5);
        // Serials of a purchase by hand, in stock at warehouse 1.
        sql("INSERT INTO serial_detail (codk, ser, status, va_detail, fact_detail, anbarcode) VALUES "
            "(10, 'SN1', 1, 'k', 3, 1), (10, 'SN2', 1, 'k', 3, 1), (10, 'SN3', 1, 'k', 3, 1), (10, 'SN4', 1, 'k', 3, 1)");
    }
    // A new invoice for buyer 5 with the serials scanned in, one line of goods 10.
    Tfactor &scanned(const QStringList &serials)
    {
        Tfactor &f = headerOnly();
        for (const QString &s : serials) {
            f.ser_edt = s;
            f.ser_edtEnter();
        }
        return f;
    }
    QString register_()
    {
        return value("SELECT string_agg(ser || ':' || status || ':' || trim(va_detail) || ':' || fact_detail, ' ' ORDER BY ser) "
                     "FROM serial_detail")
            .toString();
    }
};

}

TEST_F(InvoiceSerialSave, TheSaveStoresTheSerialsItSells)
{
    editingUser();
    Tfactor &f = scanned({"SN1", "sn2", "SN3"});
    EXPECT_EQ(value("SELECT string_agg(kalacode || 'x' || meg, ' ') FROM tmp_factordtl").toString(), "10x3");
    {
        MessageAnswers none;
        ASSERT_TRUE(f.save_fact()) << none.texts().join('\n').toStdString();
    }
    const int n = f.numfactor.toInt();
    EXPECT_EQ(count(QStringLiteral("serial_master WHERE va_fact = 'f' AND numfact = %1").arg(n)), 1);
    EXPECT_EQ(register_(), QStringLiteral("SN1:0:f:%1 SN2:0:f:%1 SN3:0:f:%1 SN4:1:k:3").arg(n));
    EXPECT_EQ(value("SELECT string_agg(e.statusevent || '@' || e.anbar, ' ') FROM serial_event e "
                    "JOIN serial_master m ON m.id = e.idmaster WHERE m.va_fact = 'f'")
                  .toString(),
              "0@1 0@1 0@1");
    // The working table holds the sold serials as the invoice shows them.
    EXPECT_EQ(value("SELECT string_agg(lower(ser), ' ' ORDER BY ser) FROM tmp_tmpserial WHERE selected = 1").toString(), "sn1 sn2 sn3");

    // Saved again: still one serial document, the serials sold on it.
    {
        MessageAnswers none;
        ASSERT_TRUE(f.save_fact()) << none.texts().join('\n').toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("serial_master WHERE va_fact = 'f' AND numfact = %1").arg(n)), 1);
    EXPECT_EQ(register_(), QStringLiteral("SN1:0:f:%1 SN2:0:f:%1 SN3:0:f:%1 SN4:1:k:3").arg(n));

    // The delete is refused while serials are sold on the invoice; nothing changes.
    {
        Tfactor &d = opened(n);
        MessageAnswers answers({1});
        d.Button1Click();
        ASSERT_FALSE(answers.texts().isEmpty());
        EXPECT_EQ(answers.texts().first(), MessageAnswers::asShown("کاربر گرامي اين فاکتور داراي سريال مي باشد ،امکان حذف وجود ندارد"));
    }
    EXPECT_EQ(count(QStringLiteral("fact WHERE numfact = %1").arg(n)), 1);

    // Reopened, one serial no longer counted (as a deleted line leaves it) and saved: it goes back
    // to stock; the unit without a serial waits for the picker, which opens after the commit.
    Tfactor &e = opened(n);
    EXPECT_EQ(value("SELECT string_agg(lower(ser), ' ' ORDER BY ser) FROM tmp_tmpserial WHERE selected = 1").toString(), "sn1 sn2 sn3");
    sql("UPDATE tmp_tmpserial SET selected = 0 WHERE lower(ser) = 'sn2'");
    QString picker;
    setModalHook([&](QDialog &d) {
        picker = d.objectName();
        return 0;
    });
    {
        MessageAnswers none;
        ASSERT_TRUE(e.save_fact()) << none.texts().join('\n').toStdString();
    }
    clearModalHook();
    // Where the picker is registered (the program), it opened after the commit.
    if (FormRegistry::isRegistered(QStringLiteral("TSerial_detail_Frm")))
        EXPECT_EQ(picker, "Serial_detail_Frm");
    EXPECT_EQ(register_(), QStringLiteral("SN1:0:f:%1 SN2:1:f:0 SN3:0:f:%1 SN4:1:k:3").arg(n));
    EXPECT_EQ(count(QStringLiteral("serial_master WHERE va_fact = 'f' AND numfact = %1").arg(n)), 1);
    EXPECT_TRUE(e.SaveSerial);
}

TEST_F(InvoiceSerialSave, ASerialSoldByAnotherWorkstationMeanwhileRefusesTheWholeSave)
{
    Tfactor &f = scanned({"SN1", "SN2"});
    // The second workstation sells SN2 after this one entered it and before this one saves.
    QSqlDatabase other = QSqlDatabase::cloneDatabase(mainConnection(), QStringLiteral("second_serial_sale"));
    ASSERT_TRUE(other.open());
    {
        QSqlQuery q(other);
        const QString path = value("SELECT current_setting('search_path')").toString();
        ASSERT_TRUE(q.exec(QStringLiteral("SET search_path TO ") + path));
        ASSERT_TRUE(q.exec("SELECT serial_work_tables()")) << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec("INSERT INTO tmp_tmpserial (kalacode, ser, selected, code, tag) "
                           "SELECT codk, ser, 1, id, 0 FROM serial_detail WHERE ser = 'SN2'"));
        ASSERT_TRUE(q.exec("SELECT sp_serialmaster(1, 0, '1403/02/01', 900, 0, '10:00:00', '', '', 1, 0)"))
            << q.lastError().text().toStdString();
    }
    const QString before = snapshot();
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(f.save_fact());
        ASSERT_FALSE(answers.texts().isEmpty());
        EXPECT_EQ(answers.texts().first(), MessageAnswers::asShown(" کاربر گرامي اين سريال خارج شده است 'SN2'"));
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(count("fact"), 0);
    EXPECT_EQ(register_(), "SN1:1:k:3 SN2:0:f:900 SN3:1:k:3 SN4:1:k:3");
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("second_serial_sale"));
}
