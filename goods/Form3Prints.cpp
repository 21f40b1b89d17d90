// The goods list's prints (the four layouts over the shown rows), the three-per-row print table,
// the picture gallery, the menu buttons and the goods reports of other parts of the program.
#include "goods/Form3.h"
#include "core/FmainReports.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/PermissionFilters.h"
#include "core/db/Permissions.h"
#include "core/db/Session.h"
#include "core/db/Settings.h"
#include "core/db/SqlRun.h"
#include "core/db/TextLog.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/FormRegistry.h"
#include "core/values/Clock.h"
#include "core/values/SolarCalendar.h"
#include "goods/GoodsPrints.h"
#include "reports/FormPrintMarks.h"
#include "reports/Report.h"
#include "reports/frmSelectPrint.h"

#include <QSqlError>
#include <QSqlQuery>

// Guard for the handlers that need a current item: false means the message was already shown, and
// the caller only has to stop.
bool TForm3::currentOrTold()
{
    if (current >= 0 && sql1.rowCount() > 0)
        return true;
    FarsiShowMessage(kNoGoods, mtError);
    return false;
}

void TForm3::Button1Click()
{
    if (currentOrTold())
        droppedMenu = QStringLiteral("create_report");
    emit changed();
}

void TForm3::BitBtn18Click()
{
    if (currentOrTold())
        droppedMenu = QStringLiteral("Print_PPM");
    emit changed();
}

void TForm3::BitBtn52Click()
{
    if (currentOrTold())
        droppedMenu = QStringLiteral("Popup_Excel");
    emit changed();
}

QString TForm3::selectedGroupName() const
{
    // Group 0 is the root of the tree and has no name to look up, so a fixed text for all goods
    // stands in.
    if (group <= 0)
        return QStringLiteral("كليه كالاها");
    QSqlDatabase db = mainConnection();
    return SqlRun::scalar(db, QStringLiteral("SELECT name FROM gkala WHERE code = ?"), {group}).toString();
}

QList<int> TForm3::PreparePriceListGroups() const
{
    QList<int> groups;
    QSqlDatabase db = mainConnection();
    if (group > 0) {
        if (!chxGroupFilter)
            return {group};
        // The filter comes as a comma-separated text of codes. Duplicates are dropped and the rest
        // sorted, so "12,5,12" becomes 5, 12.
        QString tree;
        TPermissionFilters::ReturnGkalaCodeFilter(group, tree);
        for (const QString &code : tree.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!groups.contains(code.toInt()))
                groups << code.toInt();
        std::sort(groups.begin(), groups.end());
        return groups;
    }
    // A failed query leaves the list empty, and the price list then has no rows.
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT code FROM gkala WHERE code > 0 ORDER BY code")))
        while (q.next())
            groups << q.value(0).toInt();
    return groups;
}

QVector<QVector<QVariant>> TForm3::priceListRows(const QStringList &columns) const
{
    QStringList texts;
    for (int g : PreparePriceListGroups())
        texts << QString::number(g);
    QStringList selected;
    // The row fill is computed here and not in the database. NULL keeps its place in the SELECT,
    // so value i of the query still belongs to column i.
    for (const QString &c : columns)
        selected << (c == QLatin1String("rowfill") ? QStringLiteral("NULL") : QStringLiteral("s.") + c);
    // The groups' goods as the list computes them; a user kept to some groups (flag 1299) sees
    // only theirs.
    const bool restricted = Permissions::allowed(1299);
    QSqlQuery q(mainConnection());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1 FROM sptotalobject(0, 0, ?, 0, 0) s WHERE s.gcod > 0 AND s.gcod = ANY (CAST(? AS integer[]))%2 "
                             "ORDER BY s.gcod, s.code")
                  .arg(selected.join(QStringLiteral(", ")),
                       restricted ? QStringLiteral(" AND s.gcod IN (SELECT p.operationcode FROM permission p WHERE p.status = 1 "
                                                   "AND p.operationtype = 4 AND p.usercode = ?)")
                                  : QString()));
    // The values are bound in the order of the question marks: software type, groups, then the
    // user. The groups go as one array text, such as {5,12}; an empty list gives {}, which matches
    // no goods. The user's code is bound only when the restriction added its question mark.
    q.addBindValue(session().SoftwareType);
    q.addBindValue(QLatin1Char('{') + texts.join(QLatin1Char(',')) + QLatin1Char('}'));
    if (restricted)
        q.addBindValue(CurrentUserCode);
    QVector<QVector<QVariant>> data;
    // A failure is logged without a message, and the caller gets an empty list.
    if (!q.exec()) {
        writeTextLog(QStringLiteral("Form3"), q.lastError().text());
        return data;
    }
    // The columns must include rowfill, because its index is used below to write into each line.
    const int fill = int(columns.indexOf(QStringLiteral("rowfill")));
    while (q.next()) {
        QVector<QVariant> line;
        for (int i = 0; i < columns.size(); ++i)
            line << q.value(i);
        // The size is read before the line is added, so the first line (0) gets #FFFFFF, the
        // second (1) #EEF3FA, and so on in turn.
        line[fill] = data.size() % 2 ? QStringLiteral("#EEF3FA") : QStringLiteral("#FFFFFF");
        data << line;
    }
    return data;
}

