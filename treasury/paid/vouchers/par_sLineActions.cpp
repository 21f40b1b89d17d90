// The payment voucher editor's line actions: F8 an issued cheque, F9 received cheques spent, F10
// a paid bank transfer, F4 the current line edited, F5 it removed. The class-model cheque lines go
// to their own editors; the old-model cheques and the transfers open their forms here.
#include "treasury/paid/vouchers/par_s.h"

#include "core/values/Amounts.h"
#include "core/db/Globals.h"
#include "core/db/SoftLocks.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/ui/DocumentLocks.h"
#include "core/values/ConvertError.h"
#include "core/values/DataCalendar.h"
#include "treasury/paid/cheques_old/cheks_s.h"
#include "treasury/paid/transfers/havp.h"
#include "treasury/received/cheques_old/chek_d.h"

#include <QHash>
#include <QSqlQuery>
#include <optional>

namespace par_line_actions_detail {

// The line kinds.

QString plainQuestion() { return QStringLiteral("                    آيا اطمينان داريد ؟"); }

// Qt binds a null QString as SQL NULL. The empty literal is not null, so an unset field reaches
// the working table as '' instead.
QString notNull(const QString &text) { return text.isNull() ? QStringLiteral("") : text; }

// The grid's current line as the actions read it.
struct Line {
    // An id of 0 stands for no line, and a codeRadif of -1 for a line without a cheque object in
    // the class-model lists.
    int id = 0;
    QString kind{}, code{}, date1{}, number{}, lbank{}, noa{}, sharhSanad{}, sharHav{}, nameSandogh{}, nameBank2{};
    Money price{}, fee{};
    int codeBank = 0, codeSandogh = 0, codeRadif = -1;
};

// A failed query and an id with no row both give nullopt, so callers treat the two alike, as there
// being no line to work on.
std::optional<Line> readLine(Tpar_s &v, int id)
{
    QSqlDatabase db = v.connection();
    QSqlQuery q(db);
    // Set before the query runs, so that numeric columns arrive as text and the amounts do not
    // pass through a double, which could change their last digits.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!SqlRun::exec(q,
                      QStringLiteral("SELECT id, noesanad, codesanad, date1, codechorhav, lbankname, COALESCE(noa, ''), COALESCE(sharhsanad, ''), "
                                     "COALESCE(sharhav, ''), COALESCE(namesandogh, ''), COALESCE(namebank2, ''), price, "
                                     "COALESCE(karmozdbank, 0), COALESCE(codebank, 0), COALESCE(codesandogh, 0), COALESCE(coderadif, -1) "
                                     "FROM pg_temp.%1 WHERE id = ?")
                          .arg(v.workTable()),
                      {id})
        || !q.next())
        return std::nullopt;
    // The values are read by position, so a change to the SELECT's column order must be repeated
    // here.
    Line l;
    l.id = q.value(0).toInt();
    l.kind = q.value(1).toString().trimmed();
    l.code = q.value(2).toString().trimmed();
    l.date1 = q.value(3).toString().trimmed();
    l.number = q.value(4).toString().trimmed();
    l.lbank = q.value(5).toString().trimmed();
    l.noa = q.value(6).toString().trimmed();
    l.sharhSanad = q.value(7).toString().trimmed();
    // The transfer's description is the one text kept untrimmed, so an edit gives it back with its
    // spaces as typed.
    l.sharHav = q.value(8).toString();
    l.nameSandogh = q.value(9).toString().trimmed();
    l.nameBank2 = q.value(10).toString().trimmed();
    l.price = SqlValues::moneyOrZero(q.value(11));
    l.fee = SqlValues::moneyOrZero(q.value(12));
    l.codeBank = q.value(13).toInt();
    l.codeSandogh = q.value(14).toInt();
    l.codeRadif = q.value(15).toInt();
    return l;
}

// The grid's current line: the one the grid points at, or its first line (0 with no lines).
int currentOf(Tpar_s &v)
{
    QSqlDatabase db = v.connection();
    const QVariant id = SqlRun::scalar(db,
                                       QStringLiteral("SELECT id FROM pg_temp.%1 ORDER BY (id = ?) DESC, id LIMIT 1").arg(v.workTable()),
                                       {v.currentLine});
    // The choice is written back, so an action also moves the editor's current line when the old
    // one was gone.
    v.currentLine = id.isValid() ? id.toInt() : 0;
    return v.currentLine;
}

