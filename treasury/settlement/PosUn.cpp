/*
 * Runs the card-reader window on plain fields that a view can show: two query models for the
 * lists, one text per panel control, and refreshView to have them redrawn. FormShow loads the
 * lists and sets the tab and select buttons from the two picker flags. On the terminals tab, new
 * and edit fill the panel and btnSaveClick checks, saves and reloads; accounts are edited through
 * Tfrm_DefineBankKartKhan instead. A key of 0 means no row, or a new one. The new, edit, delete
 * and select handlers test enabled() themselves, so the permissions set in forminit hold without a
 * window too.
 */
#include "treasury/settlement/PosUn.h"

#include "core/db/FlagCodes.h"
#include "core/db/Permissions.h"
#include "core/db/Session.h"
#include "core/ui/Pickers.h"
#include "platform/NetInfo.h"
#include "treasury/received/ReceivedLookups.h"
#include "treasury/settlement/CardReaderAccounts.h"
#include "treasury/settlement/Terminals.h"
#include "treasury/settlement/frm_DefineBankKartKhan.h"

#include <QSqlQuery>
#include <QSqlRecord>

// A QPointer turns null by itself when its form is destroyed. The constructor does not set it, so
// a form built only for a pick leaves it alone.
QPointer<TPosfrm> Posfrm;

namespace {

const QString kNoRowToChange = QStringLiteral("هيچ داده اي براي تغييرات موجود نمي باشد");
const QString kNoRowToSelect = QStringLiteral("رکوردي براي انتخاب وجود ندارد");

// Terminals list: mid, title, computer, terminal number, port, bank code, bank, state, kind, act.
const QStringList kTerminalTitles{QStringLiteral("کد"), QStringLiteral("عنوان دستگاه"), QStringLiteral("نام کامپيوتر"),
                                  QStringLiteral("شماره ترمينال"), QStringLiteral("پورت"), QString(), QStringLiteral("بانک"),
                                  QStringLiteral("وضعيت"), QStringLiteral("نوع"), QString()};
// Accounts list: id, code, bank, branch, account number, account type, terminal.
const QStringList kAccountTitles{QString(), QStringLiteral("کد"), QStringLiteral("نام بانک"), QStringLiteral("نام شعبه"),
                                 QStringLiteral("شماره حساب"), QStringLiteral("نوع حساب"), QStringLiteral("کارت خوان")};

const QStringList kEditControls{QStringLiteral("btnNew"), QStringLiteral("btnEdit"), QStringLiteral("btnDelete"),
                                QStringLiteral("btnNewBank"), QStringLiteral("btnEditBank"), QStringLiteral("btnDeleteBank")};

}

TPosfrm::TPosfrm(QObject *parent) : TDocumentController(parent)
{
    // The speeds must be in place before cmb_gateChange, which finds a preset speed by its
    // position in speedItems.
    gateItems = Terminals::captions();
    speedItems = Terminals::speeds();
    setShown(QStringLiteral("pnlEdit"), false);
    cmb_gateChange();
}

TPosfrm::~TPosfrm() = default;

// An empty title marks a column that is loaded but not shown: in the terminals list the bank code
// (5) and act (9), in the accounts list the id (0).
bool TPosfrm::terminalColumnShown(int column) { return column < kTerminalTitles.size() && !kTerminalTitles.at(column).isEmpty(); }
bool TPosfrm::accountColumnShown(int column) { return column < kAccountTitles.size() && !kAccountTitles.at(column).isEmpty(); }

