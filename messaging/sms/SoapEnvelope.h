// SOAP 1.1 envelopes of the SOAP panels, written with QXmlStreamWriter and read back with
// QXmlStreamReader: RPC style with encoded types (panels 0, 1, 2, 4, 15) and document-literal
// style (panels 5, 8, 9, 11).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct SoapParam {
    QString name;
    QString type = QStringLiteral("string");   // xsd type of a simple value: string, int, long, boolean, dateTime
    QString value;
    // An array: its items and, in document style, the items' element name.
    bool isArray = false;
    QStringList items;
    QString itemName = QStringLiteral("string");
    // A structure: its members in wire order.
    QList<SoapParam> members;

    static SoapParam text(const QString &name, const QString &value) { return {name, QStringLiteral("string"), value, false, {}, {}, {}}; }
    static SoapParam of(const QString &name, const QString &type, const QString &value) { return {name, type, value, false, {}, {}, {}}; }
    static SoapParam array(const QString &name, const QStringList &items, const QString &itemName = QStringLiteral("string"))
    {
        return {name, QStringLiteral("string"), {}, true, items, itemName, {}};
    }
    static SoapParam structure(const QString &name, const QList<SoapParam> &members) { return {name, {}, {}, false, {}, {}, members}; }
};

struct SoapNode {
    QString name;    // local name
    QString text;
    QList<SoapNode> children;
    // The first child of that local name; null when there is none.
    const SoapNode *child(const QString &local) const;
};

namespace SoapEnvelope {

enum class Style { Rpc, Document };

inline const QString kTempuri = QStringLiteral("http://tempuri.org/");
inline const QString kArrays = QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/Arrays");

struct Call {
    Style style = Style::Document;
    QString ns;
    QString operation;
    QList<SoapParam> params;
    bool latin1 = false;          // the "ISO-8859-1" panels: other characters as character references
    bool arraysInArrays = false;  // document style: array items as a:string in the arrays namespace
};

QByteArray write(const Call &call);
// The content type the call is posted with.
QByteArray contentType(const Call &call);

// The answer's response element (the first child of the body); nullopt with *error for a fault or
// a text that is not such an envelope.
std::optional<SoapNode> response(const QByteArray &xml, QString *error);

}
