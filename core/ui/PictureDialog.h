// The picture file dialog of the record forms (a Qt dialog, shown through the modal hook).
#pragma once

#include <QString>
#include <optional>

class QWidget;

// The chosen file among the picture kinds the program reads; nothing when the user cancels.
std::optional<QString> ChoosePictureFile(QWidget *parent);
