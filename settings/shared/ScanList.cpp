/*
 * Lists the attachments of one record and runs the actions on them. open notes which record is
 * meant, and reload queries its rows and places the cursor; field then reads from the cursor's row
 * for the other methods. New, edit and scan each fill a TScan_Get_FRM, show it through openSub and
 * reload afterwards, whether it was saved or cancelled. registerScanList makes the list and the
 * views it opens known to the form registry.
 */
#include "settings/shared/ScanList.h"

#include "core/db/Session.h"
#include "core/db/SqlRun.h"
#include "core/ui/FormRegistry.h"
#include "core/values/Clock.h"
#include "core/values/Dates.h"
#include "core/values/Tell.h"
#include "settings/shared/ScanGet.h"
#include "settings/shared/ScanListForm.h"
#include "settings/shared/ScanStore.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QImageReader>
#include <QSqlRecord>
#include <QUrl>
#include <algorithm>

// Points to the list constructed last; QPointer turns null by itself when that object is
// destroyed.
QPointer<TScan_List_FRM> Scan_List_FRM;

std::function<bool(const QString &)> TScan_List_FRM::openOutside = [](const QString &path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
};

namespace {
// Titles go to columns by position, so their order must follow the columns that scan_browse
// returns.
const QStringList kScanTitles{QStringLiteral("کد"),     QStringLiteral("نوع سند"), QStringLiteral("شماره سند"),
                          QStringLiteral("توضيحات"), QStringLiteral("مسير فايل"), QStringLiteral("کد نام سند"),
                          QStringLiteral("تاريخ")};
// The controls that open's buttonsEnabled switches; showing and leaving are not among them and
// stay enabled.
const QStringList kScanRecordButtons{QStringLiteral("BitBtn1"), QStringLiteral("BitBtn2"), QStringLiteral("BitBtn3"),
                                 QStringLiteral("Scan_BTN")};
}

TScan_List_FRM::TScan_List_FRM(QObject *parent) : TDocumentController(parent)
{
    setObjectName(QStringLiteral("Scan_List_FRM"));
    Scan_List_FRM = this;
}

void TScan_List_FRM::open(int documentKind, int record, const QString &title, bool buttonsEnabled)
{
    // ScanStatus and ScanOrderID are the pair that the query and new attachments use. The rows are
    // not read here but in reload.
    kind = ScanStatus = documentKind;
    number = ScanOrderID = record;
    caption = title;
    buttons = buttonsEnabled;
    if (refreshView)
        refreshView();
}

bool TScan_List_FRM::enabled(const QString &control) const
{
    return buttons || !kScanRecordButtons.contains(control);
}

QVariant TScan_List_FRM::field(const QString &column) const
{
    // Without a valid row the QVariant is invalid, which callers read as 0 or an empty string.
    return row >= 0 && row < rows.rowCount() ? rows.record(row).value(column) : QVariant();
}

void TScan_List_FRM::FormShow()
{
    reload();
}

void TScan_List_FRM::reload(int id, int keepRow)
{
    QSqlQuery q(connection());
    SqlRun::exec(q, QStringLiteral("SELECT * FROM scan_browse(?, ?)"), {ScanStatus, ScanOrderID});
    rows.setQuery(std::move(q));
    // The titles follow setQuery because setHeaderData refuses a section the model has no column
    // for.
    for (int i = 0; i < kScanTitles.size(); ++i)
        rows.setHeaderData(i, Qt::Horizontal, kScanTitles.at(i));
    const int n = rows.rowCount();
    // The row is held within the new count. After deleting the last of five rows, keepRow is 4 and
    // n is 4, so the cursor goes to 3; a keepRow of -1 gives n - 1, and no rows give -1.
    row = n == 0 ? -1 : keepRow < 0 ? n - 1 : std::min(keepRow, n - 1);
    // A row with the wanted id overrides that position; if the id is gone, the position stands.
    for (int r = 0; id != 0 && r < n; ++r)
        if (rows.record(r).value(QStringLiteral("id")).toInt() == id)
            row = r;
    if (refreshView)
        refreshView();
}

void TScan_List_FRM::prepareNew(TScan_Get_FRM &get, const QImage &scanned) const
{
    get.index = 1;
    get.ScanStatus = ScanStatus, get.ScanOrderID = ScanOrderID;
    get.date = TDates::datetoshams(false, Clock::today());
    // Only the picture is passed on. Path stays empty, so a scan must first be written with
    // savePicture before Save accepts it.
    get.picture = scanned;
    get.FormShow();
}

void TScan_List_FRM::prepareEdit(TScan_Get_FRM &get) const
{
    get.index = 2;
    get.ScanStatus = ScanStatus, get.ScanOrderID = ScanOrderID;
    get.id = field(QStringLiteral("id")).toInt();
    get.storedPath = field(QStringLiteral("image")).toString();
    get.comment = field(QStringLiteral("comment")).toString();
    get.date = field(QStringLiteral("datescan")).toString();
    // Path is left empty here too; Save then falls back to storedPath. An attachment that is no
    // picture gives a null image and an empty preview.
    if (QFileInfo::exists(get.storedPath))
        get.picture = QImage(get.storedPath);
    get.FormShow();
    // Code 0 stands for no document name, so the lookup is skipped and the box stays empty.
    if (const int code = field(QStringLiteral("typesanad")).toInt())
        get.sanadName = ScanStore::nameText(connection(), code);
}

