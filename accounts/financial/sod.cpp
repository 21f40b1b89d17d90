/*
 * Computes the profit and loss statement, holds its figures and display texts, and feeds them to
 * the screen and the printed reports. FormShow starts the computation, which fills figures and, on
 * success, turns them into texts; the window, the report datasets and the layout pages all read
 * those texts, so they show the same amounts. The computed flag guards the way out: print,
 * preview, design and the opening cars' detail do nothing until a computation has succeeded. The
 * layout reports are a separate object that lives between the statement's show and its close.
 */
#include "accounts/financial/sod.h"

#include "accounts/financial/ChoicePrint.h"
#include "accounts/financial/ProfitLossPrint.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/Session.h"
#include "core/values/Amounts.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"
#include "core/values/Tell.h"
#include "reports/DesignReport.h"
#include "reports/FormPrintMarks.h"
#include "reports/ListReport.h"
#include "reports/Report.h"
#include "reports/frmSelectPrint.h"

QPointer<Tsood> sood;
QPointer<Trepchek> repchek;

namespace {

namespace pl = profitloss;

const QString kFailed = QStringLiteral("محاسبه سود و زيان انجام نشد؛ مبلغي نمايش داده نمي شود.");

// The layout form's objects at the start of a page: the statement as shown. A design without
// them (the statement's own) ignores them.
void fillLayoutObjects(report::Report &rep, const Tsood &statement)
{
    rep.setText(QStringLiteral("CompanyName"), report::companyLines(statement.connection()).name);
    rep.setText(QStringLiteral("Today"), solar::today());
    rep.setText(QStringLiteral("RangeLabel"), statement.Label1);
    rep.setText(QStringLiteral("UserName"), CurrentUserName);
    // The first four characters are taken as the year, so the stored date must begin with it.
    rep.setText(QStringLiteral("FiscalYear"), session().FiscalStartDate.left(4));
    rep.setText(QStringLiteral("PrintTime"), Clock::time().toString(QStringLiteral("hh:mm:ss")));
    // The car layout's list serves the goods layout too, so it has to include the goods lines as
    // well.
    for (int line : profitlossprint::layoutLines(true))
        rep.setText(profitlossprint::layoutValue(line), statement.text(pl::Line(line)));
}

}

Tsood::Tsood(QObject *parent) : TDocumentController(parent) {}
Tsood::~Tsood() = default;

bool Tsood::shown(const QString &control) const
{
    for (const pl::LineInfo &i : pl::lines()) {
        if (control != QLatin1String(i.box))
            continue;
        // The two lines with flags of their own are decided before the car test: with
        // isFactorBeHavale off, HavaleNashode stays hidden even when isKhodro is on. A name that
        // matches no line and neither case below counts as shown.
        if (i.line == pl::HavaleNashode)
            return isFactorBeHavale;
        if (i.line == pl::ResidNashode)
            return isFactorBeResid;
        return !i.car || isKhodro;
    }
    if (control == QLatin1String("SpeedButton1"))
        return isKhodro;
    if (control == QLatin1String("Label3"))
        return isKhodro && !allDates;
    return true;
}

bool Tsood::enabled(const QString &control) const
{
    static const QStringList prints = {"BitBtn1", "BitBtn2", "BitBtn4", "SpeedButton1"};
    // Only the four listed buttons wait for a result; the exit button stays usable after a failed
    // computation.
    return computed || !prints.contains(control);
}

void Tsood::FormShow()
{
    // The pointer becomes null when the layout form is deleted, so showing again after a close
    // makes a new one, while a second show without a close keeps the old one.
    if (!repchek)
        repchek = new Trepchek(*this);
    if (allDates)
        hesab_sood();
    else
        hesab_sood1();
}

void Tsood::hesab_sood() { compute(false); }
void Tsood::hesab_sood1() { compute(true); }