// The state letter of a stored old-model issued cheque; null when the line's cheque is not stored.
QVariant issuedChequeState(Tpar_s &v, const QString &code)
{
    // The code column holds a number for a stored cheque but may hold text for one not stored yet.
    // Text, zero and negative codes give an invalid variant without a query. A stored cheque with
    // an empty state gives a valid empty string, and callers rely on that difference.
    bool number = false;
    const int value = code.toInt(&number);
    if (!number || value <= 0)
        return {};
    QSqlDatabase db = v.connection();
    return SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(trim(pas), '') FROM chek_p WHERE code = ?"), {value});
}

}

namespace pla = par_line_actions_detail;

// A new line (lineId 0) with Changed 0, or over the line with Changed 1.
int Tpar_s::writeTransferLine(const ParTransferLine &l, int lineId, QString *error)
{
    // These 18 values follow the column order of both the INSERT and the UPDATE below. A new
    // column has to be placed at the same position in all three, since the binding is by position
    // alone.
    QVariantList binds{pla::notNull(l.noeSanad), pla::notNull(l.CodeSanad), pla::notNull(l.date1), pla::notNull(l.CodeChOrHav), pla::notNull(l.CodeHesab),
                       pla::notNull(l.FbankName), pla::notNull(l.LbankName), SqlValues::bind(amountOf(l.price)), l.modat, l.modatHav,
                       l.CodeBank, pla::notNull(l.noa), pla::notNull(l.sharhSanad), pla::notNull(l.sharHav), l.CodeSandogh, pla::notNull(l.NameSandogh),
                       pla::notNull(l.NameBank2), SqlValues::bind(amountOf(l.KarmozdBank))};
    QSqlDatabase db = connection();
    if (lineId <= 0)
        return SqlRun::scalar(db,
                              QStringLiteral("INSERT INTO pg_temp.%1 (noesanad, codesanad, date1, codechorhav, codehesab, fbankname, lbankname, "
                                             "price, modat, modathav, codebank, noa, sharhsanad, sharhav, codesandogh, namesandogh, namebank2, "
                                             "karmozdbank, shceck, saiad_number, coderadif, changed) "
                                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?::numeric, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?::numeric, '', '', -1, 0) "
                                             "RETURNING id")
                                  .arg(workTable()),
                              binds, error)
            .toInt();
    // The id goes last, for the UPDATE's WHERE; the INSERT above must not see it, as it has one
    // placeholder fewer.
    binds << lineId;
    QSqlQuery q(db);
    // A statement that succeeds but touches no row, because the line has gone meanwhile, also
    // counts as not written and ends in the 0 below.
    if (SqlRun::exec(q,
                     QStringLiteral("UPDATE pg_temp.%1 SET noesanad = ?, codesanad = ?, date1 = ?, codechorhav = ?, codehesab = ?, "
                                    "fbankname = ?, lbankname = ?, price = ?::numeric, modat = ?, modathav = ?, codebank = ?, noa = ?, "
                                    "sharhsanad = ?, sharhav = ?, codesandogh = ?, namesandogh = ?, namebank2 = ?, "
                                    "karmozdbank = ?::numeric, changed = 1 WHERE id = ?")
                         .arg(workTable()),
                     binds, error)
        && q.numRowsAffected() == 1)
        return lineId;
    return 0;
}


void Tpar_s::AddIssuedChequeClick()
{
    if (session().FiscalYearReadOnly)
        return;
    if (session().UseNewChequeModel) {
        EditIssuedChequeClass(-1);
        return;
    }
    Tcheks_s form;
    form.voucher = this;
    form.newCheque(Tcheks_s::VoucherNew);
    form.edit_date1 = edit_date1;
    form.sharh = babat;
    form.n_dar = n_dar;
    form.setShown(QStringLiteral("rbBank"), false);
    // The editor is marked as having a form open for just as long as openSub runs; the two calls
    // must stay paired around it.
    lineFormOpen(true);
    openSub(QStringLiteral("Tcheks_s"), form);
    lineFormOpen(false);
    // The cost centre's totals are recomputed here only when there is a payee, a cost centre and a
    // visible cost label.
    if (!cod_n.trimmed().isEmpty() && !MarkazHazineCode_EDT.trimmed().isEmpty() && shown(QStringLiteral("SumCost2_LBL")))
        CalcTotalCost();
}

