// The core's own forms in the form registry (called from app/ with the other subsystems').
#pragma once

void registerCore();
