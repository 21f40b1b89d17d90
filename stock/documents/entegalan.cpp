/*
 * Drives the transfer note editor, whose lines live in a working table that the checks and the
 * save read by SQL. A save runs Check_Save, which drops empty lines and validates the rest, then
 * Store, which writes the note in one transaction and puts its number in lblcode. That label
 * decides throughout whether the note is new or stored. Serial and identifier entry read the
 * stored rows, so their buttons see to a save first and set a flag that keeps BitBtn2Click from
 * opening the dialogs itself. test_save records a finished save; closed and accepted end the form.
 */
#include "stock/documents/entegalan.h"

#include "core/db/DateChecks.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/db/SqlRun.h"
#include "core/db/StockValuation.h"
#include "core/db/Transaction.h"
#include "core/db/WorkingTable.h"
#include "core/db/dataAudit.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/FormRegistry.h"
#include "core/values/NumberText.h"
#include "stock/documents/Frm_EnteghaleBeeinAnbar_shenaseKala.h"
#include "stock/documents/IdentifierColumns.h"
#include "stock/documents/TransferEntry.h"
#include "stock/documents/TransferNotes.h"

#include <QSqlQuery>

// A QPointer turns null when the editor is destroyed, so test it before use.
QPointer<Tentegalan> entegalan;

const QString Tentegalan::kUnsaved = QStringLiteral("ثبت نشده");

using namespace transfer_entry;

Tentegalan::Tentegalan(QObject *parent) : TDocumentController(parent)
{
    // FormCreate: the lines and the motorcycle pairs.
    workingTable(kLinesTable, transfer_notes::kLineColumns);
    workingTable(QStringLiteral("Select_motor"), QStringLiteral("id integer NOT NULL, code_motor integer NOT NULL"));
}

Tentegalan::~Tentegalan() = default;

WorkingTable *Tentegalan::linesTable() const { return existingTable(kLinesTable); }

WorkingTable *Tentegalan::identifiersTable() const { return existingTable(kIdentifiersTable); }

// Empty while the lines table does not exist. The name is pasted into SQL text, so the statements
// below need the table to be there.
QString Tentegalan::linesName() const { return linesTable() ? linesTable()->table() : QString(); }

// Text that is not a number also gives 0 and so counts as a new note; "125" gives 125.
int Tentegalan::noteNumber() const
{
    return lblcode == kUnsaved ? 0 : numtext::parseInt32(lblcode.trimmed()).value_or(0);
}

// A stored note leaves its own rows out of the stock, because the save replaces them: note 125
// passes 125. A new note has none to leave out and passes -1.
int Tentegalan::stockNote() const { return noteNumber() > 0 ? noteNumber() : -1; }

void Tentegalan::FormShow()
{
    focused = QStringLiteral("edit_date");
    if (noteNumber() > 0)
        LoadNoteIdentifiers();
}

