// Numbered settings and permission flags the purchase invoice reads that have no name elsewhere.
#pragma once

inline constexpr int kSetting55PurchaseAutoAdditions = 55;         // ثبت خودکار اضافات پيش فرض خريد
inline constexpr int kSetting75SaleFromPurchase = 75;             // فاکتور خرید از طریق فاکتور فروش
inline constexpr int kSetting86Club = 86;                         // باشگاه مشتريان
inline constexpr int kSetting87PurchaseNoRepeatedGoods = 87;      // عدم ثبت کالا تکراري در خريد
inline constexpr int kSetting310PurchaseDefaultAdditions = 310;   // اضافات پيش فرض خريد
inline constexpr int kSetting313PurchaseDefaultLevies = 313;      // عوارض پيش فرض خريد
inline constexpr int kSetting314PurchaseAutoLevies = 314;         // ثبت خودکار عوارض پيش فرض خريد
inline constexpr int kSetting323LineDiscountKind = 323;           // تخفيف سطر: 1 درصد، 2 مبلغ
inline constexpr int kSetting341PurchaseWarehouse = 341;          // کد انبار پيش فرض فاکتور خريد
inline constexpr int kSetting413PurchaseDecimalAmounts = 413;     // محاسبه اعشاري مبلغ کل خريد
inline constexpr int kSetting511PurchaseFreight = 511;            // کرايه، ماشين و بارنامه
inline constexpr int kSetting580PurchaseTextMessage = 580;        // پيامک فاکتور خريد
inline constexpr int kSetting581AskTextMessage = 581;             // سؤال پيش از پيامک
inline constexpr int kSetting603SalePricesFromPurchase = 603;     // قيمت فروش بر مبناي خريد
inline constexpr int kSetting638PurchaseNoGathering = 638;        // عدم تجميع کالاها در ثبت فاکتور خرید
inline constexpr int kSetting642NoCurrency = 642;
inline constexpr int kSetting667PurchaseBarcodeLabels = 667;      // ثبت بارکد پس از خرید
inline constexpr int kSetting668PurchaseLineLevies = 668;         // عوارض سطری پيش فرض خريد
inline constexpr int kSetting678PurchaseTruncate = 678;           // روش قطع کردن خرید

inline constexpr int kFlag721UserStore = 721;                     // انبار کاربر
inline constexpr int kFlag723UserStoreFixed = 723;                // انبار کاربر تغییر نکند
