/*
 * Turns the chosen columns of an Excel sheet into parallel lists for the caller. Opening a
 * workbook or changing the sheet reloads the column choices; the confirm step then checks the
 * choices, reads the rows, and publishes Datas and lenData before it sets accepted and closed. A
 * failed check returns early with a message or silently, leaving the form open and earlier results
 * untouched.
 */
#include "goods/serials/frm_inputSerialFromExcel.h"

Tfrm_inputSerialFromExcel::Tfrm_inputSerialFromExcel(QObject *parent) : TDocumentController(parent) {}

QString Tfrm_inputSerialFromExcel::commentCaption() const
{
    return TypeInputExcel == TTypeInputSerialKalaAvalDoreh ? QStringLiteral("ستون کد کالا:") : QStringLiteral("ستون شرح:");
}

bool Tfrm_inputSerialFromExcel::shown(const QString &name) const
{
    if (name == QLatin1String("cmb_list_serial_CodeAnbar") || name == QLatin1String("lbl_serial_CodeAnbar"))
        return TypeInputExcel == TTypeInputSerialKalaAvalDoreh;
    return true;
}

void Tfrm_inputSerialFromExcel::takeColumns()
{
    columnItems = choice_.columnEntries();
    sheetItems = choice_.sheetNames();
    pathLabelText = choice_.pathLabel();
    // The indexes refer to the columns of the sheet just left, so they fall back to 0, not chosen,
    // and the user has to pick again.
    cmb_list_execel_Serial = cmb_list_execel_Comment = cmb_list_serial_CodeAnbar = 0;
    CB_Sheet = choice_.currentSheet();
}

void Tfrm_inputSerialFromExcel::GetExcelTabs(const QString &path)
{
    const QString message = choice_.GetExcelTabs(path);
    // A workbook that failed to open leaves the lists as they were.
    if (message != Excel::unreadableMessage() && !path.trimmed().isEmpty())
        takeColumns();
    if (!message.isEmpty())
        tell(message, 1);
}

void Tfrm_inputSerialFromExcel::CB_SheetChange()
{
    const QString message = choice_.CB_SheetChange(CB_Sheet);
    if (message != Excel::noSheetMessage())
        takeColumns();
    if (!message.isEmpty())
        tell(message, 1);
}

void Tfrm_inputSerialFromExcel::btn_chanegFeeWithExcelClick()
{
    // The kind is a plain quint8 set by the caller, so values above 1 are possible and do nothing
    // here.
    if (!choice_.open() || TypeInputExcel > TTypeInputSerialKalaAvalDoreh)
        return;
    if (cmb_list_execel_Serial == 0)
        return tell(QStringLiteral("ستون سریال را مشخص کنید"), 1);
    const bool opening = TypeInputExcel == TTypeInputSerialKalaAvalDoreh;
    if (opening && cmb_list_execel_Comment == 0)
        return tell(QStringLiteral("ستون کد کالا را مشخص کنید"), 1);
    const QList<QStringList> rows = choice_.dataRows(ch_first_row_is_data);
    if (rows.isEmpty())
        return tell(Excel::noRowsMessage(), 1);
    using Excel::SheetChoice;
    // The result is stored by column, not by row: three sheet rows of kind 0 give two lists of
    // three entries, and Datas[0][2] belongs with Datas[1][2].
    QList<QStringList> datas(opening ? 3 : 2);
    for (const QStringList &row : rows) {
        datas[0] << SheetChoice::field(row, cmb_list_execel_Serial);
        datas[1] << SheetChoice::field(row, cmb_list_execel_Comment);
        // Without a warehouse column each row gets code "1", which keeps this list as long as the
        // other two.
        if (opening)
            datas[2] << (cmb_list_serial_CodeAnbar > 0 ? SheetChoice::field(row, cmb_list_serial_CodeAnbar) : QStringLiteral("1"));
    }
    Datas = datas;
    lenData = int(rows.size());
    accepted = closed = true;

}

void Tfrm_inputSerialFromExcel::btn_closeClick()
{
    closed = true;

}