// Reads the note's stored identifier rows into the working table. The table's columns follow the
// identifier definitions, so they are loaded first; without a stored definition or a note number
// the table is left unfilled.
void Tentegalan::LoadNoteIdentifiers()
{
    QSqlDatabase db = connection();
    const QList<identifier_columns::Definition> defs = identifier_columns::load(db);
    const QList<identifier_columns::Definition> stored = identifier_columns::storedOnly(db, defs);
    WorkingTable *t = workingTable(kIdentifiersTable, QStringLiteral("id_radif integer, comment varchar(50), megdar double precision")
                                                          + (defs.isEmpty() ? QString()
                                                                            : QStringLiteral(", ")
                                                                                  + identifier_columns::declarations(defs, true, false)));
    if (!t || stored.isEmpty() || noteNumber() <= 0)
        return;
    // One row per stored identifier row of the note's 'E' rows, under the line the 'E' row was
    // read back as (its place among the note's 'E' rows).
    QStringList work, values;
    // Names and values are appended in step, because the insert pairs them by position. Date
    // columns keep NULL, since an empty string is no valid date; the others turn NULL into an
    // empty string.
    for (const identifier_columns::Definition &d : stored) {
        work << d.work();
        values << (d.date ? QStringLiteral("s.") + d.stored() : QStringLiteral("COALESCE(s.%1, '')").arg(d.stored()));
    }
    t->insert(QStringLiteral("(id_radif, comment, megdar, %1) SELECT e.line, left(s.comment, 50), s.meg, %2 "
                             "FROM (SELECT num, row_number() OVER (ORDER BY num) AS line FROM kardex_an WHERE va = 'E' AND numfk = ?) e "
                             "JOIN kardex_an_shenasekala s ON s.numkardex_an = e.num ORDER BY e.line, s.numkardex_an")
                  .arg(work.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
              {noteNumber()});
}

// Returns true for an accepted date, otherwise puts the focus back on the field. Check_Save calls
// it too, so a bad date also stops the save.
bool Tentegalan::edit_dateExit()
{
    if (TDateChecks::test_date(edit_date, 1, true))
        return true;
    focused = QStringLiteral("edit_date");
    return false;
}

// Answers by control name. A name not listed here falls through to shown, so a new control needs
// an entry only if it must be hidden at times.
bool Tentegalan::shown(const QString &name) const
{
    if (name == QLatin1String("anbar1_edt") || name == QLatin1String("anbar2_edt") || name == QLatin1String("anbar1_name")
        || name == QLatin1String("anbar2_name") || name == QLatin1String("anbar1_btn") || name == QLatin1String("anbar2_btn"))
        return ch_anbar;
    if (name == QLatin1String("btn_Add_Exists_in_anbar"))
        return ch_anbar && noteNumber() == 0 && !is_motor;
    if (name == QLatin1String("ExcelInputBtn"))
        return ExcelInputShown;
    if (name == QLatin1String("BaskolV2Panel"))
        return BaskolV2PanelShown;
    if (name == QLatin1String("chkKharid"))
        return chkKharidShown;
    if (name == QLatin1String("chkForosh"))
        return chkForoshShown;
    if (name == QLatin1String("btn_select_motor"))
        return false;
    if (name == QLatin1String("ch_barcode") || name == QLatin1String("Ch_Tajmi") || name == QLatin1String("ch_anbar")
        || name == QLatin1String("serial_btn") || name == QLatin1String("BitBtn1"))
        return !is_motor;
    return true;
}

// Like shown, this defaults to true for names it does not list.
bool Tentegalan::enabled(const QString &name) const
{
    if (name == QLatin1String("BitBtn2"))
        return BitBtn2Enabled;
    if (name == QLatin1String("SpeedButton3"))
        return SpeedButton3Enabled;
    // The motorcycle picker is not built: in motorcycle mode no line can be added.
    if (name == QLatin1String("SpeedButton1"))
        return SpeedButton1Enabled && !is_motor;
    // Serial entry depends on a dialog that may not be registered; serial_btnClick asks here again
    // before it acts.
    if (name == QLatin1String("serial_btn"))
        return BitBtn2Enabled && FormRegistry::isRegistered(kSerialDialog);
    if (name == QLatin1String("ExcelInputBtn"))
        return false;
    for (const char *panel : {"mergProduct", "chkKharid", "chkForosh", "BaskolV2ShResid"})
        if (name == QLatin1String(panel))
            return false;
    return true;
}

QString Tentegalan::columnTitle(int column) const
{
    static const QStringList titles{QStringLiteral("رديف"), QStringLiteral("كد كالا"), QStringLiteral("بارکد"), QStringLiteral("نام كالا"),
                                    QStringLiteral("نام اختصاري"), QStringLiteral("مقدار"), QStringLiteral("واحد"), QStringLiteral("مقدار"),
                                    QStringLiteral("واحد"), QStringLiteral("از انبار"), QStringLiteral("نام انبار"), QStringLiteral("موجودي "),
                                    QStringLiteral("به انبار"), QStringLiteral("نام انبار")};
    // value() gives an empty title for a column outside 0 to 13 instead of failing.
    return titles.value(column);
}

// ---- The save ----

bool Tentegalan::Check_Save()
{
    // Lines with nothing in them are not lines (an appended row nobody typed into).
    QList<Line> all = lines();
    // A row that still holds a barcode is kept, so the completeness check below reports it rather
    // than the row vanishing unnoticed.
    bool dropped = false;
    for (const Line &l : all)
        if (lineEmpty(l) && l.barcode.trimmed().isEmpty()) {
            deleteLineRow(l.id);
            dropped = true;
        }
    // The copies in `all` are stale after the deletion and renumbering. They are read again so
    // that messages and curLine use the current line numbers.
    if (dropped) {
        renumber();
        all = lines();
    }
    if (!edit_dateExit())
        return false;
    if (all.isEmpty()) {
        tell(QStringLiteral("اطلاعات سطر ") + QStringLiteral(" كامل مشخص نشده است"), mtError);
        return false;
    }
    // Names are required along with codes, so a code whose name was never filled in stops the
    // save. curLine leads the user to the first faulty line.
    for (const Line &l : all)
        if (l.namekala.trimmed().isEmpty() || l.fanbar.isEmpty() || l.lanbar.isEmpty() || l.fanbarname.trimmed().isEmpty()
            || l.lanbarname.trimmed().isEmpty() || l.Meg.isEmpty() || l.Codekala.isEmpty()) {
            tell(QStringLiteral("اطلاعات سطر ") + QString::number(l.id) + QStringLiteral(" كامل مشخص نشده است"), mtError);
            curLine = l.id;
            focused = QStringLiteral("DBGridEh1");
            return false;
        }
    // A separate pass, so a missing field on a later line is reported before a zero quantity on an
    // earlier one.
    for (const Line &l : all)
        if (number(l.Meg) <= 0) {
            tell(QStringLiteral("مقدار اطلاعات سطر ") + QString::number(l.id) + QStringLiteral(" نمی تواند صفر یا منفی باشد. "), mtError);
            curLine = l.id;
            return false;
        }
    if (!CheckSerialStock())
        return false;
    // The bound flag is true when the user lacks the right to repeat goods, and then any
    // repetition is refused. With the right, two lines of one goods item pass unless it has ser or
    // isshenasekala set.
    QSqlDatabase db = connection();
    // The repeated goods of the lines first, then whether any of them may not repeat.
    if (SqlRun::scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM (SELECT codekala FROM %1 WHERE codekala IS NOT NULL "
                                          "GROUP BY codekala HAVING count(*) > 1) r "
                                          "WHERE ? OR r.codekala IN (SELECT code FROM kala WHERE ser = 1 OR isshenasekala = 1))")
                               .arg(linesName()),
                       {!Permissions::allowed(kRepeatedGoodsFlag)})
            .toBool()) {
        tell(QStringLiteral("امکان ثبت کالای تکراری وجود ندارد."), mtError);
        return false;
    }
    // The motorcycle trade moves motorcycles on motorcycle notes only.
    if (motorcycleTrade() && !is_motor
        && SqlRun::scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE codekala IN (SELECT code FROM kala WHERE ismotor = 1))")
                                  .arg(linesName()))
               .toBool()) {
        tell(kMotorcycleOnPlainNote, mtError);
        return false;
    }
    // Lines are summed per goods and source warehouse: with 10 in stock, lines of 6 and 7 leave
    // -3. Users with the right to go negative get a warning and continue; others are stopped.
    if (Permissions::allowed(kCheckNegativeFlag) && !transfer_notes::shortages(db, linesName(), stockNote()).isEmpty()) {
        if (!Permissions::allowed(kNegativeAllowedFlag)) {
            tell(kNoNegativeStock, mtError);
            return false;
        }
        tell(QStringLiteral("موجودي کالا منفي می شود"), mtWarning);
    }
    if (BaskolV2PanelShown) {
        if (mergProduct && all.size() < 2) {
            tell(QStringLiteral("فاکتور توزین ترکیبی است. کالاهای دیگر را انتخاب کنید"), mtWarning);
            return false;
        }
        // The lines must cover the weighed total: 300 and 180 against 500 are refused, while
        // exactly 500 passes.
        double total = 0;
        for (const Line &l : all)
            total += number(l.Meg);
        if (number(BaskolV2Vaznkol) > total && chkForoshShown) {
            tell(QStringLiteral("مجموع وزن کلاها از وزن باسکول کمتر است.."), mtWarning);
            return false;
        }
    }
    return true;
}