void Tsood::compute(bool range)
{
    pl::Request r;
    r.allDates = !range;
    r.d1 = D1;
    r.d2 = D2;
    r.fiscalStart = session().FiscalStartDate;
    r.softwareType = session().SoftwareType;
    r.isKhodro = isKhodro;
    r.isFactorBeHavale = isFactorBeHavale;
    r.isFactorBeResid = isFactorBeResid;
    const pl::Outcome o = profitloss::compute(connection(), r);
    // Texts are emptied before the outcome is checked, so a failed run leaves no amounts of an
    // earlier one on view. The figures are copied even on failure, so code that reads them must
    // check computed first.
    texts = {};
    figures = o.figures;
    computed = o.ok;
    Label3 = range && isKhodro ? QStringLiteral("این مبلغ شامل سهم خرید + سهم اضافات خودروهای موجود پیش از بازه است.") : QString();
    if (!o.ok) {
        tell(kFailed + QLatin1Char('\n') + o.error, mtError);
        return;
    }
    velgol();
}

void Tsood::velgol()
{
    // Reads only the stored figures, so it can be called again to renew the texts without a new
    // computation.
    const QString unit = TAmounts::vahed_pool();
    for (const pl::LineInfo &i : pl::lines())
        texts[i.line] = pl::displayText(i.line, figures[i.line], unit);
}

QString Tsood::QuotedAsColumn(const QString &text, const QString &column, bool last, QVariantList &values)
{
    // The text travels as a bound value, and the order of the values must match the order of the
    // question marks. The column name is written into the SQL as it stands, so it must be a valid
    // identifier. For column x the piece is "CAST(? AS varchar(500)) AS x," or, when last, the
    // same without the comma.
    values << text;
    return QStringLiteral("CAST(? AS varchar(500)) AS ") + column + (last ? QString() : QStringLiteral(","));
}

void Tsood::FillStatementDataset(report::Report &report)
{
    for (const bool car : {false, true}) {
        QStringList pieces;
        QVariantList values;
        QList<const pl::LineInfo *> of;
        for (const pl::LineInfo &i : pl::lines())
            if (i.car == car)
                of << &i;
        // Only the car pass ends its list here. The goods pass still adds four columns, so its
        // last line keeps the comma and name_user closes the list instead; a wrong flag here would
        // break the SELECT.
        for (int n = 0; n < of.size(); ++n)
            pieces << QuotedAsColumn(texts[of[n]->line], QString::fromLatin1(of[n]->column).toLower(), car && n + 1 == of.size(), values);
        if (!car) {
            pieces << QuotedAsColumn(allDates ? QString() : Fromdate, QStringLiteral("aztarikh"), false, values)
                   << QuotedAsColumn(allDates ? QString() : ToDate, QStringLiteral("tatarikh"), false, values)
                   << QuotedAsColumn(solar::today(), QStringLiteral("tarikh_roz"), false, values)
                   << QuotedAsColumn(CurrentUserName, QStringLiteral("name_user"), true, values);
        }
        QList<report::FieldAlias> aliases = car ? profitlossprint::carAliases() : profitlossprint::goodsAliases();
        // The columns above were lowercased, so the aliases' field names are brought to the same
        // case to match them.
        for (report::FieldAlias &a : aliases)
            a.field = a.field.toLower();
        report.setDatasetFromSql(car ? profitlossprint::kCarRows : profitlossprint::kGoodsRows,
                                 QStringLiteral("SELECT ") + pieces.join(QLatin1Char(' ')), values, aliases, connection());
    }
    const report::CompanyLines company = report::companyLines(connection());
    report.setText(QStringLiteral("CompanyName"), company.name);
    report.setText(QStringLiteral("memo24"), company.address);
    report.setText(QStringLiteral("memo25"), company.phone);
}

int Tsood::reportType() const { return isKhodro ? profitlossprint::kCarType : profitlossprint::kGoodsType; }

