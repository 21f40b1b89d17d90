/*
 * Holds the fixed catalogue of the settings form's options and the lookups over it. A row ties a
 * numeric option code to the control that shows it, its kind, its share text and, where there are
 * any, a second control, a related control and the entries of a list. The rows stand in one
 * constant table per page, and kPages gathers the tables into the list that the lookups walk, so a
 * row is reachable only through its page. Callers get pointers to the rows themselves, not copies,
 * and those addresses also serve as keys of the decoded text cache. That cache and the index by
 * control name are built on first use and stay unchanged afterwards.
 */
#include "settings/options/SettingsCatalogue.h"

#include <QHash>
#include <iterator>

namespace SettingsCatalogue {

namespace {

using F = Form;
namespace W = When;

// Rows by page; a code written twice (545 after 543) has a row of its own.
const Option kGeneral[] = {
    {10, "cart_edt", "", "کارت خوان", F::Code, "", "کارت خوان پيش فرض", Mode::Batched, W::BlankZero, "", {}},
    {304, "Order_CHX", "", "سفارش", F::Flag, "0", "سفارش کالاي فروش", Mode::Batched, 0, "", {}},
    {315, "Ghotr_CHX", "", " نمايش قطر در فاکتورها", F::Flag, "0", "نمايش قطر", Mode::Batched, 0, "", {}},
    {321, "Locate_RDB", "Filter_RDB", "جستجو در اشخاص بر اساس", F::Rule, "", "نوع جستجو در اشخاص", Mode::Batched, 0, "", {}},
    {325, "KalaTax_CHX", "", "اعمال ماليات ارزش افزوده در اطلاعات کالاها", F::Flag, "", "ارزش افزوده در کالا", Mode::Batched, W::EmptyWhenOff, "", {}},
    {328, "sim_ch", "", "کالاي مشابه", F::Flag, "", "نمايش کالاي مشابه", Mode::Batched, W::EmptyWhenOff, "", {}},
    {330, "CodeEkhtesari", "", "نمايش کد اختصاري در گردش اشخاص", F::Flag, "0", "نمايش کد اختصاري در گردش اشخاص", Mode::Batched, 0, "", {}},
    {332, "Res_Gkala", "", "نمايش گروه کالا", F::Flag, "0", "نمايش گروه کالا", Mode::Batched, 0, "", {}},
    {369, "RadioButton1", "RadioButton2", "اجباري", F::Rule, "اختياري", "ثبت اجباري تفصيلي اشخاص", Mode::Batched, 0, "", {}},
    {370, "chkala", "", "نمايش کالاهاي موجود در اطلاعات کالاها", F::Flag, "0", "موجودي کالا", Mode::Batched, 0, "", {}},
    {372, "chxOldObjectSell", "", "کالاي داغي", F::Flag, "0", "نمايش کالاي داغي ", Mode::Batched, 0, "", {}},
    {395, "c395", "", "محدوديت زيرگروه هاي کالا در خريد و فروش", F::Flag, "0", "محدوديت زيرگروهاي کالا در خريد و فروش", Mode::Batched, 0, "", {}},
    {398, "webservice_edt", "", "مسير وب سرويس اتصال به سايت", F::Text, "", "مسير وب سرويس اتصال به سايت", Mode::Batched, W::EmptyWhileHidden, "", {}},
    {400, "Transferkala_Ch", "", "انتقال اطلاعات کالا بين حسابها", F::Flag, "0", "انتقال اطلاعات کالا بين حسابها", Mode::Batched, 0, "", {}},
    {401, "Transferperson_Ch", "", "انتقال اطلاعات اشخاص بين حسابها", F::Flag, "0", "انتقال اطلاعات اشخاص بين حسابها", Mode::Batched, 0, "", {}},
    {403, "Transfertabadol_Ch", "", "تبديل فاکتور فروش به خريد بين حسابها", F::Flag, "0", "انتقال اطلاعات بين حسابها", Mode::Batched, 0, "", {}},
    {406, "c406", "", "چاپ فاکتور راننده در گردش اشخاص", F::Flag, "0", "چاپ فاکتور راننده در گردش اشخاص", Mode::Batched, 0, "", {}},
    {407, "Ch407", "", "چند صندوقه", F::Flag, "0", "ثبت تفصيلي2 صندوق", Mode::Batched, 0, "", {}},
    {408, "ch4081", "ch4080", "اجباري", F::Rule, "اختياري", "ثبت اجباري تفصيلي صندوق", Mode::Batched, 0, "", {}},
    {409, "ch409", "", "تفصيلي2 ", F::Flag, "0", "ثبت تفصيلي2", Mode::Batched, 0, "", {}},
    {414, "C414_chb", "", "جستجو در گردش اشخاص با کليد اينتر", F::Flag, "0", "جستجو همزمان با تايپ در گردش اشخاص", Mode::Batched, 0, "", {}},
    {415, "Mandatory_RDB", "Free_RDB", "اجباري", F::Rule, "اختياري", "ثبت اجباري سفارش ", Mode::Batched, 0, "", {}},
    {418, "arz_edt", "", "واحد پول پيش فرض", F::Rule, "0", "واحد پول پيش فرض", Mode::Batched, 0, "", {}},
    {480, "C480_chb", "", "دسته چک", F::Flag, "0", "فعال بودن دسته چک", Mode::Batched, 0, "", {}},
    {481, "ch_group", "", "نمايش زيرگروه ها", F::Flag, "0", "فعال شدن تيک زير گروه کالا", Mode::Batched, 0, "", {}},
    {485, "date_ch", "", "محاسبه تاريخ ميلادي جهت چاپ", F::Flag, "0", "محاسبه تاريخ ميلادي", Mode::Batched, 0, "", {}},
    {494, "Detailedinfo_CHX", "", "اطلاعات جزئي", F::Flag, "0", "نمايش اطلاعات جزئي", Mode::Batched, 0, "", {}},
    {501, "kasr_ch", "", "نمايش کالاهاي کسري در دفتر يادآوري", F::Flag, "0", "نمايش کالاهاي کسري", Mode::Batched, 0, "", {}},
    {502, "datemiladi", "", "تاريخ نرم افزار به صورت ميلادي", F::Flag, "0", "تاريخ نرم افزار به صورت ميلادي", Mode::Batched, 0, "", {}},
    {503, "SoftWare_exec", "", "عدم اجراي چند باره نرم افزار", F::Flag, "0", "عدم اجراي چند باره نرم افزار", Mode::Batched, 0, "", {}},
    {508, "ch_barcode", "", "ثبت اتومات بارکد", F::Flag, "0", "ثبت اتومات بارکد", Mode::Batched, 0, "", {}},
    {516, "ch_kala_group", "", "نمايش کالاهاي زيرگروه ها", F::Flag, "0", "نمايش کالاهاي زيرگروه", Mode::Batched, 0, "", {}},
    {551, "mary_ch", "", "نمايش تاريخ ازدواج در دفتر يادآوري", F::Flag, "0", "نمايش تاريخ ازدواج در يادآوري", Mode::Batched, 0, "", {}},
    {563, "point_edt", "", "تعداد ارقام اعشار ", F::Rule, "0", "تعداد ارقام اعشار", Mode::Batched, 0, "", {}},
    {566, "taf2_garde", "", "عدم نمايش تفصيلي2 گردش دار", F::Flag, "0", "عدم نمايش تفصيلي2 گردش دار", Mode::Batched, 0, "", {}},
    {576, "mogodi_amani_ch", "", "نمايش موجودي در دفتر اماني", F::Flag, "0", "نمايش موجودی در دفتر اماني", Mode::Batched, 0, "", {}},
    {578, "ch_meg3", "", "نمايش واحد سوم کالا", F::Flag, "0", "واحد سوم در دوواحدي", Mode::Batched, 0, "", {}},
    {582, "masir_edt", "", "مسير پيش فرض پشتيبان گيري", F::Text, "", "مسير پشتيبان گير اطلاعات", Mode::Batched, W::BlankZero, "", {}},
    {587, "Tala_ch", "", "نمايش نرخ طلا در صفحه اصلي", F::Flag, "0", "نمايش نرخ طلا در فرم اصلي ", Mode::Batched, 0, "", {}},
    {590, "pay_ch", "", "اتصال با حقوق دستمزد", F::Flag, "0", "اتصال به حقوق دستمزد", Mode::Batched, 0, "", {}},
    {594, "motor_ch", "", "اتصال با سند موتور", F::Flag, "0", "اتصال به سند موتور", Mode::Batched, 0, "", {}},
    {598, "net_edt", "", "کد شخص اينترنتي", F::Integer, "0", "کد پيش فرض اينترنتي", Mode::Batched, 0, "", {}},
    {603, "c603", "", "محاسبه اتومات قيمت فروش", F::Flag, "0", "محاسبه اتومات قيمت فروش", Mode::Batched, 0, "", {}},
    {605, "c605", "", "نمايش عکس در کالا", F::Flag, "0", "نمايش عکس در چاپ کالا", Mode::Batched, 0, "", {}},
    {607, "c607", "", "چاپ چندتايي", F::Flag, "0", "چاپ چندتايي", Mode::Batched, 0, "", {}},
    {609, "CB_Style", "", "پوسته نرم افزار", F::Text, "Windows", "پوسته نرم افزار", Mode::Batched, 0, "", {}},
    {616, "ShowCodeKalaInGardesh", "", "نمایش کد کالا در گردش اشخاص", F::Flag, "0", "نمايش کد کالا در گردش اشخاص", Mode::Batched, 0, "", {}},
    {617, "ch617", "", "جستجو در لیست کالاها با اینتر", F::Flag, "0", "جستجو در کالا با انینتر", Mode::Batched, 0, "", {}},
    {618, "edtAddressDestination", "", "آدرس مقصد:", F::Text, "", "آدرس حساب مقصد برای انتقال", Mode::Batched, W::EmptyWhileHidden | W::LoadWhileShown, "", {}},
    {619, "edtHesabDestination", "", "حساب:", F::Text, "", "حساب مقصد برای انتقال", Mode::Batched, W::EmptyWhileHidden, "", {}},
    {620, "edtUsernameDestination", "", "نام کاربری:", F::Text, "", "نام کاربری مقصد برای انتقال", Mode::Batched, W::EmptyWhileHidden, "", {}},
    {621, "edtPasswordDestination", "", "کلمه عبور:", F::Text, "", "رمز عبور برای انتقال", Mode::Batched, W::EmptyWhileHidden | W::Secret, "", {}},
    {622, "cmbLevel1", "", "سطح قیمت 1", F::IndexPlus1, "1", "انتقال سطح قیمت 1", Mode::Batched, 0, "", {"سطح قیمت 1", " سطح قیمت 2", " سطح قیمت 3", "سطح قیمت 4", "سطح قیمت 5", "خریدجزئی", "صفر"}},
    {623, "cmbLevel2", "", "سطح قیمت 2", F::IndexPlus1, "1", "انتقال سطح قیمت 2", Mode::Batched, 0, "", {"سطح قیمت 1", " سطح قیمت 2", " سطح قیمت 3", "سطح قیمت 4", "سطح قیمت 5", "خریدجزئی", "صفر"}},
    {624, "cmbLevel3", "", "سطح قیمت 3", F::IndexPlus1, "1", "انتقال سطح قیمت 3", Mode::Batched, 0, "", {"سطح قیمت 1", " سطح قیمت 2", " سطح قیمت 3", "سطح قیمت 4", "سطح قیمت 5", "خریدجزئی", "صفر"}},
    {625, "cmbLevel4", "", "سطح قیمت 4", F::IndexPlus1, "1", "انتقال سطح قیمت 4", Mode::Batched, 0, "", {"سطح قیمت 1", " سطح قیمت 2", " سطح قیمت 3", "سطح قیمت 4", "سطح قیمت 5", "خریدجزئی", "صفر"}},
    {626, "cmbLevel5", "", "سطح قیمت 5", F::IndexPlus1, "1", "انتقال سطح قیمت 5", Mode::Batched, 0, "", {"سطح قیمت 1", " سطح قیمت 2", " سطح قیمت 3", "سطح قیمت 4", "سطح قیمت 5", "خریدجزئی", "صفر"}},
    {627, "cmbLevel6", "", "خرید جزئی", F::IndexPlus1, "6", "انتقال خرید جزئی", Mode::Batched, 0, "", {"سطح قیمت 1", " سطح قیمت 2", " سطح قیمت 3", "سطح قیمت 4", "سطح قیمت 5", "خریدجزئی", "صفر"}},
    {628, "TransferTabadolPrishKharid_ch", "", "تبديل فاکتور فروش به پیش خريد بين حسابها", F::Flag, "0", "انتقال اطلاعات تبدیل فروش به پیش خرید", Mode::Batched, 0, "", {}},
    {630, "ch_vahediV2", "", "دو واحدی ورژن 2", F::Flag, "0", "دو واحدی ورژن 2", Mode::Batched, W::ZeroWhileHidden, "", {}},
    {662, "chShowAllPersonsInGroup", "", "نمايش زيرگروه هاي اشخاص", F::Flag, "0", "نمايش زيرگروه هاي اشخاص", Mode::Batched, 0, "", {}},
    {664, "cmb_type_First_form", "", "نمایش صفحه اصلی", F::Index, "0", "نمایش صفحه اصلی", Mode::Batched, 0, "", {"Normal", "Maximized"}},
    {691, "ch_SecondCodePerson", "", "نمايش کد دوم شخص", F::Flag, "0", "نمايش کد دوم شخص", Mode::Immediate, 0, "", {}},
    {693, "chLevelDaramad_693", "", "سطوح محاسباتی درآمد و خدمات", F::Flag, "0", "سطوح محاسباتی درآمد و خدمات", Mode::Batched, 0, "", {}},
    {696, "ch_newSettingBarcode_696", "", "تنظیمات چاپ بارکد جدید", F::Flag, "0", "تنظیمات چاپ بارکد جدید", Mode::Immediate, 0, "", {}},
};
// Columns are filled by position, so their order must be kept: code, control, second control,
// caption, kind, value text, share text, mode, condition flags, related control, list entries. The
// related control is the main control of another row in the same table, and that row may come
// later. For example, 52 names DefultEzafat_CHX, which is row 51, and 51 names EzafatPishfarz_CHX,
// which is row 305 further down. Renaming a control therefore means changing the rows that refer
// to it too, such as 344 and 345 for numfact2_ch of row 343.
const Option kSales[] = {
    {25, "VisitorFact_CHX", "", "ويزيتور", F::Flag, "0", "نمايش ويزيتور فاکتور فروش", Mode::Batched, 0, "", {}},
    {26, "TavasotFact_CHX", "", "توسط", F::Flag, "0", "نمايش توسط فاکتور فروش", Mode::Batched, 0, "", {}},
    {27, "KerayeFact_CHX", "", "کرايه حمل", F::Flag, "0", "نمايش کرايه حمل فاکتور فروش", Mode::Batched, 0, "", {}},
    {29, "TakhFact_CHX", "", "تخفيف", F::Flag, "0", "نمايش تخفيف فاکتور فروش", Mode::Batched, 0, "", {}},
    {30, "AvarezFact_CHX", "", "اضافات", F::Flag, "0", "نمايش عوارض فاکتور فروش", Mode::Batched, 0, "", {}},
    {31, "IsAnbarFact_CHX", "", "انبار", F::Flag, "0", "نمايش انبار فاکتور فروش", Mode::Batched, 0, "", {}},
    {32, "PerCodeFact_EDT", "", "کد خريدار", F::Integer, "0", "کد خريدار پيش فرض فاکتور فروش", Mode::Batched, 0, "", {}},
    {33, "IsDefaultAnbar_RDB", "IsMojudiAnbar_RDB", "انبار پيش فرض", F::Rule, "انبار موجودي دار", "کد انبار پيش فرض فاکتور فروش", Mode::Batched, 0, "", {}},
    {34, "NaghdiFact_CHX", "", "پرداخت نقدي", F::Flag, "0", "پرداخت نقدي F10", Mode::Batched, 0, "", {}},
    {35, "SaveFact_CHX", "", "ذخيره", F::Flag, "0", "ذخيره F10", Mode::Batched, 0, "", {}},
    {36, "PrintFact_CHX", "", "چاپ 1", F::Flag, "0", "چاپ F10", Mode::Batched, 0, "", {}},
    {37, "PrintFact_CMB", "", "", F::Rule, "", "نوع چاپ F10", Mode::Batched, 0, "", {}},
    {38, "NewFact_CHX", "", "جديد", F::Flag, "0", "جديد F10", Mode::Batched, 0, "", {}},
    {39, "CheckBox1", "", "خروجي پورت com", F::Flag, "0", "خروجي پورت", Mode::Batched, 0, "", {}},
    {41, "Focus_CMB", "", "فوکس", F::Index, "0", "فوکس", Mode::Batched, 0, "", {"کد خريدار", "تاريخ", "بارکد", "توسط", "سريال"}},
    {42, "Barname_CHX", "", "شماره بارنامه", F::Flag, "0", "شماره بارنامه فاکتور فروش", Mode::Batched, 0, "", {}},
    {43, "Car_CHX", "", "شماره ماشين", F::Flag, "0", "شماره ماشين فاکتور فروش", Mode::Batched, 0, "", {}},
    {44, "Print2Fact_CHX", "", "چاپ 2", F::Flag, "0", "چاپ 2 F10", Mode::Batched, 0, "", {}},
    {45, "Print2Fact_CMB", "", "", F::Rule, "", "نوع چاپ 2 F10", Mode::Batched, 0, "", {}},
    {46, "Printer1Name_EDT", "", "پرينتر", F::Rule, "", "نام پرينتر يک", Mode::Batched, W::Trimmed, "", {}},
    {47, "Printer2Name_EDT", "", "پرينتر", F::Rule, "", "نام پرينتر دو", Mode::Batched, W::Trimmed, "", {}},
    {48, "MoveTocalculator_CHX", "", "انتقال مبلغ به ماشين حساب", F::Flag, "0", "انتقال مبلغ خالص فاکتور فروش به ماشين حساب", Mode::Batched, 0, "", {}},
    {50, "Printer3Name_EDT", "", "پرينتر", F::Rule, "", "نام پرينتر سه F10", Mode::Batched, W::Trimmed, "", {}},
    {51, "DefultEzafat_CHX", "", "محاسبه کلي اضافات", F::Flag, "0", "محاسبه کلي اضافات", Mode::Batched, 0, "EzafatPishfarz_CHX", {}},
    {52, "AutoEzafat_CHX", "", "اعمال بر روي تمامي فاکتورها", F::Flag, "0", "ثبت خودکار اضافات پيش فرض", Mode::Batched, 0, "DefultEzafat_CHX", {}},
    {53, "KalaVizitor_CHX", "", "ويزيتور براي هر کالا", F::Flag, "0", "ويزيتور براي هر کالا", Mode::Batched, 0, "", {}},
    {58, "fact_multi1", "", "چندتايي", F::Rule, "", "چندتايي F10", Mode::Batched, 0, "", {}},
    {59, "fact_multi2", "", "چندتايي", F::Rule, "", "چندتايي", Mode::Batched, 0, "", {}},
    {60, "fact_multi3", "", "چندتايي", F::Rule, "", "چندتايي", Mode::Batched, 0, "", {}},
    {72, "ch72", "", "مبلغ کل", F::Flag, "0", "محاسبه قيمت جز از مبلغ کل و مقدار", Mode::Batched, 0, "", {}},
    {73, "c73_ch", "", "رند کردن مبلغ", F::Flag, "0", "رند کردن مبلغ فروش  ", Mode::Batched, 0, "", {}},
    {74, "c74", "", "مجوز استفاده از شماره فاکتورهاي حذف شده", F::Flag, "0", "مجوز استفاده از شماره فاکتورهاي حذف شده", Mode::Batched, 0, "", {}},
    {75, "c75", "", "ثبت اتومات خريد کالاهاي اماني", F::Flag, "0", "ثبت اتومات خريد کالاي اماني", Mode::Batched, 0, "", {}},
    {76, "ch_cant", "", "محاسبه بر اساس سانتی متر", F::Flag, "0", "محاسبه بر اساس سانتی متر", Mode::Batched, 0, "", {}},
    {305, "EzafatPishfarz_CHX", "", "اضافات پيش فرض", F::Flag, "0", "اضافات پيش فرض", Mode::Batched, 0, "", {}},
    {306, "CalEzafatSatri_RAD", "", "محاسبه سطر به سطر اضافات", F::Flag, "0", "محاسبه سطر به سطر اضافات", Mode::Batched, 0, "EzafatPishfarz_CHX", {}},
    {307, "ch_pey", "", "انتقال مانده به پيگيري", F::Flag, "0", "انتقال مانده به پيگيري", Mode::Batched, 0, "", {}},
    {311, "SharhKala_CHX", "", "شرح کالا", F::FlagExact, "0", "شرح کالا", Mode::Direct, 0, "", {}},
    {318, "Project_CHX", "", "پروژه", F::Flag, "0", "نمايش پروژه در فروش", Mode::Batched, W::LoadWhileShown | W::ZeroWhileHidden, "", {}},
    {319, "Print1Count_EDT", "", "تعداد", F::Rule, "1", "تعداد چاپ 1", Mode::Batched, 0, "", {}},
    {320, "Print2Count_EDT", "", "تعداد", F::Rule, "1", "تعداد چاپ 2", Mode::Batched, 0, "", {}},
    {322, "MoveRec_ch", "", "انتقال مکان نما به سطر آخر فاکتور", F::Flag, "0", "انتقال مکان نما به سطر آخر فاکتور", Mode::Batched, 0, "", {}},
    {324, "Vizitor_RDB", "", "", F::Index, "0", "تعداد ويزيتورهاي فاکتور", Mode::Batched, 0, "", {"تکي", "نامحدود"}},
    {326, "FactKalaPlace_CHX", "", "نمايش محل کالا هنگام انتخاب کالا", F::Flag, "0", "نمايش مکان کالا در فروش", Mode::Batched, 0, "", {}},
    {342, "c342", "", "تخفيف مبلغي سطر فاکتور", F::Flag, "0", "تخفيف مبلغي سطر فاکتور", Mode::Batched, 0, "", {}},
    {343, "numfact2_ch", "", "بررسي شماره دوم فاکتور", F::Flag, "0", "ثبت شماره دوم فاکتور", Mode::Batched, 0, "", {}},
    {344, "numfact2_ch_rd1", "", "پيغام و عدم  ثبت", F::Flag, "0", "عدم ثبت شماره تکراري", Mode::Batched, 0, "numfact2_ch", {}},
    {345, "numfact2_ch_rd2", "", " ثبت", F::Flag, "0", "ثبت شماره تکراري", Mode::Batched, 0, "numfact2_ch", {}},
    {379, "chxVisitorPercent", "", "پر کردن درصد ويزيتور ", F::FlagExact, "0", "مقدار پيش فرض درصد ويزيتور فروش", Mode::Direct, 0, "", {}},
    {396, "c396", "", "فروش مدت دار", F::Flag, "0", "فروش مدت دار", Mode::Batched, 0, "", {}},
    {397, "vazn_ch", "", "وزن ", F::Flag, "0", "نمايش وزن در فروش", Mode::Batched, 0, "", {}},
    {410, "KalaExit_chb", "", "نحوه خروج کالا", F::Flag, "0", "داراي نحوه خروج کالا", Mode::Batched, 0, "", {}},
    {411, "KalaExit_edt", "", "", F::Integer, "0", "کد نحوه خروج", Mode::Batched, 0, "", {}},
    {416, "garanti_edt", "", "شرکت گارانتي", F::Integer, "0", " کد شرکت گارانتي", Mode::Batched, 0, "", {}},
    {419, "C419", "", "تنظيمات ", F::Flag, "0", "تنظيمات بارکد ", Mode::Batched, 0, "", {}},
    {420, "C420", "", "", F::Rule, "", "کد تنظيمات بارکد ", Mode::Batched, 0, "", {}},
    {423, "C423", "", "بصورت ترکيبي", F::Flag, "", "بارکد بصورت ترکيبي", Mode::Batched, W::LoadWhileShown | W::ZeroWhileHidden, "", {}},
    {437, "p3_chb", "", "چاپ 3", F::Flag, "0", "امکان پرينت 3", Mode::Batched, 0, "", {}},
    {438, "p3_cmb", "", "", F::Rule, "", "نوع پرينتر 3 F10", Mode::Batched, 0, "", {}},
    {439, "p3_edt", "", "تعداد", F::Rule, "1", "تعداد پرينتر 3 F10", Mode::Batched, 0, "", {}},
    {442, "C442", "", "ثبت سريع در فاکتور فروش", F::Flag, "0", "ثبت سريع در فاکتور فروش", Mode::Batched, W::ZeroWhileHidden, "", {}},
    {443, "C443", "", "نمايش بارنامه بتن", F::Flag, "0", "نمايش بارنامه بتن در فاکتور فروش", Mode::Batched, W::ZeroWhileHidden, "", {}},
    {473, "ChBox2", "", "سري فاکتور", F::Rule, "", "سري فاکتورها", Mode::Batched, 0, "", {}},
    {474, "edtdef1", "", "سري فاکتور پيش فرض", F::Rule, "", "سري فاکتور پيش فرض", Mode::Batched, 0, "", {}},
    {475, "cmbtedad", "", "تعداد ارقام شماره فاکتور", F::Rule, "3 ", "تعداد ارقام شماره فاکتور در سري فاکتور", Mode::Batched, 0, "", {"3 ", "4", "5", "6"}},
    {476, "chveiw", "", "نمايش سري فاکتور", F::Flag, "0", "نمايش سري فاکتورها ", Mode::Batched, 0, "", {}},
    {479, "CalEzafatSatri_ch", "", "اعمال بر روي تمامي فاکتورها", F::Flag, "0", "محاسبه ارزش افزوده براي تمامي فاکتورها", Mode::Batched, 0, "EzafatPishfarz_CHX", {}},
    {486, "meg_ch", "", "مقدار کل", F::Flag, "0", " نمايش ستون مقدار کل در فروش", Mode::Batched, 0, "", {}},
    {487, "vahed_ch", "", "واحد", F::Flag, "0", "نمايش ستون واحد در فروش", Mode::Batched, 0, "", {}},
    {488, "joz_ch", "", "جز در کل", F::Flag, "0", "نمايش ستون جز در کل در فروش", Mode::Batched, 0, "", {}},
    {489, "tedad_ch", "", "تعداد", F::Flag, "0", "نمايش ستون تعداد در فروش", Mode::Batched, 0, "", {}},
    {495, "IsDefaultAnbar_CHX", "", "انبار پيش فرض", F::Flag, "0", "انبار پيش فرض", Mode::Batched, 0, "", {}},
    {514, "ch_norepeat", "", "عدم ثبت کالاي تکراري", F::Flag, "0", "عدم ثبت کالاي تکراري در فروش", Mode::Batched, 0, "", {}},
    {515, "barcode_select_ch", "", "انتخاب بارکد مشابه", F::Flag, "0", "يافتن بارکدهاي مشابه در فروش", Mode::Batched, 0, "", {}},
    {530, "tedad_cmb", "", "ارقام", F::Rule, "13", "تعداد ارقام بارکد در تنظيمات بارکد", Mode::Batched, 0, "", {"13", "22"}},
    {552, "estandard_ch", "", "ثبت حروف در بارکد", F::Flag, "0", "ثبت حروف بارکد", Mode::Batched, 0, "", {}},
    {572, "barname_ch", "", "ثبت اطلاعات بارنامه", F::Flag, "0", "اطلاعات بارنامه", Mode::Batched, 0, "", {}},
    {577, "ser_ch", "", "نمايش سريال", F::Flag, "0", "سريال در فروش", Mode::Batched, 0, "", {}},
    {579, "sharh_ch_2v", "", "پرکردن اتومات شرح در دواحدي", F::Flag, "0", "شرح در دوواحدي", Mode::Batched, 0, "", {}},
    {586, "ch_date_vizitor", "", "تاريخ براي ويزيتور", F::Flag, "0", "تاريخ ويزيتور ", Mode::Batched, 0, "", {}},
    {588, "Daramad_Edt", "", "کالاي پيش فرض بارکد", F::Rule, "", "کالاي پيش فرض بارکد", Mode::Batched, 0, "", {}},
    {589, "kala_tajmi_ch", "", "عدم تجميع کالا", F::Flag, "0", "عدم تجميع کالاها در ثبت فاکتور", Mode::Batched, 0, "", {}},
    {597, "par_ch", "", "نمايش نحوه پرداخت در فاکتور", F::Flag, "0", "نمايش نحوه پرداخت در فروش", Mode::Batched, 0, "", {}},
    {600, "bank1_ch", "bank1_edt", "بانک ", F::Rule, "", "بانک در فروش ", Mode::Batched, 0, "", {}},
    {608, "point_edt_factor", "", "تعداد ارقام اعشار ", F::Text, "0", "تعداد ارقام اعشار در فاکتور فروش", Mode::Batched, W::ZeroWhenEmpty, "", {}},
    {612, "mohit_ch", "", "عدم نمایش محیط", F::Flag, "0", " عدم نمایش محیط در فروش ", Mode::Batched, 0, "", {}},
    {614, "takh_sath_ch", "", "تخفیف درصدی سطوح", F::Flag, "0", "تخفیف درصدی سطوح کالا", Mode::Immediate, 0, "", {}},
    {615, "tarkib_bongah_khodro", "", "ترکیب", F::Flag, "0", "ادغام بنگاه و نمایندگی", Mode::Batched, 0, "", {}},
    {639, "edt_round_factor", "", "تعداد ارفام رند فاکتور", F::Integer, "0", "تعداد ارفام رند فاکتور", Mode::Batched, 0, "", {}},
    {683, "chLogFactorForosh", "", "ثبت لاگ فاکتور فروش", F::Flag, "0", "ثبت لاگ فاکتور فروش", Mode::Batched, 0, "", {}},
    {699, "ch_sabt_havale_exit_forosh", "", "نمایش نحوه خروج از انبار", F::Flag, "0", "نمایش نحوه خروج از انبار", Mode::Batched, W::ZeroWhileHidden, "", {}},
    {700, "ch_sabt_havale_exit_forosh_auto", "", "ثبت اتومات حواله انبار", F::Flag, "0", "ثبت اتومات حواله انبار", Mode::Batched, W::WrittenOnly | W::ZeroWhileHidden, "", {}},
};
// Two control names occur twice here, and the order of the rows decides which one byControl()
// finds. p3_fast_cmb stands in 543 and 545, so 543 wins. Print2Fact_fast_CHX is the second control
// of 540 and the main control of 547; 540 comes first, so a lookup by that name gives 540. Rows
// 545 and 547 are still reached by find() with their codes. Both carry W::WrittenOnly, which 540
// and 543 do not, so reordering these rows would hand callers of byControl() a row with other
// flags.
const Option kFastSales[] = {
    {61, "fact_fast_multi1", "", "چندتايي", F::Rule, "", "چندتايي F10", Mode::Batched, 0, "", {}},
    {62, "fact_fast_multi2", "", "چندتايي", F::Rule, "", "چندتايي", Mode::Batched, 0, "", {}},
    {63, "fact_fast_multi3", "", "چندتايي", F::Rule, "", "چندتايي", Mode::Batched, 0, "", {}},
    {68, "Ch_temp_Factor", "", "ثبت فاکتور موقت", F::Flag, "0", "ثبت فاکتور موقت", Mode::Batched, 0, "", {}},
    {69, "RG_Kind_Temp", "", "نحوه ثبت فاکتور موقت", F::Index, "0", "نحوه ثبت فاکتور موقت", Mode::Batched, W::LoadWhileShown, "", {"کليه فاکتور ها", "فاکتور هاي انتخابي"}},
    {70, "taeed_kala_ch", "", "ثبت کالا با تاييد", F::Flag, "0", "ثبت کالابا دکمه تاييد", Mode::Batched, 0, "", {}},
    {402, "Ch_All_SAndoogh", "", "ثبت مبلغ کل در صندوق", F::Flag, "0", "ثبت مبلغ کل در صندوق", Mode::Batched, 0, "", {}},
    {424, "Ch_cash_drawer", "", "کشو پول (Ctrl + Q)", F::Flag, "0", "کشوی پول", Mode::Batched, 0, "", {}},
    {484, "ch_fast", "", "فاکتور سريع", F::Flag, "0", "فعال بودن فاکتور فروش رستوران", Mode::Batched, 0, "", {}},
    {510, "tavasot_edt", "", "نام نمايشي توسط", F::Rule, "0", "نام نمايشي توسط", Mode::Batched, 0, "", {}},
    {521, "ch_select", "", "فوکس قيمت در فاکتور سريع", F::Flag, "0", "فوکس روي قيمت در فاکتور سريع", Mode::Batched, 0, "", {}},
    {533, "focus_fast_cmb", "", "فوکس", F::Index, "0", "فوکس در فاکتور سريع", Mode::Batched, 0, "", {"کد خريدار", "تاريخ", "بارکد", "توسط", "کد کالا"}},
    {534, "NaghdiFact_fast_CHX", "", "پرداخت نقدي", F::Flag, "0", "فاکتور سريع پرداخت نقدي F10", Mode::Batched, 0, "", {}},
    {535, "SaveFact_fast_CHX", "", "ذخيره", F::Flag, "0", "ذخيره فاکتور سريع F10", Mode::Immediate, 0, "", {}},
    {536, "PrintFact_fast_CHX", "", "چاپ 1", F::Flag, "0", "درفاکتورسريع چاپ F10", Mode::Batched, 0, "", {}},
    {537, "PrintFact_fast_CMB", "", "", F::Rule, "", " نوع چاپ1 F10", Mode::Batched, 0, "", {}},
    {538, "Print1Count_fast_EDT", "", "تعداد", F::Rule, "1", "تعداد", Mode::Batched, 0, "", {}},
    {539, "NewFact_fast_CHX", "", "جديد", F::Flag, "0", "جديد F10", Mode::Batched, 0, "", {}},
    {540, "Print2Fact_fast_CMB", "Print2Fact_fast_CHX", "", F::Rule, "", "نوع چاپ 2 F10", Mode::Batched, 0, "", {}},
    {541, "Print2Count_fast_EDT", "", "تعداد", F::Rule, "1", "تعداد", Mode::Batched, 0, "", {}},
    {542, "p3_fast_chb", "", "چاپ 3", F::Flag, "0", "امکان پرينت 3", Mode::Batched, 0, "", {}},
    {543, "p3_fast_cmb", "", "", F::Rule, "", "نوع چاپ 3 F10", Mode::Batched, 0, "", {}},
    {544, "Printer3Name_fast_EDT", "", "پرينتر", F::Rule, "", "نام پرينتر سه F10", Mode::Batched, W::Trimmed, "", {}},
    {545, "p3_fast_cmb", "", "", F::Rule, "", "نوع پرينتر 3 F10", Mode::Batched, W::WrittenOnly, "", {}},
    {546, "p3_fast_edt", "", "تعداد", F::Rule, "1", "تعداد پرينتر 3 F10", Mode::Batched, 0, "", {}},
    {547, "Print2Fact_fast_CHX", "", "چاپ 2", F::Rule, "", "چاپ 2 F10", Mode::Batched, W::WrittenOnly, "", {}},
    {548, "Printer1Name_fast_EDT", "", "پرينتر", F::Rule, "", "نام پرينتر يک", Mode::Batched, W::Trimmed, "", {}},
    {549, "Printer2Name_fast_EDT", "", "پرينتر", F::Rule, "", "نام پرينتر دو", Mode::Batched, W::Trimmed, "", {}},
    {553, "bank_ch", "bank_edt", "بانک ", F::Rule, "", "بانک در فروش سريع", Mode::Batched, 0, "", {}},
    {554, "barcod_naghd_edt", "", "", F::Text, "0", "ذخيره نقدي فاکتور توسط بارکد", Mode::Batched, W::KeepWhenEmpty, "", {}},
    {555, "barcod_bank_edt", "", "بارکد  ذخيره جديد", F::Text, "0", "ذخيره فاکتور توسط بارکد", Mode::Batched, W::KeepWhenEmpty, "", {}},
    {556, "ch_menu", "", "منوي لمسي", F::Flag, "0", "منوي لمسي", Mode::Batched, 0, "", {}},
    {606, "c606", "", "چاپ جزئيات فاکتور مشتري", F::Flag, "0", "چاپ فاکتور سريع با تمام اطلاعات(سرعت کم ميشود)", Mode::Batched, 0, "", {}},
    {610, "fast_menu_ch", "", "عدم نمایش منوي سريع", F::Flag, "0", "منوی سریع", Mode::Batched, 0, "", {}},
};
// The last four rows form two pairs: 671 refers to the control of 670, and 673 to that of 672. The
// two dependent rows have the same caption, so a caption does not identify an option; the code,
// the control and the share text do. Keep the pairs together when adding a line-by-line option for
// another kind of invoice.
const Option kReturns[] = {
    {565, "dara_edt", "", "کد درآمد حاصل از برگشت ويزيتوري", F::Code, "0", "کد درآمد حاصل از برگشت ويزيتوري فروش", Mode::Batched, 0, "", {}},
    {601, "ch_ezafat_bf", "", "اضافات برگشت از فروش", F::Flag, "0", "اضافات برگشت از فروش", Mode::Batched, 0, "", {}},
    {602, "ch_ezafat_bk", "", "اضافات برگشت از خريد", F::Flag, "0", "اضافات برگشت از خريد", Mode::Batched, 0, "", {}},
    {632, "visitor_rdb_bargf", "", "", F::Index, "0", "تعداد ويزيتورهاي برگشت از فروش", Mode::Batched, 0, "", {"تکي", "نامحدود"}},
    {670, "ch_avarez_satri_barg_kharid", "", "عوارض برگشت از خرید سطری", F::Flag, "0", "عوارض سطری برگشت خرید", Mode::Batched, 0, "", {}},
    {671, "ch_avarez_satri_auto_barg_kharid", "", "اعمال بر روی همه فاکتورها", F::Flag, "0", "ثبت خودکار عوارض برگشت خرید", Mode::Batched, 0, "ch_avarez_satri_barg_kharid", {}},
    {672, "ch_ezafat_satri_barg_forosh", "", "اضافات برگشت از فروش سطری", F::Flag, "0", "اضافات سطری برگشت فروش", Mode::Batched, 0, "", {}},
    {673, "ch_ezafat_satri_auto_barg_forosh", "", "اعمال بر روی همه فاکتورها", F::Flag, "0", "ثبت خودکار اضافات برگشت فروش", Mode::Batched, 0, "ch_ezafat_satri_barg_forosh", {}},
};
// The condition flags are joined with |, and 0 stands for none: 592 and 593 both take
// W::ParentText and W::Trimmed, and both refer to ch_CodeDatabase of row 591. These two are also
// the rows of this page in Mode::Immediate, the other seven being Mode::Batched, so a row copied
// from them brings both the mode and the flags along. Rows 674 to 677 repeat the pairs of
// kReturns: 675 refers to 674 and 677 to 676.
const Option kProforma[] = {
    {591, "ch_CodeDatabase", "", "کد", F::Flag, "0", "انتخاب کد ديتابيس", Mode::Batched, 0, "", {}},
    {592, "CodeDatabase_edt", "", "کد حساب", F::Text, "0", "کد ديتابيس", Mode::Immediate, W::ParentText | W::Trimmed, "ch_CodeDatabase", {}},
    {593, "instance_edt", "", "نام اينستنس ", F::Text, "0", "", Mode::Immediate, W::ParentText | W::Trimmed, "ch_CodeDatabase", {}},
    {613, "visitor_pish_ch", "", "ویزیتور", F::Flag, "0", "ویزیتور پیش فاکتور", Mode::Batched, 0, "", {}},
    {629, "visitor_rdb_pishf", "", "", F::Index, "0", "تعداد ويزيتورهاي پیش فاکتور", Mode::Batched, 0, "", {"تکي", "نامحدود"}},
    {674, "ch_avarez_satri_pishf_kharid", "", "عوارض سطری پیش فاکتور خرید", F::Flag, "0", "عوارض سطری پیش خرید", Mode::Batched, 0, "", {}},
    {675, "ch_avarez_satri_auto_pishf_kharid", "", "اعمال بر روی همه فاکتورها", F::Flag, "0", "ثبت خودکار عوارض پیش خرید", Mode::Batched, 0, "ch_avarez_satri_pishf_kharid", {}},
    {676, "ch_ezafat_satri_pishf_forosh", "", "اضافات سطری پیش فاکتور فروش", F::Flag, "0", "اضافات سطری پیش فروش", Mode::Batched, 0, "", {}},
    {677, "ch_ezafat_satri_auto_pishf_forosh", "", "اعمال بر روی همه فاکتورها", F::Flag, "0", "ثبت خودکار اضافات پیش فروش", Mode::Batched, 0, "ch_ezafat_satri_pishf_forosh", {}},
};
// Rows 312, 341 and 373 are Mode::Direct, and the two flags among them, 312 and 373, are
// F::FlagExact rather than F::Flag. The same combination is found in 311 and 379 of kSales and in
// 301 and 303 of kTreasury, so check the kind when changing the mode of a flag. It is not a
// general rule, since the direct rows of kCars are plain F::Flag. A related control may stand far
// from its row: 55 refers to the control of 310.
const Option kPurchases[] = {
    {49, "KhalesCost_RDB", "Avrage_RDB", "محاسبه قيمت خريد", F::Rule, "مبلغ خالص", "محاسبه قيمت خريد", Mode::Batched, 0, "", {}},
    {55, "AutoEzafatKharid_CHX", "", "ثبت خودکار اضافات", F::Flag, "0", "ثبت خودکار اضافات پيش فرض خريد", Mode::Batched, 0, "DefultEzafatKharid_CHX", {}},
    {87, "c87", "", "عدم ثبت کالاي تکراري", F::Flag, "0", "عدم ثبت کالا تکراري در خريد", Mode::Batched, 0, "", {}},
    {310, "DefultEzafatKharid_CHX", "", "اضافات پيش فرض", F::Flag, "0", "اضافات پيش فرض خريد", Mode::Batched, 0, "", {}},
    {312, "SharhKalaKharid_CHX", "", "شرح کالا", F::FlagExact, "0", "شرح کالا", Mode::Direct, 0, "", {}},
    {313, "DefultAvarezKharid_CHX", "", "عوارض پيش فرض", F::Flag, "0", "عوارض پيش فرض خريد", Mode::Batched, 0, "", {}},
    {314, "AutoAvarezKharid_CHX", "", "ثبت خودکار عوارض", F::Flag, "", "ثبت خودکار عوارض پيش فرض خريد", Mode::Batched, 0, "DefultAvarezKharid_CHX", {}},
    {323, "PercentTakhfif_RDB", "CostTakhfif_RDB", " تخفيف سطر به سطر کالا ", F::Rule, "", "تخفيف سطر به سطر کالا", Mode::Batched, 0, "", {}},
    {327, "KharidKalaPlace_CHX", "", "نمايش محل کالا هنگام انتخاب کالا", F::Flag, "0", "نمايش مکان کالا در خريد", Mode::Batched, 0, "", {}},
    {341, "Anbar_Kh_CHX", "EDTAnbarKH_EDT", "انبار پيش فرض", F::Rule, "", "کد انبار پيش فرض فاکتورخريد", Mode::Direct, 0, "", {}},
    {373, "chxOldObjectBuy", "", "کالاي داغي", F::FlagExact, "0", "نمايش کالاي داغي در خريد ", Mode::Direct, 0, "", {}},
    {413, "RadioButton3", "RadioButton4", "محاسبه مبلغ کل", F::Rule, "گرد شده", "محاسبه اعشاري مبلغ کل خريد", Mode::Batched, 0, "", {}},
    {490, "megk_ch", "", "مقدار کل", F::Flag, "0", "نمايش ستون مقدار کل در خريد", Mode::Batched, 0, "", {}},
    {491, "vahedk_ch", "", "واحد", F::Flag, "0", "نمايش ستون واحد در خريد", Mode::Batched, 0, "", {}},
    {492, "jozk_ch", "", "جز در کل", F::Flag, "0", "نمايش ستون جز در کل در خريد", Mode::Batched, 0, "", {}},
    {493, "tedadk_ch", "", "تعداد", F::Flag, "0", "نمايش ستون تعداد در خريد", Mode::Batched, 0, "", {}},
    {511, "keraye_ch", "", "کرايه حمل", F::Flag, "0", "نمايش کرايه حمل در خريد ", Mode::Batched, 0, "", {}},
    {638, "kala_tajmi_kharidCH", "", "عدم تجميع کالا", F::Flag, "0", "عدم تجميع کالاها در ثبت فاکتور خرید", Mode::Batched, 0, "", {}},
    {667, "ch_sabtBarcode_after_kharid_fact", "", "ثبت بارکد بعد از ثبت فاکتور خرید", F::Flag, "0", "ثبت بارکد بعد از ثبت فاکتور خرید", Mode::Batched, 0, "", {}},
    {668, "ch_avarez_satri", "", "عوارض سطری", F::Flag, "0", "عوارض سطری پيش فرض خريد", Mode::Batched, 0, "", {}},
    {669, "ch_avarez_satri_auto", "", "ثبت خودکار عوارض سطری", F::Flag, "0", "ثبت خودکار عوارض پيش فرض خريد", Mode::Batched, 0, "ch_avarez_satri", {}},
    {678, "chb_UseFloorInKharid", "", "استفاده از روش قطع کردن ", F::Flag, "0", "روش قطع کردن خرید", Mode::Batched, 0, "", {}},
    {702, "ch_sabt_Resid_az_kharid", "", "نمایش نحوه ورود به انبار", F::Flag, "0", "نمایش نحوه ورود به انبار", Mode::Batched, W::ZeroWhileHidden, "", {}},
    {703, "ch_sabt_Resid_az_kharid_auto", "", "ثبت اتومات رسید انبار", F::Flag, "0", "ثبت اتومات رسید انبار", Mode::Immediate, W::WrittenOnly | W::ZeroWhileHidden, "", {}},
};
// Rows 641 to 647 and 698 use F::Inverted where other pages mostly have F::Flag, so a row copied
// from here takes that kind with it, and a change to the handling of F::Flag does not cover them.
// The seven rows 641 to 647 all refer to one control, Arz_CHX of row 308; renaming that control
// touches eight rows.
const Option kCurrency[] = {
    {308, "Arz_CHX", "", "نمايش واحد ارزي", F::Flag, "0", "نمايش واحد ارزي", Mode::Batched, 0, "", {}},
    {462, "C462", "", "نمايش نسبت ارزي", F::Flag, "0", "نمايش نسبت ارزي در گردش اشخاص", Mode::Batched, 0, "", {}},
    {472, "GardeArz_ch", "", "عدم نمايش گردش هاي صندوق", F::Flag, "0", "عدم نمايش گردش ارزي صندوق", Mode::Batched, 0, "", {}},
    {641, "Arz_CHX_Factor_forosh", "", "فاکتور فروش", F::Inverted, "", "ارزی در فاکتور فروش", Mode::Batched, 0, "Arz_CHX", {}},
    {642, "Arz_CHX_Factor_kharid", "", "فاکتور خرید", F::Inverted, "", "ارزی در فاکتور خرید", Mode::Batched, 0, "Arz_CHX", {}},
    {643, "Arz_CHX_Bargasht_az_forosh", "", "برگشت از فروش", F::Inverted, "", "ارزی در فاکتور برگشت از فروش", Mode::Batched, 0, "Arz_CHX", {}},
    {644, "Arz_CHX_Bargasht_az_Kharid", "", "برگشت از خرید", F::Inverted, "", "ارزی در فاکتور برگشت از خرید", Mode::Batched, 0, "Arz_CHX", {}},
    {645, "Arz_CHX_Daryaft", "", "عملیات دریافت", F::Inverted, "", "ارزی در عملیات دریافت", Mode::Batched, 0, "Arz_CHX", {}},
    {646, "Arz_CHX_Pardakht", "", "عملیات پرداخت", F::Inverted, "", "ارزی در عملیات پرداخت", Mode::Batched, 0, "Arz_CHX", {}},
    {647, "Arz_CHX_Havale_Hesabdari", "", "حواله حسابداری", F::Inverted, "", "ارزی در حواله حسابداری", Mode::Batched, 0, "Arz_CHX", {}},
    {698, "ch_roundPriceArzi", "", "رند کردن مبلغ", F::Inverted, "", "رند کردن مبلغ", Mode::Batched, W::ZeroWhileHidden, "", {}},
};
// Row 384 covers two controls, r_384 and r1_384, as one option with one code, so byControl()
// returns the same row for both names. Row 99 is in Mode::Immediate while the other rows of this
// page are batched.
const Option kAccounting[] = {
    {99, "ChViewRemain", "", "نمايش رديف هاي داراي مانده", F::Flag, "0", "نمايش رديف هاي داراي مانده", Mode::Immediate, 0, "", {}},
    {333, "Taf2_CHX", "", "تفصيلي 2شناور", F::Flag, "0", "تفصيلي 2 شناور", Mode::Batched, 0, "", {}},
    {384, "r_384", "r1_384", "روش", F::Rule, "دائمي", "ادواري", Mode::Batched, 0, "", {}},
    {385, "c385", "", "انتخاب سرفصل کد معين(خريد،فروش،دريافت،پرداخت،...)", F::Flag, "0", "نمايش حساب کل و معين", Mode::Batched, 0, "", {}},
    {504, "chbSaveSanadInKol", "", "ثبت سند حسابداري در سطح کل", F::Flag, "0", "ثبت سند در سطح کل", Mode::Batched, 0, "", {}},
    {701, "ch_input_Sanad_withFormul", "", "ورودی اکسل سند با فرمول", F::Flag, "0", "ورودی اکسل سند با فرمول", Mode::Batched, 0, "", {}},
};
// Rows 464 to 467 and 468 to 471 are two groups of the same shape, the first for payment and the
// second for receipt documents. Their captions are equal row for row, so take care which group is
// being edited: 465 to 467 refer to C464, and 469 to 471 to C468. Rows 301 to 303 are
// Mode::Direct, and 302 holds the choice between Rad1 and Rad2 as a single option.
const Option kTreasury[] = {
    {301, "NamayeshMarkazH_CHX", "", "نمايش مرکز هزينه ", F::FlagExact, "0", "نمايش مرکز هزينه", Mode::Direct, 0, "", {}},
    {302, "Rad1", "Rad2", "ثبت اختياري", F::Rule, "ثبت اجباري", " ثبت اختياري", Mode::Direct, 0, "", {}},
    {303, "SaghfEmtiaz_CHX", "", "چک کردن سقف امتياز مراکز", F::FlagExact, "0", "چک کردن سقف اعتبار", Mode::Direct, 0, "", {}},
    {464, "C464", "", "شماره دوم", F::Flag, "0", "ثبت شماره دوم سند پرداخت", Mode::Batched, 0, "", {}},
    {465, "C465", "", "اجباري", F::Flag, "0", "اجباري بودن شماره دوم سند پرداخت", Mode::Batched, 0, "C464", {}},
    {466, "C466", "", "بررسي شماره دوم", F::Flag, "0", "بررسي شماره دوم سند پرداخت", Mode::Batched, 0, "C464", {}},
    {467, "C467", "", "پيغام و عدم  ثبت", F::Flag, "0", "پيغام و ثبت شماره دوم سند پرداخت", Mode::Batched, 0, "C464", {}},
    {468, "C468", "", "شماره دوم", F::Flag, "0", "ثبت شماره دوم سند دريافت", Mode::Batched, 0, "", {}},
    {469, "C469", "", "اجباري", F::Flag, "0", "اجباري بودن شماره دوم سند دريافت", Mode::Batched, 0, "C468", {}},
    {470, "C470", "", "بررسي شماره دوم", F::Flag, "0", "بررسي شماره دوم سند دريافت", Mode::Batched, 0, "C468", {}},
    {471, "C471", "", "پيغام و عدم  ثبت", F::Flag, "0", "پيغام و ثبت شماره دوم سند دريافت", Mode::Batched, 0, "C468", {}},
    {517, "ch_fact", "", "مشخصات فاکتور فروش", F::Flag, "0", "نمايش فاکتور در سند دريافت", Mode::Batched, 0, "", {}},
    {522, "fact_dar_ch", "", "بررسي شماره فاکتور", F::Flag, "0", "بررسي شماره فاکتور", Mode::Batched, 0, "", {}},
    {523, "fact_dar_ch1", "", "پيغام و عدم  ثبت", F::Flag, "0", "پيغام وعدم ثبت در صورت تکراري بودن", Mode::Batched, 0, "", {}},
    {524, "fact_dar_ch2", "", "پيغام و ثبت", F::Flag, "0", "پيغام وثبت در صورت تکراري بودن", Mode::Batched, 0, "", {}},
    {525, "fact_dar_print_ch", "", "چاپ مشخصات فاکتور", F::Flag, "0", "چاپ مشخصات فاکتور در سند دريافت", Mode::Batched, 0, "", {}},
    {526, "new_f12_ch", "", "جديد", F::Flag, "0", "جديد در سند دريافت", Mode::Batched, 0, "", {}},
    {527, "dar_f12_ch", "", "دريافت نقدي", F::Flag, "0", "دريافت نقدي در سند دريافت", Mode::Batched, 0, "", {}},
    {528, "print_f12_ch", "", "چاپ", F::Flag, "0", "چاپ در سند دريافت", Mode::Batched, 0, "", {}},
    {692, "ch_sendOldTonewChecks", "ch_sendOldToOldChecks", "به صورت روش جدید", F::Rule, "", "ثبت چک ", Mode::Batched, 0, "", {}},
};
// The related control may stand before or after the row that names it: 445 refers to c444 just
// above, while 441 and 447 refer to C448 further down. The capital matters, because byControl()
// compares names exactly: "c444" finds row 444 and "C444" finds nothing. Row 680 is F::Inverted
// although its neighbour 679 is F::Flag.
const Option kOrders[] = {
    {81, "KalaOrderDefkh_edt", "", "برگه پيش نياز خريد کالا", F::Code, "0", "برگه پيش نياز خريد کالا", Mode::Batched, 0, "", {}},
    {82, "KalaOrderPaskh_edt", "", "برگه تحويل به خريد کالا", F::Code, "0", "برگه تحويل به خريد کالا", Mode::Batched, 0, "", {}},
    {394, "Detailedinfo_CH", "", "اطلاعات جزئي", F::Flag, "0", "نمايش اطلاعات جز ئي سفارش", Mode::Batched, 0, "", {}},
    {399, "c399", "", "انتخاب انبار", F::Flag, "0", "انتخاب انبار سفارش", Mode::Batched, 0, "", {}},
    {421, "KalaOrderDef_edt", "", "برگه پيش نياز فروش کالا", F::Code, "0", "برگه پيش نياز فروش کالا", Mode::Batched, 0, "", {}},
    {422, "KalaOrderPas_edt", "", "برگه تحويل به فروش کالا", F::Code, "0", "برگه تحويل به فروش کالا", Mode::Batched, 0, "", {}},
    {425, "c425", "", "کد انبار 1", F::Code, "0", "کد انبار 1 سفارش", Mode::Batched, 0, "", {}},
    {426, "c426", "", "کد انبار 2", F::Code, "0", "کد انبار 2 سفارش", Mode::Batched, 0, "", {}},
    {427, "c427", "", "کد انبار 3", F::Code, "0", "کد انبار 3 سفارش", Mode::Batched, 0, "", {}},
    {428, "DetailInfo_chb", "", "اطلاعات جزئي", F::Flag, "0", "اطلاعات جزئي در سفارش کالا", Mode::Batched, 0, "", {}},
    {441, "C441", "", "جدول تغيير قيمت", F::Flag, "0", "جدول تغيير قيمت", Mode::Batched, 0, "C448", {}},
    {444, "c444", "", "ثبت بدهکاري براي خريدار", F::Flag, "0", "ثبت بدهکاري براي خريدار", Mode::Batched, 0, "", {}},
    {445, "C445_edt", "", "", F::Text, "", "شخص بدهکار براي خريدار", Mode::Batched, W::ParentText, "c444", {}},
    {446, "C446Taf2_edt", "", "", F::Rule, "", "تفصيلي 2 شخص بدهکار براي خريدار", Mode::Batched, 0, "", {}},
    {447, "C447", "", "اجباري", F::Flag, "0", "اجبار ثبت اسناد دريافتي", Mode::Batched, 0, "C448", {}},
    {448, "C448", "", "اسناد دريافتي", F::Flag, "0", "اسناد دريافتي", Mode::Batched, 0, "", {}},
    {463, "C463", "", "بررسي مبلغ سند دريافت", F::Flag, "0", "بررسي مبلغ سند دريافت سفارش", Mode::Batched, 0, "", {}},
    {507, "ch_fact_order", "", "عدم ارجاع به مرحله بعد در صورت مانده دار بودن", F::Flag, "0", "عدم ارجاع به مرحله بعد در صورت مانده دار بودن", Mode::Batched, 0, "", {}},
    {611, "sath_gey_site_edt", "", "سطح قیمت سایت", F::Integer, "0", "سطح قیمت سایت", Mode::Batched, 0, "", {}},
    {634, "sath_gey_site_edt_omdeh", "", "سطح قیمت سایت عمده", F::Integer, "0", "سطح قیمت عمده سایت", Mode::Batched, 0, "", {}},
    {679, "ch679", "", "ارجاع درختی", F::Flag, "0", "ارجاع درختی", Mode::Batched, 0, "", {}},
    {680, "ch680", "", "ثبت مسقتیم فاکتور فروش سفارش گیر", F::Inverted, "", "ثبت مسقتیم فاکتور فروش سفارش گیر", Mode::Batched, 0, "", {}},
};
// Rows 559 and 560 are the optional and the mandatory recording of the cost centre, kept as two
// flags with a code each. Row 302 in kTreasury holds the same sort of choice as one row with two
// controls. Code that finds alternatives through the second control therefore does not see 559 and
// 560 as a pair, and each of them has a value of its own.
const Option kProjects[] = {
    {434, "C434", "", "اعلام تاريخ روز در ثبت هزينه", F::Flag, "0", "نمايش تاريخ روز در ثبت هزينه", Mode::Batched, 0, "", {}},
    {440, "C440", "", "پيغام ثبت سند پرداخت", F::Flag, "0", "پيغام ثبت سند پرداخت", Mode::Batched, 0, "", {}},
    {558, "hazine_ch", "", "نمايش مرکز هزينه ", F::Flag, "0", "ثبت مرکز هزينه درپروژه", Mode::Batched, 0, "", {}},
    {559, "hazine_rd1", "", "ثبت اختياري", F::Flag, "0", "ثبت مرکز هزينه درپروژه اختياري", Mode::Batched, 0, "", {}},
    {560, "hazine_rd2", "", "ثبت اجباري", F::Flag, "0", "ثبت مرکز هزينه درپروژه اجباري", Mode::Batched, 0, "", {}},
};
// Rows 512 and 513 each join two controls under one code, so byControl("ch_tamir") and
// byControl("cod_k") both lead to row 512. Splitting such a row in two would need a second code,
// since find() returns one row for a code.
const Option kRepairs[] = {
    {512, "ch_tamir", "cod_k", "تعميرات", F::Rule, "", "کالاي پيش فرض تعميرات", Mode::Batched, 0, "", {}},
    {513, "ch_tamir_kala", "edt_tamir_kala", "گروه کالا پيش فرض", F::Rule, "", "گروه کالاي پيش فرض کالاي تعميرات", Mode::Batched, 0, "", {}},
    {550, "multi_tex_ch", "", "چند تکنسين", F::Flag, "0", "چند تکنسين در پذيرش", Mode::Batched, 0, "", {}},
};
// The two entries of row 686 are also the last two of the eleven in row 380: they stand at
// positions 9 and 10 there, but at 0 and 1 here. A position taken from one list thus means another
// device in the other. Add a new entry at the end of a list, because one put in front shifts the
// position of those after it. Rows 380 and 686 also have the same share text, so that text cannot
// tell them apart.
const Option kScales[] = {
    {56, "Ch_date_current", "", "بر اساس تاريخ روز", F::Flag, "0", "بر اساس تاريخ روز", Mode::Batched, 0, "", {}},
    {57, "DibalConnection", "", "", F::Connection, "", "connectionstring جهت اتصال به ديتابيس ديبال", Mode::Batched, 0, "", {}},
    {64, "Ch_prefix_Sufix", "", "پيشوند - پسوند بارکد", F::Flag, "0", "بارکد داراي پيشوند و پسوند (ترازوي ديبال)", Mode::Batched, 0, "", {}},
    {65, "edt_Prefix", "", "پيشوند :", F::Text, "0", "پيشوند بارکد ترازوي ديبال", Mode::Batched, W::ParentText, "Ch_prefix_Sufix", {}},
    {66, "edt_sufix", "", "پسوند :", F::Text, "0", "پسوند بارکد ترازوي ديبال", Mode::Batched, W::ParentText, "Ch_prefix_Sufix", {}},
    {67, "ch_read_archive", "", "خواندن از جدول بايگاني", F::Flag, "0", "خواندن از جدول بايگاني", Mode::Batched, 0, "", {}},
    {71, "Ch_Read_Gey", "", "خواندن قيمت کالا از نرم افزار", F::Flag, "0", "خواندن قيمت کالا از نرم افزار", Mode::Batched, 0, "", {}},
    {371, "chxBalance", "", "فعال کردن ترازو (باسکول)", F::Flag, "0", "فعال کردن باسکول در فاکتور فروش ", Mode::Batched, 0, "", {}},
    {380, "bascul_cmb", "", "", F::Index, "0", "@item", Mode::Batched, 0, "", {"نوع اول", "نوع دوم", "پند مدل 7000", "کارين", "نوع سوم", "ترازوي ديبال", "ترازوي محک", "پند50", "ترازوی رادین MKII", "ترازوی صدر", "ترازوی محک نت 4"}},
    {684, "LogConnection", "", "", F::Connection, "", "Log جهت اتصال به ديتابيس ديبال", Mode::Immediate, 0, "", {}},
    {685, "chb_Scale_Second", "", "فعال کردن ترازو (باسکول) دوم", F::Flag, "0", "فعال کردن ترازوی دوم", Mode::Batched, 0, "", {}},
    {686, "CMB_ScaleSelectTwo", "", "", F::Index, "0", "@item", Mode::Batched, 0, "", {"ترازوی صدر", "ترازوی محک نت 4"}},
    {687, "SecondScale_connection", "", "", F::Connection, "", "connectionstring جهت اتصال به ديتابيس دوم", Mode::Immediate, 0, "", {}},
    {697, "edt_Tarazoo_ratio", "", "ضریب تبدیل قیمت به ترازو", F::Text, "", "ضریب تبدیل قیمت به ترازو", Mode::Batched, W::LoadWhileOn, "", {}},
};
// The codes run from 449 to 461 without a gap and each control is named C followed by its code,
// but the lookups do not compute one from the other. byControl("C455") finds row 455 by the
// written name alone, so a changed code needs its control name checked by hand.
const Option kCallerDisplay[] = {
    {449, "C449", "", "نام", F::Flag, "0", "نام", Mode::Batched, 0, "", {}},
    {450, "C450", "", "نام خانوادگي", F::Flag, "0", "نام خانوادگي", Mode::Batched, 0, "", {}},
    {451, "C451", "", "شرکت", F::Flag, "0", "شرکت", Mode::Batched, 0, "", {}},
    {452, "C452", "", "تلفن 1", F::Flag, "0", "تلفن1", Mode::Batched, 0, "", {}},
    {453, "C453", "", "تلفن 2", F::Flag, "0", "تلفن2", Mode::Batched, 0, "", {}},
    {454, "C454", "", "تلفن 3", F::Flag, "0", "تلفن3", Mode::Batched, 0, "", {}},
    {455, "C455", "", "موبايل", F::Flag, "0", "موبايل", Mode::Batched, 0, "", {}},
    {456, "C456", "", "آدرس محل کار", F::Flag, "0", "آدرس محل کار", Mode::Batched, 0, "", {}},
    {457, "C457", "", "آدرس منزل", F::Flag, "0", "آدرس منزل", Mode::Batched, 0, "", {}},
    {458, "C458", "", "مانده حساب", F::Flag, "0", "مانده حساب", Mode::Batched, 0, "", {}},
    {459, "C459", "", "مانده چک هاي دريافتي", F::Flag, "0", "مانده چکهاي دريافتي", Mode::Batched, 0, "", {}},
    {460, "C460", "", "زمان بررسي(ثانيه)", F::Rule, "0", "زمان بررسي", Mode::Batched, 0, "", {}},
    {461, "C461", "", "پيش شماره", F::Text, "0", "پيش شماره", Mode::Batched, 0, "", {}},
};
// Seven rows, 529, 532, 562, 570, 571, 574 and 581, have the same caption for showing a message,
// and only their other columns say which document each belongs to. Some share texts here end in
// one or two spaces, as in 561 and 562; these are part of the text and come out of shareText()
// unchanged.
const Option kSms[] = {
    {80, "c80", "", "اتصال به مودم براي دريافت پيامک در زمان اجرا برنامه", F::Flag, "0", "اتصال به مودم براي دريافت پيامک در زمان اجرا برنامه ", Mode::Batched, 0, "", {}},
    {317, "ch_sms_print", "", "ارسال پيام پس از چاپ فاکتور", F::Flag, "0", "ارسال پيام پس از چاپ فاکتور", Mode::Batched, 0, "", {}},
    {520, "tamir_ch", "", "تعميرات", F::Flag, "0", "ارسال پيامک از سند تعميرات", Mode::Batched, 0, "", {}},
    {529, "ch_sms_tamirat", "", "نمايش پيغام", F::Flag, "0", "نمايش پيغام پيامک در سند تعميرات", Mode::Batched, 0, "", {}},
    {531, "fact_ch", "", "فاکتور فروش", F::Flag, "0", "ارسال پيام از فاکتور فروش", Mode::Batched, 0, "", {}},
    {532, "fact_smsp_ch", "", "نمايش پيغام", F::Flag, "0", "نمايش پيغام پيامک در فاکتور فروش", Mode::Batched, 0, "", {}},
    {561, "order_ch", "", "سفارش", F::Flag, "0", "ارسال پيام از سفارش ", Mode::Batched, 0, "", {}},
    {562, "msgorder_ch", "", "نمايش پيغام", F::Flag, "0", "نمايش پيغام پيامک درسفارش  ", Mode::Batched, 0, "", {}},
    {564, "Imei_edt", "", "کد IMEI موبايل", F::Text, "0", "IMEI Mobille", Mode::Immediate, W::ZeroWhenEmpty, "", {}},
    {568, "emdad_moshtarak", "", "امداد _مشترک", F::Flag, "0", "امداد مشترک", Mode::Batched, 0, "", {}},
    {569, "emdad_emdadgar", "", "امداد-امدادگر", F::Flag, "0", "امداد امدادگر", Mode::Batched, 0, "", {}},
    {570, "tik_moshtarak", "", "نمايش پيغام", F::Flag, "0", "نمايش پيغام پيامک درامداد  ", Mode::Batched, 0, "", {}},
    {571, "tik_emdadgar", "", "نمايش پيغام", F::Flag, "0", "نمايش پيغام پيامک در امداد-امدادگر  ", Mode::Batched, 0, "", {}},
    {573, "ch_amani_sms", "", "دفتر اماني", F::Flag, "0", "دفتر اماني", Mode::Batched, 0, "", {}},
    {574, "tik_amani_sms", "", "نمايش پيغام", F::Flag, "0", "تيک دفتر اماني", Mode::Batched, 0, "", {}},
    {580, "kharid_ch", "", "فاکتور خريد", F::Flag, "0", "پيامک خريد", Mode::Batched, 0, "", {}},
    {581, "kharid_ch_lbl", "", "نمايش پيغام", F::Flag, "0", "نمايش پيامک خريد", Mode::Batched, 0, "", {}},
    {585, "ch_SMSZamandar", "", "ارسال پيامک زماندار به صورت اتوماتيک در زمان اجرا برنامه", F::Flag, "0", "ارسال پيامک زماندار به صورت اتوماتيک در زمان اجرا برنامه ", Mode::Batched, 0, "", {}},
    {635, "smsBetweenTime", "", "زمانبندی پیامک (ثانیه)", F::Rule, "0", "زمانبندی ارسال پیامک", Mode::Batched, 0, "", {}},
    {663, "chb_seperator_price_sms", "", "نمایش جداکننده سه رقم برای مبالغ", F::Flag, "0", "جداکننده مبالغ پیامک", Mode::Batched, 0, "", {}},
};
// W::LoadWhileOn stands on rows 648 to 653, 659 and 660. Row 648 adds W::Secret, as row 621 in
// kGeneral does; the flag is given by hand and not derived from the control's name, so a new
// password row must carry it itself. The value text goes with the kind: the F::IndexPlus1 row 651
// has "1" and the F::Index row 658 has "0", each fitting the first entry of its list, so changing
// one of the two means changing the other.
const Option kOnlineStore[] = {
    {648, "password_portal", "", "رمز عبور:", F::Text, "", "سایت پسورد", Mode::Batched, W::LoadWhileOn | W::Secret, "", {}},
    {649, "user_name_portal", "", "نام کاربری:", F::Text, "", "سایت یوزرنیم", Mode::Batched, W::LoadWhileOn, "", {}},
    {650, "url_site_protal", "", "آدرس سایت:", F::Text, "", "سایت ادرس", Mode::Batched, W::LoadWhileOn, "", {}},
    {651, "edt_level_site_protal", "", "سطح قیمت سایت", F::IndexPlus1, "1", "نوع ارتباط", Mode::Batched, W::LoadWhileOn, "", {"قيمت سطح 1", "قيمت سطح 2", "قيمت سطح 3", "قيمت سطح 4", "قيمت سطح 5"}},
    {652, "edt_vahed_kala_portal", "", "واحد پیش فرض کالا", F::Code, "", "سایت واحد", Mode::Batched, W::LoadWhileOn, "", {}},
    {653, "edt_anbar_prishfarz_portal", "", "کد انبار پیش فرض", F::Code, "", "سایت انبار", Mode::Immediate, W::LoadWhileOn, "", {}},
    {654, "edt_group_site_person", "", "کد گروه شخص پیش فرض", F::Code, "", "گروه شخص پیش فرض اینترنتی", Mode::Batched, 0, "", {}},
    {655, "edt_choice_driver_site", "", "راننده پیش فرض فاکتور فروش", F::Code, "", "راننده پیش فرض اینترنتی", Mode::Batched, 0, "", {}},
    {656, "rd_site_with_Factor", "", "تبدیل مستقیم به فاکتور فروش", F::Flag, "0", "ثبت ب ص فاکتور اینترنتی", Mode::Batched, 0, "", {}},
    {657, "ch_hazine_site_factors", "", "ثبت هزینه کرایه فاکتور فروش", F::Flag, "0", "ثبت هزینه کرایه اینترنتی", Mode::Batched, 0, "", {}},
    {658, "cmb_type_connect_site", "", "نوع ارتباط:", F::Index, "0", "نوع ارتباط سایت", Mode::Batched, 0, "", {"woocomerce- وردپرس", "Portal", "Faratech", "Shetabit"}},
    {659, "edt_site_price_to", "", "ضریب تبدیل قیمت به سایت", F::Text, "", "ضریب تبدیل قیمت به سایت", Mode::Batched, W::LoadWhileOn, "", {}},
    {660, "edt_site_price_from", "", "ضریب تبدیل قیمت ورودی از سایت", F::Text, "", "ضریب تبدیل قیمت ورودی از سایت", Mode::Batched, W::LoadWhileOn, "", {}},
    {661, "edt_kala_default_site", "", "کالاي پيش فرض", F::Code, "", "کالای پیش فرض سایت", Mode::Batched, 0, "", {}},
    {665, "chUpdateNameKala_api", "", "بروزرسانی نام کالا", F::Flag, "0", "بروزرسانی نام کالا در api", Mode::Batched, 0, "", {}},
    {666, "ch_send_all_kala_to_site", "", "ارسال تمام کالاها", F::Flag, "0", "ارسال همه کالاها در api", Mode::Batched, 0, "", {}},
    {682, "ch_send_all_stock_kala_to_site", "", "ارسال موجودی انبارها", F::Flag, "0", "ارسال تمام موجودی انبارها به api", Mode::Batched, 0, "", {}},
    {688, "ch_notSend_mojodi_inSite", "", "موجودی کالا به روزسانی نشود", F::Flag, "0", "موجودی کالا به روزسانی نشود", Mode::Batched, 0, "", {}},
    {689, "ch_sendAllLevelsPrice", "", "ارسال سطوح قیمت", F::Flag, "0", "ارسال سطوح قیمت", Mode::Batched, 0, "", {}},
    {690, "ch_notSend_Price_inSite", "", "قیمت کالا به روزسانی نشود", F::Flag, "0", "قیمت کالا به روزسانی نشود", Mode::Batched, 0, "", {}},
    {694, "edt_CodeBankSite", "", "کد بانک:", F::Code, "", "بانک پیش فرض سایت", Mode::Batched, 0, "", {}},
    {695, "cmb_type_auth", "", "نوع ارتباط:", F::Index, "0", "نوع ارتباط احراز هویت سایت", Mode::Immediate, W::ZeroWhileHidden, "", {"OAuth 1", "Basic Auth"}},
};
// Rows 337 to 340 form two pairs, for sale and for purchase, all in Mode::Direct. The second of
// each pair, 338 and 340, carries W::WrittenOnly and refers to the control of the first. Rows 633,
// 637 and 681 have equal captions, and only the share text says which commission is meant.
const Option kCars[] = {
    {337, "EzafatForosh_khodro", "", "اضافات پيش فرض", F::Flag, "", "اضافات پيش فرض خودرو", Mode::Direct, 0, "", {}},
    {338, "AutoEzafatFo_khodro", "", "ثبت خودکار اضافات", F::Flag, "", " ثبت خودکار اضافات پيش فرض خودرو", Mode::Direct, W::WrittenOnly, "EzafatForosh_khodro", {}},
    {339, "Ezafat_kharidKhodro", "", "اضافات پيش فرض", F::Flag, "", "اضافات پيش فرض خريد خودرو", Mode::Direct, 0, "", {}},
    {340, "AutoEzafatKh_khodro", "", "ثبت خودکار اضافات", F::Flag, "", " ثبت خودکار اضافات پيش فرض خريد خودرو", Mode::Direct, W::WrittenOnly, "Ezafat_kharidKhodro", {}},
    {567, "ch_ghlname_ezaf", "", "ثبت اضافات قولنامه", F::Flag, "0", "ثبت اضافات قولنامه", Mode::Batched, 0, "", {}},
    {633, "edtComision", "", "کد درآمدی کمیسیون", F::Code, "0", "کد درآمد کمیسیون خرید خودرو", Mode::Batched, W::WhileVisible, "", {}},
    {637, "ExEdit3", "", "کد درآمدی کمیسیون", F::Rule, "0", "کد درآمد کمیسیون قولنامه خودرو", Mode::Batched, 0, "", {}},
    {681, "edtComisionForosh", "", "کد درآمدی کمیسیون", F::Code, "0", "کد درآمد کمیسیون فروش خودرو", Mode::Batched, 0, "", {}},
};
// The numbers in the control names run against the codes: 583 is ExEdit2 and 584 is ExEdit1, and
// both have the same caption, so they are easily swapped. The series goes on in another table,
// with ExEdit3 in row 637 of kCars. A control name must be unique over the whole catalogue and not
// just within its page, because byControl() keeps a single index for all pages.
const Option kHotel[] = {
    {89, "HotelHazine_edt", "", "نام هزينه", F::Code, "0", "کد هزينه ويزيتور هتل", Mode::Batched, 0, "", {}},
    {90, "hotelVisitor_edt", "", "نام ويزيتور", F::Code, "0", "کد  ويزيتور هتل", Mode::Batched, 0, "", {}},
    {583, "ExEdit2", "", "نام درامد", F::Code, "0", "کد درآمد حاصل از پذيرش هتل", Mode::Batched, 0, "", {}},
    {584, "ExEdit1", "", "نام درامد", F::Code, "0", "کد درآمد حاصل از خدمات هتل", Mode::Batched, 0, "", {}},
};
// Rows 595 and 596 carry W::WhileVisible, as do 633 in kCars and 316 in kLoans; all four are of
// kind F::Code. A change to how that flag is handled therefore reaches three pages.
const Option kWaybills[] = {
    {595, "cod_h", "", "كد هزينه", F::Code, "0", "کد هزينه زيان بارنامه", Mode::Batched, W::WhileVisible, "", {}},
    {596, "Edit2", "", "نام درامد", F::Code, "0", "کد درآمد زيان بارنامه", Mode::Batched, W::WhileVisible, "", {}},
    {599, "veiwgey_ch", "", "عدم نمايش کرايه", F::Flag, "0", "", Mode::Batched, 0, "", {}},
};
// A page with a single row is still an array, so std::size() gives 1 and the loops over the pages
// need no special case.
const Option kLoans[] = {
    {316, "DaramadVam_edt", "", "نام درامد", F::Code, "0", "کد درآمد حاصل از کارمزد وام", Mode::Batched, W::WhileVisible, "", {}},
};
// Row 79 is a length of time, but neither its caption nor its share text names the unit. Find out
// how the value is used before changing its meaning or its value text.
const Option kHall[] = {
    {77, "c77", "", "ارسال پيامک به عروس", F::Flag, "0", "ارسال پيامک به عروس", Mode::Batched, 0, "", {}},
    {78, "c78", "", "ارسال پيامک به داماد", F::Flag, "0", "ارسال پيامک به داماد", Mode::Batched, 0, "", {}},
    {79, "E79", "", "مدت زمان تاييد قرارداد", F::Integer, "0", "مدت زمان تاييد قرارداد", Mode::Batched, 0, "", {}},
};
// Rows 84 and 85 belong together by their texts: 84 is membership through a purchase ceiling, and
// 85 is the amount of that ceiling. The amount is F::Rule and not F::Integer, so it does not
// follow changes made for the integer rows.
const Option kClub[] = {
    {83, "c83", "", "ارسال پيام براي مشتريان باشگاه", F::Flag, "0", "ارسال پيام براي مشتريان باشگاه", Mode::Batched, 0, "", {}},
    {84, "c84", "", "عضويت در باشگاه با سقف مبلغ خريد", F::Flag, "0", "عضويت در باشگاه با سقف خريد", Mode::Batched, 0, "", {}},
    {85, "E85", "", "", F::Rule, "0", "سقف خريد براي عضويت در باشگاه", Mode::Batched, 0, "", {}},
    {86, "C86", "", "فعال بودن باشگاه مشتريان", F::Flag, "0", "فعال بودن باشگاه مشتريان", Mode::Batched, 0, "", {}},
    {604, "c604", "", "اعمال تخفيف براي اعضا باشگاه", F::Flag, "0", "اعمال تخفيف براي اعضا باشگاه", Mode::Batched, 0, "", {}},
};
const Option kGold[] = {
    {91, "c91", "", "عيار مرجع", F::Integer, "0", "عيار مرجع", Mode::Batched, 0, "", {}},
};
// Row 631 is an income code but of kind F::Rule, like 637 in kCars, while other income codes such
// as 583 and 584 in kHotel are F::Code. A change made for F::Code alone does not reach these two.
const Option kAgency[] = {
    {631, "daramadAjansGhadimi_edt", "", "نام درامد", F::Rule, "0", "کد درآمد سود رجیستری", Mode::Batched, 0, "", {}},
};

// The order of the pages is the order of options(), and so it also decides which row wins in
// byControl() when a control name occurs twice. std::size() takes the count from the array itself,
// so adding a row to a table needs no change here. A new table, however, is unknown to pages(),
// options(), find() and the text cache until it has an entry in this list.
const Page kPages[] = {
    {"عمومي", kGeneral, std::size(kGeneral)},
    {"فروش > ساده", kSales, std::size(kSales)},
    {"فروش > سريع", kFastSales, std::size(kFastSales)},
    {"برگشت", kReturns, std::size(kReturns)},
    {"پيش فاکتور", kProforma, std::size(kProforma)},
    {"خريد", kPurchases, std::size(kPurchases)},
    {"ارزی", kCurrency, std::size(kCurrency)},
    {"حسابداري", kAccounting, std::size(kAccounting)},
    {"خزانه داری", kTreasury, std::size(kTreasury)},
    {"سفارش کالا", kOrders, std::size(kOrders)},
    {"پروژه", kProjects, std::size(kProjects)},
    {"تعميرات", kRepairs, std::size(kRepairs)},
    {"ترازو (باسکول)", kScales, std::size(kScales)},
    {"نمايشگر شماره تلفن", kCallerDisplay, std::size(kCallerDisplay)},
    {"پيامک", kSms, std::size(kSms)},
    {"ارتباط با سایت", kOnlineStore, std::size(kOnlineStore)},
    {"خريدوفروش خودرو", kCars, std::size(kCars)},
    {"هتل", kHotel, std::size(kHotel)},
    {"بارنامه", kWaybills, std::size(kWaybills)},
    {"وام", kLoans, std::size(kLoans)},
    {"تالار", kHall, std::size(kHall)},
    {"باشگاه مشتريان", kClub, std::size(kClub)},
    {"طلا ", kGold, std::size(kGold)},
    {"آژانس", kAgency, std::size(kAgency)},
};

}

// Decodes the row's list entries from UTF-8 in table order, so an entry keeps its position.
// Nothing is trimmed: the first entry of row 475 comes out as "3 " with its trailing space,
// exactly like the row's value text, and trimming only one of the two would make them differ. A
// row without entries gives an empty list.
QStringList Option::itemTexts() const
{
    QStringList texts;
    // The position of an entry carries meaning, so none may be skipped or sorted. In row 627, of
    // kind F::IndexPlus1, the value text "6" fits the sixth entry, index 5, whose text is the
    // row's own caption but for a space.
    for (const char *item : items)
        texts << QString::fromUtf8(item);
    return texts;
}

// Gives the pages in the order of kPages. The pointers lead to constant data that lives as long as
// the program, so a caller may keep them and must not delete them. Only the list around them is
// made anew on each call.
QList<const Page *> pages()
{
    QList<const Page *> all;
    // The loop variable has to be a reference. With a copy, &p would be the address of a local
    // that is gone after the pass, and the list would hold dangling pointers.
    for (const Page &p : kPages)
        all << &p;
    return all;
}

// Flattens the pages into one list: all rows of the first table, then those of the second, and so
// on. It starts with code 10, goes from 696, the last of kGeneral, to 25, the first of kSales, and
// ends with 631. The result is thus in page order and not sorted by code. The pointers are the
// table rows themselves, which is what lets name() and shareText() find them in the cache.
QList<const Option *> options()
{
    QList<const Option *> all;
    // p.rows points to the first row of the page's table and does not know its length, so p.count
    // is the only bound. This is why the counts in kPages are taken with std::size() and not
    // written by hand: a count too high would read past the table, and one too low would silently
    // drop its last rows.
    for (const Page &p : kPages)
        for (std::size_t i = 0; i < p.count; ++i)
            all << &p.rows[i];
    return all;
}

// Looks the code up by walking the pages in turn and returns the first row that has it. For
// find(25) it passes over all of kGeneral and stops at the first row of kSales. The codes are
// unique across the tables, so the order does not affect the result; a row added with a code
// already in use would be hidden behind the earlier one or hide the later one. There is no index
// as in byControl(), so each call costs a walk.
const Option *find(int code)
{
    // The codes rise within a table but not from one table to the next, since 696 is followed by
    // 25. The search therefore cannot stop at the first larger code, nor can it be turned into a
    // binary search over the whole catalogue.
    for (const Page &p : kPages)
        for (std::size_t i = 0; i < p.count; ++i)
            if (p.rows[i].code == code)
                return &p.rows[i];
    // A code that stands in no table, such as 40, ends here after every row has been compared.
    // Callers must test for null before reading the row.
    return nullptr;
}

namespace {
// The catalogue rows' control names and descriptions, decoded once: a save reads every row's.
struct Decoded {
    // name is decoded from the row's main control and share from its share text. The second
    // control's name is not part of the cache.
    QString name, share;
};

// Maps the address of a row to its decoded texts. The address is the key because control names
// repeat: rows 543 and 545 are both p3_fast_cmb, and a map by name would merge them and lose one
// of their share texts. The map covers exactly the rows reachable through kPages.
const QHash<const Option *, Decoded> &decoded()
{
    // The static is filled on the first call, once even when several threads arrive together, and
    // later calls only read it. The code that fills it must not call Option::name() or
    // shareText(): they call decoded() in turn and would enter this initialisation again while it
    // is still running. That is why the fields are decoded directly here.
    static const QHash<const Option *, Decoded> texts = [] {
        QHash<const Option *, Decoded> h;
        // The key is the row's place in its table, the same pointer that options(), find() and
        // byControl() hand out. A row got from any of them is therefore found by its own address
        // in name() and shareText().
        for (const Page &p : kPages)
            for (std::size_t i = 0; i < p.count; ++i)
                h.insert(&p.rows[i], {QString::fromUtf8(p.rows[i].control), QString::fromUtf8(p.rows[i].share)});
        return h;
    }();
    // The map is const and lives until the program ends, so the reference stays valid, and so do
    // iterators taken from it. name() and shareText() rely on this: they call decoded() twice and
    // compare an iterator from the first call with the end from the second.
    return texts;
}
}

// Gives the main control's name, for a catalogue row from the cache. Returning the cached QString
// shares its data, so no UTF-8 is decoded again when a save goes through all the rows. The cache
// affects only the cost and not the result.
QString Option::name() const
{
    const auto it = decoded().constFind(this);
    // An Option copied by value has another address than its table row and is not in the map; its
    // own field is then decoded on each call, so the answer is still right. The test is also what
    // keeps the end iterator from being dereferenced. Hold rows by pointer or reference to benefit
    // from the cache.
    return it != decoded().constEnd() ? it->name : QString::fromUtf8(control);
}

// Works as name() does, for the share text. The text is returned as the table has it, outer spaces
// included, so a comparison with text from elsewhere must not trim just one side. It is not a
// unique key: 380 and 686 share one text, as do 311 and 312.
QString Option::shareText() const
{
    // Whichever of name() and shareText() is called first builds the map for both, so the cost of
    // decoding every row falls on that one call.
    const auto it = decoded().constFind(this);
    return it != decoded().constEnd() ? it->share : QString::fromUtf8(share);
}

// Finds the row a control belongs to, whether as its main or its second control, through an index
// built on the first call. Names are compared exactly, capitals included. Two names may give the
// same row: "Rad1" and "Rad2" both lead to 302, and a caller who needs to know which of them
// matched has to compare with name() or secondName() itself.
const Option *byControl(const QString &control)
{
    // Filling the index calls options() and name(), so the text cache is built first if it does
    // not exist yet. The reverse does not happen, because decoded() reads kPages itself; keep it
    // so, as two statics that needed each other would never finish initialising.
    static const QHash<QString, const Option *> index = [] {
        QHash<QString, const Option *> h;
        // The rows come in catalogue order, and each enters its main control and then its second
        // one before the next row is looked at. The second control of an earlier row thus takes
        // precedence over the main control of a later row.
        for (const Option *o : options()) {
            // QHash::insert() replaces the value of a key that is already there, so without this
            // test the last row would win instead of the first, and p3_fast_cmb would lead to 545
            // rather than 543.
            if (!h.contains(o->name()))
                h.insert(o->name(), o);
            // second is read as a C string, so a row with no second control must have "" there and
            // not a null pointer, which this test would dereference. The first half also keeps the
            // missing second names from entering the index as an empty key, which a control
            // without a name would then match. The order of the two tests spares building a
            // QString for those rows.
            if (*o->second && !h.contains(o->secondName()))
                h.insert(o->secondName(), o);
        }
        return h;
    }();
    // value() gives a null pointer for a name that is not in the index. That is the answer for a
    // control that belongs to no option, so callers going through a form's controls must expect it
    // and test for it.
    return index.value(control);
}

}
