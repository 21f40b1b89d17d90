// A database function of many parameters called with named arguments ("p => ?"), so that the
// order of a long parameter list never matters to the caller; every value is bound.
//   NamedCall::run(q, "SELECT error FROM savesellfactor_fast", {{"p_status", 1}, {"oldnumfact", old}});
#pragma once

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <utility>

namespace NamedCall {

using Args = QList<std::pair<const char *, QVariant>>;
// Runs "<select> (name => ?, ...)" on q; false with the server's text in *error.
bool run(QSqlQuery &q, const QString &select, const Args &args, QString *error = nullptr);

}
