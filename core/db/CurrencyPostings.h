// A document's ledger lines in foreign currency (TFmain.SaveArzToKol, TFmain.ListArzSharh): a
// person or cash-box line becomes one line per currency row of the connection's working table
// tmp_arzlist with a count above 0, its rial amount count × rate, exact; any other line stays one
// plain line. The lines go into the caller's posting scope, so they commit or drop with it.
//   TCurrencyPostings::SaveArzToKol(work, {}, {}, "12", "m", "7", "8", "55", date, text, "0", "1000", "3", true, false);
#pragma once

#include "core/db/Postings.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

class TCurrencyPostings {
public:
    // The callers' variants (the main window's show_test1): 505 writes the currency lines without
    // currency columns; 11 takes the currency id from the caller (nameaz).
    enum class Variant { General, Plain505, Chosen11 };
    static constexpr int kSetting462RelativePrice = 462;   // the description gives the relative price

    // The working table the lines are read from: id, id_arz, namearz, count_arz, price,
    // relative_price (the count exact, the rates as text).
    static QString arzListColumns();

    // The lines of one call, in the order they are written.
    static QList<Postings::KolRow> lines(QSqlDatabase db, const QString &codkol, const QString &noa, const QString &cod_n,
                                         const QString &date1, const QString &sharh, const QString &bed, const QString &bes,
                                         const QString &tafcode, bool currency, Variant variant = Variant::General,
                                         int nameaz = 0, QString *error = nullptr);
    // Adds the lines to the document (va, n_sanad) in `work`. The two leading texts are not read;
    // with inTransaction the work is committed here. False with the server's text in *error.
    static bool SaveArzToKol(Postings::Scope &work, const QString &, const QString &, const QString &codkol,
                             const QString &noa, const QString &n_sanad, const QString &va, const QString &cod_n,
                             const QString &date1, const QString &sharh, const QString &bed, const QString &bes,
                             const QString &tafcode, bool currency, bool inTransaction, Variant variant = Variant::General,
                             int nameaz = 0, QString *error = nullptr);

    // The currencies of a transfer's payer-person lines: "name(count به نرخ rate)" joined by " و ",
    // and the total of count × rate. True when there was a line.
    static bool ListArzSharh(const QString &documentNumber, QString &description, QString &total,
                             QSqlDatabase db = mainConnection());
};