void TPosfrm::FormShow()
{
    // Called without a name, so a computer filter from an earlier call is dropped.
    forminit();
    PageControl1 = Terminals;
    const bool picksTerminal = terminalPicker;
    setEnabled(QStringLiteral("btnSelect"), picksTerminal);
    // Enabled further down for the account picker only. For a terminal pick the accounts are not
    // loaded at all, since their tab is hidden.
    setEnabled(QStringLiteral("btnSelectBank"), false);
    setShown(QStringLiteral("tsTerminals"), true);
    setShown(QStringLiteral("tsBanks"), !picksTerminal);
    if (!picksTerminal) {
        reloadAccounts();
        if (IsSelectedBankKartKhan) {
            PageControl1 = Accounts;
            setShown(QStringLiteral("tsTerminals"), false);
            setEnabled(QStringLiteral("btnSelectBank"), true);
        }
    }
    focused = PageControl1 == Accounts ? QStringLiteral("gridBanks") : QStringLiteral("gridTerminals");
    if (refreshView)
        refreshView();
}

void TPosfrm::forminit(const QString &computerName)
{
    // Remembered so that the reload after a save or a delete keeps the same filter; a blank name
    // lists the terminals of all computers.
    computerName_ = computerName.trimmed();
    // Read before setQuery replaces the rows, because terminalRow is a position in the old list.
    const int keep = currentMid();
    QSqlQuery q(connection());
    // The caption of the kind is taken from an array bound as one parameter. PostgreSQL arrays
    // count from 1, so a gate of 0 or null takes element 1, the first caption, and a gate past the
    // last caption gives null. The left join keeps terminals whose bank row is missing.
    QString sql = QStringLiteral(
        "SELECT p.mid, p.namecpos, p.namesystem, trim(p.teminalno), p.portno, p.idbank, COALESCE(b.name, ''), "
        "CASE WHEN p.act = 1 THEN 'فعال' ELSE 'غير فعال' END AS actname, "
        "(?::text[])[COALESCE(p.gate, 0) + 1], COALESCE(p.act, 0) "
        "FROM postb p LEFT JOIN bank b ON b.code = p.idbank");
    if (!computerName_.isEmpty())
        sql += QStringLiteral(" WHERE p.namesystem = ?");
    sql += QStringLiteral(" ORDER BY p.mid");
    q.prepare(sql);
    // Quoting each caption keeps one with spaces or commas together as a single element of the
    // array literal.
    QStringList quoted;
    for (const QString &caption : Terminals::captions())
        quoted << QLatin1Char('"') + caption + QLatin1Char('"');
    // Values are bound by position, and the array's placeholder stands before the computer name's
    // in the text.
    q.addBindValue(QLatin1Char('{') + quoted.join(QLatin1Char(',')) + QLatin1Char('}'));
    if (!computerName_.isEmpty())
        q.addBindValue(computerName_);
    q.exec();
    terminals.setQuery(std::move(q));
    // The model may hold back rows until asked; without this loop rowCount could be too small and
    // the search for the kept row could miss it.
    while (terminals.canFetchMore())
        terminals.fetchMore();
    for (int i = 0; i < kTerminalTitles.size(); ++i)
        terminals.setHeaderData(i, Qt::Horizontal, kTerminalTitles.at(i));
    // The kept terminal becomes current again; if it is gone the first row does, and an empty list
    // leaves -1.
    terminalRow = -1;
    for (int r = 0; r < terminals.rowCount(); ++r)
        if (terminals.record(r).value(0).toInt() == keep)
            terminalRow = r;
    if (terminalRow < 0 && terminals.rowCount() > 0)
        terminalRow = 0;
    for (const QString &name : {QStringLiteral("btnNew"), QStringLiteral("btnNewBank")})
        setEnabled(name, Permissions::allowed(kFlag887CardReadersNew));
    for (const QString &name : {QStringLiteral("btnEdit"), QStringLiteral("btnEditBank")})
        setEnabled(name, Permissions::allowed(kFlag888CardReadersEdit));
    for (const QString &name : {QStringLiteral("btnDelete"), QStringLiteral("btnDeleteBank")})
        setEnabled(name, Permissions::allowed(kFlag889CardReadersDelete));
    if (refreshView)
        refreshView();
}

