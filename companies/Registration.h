// The companies subsystem's forms and the backup the main window offers before it closes.
#pragma once

void registerCompanies();