bool Tentegalan::Store()
{
    refusal_ = {};
    QSqlDatabase db = connection();
    QString error;
    // Identifiers are handed over only for a stored note. A new note gets an empty name here, and
    // its identifiers are entered after the save.
    transfer_notes::Note note{.code = noteNumber(), .date = edit_date.trimmed(), .sharh = Edit6.left(200), .lines = linesName(),
                              .identifiers = noteNumber() > 0 && identifiersTable() ? identifiersTable()->table() : QString(),
                              .secondUnit = session().SoftwareType == 1};
    transfer_notes::Written written = transfer_notes::Written::Failed;
    {
        Transaction tx(db);
        if (!tx.began()) {
            tell(transfer_entry::kSaveFailed, mtError);
            return false;
        }
        // Without the right to go negative, the stock is tested again under the goods' locks.
        if (Permissions::allowed(kCheckNegativeFlag) && !Permissions::allowed(kNegativeAllowedFlag)) {
            QList<int> goods;
            for (const Line &l : lines())
                goods << number(l.Codekala);
            // Check_Save tested the stock before this transaction, so two notes could each have
            // passed there for the same last 5 pieces. The locks must come before the second test,
            // or the same gap would stay open.
            if (!StockValuation::lockCards(db, goods, &error)) {
                tell(transfer_entry::kSaveFailed + QLatin1Char('\n') + error, mtError);
                return false;
            }
            // The message is kept for after the block, so the transaction has ended before the
            // user has to answer it.
            if (!transfer_notes::shortages(db, linesName(), stockNote()).isEmpty())
                refusal_ = [this] { tell(kNoNegativeStock, mtError); };
        }
        if (!refusal_) {
            written = transfer_notes::write(db, note, &error);
            // A failed commit counts as a failed save; otherwise the label would show the number
            // of a note that was not stored.
            if (written == transfer_notes::Written::Stored && !tx.commit())
                written = transfer_notes::Written::Failed, error = QStringLiteral("COMMIT");
        }
    }
    if (refusal_) {
        // exchange empties refusal_ before the message runs, so no old refusal is left behind.
        std::exchange(refusal_, {})();
        return false;
    }
    switch (written) {
    case transfer_notes::Written::Stored:
        break;
    case transfer_notes::Written::Gone:
        tell(QStringLiteral("سندي براي اصلاح وجود ندارد"), mtError);
        return false;
    case transfer_notes::Written::InVoucher:
        tell(QStringLiteral("حواله سند دارد. قابل اصلاح نیست"), mtError);
        return false;
    case transfer_notes::Written::Failed:
        tell(transfer_entry::kSaveFailed + QLatin1Char('\n') + error, mtError);
        return false;
    }
    // Set only after the commit. From here noteNumber is positive, so the next save changes this
    // note instead of adding another.
    lblcode = QString::number(note.code);
    // The audit row follows the save; its failure does not undo it.
    TdataAudit().DaysEvent(va ? transfer_notes::kSavedEvent : transfer_notes::kEditedEvent, note.code);
    test_save = true;
    return true;
}

