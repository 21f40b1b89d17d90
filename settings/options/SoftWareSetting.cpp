#include "settings/options/SoftWareSetting.h"
#include "settings/options/CodeFields.h"
#include "settings/options/SettingActions.h"
#include "settings/options/SettingChecks.h"
#include "settings/options/SettingLists.h"
#include "settings/options/SettingPages.h"
#include "settings/options/SettingRules.h"
#include "settings/options/SettingsCatalogue.h"
#include "core/FmainStyles.h"
#include "core/db/CurrentUser.h"
#include "core/db/OutsideDatabase.h"
#include "core/db/Session.h"
#include "core/db/Settings.h"
#include "core/db/SettingsSecretKey.h"
#include "core/db/SmsSettings.h"
#include "core/db/SqlRun.h"
#include "core/db/Transaction.h"
#include "core/db/data.h"
#include "core/db/dataAudit.h"
#include "sales/additions/DefaultSets.h"
#include "sales/additions/DefaultSetsSection.h"

#include <QPrinterInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

QPointer<TSoftWareSetting_FRM> SoftWareSetting_FRM;

using SettingsCatalogue::Form;
using SettingsCatalogue::Mode;
using SettingsCatalogue::Option;
namespace When = SettingsCatalogue::When;

namespace {

const QString kGeneralPage = QStringLiteral("عمومي");

// The default-additions sets and the boxes that write them.
const std::pair<const char *, const char *> kDefaultSetBoxes[] = {
    {"perLine", "ch_avarez_satri"},        {"sales", "EzafatPishfarz_CHX"},
    {"carSale", "EzafatForosh_khodro"},    {"carPurchase", "Ezafat_kharidKhodro"},
    {"purchaseAdditions", "DefultEzafatKharid_CHX"}, {"purchaseLevies", "DefultAvarezKharid_CHX"},
};

// Written where the save's own steps put them, not in the catalogue's pass.
bool writtenElsewhere(int code) { return code == 592 || code == 593 || code == 684 || code == 687 || code == 401; }

int intOf(const QString &text, int fallback = 0)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : fallback;
}

}

TSoftWareSetting_FRM::TSoftWareSetting_FRM(QObject *parent) : TDocumentController(parent)
{
    setObjectName(QStringLiteral("SoftWareSetting_FRM"));
    FormCreate();
}

TSoftWareSetting_FRM::~TSoftWareSetting_FRM() = default;

void TSoftWareSetting_FRM::CallForm(int c) { caller = c; }

QStringList TSoftWareSetting_FRM::items(const QString &control) const
{
    if (lists_.contains(control))
        return lists_.value(control);
    if (const Option *o = SettingsCatalogue::byControl(control))
        return o->itemTexts();
    return {};
}

void TSoftWareSetting_FRM::choose(const QString &on, const QString &off)
{
    setTicked(off, false);
    setTicked(on, true);
}

void TSoftWareSetting_FRM::setTicked(const QString &control, bool on)
{
    const bool was = ticks_.value(control);
    ticks_.insert(control, on);
    if (was != on)
        SettingRules::changed(*this, control);
}

void TSoftWareSetting_FRM::setIndex(const QString &control, int i)
{
    const int was = indexes_.value(control);
    indexes_.insert(control, i);
    if (was != i)
        SettingRules::changed(*this, control);
}

QString TSoftWareSetting_FRM::systemPrinter() const
{
    if (!systemPrinter_)
        systemPrinter_ = QPrinterInfo::defaultPrinterName();
    return *systemPrinter_;
}

