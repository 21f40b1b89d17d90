/*
 * Edits one card-reader bank account held as text controls plus twelve coding ids. Execute fills a
 * dialog from a stored row or a proposed code, opens it over the caller and returns the saved flag
 * once openSub comes back. The three coding groups share one path: group() hands out pointers to
 * the members of one group, showGroup() reads through them and pickGroup() writes through them.
 * Handlers steer the view by setting focused and closed, and a save closes the dialog only when
 * CardReaderAccounts reports success.
 */
#include "treasury/settlement/frm_DefineBankKartKhan.h"

#include "core/db/AccountServices.h"
#include "core/db/Session.h"
#include "core/db/SqlRun.h"
#include "core/ui/Pickers.h"
#include "treasury/settlement/SettlementTexts.h"
#include "treasury/settlement/Terminals.h"

#include <QSqlQuery>

namespace {

// Passed as a plain int to group(), where a value other than Karmozd or BankMain falls to the
// KartKhan members.
enum GroupKind { KartKhan = 0, Karmozd = 1, BankMain = 2 };

// A null column, as a subquery without a match gives, becomes an empty text.
QString number(const QVariant &v) { return v.isNull() ? QString() : v.toString().trimmed(); }

}

Tfrm_DefineBankKartKhan::Tfrm_DefineBankKartKhan(QObject *parent) : TDocumentController(parent)
{
    bankNames = SettlementTexts::bankNames();
    accountKinds = SettlementTexts::accountKinds();
}

// An id of zero or below takes the new-account path. The dialog lives on the stack, so its result
// is read before it goes out of scope; after a cancel saved is still false.
bool Tfrm_DefineBankKartKhan::Execute(TDocumentController &asker, qint64 idBankparam)
{
    Tfrm_DefineBankKartKhan dialog;
    dialog.idBank = idBankparam;
    if (idBankparam > 0)
        dialog.LoadBankKardKhan();
    else
        dialog.NewBankKardKhanCode();
    asker.openSub(QStringLiteral("Tfrm_DefineBankKartKhan"), dialog);
    return dialog.saved;
}

// When no row has this id the controls keep the values they had, and the three groups are still
// shown from the ids as they stand.
void Tfrm_DefineBankKartKhan::LoadBankKardKhan()
{
    const std::optional<CardReaderAccounts::Account> a = CardReaderAccounts::load(connection(), idBank);
    if (a) {
        edt_codeBank = QString::number(a->code);
        edt_Namebank = a->name;
        edt_noehesab = a->noehesab;
        edt_Nameshobe = a->shobe;
        edt_ShobeCode = a->shobeCode;
        edt_num_h = a->num_h;
        edt_KardNumber = a->kardNumber;
        edt_ShabaNumber = a->shabaNumber;
        // The position is the meaning here: 0 to 3 are kol, moein, taf1 and taf2. The same order
        // holds in group() and in the arrays built by btn_saveClick(), so a change in one place
        // must be made in the others.
        for (int i = 0; i < 4; ++i) {
            *group(KartKhan).ids[i] = a->own[size_t(i)];
            *group(Karmozd).ids[i] = a->fee[size_t(i)];
            *group(BankMain).ids[i] = a->mainBank[size_t(i)];
        }
        // Zero stands for no terminal and leaves the field blank instead of showing "0". A stored
        // terminal goes through the same check as a typed one, so one that is not found is emptied
        // and reported while loading.
        if (a->codeKartKhan != 0) {
            cart_edt = QString::number(a->codeKartKhan);
            cart_edtExit();
        }
    }
    ShowCodingBankKardKhan();
    ShowCodingKarmozd();
    ShowCodingBankMain();
    // Set last, so it replaces the focus that cart_edtExit() may have asked for.
    focused = QStringLiteral("edt_Namebank");
}

// Only a proposal: the save takes the code in its own transaction.
void Tfrm_DefineBankKartKhan::NewBankKardKhanCode()
{
    // The zero id is what btn_saveClick() later hands over for a new account. The twelve coding
    // ids are not reset here; they are zero in a freshly made dialog.
    idBank = 0;
    edt_codeBank = QString::number(CardReaderAccounts::proposedCode(connection()));
    ShowCodingBankKardKhan();
    ShowCodingKarmozd();
    ShowCodingBankMain();
    focused = QStringLiteral("edt_Namebank");
}

