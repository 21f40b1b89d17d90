// A service's notices shown in order through the Persian message box.
#pragma once

#include "core/values/ServiceOutcome.h"

void showNotices(const ServiceOutcome &outcome);
