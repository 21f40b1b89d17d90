/*
 * Asks for one existing Excel file in Qt's own dialog, not the platform's, and returns its path,
 * or an empty string when nothing was chosen.
 */
#include "core/ui/ExcelFileDialog.h"

#include "core/ui/ModalHook.h"

#include <QFileDialog>

QString chooseExcelWorkbook(QWidget *parent)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("ExcelDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Excel Files(*.xlsx);;Excel Files(*.xls)"));
    if (runModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
