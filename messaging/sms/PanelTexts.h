// The providers' failure texts: the status table of panels 0 and 2, the answers of panel 1, and
// the code tables of panels 3, 5, 9 and 16.
#pragma once

#include <QString>

namespace PanelTexts {

// Panels 0 and 2: the text of a status of the status table; empty for any other status.
QString statusText02(int status);
// The same with "خطا ناشناخته شماره " and the number for a status outside the table.
QString statusMessage02(int status);
// Panel 1: the text of a failure answer "1" to "11"; empty otherwise.
QString pishgamanText(int code);
QString GhasedakErrorText(const QString &code);
// By the absolute value of the code; the provider's own message for a code without a text.
QString HiSmsErrorText(int code, const QString &message);
QString NiksmsReturnText(const QString &value);
// Panel 5: the text of a send's result code; empty for a code without one.
QString niazpardazTable(int code);

}
