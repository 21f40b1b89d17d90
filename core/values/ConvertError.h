// The conversion error that text readers raise for a text that is not what they read.
#pragma once

#include <QString>
#include <stdexcept>

class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString &text)
        : std::runtime_error(("'" + text + "' is not a valid value").toStdString()) {}
};
