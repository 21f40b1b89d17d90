#include "reports/UserReports.h"
#include "core/db/Permissions.h"
#include "core/values/Tell.h"
#include "reports/DesignReport.h"

#include <algorithm>

QPointer<TfrmReport> frmReport;

namespace ur = report::userreports;

TReportParams_frm::TReportParams_frm(QObject *parent) : TDocumentController(parent) {}

void TReportParams_frm::append()
{
    int highest = 0;
    for (const ur::Param &p : rows)
        highest = std::max(highest, p.number);
    rows.append({highest + 1, QString(), -1, QString()});
    row = int(rows.size()) - 1;
    focusedColumn = QStringLiteral("showName");
}

bool TReportParams_frm::storeRow()
{
    if (row < 0 || row >= rows.size())
        return true;
    ur::Param &p = rows[row];
    if (p.showName.trimmed().isEmpty()) {
        rows.removeAt(row);
        row = std::min(row, int(rows.size()) - 1);
        return true;
    }
    if (p.type < 0 || p.type > 2) {
        focusedColumn = QStringLiteral("type");
        tell(QStringLiteral("کاربر گرامي! لطفا يکي از مقادير موجود در ليست را انتخاب نماييد"), mtWarning);
        return false;
    }
    if (p.value.trimmed().isEmpty()) {
        focusedColumn = QStringLiteral("value");
        tell(QStringLiteral("کاربر گرامي! لطفا مقدار پيشفرض را انتخاب نماييد"), mtWarning);
        return false;
    }
    if (!ur::checkValue(p.type, p.value).isEmpty()) {
        focusedColumn = QStringLiteral("value");
        tell(QStringLiteral("کاربر گرامي! مقدار پيشفرض با نوع پارامتر همخواني ندارد"), mtError);
        return false;
    }
    return true;
}

void TReportParams_frm::chooseClick()
{
    if (!storeRow() || rows.isEmpty() || row < 0)
        return;
    SelectedParams = QString::number(rows[row].number);
    accepted = true;
    closed = true;
}

void TReportParams_frm::deleteClick()
{
    if (rows.isEmpty() || row < 0) {
        tell(QStringLiteral("کاربر گرامي! اطلاعاتي ثبت نشده است"), mtError);
        return;
    }
    if (ask(QStringLiteral("آيا اطلاعات مورد نظر حذف شود  ؟"), mtConfirmation, 2, 1) != 1)
        return;
    rows.removeAt(row);
    row = std::min(row, int(rows.size()) - 1);
}

void TReportParams_frm::exitClick()
{
    if (row >= 0 && row < rows.size() && !rows[row].showName.trimmed().isEmpty() && !storeRow())
        return;
    accepted = false;
    closed = true;
}

TfrmRepDetail::TfrmRepDetail(QObject *parent) : TDocumentController(parent) {}

void TfrmRepDetail::FormShow()
{
    params.rows = RepID > 0 ? ur::paramsOf(connection(), RepID) : QList<ur::Param>{};
    params.ReportID = RepID > 0 ? QString::number(RepID) : QString();
    focused = QStringLiteral("RepTitle_EDT");
}

void TfrmRepDetail::insertParam()
{
    params.accepted = false;
    params.closed = false;
    params.SelectedParams.clear();
    params.row = int(params.rows.size()) - 1;
    openSub(QStringLiteral("TReportParams_frm"), params);
    if (!params.accepted || params.SelectedParams.isEmpty())
        return;
    const QString mark = QStringLiteral("!P") + params.SelectedParams + QLatin1Char('!');
    const int at = std::clamp(caret, 0, int(RepText_mem.size()));
    RepText_mem.insert(at, mark);
    caret = at + int(mark.size());
    focused = QStringLiteral("RepText_mem");
}

void TfrmRepDetail::Save_BTNClick()
{
    if (RepTitle_EDT.trimmed().isEmpty()) {
        tell(QStringLiteral("نام گزارش وارد نشده است"), mtWarning);
        focused = QStringLiteral("RepTitle_EDT");
        return;
    }
    if (RepText_mem.isEmpty()) {
        tell(QStringLiteral("کاربر گرامي گزارش مورد نظر انتخاب نشده است ."), mtWarning);
        focused = QStringLiteral("RepText_mem");
        return;
    }
    const ur::SaveResult saved = ur::save(connection(), RepID, RepTitle_EDT, RepText_mem, params.rows, designerUsed);
    if (!saved.ok) {
        tell(saved.message, mtError);
        return;
    }
    RepID = saved.id;
    accepted = true;
    closed = true;
}

TfrmReport::TfrmReport(QObject *parent) : TDocumentController(parent) {}

bool TfrmReport::newEnabled() const { return Permissions::allowed(725); }
bool TfrmReport::editEnabled() const { return Permissions::allowed(726); }
bool TfrmReport::deleteEnabled() const { return Permissions::allowed(727); }
bool TfrmReport::showEnabled() const { return Permissions::allowed(728); }

void TfrmReport::reload(qint64 keepId)
{
    rows = ur::list(connection());
    row = rows.isEmpty() ? -1 : std::min(std::max(row, 0), int(rows.size()) - 1);
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].id == keepId)
            row = i;
}

void TfrmReport::FormShow() { reload(0); }

void TfrmReport::openDetail(qint64 id, const QString &title, const QString &text)
{
    TfrmRepDetail detail;
    detail.RepID = id;
    detail.RepTitle_EDT = title;
    detail.RepText_mem = text;
    detail.caret = int(text.size());
    detail.FormShow();
    openSub(QStringLiteral("TfrmRepDetail"), detail);
    if (detail.accepted)
        reload(detail.RepID);
}

void TfrmReport::newClick()
{
    if (newEnabled())
        openDetail(0, {}, {});
}

void TfrmReport::editClick()
{
    if (!editEnabled())
        return;
    if (row < 0 || row >= rows.size()) {
        tell(QStringLiteral("کاربر گرامي رکوردي براي اصلاح وجود ندارد ."), mtWarning);
        return;
    }
    openDetail(rows[row].id, rows[row].title, rows[row].text);
}

void TfrmReport::deleteClick()
{
    if (!deleteEnabled())
        return;
    if (row < 0 || row >= rows.size()) {
        tell(QStringLiteral("کاربر گرامي رکوردي براي حذف وجود ندارد ."), mtWarning);
        return;
    }
    if (ask(QStringLiteral("از حذف کردن گزارش مطمئن هستيد؟"), mtWarning, 2, 1) != 1)
        return;
    const int at = row;
    if (!ur::remove(connection(), rows[at].id)) {
        tell(QStringLiteral("کاربر گرامي حذف گزارش با خطا مواجه شد"), mtError);
        return;
    }
    rows = ur::list(connection());
    // The definition that followed, or the first when the last one went.
    row = rows.isEmpty() ? -1 : (at < rows.size() ? at : 0);
}

void TfrmReport::showClick()
{
    if (!showEnabled() || row < 0 || row >= rows.size() || rows[row].text.isEmpty())
        return;
    TfrmDesignReport runner;
    runner.queryID = rows[row].id;
    runner.queryText = rows[row].text;
    runner.Status = Status;
    runner.caption = QString(9, QLatin1Char(' ')) + rows[row].title;
    runner.title = rows[row].title;
    runner.DesignReport_New(runner.queryText, Status);
    openSub(QStringLiteral("TfrmDesignReport"), runner);
}
