// The picture grid's tiles over a caller's rows and the weight statement over the connection's own
// weight rows.
#include "accounts/financial/CreatePic_FRMForm.h"
#include "core/db/Connections.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "support/Builders.h"
#include "support/MessageAnswers.h"
#include "support/StatementFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace kdtest;

namespace {

// Checks how pictures of persons become placed tiles and how weight movements become a statement
// with a balance. The fixture writes small images into a temporary directory and stores their
// paths on persons, so the grid reads real files. The weight tests put documents and movements
// into the database and read them back through rows held in a temporary table per connection. A
// second connection writes rows of its own meanwhile, to prove that neither sees the other's.
class PicturesTest : public StatementTest {
protected:
    void SetUp() override
    {
        StatementTest::SetUp();
        // A fatal assertion inside the base SetUp returns from that function alone, so without
        // this check the fixture would go on with a half-built base.
        if (HasFatalFailure())
            return;
        QDir().mkpath(QStringLiteral(KD_ARTIFACTS));
        ASSERT_TRUE(dir.isValid());
        for (int i = 1; i <= 6; ++i) {
            QImage image(40, 40, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i * 50, 200, 220));
            ASSERT_TRUE(image.save(picture(i)));
        }
        // The name ends in .png but the content is text, so the path exists and the file opens,
        // and loading can fail on the content alone.
        QFile bad(dir.filePath(QStringLiteral("bad.png")));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("not a picture");
    }
    QString picture(int i) const { return dir.filePath(QStringLiteral("p%1.png").arg(i)); }
    // Persons 1..8: six with pictures, one missing file, one unreadable file, one without a picture.
    void persons()
    {
        for (int i = 1; i <= 6; ++i)
            ASSERT_TRUE(add(Person{.code = i, .name = QStringLiteral("نام%1").arg(i), .fname = QStringLiteral("علي"),
                                   .more = {{"pic", picture(i)}}}));
        ASSERT_TRUE(add(Person{.code = 7, .name = "گم", .more = {{"pic", dir.filePath(QStringLiteral("missing.png"))}}}));
        ASSERT_TRUE(add(Person{.code = 8, .name = "خراب", .more = {{"pic", dir.filePath(QStringLiteral("bad.png"))}}}));
        ASSERT_TRUE(add(Person{.code = 9, .name = "بي عکس"}));
    }
    // The placeholder :cherk stays in the text for binding, while "OR true" lets rows through
    // whatever is bound, null included. Tests address tiles by index, so they depend on the order
    // by code.
    const QString kSql = QStringLiteral("SELECT code, fname, name, pic FROM name_mo WHERE code > 0 AND (CAST(:cherk AS boolean) OR true) ORDER BY code");
    QTemporaryDir dir;
};

TEST_F(PicturesTest, FourTilesARowInThreeHundredThirtyPixelsAndNoGapForAMissingPicture)
{
    // Columns step by 70 + 10 = 80: the fourth tile starts at 10 + 3 x 80 = 250 and ends at 320,
    // and a fifth would start at 330, outside the box. It wraps to a new row 120 lower, at 130.
    const QList<QRect> at = TCreatePic_FRM::places(5, 330, 10, 10, 70, 70);
    EXPECT_EQ(at[0], QRect(10, 10, 70, 70));
    EXPECT_EQ(at[3], QRect(250, 10, 70, 70));
    EXPECT_EQ(at[4], QRect(10, 130, 70, 70));

    persons();
    TCreatePic_FRM p;
    p.boxWidth = 330;
    // The callback returns false to drop a record, here person 2, so index 1 holds person 3 in the
    // second column, and index 4 holds person 6 at the start of the second row.
    ASSERT_TRUE(p.CreateImage3(kSql, [](const QSqlRecord &r) { return r.value(QStringLiteral("code")).toInt() != 2; }, QStringLiteral("pic"),
                               QStringLiteral("fname"), QStringLiteral("name"), 10, 10, 70, 70));
    // Persons 1, 3, 4, 5, 6: the filtered, missing, unreadable and empty ones take no place.
    ASSERT_EQ(p.tiles.size(), 5);
    EXPECT_EQ(p.tiles[0].caption, QStringLiteral("علي نام1"));
    EXPECT_EQ(p.tiles[1].file, picture(3));
    EXPECT_EQ(p.tiles[1].picture.topLeft(), QPoint(90, 10));
    EXPECT_EQ(p.tiles[4].file, picture(6));
    EXPECT_EQ(p.tiles[4].picture.topLeft(), QPoint(10, 130));
}

