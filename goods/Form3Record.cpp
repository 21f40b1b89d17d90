// New, edit and review of a goods item from the goods list: what the list proposes and copies
// into the goods record, and the list kept disabled until the record closes.
#include "goods/Form3.h"
#include "core/db/SqlRun.h"
#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/Settings.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/db/CodeLookups.h"
#include "goods/UnitStore.h"
#include "goods/nkala.h"

#include <QFileInfo>
#include <QDir>
#include <QSqlQuery>

namespace {

// Gives the first column of the first row as an int. A failed statement, a result without rows and
// a NULL all give the fallback, so a caller cannot tell them from a real value equal to it. The
// NULL case matters for min(): over no matching rows it still returns one row, holding NULL.
int goodsListScalar(const QString &sql, const QVariantList &values, int fallback = 0)
{
    QSqlQuery q(mainConnection());
    return SqlRun::exec(q, sql, values) && q.next() && !q.value(0).isNull() ? q.value(0).toInt() : fallback;
}

// A NULL column becomes empty text. With zeroWhenEmpty both NULL and empty text become "0", for
// fields that must show a number; a stored 0 reads "0" either way.
QString goodsRowText(const QVariant &v, bool zeroWhenEmpty = false)
{
    const QString t = v.isNull() ? QString() : v.toString();
    return t.isEmpty() && zeroWhenEmpty ? QStringLiteral("0") : t;
}

// A NULL or any text Money cannot parse is formatted as a default Money, so a price field is
// filled from an unreadable column too.
QString goodsRowPrice(const QVariant &v)
{
    return Tnkala::formatPrice(Money::parse(v.toString()).value_or(Money()).toString());
}

}

// Builds the record and ties it to the list; filling it is left to the caller, which must do so
// before emitting recordOpened. record and nkala point to the same object, created here without a
// parent.
void TForm3::openRecord(bool edit)
{
    auto *f = new Tnkala;
    record = f;
    nkala = f;
    f->FormCreate();
    f->page = 0;
    // The order counts: the rows are read again, the search is applied to them, and only then is
    // the saved code looked for, so the list ends on the new or changed item.
    connect(f, &Tnkala::saved, this, [this](int code) {
        requery();
        setserachqry();
        findcode(code);
    });
    // Closing is noticed through the destruction of the record, whichever way it ends. With this
    // as context, the connection goes away if the list is destroyed first.
    connect(f, &QObject::destroyed, this, [this] { recordClosed(); });
    (void)edit;
}

// Undoes the listEnabled = false that new_1Click and BitBtn1Click set after opening a record.
void TForm3::recordClosed()
{
    listEnabled = true;
    emit changed();
}

