// Companions of the sales invoice: the settlement dialog par (treasury/settlement: its document
// rows edit_p and their total m_chek), and the invoice browser.
#pragma once

#include "sales/invoice/browser/ser_fac.h"
#include "treasury/settlement/par.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

// The invoice browser (sales/invoice/browser): Tser_fac::run() is the chosen number.
