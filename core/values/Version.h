// The program's version: a solar date as eight digits. Setting 54 of a schema holds the version
// that built it, and a difference runs the schema builder, so bump this with every schema change.
#pragma once

#include <QString>

inline const QString kProgramVersion = QStringLiteral("14050930");
