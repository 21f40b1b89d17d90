// The work-desk template applied after every login: ribbon pages by installation, the desk rows
// of the settings table (whose first eleven are the function keys), actions hidden by mode.
#include "core/Fmain.h"
#include "core/DesktopPages.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Session.h"
#include "core/db/Settings.h"
#include "core/db/TextLog.h"
#include "core/db/Transaction.h"
#include "core/ui/Ribbon.h"

#include <QAction>
#include <algorithm>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>

namespace FmainDesk {

// What the entries' conditions read.
struct DeskContext {
    // deskEntries fills this struct by position, so the order of the four fields has to match the
    // braces there. Swapping the two flags would still compile and quietly choose the wrong rows.
    int mode = 1;
    int type = 0;
    bool page22Shown = false;    // the car-showroom page is visible
    bool page22Exists = false;   // a page of that position was built
    bool modeIn(std::initializer_list<int> modes) const { return std::find(modes.begin(), modes.end(), mode) != modes.end(); }
};

// One candidate desk row: when decides whether it is taken, name and share end up in the columns
// of the same names. Neither text may contain '|', because deskEntries joins them with that
// character and writeDeskRows splits on it.
struct DeskEntry {
    bool (*when)(const DeskContext &);
    const char *name;
    const char *share;
};

// Gives unconditional rows a function of their own, so the loop in deskEntries can call when
// without a null check.
bool always(const DeskContext &) { return true; }
// Types 18, 19 and 22 and a shown page 22 are left out because they have opening rows of their
// own. In mode 1 without page 22, type 0 starts with 23-1 as the sales invoice, while type 19
// starts with 103-1.
bool sale(const DeskContext &c) { return c.modeIn({1, 6}) && !c.page22Shown && c.type != 18 && c.type != 19 && c.type != 22; }
// Tests the type alone, as gold, loans and hall do. A type 18 installation in mode 2 therefore
// gets these rows next to the insurance ones.
bool warehouseLine(const DeskContext &c) { return c.type == 18; }
bool project(const DeskContext &c) { return c.modeIn({4, 5}); }
bool insurance(const DeskContext &c) { return c.mode == 2; }
bool agency(const DeskContext &c) { return c.mode == 3; }
bool gold(const DeskContext &c) { return c.type == 19; }
bool loans(const DeskContext &c) { return c.type == 22; }
// Adds to the sale rows instead of replacing them, since sale does not exclude type 11. In mode 1
// without page 22 the desk then opens with 23-1, 103-1, 104-1, 105-1, 24-1.
bool hall(const DeskContext &c) { return c.type == 11; }
bool carShowroom(const DeskContext &c) { return c.mode == 1 && c.page22Shown; }
bool goods(const DeskContext &c) { return c.modeIn({1, 5, 6}); }
bool stockCard(const DeskContext &c) { return c.modeIn({1, 5}); }
// Asks whether page 22 exists, not whether it is shown, so a hidden page also removes this row. In
// mode 1 with type 15 carContract then supplies 102-1, and the two conditions can never hold
// together.
bool stockList(const DeskContext &c) { return c.modeIn({1, 5}) && !c.page22Exists; }
bool carContract(const DeskContext &c) { return c.mode == 1 && c.page22Exists && c.type == 15; }

// In this order each entry whose condition holds takes the next free code from 100.
const DeskEntry kDeskEntries[] = {
    {sale, "23-1", "فاکتور فروش"},
    {warehouseLine, "23-1", "رسید انبار"},
    {project, "113-1", "پروژه"},
    {insurance, "103-1", "ثبت بيمه نامه"},
    {gold, "103-1", "فاکتور طلا"},
    {loans, "103-1", "انواع وام"},
    {loans, "104-1", "وام"},
    {loans, "105-1", "ضامنين"},
    {hall, "103-1", "بازديد"},
    {hall, "104-1", "قرارداد"},
    {hall, "105-1", "آناليز"},
    {carShowroom, "100-1", "سفارش فروش خودرو"},
    {agency, "108-1", "درخواست بليت"},
    {sale, "24-1", "فاکتور خريد"},
    {warehouseLine, "24-1", "فاکتور خريد"},
    {project, "114-1", "تعريف هزينه های پروژه"},
    {carShowroom, "101-1", "سفارش خريد خودرو"},
    {insurance, "104-1", "صدور کد بيمه"},
    {agency, "109-1", "درخواست هتل"},
    {always, "35-1", "عمليات دريافت"},
    {always, "34-1", "عمليات پرداخت"},
    {always, "39-1", "چکهای دريافتی"},
    {always, "38-1", "چکهای پرداختی"},
    {goods, "13-1", "اطلاعات کالاها"},
    {insurance, "107-1", "ثبت شرکت های بيمه"},
    {agency, "110-1", "رجيستري"},
    {always, "72-1", "گردش اشخاص"},
    {always, "74-1", "گردش بانکها"},
    {always, "37-1", "هزينه ها"},
    {always, "45-1", "فيش نقدی"},
    {always, "36-1", "حواله های حسبداری"},
    {always, "11-1", "اطلاعات اشخاص"},
    {stockCard, "62-1", "كارتكس انبار"},
    {insurance, "105-1", "کارمزد بازارياب"},
    {agency, "111-1", "انبار بليت"},
    {stockList, "64-1", "موجودی انبار"},
    {carContract, "102-1", "قولنامه"},
    {insurance, "106-1", "کارمزد"},
    {agency, "112-1", "گزارشات"},
    {always, "73-1", "گردش صندوق  "},
};
// Change the number together with the table. Even if all forty conditions held, the codes would
// run from 100 to 139, well inside the 100 to 222 that writeDeskRows clears first.
static_assert(std::size(kDeskEntries) == 40);

// The trade and stock actions an insurance installation has no use for.
const char *const kTradeActions[] = {
    "Grooh_Kala", "tanzim_vahed", "moarefi_anbar", "foroosh_kala", "kharid_kala", "bargasht_azforoosh",
    "pishfactor_forooshkharid", "bargasht_azkharid", "sefaresh_kala", "sabt_factordaemi", "sabt_baskul", "sanad_mobile",
    "havale_enteghali_anbar", "daftar_amanati", "factor_kalaye_amani", "kasri_ezafebar", "anbargardani", "kardex_anbar",
    "kardex_riali_anbar", "mojudi_anbar", "mojudi_riali_anbar", "mojudi_koli_anbarha", "g_serial", "g_factorhaye_forush",
    "g_factorhaye_kharid", "factorhaye_forush_hazfshode", "factorhaye_kharid_hazfshode", "daftar_ruzane",
    "g_karkard_forushandeha", "g_forush_kalayekhas", "karkard_forush_kala_ba_ashkhas", "karkard_kharid_kala_ba_ashkhas",
    "daftar_forush_ruzane", "g_nemodari", "g_factorha", "gozaresh_tolid", "g_avvaldore_kalaha", "g_kala",
    "g_bargasht_az_kharid_forush", "g_forush_ashkhas", "mojudi_edghami", "g_tajmi_pishfactorha",
};
// Change the number together with the list; a name lost or pasted twice stops the build.
static_assert(std::size(kTradeActions) == 42);

// What a project installation hides beyond those: the goods and the ledger.
const char *const kLedgerActions[] = {
    "moarefi_kala", "codehaye_hesabdari", "Coding_bazargani", "BaskolV2", "g_darsadi_forosh", "codhaye_hesabdari_otumat",
    "codhaye_hesabdari_derakhti", "sanad_hesabdari", "sanad_hesabdari_otumat", "sanad_ekhtetamie", "sanad_eftetahie",
    "gardesh_codhaie_hesabdari", "analiz_hesabha", "daftar_kol", "daftar_moein", "daftar_ruzname", "taraz_azmayeshi_kol",
};
static_assert(std::size(kLedgerActions) == 17);

// Two workstations logging in at once write the same rows one after the other.
constexpr qint64 kDeskRowsLock = 0x4B44'0164;

}

