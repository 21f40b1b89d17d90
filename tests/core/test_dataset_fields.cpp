// Field definitions kept by a form's query model and the grid columns shown for them.
#include "core/db/Connections.h"
#include "core/ui/DatasetFields.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QHeaderView>
#include <QSqlQueryModel>
#include <QTableView>
#include <gtest/gtest.h>

using namespace kdtest;

// Runs a small generated query on a test database and checks the two things kept on top of its
// model: a list of field definitions, and the captions, footers and visibility of grid columns.
// Both are addressed by column name, not by position. Each case starts from a fresh model with no
// definitions. The grid case shares that model with its view, so a caption given to a grid column
// is read back from the model's header.
class DatasetFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        main_ = db_.connect(kMainConnection);
        ASSERT_TRUE(main_.isOpen());
        // The columns stand in the order code 0, sharh 1, date1 2, mab 3, and the cases below use
        // these positions. The amounts are 1000.25, 2000.50 and 3000.75.
        query.setQuery("SELECT g AS code, 'ردیف ' || g AS sharh, '1402/01/0' || g AS date1, "
                       "CAST(g * 1000.25 AS numeric(19,4)) AS mab FROM generate_series(1, 3) g",
                       main_);
        ASSERT_EQ(query.rowCount(), 3);
    }

    // Members are destroyed in reverse order, so the model and the connection handle go before the
    // database they use.
    TestDatabase db_;
    QSqlDatabase main_;
    QSqlQueryModel query;
};

TEST_F(DatasetFields, AddedOnceByNameRemovedByNameOrAll)
{
    AddDateFieldToQuery(&query, "date1", true);
    AddIntegerFieldToQuery(&query, "code", false);
    AddStringFieldToQuery(&query, "sharh", 40, false);
    AddFloatFieldToQuery(&query, "mab", true);
    AddVariantFieldToQuery(&query, "extra", false);
    // Names are compared without regard to case. The second definition is dropped and the first
    // stays as it was, with size 40 and not read-only.
    AddStringFieldToQuery(&query, "SHARH", 10, true);   // the name is there already
    QList<QueryField> fields = QueryFields(&query);
    ASSERT_EQ(fields.size(), 5);
    EXPECT_EQ(std::tuple(fields[0].name, fields[0].kind, fields[0].readOnly, fields[0].editMask, fields[0].required),
              std::tuple(QString("date1"), FieldKind::Date, true, QString("!9999/99/99;1;"), true));
    EXPECT_EQ(std::tuple(fields[2].kind, fields[2].size, fields[2].readOnly), std::tuple(FieldKind::String, 40, false));
    EXPECT_EQ(fields[4].kind, FieldKind::Variant);
    // The name is the column's display label.
    EXPECT_EQ(query.headerData(2, Qt::Horizontal).toString(), "date1");

    // An unknown name is passed over, so only the next call shortens the list.
    RemoveQueryField(&query, "nosuch");
    RemoveQueryField(&query, "code");
    fields = QueryFields(&query);
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[0].name, "date1");
    EXPECT_EQ(fields[1].name, "sharh");
    RemoveAllQueryFields(&query);
    EXPECT_TRUE(QueryFields(&query).isEmpty());
    AddIntegerFieldToQuery(&query, "code", false);
    EXPECT_EQ(QueryFields(&query).size(), 1);
}

TEST_F(DatasetFields, GridColumnsWithCaptionsAndASummingFooter)
{
    QTableView grid;
    grid.setModel(&query);
    AddGridColumn(&grid, "sharh", "شرح", true);
    AddGridColumn(&grid, "mab", "مبلغ", false, "fvtsum");
    AddGridColumn(&grid, "nosuch", "هیچ", false);
    AddGridColumn(&grid, "sharh", "دوباره", false);   // has a column already
    EXPECT_TRUE(HasGridColumn(&grid, "sharh"));
    EXPECT_FALSE(HasGridColumn(&grid, "code"));
    EXPECT_EQ(query.headerData(1, Qt::Horizontal).toString(), "شرح");
    EXPECT_EQ(query.headerData(3, Qt::Horizontal).toString(), "مبلغ");
    EXPECT_EQ(query.headerData(3, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    EXPECT_EQ(grid.columnWidth(3), 120);

    // 1000.25 + 2000.50 + 3000.75 = 6001.50, shown without the trailing zero.
    EXPECT_EQ(GridColumnFooter(&grid, "mab"), "6001.5");
    grid.setLayoutDirection(Qt::RightToLeft);
    grid.resize(560, 160);
    QDir().mkpath(QStringLiteral(KD_ARTIFACTS));
    EXPECT_TRUE(grid.grab().save(QStringLiteral(KD_ARTIFACTS "/dataset-grid.png")));
    // This column was added without a footer kind, so its footer is empty.
    EXPECT_EQ(GridColumnFooter(&grid, "sharh"), "");

    RemoveGridColumn(&grid, "sharh");
    RemoveGridColumn(&grid, "code");   // has none
    EXPECT_FALSE(HasGridColumn(&grid, "sharh"));
    // Removing a grid column hides its section and leaves the model alone, so adding it again only
    // has to show it. Column 0 never had a grid column, and removing that changes nothing.
    EXPECT_TRUE(grid.isColumnHidden(1));
    EXPECT_FALSE(grid.isColumnHidden(0));
    AddGridColumn(&grid, "sharh", "شرح", true);
    EXPECT_FALSE(grid.isColumnHidden(1));
}
