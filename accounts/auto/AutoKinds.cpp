// The automatic voucher's kind steps and header boxes, in the form's order.
#include "accounts/auto/AutoKinds.h"

namespace autovoucher {

// Drives both halves of the form: the Tsanadauto constructor makes a box for each row, and
// SpeedButton1Click walks the rows from top to bottom and calls the collector for the ticked ones.
// Row order is therefore collecting order. The list is built on the first call and lives as long
// as the program, so callers may keep the reference and its text pointers.
const QList<KindStep> &kindSteps()
{
    // Codes are picked by position and follow no pattern: step 8 takes 20 with a date limit, 21
    // with a number limit and 19 with none, while step 1 takes 0, 1 and 9. The two arrays differ
    // in steps 18 and 36 alone, the rows that also carry a second caption: step 18 without a limit
    // runs 51 under the old cheque model and 195 under the new. Step 4 is the one row with a
    // second box, so Chekdar and Chekdar_new lead to the same codes.
    static const QList<KindStep> steps = {
    {1, "Chfroosh", "", "فاكتورهای فروش", "", "commerce", {0, 1, 9}, {0, 1, 9}},
    {2, "enteghali_ch", "", "حواله انتقالي بين انبار", "", "treasury", {145, 146, 147}, {145, 146, 147}},
    {3, "Chkharid", "", "فاكتورهای خريد", "", "commerce", {2, 3, 10}, {2, 3, 10}},
    {4, "Chekdar", "Chekdar_new", "چک های دريافتي", "", "received cheques", {4, 5, 11}, {4, 5, 11}},
    {5, "Chekpar", "", "چک های پرداختی", "", "paid cheques", {6, 7, 12}, {6, 7, 12}},
    {6, "dar", "", "سند های دريافت", "", "treasury", {13, 14, 15}, {13, 14, 15}},
    {7, "par", "", "سند های پرداخت", "", "treasury", {16, 17, 18}, {16, 17, 18}},
    {8, "havale", "", "حواله های حسابداری", "", "treasury", {20, 21, 19}, {20, 21, 19}},
    {9, "hav_d", "", "حواله های دريافتي", "", "treasury", {23, 24, 22}, {23, 24, 22}},
    {10, "hav_p", "", "حواله های پرداختي", "", "treasury", {26, 27, 25}, {26, 27, 25}},
    {11, "barf", "", "فاکتورهای برگشت از فروش", "", "commerce", {29, 30, 28}, {29, 30, 28}},
    {12, "sayerdar", "", "درآمدها", "", "treasury", {32, 33, 31}, {32, 33, 31}},
    {13, "karmozd", "", "کارمزدهای بانک", "", "treasury", {35, 36, 34}, {35, 36, 34}},
    {14, "fish", "", "فيش های نقدی", "", "treasury", {38, 39, 37}, {38, 39, 37}},
    {15, "chhazin", "", "هزينه ها", "", "treasury", {41, 40, 42}, {41, 40, 42}},
    {16, "chvosolchdn", "", "وصول چک های دريافتی به صورت نقدی", "", "received cheques, old model", {43, 44, 45}, {43, 44, 45}},
    {17, "chvosolchdb", "", "وصول چک های دريافتی واريز به بانک", "", "received cheques, old model", {46, 47, 48}, {46, 47, 48}},
    {18, "chvosolchp", "", "پاس شدن چک های پرداختی", "چک های پرداختی وصول شده", "paid cheques", {49, 50, 51}, {193, 194, 195}},
    {19, "bargchek", "", "برگشت چک های دريافتي", "", "received cheques, old model", {52, 53, 54}, {52, 53, 54}},
    {20, "bargchekhzuser", "", "برگشت به مشتري چک های دريافتي", "", "received cheques, old model", {55, 56, 57}, {55, 56, 57}},
    {21, "chekp_barghashti_ch", "", "برگشت چک های پرداختي ", "", "paid cheques, old model only", {58, 59, 60}, {58, 59, 60}},
    {22, "barg_kharid", "", "فاکتورهای برگشت از خريد", "", "commerce", {61, 62, 63}, {61, 62, 63}},
    {23, "kharjchek", "", "خرج چک دريافتی", "", "received cheques, old model", {64, 65, 66}, {64, 65, 66}},
    {24, "Bime_CHX", "", "بيمه نامه", "", "insurance", {67, 68, 69}, {67, 68, 69}},
    {25, "PerInf_CHX", "", "مانده اول دوره اشخاص", "", "opening", {70, 72, 71}, {70, 72, 71}},
    {26, "kala_aval_ch", "", "موجودی اول دوره کالاها", "", "opening", {144, 143, 144}, {144, 143, 144}},
    {27, "Bank_CHX", "", "مانده دوره اول بانک ها", "", "opening", {73, 74, 75}, {73, 74, 75}},
    {28, "ChekAval_CHX", "", "چک دريافتي اول دوره", "", "opening", {76, 77, 78}, {76, 77, 78}},
    {29, "ChekpAval_CHX", "", "چک پرداختی اول دوره", "", "opening", {79, 80, 81}, {79, 80, 81}},
    {30, "Tolid_CHX", "", "توليد", "", "production and repairs", {82, 83, 84}, {82, 83, 84}},
    {31, "tabdil_ch", "", "تبديل", "", "production and repairs", {148, 149, 150}, {148, 149, 150}},
    {32, "AnbarReceiptSell_CHX", "", "حواله انبار(هزينه)", "", "production and repairs, never shown", {85, 86, 87}, {85, 86, 87}},
    {33, "AnbarReceipt_CHX", "", "رسيد انبار", "", "production and repairs, never shown", {88, 89, 90}, {88, 89, 90}},
    {34, "Gest_CHX", "", "اقساط دريافتي", "", "treasury", {91, 92, 93}, {91, 92, 93}},
    {35, "Gestp_CHX", "", "اقساط پرداختي", "", "treasury", {94, 95, 96}, {94, 95, 96}},
    {36, "ReturnedCheckP_CHX", "", "برگشت از مشتري چک های پرداختي ", "چک های پرداختی مسترد شده", "paid cheques", {97, 98, 99}, {196, 197, 198}},
    {37, "GiveAgainChack_CHX", "", "دريافت مجدد چک های دريافتي", "", "received cheques, old model", {100, 101, 102}, {100, 101, 102}},
    {38, "khodro_kharid", "", "خريد خودرو", "", "car dealership", {103, 104, 105}, {103, 104, 105}},
    {39, "Ezafat_khodro_kharid", "", "اضافات خرید خودرو", "", "car dealership", {163, 164, 165}, {163, 164, 165}},
    {40, "khodro_Karshenas", "", "کارشناس خودرو", "", "car dealership", {214, 215, 216}, {214, 215, 216}},
    {41, "khodro_forosh", "", "فروش خودرو", "", "car dealership", {106, 107, 108}, {106, 107, 108}},
    {42, "gholname", "", "قولنامه خودرو", "", "car dealership", {112, 113, 114}, {112, 113, 114}},
    {43, "Comision_gholname", "", "کمیسیون قولنامه", "", "car dealership", {167, 166, 168}, {167, 166, 168}},
    {44, "tamirat", "", "تعميرات", "", "production and repairs", {109, 110, 111}, {109, 110, 111}},
    {45, "bargchekkharj", "", "برگشت از مشتری چک های دریافتی خرج شده", "", "received cheques, old model", {115, 116, 117}, {115, 116, 117}},
    {46, "Ajans", "", "رجيستري آژانس", "", "travel agency", {118, 119, 120}, {118, 119, 120}},
    {47, "ajans_Belit", "", "آژانس (درخواست بليت)", "", "travel agency", {121, 122, 123}, {121, 122, 123}},
    {48, "ajans_hotel", "", "آژانس (درخواست هتل)", "", "travel agency", {124, 125, 126}, {124, 125, 126}},
    {49, "chproject", "", "هزينه های پروژه", "", "projects", {127, 128, 129}, {127, 128, 129}},
    {50, "chsellproject", "", "قرداد فروش پروژه", "", "projects", {130, 131, 132}, {130, 131, 132}},
    {51, "karmozd_bazaryab", "", "کارمز بازارياب", "", "insurance", {133, 134, 135}, {133, 134, 135}},
    {52, "Karmozd_Namayandegi", "", "کارمزد نمايندگی", "", "insurance", {136, 137, 138}, {136, 137, 138}},
    {53, "sandogh_a_ch", "", "مانده اول دوره صندوق ها", "", "opening", {139, 140, 141}, {139, 140, 141}},
    {54, "checkdaman", "", "اسناد امانتی دریافتی", "", "trust documents", {151, 152, 153}, {151, 152, 153}},
    {55, "checkpaman", "", "اسناد امانتی پرداختی", "", "trust documents", {154, 155, 156}, {154, 155, 156}},
    {56, "ChekdamanBar", "", "برگشت اسناد امانتی دریافتی", "", "trust documents", {157, 158, 159}, {157, 158, 159}},
    {57, "CheckpamanBar", "", "برگشت اسناد امانتی پرداختی", "", "trust documents", {160, 161, 162}, {160, 161, 162}},
    {58, "ch_Ft_SendToBankResid", "", "چک واگذاری به بانک", "", "received cheques, new model", {169, 170, 171}, {169, 170, 171}},
    {59, "ch_Ft_PasWithCashResid", "", "وصول نقدی چک دریافتی", "", "received cheques, new model", {172, 173, 174}, {172, 173, 174}},
    {60, "ch_Ft_PasWithBankResid", "", "وصول بانکی چک دریافتی", "", "received cheques, new model", {175, 176, 177}, {175, 176, 177}},
    {61, "ch_Ft_BounchedResid", "", "چک دریافتی برگشتی", "", "received cheques, new model", {178, 179, 180}, {178, 179, 180}},
    {62, "ch_Ft_SpendResid", "", "چک دریافتی خرج شده", "", "received cheques, new model", {181, 182, 183}, {181, 182, 183}},
    {63, "ch_Ft_ReturnedResid", "", "چک دریافتی عودت شده", "", "received cheques, new model", {184, 185, 186}, {184, 185, 186}},
    {64, "ch_Ft_ReturedSpendedResid", "", "چک دریافتی مسترد شده", "", "received cheques, new model", {187, 188, 189}, {187, 188, 189}},
    {65, "ch_Ft_SendResid", "", "چک دریافتی منتقل شده به صندوق", "", "received cheques, new model", {190, 191, 192}, {190, 191, 192}},
    {66, "Chekdar_new_informal", "", "چک های دريافتي انتظامی", "", "received cheques, new model", {199, 200, 201}, {199, 200, 201}},
    {67, "Chekdar_new_ReturnInformal", "", "چک دریافتی انتظامی عودت شده", "", "received cheques, new model", {202, 203, 204}, {202, 203, 204}},
    {68, "ChekPar_new_informal", "", "چک های پرداخت انتظامی", "", "paid cheques, new model only", {205, 206, 207}, {205, 206, 207}},
    {69, "ChekPar_new_ReturnInformal", "", "چک پرداختی انتظامی مسترد شده", "", "paid cheques, new model only", {208, 209, 210}, {208, 209, 210}},
    {70, "Exit_hazine_project", "", "خروج کالا به پروژه", "", "projects", {211, 212, 213}, {211, 212, 213}},
    };
    return steps;
}

// This list and those below have external linkage because the included header declares them
// extern; a const at namespace scope is otherwise private to its file. FormCreate shows these
// boxes in installation mode 2 and hides them in the others. The group's header box is in the list
// too, so it appears and disappears with its members.
const QStringList kInsuranceBoxes = {"Bime_CHX", "karmozd_bazaryab", "Karmozd_Namayandegi", "chAllBoxBime"};
// Shown in installation mode 3, header box included.
const QStringList kTravelBoxes = {"Ajans", "ajans_hotel", "ajans_Belit", "chAllBoxBongahAjand"};
// Shown in installation modes 4 and 5, header box included.
const QStringList kProjectBoxes = {"chproject", "chsellproject", "Exit_hazine_project", "chAllBoxProject"};
// Visibility follows carTabShown, taken from TFmainActions in the constructor, and not the
// installation mode. A new car box must be added here as well as to kindSteps(), or FormCreate
// leaves its visibility at the default whatever the tab says.
const QStringList kCarBoxes = {"khodro_kharid", "Ezafat_khodro_kharid", "khodro_forosh", "khodro_Karshenas", "gholname",
                               "Comision_gholname", "chAllBoxBongah"};
// FormCreate gives this list and the next opposite visibility, so one of the two sets is shown at
// a time. The cheque header boxes stand in neither list; they change members instead. Chekpar,
// chvosolchp and ReturnedCheckP_CHX are left out as well, because they serve both models.
const QStringList kOldChequeBoxes = {"Chekdar", "chvosolchdn", "chvosolchdb", "bargchek", "bargchekhzuser",
                                     "GiveAgainChack_CHX", "kharjchek", "bargchekkharj", "chekp_barghashti_ch"};
// Chekdar_new has no row of its own in kindSteps(): it is the second box of step 4, whose first
// box is in the old list. Changing the model swaps the box the user sees while the step stays the
// same.
const QStringList kNewChequeBoxes = {"Chekdar_new", "ch_Ft_SendToBankResid", "ch_Ft_PasWithCashResid",
                                     "ch_Ft_PasWithBankResid", "ch_Ft_BounchedResid", "ch_Ft_SpendResid",
                                     "ch_Ft_ReturnedResid", "ch_Ft_ReturedSpendedResid", "ch_Ft_SendResid",
                                     "Chekdar_new_informal", "Chekdar_new_ReturnInformal", "ChekPar_new_informal",
                                     "ChekPar_new_ReturnInformal"};
// No header box lists these two, and CheckBox2Click passes over hidden boxes, so neither path
// ticks them. Their steps 32 and 33 still have rows and run if the boxes are ticked by name.
const QStringList kNeverShownBoxes = {"AnbarReceiptSell_CHX", "AnbarReceipt_CHX"};
// FormCreate disables these whatever their visibility, so a box can be on screen and still refuse
// a tick: setBox turns it down and applyHeader clears it. The list holds the insurance, car,
// travel and project members and tamirat, but not their header boxes; ticking chAllBoxTamirat
// therefore ticks Tolid_CHX and leaves tamirat empty.
const QStringList kNotPostedBoxes = {"Bime_CHX", "karmozd_bazaryab", "Karmozd_Namayandegi", "khodro_kharid",
                                     "Ezafat_khodro_kharid", "khodro_Karshenas", "khodro_forosh", "gholname", "Comision_gholname",
                                     "tamirat", "Ajans", "ajans_Belit", "ajans_hotel", "chproject", "chsellproject",
                                     "Exit_hazine_project"};

// Holds the rules applyHeader reads when a header box changes. It joins the common members with
// either the old-model or the new-model list, by the session's cheque model. Names must match the
// boxes the constructor creates, since an unknown one would add an empty box to the map without an
// error. No box stands under two headers, so the order in which CheckBox2Click goes through them
// does not change the result.
const QList<HeaderBox> &headerBoxes()
{
    using R = MemberRule;
    // The three brace groups of a row are common, old-model and new-model members. The received
    // cheques header has no common ones: it sets eight boxes under the old model and eleven under
    // the new. enteghali_ch and tabdil_ch are WhenEnabled because FormCreate switches them by
    // setting 384; WhenShown marks members whose whole panel may be hidden.
    static const QList<HeaderBox> headers = {
        {"chAllBoxEftetahei", "افتتاحیه",
         {{"PerInf_CHX", R::Always}, {"kala_aval_ch", R::Always}, {"Bank_CHX", R::Always}, {"sandogh_a_ch", R::Always},
          {"ChekAval_CHX", R::Always}, {"ChekpAval_CHX", R::Always}}, {}, {}},
        {"chAllBoxCheckPardakhti", "چک های پرداختی",
         {{"Chekpar", R::Always}, {"chvosolchp", R::Always}, {"ReturnedCheckP_CHX", R::Always},
          {"chekp_barghashti_ch", R::Always}},
         {}, {{"ChekPar_new_ReturnInformal", R::Always}, {"ChekPar_new_informal", R::Always}}},
        {"chAllBoxCheckDardakhti", "چک های دریافتی", {},
         {{"Chekdar", R::Always}, {"chvosolchdn", R::Always}, {"chvosolchdb", R::Always}, {"bargchek", R::Always},
          {"bargchekhzuser", R::Always}, {"GiveAgainChack_CHX", R::Always}, {"kharjchek", R::Always},
          {"bargchekkharj", R::Always}},
         {{"ch_Ft_PasWithCashResid", R::Always}, {"ch_Ft_SendToBankResid", R::Always}, {"Chekdar_new", R::Always},
          {"ch_Ft_PasWithBankResid", R::Always}, {"ch_Ft_BounchedResid", R::Always}, {"ch_Ft_SpendResid", R::Always},
          {"ch_Ft_ReturnedResid", R::Always}, {"ch_Ft_ReturedSpendedResid", R::Always}, {"ch_Ft_SendResid", R::Always},
          {"Chekdar_new_informal", R::Always}, {"Chekdar_new_ReturnInformal", R::Always}}},
        {"chAllBoxBazargani", "بازرگانی",
         {{"Chfroosh", R::Always}, {"Chkharid", R::Always}, {"barf", R::Always}, {"barg_kharid", R::Always}}, {}, {}},
        {"ChAllAsnadAmanati", "اسناد امانتی",
         {{"checkdaman", R::Always}, {"ChekdamanBar", R::Always}, {"checkpaman", R::Always}, {"CheckpamanBar", R::Always}},
         {}, {}},
        {"chAllBoxKhazanedari", "خزانه داری",
         {{"dar", R::Always}, {"par", R::Always}, {"chhazin", R::Always}, {"sayerdar", R::Always}, {"karmozd", R::Always},
          {"fish", R::Always}, {"Gest_CHX", R::Always}, {"Gestp_CHX", R::Always}, {"hav_d", R::Always},
          {"hav_p", R::Always}, {"havale", R::Always}, {"enteghali_ch", R::WhenEnabled}}, {}, {}},
        {"chAllBoxTamirat", "تولید و تعمیرات",
         {{"Tolid_CHX", R::Always}, {"tamirat", R::Always}, {"tabdil_ch", R::WhenEnabled}}, {}, {}},
        {"chAllBoxBongah", "نمایشگاه اتومبیل",
         {{"gholname", R::WhenShown}, {"Comision_gholname", R::WhenShown}, {"khodro_kharid", R::WhenShown},
          {"Ezafat_khodro_kharid", R::WhenShown}, {"khodro_forosh", R::WhenShown}, {"khodro_Karshenas", R::WhenShown}},
         {}, {}},
        {"chAllBoxBongahAjand", "آژانس",
         {{"Ajans", R::WhenShown}, {"ajans_hotel", R::WhenShown}, {"ajans_Belit", R::WhenShown}}, {}, {}},
        {"chAllBoxProject", "پروژه",
         {{"chproject", R::WhenShown}, {"chsellproject", R::WhenShown}, {"Exit_hazine_project", R::WhenShown}}, {}, {}},
        {"chAllBoxBime", "بیمه",
         {{"Bime_CHX", R::WhenShown}, {"karmozd_bazaryab", R::WhenShown}, {"Karmozd_Namayandegi", R::WhenShown}}, {}, {}},
    };
    return headers;
}

// SpeedButton1Click clears sabtasnad before collecting and spares the rows whose noesanad equals
// one of these texts. It binds at(0) and at(1) to two placeholders, so the list must keep two
// entries, and a third would have no effect until the statement gets another placeholder.
QStringList lastingRecordKinds()
{
    // These must equal the stored noesanad letter for letter, or the rows they protect are
    // deleted. They are not the captions of steps 56 and 57, which contain one more word, so do
    // not build them from the table.
    return {QStringLiteral("برگشت امانتی دریافتی"), QStringLiteral("برگشت امانتی پرداختی")};
}

}