// Opens a record filled with proposals for a new item. The chosen group is written to the list's
// own group member, so it stays chosen after the record closes. With groups 3 and 7, an empty list
// and the tree on its root, the item gets group 3.
void TForm3::new_1Click()
{
    if (!newEnabled)
        return;
    // Read once because it decides twice: where the group comes from, and whether the current
    // row's name is proposed. Without rows there is no current row to copy from.
    const bool empty = sql1.rowCount() == 0;
    // Step 1: a tree on its root takes the first group (list empty) or the current row's group.
    if (group == 0)
        group = empty ? goodsListScalar(QStringLiteral("SELECT min(code) FROM gkala WHERE code > 0"), {})
                      : field(QStringLiteral("gcod")).toInt();
    // Steps 2 and 3.
    openRecord(false);
    Tnkala &f = *record;
    f.Setting();
    f.chserEnabled = true;
    f.gcod = group;
    // Step 4.
    const int code = int(CodeLookups::proposeCode(mainConnection(), QStringLiteral("kala"), QStringLiteral("code"),
                                                  QStringLiteral("gcod"), group));
    // Step 5.
    f.isedit = 0;
    f.Edit4Enabled = true;
    f.Edit4 = QString::number(code);
    f.name = empty ? QString() : field(QStringLiteral("name")).toString();
    const QString zero = QStringLiteral("0");
    // Going through pointers lets one loop set all these text members to "0"; a new numeric edit
    // that should start at zero belongs in this list.
    for (QString *e : {&f.gey, &f.geyk, &f.geya, &f.Edit1, &f.Edit2, &f.mogf, &f.hadeaghalmogodi, &f.mogn, &f.edtgey3,
                       &f.edtgey4, &f.edtgey5, &f.Score_edt})
        *e = zero;
    f.SpinEdit.fill(zero);
    f.Edt_Sood.fill(zero);
    // A new item has no earlier stock, so both amounts start as a default Money. BitBtn1Click
    // fills them from mogf and mogn instead.
    f.OldOpeningStock = Money();
    f.OldStock = Money();
    // Marks the record as not stored yet; when editing, codk holds the item's code.
    f.codk = Tnkala::kUnsaved;
    f.edit5.clear();
    f.Edit3.clear();
    f.sstid_moadain.clear();
    f.sstt_moadain.clear();
    f.ch_Round.fill(true);
    f.chActiveKala = true;
    f.Maliat_CHX = TSettings::LoadSettings(325);
    // Step 6.
    const int unit = UnitStore::smallestCode(mainConnection());
    // Only empty units take the smallest code. With smallest code 4 and cod_v1 already "2", the
    // three become 2, 4 and 4. The exits below must follow, as they work on the final codes.
    for (QString *e : {&f.cod_v1, &f.codv2, &f.edtV3})
        if (e->isEmpty())
            *e = QString::number(unit);
    f.cod_v1Exit();
    f.codv2Exit();
    f.edtV3Exit();
    // Step 7.
    f.va = 1;
    // FormShow runs while va is 1, and va returns to 0 afterwards. BitBtn1Click does the reverse,
    // 0 during the call and 1 after it, so the two paths must not be merged without keeping this
    // difference.
    f.FormShow();
    f.va = 0;
    listEnabled = false;
    f.saveEnabled = true;
    f.focus = NkalaFocus::Edit4;
    // Emitted last, so that a receiver finds the record completely filled and the list already
    // disabled.
    emit recordOpened(&f);
    emit changed();
}

