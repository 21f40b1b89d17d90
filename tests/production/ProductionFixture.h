// A company with the goods of one production formula: material A (goods 1, ten bought at 1,000
// in warehouse 1), material B (goods 2, never bought), product P (goods 10), wage person 5, and
// formula 4 making P from 2 A a unit with a wage of 500 a unit to person 5.
#pragma once

#include "support/Builders.h"
#include "support/StatementFixture.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace kdtest {

// The warnings Qt prints while it lives (a grid's editor closed under a refill, say).
class QtWarnings {
public:
    QtWarnings()
    {
        texts().clear();
        previous() = qInstallMessageHandler(&QtWarnings::take);
    }
    ~QtWarnings() { qInstallMessageHandler(previous()); }
    static QStringList &texts()
    {
        static QStringList all;
        return all;
    }

private:
    static QtMessageHandler &previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    // Kept, and printed as before.
    static void take(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtWarningMsg || type == QtCriticalMsg)
            texts() << text;
        if (previous())
            previous()(type, context, text);
    }
};

inline const char *kRunDate = "1403/02/01";

class ProductionTest : public StatementTest {
protected:
    void SetUp() override
    {
        StatementTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char *table : {"kol", "kardex_an", "kala", "name_mo", "tol", "ktol", "ktol_sh", "tole", "kartex", "anbar", "vahed"})
            sql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        ASSERT_TRUE(add(Unit{.code = 1, .name = "عدد", .type = 0}));
        ASSERT_TRUE(add(Warehouse{.code = 1, .name = "انبار مرکزی"}));
        ASSERT_TRUE(add(Warehouse{.code = 2, .name = "انبار دوم"}));
        for (const auto &[code, name] : {std::pair{1, "ماده الف"}, std::pair{2, "ماده ب"}, std::pair{10, "محصول"}})
            ASSERT_TRUE(add(Goods{.code = code, .name = QString::fromUtf8(name), .more = {{"v1", 1}, {"mogod", 0}}}));
        ASSERT_TRUE(add(Person{.code = 5, .name = QStringLiteral("کارگر"), .fname = QStringLiteral("علي")}));
        ASSERT_TRUE(add(Stock{.va = "v", .codekala = 1, .codanbar = 1, .megv = 10, .geyv = "1000", .mabv = "10000", .numfk = 900,
                              .date1 = "1403/01/01"}));
        sql("UPDATE kala SET mogod = 10 WHERE code = 1");
        formula(4, 10, {{1, 2, 1}}, {{5, "500", "مونتاژ"}});
    }

    struct Material {
        int goods;
        double meg;
        int warehouse;
    };
    struct Wage {
        int person;
        const char *price;
        const char *sharh;   // nullptr: none
    };
    void formula(int code, int product, std::initializer_list<Material> materials, std::initializer_list<Wage> wages)
    {
        sql("INSERT INTO tol (code, codk, sharh) VALUES (?, ?, 'فرمول')", {code, product});
        sql("SELECT move_identity_past_largest('tol', 'code')");
        for (const Material &m : materials)
            sql("INSERT INTO ktol (codt, codk, meg, meg2, numanbar) VALUES (?, ?, ?, ?, ?)",
                {code, m.goods, m.meg, int(m.meg), m.warehouse});
        for (const Wage &w : wages)
            sql("INSERT INTO ktol_sh (codt, codeshakhs, price, sharh) VALUES (?, ?, ?::numeric, ?)",
                {code, w.person, QString::fromLatin1(w.price), w.sharh ? QVariant(QString::fromUtf8(w.sharh)) : QVariant(QString())});
    }
    int count(const QString &where) { return value("SELECT count(*) FROM " + where).toInt(); }
    QString text(const QString &expr) { return value("SELECT " + expr).toString(); }
    // The stock rows of a run as "va:goods:megv:geyv:mabv:megs:geys:mabs:warehouse", in card order.
    QString stockRows(int run)
    {
        return text(QStringLiteral("string_agg(concat_ws(':', va, codekala, megv, geyv, mabv, megs, geys, mabs, codanbar), ' ' "
                                   "ORDER BY ascii(va), num) FROM kardex_an WHERE va IN ('T', 't') AND numfk = %1")
                        .arg(run));
    }
    // The ledger lines of a run as "noa:codkol:bed:bes".
    QString lines(int run)
    {
        return text(QStringLiteral("string_agg(concat_ws(':', noa, codkol, bed, bes), ' ' ORDER BY num_kol) FROM kol "
                                   "WHERE va = 'T' AND n_sanad = %1")
                        .arg(run));
    }
};

}