void TSoftWareSetting_FRM::FormCreate()
{
    CodeFields::registerSources();
    // C1: the month and day lists of the pro-forma pricing, copied into working tables.
    QSqlDatabase db = connection();
    if (WorkingTable *month = workingTable(QStringLiteral("TMPmonth"), QStringLiteral("id integer NOT NULL, currency double precision")))
        SqlRun::exec(db, QStringLiteral("INSERT INTO %1 (id, currency) SELECT id, currency FROM tbl_month").arg(month->table()), {});
    if (WorkingTable *day = workingTable(QStringLiteral("TMPday"),
                                         QStringLiteral("day integer NOT NULL, idmonth integer NOT NULL, perc double precision, "
                                                        "id integer NOT NULL, starttime char(5), endtime char(5)")))
        SqlRun::exec(db,
                     QStringLiteral("INSERT INTO %1 (day, idmonth, perc, id, starttime, endtime) "
                                    "SELECT COALESCE(day, 0), COALESCE(idmonth, 0), perc, id, starttime, endtime FROM tbl_day")
                         .arg(day->table()),
                     {});
    activePage = kGeneralPage;
    // Controls hidden as designed; the rules that show them come with their own pieces.
    for (const char *name : {"chxOldObjectBuy", "ch_sabt_Resid_az_kharid_auto", "cmb_type_auth", "btn_online_backup", "btnEventDB_log"})
        hidden_.insert(QString::fromUtf8(name));
    // Designed selections of the radio pairs.
    for (const char *name : {"RadioButton2", "ch4080", "Free_RDB", "IsMojudiAnbar_RDB", "KhalesCost_RDB", "PercentTakhfif_RDB",
                             "RadioButton4", "r1_384", "Rad2", "ch_sendOldTonewChecks"})
        ticks_.insert(QString::fromUtf8(name), true);
    for (const char *name : {"Print1Count_EDT", "Print2Count_EDT", "p3_edt", "Print1Count_fast_EDT", "Print2Count_fast_EDT", "p3_fast_edt"})
        texts_.insert(QString::fromUtf8(name), QStringLiteral("1"));
    indexes_.insert(QStringLiteral("tedad_cmb"), 0);
    SettingRules::designed(*this);
}

void TSoftWareSetting_FRM::ShowPagesByInstallation()
{
    // F17: what the installation kind shows; the page rules of the installations come later.
    const int kind = session().SoftwareType;
    show(QStringLiteral("ch72"), kind == 14);
    enable(QStringLiteral("page:آژانس"), kind == 17);
    show(QStringLiteral("page:وام"), kind == 22);
    show(QStringLiteral("page:طلا "), kind == 19);
    enable(QStringLiteral("page:فروش > ساده"), kind != 18);
    enable(QStringLiteral("page:خريد"), kind != 18);
    enable(QStringLiteral("page:برگشت"), kind != 18);
    show(QStringLiteral("TakhfifType_RDB"), kind != 6);
    SettingPages::apply(*this, SettingPages::current());
}

bool TSoftWareSetting_FRM::CheckBeforeSave() { return SettingChecks::run(*this); }
bool TSoftWareSetting_FRM::LoadDetailFields() { return SettingLists::loadDetailFields(*this, SettingLists::Details::General); }
bool TSoftWareSetting_FRM::LoadOrderDetailFields() { return SettingLists::loadDetailFields(*this, SettingLists::Details::Order); }
bool TSoftWareSetting_FRM::LoadKalaOrderDetailInfo()
{
    return !shown(QStringLiteral("page:سفارش کالا")) || SettingLists::loadOrderInformation(*this);
}
bool TSoftWareSetting_FRM::SaveDetailFields() { return SettingLists::saveDetailFields(*this, SettingLists::Details::General); }
bool TSoftWareSetting_FRM::SaveOrderDetailFields() { return SettingLists::saveDetailFields(*this, SettingLists::Details::Order); }
bool TSoftWareSetting_FRM::LoadTouchGroups() { return SettingLists::loadTouchGroups(*this); }
bool TSoftWareSetting_FRM::SaveTouchGroups() { return SettingLists::saveTouchGroups(*this); }
bool TSoftWareSetting_FRM::SaveFontSettings() { return SettingLists::SaveFontSettings(*this); }
bool TSoftWareSetting_FRM::LoadSiteWarehouses() { return SettingLists::loadSiteWarehouses(*this); }
bool TSoftWareSetting_FRM::SaveSiteWarehouses() { return SettingLists::saveSiteWarehouses(*this); }