void TScan_List_FRM::openNew(const QImage &scanned)
{
    TScan_Get_FRM get;
    prepareNew(get, scanned);
    openSub(QStringLiteral("TScan_Get_FRM"), get);
    // The cursor goes to the last row.
    reload(0, -1);
}

void TScan_List_FRM::newClick()
{
    // The button's state is checked here as well, so a call that does not come from the button is
    // refused too.
    if (session().FiscalYearReadOnly || !enabled(QStringLiteral("BitBtn1")))
        return;
    openNew(QImage());
}

void TScan_List_FRM::editClick()
{
    // The fiscal year is not checked here: in a read-only year the attachment still opens for
    // viewing, and its Save returns without writing.
    if (rowCount() == 0 || !enabled(QStringLiteral("BitBtn2")))
        return;
    TScan_Get_FRM get;
    prepareEdit(get);
    openSub(QStringLiteral("TScan_Get_FRM"), get);
    reload(get.id);
}

void TScan_List_FRM::deleteClick()
{
    if (session().FiscalYearReadOnly || rowCount() == 0 || !enabled(QStringLiteral("BitBtn3")))
        return;
    // Any answer but 1 leaves the row alone.
    if (ask(QStringLiteral("آيا مطمئن به حذف مي باشيد؟"), mtWarning, 2) != 1)
        return;
    // The row alone goes; its file stays where it is.
    QString error;
    if (!ScanStore::remove(connection(), field(QStringLiteral("id")).toInt(), &error))
        tell(QStringLiteral("پيوست حذف نشد: ") + error, mtError);
    // Keeps the cursor at the same position, where the following row has moved up.
    reload(0, row);
}

void TScan_List_FRM::showClick()
{
    if (rowCount() == 0) {
        tell(QStringLiteral("عکسي براي نمايش وجود ندارد"), mtError);
        return;
    }
    const QString path = field(QStringLiteral("image")).toString();
    // isFile also turns away a path that names a folder.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        tell(QStringLiteral("عکس در مسیر ثبت شده وجود ندارد.."), mtError);
        return;
    }
    QImageReader reader(path);
    // A file the image reader cannot read, such as a document, goes to the desktop's own program.
    if (!reader.canRead()) {
        if (!openOutside(path))
            tell(QStringLiteral("برنامه اي براي باز کردن اين فايل پيدا نشد"), mtError);
        return;
    }
    ScanPicture big;
    big.path = path;
    big.image = reader.read();
    openSub(QStringLiteral("Tshow_pic_big_frm"), big);
}

void TScan_List_FRM::scanClick()
{
    if (!enabled(QStringLiteral("Scan_BTN")))
        return;
    const Scanner::Sources found = Scanner::sources();
    // A missing driver and an empty source list are told apart, as the user has to act differently
    // on each.
    if (!found.driverLoaded) {
        tell(QStringLiteral("درايور اسکنر نصب نشده است"), mtError);
        return;
    }
    if (found.list.isEmpty()) {
        tell(QStringLiteral("اسکنري پيدا نشد"), mtError);
        return;
    }
    ScanSourceChoice choice;
    choice.sources = found.list;
    // The result 1 is QDialog::Accepted. The range check protects at() below, since chosen is -1
    // when no list row is current.
    if (!openSub(QStringLiteral("TScanSourceChoice"), choice) || subResult() != 1 || choice.chosen < 0
        || choice.chosen >= choice.sources.size())
        return;
    // The source is addressed by its name; its title serves for display.
    const Scanner::Scan scan = Scanner::acquire(choice.sources.at(choice.chosen).name);
    if (scan.image.isNull()) {
        tell(QStringLiteral("اسکن انجام نشد: ") + scan.error, mtError);
        return;
    }
    openNew(scan.image);
}

void registerScanList()
{
    FormRegistry::registerDocument<TScan_List_FRM, TScan_List_FRMForm>(
        QStringLiteral("TScan_List_FRM"), QStringLiteral("Scan_List_FRM"), Scan_List_FRM,
        [](TScan_List_FRM &list, const FormRegistry::Setup &setup) {
            // Setup values arrive as text. Only "1" enables the buttons; any other value leaves
            // them disabled.
            list.open(setup.value(QStringLiteral("kind")).toInt(), setup.value(QStringLiteral("number")).toInt(),
                      setup.value(QStringLiteral("caption")), setup.value(QStringLiteral("buttons")) == QLatin1String("1"));
        });
    // openSub asks for the attachment, large picture and source views by name, so they are
    // registered together with the list.
    registerScanViews();
}