// Copies the current list row into a new record, column by column, then runs the exits that belong
// to the copied codes. BitBtn6Click calls it too, so a change here also changes what a review
// shows.
void TForm3::BitBtn1Click()
{
    if (!editEnabled)
        return;
    // A NULL code means there is no current goods row. Testing it before openRecord avoids
    // creating a record that would have nothing to show.
    if (field(QStringLiteral("code")).isNull()) {
        FarsiShowMessage(kNoGoods, mtError);
        return;
    }
    openRecord(true);
    Tnkala &f = *record;
    const int code = field(QStringLiteral("code")).toInt();
    f.gcod = field(QStringLiteral("gcod")).toInt();
    // Step 2: an item without stock-card rows may be renumbered.
    f.va = 0;
    f.Edit4 = QString::number(code);
    f.Edit4Enabled = goodsListScalar(QStringLiteral("SELECT count(*) FROM kardex_an WHERE codekala = ?"), {code}) == 0;
    f.isedit = 1;
    f.codk = QString::number(code);
    // Step 3.
    f.name = goodsRowText(field(QStringLiteral("name")));
    f.Edit3 = goodsRowText(field(QStringLiteral("ekh")));
    f.edit5 = goodsRowText(field(QStringLiteral("makan")));
    f.edtTozih = goodsRowText(field(QStringLiteral("tozihat")));
    f.Score_edt = goodsRowText(field(QStringLiteral("score")));
    f.gey = goodsRowPrice(field(QStringLiteral("gey")));
    f.Edit1 = goodsRowPrice(field(QStringLiteral("geycf")));
    f.geyk = goodsRowPrice(field(QStringLiteral("geyk")));
    f.Edit2 = goodsRowPrice(field(QStringLiteral("geyck")));
    f.geya = goodsRowPrice(field(QStringLiteral("geya")));
    f.edtgey3 = goodsRowPrice(field(QStringLiteral("gey3")));
    f.edtgey4 = goodsRowPrice(field(QStringLiteral("gey4")));
    f.edtgey5 = goodsRowPrice(field(QStringLiteral("gey5")));
    f.mogf = goodsRowText(field(QStringLiteral("mogod_f")), true);
    f.mogn = goodsRowText(field(QStringLiteral("mogod")), true);
    f.cod_v1 = goodsRowText(field(QStringLiteral("v1")));
    // A second or third unit stored as 0 is shown as empty. The raw v2 is kept, because the
    // software types 1 and 2 below put it into Edit6 or Edit8 unchanged, "0" included.
    const QString v2 = goodsRowText(field(QStringLiteral("v2"))), v3 = goodsRowText(field(QStringLiteral("v3")));
    f.codv2 = v2 == QStringLiteral("0") ? QString() : v2;
    f.edtV3 = v3 == QStringLiteral("0") ? QString() : v3;
    f.hadeaghalmogodi = goodsRowText(field(QStringLiteral("hadeaghalmogodi")));
    f.saghf = goodsRowText(field(QStringLiteral("saghf")));
    f.mt = goodsRowText(field(QStringLiteral("modattas")), true);
    f.dv = goodsRowText(field(QStringLiteral("darvizit")), true);
    f.df = goodsRowText(field(QStringLiteral("dartakh")), true);
    f.dk = goodsRowText(field(QStringLiteral("dartakhk")), true);
    f.vazn = goodsRowText(field(QStringLiteral("vazn")), true);
    // The arrays count from 0 and the columns from 1: i = 2 reads darsad3, prc_sood3 and
    // has_round3.
    for (int i = 0; i < 5; ++i) {
        const QString n = QString::number(i + 1);
        f.SpinEdit[i] = goodsRowText(field(QStringLiteral("darsad") + n), true);
        f.Edt_Sood[i] = goodsRowText(field(QStringLiteral("prc_sood") + n), true);
        f.ch_Round[i] = field(QStringLiteral("has_round") + n).toInt() == 1;
    }
    f.chActiveKala = field(QStringLiteral("active")).toInt() == 1;
    f.chIsMotorKala = field(QStringLiteral("ismotor")).toInt() == 1;
    f.chIsKalaSite = field(QStringLiteral("iskalasite")).toInt() == 1;
    f.ch_isShenasekala = field(QStringLiteral("isshenasekala")).toInt() == 1;
    f.amani_ch = field(QStringLiteral("amanat")).toInt() == 1;
    f.Maliat_CHX = field(QStringLiteral("maliat")).toInt() == 1;
    f.DetailedInfo_CHX = field(QStringLiteral("detailedinfo")).toInt() == 1;
    f.Compulsory_CHX = field(QStringLiteral("compulsory")).toInt() == 1;
    f.SecondUnit_CHX = field(QStringLiteral("secondunit")).toInt() == 1;
    f.chser = field(QStringLiteral("ser")).toInt() == 1;
    const QString joz = goodsRowText(field(QStringLiteral("joz")));
    f.Joz_EDT = joz;
    // The box follows the stored ratio: "12" ticks it, while NULL, empty text and "0" leave it
    // clear.
    f.RelationWFirst_CHX = !joz.isEmpty() && joz != QStringLiteral("0");
    f.Kala_EDT = goodsRowText(field(QStringLiteral("similarobject")));
    f.Kala_EDTExit();
    // Only a code above 0 is copied; for 0 or NULL the edit keeps what it held before.
    for (auto [column, edit] : {std::pair{QStringLiteral("oldobject"), &f.amper_edt},
                                std::pair{QStringLiteral("codesh"), &f.bar_edt}, std::pair{QStringLiteral("rang"), &f.rang_edt}})
        if (field(column).toInt() > 0)
            *edit = goodsRowText(field(column));
    // The stored codes show their names, as the exits give them.
    f.amper_edtExit();
    f.bar_edtExit();
    f.rang_edtExit();
    f.Path = goodsRowText(field(QStringLiteral("pic")));
    f.Tul_EDT = goodsRowText(field(QStringLiteral("tol")));
    f.Arz_EDT = goodsRowText(field(QStringLiteral("arz")));
    f.Ghotr_EDT = goodsRowText(field(QStringLiteral("ghotr")));
    if (session().SoftwareType == 6) {
        f.nevisande = goodsRowText(field(QStringLiteral("nevisande")));
        f.nasher = goodsRowText(field(QStringLiteral("nasher")));
        f.sal = goodsRowText(field(QStringLiteral("sal")));
        f.nobat = goodsRowText(field(QStringLiteral("nobat")));
        f.motarjem = goodsRowText(field(QStringLiteral("motarjem")));
        // For this software type dk and df are taken from darkh and darfn, replacing the dartakhk
        // and dartakh values copied above. This block must therefore stay after the common copies.
        f.dk = goodsRowText(field(QStringLiteral("darkh")), true);
        f.darfmodat = goodsRowText(field(QStringLiteral("darfm")), true);
        f.df = goodsRowText(field(QStringLiteral("darfn")), true);
    }
    if (session().SoftwareType == 1) {
        f.Edit6 = v2;
        f.Edit6Exit();
        f.MOGODIA2 = goodsRowText(field(QStringLiteral("mogodf1")));
        f.T2 = joz;
        f.MOGODIA2Exit();
    }
    if (session().SoftwareType == 2) {
        f.Edit8 = v2;
        f.Edit8Exit();
        f.ZaribKolbeJoz = joz;
    }
    const QString third = goodsRowText(field(QStringLiteral("asswsunit")));
    f.AssWUnit_EDT = third.isEmpty() || third == QStringLiteral("0") ? QString() : third;
    f.sstid_moadain = goodsRowText(field(QStringLiteral("sstid_moadain")));
    f.sstt_moadain = goodsRowText(field(QStringLiteral("sstt_moadain")));
    f.codv2Exit();
    f.edtV3Exit();
    // The stock as it was before the user changes anything, taken from the texts just copied; a
    // text that does not parse counts as a default Money.
    f.OldOpeningStock = Money::parse(f.mogf).value_or(Money());
    f.OldStock = Money::parse(f.mogn).value_or(Money());
    // Step 5: a picture file that is gone leaves the picture empty (the view loads `Path`).
    // Step 7.
    f.va = 0;
    f.FormShow();
    f.va = 1;
    // Runs after FormShow with va already 1, unlike the other two unit exits, which run before it.
    f.cod_v1Exit();
    // Step 9.
    listEnabled = false;
    f.saveEnabled = true;
    f.focus = NkalaFocus::Name;
    emit recordOpened(&f);
    emit changed();
}

// A review is an edit that cannot be saved: the whole filling is left to BitBtn1Click, and the
// record is then switched to read only use.
void TForm3::BitBtn6Click()
{
    if (!reviewEnabled)
        return;
    if (field(QStringLiteral("code")).isNull()) {
        FarsiShowMessage(kNoGoods, mtError);
        return;
    }
    // BitBtn1Click returns at once when editing is off, so a user who may review but not edit
    // needs it switched on for this call.
    editEnabled = true;
    BitBtn1Click();
    if (record) {
        record->isedit = 0;
        record->saveEnabled = false;
        // BitBtn1Click has already announced the record with saving enabled, so the view must be
        // told again.
        emit record->changed();
    }
    // Set from permission 6 again, which ends the temporary release above.
    editEnabled = Permissions::allowed(6);
    emit changed();
}