void TPosfrm::reloadAccounts(qint64 keepId)
{
    QSqlQuery q(connection());
    // NULLIF turns a terminal code of 0 into null, so an account without a terminal shows a blank
    // cell instead of 0.
    q.prepare(QStringLiteral("SELECT id, code, COALESCE(name, ''), COALESCE(shobe, ''), COALESCE(num_h, ''), COALESCE(noehesab, ''), "
                             "NULLIF(COALESCE(codekartkhan, 0), 0) FROM bank_kardkhan ORDER BY code"));
    q.exec();
    accounts.setQuery(std::move(q));
    while (accounts.canFetchMore())
        accounts.fetchMore();
    for (int i = 0; i < kAccountTitles.size(); ++i)
        accounts.setHeaderData(i, Qt::Horizontal, kAccountTitles.at(i));
    // The first row is the fallback when keepId matches no account, as with its default of 0 after
    // a delete.
    accountRow = accounts.rowCount() > 0 ? 0 : -1;
    for (int r = 0; r < accounts.rowCount(); ++r)
        if (accounts.record(r).value(0).toLongLong() == keepId)
            accountRow = r;
    if (refreshView)
        refreshView();
}

// The range test covers both -1 and a position left over from a longer list; callers read the 0 as
// no terminal.
int TPosfrm::currentMid() const
{
    return terminalRow >= 0 && terminalRow < terminals.rowCount() ? terminals.record(terminalRow).value(0).toInt() : 0;
}

qint64 TPosfrm::currentAccountId() const
{
    return accountRow >= 0 && accountRow < accounts.rowCount() ? accounts.record(accountRow).value(0).toLongLong() : 0;
}

int TPosfrm::currentAccountCode() const
{
    return accountRow >= 0 && accountRow < accounts.rowCount() ? accounts.record(accountRow).value(1).toInt() : 0;
}

// Leaves the panel open, with the focus on the control to correct.
bool TPosfrm::refuse(const QString &text, const char *control)
{
    tell(text, 1);
    focused = QString::fromLatin1(control);
    return false;
}

// While the panel is open the lists, tabs and toolbar are disabled. What gets saved depends on
// editedMid, not on the current row.
void TPosfrm::openPanel(bool on)
{
    setShown(QStringLiteral("pnlEdit"), on);
    for (const QString &name : {QStringLiteral("gridTerminals"), QStringLiteral("toolbar"), QStringLiteral("PageControl1")})
        setEnabled(name, !on);
    focused = on ? QStringLiteral("edt_version") : QStringLiteral("gridTerminals");
}

void TPosfrm::clearPanel()
{
    for (QString *f : {&edt_namesystem, &edt_namecpos, &edt_portno, &edt_teminalNo, &edt_idbank, &lbl_bank, &edt_version, &edt_timeout,
                       &edt_port_network, &edt_ip1, &edt_ip2, &edt_ip3, &edt_ip4})
        f->clear();
    chk_act = false;
    cmb_gate = 0;
    cmb_speed = int(speedItems.indexOf(QStringLiteral("9600")));
    // Runs after the network port was emptied and the kind set to 0, so that kind's own defaults
    // can fill the blank fields.
    cmb_gateChange();
}

void TPosfrm::btnNewClick()
{
    if (panelOpen()) {
        btnSaveClick();
        return;
    }
    if (PageControl1 == Accounts) {
        if (!enabled(QStringLiteral("btnNewBank")) || session().FiscalYearReadOnly)
            return;
        if (Tfrm_DefineBankKartKhan::Execute(*this, 0)) {
            reloadAccounts();
            accountRow = accounts.rowCount() - 1;
        }
        return;
    }
    if (!enabled(QStringLiteral("btnNew")))
        return;
    clearPanel();
    edited = false;
    editedMid = 0;
    openPanel(true);
}