// Tells whether a goods item on the note's stored 'E' rows has the given flag, so it is meaningful
// only after a save. The column name goes into the SQL as text and cannot be bound; pass fixed
// literals only.
bool Tentegalan::outgoingCarry(const char *flagColumn) const
{
    QSqlDatabase db = connection();
    return SqlRun::scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM kardex_an k JOIN kala g ON g.code = k.codekala "
                                             "WHERE k.va = 'E' AND k.numfk = ? AND g.%1 = 1)").arg(QString::fromLatin1(flagColumn)),
                          {noteNumber()})
        .toBool();
}

// The dialog is given the note's number, so callers save first. The result tells them whether it
// saved.
bool Tentegalan::openIdentifiers()
{
    const bool saved = warehouse_identifiers::enter(*this, 'E', noteNumber(), edit_date.trimmed(),
                                                    Permissions::allowed(kIdentifiersRequiredFlag));
    // The dialog worked over the stored rows: the editor's copy follows them again.
    LoadNoteIdentifiers();
    return saved;
}

void Tentegalan::BitBtn2Click()
{
    if (session().FiscalYearReadOnly || !BitBtn2Enabled)
        return;
    if (!Check_Save() || !Store())
        return;
    // The button that set the flag opens its own dialog once this returns, so the form must stay
    // open and the dialogs below are skipped.
    if (saveShenaseKala || SaveSerial) {
        saveShenaseKala = SaveSerial = false;
        return;
    }
    // What the note's goods carry is entered now: serials (when that dialog exists), identifiers.
    if (outgoingCarry("ser") && FormRegistry::isRegistered(kSerialDialog))
        serial_btnClick();
    if (outgoingCarry("isshenasekala"))
        openIdentifiers();
    // The note is already stored, so the form closes whatever openIdentifiers returned.
    closed = accepted = true;
}

