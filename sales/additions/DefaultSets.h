// The six default additions and levies sets, stored as kol rows that no document owns (the set's
// letter in va, its number in n_sanad), as data: kinds and mark codes, the image each editor edits.
// load() fills an image from kol; save() writes the ticked sets back in one transaction, each set
// under a transaction advisory lock, so two workstations saving at once leave one whole set.
#pragma once

#include "core/db/Postings.h"

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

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
// itself ("0" while the sales set is not ticked, as the settings form's batch does).
enum class InCallersWork { Savepoint, Joined };
bool save(QSqlDatabase db, const QStringList &ticked, QString *error = nullptr, InCallersWork inside = InCallersWork::Savepoint);

// save() Joined in two steps, for a caller whose own lock comes before the sets' (the settings
// form's one save at a time): read() takes the caller's lock (`firstLock`: its two keys as SQL,
// empty for none), then the sets' locks, and reads the stored sets (after the locks) and the
// images, all in one statement of the caller's work; write() writes the sets later in that work.
// `extra`: the caller's own rows read in the same statement (SELECTs of the images' ten columns
// and an eleventh of text, the first below -1), each row whole into *extraRows. `ahead`: statements
// sent in the same round trip before it (the caller's BEGIN).
class Save {
public:
    bool read(QSqlDatabase db, const QStringList &ticked, const QString &firstLock, QString *error = nullptr,
              const QStringList &extra = {}, QList<QVariantList> *extraRows = nullptr, const QStringList &ahead = {});
    bool write(QSqlDatabase db, QString *error = nullptr) const;

private:
    QList<const AdditionsDefaultSet *> written_;
    const AdditionsDefaultSet *emptied_ = nullptr;
    QSet<QString> stored_;
    QList<QList<Postings::KolRow>> rowsOf_;
};

}
