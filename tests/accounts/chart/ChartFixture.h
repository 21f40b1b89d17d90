// A logged-in company for the chart window, currencies and cost centres: statements on the main
// connection, permission flags, settings, and a picture of a window under the artifacts folder.
#pragma once

#include "support/Builders.h"
#include "support/CompanyFixture.h"
#include "support/MessageAnswers.h"

#include <QList>
#include <QString>
#include <QVariant>

class QWidget;

namespace kdtest {

class ChartTest : public CompanyTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void sql(const QString &statement, const QVariantList &values = {});
    QVariant value(const QString &statement, const QVariantList &values = {});
    void allow(int n, bool on = true);
    void setting(int code, const QString &value);
    int events(int code);
    static void grab(QWidget &w, const char *name);
};

}