report::Report &Tsood::statementReport()
{
    // A reference to the slot itself, so the report made below is stored in the member and reused
    // by the next call of the same kind.
    std::unique_ptr<report::Report> &r = isKhodro ? frxSood_zian_khodro : frxSood_zian;
    if (!r) {
        r = std::make_unique<report::Report>();
        r->beforePreview = [](report::Report &rep) { report::addPreviewCaption(rep); };
        r->beforePage = [this](report::Report &rep, int) { fillLayoutObjects(rep, *this); };
    }
    // Template and dataset are set at each call, not just at creation, so a reused report carries
    // the current texts.
    r->setTemplate(isKhodro ? profitlossprint::carTemplate() : profitlossprint::goodsTemplate());
    FillStatementDataset(*r);
    return *r;
}

bool Tsood::throughChoice(bool printing)
{
    if (!computed)
        return false;
    financial::printThroughChoice(statementReport(), printing, isKhodro ? profitlossprint::kCarName : profitlossprint::kGoodsName,
                                  reportType(), profitlossprint::kFolder,
                                  isKhodro ? profitlossprint::kCarTitle : profitlossprint::kGoodsTitle);
    return true;
}

bool Tsood::print() { return throughChoice(true); }
bool Tsood::preview() { return throughChoice(false); }

bool Tsood::design()
{
    if (!computed)
        return false;
    TfrmSelectPrint::runOver(nullptr, statementReport(), reportType());
    return true;
}

void Tsood::ShowQueryInDesigner(const profitloss::Query &query, const QString &caption)
{
    // The user-report runner, embedded: only the rows of this statement, its export and exit.
    TfrmDesignReport runner;
    // The runner is a local object, so nothing may keep hold of it once openSub returns. The
    // query's values go along with its SQL because the text alone lacks its parameters, and a run
    // without a result opens no window.
    runner.queryID = 0;
    runner.fromLoad = true;
    runner.queryText = query.sql;
    runner.embeddedValues = query.values;
    runner.Status = 0;
    runner.caption = QString(10, QLatin1Char(' ')) + caption;
    runner.title = caption;
    runner.DesignReport_New(runner.queryText, 0);
    if (runner.hasResult)
        openSub(QStringLiteral("TfrmDesignReport"), runner);
}

void Tsood::SpeedButton1Click()
{
    if (!computed || figures[pl::KhodroAvalDoreh].isZero())
        return;
    // Only the start of the range matters to this request: d2 and the flags keep their defaults.
    pl::Request r;
    r.allDates = allDates;
    r.d1 = D1;
    r.fiscalStart = session().FiscalStartDate;
    QString caption = QString::fromUtf8(pl::info(pl::KhodroAvalDoreh).caption);
    if (D1 == session().FiscalStartDate)
        caption += QStringLiteral(" تاریخ شروع با تاریخ شروع سال مالی برابر است. ");
    ShowQueryInDesigner(pl::openingCarsQuery(r), caption);
}

void Tsood::registerDesigns() { profitlossprint::registerDesigns(); }

void Tsood::BitBtn3Click()
{
    closed = true;
    // Deleting resets the shared pointer to null, and deleting null is harmless, so closing twice
    // does no damage.
    delete repchek.data();
}

Trepchek::Trepchek(Tsood &statement) : QObject(&statement)
{
    // The car pass fills QuickRep1 and the other QuickRep7. The page callbacks hold a reference to
    // the statement, which is also this object's parent, so the layouts are deleted with it if no
    // close came first.
    for (const bool car : {true, false}) {
        std::unique_ptr<report::Report> &r = car ? QuickRep1 : QuickRep7;
        r = std::make_unique<report::Report>();
        r->setTemplate(profitlossprint::layoutTemplate(car));
        r->beforePage = [&statement](report::Report &rep, int) { fillLayoutObjects(rep, statement); };
    }
}

Trepchek::~Trepchek() = default;
