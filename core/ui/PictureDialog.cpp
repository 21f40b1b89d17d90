/*
 * Runs Qt's own file dialog, limited to one existing picture, through the modal hook and returns
 * the picked path.
 */
#include "core/ui/PictureDialog.h"
#include "core/ui/ModalHook.h"

#include <QFileDialog>

std::optional<QString> ChoosePictureFile(QWidget *parent)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("PictureDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Pictures (*.png *.jpg *.jpeg *.gif *.tif *.tiff *.bmp *.ico *.emf *.wmf)"));
    if (runModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    // value(0) gives an empty string for an empty list.
    return dialog.selectedFiles().value(0);
}
