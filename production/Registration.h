// The production subsystem's forms.
#pragma once

void registerProduction();
