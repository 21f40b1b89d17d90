// What the transfer editor's units share: its working tables' names, the rights and messages of
// its checks, and the reading of a cell's number.
#pragma once

#include "core/db/Globals.h"

#include <QString>

namespace transfer_entry {

const QString kLinesTable = QStringLiteral("tmp_tmpente");
const QString kIdentifiersTable = QStringLiteral("TmpEnteghaleBeinAnbarSheanseKala");
const QString kSerialDialog = QStringLiteral("TSerial_detail_Frm");

// Rights: "چک کردن موجودي منفی", "اجازه ثبت حواله با مقدار منفي", "اجازه ثبت کالای تکراری",
// "ثبت اجباری حواله انتقالی انبار".
constexpr int kCheckNegativeFlag = 924;
constexpr int kNegativeAllowedFlag = 925;
constexpr int kRepeatedGoodsFlag = 1557;
constexpr int kIdentifiersRequiredFlag = 1469;
// The warehouses a user may move goods between.
constexpr int kTransferOperation = 203;

const QString kNoNegativeStock = QStringLiteral("اجازه ثبت موجودی منفی وجود ندارد");
const QString kSaveQuestion = QStringLiteral("                  آيا اطلاعات ذخيره شود  ؟");
const QString kSaveFailed = QStringLiteral("ثبت حواله انتقالي با خطا مواجه شد و چيزي ذخيره نشد");
const QString kMotorcycleOnPlainNote =
    QStringLiteral("کالای انتخاب موتور است. لطفا از قسمت حواله انتقالی موتور اقدام کنید.");
const QString kUnknownGoods = QStringLiteral("کالايي با اين کد وجود ندارد");

// A cell's number (Persian digits read too); 0 for an empty or unreadable text.
double number(const QString &text);
// The motorcycle trade (software code 1484).
inline bool motorcycleTrade() { return session().SoftwareCode == QLatin1String("1484"); }

}
