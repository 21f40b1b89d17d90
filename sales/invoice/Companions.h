// Companions of the sales invoice: the settlement dialog par (treasury/settlement: its document
// rows edit_p and their total m_chek), and the invoice browser, which later work finishes (it
// holds what the invoice reads of it and shows nothing).
#pragma once

#include "treasury/settlement/par.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

// The invoice browser: chooses a saved invoice number (0 when closed without a choice).
class Tser_fac : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static inline std::function<qint64()> choose;
    qint64 run() const { return choose ? choose() : 0; }
};
