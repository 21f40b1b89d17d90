// The goods subsystem's forms: the goods list, the goods record and the units of measure.
#pragma once

void registerGoods();
