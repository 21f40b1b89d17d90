// Column texts of the purchase invoice's working tables: the lines (tmp_khariddtl) and the empty
// additions and levies tables the form makes when it is prepared. Amounts are numeric(19,4),
// quantities, rates and percents double precision, flags smallint.
#pragma once

#include <QString>

namespace KharidTables {

QString kharidDtl();              // tmp_khariddtl, its 65 columns in order
QString ezafat1();                // tmp_tmpezafat1, additions of the invoice
QString avarez();                 // tmp_tmpavarez, levies of the invoice
QString avarezSatri();            // tmp_tmpavarez_satri_kharid, levies of single lines
// The snapshot of one line's levies while the expense panel is open (tmp_save_tmpavarez_satri_kharid).
QString lineLeviesSnapshot();

}
