// Scale-ticket readers by scale type code: the networked scale (3) and the scales read through
// their databases (5, 8, 9, 10) register here; a type without a reader stops with a message.
#pragma once

#include <QString>
#include <functional>

class Tfactor;
struct TTSelectedSavle;

namespace ScaleTickets {

using Reader = std::function<void(Tfactor &invoice, const QString &text, const TTSelectedSavle &scale)>;

// A reader put in front of the system's own reader of the type; unregistering it brings the
// system's own back.
void registerReader(int scaleType, Reader reader);
void unregisterReader(int scaleType);
// Runs the reader of the type, or tells that this scale's tickets cannot be read.
void read(Tfactor &invoice, int scaleType, const QString &text, const TTSelectedSavle &scale);
QString noReaderText();

}