TEST_F(PicturesTest, RetilingNeedsEveryBoxAndShowsThePictures)
{
    persons();
    TCreatePic_FRM p;
    p.boxWidth = 330;
    ASSERT_TRUE(p.CreateImage3(kSql, {}, QStringLiteral("pic"), QStringLiteral("fname"), QStringLiteral("name"), 10, 10, 70, 70));
    p.FormShow();
    struct Case { QString w, h, l, t; const char *word; const char *focus; };
    // The boxes are checked in the order width, height, left, top, and one click reports the first
    // failure alone: the first case leaves four blank but names one. A 0 is refused like a blank.
    // The tiles must keep their number and size after each refusal.
    for (const Case &c : {Case{"", "", "", "", "طول", "Width_EDT"}, Case{"50", "0", "5", "5", "عرض", "Height_EDT"},
                          Case{"50", "60", "", "5", "فاصله افقي", "Left_EDT"}, Case{"50", "60", "5", "0", "فاصله عمودي", "Top_EDT"}}) {
        p.Width_EDT = c.w, p.Height_EDT = c.h, p.Left_EDT = c.l, p.Top_EDT = c.t;
        MessageAnswers answers({1});
        EXPECT_FALSE(p.BitBtn12Click());
        EXPECT_EQ(answers.texts(), MessageAnswers::asShown(QStringList{QStringLiteral("لطفا ") + QString::fromUtf8(c.word) + QStringLiteral(" را وارد کنيد")}));
        EXPECT_EQ(p.focused, QLatin1String(c.focus));
        EXPECT_EQ(p.tiles.size(), 6);
        EXPECT_EQ(p.tiles[0].picture.size(), QSize(70, 70));
    }
    // The height comes from "طول", the width from "عرض".
    p.Width_EDT = QStringLiteral("50"), p.Height_EDT = QStringLiteral("60"), p.Left_EDT = QStringLiteral("5"), p.Top_EDT = QStringLiteral("8");
    ASSERT_TRUE(p.BitBtn12Click());
    EXPECT_EQ(p.tiles[0].picture, QRect(5, 8, 60, 50));

    TCreatePic_FRM shown;
    TCreatePic_FRMForm view(shown);
    view.resize(700, 500);
    view.show();
    // The viewport has its real width only once the window is shown, and boxWidth has to be known
    // before CreateImage3 places the tiles.
    shown.boxWidth = view.ScrollBox1->viewport()->width();
    ASSERT_TRUE(shown.CreateImage3(kSql, {}, QStringLiteral("pic"), QStringLiteral("fname"), QStringLiteral("name"), 10, 10, 70, 70));
    view.refresh();
    EXPECT_EQ(view.findChildren<QLabel *>(QStringLiteral("tile")).size(), 6);
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/picture_grid.png"));
}

TEST_F(PicturesTest, TheWeightStatementReadsThisConnectionsOwnWeightRows)
{
    ASSERT_TRUE(add(Person{.code = 5, .name = "زرگر"}));
    ASSERT_TRUE(add(Goods{.code = 70, .name = "النگو", .more = {{"vazn", 12.5}, {"ayar", 18}}}));
    sql("INSERT INTO san (code, codn, sharh, date1) VALUES (1, 5, 'خريد', '1402/02/01'), (2, 5, 'فروش', '1402/01/15')");
    sql("INSERT INTO tala (cod, num, codn, codk, va, aya, tedad) VALUES (11, 1, 5, 70, '0', 10.5, 2), (12, 2, 5, 70, '2', 3.25, 1), "
        "(13, 2, 6, 70, '2', 9, 1)");
    sql("INSERT INTO sharh (noa, sharh) VALUES ('x', 'بستانكار')");
    ASSERT_TRUE(Tgar_vaz::createWeightRows(mainConnection()));
    // Inserted in the reverse of movement order, with balances written by hand. The statement must
    // sort by document date instead: movement 12 belongs to document 2 of 01/15 and so comes
    // before movement 11 of 02/01.
    sql("INSERT INTO pg_temp.tmp_gozt (num, bes, bed, bag, mah) VALUES (12, 0, 3.25, -3.25, 'x'), (11, 10.5, 0, 7.25, 'x')");
    // Another workstation's weight rows are its own.
    QSqlDatabase other = QSqlDatabase::cloneDatabase(mainConnection(), QStringLiteral("second"));
    ASSERT_TRUE(other.open());
    {
        ASSERT_TRUE(Tgar_vaz::createWeightRows(other));
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO tmp_gozt (num, bes, bed, bag) VALUES (11, 999, 0, 999)")));
    }
    Tgar_vaz w;
    ASSERT_TRUE(w.open(5));
    ASSERT_EQ(w.rows.size(), 2);
    EXPECT_EQ(w.rows[0].date1, "1402/01/15");
    EXPECT_EQ(w.rows[0].bed, 3.25);
    EXPECT_EQ(w.rows[1].bes, 10.5);
    EXPECT_EQ(w.rows[1].name, QStringLiteral("النگو"));
    EXPECT_EQ(w.rows[1].sharh_2, QStringLiteral("بستانكار"));
    EXPECT_EQ(w.rows[1].tedad.toInt(), 2);
    // 10.5 in less 3.25 out gives 7.25, which the window repeats in its totals row, the third
    // after two movements.
    EXPECT_EQ(w.sumBes - w.sumBed, 7.25);
    other.close();
    QSqlDatabase::removeDatabase(QStringLiteral("second"));

    w.Label1 = QStringLiteral("زرگر");
    Tgar_vazForm view(w);
    view.show();
    view.refresh();
    EXPECT_EQ(view.list_k->rowCount(), 3);
    EXPECT_EQ(view.list_k->item(2, 10)->text(), "7.25");
    view.grab().save(QStringLiteral(KD_ARTIFACTS "/weight_statement.png"));
}

}