// Builds the report from the layout's design, the rows and two callbacks that run later, when a
// page or the preview is made. The returned pointer belongs to prints_, so callers must not delete
// it.
report::Report *TForm3::prepareLayout(const QString &component)
{
    const goodsprints::Layout *layout = goodsprints::layout(component);
    if (!layout)
        return nullptr;
    // One report is kept for each layout name and filled again on the next call, so a pointer from
    // an earlier call for the same layout then shows the new rows.
    std::shared_ptr<report::Report> &r = prints_[component];
    if (!r)
        r = std::make_shared<report::Report>();
    r->setTemplate(goodsprints::design(component));
    // The shown rows in the grid's order; the price list reads the goods of its groups itself.
    const QStringList columns = goodsprints::datasetColumns();
    QVector<QVector<QVariant>> data;
    if (component == QLatin1String("frx_list_ghaymat")) {
        data = priceListRows(columns);
    } else {
        data.reserve(sql1.rowCount());
        for (int row = 0; row < sql1.rowCount(); ++row) {
            // The grid's row numbers count the filtered and sorted rows, while rows.value needs
            // the row in the loaded data, so each one is mapped first. Grid row 0 may be loaded
            // row 7.
            const int source = sql1.mapToSource(sql1.index(row, 0)).row();
            QVector<QVariant> line;
            for (const QString &c : columns)
                line << (c == QLatin1String("rowfill") ? QVariant(row % 2 ? QStringLiteral("#EEF3FA") : QStringLiteral("#FFFFFF"))
                                                      : rows.value(source, c));
            data << line;
        }
    }
    r->setDatasetRows(goodsprints::kDataset, columns, data, goodsprints::aliases());
    const QString picture = field(QStringLiteral("pic")).toString();
    // The picture path is captured by value, as the current row may have changed by the time the
    // page is made. The picture is filled on page 1 only.
    r->beforePage = [picture](report::Report &rep, int page) {
        if (page == 1)
            goodsprints::fillPicture(rep, TSettings::LoadSettings(605), picture);
    };
    const bool groupShown = component != QLatin1String("frx_list_ghaymat");
    const QString groupName = selectedGroupName();
    // The group name is fixed when the layout is prepared, but the date, time and company lines
    // are read when the preview starts.
    r->beforePreview = [groupShown, groupName](report::Report &rep) {
        const report::CompanyLines company = report::companyLines();
        goodsprints::fillPreview(rep, {.date = solar::today(), .time = Clock::time().toString(QStringLiteral("HH:mm:ss")),
                                       .company = company.name, .address = company.address, .phone = company.phone,
                                       .group = groupName, .groupShown = groupShown});
    };
    return r.get();
}

void TForm3::layoutThroughChoice(const QString &component, quint8 va)
{
    // Software type 9 goes through designReport, which fills the print table before it prepares
    // the layout. Null means an unknown layout or failed print data, and nothing is shown.
    report::Report *r = session().SoftwareType == 9 ? designReport(component) : prepareLayout(component);
    if (!r)
        return;
    // The layout cannot be null here, since prepareLayout returns no report for a name without
    // one.
    const goodsprints::Layout *layout = goodsprints::layout(component);
    // True from show_report ends the work here; otherwise the print choice window takes the
    // report.
    if (TFmainReports::show_report(va, layout->templateName, r, layout->type, goodsprints::kFolder, layout->title))
        return;
    // The new window is not assigned here: the lines below count on its constructor setting
    // frmSelectPrint.
    if (!frmSelectPrint)
        new TfrmSelectPrint(nullptr);
    frmSelectPrint->PrintFrx = r;
    if (va)
        frmSelectPrint->ActivePrint(layout->type);
    else
        frmSelectPrint->Activepreview(layout->type);
}

// Collects code, name and ekh of the shown goods in the grid's order, mapping each row to the
// loaded data as prepareLayout does. An empty list is handed on like any other.
bool TForm3::TempKala()
{
    QList<std::tuple<int, QString, QString>> goods;
    for (int row = 0; row < sql1.rowCount(); ++row) {
        const int source = sql1.mapToSource(sql1.index(row, 0)).row();
        goods.append({rows.value(source, QStringLiteral("code")).toInt(), rows.value(source, QStringLiteral("name")).toString(),
                      rows.value(source, QStringLiteral("ekh")).toString()});
    }
    QString error;
    if (goodsprints::fillTempKala(mainConnection(), goods, &error))
        return true;
    FarsiShowMessage(error, mtError);
    return false;
}

