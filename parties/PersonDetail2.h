// The detail-2 number check of the person fields: the one place the person forms call it.
#pragma once

#include <QString>

class QLineEdit;

namespace PersonDetail2 {

// True for an empty or 0 number (key 0) and for a detail-2 account the person may use (its key
// and " - " + its caption); otherwise "کد تفصيلي وارد شده وجود ندارد", the edit emptied, false.
bool CheckDetail2Code(QLineEdit *number, const QString &personCode, int &key, QString &caption);

}
