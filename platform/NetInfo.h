// This machine's name and primary local IPv4 address.
#pragma once

#include <QString>

namespace NetInfo {
QString localComputerName();  // lower case; empty when the system gives none
QString localIp();            // primary non-loopback IPv4 address, or "127.0.0.1"
}