void TSoftWareSetting_FRM::FormShow()
{
    beforeLoading = true;                                            // F1
    SettingActions::showServerButtons(*this);                        // F3
    activePage = kGeneralPage;                                       // F4
    TSettings::reopenSettingsCache();                                // F5
    layouts.clear();
    QSqlQuery q(connection());
    if (q.exec(QStringLiteral("SELECT id, COALESCE(reptype, '') FROM reportslist WHERE status = 17 ORDER BY id")))
        while (q.next())
            layouts.append({q.value(0).toInt(), q.value(1).toString()});
    QStringList layoutTexts;
    for (const Layout &l : std::as_const(layouts))
        layoutTexts << l.reptype;
    for (const char *name : {"PrintFact_CMB", "Print2Fact_CMB", "p3_cmb", "PrintFact_fast_CMB", "Print2Fact_fast_CMB", "p3_fast_cmb"})
        lists_.insert(QString::fromUtf8(name), layoutTexts);
    if (q.exec(QStringLiteral("SELECT 1 FROM taf2 LIMIT 1")) && q.next()) {   // F6
        ticks_.insert(QStringLiteral("Taf2_CHX"), true);
        enable(QStringLiteral("Taf2_CHX"), false);
        notes_.insert(QStringLiteral("Taf2_CHX"), QStringLiteral("(تا زمانيکه جدول تفصيلي 2 پر باشد اين دکمه غير فعال مي باشد)"));
    }
    if (!LoadKalaOrderDetailInfo())                                  // F7
        tell(QStringLiteral("عمليات نمايش اطلاعات جزئي سفارش کالا به مشکل مواجه شد"), 1);
    defaultSets_ = std::make_unique<TSoftWareSettingDefaultSets>();  // F8
    defaultSets_->FormShow();
    LoadDetailFields();
    LoadOrderDetailFields();
    SettingLists::loadFonts(*this);
    QStringList printers = QPrinterInfo::availablePrinterNames();    // F10
    for (const char *name : {"Printer1Name_EDT", "Printer2Name_EDT", "Printer3Name_EDT", "Printer1Name_fast_EDT",
                             "Printer2Name_fast_EDT", "Printer3Name_fast_EDT"})
        lists_.insert(QString::fromUtf8(name), printers);
    QString styles;                                                  // F11
    TFmainStyles::getstyle(styles);
    QStringList styleNames = styles.split(QLatin1Char('@'), Qt::SkipEmptyParts);
    lists_.insert(QStringLiteral("CB_Style"), styleNames);
    show(QStringLiteral("sath_gey_site_edt"), true);                 // F12
    ShowPagesByInstallation();                                       // F13
    LoadSettingsToForm();
    QString style;
    TSettings::LoadSettings(609, style);
    texts_.insert(QStringLiteral("CB_Style"), style.trimmed().isEmpty() ? QStringLiteral("Windows") : style);
    // F16: the first posted line carries currency amounts.
    if (q.exec(QStringLiteral("SELECT 1 FROM (SELECT bedarz, besarz FROM kol LIMIT 1) k "
                              "WHERE abs(trunc(COALESCE(bedarz, 0))) >= 1 OR abs(trunc(COALESCE(besarz, 0))) >= 1"))
        && q.next()) {
        setTicked(QStringLiteral("Arz_CHX"), true);
        enable(QStringLiteral("Arz_CHX"), false);
    }
    // F18: the rules of lists whose loaded item may be the designed one; the prefix panel then
    // follows its box, which loaded before the scale showed it.
    for (const char *rule : {"ch_CodeDatabaseClick", "bascul_cmbChange", "CMB_ScaleSelectTwoChange", "cmb_type_connect_siteChange",
                             "Ch_prefix_SufixClick"})
        SettingRules::run(*this, QString::fromLatin1(rule));
    const bool vouchers = q.exec(QStringLiteral("SELECT 1 FROM sa WHERE va IN ('B', 'f', 'h', 'i') LIMIT 1")) && q.next();   // F19
    for (const char *name : {"r1_384", "r_384", "l_384"})
        enable(QString::fromUtf8(name), !vouchers);
    activePage = kGeneralPage;                                       // F20
}

