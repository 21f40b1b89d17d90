// The schema builder's services for the data module (core/db/SchemaHooks.h).
#pragma once

void registerSchema();