void TPosfrm::btnEditClick()
{
    if (panelOpen())
        return;
    if (PageControl1 == Accounts) {
        if (!enabled(QStringLiteral("btnEditBank")) || session().FiscalYearReadOnly)
            return;
        const qint64 id = currentAccountId();
        if (id == 0) {
            tell(kNoRowToChange, 1);
            return;
        }
        if (Tfrm_DefineBankKartKhan::Execute(*this, id))
            reloadAccounts(id);
        return;
    }
    if (!enabled(QStringLiteral("btnEdit")))
        return;
    // Loaded from the table again because the list lacks fields the panel needs, such as version,
    // timeout, speed and address. A terminal that cannot be loaded gets the same message as having
    // no row.
    const std::optional<Terminals::Terminal> t = Terminals::load(connection(), currentMid());
    if (!t) {
        tell(kNoRowToChange, 1);
        return;
    }
    clearPanel();
    edt_namesystem = t->namesystem;
    edt_namecpos = t->namecpos;
    edt_portno = QString::number(t->portno);
    edt_teminalNo = t->teminalNo;
    edt_idbank = QString::number(t->idbank);
    edt_idbankExit();
    chk_act = t->act;
    edt_version = t->version;
    edt_timeout = t->timeout ? QString::number(*t->timeout) : QString();
    // A stored kind outside 0 to kKinds - 1 is shown as kind 0.
    cmb_gate = t->gate >= 0 && t->gate < Terminals::kKinds ? t->gate : 0;
    cmb_gateChange();
    // Set after cmb_gateChange so that the stored port and speed replace the defaults it has just
    // put in. A stored speed missing from the list gives -1, which btnSaveClick turns into 9600.
    edt_port_network = QString::number(t->port_network);
    cmb_speed = int(speedItems.indexOf(QString::number(t->speed)));
    const QStringList parts = t->ip.split(QLatin1Char('.'));
    QString *ip[] = {&edt_ip1, &edt_ip2, &edt_ip3, &edt_ip4};
    // value(i) gives an empty text for a part that is not there, so a stored address of three
    // parts leaves the last box blank.
    for (int i = 0; i < 4; ++i)
        *ip[i] = t->ip.isEmpty() ? QString() : parts.value(i);
    edited = true;
    editedMid = t->mid;
    openPanel(true);
}

void TPosfrm::btnDeleteClick()
{
    if (panelOpen() || session().FiscalYearReadOnly)
        return;
    const bool accountsTab = PageControl1 == Accounts;
    if (!enabled(accountsTab ? QStringLiteral("btnDeleteBank") : QStringLiteral("btnDelete")))
        return;
    const qint64 key = accountsTab ? currentAccountId() : currentMid();
    if (key == 0) {
        tell(kNoRowToChange, 1);
        return;
    }
    // Only the answer 6 goes on to the delete.
    if (ask(QStringLiteral("ايا براي حذف مطمئن هستيد"), 0, 3, 2) != 6)
        return;
    QString error;
    bool referenced = false, removed = false;
    if (accountsTab) {
        const CardReaderAccounts::Removal r = CardReaderAccounts::remove(connection(), key, &error);
        referenced = r == CardReaderAccounts::Removal::Referenced;
        removed = r == CardReaderAccounts::Removal::Removed;
    } else {
        const Terminals::Removal r = Terminals::remove(connection(), int(key), &error);
        referenced = r == Terminals::Removal::Referenced;
        removed = r == Terminals::Removal::Removed;
    }
    // A row still in use gets its own message; a failure that brings no error text gets a general
    // one.
    if (referenced)
        tell(Terminals::referencedText(), 1);
    else if (!removed)
        tell(error.isEmpty() ? QStringLiteral("حذف انجام نشد") : error, 1);
    // The list is reloaded after a refusal or failure as well, so it shows what the table holds
    // now.
    if (accountsTab)
        reloadAccounts();
    else
        forminit(computerName_);
}