// The table is filled first, so a failure returns before the layout is touched. The second dataset
// is attached last, because it needs the prepared report. For other software types this is the
// same as prepareLayout.
report::Report *TForm3::designReport(const QString &component)
{
    if (session().SoftwareType == 9 && !TempKala())
        return nullptr;
    report::Report *r = prepareLayout(component);
    // The prints read the three-per-row rows back as they were stored.
    if (r && session().SoftwareType == 9)
        r->setDatasetFromSql(goodsprints::kFourLevelDataset, goodsprints::fourLevelSql());
    return r;
}

void TForm3::afterDesign()
{
    // Column -1 means no sort column, so the rows go back to the order in which they were loaded.
    sql1.sort(-1);
    emit changed();
}

void TForm3::N11Click()
{
    // A list with rows is refused too when the current row yields no code.
    if (sql1.rowCount() == 0 || field(QStringLiteral("code")).isNull()) {
        FarsiShowMessage(kNothingToPrint, mtError);
        return;
    }
    layoutThroughChoice(QStringLiteral("frx_chap1"), 0);
}

void TForm3::N21Click()
{
    layoutThroughChoice(QStringLiteral("frx_chap2"), 0);
}

void TForm3::NPrintListGhaymatClick()
{
    layoutThroughChoice(QStringLiteral("frx_list_ghaymat"), 0);
}

// Must be paired with excelEnd, which takes the returned code and the same withBarcodes. The code
// is read before requery(), since a reload can change the current row.
int TForm3::excelBegin(bool withBarcodes)
{
    const int code = field(QStringLiteral("code")).toInt();
    if (withBarcodes) {
        // Set before requery(), so that the reload is made for the barcode export.
        kindExcel = 1;
        requery();
        emit changed();
    }
    return code;
}

void TForm3::excelEnd(int code, bool withBarcodes)
{
    // Reset before the reload, so that the list comes back in its ordinary form. The goods item is
    // looked up after the reload, when the rows are final.
    kindExcel = 0;
    if (withBarcodes)
        requery();
    findcode(code);
    emit changed();
}

void TForm3::Button4Click()
{
    // The grid reads the pictures of the codes it is handed, in the list's order.
    QStringList codes;
    // shownCodes walks the filtered and sorted rows, so the gallery gets only the goods on the
    // list, for example as "5,2,9".
    for (int c : shownCodes())
        codes << QString::number(c);
    FormRegistry::openModal(QStringLiteral("TCreatePic_FRM"), {{QStringLiteral("table"), QStringLiteral("kala")},
                                                              {QStringLiteral("codes"), codes.join(QLatin1Char(','))},
                                                              {QStringLiteral("PicField"), QStringLiteral("pic")},
                                                              {QStringLiteral("TitleField"), QStringLiteral("name")},
                                                              {QStringLiteral("TitleField2"), QStringLiteral("gey")}});
}

void TForm3::SpeedButton1Click()
{
    if (!currentOrTold())
        return;
    CodeKala = field(QStringLiteral("code")).toInt();
    // The list is disabled and changed() sent before the modal window opens, so the view can show
    // that state while the window is up.
    listEnabled = false;
    emit changed();
    FormRegistry::openModal(QStringLiteral("Tg_khk"), {{QStringLiteral("show_test"), QStringLiteral("1")},
                                                      {QStringLiteral("codekala"), QString::number(CodeKala)}});
    // Its close gives the list back, which returns to the goods item it was opened for.
    listEnabled = true;
    GoodsPickMode = 1234;
    FormActivate();
}

// Unlike SpeedButton1Click, this leaves the list enabled and does not activate the form again
// afterwards.
void TForm3::SpeedButton2Click()
{
    if (!currentOrTold())
        return;
    CodeKala = field(QStringLiteral("code")).toInt();
    FormRegistry::openModal(QStringLiteral("Tg_fo"), {{QStringLiteral("show_test"), QStringLiteral("1")},
                                                     {QStringLiteral("codeKalaInput"), QString::number(CodeKala)}});
}

void TForm3::SpeedButton3Click()
{
    if (!currentOrTold())
        return;
    // The code is also kept in CodeKala, so it stays on the form after the stock card closes.
    CodeKala = field(QStringLiteral("code")).toInt();
    FormRegistry::openModal(QStringLiteral("TKardex"), {{QStringLiteral("show_test"), QStringLiteral("202")},
                                                       {QStringLiteral("CodeKala"), QString::number(CodeKala)}});
}
