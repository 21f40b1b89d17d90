// The account tree's tests: the editors' company with the detail groups above 20 gone and the
// tree's forms registered, and a node found by its text.
#pragma once

#include "accounts/chart/EditorsFixture.h"
#include "accounts/tree/AccountTreeModel.h"
#include "accounts/tree/Registration.h"

namespace kdtest {

class TreeTest : public EditorsTest {
protected:
    void SetUp() override
    {
        EditorsTest::SetUp();
        if (HasFatalFailure())
            return;
        registerAccountTree();
        sql("DELETE FROM g_taf WHERE id_gtaf > 20");
    }
    // The first node, in pre-order, of the text; 0 when none has it.
    static AccountTreeModel::Node find(const AccountTreeModel &m, const QString &text)
    {
        for (AccountTreeModel::Node n : m.preOrder())
            if (m.text(n) == text)
                return n;
        return 0;
    }
};

}