void TPosfrm::btnSelectClick()
{
    if (PageControl1 == Accounts) {
        if (!enabled(QStringLiteral("btnSelectBank")))
            return;
        if (currentAccountId() == 0) {
            tell(kNoRowToSelect, 1);
            return;
        }
        // A pick hands out the account's code, while editing and deleting go by its id.
        selectedCode = currentAccountCode();
    } else {
        if (!enabled(QStringLiteral("btnSelect")))
            return;
        if (currentMid() == 0) {
            tell(kNoRowToSelect, 1);
            return;
        }
        // Column 9 is act, which the list query reads as 0 when null, so only a terminal marked
        // active can be picked.
        if (terminals.record(terminalRow).value(9).toInt() != 1) {
            tell(QStringLiteral("کارت خوان فعال تيست"), 1);
            return;
        }
        selectedMid = currentMid();
    }
    // accepted tells a pick from a plain exit, which sets closed alone.
    accepted = closed = true;
}

void TPosfrm::btnExitClick()
{
    // With the panel open this only cancels the edit; it takes a second exit to close the window.
    if (panelOpen()) {
        btnCancelClick();
        return;
    }
    accepted = false;
    closed = true;
}

void TPosfrm::gridDoubleClick()
{
    if (terminalPicker || IsSelectedBankKartKhan)
        btnSelectClick();
    else
        btnEditClick();
}

void TPosfrm::gridEnter()
{
    // Either button counts, so Enter picks in both picker modes. Outside them FormShow leaves both
    // disabled and Enter does nothing.
    if (enabled(QStringLiteral("btnSelect")) || enabled(QStringLiteral("btnSelectBank")))
        btnSelectClick();
}

void TPosfrm::cmb_gateChange()
{
    const Terminals::Kind &k = Terminals::kind(cmb_gate);
    // The same two fields serve both sorts of kind: with merchantFields they take the merchant
    // number and the device serial, so the button that fills in the computer name is hidden.
    lbl_namesystem = k.merchantFields ? QStringLiteral("شماره پذیرنده") : QStringLiteral("نام کامپيوتر");
    lbl_namecpos = k.merchantFields ? QStringLiteral("سریال دستگاه") : QStringLiteral("عنوان دستگاه Pos");
    setShown(QStringLiteral("btnComputerName"), !k.merchantFields);
    // A kind with a preset speed overwrites the speed and the serial port, even if the user had
    // set them.
    if (k.presetSpeed > 0) {
        cmb_speed = int(speedItems.indexOf(QString::number(k.presetSpeed)));
        edt_portno = QStringLiteral("1");
    }
    setShown(QStringLiteral("edt_port_network"), k.networkPort > 0);
    portNetworkHint = k.networkPort > 0 ? QStringLiteral("پیش فرض: ") + QString::number(k.networkPort) : QString();
    // Only a blank port takes the default; one already there is kept when the kind changes.
    if (k.networkPort > 0 && edt_port_network.trimmed().isEmpty())
        edt_port_network = QString::number(k.networkPort);
    for (const char *ip : {"edt_ip1", "edt_ip2", "edt_ip3", "edt_ip4"})
        setEnabled(QString::fromLatin1(ip), k.address);
}

void TPosfrm::edt_idbankExit()
{
    // Blank or non-numeric text reads as 0 and just empties the field and its label. The message
    // is kept for a positive code that validBank does not find.
    const int code = edt_idbank.trimmed().toInt();
    if (code != 0) {
        if (const std::optional<ReceivedLookups::BankRow> bank = ReceivedLookups::validBank(connection(), code)) {
            lbl_bank = bank->name + QLatin1Char(' ') + bank->shobe + QStringLiteral(" ش حساب ") + bank->num_h;
            return;
        }
    }
    edt_idbank.clear();
    lbl_bank.clear();
    if (code > 0) {
        tell(QStringLiteral("بانكي با اين كد وجود ندارد"), 1);
        focused = QStringLiteral("edt_idbank");
    }
}

void TPosfrm::btn_bankClick()
{
    const PickedRow r = Pickers::choose({.kind = PickKind::Bank, .search = edt_idbank, .callerCode = 11111});
    if (!r.chosen)
        return;
    edt_idbank = r.code;
    // Runs the same check as leaving the field, which also fills lbl_bank for the picked code.
    edt_idbankExit();
}