void Tpar_s::SpendReceivedChequesClick()
{
    if (session().FiscalYearReadOnly)
        return;
    if (session().UseNewChequeModel) {
        PickSpentChequesClass();
        return;
    }
    mabExit();
    // A list left open from before goes; the new one belongs to this editor.
    delete receivedChequeList.data();
    // The editor is the parent and so destroys the list with itself. The QPointer turns null if
    // the list goes sooner, in which case the delete above does nothing.
    receivedChequeList = new Tchek_d(this);
    receivedChequeList->voucher = this;
    receivedChequeList->ChekListMode = 3;
    // No matching lineFormOpen(false) follows in this method, because the list is shown without
    // waiting and is still open when the method returns.
    lineFormOpen(true);
    receivedChequeList->FormShow();
    // Emitted last, so that a receiver gets a list that already has its voucher and mode and has
    // been through FormShow.
    emit receivedChequeListOpened(receivedChequeList);
}

void Tpar_s::AddTransferClick()
{
    if (session().FiscalYearReadOnly)
        return;
    Thavp editor;
    editor.voucher = this;
    editor.HavpOpenMode = 2;
    editor.FormCall = Tmode_x::InsertHAV;
    editor.CLSform();
    openSub(QStringLiteral("Thavp"), editor);
    // The editor is a local object, so its values must be taken over before this method ends. When
    // it was not accepted, the working table stays untouched.
    if (editor.accepted)
        SaveTransferLine(editor, 0);
}

int Tpar_s::SaveTransferLine(const Thavp &e, int lineId)
{
    ParTransferLine l;
    l.noeSanad = ParLineKind::Transfer;
    l.CodeSanad = notStoredText();
    // An edited line keeps the code it had. Without this, rewriting a stored transfer's line would
    // label it as not stored.
    if (lineId > 0)
        if (const std::optional<pla::Line> old = pla::readLine(*this, lineId))
            l.CodeSanad = old->code;
    l.date1 = e.edit_date1;
    l.CodeChOrHav = e.num.trimmed();
    l.CodeHesab = QStringLiteral("**********");
    l.LbankName = e.bank1.trimmed();
    l.NameBank2 = e.bank.trimmed();
    l.price = e.amount().toString();
    l.modat = 0;
    // Counted again at each save of the line, so an edit also picks up a voucher date changed
    // since the line was added.
    l.modatHav = daysFromVoucher(e.edit_date1);
    l.sharHav = e.sharh;
    // The letter in noa records the paying side, "d" for a bank and "s" for a cash box, and
    // EditLineClick reads it to set the editor up again. The other columns change meaning with it.
    if (!e.Coffer_rbt) {
        l.FbankName = e.bankPName_lbl.trimmed();
        l.CodeBank = e.bankP_edt.trimmed().toInt();
        l.noa = QStringLiteral("d");
        l.sharhSanad = QStringLiteral("0");
        l.CodeSandogh = 0;
        l.KarmozdBank = e.fee().toString();
    } else {
        l.CodeBank = 1;
        l.noa = QStringLiteral("s");
        // For a cash box sharhSanad carries the detail-2 id as text. With setting 407 on, a
        // CofferTaf2 of 412 and box code 3, the line gets "412" and 3, which EditLineClick turns
        // back into the same two fields. Otherwise both are zero and the sender is just the
        // general cash box text.
        if (e.CofferTaf2 > 0 && settingOn(407)) {
            l.FbankName = l.NameSandogh = e.CofferTaf2Text.trimmed();
            l.sharhSanad = QString::number(e.CofferTaf2);
            l.CodeSandogh = e.Coffer_edt.trimmed().toInt();
        } else {
            l.FbankName = QStringLiteral("صندوق");
            l.sharhSanad = QStringLiteral("0");
            l.CodeSandogh = 0;
        }
        // A transfer from a cash box is written with no fee, whatever the editor's fee box holds.
        l.KarmozdBank = QStringLiteral("0");
    }
    QString error;
    // lineWritten takes the error by reference, so it sees the text that writeTransferLine put
    // there, in whatever order the two arguments are evaluated. A copy might be made too early.
    return lineWritten(writeTransferLine(l, lineId, &error), error);
}