namespace {

// The persons' list's weight turnover: the person's movements into the connection's weight rows,
// then the weight statement opened over them.
TEST_F(PicturesTest, TheWeightTurnoverWritesEachMovementWithItsRunningBalance)
{
    ASSERT_TRUE(add(Person{.code = 5, .name = "زرگر"}));
    ASSERT_TRUE(add(Goods{.code = 70, .name = "النگو", .more = {{"vazn", 12.5}, {"ayar", 18}}}));
    sql("INSERT INTO san (code, codn, sharh, date1) VALUES (1, 5, 'اول', '1402/01/10'), (2, 5, 'دوم', '1402/01/20'), "
        "(3, 5, 'سوم', '1402/02/01'), (4, 6, 'ديگري', '1402/01/01')");
    struct Move {
        int cod, doc;
        const char *va;
        double aya;
        const char *bes, *bed, *bag, *mah;   // the weight row written; bes empty: no row
    };
    // First a weight out (its balance negative, stored positive), then back to 0, a kind outside
    // both lists (0 and 0, balance kept), a left-out kind (no row), a rounded weight in.
    const Move moves[] = {{11, 1, "2", 3.25, "0.000", "3.250", "3.250", "b"},   {12, 1, "0", 3.25, "3.250", "0.000", "0.000", "a"},
                          {13, 2, "9", 7, "0.000", "0.000", "0.000", "a"},      {14, 2, "4", 5, "", "", "", ""},
                          {15, 3, "41", 1.23456, "1.235", "0.000", "1.235", "c"}, {16, 4, "0", 9, "", "", "", ""}};
    for (const Move &m : moves)
        sql(QStringLiteral("INSERT INTO tala (cod, num, codn, codk, va, aya, tedad) VALUES (%1, %2, %3, 70, '%4', %5, 1)")
                .arg(m.cod).arg(m.doc).arg(m.doc == 4 ? 6 : 5).arg(QString::fromLatin1(m.va)).arg(m.aya));
    // Another workstation's weight turnover of another person meanwhile stays its own.
    QSqlDatabase other = QSqlDatabase::cloneDatabase(mainConnection(), QStringLiteral("second"));
    ASSERT_TRUE(other.open());
    // The schema search path is a setting of the session, which a cloned connection does not
    // inherit, so the second one is pointed at the schema the test works in.
    ASSERT_TRUE(QSqlQuery(other).exec(QStringLiteral("SET search_path TO %1, public").arg(value("SELECT current_schema()").toString())));
    QString error;
    ASSERT_TRUE(Tgar_vaz::fillWeightRows(other, 6, &error)) << error.toStdString();
    ASSERT_TRUE(Tgar_vaz::fillWeightRows(mainConnection(), 5, &error)) << error.toStdString();
    for (const Move &m : moves) {
        // Casting to three decimals gives each number one fixed spelling, so a whole row compares
        // as one text; a movement without a weight row yields an empty text.
        const QString row = value(QStringLiteral("SELECT bes::numeric(19,3) || '/' || bed::numeric(19,3) || '/' || bag::numeric(19,3) || '/' || mah "
                                                 "FROM pg_temp.tmp_gozt WHERE num = %1").arg(m.cod)).toString();
        EXPECT_EQ(row, *m.bes ? QStringLiteral("%1/%2/%3/%4").arg(m.bes, m.bed, m.bag, m.mah) : QString()) << m.cod;
    }
    {
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT string_agg(num::text, ',') FROM tmp_gozt")) && q.next());
        EXPECT_EQ(q.value(0).toString(), "16");
    }
    other.close();
    QSqlDatabase::removeDatabase(QStringLiteral("second"));

    // Opened from the persons' list: the window shows the person's rows and their totals.
    int shownRows = -1;
    QString shownName, balance;
    setModalHook([&](QDialog &d) {
        if (auto *w = qobject_cast<Tgar_vazForm *>(&d)) {
            w->show();
            w->refresh();
            shownRows = w->list_k->rowCount();
            // The last row is the totals row; the check keeps a missing row or cell from being
            // dereferenced, and shownRows then reports the failure.
            if (shownRows < 1 || !w->list_k->item(shownRows - 1, 10))
                return int(QDialog::Rejected);
            shownName = w->controller.Label1;
            balance = w->list_k->item(shownRows - 1, 10)->text();
            w->grab().save(QStringLiteral(KD_ARTIFACTS "/weight_turnover.png"));
        }
        return int(QDialog::Rejected);
    });
    FormRegistry::openModal(QStringLiteral("Tgar_vaz"), {{QStringLiteral("Codeperson"), QStringLiteral("5")}, {QStringLiteral("name"), QStringLiteral("زرگر")}});
    clearModalHook();
    EXPECT_EQ(shownRows, 5);   // four movements and the totals
    EXPECT_EQ(shownName, QStringLiteral("زرگر"));
    EXPECT_EQ(balance, "1.235");
}

}
