// The text log log_Error_kavordusem.txt beside the executable.
#pragma once

#include <QString>

// Appends "yyyy/mm/dd hh:nn:ss:  kind = text" (solar date); creates the file when missing.
void writeTextLog(const QString &kind, const QString &text);
QString textLogPath();
