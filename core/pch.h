// Precompiled header of the program library: the Qt headers nearly every unit uses.
#pragma once
#include <QtCore/QtCore>
#include <QtGui/QtGui>
#include <QtWidgets/QtWidgets>
#include <QtSql/QtSql>