void TSoftWareSetting_FRM::LoadSettingsToForm()
{
    show(QStringLiteral("btn_reset_Codeing_ashkhas"), true);         // L1
    show(QStringLiteral("btn_reset_Codeing_Sub_systems"), true);
    for (const Option *o : SettingsCatalogue::options())
        loadOption(*o);
    SettingRules::afterLoad(*this);
    CodeFields::afterLoad(*this);
    loadChequeModel();                                               // L4
    LoadSiteWarehouses();                                            // L5
    LoadTouchGroups();
    SettingLists::loadPriceChanges(*this);                           // L6
    SettingLists::loadOrderCosts(*this);
    show(QStringLiteral("ChViewRemain"), false);
}

void TSoftWareSetting_FRM::loadChequeModel()
{
    const bool old = data && data->IsCurrentHesabOldVersionOfCheckque();
    const bool fresh = !old && data && data->IsCurrentHesabNewVersionOfCheckque();
    bool useNew = session().UseNewChequeModel;
    if (old)
        useNew = false;
    else if (fresh || stored(692) == QLatin1String("1"))
        useNew = true;
    useNew ? choose(QStringLiteral("ch_sendOldTonewChecks"), QStringLiteral("ch_sendOldToOldChecks"))
           : choose(QStringLiteral("ch_sendOldToOldChecks"), QStringLiteral("ch_sendOldTonewChecks"));
    enable(QStringLiteral("ch_sendOldTonewChecks"), !old);
    enable(QStringLiteral("ch_sendOldToOldChecks"), !fresh);
}

QString TSoftWareSetting_FRM::stored(int code, bool *on) const
{
    QString value;
    const bool isOn = TSettings::LoadSettings(code, value);
    if (on)
        *on = isOn;
    return value;
}

int TSoftWareSetting_FRM::layoutId(const QString &reptype) const
{
    for (const Layout &l : layouts)
        if (l.reptype == reptype)
            return l.id;
    return -1;
}

QString TSoftWareSetting_FRM::layoutText(int id) const
{
    for (const Layout &l : layouts)
        if (l.id == id)
            return l.reptype;
    return {};
}

void TSoftWareSetting_FRM::loadOption(const Option &o)
{
    if (o.has(When::WrittenOnly) || o.code == 545)
        return;
    const QString name = o.name();
    if (o.has(When::LoadWhileShown | When::WhileVisible) && !shown(name))
        return;
    bool on = false;
    const QString value = stored(o.code, &on);
    if (o.has(When::LoadWhileOn) && !on)
        return;
    switch (o.form) {
    case Form::Flag: setTicked(name, on); break;
    case Form::FlagExact: setTicked(name, value == QLatin1String("1")); break;
    case Form::Inverted: setTicked(name, !on); break;
    case Form::Index: setIndex(name, intOf(value)); break;
    case Form::IndexPlus1: {
        const int n = intOf(value);
        setIndex(name, (n >= 1 ? n : intOf(o.fallbackText(), 1)) - 1);
        break;
    }
    case Form::Integer:
    case Form::Text:
    case Form::Code: {
        QString shownText = value;
        if (o.has(When::BlankZero) && value.trimmed() == QLatin1String("0"))
            shownText.clear();
        if (o.has(When::Secret)) {
            shownText = TSmsSettings::unprotectSecret(connection(), value);
            if (TSmsSettings::isProtected(value))
                sealed_.insert(name, {shownText, value});
        }
        texts_.insert(name, shownText);
        break;
    }
    case Form::Report: texts_.insert(name, layoutText(intOf(value, -1))); break;
    case Form::Connection: {
        const QString clearText = on ? OutsideDatabase::clear(connection(), value) : QString();
        if (clearText != value)
            sealed_.insert(name, {clearText, value});
        texts_.insert(name, clearText);
        OutsideDatabase::reconnect(name, clearText);   // L2
        break;
    }
    case Form::Rule: SettingRules::load(*this, o, value, on); break;
    }
}

