// The links subsystem's windows (the e-invoice queue and its windows) in the form registry.
#pragma once

void registerLinks();
