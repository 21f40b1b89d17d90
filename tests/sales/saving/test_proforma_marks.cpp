// A sales invoice made from pro-formas (caller 4) marks them in its save's transaction: the
// listed pro-formas of its buyer take its number; one another workstation converted meanwhile
// refuses the whole save; in note mode the lines take the number and the invoiced quantities.
// Pro-formas go in by hand: the save reads only these columns.
#include "SavedInvoiceFixture.h"
#include "core/db/Connections.h"
#include "core/db/FlagCodes.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

class ProformaMarks : public SavedInvoiceTest {
protected:
    void SetUp() override
    {
        SavedInvoiceTest::SetUp();
        if (HasFatalFailure())
            return;
        sql("DELETE FROM pishf");
        sql("DELETE FROM l_pishf");
        setFlag(kFlag1430ProformasConvertToTransferStore, false);
        sql("INSERT INTO l_pishf (codlp, codnlp, va, factid) VALUES (5, 5, 0, 0), (6, 5, 0, 0), (7, 5, 0, 0), (9, 6, 0, 0)");
    }
    // The invoice a conversion fills for buyer 5, with pro-formas `codes`.
    Tfactor &converted(const QString &codes, double quantity = 1)
    {
        Tfactor &f = headerOnly();
        f.FactorCallerCode = 4;
        line({.id = 1, .kalacode = 1, .comment = QStringLiteral("کالا یک"), .meg = quantity, .gey = "1500", .anbar = 1});
        f.Codelist = codes;
        return f;
    }
};

}

TEST_F(ProformaMarks, TheBuyersListedProformasTakeTheNumber)
{
    Tfactor &f = converted(QStringLiteral("(5,6)"));
    {
        MessageAnswers none;
        ASSERT_TRUE(f.save_fact()) << none.texts().join('\n').toStdString();
    }
    const int n = f.numfactor.toInt();
    EXPECT_EQ(value("SELECT string_agg(codlp || ':' || factid, ' ' ORDER BY codlp) FROM l_pishf").toString(),
              QStringLiteral("5:%1 6:%1 7:0 9:0").arg(n));
}

TEST_F(ProformaMarks, AProformaConvertedByAnotherWorkstationMeanwhileRefusesTheSave)
{
    Tfactor &f = converted(QStringLiteral("(7)"));
    // The second workstation's invoice took pro-forma 7 after this one listed it.
    QSqlDatabase other = QSqlDatabase::cloneDatabase(mainConnection(), QStringLiteral("second_conversion"));
    ASSERT_TRUE(other.open());
    {
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(QStringLiteral("SET search_path TO ") + value("SELECT current_setting('search_path')").toString()));
        ASSERT_TRUE(q.exec("UPDATE l_pishf SET factid = 777 WHERE codlp = 7 AND COALESCE(factid, 0) = 0"));
    }
    const QString before = snapshot();
    {
        MessageAnswers answers({1});
        EXPECT_FALSE(f.save_fact());
        EXPECT_EQ(answers.texts().value(0),
                  MessageAnswers::asShown("پيش فاکتور اين فاکتور در اين فاصله توسط کاربر ديگري به فاکتور تبديل شده است؛ فاکتور ذخيره نشد."));
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(value("SELECT factid FROM l_pishf WHERE codlp = 7").toInt(), 777);
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("second_conversion"));
}

TEST_F(ProformaMarks, NoteModeMarksTheLinesAndSpreadsTheQuantity)
{
    setFlag(kFlag1430ProformasConvertToTransferStore, true);
    sql("INSERT INTO pishf (num, codlp_, codekala, meg, havale_meg, factor_meg, code_factor) VALUES "
        "(1, 5, 1, 2, 2, 0, ''), (2, 6, 1, 3, 3, 0, '[4]'), (3, 6, 2, 1, 1, 0, '')");
    Tfactor &f = converted(QStringLiteral("(5,6)"), 4);
    {
        MessageAnswers none;
        ASSERT_TRUE(f.save_fact()) << none.texts().join('\n').toStdString();
    }
    const int n = f.numfactor.toInt();
    EXPECT_EQ(value("SELECT string_agg(num || ':' || factor_meg || ':' || code_factor, ' ' ORDER BY num) FROM pishf").toString(),
              QStringLiteral("1:2:[%1] 2:2:[4][%1] 3:0:[%1]").arg(n));
    EXPECT_EQ(value("SELECT count(*) FROM l_pishf WHERE factid > 0").toInt(), 0);
}