QString TSoftWareSetting_FRM::saveShare(const Option &o) const
{
    if (o.shareText() == QLatin1String("@item")) {
        const QStringList list = o.itemTexts();
        return list.value(index(o.name()));
    }
    return o.shareText();
}

void TSoftWareSetting_FRM::write(int code, const QString &value, const QString &share, bool immediate, bool last)
{
    // Immediate writes wait for the batch while the form saves: one statement writes them all,
    // each appending its row when missing.
    if (immediate && saving_)
        immediate_.append({code, value, share});
    else
        TSettings::SaveSettings(code, value, share, QString(), !immediate, last);
}

void TSoftWareSetting_FRM::writeRow(int code, const QString &value, const QString &share, int status)
{
    const TSettings::Row row{code, value, share, status};
    saving_ ? immediate_.append(row) : TSettings::runSettingsBatch({row});
}

void TSoftWareSetting_FRM::write(const Option &o, const QString &value, const QString &share)
{
    write(o.code, value, share.isNull() ? saveShare(o) : share, o.mode != Mode::Batched);
}

QString TSoftWareSetting_FRM::resealed(const QString &control, const QString &clear, const std::function<QString(const QString &)> &seal) const
{
    // An unchanged secret keeps its stored protected text; a changed one is protected anew.
    const auto it = sealed_.constFind(control);
    return it != sealed_.constEnd() && it->first == clear ? it->second : seal(clear);
}

void TSoftWareSetting_FRM::saveOption(const Option &o)
{
    const QString name = o.name();
    if (o.has(When::WhileVisible) && !shown(name))
        return;
    QString value;
    switch (o.form) {
    case Form::Flag:
    case Form::FlagExact:
        value = ticked(name) ? QStringLiteral("1") : (o.has(When::EmptyWhenOff) ? QString() : QStringLiteral("0"));
        break;
    case Form::Inverted: value = BoolToSettingText(!ticked(name)); break;
    case Form::Index: value = QString::number(index(name)); break;
    case Form::IndexPlus1: value = QString::number(index(name) + 1); break;
    case Form::Integer: value = QString::number(intOf(text(name))); break;
    case Form::Text:
    case Form::Code: {
        value = text(name);
        if (o.has(When::Trimmed))
            value = value.trimmed();
        if (value.trimmed().isEmpty() && o.has(When::KeepWhenEmpty))
            return;
        if (value.trimmed().isEmpty() && o.has(When::ZeroWhenEmpty))
            value = QStringLiteral("0");
        if (o.has(When::BlankZero) && (value.trimmed().isEmpty() || value.trimmed() == QLatin1String("0")))
            value.clear();
        if (o.has(When::EmptyWhileHidden) && !shown(name))
            value.clear();
        if (o.has(When::Secret) && !value.isEmpty()) {
            value = resealed(name, value, [this](const QString &clear) { return TSmsSettings::protectSecret(connection(), clear); });
            if (value.isEmpty())
                throw std::runtime_error("کليد رمزگذاري نصب خوانده نشد");
        }
        break;
    }
    case Form::Report: {
        const int id = layoutId(text(name));
        value = id < 0 ? QStringLiteral("0") : QString::number(id);
        break;
    }
    case Form::Connection: {
        const QString clearText = text(name);
        if (clearText.trimmed().isEmpty())
            return;
        QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false).close() : void();
        value = resealed(name, clearText, [this](const QString &clear) { return OutsideDatabase::protect(connection(), clear); });
        if (value.isEmpty())
            throw std::runtime_error("کليد رمزگذاري نصب خوانده نشد");
        break;
    }
    case Form::Rule: SettingRules::save(*this, o); return;
    }
    const QString parent = o.parentName();
    if (!parent.isEmpty() && !ticked(parent))
        value = o.has(When::ParentText) ? QString() : QStringLiteral("0");
    if (o.has(When::ZeroWhileHidden) && !shown(name))
        value = QStringLiteral("0");
    write(o, value);
}