// Works from its arguments and the table alone, without the database. Mode 2 with type 0 and no
// page 22 gives the eleven unconditional rows and five insurance rows, sixteen in all, which
// writeDeskRows then stores under codes 100 to 115.
QStringList TFmain::deskEntries(int mode, int softwareType, bool page22Shown, bool page22Exists)
{
    using namespace FmainDesk;
    const DeskContext c{mode, softwareType, page22Shown, page22Exists};
    QStringList rows;
    // The position in the result, not in the table, sets the code later: a skipped entry leaves no
    // gap, and moving a table line moves the button.
    for (const DeskEntry &e : kDeskEntries)
        if (e.when(c))
            rows << QString::fromUtf8(e.name) + QLatin1Char('|') + QString::fromUtf8(e.share);
    return rows;
}

// Replaces the stored desk in one transaction, so other connections see either the old rows or the
// new ones. The list must stay within 123 entries: a longer one passes code 222, the end of the
// cleared range, and the 172nd entry would take 271, which is already used for the title row.
bool TFmain::writeDeskRows(const QStringList &entries, QString *error)
{
    QSqlDatabase db = mainConnection();
    Transaction unit(db);
    QSqlQuery q(db);
    // Hands the result through so that calls can be chained with ||, and keeps the query's error
    // text at the moment of failure, before the rollback. A null error pointer is allowed.
    auto run = [&](bool ok) {
        if (!ok && error)
            *error = q.lastError().text();
        return ok;
    };
    if (!unit.began())
        return run(false);
    // Taken before the first UPDATE, so a second workstation waits before it touches a row. The
    // lock belongs to the transaction: commit or rollback releases it, and no unlock call is
    // needed.
    q.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(?)"));
    q.addBindValue(FmainDesk::kDeskRowsLock);
    // The rows are blanked, not deleted, which clears what a longer desk left behind: after
    // sixteen entries, codes 116 to 222 stay null.
    if (!run(q.exec())
        || !run(q.exec(QStringLiteral("UPDATE setting SET name = NULL, share = NULL "
                                      "WHERE code BETWEEN 271 AND 300 OR code BETWEEN 100 AND 222")))) {
        unit.rollback();
        return false;
    }
    // Row 271 first, then the entries from 100; a missing row is added under its code.
    QVariantList codes{271}, names{QStringLiteral("1")}, shares{QStringLiteral("ميز کار")};
    // The three lists must grow in step, because the INSERT pairs them by position. An entry
    // without '|' gets an empty share, as value(1) tolerates the missing part.
    for (int i = 0; i < entries.size(); ++i) {
        const QStringList parts = entries.at(i).split(QLatin1Char('|'));
        codes << 100 + i;
        names << parts.value(0);
        shares << parts.value(1);
    }
    // Builds a PostgreSQL array literal, so one bound text carries a whole column. Quoting every
    // item keeps commas, braces and spaces as plain text. Backslashes are doubled before quotes
    // are escaped; the other way round, the backslashes added for the quotes would be doubled too.
    auto arrayText = [](const QVariantList &values) {
        QStringList items;
        for (const QVariant &v : values)
            items << QLatin1Char('"') + v.toString().replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""))
                         + QLatin1Char('"');
        return QLatin1Char('{') + items.join(QLatin1Char(',')) + QLatin1Char('}');
    };
    q.prepare(QStringLiteral("INSERT INTO setting (code, name, share) "
                             "SELECT * FROM unnest(?::integer[], ?::text[], ?::text[]) "
                             "ON CONFLICT (code) DO UPDATE SET name = EXCLUDED.name, share = EXCLUDED.share"));
    q.addBindValue(arrayText(codes));
    q.addBindValue(arrayText(names));
    q.addBindValue(arrayText(shares));
    // Inserting explicit codes does not advance the sequence behind the code column. It is moved
    // to the highest code here; otherwise a later insert relying on the default could meet an
    // existing row.
    if (!run(q.exec())
        || !run(q.exec(QStringLiteral("SELECT setval(pg_get_serial_sequence('setting', 'code'), "
                                      "GREATEST((SELECT max(code) FROM setting), 1))")))
        || !unit.commit()) {
        unit.rollback();
        return false;
    }
    // Reset only after the commit, when the new rows can be read; a failed write leaves the cache
    // as it was.
    TSettings::resetSettingsCache();
    return true;
}

