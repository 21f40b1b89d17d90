#pragma once

// The additions editors in the form registry, with their global instances.
void registerAdditions();
// The editors' views as their callers open them (openSub), by each member's class name.
void registerAdditionsViews();
