#pragma once

// The additions editors in the form registry, with their global instances.
void registerAdditions();
