// A logged-in company with goods groups, units and warehouses, and a builder for goods rows, over
// the statement helpers of StatementTest.
#pragma once

#include "support/MessageAnswers.h"
#include "support/StatementFixture.h"

#include <QString>

class Tnkala;

namespace kdtest {

struct GoodsSpec {
    int code = 0;
    QString name{};
    int gcod = 1;
    int v1 = 1, v2 = 0, v3 = 0;
    int active = 1;
    int ismotor = 0;
    QString ekh{};
};

class GoodsTest : public StatementTest {
protected:
    void SetUp() override;

    void goods(const GoodsSpec &row);
    // A saved item's record as the goods list opens it for edit (shown).
    void openRecord(Tnkala &f, int code);
};

}