// The order of the steps matters: the desk rows depend on page 22 as it stands before step 4 may
// hide it, and the desktop comes last because its buttons follow the actions.
void TFmain::FillMizekar()
{
    const int mode = session().InstallationMode;
    const int type = session().SoftwareType;
    TRibbon *ribbon = Tool_Main_Menu;
    // Without a ribbon the page calls do nothing and both page 22 flags become false, but the desk
    // rows are still written.
    auto showPage = [ribbon](int position, bool shown) {
        if (ribbon)
            ribbon->setTabShown(position, shown);
    };
    auto setAction = [this](const char *name, bool visible) {
        if (QAction *a = actionByName(QString::fromLatin1(name)))
            a->setVisible(visible);
    };

    // 1. Ribbon pages and titles.
    showPage(17, mode == 2);
    showPage(16, mode == 3);
    if (mode == 2)
        Label3->setText(QStringLiteral("بيمه"));
    if (mode == 3)
        Label3->setText(QStringLiteral("آژانس"));
    // Modes 4 and 5 share the title and the project page; only mode 4 also loses the trade and
    // ledger actions in step 4.
    if (mode == 4 || mode == 5) {
        Label3->setText(QStringLiteral("پروژه"));
        senf->setText(QStringLiteral("نرم افزار حسابداری ويژه پروژه پيمانکاری"));
        for (const char *name : {"proje", "tarif_hazinehaye_proje", "g_budje"})
            setAction(name, true);
        showPage(21, ribbonPageHasButtons(21));
    } else {
        showPage(21, false);
    }

    // 2 and 3. The desk rows.
    const bool page22Shown = ribbon && ribbon->tabShown(22);
    const bool page22Exists = ribbon && ribbon->Menupage_visible(22);
    if (mode == 1 && page22Shown)
        Label3->setText(QStringLiteral("بنگاه خودرو"));
    // A failed write is logged and the login goes on; the rollback has left the previous desk rows
    // in place.
    QString error;
    if (!writeDeskRows(deskEntries(mode, type, page22Shown, page22Exists), &error))
        writeTextLog(QStringLiteral("FillMizekar"), error);

    // 4. Actions by installation mode.
    if (mode == 2 || mode == 4) {
        for (const char *name : FmainDesk::kTradeActions)
            setAction(name, false);
        // Mode 2 with type 18 keeps these two actions as they are, mode 2 with another type hides
        // them, and mode 4 hides them whatever the type.
        if (mode == 4 || type != 18) {
            setAction("resid_anbar", false);
            setAction("havale_anbar", false);
        }
        if (mode == 4)
            for (const char *name : FmainDesk::kLedgerActions)
                setAction(name, false);
        for (int page : {24, 22, 4})
            showPage(page, false);
    }
    // Has to follow the trade list, which hides both of these actions in modes 2 and 4; the last
    // call wins.
    if (type == 18) {
        setAction("kardex_anbar", true);
        setAction("mojudi_anbar", true);
    }
    // Overrides step 1, which shows page 17 in mode 2. The check on installationCode below
    // overrides page 21 in the same way.
    if (type == 19)
        showPage(17, false);
    if (installationCode == 50)
        showPage(21, false);

    // 5. The desk page's buttons follow the actions: the pages are laid out again as at login
    // (placing the stored buttons twice on one grid would move them), the hidden actions'
    // buttons dropped (Update_Desktop_Btn) and the stored ones placed (Adding_Btn).
    if (Desktop) {
        Desktop->prepareAtLogin();
        Desktop->placeButtons();
    }
}

// Goes from the pager's page through its scroll area to the frames lying directly on the content
// widget. The first frame marked ribbonGroup decides the answer. A missing ribbon, a position out
// of range or a page without a scroll area gives false.
bool TFmain::ribbonPageHasButtons(int position) const
{
    if (!Tool_Main_Menu || position < 0 || position >= Tool_Main_Menu->pager()->count())
        return false;
    auto *scroll = qobject_cast<QScrollArea *>(Tool_Main_Menu->pager()->widget(position));
    if (!scroll || !scroll->widget())
        return false;
    for (QFrame *bar : scroll->widget()->findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly))
        if (bar->property("ribbonGroup").toBool())
            return !bar->findChildren<QToolButton *>().isEmpty();
    return false;
}
