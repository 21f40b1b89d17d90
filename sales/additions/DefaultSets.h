// The six default additions and levies sets, stored as kol rows that no document owns (the set's
// letter in va, its number in n_sanad), as data: kinds and mark codes, the image each editor edits.
// load() fills an image from kol; save() writes the ticked sets back in one transaction, each set
// under a transaction advisory lock, so two workstations saving at once leave one whole set.
#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class TDocumentController;

struct DefaultSetKind {
    int code;       // cod_n
    QString word;   // HesabType
};

struct AdditionsDefaultSet {
    QString name;
    QString va;
    int n_sanad;
    QList<DefaultSetKind> kinds;
    QStringList marks;       // bag 1, 2, 3 ... as words; empty: no mark stored
    bool perLine = false;    // "type" instead of HesabType; a missing mark reads as the first word
    bool storesDetail = true;
    QString image;           // working table name, without the tmp_ prefix
    int setting;             // the on/off setting
    QString editor;          // the editor's class name
    int onlyKind = -1;       // only the rows of this cod_n (-1: every row of the set)
};

namespace DefaultSets {

// In the order they are saved: per-line levies, sales, car sale, car purchase, purchase
// additions, purchase levies.
const QList<AdditionsDefaultSet> &all();
const AdditionsDefaultSet *byName(const QString &name);   // "sales", "purchaseAdditions", ...

// The image's columns.
QString imageColumns(const AdditionsDefaultSet &set);
// Makes the set's image as a working table of the owner and fills it from kol.
bool load(TDocumentController &owner, const AdditionsDefaultSet &set);
// Writes the ticked sets from their images (tmp_<image>) back into kol. With the sales set not
// ticked, its stored set is deleted and setting 51 cleared. False (nothing changed) on a failure.
// Inside a caller's transaction it is a savepoint of its own, or with Joined part of the caller's
// work, which must roll all of it back when the save fails; Joined, the caller writes setting 51
// itself ("0" while the sales set is not ticked, as the settings form's batch does). JoinedLocked
// is Joined after the caller took the sets' locks with lockText in a statement of its own work.
enum class InCallersWork { Savepoint, Joined, JoinedLocked };
bool save(QSqlDatabase db, const QStringList &ticked, QString *error = nullptr, InCallersWork inside = InCallersWork::Savepoint);
// The locks save() takes for `ticked`, as a SELECT (a row a lock, the sets' keys written in) for a
// caller's statement that runs before save() in the same transaction; empty when none is taken.
QString lockText(const QStringList &ticked);

}
