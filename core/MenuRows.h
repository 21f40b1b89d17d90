// The default rows of the ribbon menu tables and the rewrite that installs them.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace MenuRows {
// Empties main_menu, group_menu and btn_menu and inserts the defaults, all in one transaction:
// a failure rolls back and leaves the previous rows. Returns false (with the error) on failure.
bool writeDefaults(QSqlDatabase db, QString *error = nullptr);
// True when main_menu holds no row on the main connection.
bool isEmpty();
int tabCount();
int groupCount();
int buttonCount();
// 1-based picture of an action's default button (its position unless listed otherwise).
int defaultImage(int actionIndex);
}