void TPosfrm::btnComputerNameClick() { edt_namesystem = NetInfo::localComputerName().left(30); }

void TPosfrm::btnSaveClick()
{
    if (!panelOpen() || session().FiscalYearReadOnly)
        return;
    const Terminals::Kind &k = Terminals::kind(cmb_gate);
    const QString noPort = QStringLiteral("کاربر گرامي شماره پورت مشخص نشده است");
    if (edt_namecpos.trimmed().isEmpty())
        return void(refuse(QStringLiteral("کاربر گرامي نام دستگاه کارت خوان مشخص نشده است"), "edt_namecpos"));
    if (edt_namesystem.trimmed().isEmpty())
        return void(refuse(QStringLiteral("کاربر گرامي نام کامپيوتر مشخص نشده است"), "edt_namesystem"));
    // The serial port is tested only for kinds that also need a terminal number.
    if (k.terminalNumber) {
        if (k.serialPort && edt_portno.trimmed().isEmpty())
            return void(refuse(noPort, "edt_portno"));
        if (edt_teminalNo.trimmed().isEmpty())
            return void(refuse(QStringLiteral("کاربر گرامي شماره ترمينال مشخص نشده است"), "edt_teminalNo"));
    }
    if (edt_idbank.trimmed().isEmpty())
        return void(refuse(QStringLiteral("کاربر گرامي کد بانک مشخص نشده است"), "edt_idbank"));
    // The box is shown only for kinds with a networkPort above 0, so being shown stands for
    // needing a port.
    if (shown(QStringLiteral("edt_port_network")) && edt_port_network.trimmed().isEmpty())
        return void(refuse(noPort, "edt_port_network"));
    QString ip;
    if (k.address) {
        QStringList parts;
        for (const QString *part : {&edt_ip1, &edt_ip2, &edt_ip3, &edt_ip4})
            parts << part->trimmed();
        // An empty and a null QString compare equal, so this finds any of the four boxes left
        // blank.
        if (parts.contains(QString()))
            return void(refuse(QStringLiteral("کاربر گرامي اي پي را صحيح وارد نماييد"), "edt_ip1"));
        ip = parts.join(QLatin1Char('.'));
    }
    Terminals::Terminal t;
    t.mid = edited ? editedMid : 0;
    t.namecpos = edt_namecpos.trimmed();
    t.namesystem = edt_namesystem.trimmed();
    t.teminalNo = edt_teminalNo.trimmed();
    t.portno = edt_portno.trimmed().toInt();
    t.idbank = edt_idbank.trimmed().toInt();
    t.act = chk_act;
    t.version = edt_version.trimmed();
    // A blank timeout stays unset in the record instead of becoming 0.
    if (!edt_timeout.trimmed().isEmpty())
        t.timeout = edt_timeout.trimmed().toInt();
    t.gate = cmb_gate;
    t.speed = speedItems.value(cmb_speed, QStringLiteral("9600")).toInt();
    t.ip = ip;
    // A port left in the hidden box by an earlier kind is not saved; 0 goes in its place.
    t.port_network = shown(QStringLiteral("edt_port_network")) ? edt_port_network.trimmed().toInt() : 0;
    const Terminals::Outcome out = Terminals::save(connection(), t);
    // A mid of 0 means nothing was saved; the panel stays open with the user's entries.
    if (out.mid == 0) {
        tell(out.error, 1);
        return;
    }
    openPanel(false);
    terminalRow = -1;
    forminit(computerName_);
    // Makes the saved terminal current. If it falls outside the computer filter no row matches,
    // and the first row set by forminit stays.
    for (int r = 0; r < terminals.rowCount(); ++r)
        if (terminals.record(r).value(0).toInt() == out.mid)
            terminalRow = r;
}

void TPosfrm::btnCancelClick()
{
    openPanel(false);
    clearPanel();
}
