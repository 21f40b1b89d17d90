/*
 * Answers, for a numeric report type, which folder its designs belong in, which designs it offers
 * and whether it is previewed, and supplies built-in templates by source name. The folder table is
 * expanded into a map on first use, and the design list is seeded once and then grows through
 * addDesign. Built-in templates live in a third map, from source name to a function that produces
 * the template: registerBuiltInDesign fills it and builtInDesign calls the function. These maps
 * are shared by the whole program.
 */
#include "reports/DefaultCatalogue.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QSet>
#include <optional>

namespace report::catalogue {

namespace {

// Folder, then the types whose entry writes into it ("a-b" a range).
struct FolderTypes {
    // Used exactly as written, spaces included: type 119's folder ends in a space and so differs
    // from that of 120 to 122.
    const char *folder;
    // Numbers and ranges separated by commas, in the form that expand reads.
    const char *types;
};

// A type should appear in one entry only; if it appeared in two, the later one would win, because
// folders inserts them in this order.
const FolderTypes kFolders[] = {
    {"(72)Gardesh Ashkhas", "2,228"},
    {"(3)kala", "3,258-260"},
    {"(29)Tamirat_khodro", "4,21,51,232"},
    {"(27)Pish Factor", "5,112,125,132,133,168-170,223"},
    {"(33)Asanade Pardakhti", "7,12"},
    {"(32)Asanade Daryafti", "8,11"},
    {"(25)(26)Bargasht", "13,111,126,130,131,296"},
    {"(40)Havale Daryafti", "14,23"},
    {"(41)Havale Pardakhti", "15,16"},
    {"Gozaresh kala", "22"},
    {"Project", "25,37,39,97,124,162,195,250-252"},
    {"(58)Tabdil Kala", "34,115,118,361"},
    {"(81)Gozaresh Kharid Kala Ba Ashkahas", "36"},
    {"(68)Gozaresh factor forosh", "41,147,148,248"},
    {"Gardesh Hesabha", "43,44,101,102"},
    {"Bongah", "45,49,63,146,281-284,326"},
    {"(51) SanadHesabdari", "50,149,217,229,307,358"},
    {"Buy_FRX", "52"},
    {"Sell_FRX", "53"},
    {"(84)Gozaresh Factorha", "54"},
    {"QararDAd Talar", "56"},
    {"(64)Mogoodi Anbar", "60,242,253"},
    {"sabte bime", "61,62"},
    {"(48)Aghsate Daryafti", "64"},
    {"Sefaresh Kala", "68,123,218-220,222"},
    {"kala_daghi", "69,161,225"},
    {"Daste_check", "73"},
    {"(30)Havale Enteghali Anbarha", "74-76,285,286"},
    {"(32) Kasr Va Ezafe Bar", "77"},
    {"Anvae Bime", "78,87"},
    {"Anvae Sherkathaye Bime", "79"},
    {"Sodur Code Bime", "80"},
    {"Karmozd Bazaryab", "81"},
    {"karmozd", "82"},
    {"(28) Amaliat Serial", "83,84"},
    {"Sabt Karmozd Bime", "86"},
    {"(54)gozareshGardeshHesab", "88-91,128,254,263,287-290,297-304,308,309,321-323"},
    {"(80)Gozaresh Forosh Kala Ba Ashkahas", "92,360"},
    {"(63)kardex_riali", "94"},
    {"PersonTaf2", "98"},
    {"Gozaresh_saz_def", "100"},
    {"(18)(38)Check Pardakhti", "103,104"},
    {"(70) Factor Hay Hazf Shodeh", "105"},
    {"(82) Daftar Forosh Ruzane", "106"},
    {"(36)havale", "107,108"},
    {"(49)Aghsate Pardakhti", "109"},
    {"hesabdari", "113,197,291-293"},
    {"(22)Tarife Formul Tolid", "116,117"},
    {"(59)Tolid Kala ", "119"},
    {"(59)Tolid Kala", "120-122"},
    {"(67) Gozaresh Serial", "127,227"},
    {"Gardesh Mande Shakhs", "135,136"},
    {"rasgiri", "137"},
    {"(42)AsnadAmaniDaryafti", "138"},
    {"(43)AsnadAmaniPardakhti", "139"},
    {"(65)Mogudi Riali", "140,141"},
    {"(46)karmozd Bank", "142"},
    {"(47)Daramadha", "143,144,261"},
    {"(78)Gozaresh kar forushande", "145"},
    {"(85)Bardashti_sahamdar", "150"},
    {"(76)daftar_roozane", "151-158,346"},
    {"(29)Tamirat", "159"},
    {"gozaresh_kala_avaldore", "160,359,362"},
    {"Anbar Gardani", "163,164"},
    {"Hotel", "165-167"},
    {"Gozaresh Barname", "171,172"},
    {"Gozaresh Budje", "173"},
    {"(47) Hazine", "174,175,224"},
    {"(48)Aghsat Daryafti", "176"},
    {"(31)Daftar Amani", "177,178"},
    {"(47) DarAmadHa", "179"},
    {"Resid anbar", "180,215"},
    {"Havale anbar", "181"},
    {"(93)tel book", "183"},
    {"(45) FishNaghdi", "185,186"},
    {"(37) HazineHa", "187,262"},
    {"Peygiri rozane", "188"},
    {"tamirat", "194"},
    {"(57)Daftar Rozname", "198"},
    {"Talar", "199"},
    {"FM_TalarContract", "201,204"},
    {"FM_TalarListQS", "202"},
    {"fm_TalarAnalysList", "203"},
    {"printsanad", "206"},
    {"tolid", "207,208"},
    {"kardex", "211"},
    {"Havale_Anbar_tak_FRX", "216"},
    {"Gozaresh Bargashtiha", "221"},
    {"(17)(39)Check Daryafti", "226"},
    {"kalayekhas", "234"},
    {"DelFactKharid", "235"},
    {"frxRkalaKhas", "236"},
    {"Gozaresh_Chekha", "237-239,353-355"},
    {"BaskolV2", "240,241"},
    {"avaldore", "243"},
    {"chap2", "244"},
    {"frxReport1", "245,246"},
    {"bank_frx", "247"},
    {"(255)PoshtNevisiCheck", "255,256"},
    {"(257)Mogudi Arzi", "257"},
    {"salary_prints", "264-272"},
    {"motor_prints", "273,274,276-280"},
    {"motor_printst", "275"},
    {"Tolid_part", "294,295,306"},
    {"TeknesianReportFolder", "305"},
    {"gozareshVisitorha", "310-318"},
    {"shenaseKalaReport", "319,320"},
    {"tahlili", "324,325"},
    {"Chap_check", "327-345,347-352,356,357"},
};

// Turns "3,258-260" into 3, 258, 259, 260. A single number splits into one part that is both first
// and last, so its loop runs once. A range must be written with the smaller number first, else it
// yields nothing.
QList<int> expand(const char *list)
{
    QList<int> out;
    for (const QString &part : QString::fromLatin1(list).split(QLatin1Char(','))) {
        const QStringList ends = part.split(QLatin1Char('-'));
        const int from = ends.first().toInt();
        const int to = ends.last().toInt();
        for (int t = from; t <= to; ++t)
            out << t;
    }
    return out;
}

// Built on the first call and constant afterwards. Being a QMap it is ordered by type, which gives
// types its ascending result.
const QMap<int, QString> &folders()
{
    static const QMap<int, QString> map = [] {
        QMap<int, QString> m;
        for (const FolderTypes &f : kFolders)
            for (int t : expand(f.types))
                m.insert(t, QString::fromUtf8(f.folder));
        return m;
    }();
    return map;
}

// Pairs each name with the title and source at the same index, repeating the last one where those
// lists are shorter: type 2 has four names that share one title and one source. Neither list may
// be empty, since last is evaluated for each name.
QList<Design> named(const QStringList &names, const QStringList &titles, const QStringList &sources)
{
    QList<Design> out;
    for (int i = 0; i < names.size(); ++i)
        out.append({names[i], titles.value(i, titles.last()), sources.value(i, sources.last())});
    return out;
}

// The types whose design the calling form hands over in ReportDefault.
bool takesCallersDesign(int type)
{
    // Between 327 and 362 this leaves out 346, 358 and 360.
    return (type >= 327 && type <= 345) || (type >= 347 && type <= 357) || type == 359 || type == 361 || type == 362;
}

// Meant for types that pass takesCallersDesign; those without a case of their own get the cheque
// printing title.
QString callersTitle(int type)
{
    if (type == 359 || type == 362)
        return QStringLiteral("گزارش کالاي اول دوره");
    if (type == 361)
        return QStringLiteral("گزارش توليد");
    if (type >= 353 && type <= 355)
        return QStringLiteral("گزارش چک ها");
    return QStringLiteral("چاپ چک");
}

// The entries that name their designs; the other entries' designs come from their forms (addDesign).
QHash<int, QList<Design>> &listed()
{
    // Returned by reference and not const, because addDesign adds to this same map.
    static QHash<int, QList<Design>> map = [] {
        QHash<int, QList<Design>> m;
        m.insert(2, named({"Form1Gardesh", "Form2Gardesh", "Form3Gardesh", "Form4Gardesh"}, {"گردش اشخاص"}, {"Tgarde.gardesh_FRX"}));
        m.insert(3, named({"Etelatekala"}, {"اطلاعات کالا"}, {"TForm3.Etelatekala_FRX"}));
        m.insert(22, named({"Reportkala"}, {"گزارش کالا"}, {"TKalaReport_FRM.ReportKala_FRX"}));
        m.insert(43, named({"Kholase"}, {"خلاصه گردش حسابها"}, {"Tkol.GardeshHeab_FRX"}));
        m.insert(44, named({"Tafzili"}, {" تفصيلي گردش حسابها"}, {"Tkol.GardeshHesab2_FRX"}));
        m.insert(50, named({"Sanad Hesabdari"}, {"سند حسابداري"}, {"Tsan.Sanad_FRX"}));
        m.insert(60, named({"Mogoodi Anbar", "Hararati"}, {"موجودي انبار", "موجودي انبار حرارتي"}, {"Tmogodianbarf.MogoodiAnbar_FRX"}));
        m.insert(61, named({"List Aghsat Bime", "List Bime Haye Tamdidi"}, {"ليست اقساط بيمه", "ليست بيمه هاي تمديدي"},
                           {"TF_Bime_Sabt.Report_list_FRX"}));
        // The index ties type, name and title together: i = 2 gives type 90, named tafzili, with
        // the source TGOZHESAB.tafzili_frx.
        const QStringList ledger{"kol", "moein", "tafzili", "tafzili2"};
        const QStringList ledgerTitles{"کل", "معين", "تفصيلي", "تفصيلي2"};
        for (int i = 0; i < 4; ++i)
            m.insert(88 + i, named({ledger[i]}, {ledgerTitles[i]}, {QStringLiteral("TGOZHESAB.") + ledger[i] + QStringLiteral("_frx")}));
        // The same pages with the account restriction on.
        const QStringList restricted{"kolMahdood", "moeinMahdood", "tafziliMahdood", "tafzili2Mahdood"};
        for (int i = 0; i < 4; ++i)
            m.insert(287 + i, named({restricted[i]}, {ledgerTitles[i] + QStringLiteral(" - محدودیت حساب")},
                                    {QStringLiteral("TGOZHESAB.") + restricted[i] + QStringLiteral("_frx")}));
        m.insert(100, named({"Gozaresh_saz"}, {"گزارش ساز"}, {"TfrmDesignReport.frxReport1"}));
        m.insert(240, named({"baskolReport"}, {"چاپ رسید باسکول"}, {"TfrmBaskolV2_list.baskolReport"}));
        // Trial balances: 8, 6, 4 and 2 columns, the same as trees, then the ten-column tree and list.
        const int trial[] = {297, 298, 299, 300, 301, 302, 303, 304, 308, 309};
        // trial, trialNames and trialColumns run in parallel, so a new balance needs an entry in
        // each and a higher loop limit.
        const QStringList trialNames{"8ColTarazAzmayshi", "6ColTarazAzmayshi", "4ColTarazAzmayshi", "2ColTarazAzmayshi",
                                     "8ColTarazAzmayshiTree", "6ColTarazAzmayshiTree", "4ColTarazAzmayshiTree",
                                     "2ColTarazAzmayshiTree", "tenColTarazAzmayshiTree", "10ColTarazAzmayshi"};
        const int trialColumns[] = {8, 6, 4, 2, 8, 6, 4, 2, 10, 10};
        for (int i = 0; i < 10; ++i) {
            // The Tree ending of the name decides the title's suffix: i = 4 is type 301,
            // 8ColTarazAzmayshiTree, titled as eight columns with the tree suffix.
            const bool tree = trialNames[i].endsWith(QStringLiteral("Tree"));
            const QString title = QStringLiteral("ترازآزامایش %1 ستونی").arg(trialColumns[i]) + (tree ? QStringLiteral(" درختی") : QString());
            m.insert(trial[i], named({trialNames[i]}, {title}, {QStringLiteral("TGOZHESAB.") + trialNames[i] + QStringLiteral("_frx")}));
        }
        // Gives each of these types one design with a generated name and no source: type 340 gets
        // Report340, titled with the cheque title and its number.
        for (int t = 327; t <= 362; ++t)
            if (takesCallersDesign(t))
                m.insert(t, {Design{QStringLiteral("Report%1").arg(t), QStringLiteral("%1 %2").arg(callersTitle(t)).arg(t), QString()}});
        // These three must come after the loop, because insert replaces its entry: type 327 ends
        // up with List_check_daryafti_avalDoreh and not Report327.
        m.insert(327, {Design{"List_check_daryafti_avalDoreh", "لیست چک دریافتی اول دوره", QString()}});
        m.insert(334, {Design{"List_check_Pardakhti", "لیست چک پرداختی", QString()}});
        m.insert(353, {Design{"Checkque_FRX", "گزارش کلی چک ها", QString()}});
        return m;
    }();
    return map;
}

// Maps a source name to a function that makes the template on request; an empty optional means
// that it could not be made.
QHash<QString, std::function<std::optional<Template>()>> &builtIns()
{
    static QHash<QString, std::function<std::optional<Template>()>> map;
    return map;
}

}

// An unknown type gives an empty string.
QString folderOf(int type) { return folders().value(type); }

// Types 4 and 159 depend on the software type and are answered before listed is consulted. For
// other types a folder is required first: a type without one has no designs, whatever has been
// added for it.
QList<Design> designsOf(int type, int softwareType)
{
    if (type == 4) {
        if (softwareType == 9)
            return {Design{"Tamirat_FRX", "سند تعميرات", "TPazireshf.Tamirat_FRX"}};
        return {Design{"Tamiratp_FRX", "سند تعميرات", "Ttamirat.Tamirat_FRX"}};
    }
    if (type == 159) {
        if (softwareType == 9)
            return {Design{"rptKarteTamir", "کارت تعمير", "TPazireshf.rptKarteTamir"}};
        return {};
    }
    if (!folders().contains(type))
        return {};
    // value returns an empty list for a type with no entry and, unlike the index operator, does
    // not create one.
    return listed().value(type);
}

QList<int> types() { return folders().keys(); }

// Gives the folder name for a type in three steps: types in none have no such folder, those in
// differing have a name unlike the one in kFolders, and the rest use folderOf. Type 82 thus gives
// Karmozd where folderOf gives karmozd.
QString homeFolderName(int type)
{
    static const QSet<int> none{52, 53, 179, 180, 181, 188, 194, 211, 215, 216, 228, 235, 236, 240, 241, 244, 245, 246, 247, 346};
    static const QHash<int, QString> differing{
        {82, "Karmozd"}, {142, "(46)Karmozd Bank"}, {145, "(78)Gozaresh kar Forushande"}, {150, "(85)Bardashti_Sahamdar"},
        {92, "((80)Gozaresh Forosh Kala Ba Ashkahas"}, {360, "((80)Gozaresh Forosh Kala Ba Ashkahas"},
        {100, "Gozaresh_saz"}, {119, "(59)Tolid Kala"}, {198, "(75)Daftar Roozname"},
        {201, "Talar"}, {202, "Talar"}, {203, "Talar"}, {204, "Talar"},
        {206, "SanadHesabdari"}, {275, "motor_prints"}, {231, "(60)Taraz Azmayeshi Kol"}};
    if (none.contains(type))
        return {};
    // Must come before the fallback. Type 231 has no entry in kFolders, so its name comes from
    // here alone.
    if (differing.contains(type))
        return differing.value(type);
    return folderOf(type);
}

// True for a type that has a folder and is not in direct.
bool previewTests(int type)
{
    static const QSet<int> direct{52, 53, 56, 113, 165, 166, 167, 179, 197, 211, 215, 216, 226, 228, 229, 234, 236,
                                  240, 241, 242, 244, 245, 246, 247};
    // Type 184 has no folder, so the general test below would turn it down.
    if (type == 184)
        return true;
    return folders().contains(type) && !direct.contains(type);
}

// Existence is checked now, but the file is loaded anew on each request, so a file that later
// fails to load gives no template. Registering the same source again replaces the earlier entry.
void registerBuiltInDesign(const QString &source, const QString &resource)
{
    // A resource that is not there registers nothing.
    if (!QFile::exists(resource))
        return;
    builtIns().insert(source, [resource]() -> std::optional<Template> {
        LoadResult r = loadTemplateFile(resource);
        if (!r.ok())
            return std::nullopt;
        // r is local and not used again, so the template is moved out instead of copied.
        return std::move(r.templ);
    });
}

// Wraps a builder that always yields a template in the optional-returning form the map holds.
// build must hold a callable, as it is invoked without a test.
void registerBuiltInDesign(const QString &source, std::function<Template()> build)
{
    builtIns().insert(source, [build = std::move(build)]() -> std::optional<Template> { return build(); });
}

// Makes a new template on each call. On false, out is left as it was, so the caller can keep a
// default in it.
bool builtInDesign(const QString &source, Template &out)
{
    const auto it = builtIns().constFind(source);
    // The end test must come first, since the second one dereferences the iterator.
    if (it == builtIns().constEnd() || !*it)
        return false;
    std::optional<Template> t = (*it)();
    if (!t)
        return false;
    out = std::move(*t);
    return true;
}

// Can be called repeatedly, for example each time a form opens: a design whose templateName is
// already listed for the type is ignored, so the first one stays. The index operator creates the
// list for a type that had none.
void addDesign(int type, const Design &design)
{
    QList<Design> &designs = listed()[type];
    for (const Design &d : designs)
        if (d.templateName == design.templateName)
            return;
    designs.append(design);
}

}