// The result holds pointers into this object, not copies: writing through ids or numbers changes
// the dialog's own fields, and the pointers must not outlive it. Entry i of ids and entry i of
// numbers belong to the same level.
Tfrm_DefineBankKartKhan::Group Tfrm_DefineBankKartKhan::group(int which)
{
    switch (which) {
    case Karmozd:
        return {{&codeKolKarmozd, &CodemoinKarmozd, &codeTaf1Karmozd, &CodeTaf2Karmozd},
                {&edtKolKarmozd, &edtMoeinKarmozd, &edtTafKarmozd, &edtTaf2Karmozd},
                &lbl_des_Karmozd};
    case BankMain:
        return {{&codeKolBankMain, &CodemoinBankMain, &codeTaf1BankMain, &CodeTaf2BankMain},
                {&edtKolBankMain, &edtMoeinBankMain, &edtTafBankMain, &edtTaf2BankMain},
                &lbl_des_BankMain};
    default:
        return {{&codeKol, &Codemoin, &codeTaf1, &CodeTaf2},
                {&edtKolKartKhan, &edtMoeinKartKhan, &edtTafKartKhan, &edtTaf2KartKhan},
                &lbl_des_KartKhan};
    }
}

// The numbers users know of the four ids (a coding id that no longer exists shows nothing).
void Tfrm_DefineBankKartKhan::showGroup(int which)
{
    // The old numbers go first, so a failed query leaves blanks and not the numbers of the
    // previous ids.
    const Group g = group(which);
    for (QString *n : g.numbers)
        n->clear();
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // Four scalar subqueries without an outer FROM give one row whatever they find. A missing id
    // is therefore null in its own column only: if just the taf2 id is unknown, the other three
    // numbers still show.
    if (SqlRun::exec(q,
                     QStringLiteral("SELECT (SELECT cod FROM ko WHERE code = ?), (SELECT como FROM moe WHERE code = ?), "
                                    "(SELECT cota FROM taf WHERE code = ?), (SELECT cotaf2 FROM taf2 WHERE codetaf2 = ?)"),
                     {*g.ids[0], *g.ids[1], *g.ids[2], *g.ids[3]})
        && q.next())
        for (int i = 0; i < 4; ++i)
            *g.numbers[i] = number(q.value(i));
    g.description->clear();
    TAccountServices::FindKolMeinTafTaf2(*g.ids[0], *g.ids[1], *g.ids[2], *g.ids[3], *g.description);
}

void Tfrm_DefineBankKartKhan::ShowCodingBankKardKhan() { showGroup(KartKhan); }
void Tfrm_DefineBankKartKhan::ShowCodingKarmozd() { showGroup(Karmozd); }
void Tfrm_DefineBankKartKhan::ShowCodingBankMain() { showGroup(BankMain); }

// The same option names serve all three groups; only the ids sent with them differ. They go out in
// mixed case and the answer is read back under lower-case keys.
void Tfrm_DefineBankKartKhan::pickGroup(int which)
{
    const Group g = group(which);
    const PickedRow r = Pickers::choose({.kind = PickKind::Account,
                                         .options = {{QStringLiteral("mode"), 6},
                                                     {QStringLiteral("codeKolBazargani"), *g.ids[0]},
                                                     {QStringLiteral("CodemoinBazargani"), *g.ids[1]},
                                                     {QStringLiteral("codeTaf1Bazargani"), *g.ids[2]},
                                                     {QStringLiteral("CodeTaf2Bazargani"), *g.ids[3]}}});
    // The chart hands its four fields back whether or not a row was chosen (unchosen they are as
    // given); without a chart to ask there are none and the ids stay.
    if (r.row.contains(QStringLiteral("codekolbazargani"))) {
        *g.ids[0] = r.row.value(QStringLiteral("codekolbazargani")).toInt();
        *g.ids[1] = r.row.value(QStringLiteral("codemoinbazargani")).toInt();
        *g.ids[2] = r.row.value(QStringLiteral("codetaf1bazargani")).toInt();
        *g.ids[3] = r.row.value(QStringLiteral("codetaf2bazargani")).toInt();
    }
    // Runs even when the ids did not change, which brings the numbers and the description up to
    // date with the tables.
    showGroup(which);
}

void Tfrm_DefineBankKartKhan::btnCodingBankKardKhanClick() { pickGroup(KartKhan); }
void Tfrm_DefineBankKartKhan::btnCodingKarmozdClick() { pickGroup(Karmozd); }
void Tfrm_DefineBankKartKhan::btnCodingBankMainClick() { pickGroup(BankMain); }