// S2's part of the save's statement: the two checks of the months' day percentages and times, read
// before the writes, and both tables' writes (a failed check rolls the save back, or its writes
// never run). Float percentages such as 48.8 + 44.9 + 24.3 add up to 117.99999999999999: the total
// is compared rounded to 4 decimals. Rows the lists left as they were are not written again.
void TSoftWareSetting_FRM::addPricingPart(SettingLists::SaveStatement &s) const
{
    if (!ticked(QStringLiteral("ch_CodeDatabase")))
        return;
    const QString day = existingTable(QStringLiteral("TMPday"))->table();
    const QString month = existingTable(QStringLiteral("TMPmonth"))->table();
    // Both checks in one pass over the days, month by month.
    s.read(SettingLists::SaveStatement::Pricing,
           {QStringLiteral("perc::integer"), QStringLiteral("NULL::text"), QStringLiteral("NULL::text"), QStringLiteral("times::integer")},
           QStringLiteral("FROM (SELECT COALESCE(bool_or(m.perc), false) AS perc, COALESCE(bool_or(m.times), false) AS times "
                          "FROM (SELECT round(COALESCE(sum(perc), 0)::numeric, 4) NOT IN (118, 0) AS perc, "
                          "bool_or(COALESCE(trim(starttime), '') IN ('', ':') OR COALESCE(trim(endtime), '') IN ('', ':')) AS times "
                          "FROM %1 GROUP BY idmonth) m) pricing_bad").arg(day));
    s.with(QStringLiteral("pricing_months AS (UPDATE tbl_month m SET currency = t.currency FROM %1 t "
                          "WHERE m.id = t.id AND m.currency IS DISTINCT FROM t.currency)").arg(month));
    s.with(QStringLiteral("pricing_days AS (UPDATE tbl_day d SET perc = t.perc, starttime = t.starttime, endtime = t.endtime FROM %1 t "
                          "WHERE d.id = t.id AND (d.perc, d.starttime, d.endtime) IS DISTINCT FROM (t.perc, t.starttime, t.endtime))").arg(day));
}

// S2: the checks' answers, then codes 593 and 592 (the two tables written by the save's statement).
QString TSoftWareSetting_FRM::saveProformaPricing(const SettingLists::SaveStatement &side)
{
    if (ticked(QStringLiteral("ch_CodeDatabase"))) {
        const QList<QVariantList> bad = side.rowsOf(SettingLists::SaveStatement::Pricing);
        if (bad.isEmpty())
            throw std::runtime_error("pricing checks");
        if (bad.first().at(1).toInt() == 1)
            return QStringLiteral("در قسمت پيش فاکتور مجموع درصد روزهاي هر ماه بايد 118 درصد باشد");
        if (bad.first().at(4).toInt() == 1)
            return QStringLiteral("ساعت هاي روز در پيش فاکتور صحيح وارد نشده اند");
    }
    saveOption(*SettingsCatalogue::find(593));
    saveOption(*SettingsCatalogue::find(592));
    return {};
}

// S4: the log and second-scale connections, written at once; 57 follows in the catalogue's pass.
void TSoftWareSetting_FRM::saveConnections()
{
    for (int code : {684, 687})
        saveOption(*SettingsCatalogue::find(code));
}

void TSoftWareSetting_FRM::saveCatalogue()
{
    // Codes written twice end with the later write: these two first fall to "0".
    write(631, QStringLiteral("0"), SettingsCatalogue::find(631)->shareText(), false);
    write(637, QStringLiteral("0"), SettingsCatalogue::find(637)->shareText(), false);
    for (const Option *o : SettingsCatalogue::options()) {
        if (writtenElsewhere(o->code))
            continue;
        saveOption(*o);
        if (o->code == 314)
            SaveFontSettings();
        if (o->code == 408)
            Error = !SettingLists::saveDetailLists(*this);
        if (o->code == 556)
            SaveTouchGroups();
    }
}

