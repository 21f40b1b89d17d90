#pragma once

// The report subsystem's hooks into the main window (the report entry).
void registerReports();
