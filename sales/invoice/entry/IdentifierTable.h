// The goods-identifier working table of an invoice (sales or purchase): the three fixed columns and
// one column per identifier definition, named so that the stock trigger matches them.
#pragma once

#include <QString>

class TDocumentController;

namespace IdentifierTable {

// Makes tmp_<name> on the controller's connection; `names` gets the comma-separated column names
// without their calendar suffix. False when a column or the table could not be made.
bool create(TDocumentController &owner, const QString &name, QString &names);

}