// Returns true when each serial goods line has at least as many usable serials as its quantity, or
// when there are no such lines. Check_Save and serial_btnClick both rely on it, and it shows its
// own message.
bool Tentegalan::CheckSerialStock()
{
    QSqlDatabase db = connection();
    const int note = noteNumber();
    // 0 for a new note and -1 for a stored one without a serial document both mean there is no
    // document to match, which leaves the warehouse test.
    int master = 0;
    if (note > 0) {
        const QVariant m = SqlRun::scalar(db, QStringLiteral("SELECT id FROM serial_master WHERE numfact = ? AND va_fact = 'e' "
                                                             "ORDER BY id LIMIT 1"),
                                          {note});
        master = m.isValid() ? m.toInt() : -1;
    }
    // Per serial goods line: the serials in hand, either of the note's own serial document or in
    // the line's source warehouse. Notes without serial goods are not counted at all (the count's
    // estimate alone would have the server compile the statement).
    if (!SqlRun::scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE codekala IN (SELECT code FROM kala WHERE ser = 1))")
                                .arg(linesName()))
             .toBool())
        return true;
    // The count per line is cheap but estimated dear: no compiling of it.
    Transaction tx(db);
    // SET LOCAL lasts until the transaction ends, so it needs the one opened above and leaves
    // later statements their usual setting.
    SqlRun::exec(db, QStringLiteral("SET LOCAL jit = off"));
    // A line of 5 with 4 matching serials is short. A NULL quantity counts as 0 and is never
    // short, and an event with NULL statusevent still counts as the note's own.
    const bool short_ = SqlRun::scalar(db, QStringLiteral(
        "SELECT EXISTS (SELECT 1 FROM %1 t WHERE t.codekala IN (SELECT code FROM kala WHERE ser = 1) AND COALESCE(t.meg, 0) > "
        "(SELECT count(*) FROM serial_detail d WHERE d.codk = t.codekala AND d.status = 1 AND ("
        "EXISTS (SELECT 1 FROM serial_event e WHERE e.idser = d.id AND e.idmaster = ? AND COALESCE(e.statusevent, 0) <> 2) "
        "OR d.anbarcode = t.fanbar)))").arg(linesName()),
        {master}).toBool();
    tx.commit();
    if (short_)
        tell(QStringLiteral("کاربر گرامي! تعداد سريال ها کمتر از مقدار کالا است امکان  ثبت سريال نيست "), mtError);
    return !short_;
}

// Answer 6 alone is consent; with any other, the callers return without saving.
bool Tentegalan::confirmSave()
{
    return ask(kSaveQuestion, mtConfirmation, 3, 1) == 6;
}

void Tentegalan::serial_btnClick()
{
    if (!enabled(QStringLiteral("serial_btn")))
        return;
    if (lines().isEmpty()) {
        tell(QStringLiteral("اطلاعات سطر ") + QStringLiteral(" كامل مشخص نشده است"), mtError);
        return;
    }
    if (!CheckSerialStock())
        return;
    if (!test_save) {
        if (!confirmSave())
            return;
        // Without the flag, BitBtn2Click would go on after the save to call this method again and
        // then close the form.
        SaveSerial = true;
        BitBtn2Click();
        // BitBtn2Click returns nothing, so test_save shows whether the note was stored.
        if (!test_save)
            return;
    }
    if (!outgoingCarry("ser")) {
        tell(QStringLiteral("کاربر گرامي کالاي سريال دار وجود ندارد"), mtWarning);
        return;
    }
    FormRegistry::openModal(kSerialDialog, {{QStringLiteral("status"), QStringLiteral("6")}, {QStringLiteral("statusx"), QStringLiteral("e")},
                                            {QStringLiteral("numFact"), QString::number(noteNumber())},
                                            {QStringLiteral("save_btn"), BitBtn2Enabled ? QStringLiteral("1") : QStringLiteral("0")}});
}

// Unlike serial_btnClick, this asks and saves even if the note was saved before, then opens the
// identifier dialog on the stored rows.
void Tentegalan::btn_shenaseKalaClick()
{
    if (lines().isEmpty()) {
        tell(QStringLiteral("اطلاعات سطر ") + (curLine > 0 ? QString::number(curLine) : QString()) + QStringLiteral(" كامل مشخص نشده است"),
             mtError);
        return;
    }
    if (!confirmSave())
        return;
    saveShenaseKala = true;
    BitBtn2Click();
    if (!test_save) {
        // The flag is still set when BitBtn2Click left before its own reset. Kept, it would make
        // the next plain save skip the dialogs and leave the form open.
        saveShenaseKala = false;
        return;
    }
    if (!outgoingCarry("isshenasekala")) {
        tell(QStringLiteral("کاربر گرامي کالایي دارای شناسه وجود ندارد"), mtWarning);
        return;
    }
    // The form closes only if the dialog saved; otherwise the user stays in the stored note.
    if (openIdentifiers())
        closed = accepted = true;
}

// Returns true when the form may close. Nothing is asked once the note is saved or while saving is
// disabled.
bool Tentegalan::FormCloseQuery()
{
    if (test_save || !BitBtn2Enabled)
        return true;
    switch (ask(kSaveQuestion, mtConfirmation, 3, 1)) {
    case 6:
        BitBtn2Click();
        // Returns closed rather than true, so a save that was refused keeps the form and its lines
        // open.
        return closed;
    case 7:
        return true;
    // Any answer but 6 or 7 cancels the closing.
    default:
        return false;
    }
}

void Tentegalan::BitBtn5Click()
{
    if (FormCloseQuery())
        closed = true;
}
