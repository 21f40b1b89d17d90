/*
 * Holds the ribbon's default tabs, tool bars, buttons and pictures as constant tables and writes
 * them to the database. The tables are linked by number: a tool bar names its tab, and a button
 * list names its tool bar. Buttons are listed by action name and become numbers through
 * ActionTable, so a name in the lists must match one there. The rewrite empties the three menu
 * tables and fills them again in one transaction, tabs first, then tool bars, then buttons. The
 * counts are taken from the same constant tables.
 */
#include "core/MenuRows.h"
#include "core/ActionTable.h"
#include "core/db/Connections.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <cstring>

namespace {

// One main_menu row. The captions are UTF-8 bytes and must be read with fromUtf8; the action names
// further down are plain ASCII and are read as Latin-1.
struct TabRow {
    // Written to both srl_main_menu and index_main_menu, so changing it moves the tab as well as
    // renaming its key.
    int srl;
    const char *caption;
};
// One group_menu row, a tool bar on a tab.
struct GroupRow {
    int srl;
    // The srl of a row in kTabs; nothing here checks that it exists.
    int tab;
    const char *caption;
    // Goes to compact_image_index as it stands and, unlike a button's picture, never passes
    // through defaultImage.
    int compactImage;
};
// A tool bar's buttons by action name, in their order.
struct GroupButtons {
    // The srl of a row in kGroups, written to srl_group_menu of each button in the list.
    int group;
    // Names separated by spaces. The split drops empty parts, so a doubled space does no harm, but
    // a name cannot contain one.
    const char *actions;
};
// An exception to the rule that an action's picture has the number of its position. The first row
// with a matching name wins, so a second row for the same action would have no effect.
struct ImageRow {
    const char *action;
    int image;
};

// Key and position of every tab are the first number; tabs 7 and 8 share a caption.
constexpr TabRow kTabs[] = {
    {1, "تعاريف عناوين"},
    {2, "بازرگاني"},
    {3, "خزانه داري"},
    {4, "انبارداري"},
    {5, "توليد"},
    {6, "حسابداري"},
    {7, "گزارشات بازرگاني"},
    {8, "گزارشات بازرگاني"},
    {9, "گزارشات حساب اشخاص"},
    {10, "گزارشات انبار"},
    {11, "گزارشات خزانه داري"},
    {12, "گزارشات مديريتي - تحليلي"},
    {13, "گزارش فصلي دارايي"},
    {14, "تنظيمات"},
    {15, "ابزار"},
    {16, "امکانات"},
    {17, "آژانس"},
    {18, "بيمه"},
    {19, "هتل"},
    {20, "کشتارگاه"},
    {21, "باشگاه مشتريان"},
    {22, "پروژه"},
    {23, "نمايشگاه اتومبيل"},
    {24, "صندوق قرض الحسنه"},
    {25, "عامليت سيمان"},
    {26, "ضايعات"},
    {27, "طلا"},
    {28, "تالار"},
    {29, "حقوق و دستمزد"},
    {30, "موتور"},};

// Key and position are the first number; auto_position is 1 in every row.
constexpr GroupRow kGroups[] = {
    {1, 1, "اشخاص", 1},
    {2, 1, "کالاها", 4},
    {3, 1, "تعاريف اطلاعات پايه", 5},
    {4, 1, "اطلاعات اول دوره", 16},
    {5, 2, "بازرگانی", 17},
    {6, 3, "خزانه داري", 26},
    {7, 4, "انبارداری", 41},
    {8, 5, "توليد کالا", 53},
    {9, 5, "تبديل کالا", 57},
    {10, 6, "تعاريف حسابداری", 60},
    {11, 6, "اسناد حسابداری", 63},
    {12, 6, "گزارشات حسابداری", 67},
    {13, 7, "گزارشات بازرگانی", 76},
    {14, 8, "گزارشات بازرگانی", 89},
    {15, 9, "گزارشات حساب اشخاص", 94},
    {16, 10, "گزارشات انبار", 97},
    {17, 11, "گزارشات خزانه داری", 105},
    {18, 12, "گزارشات مديريتی - تحليلی", 108},
    {19, 13, "گزارش فصلی دارايی", 115},
    {20, 14, "تنظيمات", 116},
    {21, 15, "ابزار", 125},
    {22, 16, "امکانات", 138},
    {23, 17, "آژانس", 142},
    {24, 18, "بيمه", 148},
    {25, 19, "هتل", 156},
    {26, 20, "کشتارگاه", 168},
    {27, 21, "باشگاه مشتريان", 173},
    {28, 22, "پروژه", 179},
    {29, 23, "نمايشگاه اتومبيل", 182},
    {30, 24, "صندوق قرض الحسنه", 186},
    {31, 25, "عامليت سيمان", 190},
    {32, 26, "ضايعات", 193},
    {33, 27, "طلا", 195},
    {34, 28, "تالار", 197},
    {35, 29, "تعاریف", 197},
    {36, 30, "عملیات موتور", 197},};

// Tool bar 14 has no button, so the ribbon drops it and hides its tab.
constexpr GroupButtons kButtons[] = {
    {1, "grooh_ashkhas name_ashkhas"},
    {2, "Grooh_Kala moarefi_kala tanzim_vahed moarefi_anbar"},
    {3, "Moarefi_Bank List_DasteChek Cart_Khan Sandooghha marakez_hazineh tarif_arz daryafti_avaldore pardakhti_avaldore Checkque_dar_avaDoreh_act Checkque_Par_checkbook_list Checkque_Pardakhti_avalDoreh_act"},
    {4, "groohhaye_hazineh groohhaye_Daramad Tabaghe_Bandi"},
    {5, "foroosh_kala kharid_kala bargasht_azforoosh bargasht_azkharid pishfactor_forooshkharid sefaresh_kala sabt_factordaemi hazineha daramadha"},
    {6, "daryaft pardakht havale_hesabdari chekhaie_pardakhti chekhaie_daryafti havalehaie_daryafti havalehaie_pardakhti asnad_amanati_daryafti asnad_amanati_pardakhti poshtnevisi_chek fishhaie_naghdi karmozd_bank aghsate_daryafti aghsate_pardakhti bone_karmandi Checkque_dar_Terydoreh Checkque_dar_Resids checkque_Pardakhti_TeyDorh_list_act Checkque_Pardakhti_Resids"},
    {7, "resid_anbar havale_anbar havale_enteghali_anbar anbargardani kasri_ezafebar daftar_amanati sabt_serial_kala factor_hagholamal anabardari_kalaye_amani factor_kalaye_amani tarkhis_kala"},
    {8, "formul_tolid tolid_kala tolid_kalaye_serialdar gozaresh_tolid gozaresh_peymankar_tolid tolid_part"},
    {9, "tabdil_kala_bekala formul_tabdil_yekbechand tabdil_yek_bechand"},
    {10, "codehaye_hesabdari codhaye_hesabdari_derakhti codhaye_hesabdari_otumat Coding_bazargani"},
    {11, "sanad_hesabdari sanad_hesabdari_otumat sanad_eftetahie sanad_ekhtetamie Edgham_Asnad_hesabdari"},
    {12, "gardesh_codhaie_hesabdari daftar_kol daftar_moein daftar_ruzname taraz_azmayeshi_kol tarazname surat_sudzian analiz_hesabha taghsim_sud_saham Gardesh_tafsili dafater_electroniki_export"},
    {13, "g_factorhaye_forush g_factorhaye_kharid factorhaye_forush_hazfshode factorhaye_kharid_hazfshode g_forush_kalayekhas karkard_forush_kala_ba_ashkhas karkard_kharid_kala_ba_ashkhas g_nemodari g_factorha g_karkard_forushandeha g_kala g_bargasht_az_kharid_forush g_vizitorha g_forush_ashkhas g_tajmi_pishfactorha g_askhas_kala_bedun_karkard g_kolye_factorha g_sud g_avvaldore_kalaha Teknesian_report"},
    {15, "g_hesab_moshtarian g_tafsili2_ashkhas g_mande_ashkhas_tarikh_bedehi g_avvaldore_ashkhas gardesh_hesab_tree_ashkhas"},
    {16, "kardex_anbar kardex_riali_anbar mojudi_anbar mojudi_riali_anbar mojudi_koli_anbarha g_serial mojudi_edghami gardesh_serial g_serial_ghadim g_darsadi_forosh mogodi_anbar_arzi Mojudi_shenaseKala Kardex_ShenaseKala_act HavaleAzForosh_avalDorh ResidAzKharid_avalDorh"},
    {17, "gardesh_hesab_sandugh gardesh_hesab_bank g_chekha Gardesh_Chek_daryafity Gardesh_Chek_ParDakhti CartKhan_bank_gardesh"},
    {18, "daftar_ruzane daftar_forush_ruzane bardashti_saham_daran taraznbame_aval_dore tarazname_dore_amalkard hesab_amalkard_sudzian gozaresh_saz"},
    {19, "g_fasli_daraei samane_tejart_export_excel samane_modian"},
    {20, "moshakhasat_sherkat tanzim_entekhab_sherkat karbaran tanzim_andaze_form tanzimat_narmafzar tanzimat_barkod hozur_ghiab tanzimat_chap_barkod act_Connect_clients"},
    {21, "daftar_telefon mashin_hesab daftar_yadavari baygani_etelaat bazyabi_etelaat tabadol_etelaat karkar_karbaran peygiri_ruzane sabt_peygiri payamak tabdil_database_mobile daftar_yadasht azadsazi_hafeze nameha morattab_sazi connectToTavrik365"},
    {22, "kalaye_daghi sabt_baskul sanad_mobile sanad_tamirat sanad_motor hoghugh_dastmozd Azhans Emdad_Khodro BaskolV2 run_robot_telegramBale"},
    {23, "darkhast_bilit darkhast_hotel registeri anbar_bilit gozareshat rezerv"},
    {24, "sabt_anva_bime sabt_sherkathaye_bime sabt_bime_name sodoor_kode_bime karmozd_bazaryab karmozd tanzimat_Bime afrad_bime_shode Karmozd_Bime Baygani_Madarek"},
    {25, "Group_Otaghha otaghha Emkanat_Hotel Service_Hotel Khadamat_Hotel ashkhas_hamrahan paziresh Hotel_Desktop g_otagh g_rak g_taghvim g_otaghha_barasas_mah"},
    {26, "shahrha mashinha keraye_mashin ranande sabt_koshtar"},
    {27, "ravesh_emtiazdehi ravesh_kasr_emtiaz rotbe_bandi_emtiazat takhsis_emtiaz_berial g_emtiazat g_rotbe_moshtarian tabdil_emtiazbe_Rial"},
    {28, "proje tarif_hazinehaye_proje g_budje contract_project project_DailyWork project_statement"},
    {29, "sefaresh_forush_khodro sefaresh_kharid_khodro gholname kharid_forush_khodro Ezafat_khodro_list sahamdaran_report_khodro karshenas_khodro_report"},
    {30, "tarif_vam vam zamenin g_vam"},
    {31, "havale_kharid elam_bar forush_siman"},
    {32, "barname g_barnameha"},
    {33, "factor_tala gheymat_ruzane_tala"},
    {34, "goruh_meno meno bazdid modiryat_taghvim taghvim noe_salon gharadad list_gharardadha control_keyfiyat analiz"},
    {35, "Salary_info_company Salary_mange_taghvim Salary_taghvim Salary_maliat_list Salary_advance_list Salary_define_vam Salary_mazaya_mamuriat Salary_mamuriat Salary_Personel_gharadad Salary_Type_Estekhdam Salary_Hokem_mazaia_kosor Salary_Types_calculate Salary_Hokm_kargozini salary_fish salary_hozur Salary_Mosaedeh Salary_VamStaff Salary_installment"},
    {36, "motor_info motor_barname motor_deleted_barname motor_haveleh"},};

// Buttons whose picture is not their action's position.
constexpr ImageRow kImages[] = {
    {"otaghha", 167},
    {"Emkanat_Hotel", 160},
    {"Khadamat_Hotel", 165},
    {"Hotel_Desktop", 158},
    {"sabt_koshtar", 212},
    {"g_serial_ghadim", 102},
    {"Coding_bazargani", 60},
    {"BaskolV2", 139},
    {"g_darsadi_forosh", 206},
    {"Salary_info_company", 206},
    {"Salary_mange_taghvim", 200},
    {"Salary_taghvim", 201},
    {"Salary_maliat_list", 108},
    {"Salary_advance_list", 15},
    {"Salary_define_vam", 187},
    {"Salary_mazaya_mamuriat", 49},
    {"Salary_mamuriat", 95},
    {"Salary_Personel_gharadad", 203},
    {"Salary_Type_Estekhdam", 204},
    {"Salary_Hokem_mazaia_kosor", 188},
    {"Salary_Types_calculate", 187},
    {"Salary_Hokm_kargozini", 190},
    {"contract_project", 18},
    {"project_DailyWork", 186},
    {"project_statement", 213},
    {"act_Connect_clients", 94},
    {"mogodi_anbar_arzi", 186},
    {"salary_fish", 67},
    {"salary_hozur", 211},
    {"motor_info", 219},
    {"motor_barname", 220},
    {"motor_deleted_barname", 221},
    {"samane_tejart_export_excel", 57},
    {"Ezafat_khodro_list", 223},
    {"sahamdaran_report_khodro", 188},
    {"samane_modian", 57},
    {"motor_haveleh", 224},
    {"connectToTavrik365", 59},
    {"Salary_Mosaedeh", 188},
    {"Salary_VamStaff", 186},
    {"Salary_installment", 196},
    {"Gardesh_tafsili", 160},
    {"Gardesh_Chek_daryafity", 225},
    {"Gardesh_Chek_ParDakhti", 226},
    {"tolid_part", 54},
    {"Teknesian_report", 188},
    {"CartKhan_bank_gardesh", 7},
    {"Mojudi_shenaseKala", 100},
    {"Kardex_ShenaseKala_act", 103},
    {"gardesh_hesab_tree_ashkhas", 227},
    {"run_robot_telegramBale", 228},
    {"karshenas_khodro_report", 118},
    {"Checkque_dar_avaDoreh_act", 15},
    {"Checkque_dar_Terydoreh", 15},
    {"Checkque_dar_Resids", 212},
    {"Checkque_Par_checkbook_list", 6},
    {"Checkque_Pardakhti_avalDoreh_act", 16},
    {"checkque_Pardakhti_TeyDorh_list_act", 16},
    {"Checkque_Pardakhti_Resids", 212},
    {"dafater_electroniki_export", 194},
    {"HavaleAzForosh_avalDorh", 103},
    {"ResidAzKharid_avalDorh", 190},};

// The 1-based position of an action, looked up by name; 0 stands for a name the table does not
// have. That 0 is no position, and defaultImage must not be given it.
int actionIndex(const QString &name)
{
    const ActionRow *row = ActionTable::find(name.toLatin1().constData());
    return row ? row->index : 0;
}

// Runs a prepared statement once for each position in its bound lists. The lists must therefore be
// equally long, and all the values for one row stand at the same position in each of them. The
// error text is copied only when the caller passed somewhere to put it.
bool run(QSqlQuery &q, QString *error)
{
    if (q.execBatch())
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

}

namespace MenuRows {

bool isEmpty()
{
    QSqlQuery q(mainConnection());
    // A query that fails gives false, the same as a filled table, so a missing table or a closed
    // connection is not taken for an empty menu.
    return q.exec(QStringLiteral("SELECT 1 FROM main_menu LIMIT 1")) && !q.next();
}

// The number of main_menu rows a rewrite installs, fixed when the program is built.
int tabCount() { return int(std::size(kTabs)); }
int groupCount() { return int(std::size(kGroups)); }
// Splits the lists the same way writeDefaults does, so the result is the number of btn_menu rows
// it inserts. The first two tool bars add 2 and 4, which makes 6 after them.
int buttonCount()
{
    int n = 0;
    for (const GroupButtons &g : kButtons)
        n += QString::fromLatin1(g.actions).split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
    return n;
}

// Looks the action's name up among the exceptions and otherwise gives the index back. "motor_info"
// gets 219 wherever it stands in the action table; an unlisted action at position 42 gets 42. The
// index must lie between 1 and the size of the action table, because row index - 1 is read without
// a check.
int defaultImage(int index)
{
    const ActionRow &row = ActionTable::rows()[index - 1];
    // Compared as text and with letter case; == would compare the two pointers.
    for (const ImageRow &image : kImages)
        if (std::strcmp(image.action, row.name) == 0)
            return image.image;
    return index;
}

// The copied QSqlDatabase is a handle to the same connection, so the transaction covers whatever
// else runs on it meanwhile. Each stage starts only if the one before succeeded, and every failure
// after the start ends in the rollback at the bottom.
bool writeDefaults(QSqlDatabase db, QString *error)
{
    // Nothing has been changed at this point, so there is nothing to roll back.
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    // The && stops at the first DELETE that fails, so q.lastError() below belongs to that one. The
    // tables are emptied whole: rows the user added or rearranged go too.
    bool ok = q.exec(QStringLiteral("DELETE FROM main_menu")) && q.exec(QStringLiteral("DELETE FROM group_menu"))
              && q.exec(QStringLiteral("DELETE FROM btn_menu"));
    if (!ok && error)
        *error = q.lastError().text();

    if (ok) {
        // One list for each column, filled in step, as execBatch wants them.
        QVariantList srl, caption;
        for (const TabRow &t : kTabs) {
            srl << t.srl;
            caption << QString::fromUtf8(t.caption);
        }
        q.prepare(QStringLiteral("INSERT INTO main_menu (srl_main_menu, index_main_menu, caption_main_menu) VALUES (?, ?, ?)"));
        // The placeholders are filled in the order of the calls, which must follow the column
        // list. The same list is bound twice because key and position are equal: tab 3 is stored
        // as (3, 3, its caption).
        q.addBindValue(srl);
        q.addBindValue(srl);
        q.addBindValue(caption);
        ok = run(q, error);
    }
    if (ok) {
        QVariantList srl, tab, caption, image, autoPosition;
        for (const GroupRow &g : kGroups) {
            srl << g.srl;
            tab << g.tab;
            caption << QString::fromUtf8(g.caption);
            image << g.compactImage;
            // The value is the same in every row, but it still needs a list as long as the others.
            autoPosition << 1;
        }
        q.prepare(QStringLiteral("INSERT INTO group_menu (srl_group_menu, srl_main_menu, index_group_menu, compact_caption, "
                                 "compact_image_index, auto_position) VALUES (?, ?, ?, ?, ?, ?)"));
        // Tool bar 6 on tab 3 with picture 26 is stored as (6, 3, 6, caption, 26, 1): its number
        // is bound both as key and as position.
        q.addBindValue(srl);
        q.addBindValue(tab);
        q.addBindValue(srl);
        q.addBindValue(caption);
        q.addBindValue(image);
        q.addBindValue(autoPosition);
        ok = run(q, error);
    }
    if (ok) {
        // Key, position and action are the action's position; within a tool bar that keeps
        // the buttons in action-list order.
        QVariantList index, group, image;
        for (const GroupButtons &g : kButtons) {
            for (const QString &name : QString::fromLatin1(g.actions).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                // This number becomes the row's key, so an action may stand in one tool bar only;
                // listing it in a second would give two rows the same srl_btn_menu.
                const int i = actionIndex(name);
                index << i;
                group << g.group;
                image << defaultImage(i);
            }
        }
        q.prepare(QStringLiteral("INSERT INTO btn_menu (srl_btn_menu, srl_group_menu, index_btn_menu, action_index, image_index) "
                                 "VALUES (?, ?, ?, ?, ?)"));
        // The action's position is bound three times, as key, order and action. If "motor_info"
        // stands at position n, its row is (n, 36, n, n, 219).
        q.addBindValue(index);
        q.addBindValue(group);
        q.addBindValue(index);
        q.addBindValue(index);
        q.addBindValue(image);
        ok = run(q, error);
    }
    // A commit that fails falls through to the rollback as well; only a successful one gives true.
    if (ok && db.commit())
        return true;
    // With ok still true the commit was what failed, and its error is on the connection. Otherwise
    // *error already holds the text of the failed statement and must not be overwritten. It is
    // read before the rollback, which may replace the connection's last error.
    if (ok && error)
        *error = db.lastError().text();
    // Undoes the deletes together with any inserts, so the previous menu is back.
    db.rollback();
    return false;
}

}
