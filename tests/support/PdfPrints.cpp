/*
 * Routes report printing to numbered PDF files by way of a global hook that is set for the
 * object's lifetime.
 */
#include "support/PdfPrints.h"

#include "reports/Report.h"
#include "reports/TemplateStore.h"

#include <QDir>
#include <QPrinter>
#include <gtest/gtest.h>

namespace kdtest {

PdfPrints::PdfPrints(const QString &prefix) : prefix_(prefix)
{
    QDir().mkpath(QStringLiteral(KD_ARTIFACTS));
    report::store::printThrough = [this](report::Report &r, const QString &) {
        QPrinter p(QPrinter::HighResolution);
        p.setOutputFormat(QPrinter::PdfFormat);
        // The count rises first: prefix bill in test Prints gives bill_Prints_1.pdf, then
        // bill_Prints_2.pdf.
        last_ = QStringLiteral(KD_ARTIFACTS "/%1_%2_%3.pdf")
                    .arg(prefix_, QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()))
                    .arg(++count_);
        p.setOutputFileName(last_);
        return r.printTo(p, false);
    };
}

// The hook holds this object's address, so it must be cleared here.
PdfPrints::~PdfPrints() { report::store::printThrough = nullptr; }

}
