/*
 * Turns a Call into the bytes of a SOAP envelope and an answer back into a tree of SoapNode.
 * write() opens the envelope, hands the parameters to writeRpc or writeDocument by style, and
 * encodes the finished text; contentType() must name the same encoding, so both go by call.latin1.
 * response() finds the body and lets readNode build its first child, turning a fault into an error
 * text.
 */
#include "messaging/sms/SoapEnvelope.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString kEnvelope = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString kXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString kEncoding = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");

void writeRpc(QXmlStreamWriter &w, const SoapParam &p)
{
    w.writeStartElement(p.name);
    if (p.isArray) {
        w.writeAttribute(kXsi, QStringLiteral("type"), QStringLiteral("soapenc:Array"));
        // The size is part of the type, so two items give "xsd:string[2]".
        w.writeAttribute(kEncoding, QStringLiteral("arrayType"), QStringLiteral("xsd:string[%1]").arg(p.items.size()));
        for (const QString &item : p.items) {
            w.writeStartElement(QStringLiteral("item"));
            w.writeAttribute(kXsi, QStringLiteral("type"), QStringLiteral("xsd:string"));
            w.writeCharacters(item);
            w.writeEndElement();
        }
    } else if (!p.members.isEmpty()) {
        for (const SoapParam &m : p.members)
            writeRpc(w, m);
    } else {
        w.writeAttribute(kXsi, QStringLiteral("type"), QStringLiteral("xsd:") + p.type);
        w.writeCharacters(p.value);
    }
    w.writeEndElement();
}

void writeDocument(QXmlStreamWriter &w, const SoapParam &p, const QString &ns, bool arraysInArrays)
{
    w.writeStartElement(ns, p.name);
    if (p.isArray) {
        if (arraysInArrays) {
            // Written after the start tag, the declaration lands on the array element itself,
            // which stays in ns; its items then come out as a:string, for example.
            w.writeNamespace(SoapEnvelope::kArrays, QStringLiteral("a"));
            for (const QString &item : p.items)
                w.writeTextElement(SoapEnvelope::kArrays, p.itemName, item);
        } else {
            for (const QString &item : p.items)
                w.writeTextElement(ns, p.itemName, item);
        }
    } else if (!p.members.isEmpty()) {
        // Members inherit ns and the array setting, so nested structures and arrays are written
        // the same way as top-level ones.
        for (const SoapParam &m : p.members)
            writeDocument(w, m, ns, arraysInArrays);
    } else {
        w.writeCharacters(p.value);
    }
    w.writeEndElement();
}

// Characters outside Latin-1 as character references, for the panels that post ISO-8859-1.
QByteArray latin1WithReferences(const QString &xml)
{
    QByteArray out;
    out.reserve(xml.size());
    for (qsizetype i = 0; i < xml.size(); ++i) {
        char32_t c = xml[i].unicode();
        if (xml[i].isHighSurrogate() && i + 1 < xml.size()) {
            // A surrogate pair is joined into one code point, since references to the two halves
            // would not be valid XML.
            c = QChar::surrogateToUcs4(xml[i], xml[i + 1]);
            ++i;
        }
        if (c < 0x100)
            out += char(c);
        else
            out += "&#" + QByteArray::number(uint(c)) + ';';
    }
    return out;
}

// Expects the reader on a start tag and returns once the matching end tag is consumed. Each nested
// call consumes its own end tag, so the one seen here closes this node.
SoapNode readNode(QXmlStreamReader &r)
{
    SoapNode n;
    n.name = r.name().toString();
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement)
            n.children.append(readNode(r));
        else if (t == QXmlStreamReader::Characters)
            n.text += r.text();
        else if (t == QXmlStreamReader::EndElement)
            break;
    }
    // Between child elements the text is mostly indentation, so it is trimmed; a leaf keeps its
    // spaces, and callers trim where they need to.
    if (!n.children.isEmpty())
        n.text = n.text.trimmed();
    return n;
}

}

// The pointer leads into children, so it holds only while this node lives and its list is
// unchanged.
const SoapNode *SoapNode::child(const QString &local) const
{
    for (const SoapNode &c : children)
        if (c.name.compare(local, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

namespace SoapEnvelope {

QByteArray write(const Call &call)
{
    QString xml;
    QXmlStreamWriter w(&xml);
    // Declared before any start tag, these go on the Envelope. The prefixes xsd and soapenc must
    // keep these names, because writeRpc spells them inside attribute values, which the writer
    // does not resolve.
    w.writeNamespace(kEnvelope, QStringLiteral("soap"));
    w.writeNamespace(kXsi, QStringLiteral("xsi"));
    w.writeNamespace(kXsd, QStringLiteral("xsd"));
    w.writeNamespace(kEncoding, QStringLiteral("soapenc"));
    w.writeStartElement(kEnvelope, QStringLiteral("Envelope"));
    w.writeStartElement(kEnvelope, QStringLiteral("Body"));
    if (call.style == Style::Rpc) {
        w.writeAttribute(kEnvelope, QStringLiteral("encodingStyle"), kEncoding);
        w.writeNamespace(call.ns, QStringLiteral("ns1"));
        w.writeStartElement(call.ns, call.operation);
        for (const SoapParam &p : call.params)
            writeRpc(w, p);
    } else {
        // With the default namespace set on the Body, the operation and its parameters need no
        // prefix.
        w.writeDefaultNamespace(call.ns);
        w.writeStartElement(call.ns, call.operation);
        for (const SoapParam &p : call.params)
            writeDocument(w, p, call.ns, call.arraysInArrays);
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    if (!call.latin1)
        return QByteArray(R"(<?xml version="1.0" encoding="utf-8"?>)") + xml.toUtf8();
    return QByteArray(R"(<?xml version="1.0" encoding="ISO-8859-1"?>)") + latin1WithReferences(xml);
}

QByteArray contentType(const Call &call)
{
    return call.latin1 ? QByteArray("text/xml; charset=ISO-8859-1") : QByteArray("text/xml; charset=utf-8");
}

std::optional<SoapNode> response(const QByteArray &xml, QString *error)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        // name() is the local name, so the body is found whatever prefix the server uses.
        if (r.readNext() != QXmlStreamReader::StartElement || r.name() != QLatin1String("Body"))
            continue;
        while (!r.atEnd()) {
            const auto t = r.readNext();
            if (t == QXmlStreamReader::StartElement) {
                SoapNode n = readNode(r);
                if (n.name == QLatin1String("Fault")) {
                    const SoapNode *s = n.child(QStringLiteral("faultstring"));
                    if (error)
                        *error = QStringLiteral("SOAP Fault: ") + (s ? s->text : QString());
                    return std::nullopt;
                }
                return n;
            }
            // An end tag before any start tag means an empty body, which is reported as an error
            // below.
            if (t == QXmlStreamReader::EndElement)
                break;
        }
        break;
    }
    if (error)
        *error = r.hasError() ? r.errorString() : QStringLiteral("no SOAP body in the answer");
    return std::nullopt;
}

}