// The default-additions sets whose boxes are ticked.
QStringList TSoftWareSetting_FRM::tickedDefaultSets() const
{
    QStringList sets;
    for (const auto &[set, box] : kDefaultSetBoxes)
        if (ticked(QString::fromUtf8(box)))
            sets << QString::fromUtf8(set);
    return sets;
}

// S6: the ticked default-additions sets, inside the save's transaction; their locks were taken and
// they were read by the save's first statement.
QString TSoftWareSetting_FRM::saveDefaultSets()
{
    if (!defaultSets_)
        return {};
    QString error;
    if (!defaultSets_->saveRead(&error))
        throw std::runtime_error(error.isEmpty() ? std::string("default additions") : error.toStdString());
    return {};
}

// S9: what the program keeps of the saved options.
void TSoftWareSetting_FRM::refreshProgramState()
{
    Tdata::chooseChequeModel(ticked(QStringLiteral("ch_sendOldTonewChecks")));
    CurrentUser.Taf2float = ticked(QStringLiteral("Taf2_CHX"));
    CurrentUser.Taf2PersonEjbar = ticked(QStringLiteral("RadioButton1"));
    CurrentUser.Taf2Person = ticked(QStringLiteral("ch409"));
    CurrentUser.Taf2coffer = ticked(QStringLiteral("Ch407"));
    CurrentUser.Taf2cofferEjbar = ticked(QStringLiteral("ch4081"));
    CurrentUser.KalaExit = ticked(QStringLiteral("KalaExit_chb"));
    CurrentUser.KalaExitCode = intOf(text(QStringLiteral("KalaExit_edt")));
}