// Blank or non-numeric text reads as 0. Without a matching terminal the field and its label are
// emptied in either case, but only a positive number is reported: an unknown 57 brings the
// message, a blank field does not.
void Tfrm_DefineBankKartKhan::cart_edtExit()
{
    const int mid = cart_edt.trimmed().toInt();
    if (const std::optional<QString> bank = Terminals::bankOf(connection(), mid)) {
        cart_lbl = *bank;
        return;
    }
    const bool positive = mid > 0;
    cart_edt.clear();
    cart_lbl.clear();
    if (positive) {
        tell(QStringLiteral("کارت خواني با اين كد وجود ندارد"), 1);
        focused = QStringLiteral("cart_edt");
    }
}

// The chosen code is checked like a typed one, which also fills the label. Cancelling the picker
// leaves both as they were.
void Tfrm_DefineBankKartKhan::cart_btnClick()
{
    const PickedRow r = Pickers::choose({.kind = PickKind::CardTerminal, .search = cart_edt});
    if (!r.chosen)
        return;
    cart_edt = r.code;
    cart_edtExit();
}

void Tfrm_DefineBankKartKhan::edt_NamebankEnter()
{
    if (!edt_Namebank.trimmed().isEmpty())
        focused = QStringLiteral("edt_noehesab");
}

void Tfrm_DefineBankKartKhan::edt_noehesabEnter()
{
    if (!edt_noehesab.trimmed().isEmpty())
        focused = QStringLiteral("edt_ShobeCode");
}

// In a read-only fiscal year the click does nothing and gives no message. Otherwise the name, the
// branch and the account number are checked in that order, and the first blank one ends the save
// before anything reaches the database.
void Tfrm_DefineBankKartKhan::btn_saveClick()
{
    if (session().FiscalYearReadOnly)
        return;
    const auto warn = [this](const QString &text, const char *control) {
        tell(text, 0);
        focused = QString::fromLatin1(control);
    };
    if (edt_Namebank.trimmed().isEmpty())
        return warn(QStringLiteral("نام بانك وارد نشده است"), "edt_Namebank");
    if (edt_Nameshobe.trimmed().isEmpty())
        return warn(QStringLiteral("نام شعبه وارد نشده است"), "edt_Nameshobe");
    if (edt_num_h.trimmed().isEmpty())
        return warn(QStringLiteral("شماره حساب وارد نشده است"), "edt_num_h");
    // Texts are trimmed and numbers read with toInt(), so a blank terminal is saved as 0, the
    // value that loading treats as none.
    CardReaderAccounts::Account a;
    a.id = idBank;
    a.code = edt_codeBank.trimmed().toInt();
    a.name = edt_Namebank.trimmed();
    a.shobe = edt_Nameshobe.trimmed();
    a.noehesab = edt_noehesab.trimmed();
    a.num_h = edt_num_h.trimmed();
    a.shobeCode = edt_ShobeCode.trimmed();
    a.shabaNumber = edt_ShabaNumber.trimmed();
    a.kardNumber = edt_KardNumber.trimmed();
    a.codeKartKhan = cart_edt.trimmed().toInt();
    a.own = {codeKol, Codemoin, codeTaf1, CodeTaf2};
    a.fee = {codeKolKarmozd, CodemoinKarmozd, codeTaf1Karmozd, CodeTaf2Karmozd};
    a.mainBank = {codeKolBankMain, CodemoinBankMain, codeTaf1BankMain, CodeTaf2BankMain};
    const CardReaderAccounts::Outcome out = CardReaderAccounts::save(connection(), a);
    // Only Saved closes the dialog. The other outcomes leave it open with the typed values, apart
    // from a terminal that no longer exists.
    switch (out.result) {
    case CardReaderAccounts::Result::Saved:
        // The id and code are taken back from the outcome because the stored code can differ from
        // the proposed one.
        idBank = out.id;
        edt_codeBank = QString::number(out.code);
        saved = closed = true;
        return;
    case CardReaderAccounts::Result::DuplicateCode:
        tell(CardReaderAccounts::duplicateCodeText(), 1);
        return;
    // The number stays in the field for correction, unlike a missing terminal below, which is
    // emptied.
    case CardReaderAccounts::Result::TerminalTaken:
        tell(CardReaderAccounts::terminalTakenText(), 1);
        focused = QStringLiteral("cart_edt");
        return;
    case CardReaderAccounts::Result::TerminalMissing:
        tell(QStringLiteral("کارت خواني با اين كد وجود ندارد"), 1);
        cart_edt.clear();
        cart_lbl.clear();
        focused = QStringLiteral("cart_edt");
        return;
    case CardReaderAccounts::Result::Failed:
        tell(out.error, 1);
        return;
    }
}

void Tfrm_DefineBankKartKhan::btn_cancelClick() { closed = true; }
