// The file dialog of every Excel import: one existing workbook, shown through runModal so that
// tests drive it through the modal hook.
#pragma once

#include <QString>

class QWidget;

// The chosen workbook's path; empty when the user cancelled.
QString chooseExcelWorkbook(QWidget *parent);
