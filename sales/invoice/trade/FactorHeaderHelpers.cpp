// Small services of the sales invoice's header: the description and via lists, a new
// description kept for next time, amounts and the date spelt out in hints, the received total
// regrouped, the buyer's statement, the quick quantity change and the help page.
#include "core/db/Globals.h"
#include "core/db/LookupServices.h"
#include "core/db/PartyPostings.h"
#include "core/db/SqlRun.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/Pickers.h"
#include "core/values/Amounts.h"
#include "core/values/Dates.h"
#include "sales/invoice/factor.h"

#include <QDesktopServices>
#include <QSqlQuery>
#include <QUrl>

namespace {

QStringList classificationTexts(QSqlDatabase db, const QString &kind, int limit)
{
    QStringList texts;
    QSqlQuery q(db);
    if (SqlRun::exec(q, QStringLiteral("SELECT sharh FROM tabaghehbandi WHERE va = ? LIMIT ?"), {kind, limit}))
        while (q.next())
            texts << q.value(0).toString();
    return texts;
}

const QString kDescriptionKind = QStringLiteral("\\");
const QString kViaKind = QStringLiteral("(");

}

void Tfactor::FillSharhList() { sharhItems = classificationTexts(connection(), kDescriptionKind, 50); }

void Tfactor::FillTavasotList() { tavasotItems = classificationTexts(connection(), kViaKind, 100); }

// A typed text of a classification kind kept for next time when the user says so; compared as
// text, not as a pattern: "%" and "_" match only themselves.
static void keepClassification(Tfactor &f, const QString &kind, const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return;
    QSqlDatabase db = f.connection();
    const bool known = SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM tabaghehbandi WHERE va = ? AND trim(sharh) = ?"),
                                      {kind, text})
                           .toInt()
                       > 0;
    if (known)
        return;
    if (f.ask(QStringLiteral(" اين اطلاعات در بانک وجود ندارد آيا اضافه شود؟ "), 3, 2, 1) == 1)
        SqlRun::exec(db, QStringLiteral("INSERT INTO tabaghehbandi (sharh, va) VALUES (?, ?)"), {text, kind});
}

void Tfactor::sharhExit() { keepClassification(*this, kDescriptionKind, sharh); }

void Tfactor::tavasot_edtExit() { keepClassification(*this, kViaKind, tavasot_edt); }

void Tfactor::tavasot_edtPick()
{
    focus(QStringLiteral("tavasot_edt"));
    PickRequest r{.kind = PickKind::Classification, .search = tavasot_edt};
    r.options[QStringLiteral("tab")] = 64;
    r.options[QStringLiteral("caption")] = QStringLiteral("طبقه بندي توسط");
    const PickedRow p = Pickers::choose(r);
    // The list may have grown in the picker: its first 100 names again.
    FillTavasotList();
    if (p.chosen)
        tavasot_edt = p.name.isEmpty() ? p.code : p.name;
}

void Tfactor::g_dChange()
{
    g_d = TLookupServices::delv(TAmounts::ada2(g_d));
    test_save = false;
}

QString Tfactor::amountHint(const QString &box) const
{
    // Which amount a box's hint spells: its own, the line total for the count, the exact payable
    // (whole) for the payable and both guarantee boxes.
    QString amount;
    if (box == QLatin1String("gabelpardakht") || box == QLatin1String("garanti_edt") || box == QLatin1String("ezafgaranti_edt")) {
        amount = gabelpardakhtreal.roundHalfAwayFromZero(0).toString(0);
    } else {
        const QHash<QString, const QString *> own = {
            {QStringLiteral("man"), &man},        {QStringLiteral("dar_n"), &dar_n},   {QStringLiteral("m_chek"), &m_chek},
            {QStringLiteral("g_d"), &g_d},        {QStringLiteral("mand"), &mand},     {QStringLiteral("mabkol"), &mabkol},
            {QStringLiteral("tedad"), &mabkol},   {QStringLiteral("takhfif"), &takhfif}, {QStringLiteral("This_edt"), &This_edt},
            {QStringLiteral("edtkeraye"), &edtkeraye}, {QStringLiteral("edt_mab_kart_khan"), &edt_mab_kart_khan}};
        const QString *field = own.value(box);
        if (!field)
            return {};
        amount = *field;
    }
    try {
        return TAmounts::farsi_ad(TAmounts::ada2(amount));
    } catch (...) {
        return {};
    }
}

QString Tfactor::edit_dateHint() const
{
    try {
        return TDates::datetofarsi(edit_date);
    } catch (...) {
        return {};
    }
}

void Tfactor::Gardesh_BTNClick()
{
    if (!formPanelEnabled() || !enabled(QStringLiteral("Gardesh_BTN")) || !shown(QStringLiteral("Gardesh_BTN")))
        return;
    if (cod_n.trimmed().isEmpty()) {
        if (enabled(QStringLiteral("cod_n")))
            focus(QStringLiteral("cod_n"));
        tell(QStringLiteral("شخص را وارد کنيد"), 1);
        return;
    }
    QSqlDatabase db = connection();
    if (SqlRun::scalar(db,
                       QStringLiteral("SELECT count(*) FROM kol WHERE %1 AND codkol = ?")
                           .arg(PartyPostings::exactly(QStringLiteral("noa"), PartyPostings::noa::Person)),
                       {cod_n.trimmed().toInt()})
            .toInt()
        == 0) {
        tell(QStringLiteral("اين شخص كاركردي نداشته است "), 0);
        return;
    }
    // The statement window belongs to the account statements; nothing opens until it is registered.
    Gardesh = 10;
    FormRegistry::runRegistered(QStringLiteral("Tkol"), {{QStringLiteral("person"), cod_n.trimmed()},
                                                         {QStringLiteral("title"), n_dar},
                                                         {QStringLiteral("SelectDBGrid"), QStringLiteral("1")},
                                                         {QStringLiteral("ShowGoTo"), QStringLiteral("10")},
                                                         {QStringLiteral("caller"), QStringLiteral("1")}});
}

void Tfactor::OpenQuickQuantity()
{
    QSqlDatabase db = connection();
    if (SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM tmp_factordtl")).toInt() == 0) {
        tell(QStringLiteral("کالايي ثبت نشده است"), 1);
        return;
    }
    if (SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM tmp_factordtl WHERE id = ?"), {currentLine}).toInt() == 0)
        currentLine = SqlRun::scalar(db, QStringLiteral("SELECT max(id) FROM tmp_factordtl")).toInt();
    const QString barcode =
        SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(barcode, '') FROM tmp_factordtl WHERE id = ?"), {currentLine}).toString();
    if (barcode.trimmed().isEmpty())
        return;
    ChangeValueOpen(currentLine);
    emit changed();
}

QString Tfactor::helpPage() { return BaseDir + QStringLiteral("help/factor.html"); }

void Tfactor::LMDCaptionButtons1Click() { QDesktopServices::openUrl(QUrl::fromLocalFile(helpPage())); }