void Tpar_s::EditLineClick()
{
    if (session().FiscalYearReadOnly)
        return;
    const int id = pla::currentOf(*this);
    const std::optional<pla::Line> line = id ? pla::readLine(*this, id) : std::nullopt;
    if (!line) {
        tell(QStringLiteral("کاربر گرامي اطلاعاتي براي اصلاح وجود ندارد"), 0);
        return;
    }
    if (line->kind == ParLineKind::IssuedClass) {
        // The line's codeRadif is the cheque's index in the class-model list, so the editor is
        // opened on the object, not on the row's columns.
        EditIssuedChequeClass(line->codeRadif);
        return;
    }
    if (line->kind == ParLineKind::IssuedOld) {
        const QVariant pas = pla::issuedChequeState(*this, line->code);
        // A cheque that moved on (cleared, returned) is removed and issued again instead.
        if (pas.isValid() && pas.toString() != QStringLiteral("d") && pas.toString() != QStringLiteral("a")) {
            tell(QStringLiteral("فقط چكهاي پرداختي را مي توانيد اصلاح كنيد ، چكهايي كه پاس شده است از حساب بانك كسر شده براي اصلاح اين نوع "
                                "چكها بايد آنرا حذف كرد و دورباره يك چك جديد ثبت كرد"),
                 0);
            return;
        }
        Tcheks_s form;
        form.voucher = this;
        if (!form.editVoucherLine(id))
            return;
        if (pas.isValid()) {
            // The number and bank it had when stored, not the line's.
            QSqlDatabase db = connection();
            QSqlQuery q(db);
            if (SqlRun::exec(q, QStringLiteral("SELECT COALESCE(nchek, ''), COALESCE(codbank, 0) FROM chek_p WHERE code = ?"),
                             {line->code.toInt()})
                && q.next()) {
                form.Numchek = q.value(0).toString();
                form.BankCode = QString::number(q.value(1).toInt());
            }
        }
        openSub(QStringLiteral("Tcheks_s"), form);
        // Unlike the transfer below, nothing is written here after the form closes.
        return;
    }
    if (line->kind != ParLineKind::Transfer)
        return;   // spent received cheques are not edited
    Thavp editor;
    editor.voucher = this;
    editor.HavpOpenMode = 4;
    editor.FormCall = Tmode_x::UpdateHAV;
    editor.Codex = id;
    editor.CLSform();
    editor.code = line->code;
    editor.edit_date1 = line->date1;
    editor.num = line->number;
    if (line->noa == QStringLiteral("s")) {
        editor.Coffer_rbt = true;
        // The click handler runs with the new choice in place and before the line's values are
        // assigned, so whatever it sets in those fields is overwritten by the line's own.
        editor.Coffer_rbtClick();
        editor.CofferTaf2 = line->sharhSanad.toInt();
        // A box code of 0 means the line was saved without a particular cash box, so the field is
        // left empty rather than showing a zero.
        editor.Coffer_edt = line->codeSandogh > 0 ? QString::number(line->codeSandogh) : QString();
        editor.Coffer_lbl = editor.CofferTaf2Text = line->nameSandogh;
    } else {
        editor.Coffer_rbt = false;
        editor.Coffer_rbtClick();
        editor.bankP_edt = QString::number(line->codeBank);
        // readLine does not fetch the paying bank's name, so it is left to this exit handler.
        // SaveTransferLine later reads the name from bankPName_lbl.
        editor.bankP_edtExit();
    }
    // The two bank texts mirror SaveTransferLine: bank goes with namebank2 and bank1 with
    // lbankname. Swapping them in one place only would exchange them at each edit.
    editor.bank = line->nameBank2;
    editor.bank1 = line->lbank;
    editor.mab = TAmounts::vel1(line->price.toString());
    editor.karmozd_edt = TAmounts::vel1(line->fee.toString());
    editor.sharh = line->sharHav;
    editor.setEnabled(QStringLiteral("edit_date1"), false);
    openSub(QStringLiteral("Thavp"), editor);
    if (editor.accepted)
        SaveTransferLine(editor, id);
}

