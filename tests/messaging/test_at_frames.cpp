// The AT text-mode frames: UCS2 both ways, answer lines and their fields, stored messages with
// and without the alpha field, and the modem log's size limit.
#include "core/db/Globals.h"
#include "core/db/GsmModem.h"
#include "core/values/AtFrames.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(AtFrames, LinesFieldsAndMessages)
{
    // Four hex digits for each character, blanks and digits too: the blank is 0020 and "1" is
    // 0031, so six characters give 24 digits.
    EXPECT_EQ(AtFrames::toUcs2("سلام 1"), "063306440627064500200031");
    EXPECT_EQ(AtFrames::fromUcs2("0633064406270645"), "سلام");
    EXPECT_EQ(AtFrames::fromUcs2("plain text"), "plain text");
    EXPECT_EQ(AtFrames::fromUcs2("063"), "063");   // not whole UCS2: left as it stands

    struct Final { const char *line; AtFrames::Final final; };
    // "+CMGS: 4" is an answer line but not the closing one, so whoever waits has to read on until
    // OK or an error.
    for (const Final &f : {Final{"OK", AtFrames::Final::Ok}, Final{"ERROR", AtFrames::Final::Error},
                           Final{"+CMS ERROR: 500", AtFrames::Final::Error}, Final{"+CME ERROR: 16", AtFrames::Final::Error},
                           Final{"+CMGS: 4", AtFrames::Final::None}})
        EXPECT_EQ(AtFrames::finalOf(f.line), f.final) << f.line;

    // The comma inside the quoted time stamp does not split it, and the empty name keeps its place
    // as an empty field.
    EXPECT_EQ(AtFrames::fields(R"(+CMGR: "REC UNREAD","0039","","24/05/01,10:20:30+14")"),
              (QStringList{"REC UNREAD", "0039", "", "24/05/01,10:20:30+14"}));
    EXPECT_EQ(AtFrames::newMessageIndex(R"(+CMTI: "SM",12)"), 12);
    EXPECT_FALSE(AtFrames::newMessageIndex("+CMGS: 12").has_value());
    EXPECT_EQ(AtFrames::sentReference("+CMGS: 217"), "217");

    const auto withAlpha = AtFrames::readAnswer(R"(+CMGR: "REC READ","002B0039003800390031","","24/05/01,10:20:30+14")", "0633064406270645");
    ASSERT_TRUE(withAlpha.has_value());
    EXPECT_EQ(withAlpha->phone, "+9891");
    EXPECT_EQ(withAlpha->text, "سلام");
    // The two-digit year is read as 2024, and the zone "+14" is not applied: the time stays as the
    // modem gave it.
    EXPECT_EQ(withAlpha->stamp, QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30)));
    // A modem that leaves the alpha field out altogether.
    const auto withoutAlpha = AtFrames::readAnswer(R"(+CMGR: "REC READ","0039","24/05/02,08:00:01+14")", "0041");
    ASSERT_TRUE(withoutAlpha.has_value());
    // Without the alpha field the stamp stands one place earlier and must still be found.
    EXPECT_EQ(withoutAlpha->stamp, QDateTime(QDate(2024, 5, 2), QTime(8, 0, 1)));

    // Header and text lines come in pairs. The index is the one in the header, 3 and 5 here, not
    // the position in the list.
    const QList<AtFrames::Stored> listed = AtFrames::listAnswer({R"(+CMGL: 3,"REC READ","0039",,"24/05/01,10:20:30+14")", "0041",
                                                                 R"(+CMGL: 5,"REC UNREAD","0038",,"24/05/01,10:20:30+14")", "0042"});
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].index, 3);
    EXPECT_EQ(listed[1].index, 5);
    EXPECT_EQ(listed[1].text, "B");
}

TEST(AtFrames, TheModemLogKeepsToItsSize)
{
    QTemporaryDir dir;
    const QString before = BaseDir;
    // The log's path follows BaseDir, so it is turned to a temporary directory for this test and
    // put back at the end.
    BaseDir = dir.path() + "/";
    // Enough lines to pass the size limit, so the log must have been moved to ".old" and begun
    // anew. The second argument names the secrets to mask.
    for (int i = 0; i < 6000; ++i)
        TNrLogFile::write(QStringLiteral("> AT+CPIN=\"7788\" line %1").arg(i), {"7788"});
    EXPECT_LE(QFileInfo(TNrLogFile::path()).size(), TNrLogFile::kSizeLimit);
    EXPECT_TRUE(QFile::exists(TNrLogFile::path() + ".old"));
    QFile f(TNrLogFile::path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("AT+CPIN=\"***\" line 5999"));
    // The line numbers end at 5999, so these digits could come only from an unmasked PIN.
    EXPECT_FALSE(text.contains("7788"));
    BaseDir = before;
}
