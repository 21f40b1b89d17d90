// A company for transfer notes: warehouses 1 "انبار مرکزی", 2 "انبار شمال" and 3 "انبار جنوب",
// goods 1 to 3 in units "عدد" (with "کارتن" of 12 as goods 1's second unit) and a stock of 10 of
// goods 1 and 8 of goods 2 in warehouse 1. Lines are entered as the grid enters them: a cell
// written, then left.
#pragma once

#include "core/db/Globals.h"
#include "stock/documents/entegalan.h"
#include "support/AccountsFixture.h"
#include "support/Builders.h"
#include "support/SettingsAndFlags.h"

#include <QStringList>

namespace kdtest {

class TransferTest : public AccountsTest {
protected:
    using Note = Tentegalan;

    void SetUp() override
    {
        AccountsTest::SetUp();
        if (HasFatalFailure())
            return;
        savedType_ = session().SoftwareType;
        savedCode_ = session().SoftwareCode;
        session().SoftwareType = 0;
        session().SoftwareCode.clear();
        for (const char *t : {"kardex_an", "kardex_an_shenasekala", "entegalanbar", "kartex", "kala", "anbar", "vahed", "barcodketab",
                              "serial_master", "serial_detail", "serial_event", "baskolv2master", "baskolv2details", "baskolv2listpalet",
                              "haveleenteghalanbarmotor", "motor", "tolid_part_main", "shenasekala_define", "shenasekala_setting",
                              "kala_shenase_related"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        sql("SELECT setval(pg_get_serial_sequence('entegalanbar', 'code'), 1, false)");
        setFlags({924, 925, 1557, 1469, 1332}, false);
        setFlags({326, 327, 328}, true);
        ASSERT_TRUE(add(Warehouse{.code = 1, .name = "انبار مرکزی"}));
        ASSERT_TRUE(add(Warehouse{.code = 2, .name = "انبار شمال"}));
        ASSERT_TRUE(add(Warehouse{.code = 3, .name = "انبار جنوب"}));
        ASSERT_TRUE(add(Unit{.code = 1, .name = "عدد"}));
        ASSERT_TRUE(add(Unit{.code = 2, .name = "کارتن"}));
        for (int code : {1, 2, 3})
            ASSERT_TRUE(add(Goods{.code = code, .name = QStringLiteral("کالا %1").arg(code), .gcod = 1,
                                  .more = {{"ekh", QStringLiteral("ک%1").arg(code)}, {"v1", 1}, {"v2", code == 1 ? 2 : 0},
                                           {"joz", 12}, {"active", 1}}}));
        ASSERT_TRUE(add(Stock{.va = "v", .codekala = 1, .codanbar = 1, .megv = 10, .numfk = 1, .date1 = "1402/01/01"}));
        ASSERT_TRUE(add(Stock{.va = "v", .codekala = 2, .codanbar = 1, .megv = 8, .numfk = 1, .date1 = "1402/01/01"}));
    }
    void TearDown() override
    {
        session().SoftwareType = savedType_;
        session().SoftwareCode = savedCode_;
        setFlags({924, 925, 1557, 1469, 1332}, false);
        AccountsTest::TearDown();
    }

    // A line as the grid enters it: the goods code written and left, then the quantity and the
    // two warehouses, each cell left in turn. Messages the cells give go to `answers` when given.
    int enter(Note &n, int goods, double quantity, int from, int to)
    {
        const int id = n.appendLine();
        n.curLine = id;
        const auto leave = [&](int column, const QString &text) {
            n.curCol = column;
            n.setCell(id, column, text);
            n.DBGridEh1ColExit();
        };
        leave(Note::ColCodekala, QString::number(goods));
        leave(Note::ColMeg, QString::number(quantity));
        leave(Note::ColFAnbar, QString::number(from));
        leave(Note::ColLAnbar, QString::number(to));
        return id;
    }
    void fill(Note &n, const QString &date = QStringLiteral("1402/02/10"), const QString &sharh = QStringLiteral("انتقال"))
    {
        n.edit_date = date;
        n.Edit6 = sharh;
    }
    // The note's stock rows in row order as "va|goods|warehouse|in|out|party|line|sharh".
    QStringList stockRows(int note)
    {
        return value("SELECT string_agg(format('%s|%s|%s|%s|%s|%s|%s|%s', va, codekala, codanbar, megv, megs, codename, radifkardex, sharh), "
                     "E'\\n' ORDER BY num) FROM kardex_an WHERE numfk = ? AND va IN ('E', 'e')",
                     {note})
            .toString()
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    int count(const QString &statement, const QVariantList &values = {}) { return value(statement, values).toInt(); }
    // The lines as "goods|quantity|from|to|from name|to name".
    static QStringList linesOf(const Note &n)
    {
        QStringList out;
        for (const Note::Line &l : n.lines())
            out << QStringList{l.Codekala, l.Meg, l.fanbar, l.lanbar, l.fanbarname, l.lanbarname}.join(QLatin1Char('|'));
        return out;
    }

private:
    int savedType_ = 0;
    QString savedCode_{};
};

}
