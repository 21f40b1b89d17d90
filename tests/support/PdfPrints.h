// Prints without a dialog, sent to PDF files under the artifacts folder instead of a printer: one
// file per test and print, since the tests of a suite run side by side.
#pragma once

#include <QString>

namespace kdtest {

class PdfPrints {
public:
    // `prefix` starts each file's name; the test's name and the print's number follow.
    explicit PdfPrints(const QString &prefix);
    ~PdfPrints();
    PdfPrints(const PdfPrints &) = delete;
    PdfPrints &operator=(const PdfPrints &) = delete;

    int count() const { return count_; }
    // The file of the last print.
    const QString &last() const { return last_; }

private:
    QString prefix_, last_;
    int count_ = 0;
};

}
