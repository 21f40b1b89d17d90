// Companions of the sales invoice that later work finishes: the settlement dialog par (its
// document rows edit_p and their total m_chek), the marketers editor and the invoice
// browser. They hold what the invoice reads of them and show nothing.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class Tpar : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Rows of received documents, columns 0 to 11.
    QList<QStringList> edit_p;
    QString m_chek = QStringLiteral("0");
    void cls()
    {
        edit_p.clear();
        m_chek = QStringLiteral("0");
    }
};

class TVizitors_FRM : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void CreateTmpVisitors(const QString &kind, const QString &number, const QString &date)
    {
        Q_UNUSED(kind) Q_UNUSED(number) Q_UNUSED(date)
    }
};

// The invoice browser: chooses a saved invoice number (0 when closed without a choice).
class Tser_fac : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    static inline std::function<qint64()> choose;
    qint64 run() const { return choose ? choose() : 0; }
};
