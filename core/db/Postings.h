// Writes a document's ledger (kol) and stock card (kardex_an) rows: one rewrite per document, keyed
// as the document keys them. Stored rows are reused in order with their ids, extra rows inserted,
// leftover rows deleted; kind letters compare exactly. A read-only year writes nothing (silently),
// and a document already in an accounting voucher (numsanad set) is refused, unless its key says
// otherwise (Vouchered, ReadOnlyYear, StockKey::fresh). After the commit each
// owner whose rows changed gets its stored balance recomputed once; persons' balances take the
// change of their rows at the transaction's commit by themselves. No messages: callers tell
// (TLookupServices::CheckEditSanad / CheckDeleteSanad with the outcome's voucher number).
//   Postings::Scope work;   // main connection; a savepoint inside a caller's transaction
//   work.kol({.va = "a", .n_sanad = 0, .noa = "d", .codkol = bank}, {{.bed = opening}});
//   work.commit();
#pragma once

#include "core/db/Connections.h"
#include "core/db/Transaction.h"
#include "core/values/Money.h"

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <optional>

namespace Postings {

// Columns a row writes NULL into, where its writer leaves them empty.
enum Null : unsigned { SharhNull = 1u << 0, CodkolNull = 1u << 1, TafcodeNull = 1u << 2 };

// One kol row of a document; va, n_sanad (and cod_n or noa when the key narrows by them) come
// from the key.
struct KolRow {
    QString noa{};
    int codkol = 0;
    Money bed{};
    Money bes{};
    QString sharh{};
    QString date1{};
    int cod_n = 0;
    int tafcode = 0;
    QString mah{};   // empty writes NULL
    QString bedarz{}, besarz{}, codearz{}, currencyprice{};   // currency columns; empty writes NULL
    std::optional<int> ezafat{};   // the row's second detail where the document keeps one; unset writes NULL
    int n_sanad = 0;               // the row's voucher number, where the key takes every number
    std::optional<int> numsanad{}; // where the key rewrites rows in accounting vouchers; unset writes NULL
    std::optional<int> bag{};      // a default set's mark, where the key keeps marks; unset writes NULL
    unsigned nulls = 0;            // Null flags
};
// What a rewrite does with rows an accounting voucher already holds (numsanad set).
enum class Vouchered {
    Refused,     // the document is refused (Result::Frozen)
    Rewritten,   // rewritten like the others, numsanad written from the row (a re-save of every record)
};
// A document's kol rows: va and n_sanad, narrowed by cod_n, noa, codkol or tafcode where the
// document says so.
struct KolKey {
    QString va{};
    std::optional<int> n_sanad = 0;   // nullopt: every voucher number (an owner's rows), each row its own
    std::optional<int> cod_n{};
    QString noa{};   // empty: any kind
    std::optional<int> codkol{};
    std::optional<int> tafcode{};   // a NULL tafcode counts as 0
    bool noKind = false;            // rows of no kind (a NULL or empty noa), written with a NULL noa
    Vouchered vouchered = Vouchered::Refused;
    bool marks = false;             // the rows keep a mark in bag (the default sets)
};

// One kardex_an row (megv in, megs out); va and numfk come from the key.
struct StockRow {
    int codekala = 0;
    int codanbar = 0;
    int codename = 0;
    QString date1{};
    QString sharh{};
    double megv = 0;
    Money geyv{};
    Money mabv{};
    double megs = 0;
    Money geys{};
    Money mabs{};
};
struct StockKey {
    QString va{};
    int numfk = 0;
    // One goods item's rows: the opening rows of every item share va 'v' and numfk 0.
    std::optional<int> codekala{};
    // The stored rows are deleted and the rows inserted anew instead of reused: an insert carries
    // the goods identifiers of the session's work table (the trigger), an update would drop them.
    bool fresh = false;
};

enum class Result { Written, ReadOnly, Frozen, Failed };
struct Outcome {
    Result result = Result::Failed;
    int voucher = 0;      // Frozen: the accounting voucher holding the document
    QString error{};      // Failed: the server's text
    QList<int> ids{};     // Written: the row ids in the order of the rows given
    bool ok() const { return result == Result::Written; }
};

// Whether a read-only year writes: postings are the year's, settings kept as kol rows (the
// default sets) are no year's.
enum class ReadOnlyYear { WritesNothing, Writes };

// One unit of posting work on a connection: a transaction, or a savepoint inside the caller's
// (or, joined, the caller's transaction itself: Transaction::Inside::CallersWork).
// What is not committed is rolled back when the scope goes.
class Scope {
public:
    explicit Scope(QSqlDatabase db = mainConnection(), ReadOnlyYear year = ReadOnlyYear::WritesNothing,
                   Transaction::Inside inside = Transaction::Inside::Savepoint);
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

    // Rewrites the document's kol rows to `rows` (none: deletes them).
    Outcome kol(const KolKey &key, const QList<KolRow> &rows);
    // Adds `rows` to the document's kol rows, leaving the stored ones as they are.
    Outcome addKol(const KolKey &key, const QList<KolRow> &rows);
    // Rewrites the document's kardex_an rows to `rows` (none: deletes them).
    Outcome stock(const StockKey &key, const QList<StockRow> &rows);
    // Replaces the document's kardex_an rows with the rows `select` gives, in one INSERT: its
    // columns codekala, codanbar, codename, date1, sharh, megv, geyv, mabv, megs, geys, mabs,
    // radifkardex in that order. One statement, so that the stock rows' triggers see the whole
    // document at once (goods identifiers follow their line by radifkardex). `goods` names the
    // goods the rows get, whose stock cards are locked first.
    Outcome insertStock(const StockKey &key, const QStringList &goods, const QString &select, const QVariantList &values);
    // Marks an owner's balance for recomputing, for writers that post kol rows themselves.
    void touch(const QString &noa, int codkol);
    // The writer added its rows to the stored balances of this kind ("h", "d", "s") itself,
    // inside the transaction: they are not recomputed after the commit. Only for a document all
    // of whose rows are new, so that the stored balances moved by exactly what it wrote.
    void settled(const QString &noa);

    // What the caller does after commit(): goes on working in its transaction, or commits it
    // at once (the persons' pending changes are then added by the commit itself).
    enum class Then { CallerGoesOn, CallerCommits };
    // Commits (or releases the savepoint), then recomputes each touched owner's balance once.
    // False when the commit or a balance failed (the error says which); a read-only year is true.
    // Joined to the caller's transaction, the balances join it too: a failure is the caller's to
    // roll back whole.
    bool commit(QString *error = nullptr, Then then = Then::CallerGoesOn);
    void rollback();
    bool readOnly() const { return readOnly_; }
    // Whether its transaction (or savepoint) is open: false in a read-only year or when BEGIN failed.
    bool began() const;
    // Whether commit() kept the work (its balances may still have failed).
    bool committed() const { return committed_; }
    // The connection the work runs on, for the reads a writer makes in it.
    QSqlDatabase &connection() { return db_; }

private:
    bool ready(Outcome &out);
    Outcome writeKol(const KolKey &key, const QList<KolRow> &rows, bool keepStored);
    Outcome fail(Outcome out);
    QSqlDatabase db_;
    std::unique_ptr<Transaction> work_;
    Transaction::Inside inside_;
    bool readOnly_ = false;
    bool failed_ = false;
    bool committed_ = false;
    QSet<int> incomes_;
    bool expenses_ = false, banks_ = false, cash_ = false;
};

// The literal of a PostgreSQL array bound as one text value ("{1,NULL,\"a b\"}").
QString arrayLiteral(const QStringList &items, const QList<bool> &nulls = {});

}
