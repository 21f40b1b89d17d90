// The national-ID, economic-number and phone-text checks of the person record.
#include "parties/PersonIds.h"

#include <gtest/gtest.h>

namespace {

const QString kLength = "کاربر گرامي کد ملي را 10و يا 11 رقمي وارد کنيد";
const QString kEqual = "کاربر گرامي ارقام کد ملي نبايد يکسان باشد";
const QString kInvalid = "کاربر گرامي کد ملي شما نامعتبر است";

struct Case {
    const char *id;
    QString expected;
};

}

TEST(PersonIds, NationalIdTable)
{
    const Case cases[] = {
        {"0012345679", {}},
        {"1234567891", {}},
        {"9876543210", {}},
        {"۰۰۱۲۳۴۵۶۷۹", {}},            // Persian digits read as digits
        {"00123456795", {}},           // eleven: the first ten are tested
        {"1234567890", kInvalid},      // wrong check digit
        {"1111111111", kEqual},
        {"0000000000", kEqual},
        {"11111111111", kEqual},       // eleven equal digits
        {"11111111112", kEqual},       // the ten the checksum reads are equal
        {"001234567.9", kInvalid},     // a decimal separator is not a digit
        {"00123456a9", kInvalid},
        {"123456789", kLength},
        {"123456789012", kLength},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(PersonIds::nationalIdProblem(QString::fromUtf8(c.id)), c.expected);
    }
}

TEST(PersonIds, EconomicNumberTable)
{
    const QString zeroTwo = " کاربر گرامي کد اقتصادي نبايد داراي ارقام 0 و 2 باشد";
    const Case cases[] = {
        {"411134567922", {}},          // 2 in characters 11 and 12 is not examined
        {"411111111100", {}},
        {"411132567911", zeroTwo},
        {"411134567011", zeroTwo},     // character 10
        {"511134567911", "کاربر گرامي کد اقتصادي نامعتبر ميباشد"},
        {"41113456791", "کاربر گرامي کد اقتصادي بايد 12 رقمي باشد"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(PersonIds::economicNumberProblem(QString::fromUtf8(c.id)), c.expected);
    }
}

TEST(PersonIds, PhoneText)
{
    EXPECT_TRUE(PersonIds::IsPhoneNumberText("+989121234567"));
    EXPECT_TRUE(PersonIds::IsPhoneNumberText("02188776655"));
    EXPECT_FALSE(PersonIds::IsPhoneNumberText("0912-123"));
    EXPECT_FALSE(PersonIds::IsPhoneNumberText("98+912"));
}
