// Filled message templates on the company's tables: placeholders by kind, the letters they are
// matched with, grouped amounts, trailing blanks and missing records.
#include "SmsFixture.h"
#include "core/db/Connections.h"
#include "core/db/Session.h"
#include "core/db/SettingCodes.h"
#include "core/db/SmsTexts.h"
#include "core/values/SolarCalendar.h"
#include "support/SettingsAndFlags.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

class SmsTextsTest : public SmsTest {
protected:
    void SetUp() override
    {
        SmsTest::SetUp();
        db_.exec("UPDATE hesab1.name_mo SET datestart = '1402/05/01' WHERE code = 40");
        // A follow-up step (kind 2) of person 40 in group "پیگیری فروش".
        db_.exec("INSERT INTO hesab1.grouppeygiri (id, groupname) VALUES (7, 'پیگیری فروش')");
        db_.exec("INSERT INTO hesab1.paygere (code, date1, time1, va, codesh, gcode) VALUES (31, '1403/02/10', '10:30', 1, 40, 7)");
        db_.exec("INSERT INTO hesab1.paygere_detial (id, code_pagery, sharh) VALUES (51, 31, 'تماس گرفته شود')");
        // An instalment of 2500 (kind 0) and an old-model cheque of 2500 (kind 24).
        db_.exec("INSERT INTO hesab1.gest (code, date1, codp, mab, sharh) VALUES (61, '1403/03/01', 40, 2500, 'قسط اول')");
        // On the program's connection: the cheque table's trigger writes its log by the search path.
        QSqlQuery cheque(mainConnection());
        ASSERT_TRUE(cheque.exec("INSERT INTO chek (num_ch, datch, bank_n, shobe, num_chek, mab, num_he, code_p, sharh) "
                 "VALUES (71, '1403/04/01', 'ملت', 'مرکزی', '778899', 2500, 'ح-5', 40, 'بابت فاکتور')"));
        session().UseNewChequeModel = false;
    }
    QString filled(const QString &title, int code, int kind) const
    {
        QSqlQuery q(mainConnection());
        q.prepare("INSERT INTO smstext (title, kind, is_active) VALUES (?, ?, 1) RETURNING id");
        q.addBindValue(title);
        q.addBindValue(kind);
        EXPECT_TRUE(q.exec() && q.next());
        return TSmsTexts::Create_text_Sms(q.value(0).toInt(), code, kind);
    }
};

}

TEST_F(SmsTextsTest, PlaceholdersByKindAndTheirLetters)
{
    struct Case { const char *title; int code; int kind; bool groups; QString expected; };
    const QString today = solar::today();
    const Case cases[] = {
        {"سلام، فروشگاه ما منتظر شماست", 40, 6, false, "سلام، فروشگاه ما منتظر شماست"},
        {"   \n ", 40, 6, false, ""},
        {"<نام> <نام خانوادگي> عزيز، کد <کد> از <تاریخ افتتاح حساب>", 40, 6, false, "علي رضايي عزيز، کد 40 از 1402/05/01"},
        // The Persian yeh is another letter: "تاریخ" is not "تاريخ".
        {"امروز <تاريخ روز> / <تاریخ روز>.", 40, 6, false, "امروز " + today + " / ."},
        // The group's name needs its trailing blank.
        {"[<گروه >][<گروه>] <نام شخص> <وضعيت> <توضيحات>", 51, 2, false, "[پیگیری فروش][] علي رضايي انجام نشده تماس گرفته شود"},
        {"قسط <سند>: <مبلغ> بابت <بابت>", 61, 0, false, "قسط 61: 2500 بابت قسط اول"},
        {"قسط <سند>: <مبلغ> بابت <بابت>", 61, 0, true, "قسط 61: 2,500 بابت قسط اول"},
        // The cheque's names: both kafs name the number, the yeh letters count as one, the amount is
        // always grouped.
        {"چک <شماره چک>/<شماره چك> <بانك> <مبلغ چك> <تاريخ چک>|<تاریخ چک>", 71, 24, false, "چک 778899/778899 ملت 2,500 1403/04/01|1403/04/01"},
        {"<مبلغ چك> از <نام واگذار كننده>", 71, 24, true, "2,500 از علي رضايي"},
        // Blanks after the last placeholder go; text after it stays whole.
        {"کد شما <کد>  \n ", 40, 6, false, "کد شما 40"},
        {"کد شما <کد> ممنون  ", 40, 6, false, "کد شما 40 ممنون  "},
        // A record that is not there gives empty values.
        {"[<نام>][<کد>]", 999, 6, false, "[][]"},
        // A kind without record placeholders fills only the sender's name.
        {"<کد> از <نام کاربر ارسال کننده>", 40, 3, false, " از " + TSmsTexts::senderName()},
        // The club scores with the club off: empty, not an error.
        {"امتياز: [<امتياز فاکتور>][<امتياز شخص>]", 12345, 9, false, "امتياز: [][]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        setSetting(kSetting663SmsAmountGroups, c.groups ? "1" : "0");
        EXPECT_EQ(filled(QString::fromUtf8(c.title), c.code, c.kind), c.expected);
    }
    EXPECT_EQ(TSmsTexts::Create_text_Sms(987654, 40, 6), "");
}
