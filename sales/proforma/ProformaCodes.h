// Numbered settings, permission flags and audit codes of the pro-forma invoice that have no name
// elsewhere.
#pragma once

namespace proforma {

inline constexpr int kSetting87NoRepeatedPurchaseGoods = 87; // عدم ثبت کالا تکراري در خريد
inline constexpr int kSetting308Currency = 308;          // نمايش واحد ارزي
inline constexpr int kSetting315Diameter = 315;          // نمايش قطر در فاکتورها
inline constexpr int kSetting33SaleWarehouse = 33;       // کد انبار پيش فرض فاکتور فروش
inline constexpr int kSetting341PurchaseWarehouse = 341; // کد انبار پيش فرض فاکتور خريد
inline constexpr int kSetting413FourDecimals = 413;      // محاسبه اعشاري مبلغ کل خريد
inline constexpr int kSetting495DefaultWarehouse = 495;  // انبار پيش فرض
inline constexpr int kSetting515SimilarBarcodes = 515;   // بارکدهای مشابه
inline constexpr int kSetting563Decimals = 563;          // تعداد ارقام اعشار
inline constexpr int kSetting591SecondDatabase = 591;    // کپی پیش فاکتور در پایگاه دوم
inline constexpr int kSetting597PaymentPanel = 597;      // نمايش نحوه پرداخت در فروش
inline constexpr int kSetting407CashBoxDetail2 = 407;    // ثبت تفصيلي2 صندوق
inline constexpr int kSetting613Visitors = 613;          // ویزیتور
inline constexpr int kSetting629VisitorKind = 629;       // 0 تکي، نامحدود
inline constexpr int kSetting674PurchaseLineLevies = 674;
inline constexpr int kSetting675PurchaseLineLeviesAuto = 675;
inline constexpr int kSetting676SaleLineAdditions = 676;
inline constexpr int kSetting677SaleLineAdditionsAuto = 677;

inline constexpr int kFlag143WriteBackSalePrice = 143;
inline constexpr int kFlag152WriteBackPurchasePrice = 152;
inline constexpr int kFlag333New = 333;
inline constexpr int kFlag334Edit = 334;
inline constexpr int kFlag335Delete = 335;
inline constexpr int kFlag346Convert = 346;
inline constexpr int kFlag528ChangeDate = 528;
inline constexpr int kFlag529ChangePrice = 529;
inline constexpr int kFlag568AmountDiscount = 568;
inline constexpr int kFlag618PercentDiscount = 618;
inline constexpr int kFlag721UserStore = 721;            // lines go to the user's own store
inline constexpr int kFlag723UserStoreFixed = 723;       // the user's store cannot be changed
inline constexpr int kFlag744SecondNumber = 744;
inline constexpr int kFlag982NegativeStock = 982;
inline constexpr int kFlag983CheckStock = 983;
inline constexpr int kFlag1245ShowGoodsCode = 1245;
inline constexpr int kFlag1296DeleteRemote = 1296;       // a pro-forma written remotely may be deleted
inline constexpr int kFlag1288Payment = 1288;            // the payment button shown
inline constexpr int kFlag1431Copy = 1431;
inline constexpr int kFlag1436NoRepeatedLine = 1436;
inline constexpr int kFlag1553EditStoredLines = 1553;    // inverted: allowed while not set

// Audit codes: new, edited, deleted; sale then purchase. A conversion's invoice of a person.
inline constexpr int kEventConvertedSale = 65, kEventConvertedPurchase = 329;
inline constexpr int kEventSaleNew = 62, kEventSaleEdited = 63, kEventSaleDeleted = 64;
inline constexpr int kEventPurchaseNew = 326, kEventPurchaseEdited = 327, kEventPurchaseDeleted = 328;

// The kinds (l_pishf.va).
enum Kind : int { Sale = 0, Purchase = 1 };

}