void TSoftWareSetting_FRM::SaveFormToSettings()
{
    if (saving_)
        return;
    saving_ = true;
    SettingRules::run(*this, QStringLiteral("taf2Click"));
    QSqlDatabase db = connection();
    TSettings::clearSettingsBatch();                                 // S1
    TSettings::collectWrites();
    immediate_.clear();
    SettingLists::SaveStatement side;
    // BEGIN goes with the save's first statement, COMMIT with its batch: one round trip each.
    Transaction work(db, Transaction::Inside::Savepoint, Transaction::Start::WithFirstStatement);
    const SettingsSecretKey::Scope keyOnce;   // the secrets protected below read the key once
    QString refusal;
    try {
        if (!work.began())
            throw std::runtime_error(db.lastError().text().toStdString());
        // The side tables of S2, S3, S5 and S8: what their steps read (working tables) and their
        // writes. The installation's key is read with them, for the secrets protected below.
        addPricingPart(side);
        SettingLists::addSaveParts(*this, side);
        side.read(SettingLists::SaveStatement::InstallationKey,
                  {QStringLiteral("NULL::integer"), QStringLiteral("(%1)::text").arg(TSmsSettings::sharedKeyText())});
        // One save at a time per company: the side tables are emptied and filled again, and a
        // second save's emptying, reading before the first's commit, would leave both saves' rows.
        // With the default sets shown, the same statement then takes the sets' locks and reads
        // them for S6, and reads the side's rows; the side's writes then run in the batch's
        // statement, after the lock. Without them the side runs as a statement of its own.
        const QString saveLock = QStringLiteral("hashtext('settings save'), hashtext(current_schema())");
        QString lockError;
        QList<QVariantList> read;
        // The batch's statement, holding the side's writes, planned once per connection as the
        // side's statement of its own was: generic plans for the rest of the save.
        const QStringList reads = side.readParts() << QStringLiteral(
            "SELECT -2, NULL::integer, NULL::integer, NULL::text, NULL::numeric, NULL::numeric, NULL::integer, NULL::integer, "
            "NULL::integer, NULL::integer, set_config('plan_cache_mode', 'force_generic_plan', true)");
        const QStringList opening = work.opening();
        if (!(defaultSets_ ? defaultSets_->read(tickedDefaultSets(), saveLock, &lockError, reads, &read, opening)
                           : SqlRun::execKeptRows(db, QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(saveLock), {}, nullptr,
                                                  &lockError, {opening, {}})))
            throw std::runtime_error(lockError.toStdString());
        side.readAnswers(read);
        QString chequeError;
        if (!SettingChecks::dropBlankCheques(*this, db, &chequeError))
            throw std::runtime_error(chequeError.toStdString());
        // A refusal below rolls the side's writes back with the rest.
        QString sideError;
        if (!defaultSets_ && !side.run(db, &sideError))
            throw std::runtime_error(sideError.toStdString());
        saveStatement_ = &side;
        for (const QVariantList &key : side.rowsOf(SettingLists::SaveStatement::InstallationKey))
            TSmsSettings::keepSharedKey(db, key.at(2).toString());
        refusal = saveProformaPricing(side);                         // S2
        if (refusal.isEmpty() && !SaveSiteWarehouses())              // S3
            refusal = QStringLiteral("-");
        if (refusal.isEmpty()) {
            saveConnections();                                       // S4
            saveCatalogue();                                         // S5, S7, S8
            // A refused detail list (its message shown) leaves every setting as it was.
            if (Error)
                throw std::invalid_argument("-");
            saveDefaultSets();                                       // S6
            const Option *last = SettingsCatalogue::find(401);       // S11: the last write, then the batch
            TSettings::SaveSettings(last->code, BoolToSettingText(ticked(last->name())), saveShare(*last), QString(), true, false);
            // The batch's statement ends with COMMIT (its failure thrown as the batch's).
            if (defaultSets_) {
                QList<QVariantList> written;
                TSettings::runSettingsBatch(immediate_, side.writeItems(), side.writeRows(), &written, work.closing());
                side.writeAnswers(written);
                // The fonts' rows came with the batch's: noted now.
                SaveFontSettings();
            } else {
                TSettings::runSettingsBatch(immediate_, {}, {}, nullptr, work.closing());
            }
            work.kept(true);
            immediate_.clear();
        }
    } catch (const std::invalid_argument &) {
        refusal = QStringLiteral("-");
    } catch (const std::exception &e) {
        refusal = QStringLiteral("ذخيره تنظيمات انجام نشد: ") + QString::fromUtf8(e.what());
    }
    if (!refusal.isEmpty()) {
        work.rollback();
        TSettings::clearSettingsBatch();
        TSettings::endCollecting(false);
        TSettings::reopenSettingsCache();
        Error = true;
        if (refusal != QLatin1String("-"))
            tell(refusal, 2);
    } else {
        // S11: the cache takes the rows the save left; the table is not read again.
        TSettings::endCollecting(true);
        refreshProgramState();                                       // S9
    }
    saveStatement_ = nullptr;
    saving_ = false;
}

void TSoftWareSetting_FRM::save_BTNClick()
{
    if (session().FiscalYearReadOnly)                                // B1
        return;
    if (!CheckBeforeSave())                                          // B2
        return;
    Error = false;
    SaveFormToSettings();                                            // B3
    TdataAudit().DaysEvent(436);                                     // B4
    if (!Error) {                                                    // B5
        modalResult = 1;
        closed = true;
        accepted = true;
    }
}

void TSoftWareSetting_FRM::close_BTNClick()
{
    modalResult = 2;
    closed = true;
    accepted = false;
}

bool TSoftWareSetting_FRM::FormKeyDown(int key)
{
    if (key == Qt::Key_Escape) {                                     // K1: the folder panel is not built
        close_BTNClick();
        return true;
    }
    if (key == Qt::Key_F2) {                                         // K2
        save_BTNClick();
        return true;
    }
    return false;
}

void TSoftWareSetting_FRM::PageControl1Change(const QString &page)
{
    activePage = page;
    // P1: the scale database opens when its page is shown; an error is ignored.
    if (page == QLatin1String("ترازو (باسکول)")) {
        const QString scale = text(QStringLiteral("DibalConnection"));
        if (!scale.trimmed().isEmpty())
            OutsideDatabase::open(QStringLiteral("DibalConnection"), scale);
    }
}

void TSoftWareSetting_FRM::FormClose()
{
    // C2: the default-additions images go with their section.
    defaultSets_.reset();
}