void Tpar_s::RemoveLineClick()
{
    if (session().FiscalYearReadOnly)
        return;
    const int id = pla::currentOf(*this);
    const std::optional<pla::Line> line = id ? pla::readLine(*this, id) : std::nullopt;
    if (!line) {
        tell(QStringLiteral("کاربر گرامي اطلاعاتي براي حذف وجود ندارد"), 0);
        return;
    }
    if (line->kind == ParLineKind::IssuedClass || line->kind == ParLineKind::SpentClass) {
        const bool removed = line->kind == ParLineKind::IssuedClass ? RemoveIssuedChequeClassLine(id) : RemoveSpentChequeClassLine(id);
        // The class-model removers ask their own question and drop the row themselves, so the
        // steps further down are skipped and just the cost totals remain to be refreshed.
        if (removed)
            CalcTotalCost();
        return;
    }
    QString question = pla::plainQuestion();
    // Stays 0 unless the line holds a spent cheque whose record-in-use mark must be released once
    // the line is gone.
    int marked = 0;
    QSqlDatabase db = connection();
    if (line->kind == ParLineKind::IssuedOld) {
        static const QHash<QString, QString> byState{
            {QStringLiteral("e"), QStringLiteral("اين چك پاس شده و از حساب بانك كسر شده است . از حذف چک اطمينان داريد ؟")},
            {QStringLiteral("z"), QStringLiteral("وضعيت چک برگشت از مشتري مي باشد . از حذف چک اطمينان داريد ؟")},
            {QStringLiteral("g"), QStringLiteral("وضعيت چک برگشتي مي باشد . از حذف چک اطمينان داريد ؟")}};
        // The states "e", "z" and "g" have their own warnings. Any other state, and a cheque not
        // stored yet, whose invalid state reads as empty text, keeps the plain question.
        question = byState.value(pla::issuedChequeState(*this, line->code).toString(), question);
    } else if (line->kind == ParLineKind::SpentOld) {
        const int cheque = line->code.toInt();
        const QString pas = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(trim(pas), '') FROM chek WHERE num_ch = ?"), {cheque}).toString();
        // A cheque that is not found gives an empty state and is refused here too.
        if (pas != QStringLiteral("m") && pas != QStringLiteral("k")) {
            tell(QStringLiteral("کاربر گرامي ! تنها چکهاي خرج شده را مي توان اصلاح و يا حذف نمود"), 0);
            return;
        }
        // State "k" skips this block: it needs no payee, keeps the plain question and releases no
        // mark.
        if (pas == QStringLiteral("m")) {
            if (cod_n.trimmed().isEmpty()) {
                tell(QStringLiteral("شخص را انتخاب کنید"), 0);
                focus(QStringLiteral("cod_n"));
                return;
            }
            // The voucher's own payee's rows: did he hand this cheque back?
            const bool returned = cbdaryaft == 0
                                  && SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM kol WHERE codkol = ? AND cod_n = ? AND noa = 'm' "
                                                                       "AND va = 'z' AND n_sanad = -1 LIMIT 1"),
                                                    {cod_n.trimmed().toInt(), cheque})
                                         .isValid();
            if (returned)
                question = QStringLiteral("کاربر گرامی این چک برگشت از مشتری شده است. آیا از حذف آن اطمینان دارید؟");
            marked = cheque;
        }
    }
    if (ask(question) != 1)
        return;
    QString error;
    QSqlQuery q(db);
    // The row goes first and the mark after it, so a failed delete leaves the cheque still marked
    // as in use by this voucher.
    if (!SqlRun::exec(q, QStringLiteral("DELETE FROM pg_temp.%1 WHERE id = ?").arg(workTable()), {id}, &error)) {
        tell(error, 1);
        return;
    }
    if (marked > 0)
        ReleaseDocumentLock(marked, SoftLocks::kReceivedCheque);
    // With 0 here, the next action falls back to the first remaining line through currentOf.
    currentLine = 0;
    emit linesChanged();
    gam_mab();
    CalcTotalCost();
}

void Tpar_s::ReleaseSpentChequeMarks()
{
    // An editor may be left before its working table exists; selecting from it then would fail,
    // and there are no lines to free.
    const WorkingTable *t = existingTable(QStringLiteral("tmpPardakhati"));
    if (!t || !t->exists())
        return;
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // Codes that are not positive numbers are passed over, since they name no stored cheque.
    if (SqlRun::exec(q, QStringLiteral("SELECT codesanad FROM pg_temp.%1 WHERE noesanad = ?").arg(workTable()), {ParLineKind::SpentOld}))
        while (q.next())
            if (const int cheque = q.value(0).toString().trimmed().toInt(); cheque > 0)
                ReleaseDocumentLock(cheque, SoftLocks::kReceivedCheque);
}

int Tpar_s::daysFromVoucher(const QString &date) const { return TdataCalendar::rozeOrZero(edit_date1, date); }

// The old-model cheques are lines already (loadLines); only the totals are left to recompute.
void Tpar_s::open_chek(int) { gam_mab(); }
