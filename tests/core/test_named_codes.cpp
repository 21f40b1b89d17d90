// The named flag and setting codes against what they name: every flag of the permission catalogue
// as the schema installs it, and the settings list with the descriptions the schema seeds. A row
// that changes its number, or a header not written again after a change, fails here.
#include "support/TestDatabase.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

struct Declared {
    QString name;
    int value = 0;
    QString text;   // the comment: the catalogue's or the list's own text
};

QString sourceText(const QString &path)
{
    QFile f(QStringLiteral(KD_SOURCE_DIR "/") + path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

// The constants of a generated header by value; the number in each name must be its value.
QMap<int, Declared> declared(const QString &header, const QString &prefix)
{
    static const QRegularExpression line(QStringLiteral("^inline constexpr int (k(\\w+?)(\\d+)(\\w*)) = (\\d+); // (.*)$"),
                                         QRegularExpression::MultilineOption);
    QMap<int, Declared> out;
    for (auto it = line.globalMatch(sourceText(header)); it.hasNext();) {
        const auto m = it.next();
        EXPECT_EQ(m.captured(2), prefix) << m.captured(1).toStdString();
        EXPECT_EQ(m.captured(3), m.captured(5)) << m.captured(1).toStdString() << ": the name keeps its number";
        const int value = m.captured(5).toInt();
        EXPECT_FALSE(out.contains(value)) << "code " << value << " declared twice";
        out.insert(value, {m.captured(1), value, m.captured(6)});
    }
    return out;
}

void expectSame(const QMap<int, QString> &expected, const QMap<int, Declared> &header, const char *what)
{
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const auto found = header.constFind(it.key());
        if (found == header.cend())
            ADD_FAILURE() << what << " " << it.key() << " (" << it.value().toStdString() << ") has no named code";
        else
            EXPECT_EQ(found->text, it.value()) << what << " " << it.key() << " is named " << found->name.toStdString();
    }
    for (const Declared &d : header)
        EXPECT_TRUE(expected.contains(d.value)) << d.name.toStdString() << ": no such " << what;
}

}

TEST(NamedCodes, FlagsAreTheCatalogueRows)
{
    const auto header = declared(QStringLiteral("core/db/FlagCodes.h"), QStringLiteral("Flag"));
    ASSERT_FALSE(header.isEmpty());

    kdtest::TestDatabase db(kdtest::Contents::Company);
    QSqlQuery q(db.connect(QStringLiteral("codes")));
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT d.d_code, g.g_name || ': ' || d.d_name FROM hesab1.details d "
                                      "JOIN hesab1.groups g ON g.g_id = d.group_id ORDER BY d.d_code, d.d_id")));
    QMap<int, QString> catalogue;
    while (q.next()) {
        QString &text = catalogue[q.value(0).toInt()];
        text += (text.isEmpty() ? QString() : QStringLiteral(" | ")) + q.value(1).toString();
    }
    ASSERT_GT(catalogue.size(), 1000);
    expectSame(catalogue, header, "flag");
}

TEST(NamedCodes, SettingsAreTheListAndTheSeeds)
{
    const auto header = declared(QStringLiteral("core/db/SettingCodes.h"), QStringLiteral("Setting"));
    ASSERT_FALSE(header.isEmpty());

    // The list the header is written from: code, name, caption.
    QMap<int, QString> listed;
    for (const QString &line : sourceText(QStringLiteral("tools/codes/settings.tsv")).split(QLatin1Char('\n'))) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (line.startsWith(QLatin1Char('#')) || f.size() != 3)
            continue;
        listed.insert(f[0].toInt(), f[2]);
        const auto d = header.constFind(f[0].toInt());
        if (d != header.cend())
            EXPECT_EQ(d->name, QStringLiteral("kSetting") + f[0] + f[1]);
    }
    expectSame(listed, header, "setting");

    // Where the schema seeds a setting's description, the header says the same.
    kdtest::TestDatabase db(kdtest::Contents::Company);
    QSqlQuery q(db.connect(QStringLiteral("codes")));
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT code, share FROM hesab1.setting WHERE COALESCE(share, '') <> ''")));
    int compared = 0;
    while (q.next()) {
        const auto d = header.constFind(q.value(0).toInt());
        if (d == header.cend())
            continue;
        ++compared;
        EXPECT_EQ(d->text, q.value(1).toString()) << d->name.toStdString();
    }
    EXPECT_GT(compared, 0);
}
