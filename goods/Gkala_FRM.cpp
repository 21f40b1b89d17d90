/*
 * Keeps a tree of goods groups that can be edited in a panel or used to pick one group. reload
 * fills rows and places gkalaCode on one of them; editing, deleting and choosing start from the
 * row current() finds for that code. newGroup and editGroup fill the panel fields and set va and
 * editedCode, from which save later knows whether it adds or changes a group. While the panel is
 * open, a second edit, a delete and a choice are refused. GoodsGroupStore does the checks and
 * writes, and changed() tells the view to read the fields again.
 */
#include "goods/Gkala_FRM.h"
#include "core/db/PermissionFilters.h"
#include "core/db/Globals.h"
#include "core/db/FlagCodes.h"
#include "core/db/Permissions.h"
#include "core/db/SettingCodes.h"
#include "core/db/SearchCondition.h"
#include "core/ui/SubsidiaryPick.h"
#include "core/values/NumberText.h"

// Becomes null by itself when the form it points to is destroyed, so test it before use.
QPointer<TGkala_FRM> Gkala_FRM;

namespace {

// The chart window's picker code that hands the subsidiary account back to this form.
constexpr int kChartPicksForGoodsGroup = 10;
// The users form's own flag: the tree restricted to the groups granted to the user.
constexpr int kGrantedGroupsOnly = 1299;

}

TGkala_FRM::TGkala_FRM(QObject *parent) : TDocumentController(parent)
{
    setObjectName(QStringLiteral("Gkala_FRM"));
}

QString TGkala_FRM::namek(const GoodsGroupRow &group) { return group.name + QLatin1Char(':') + QString::number(group.code); }

// The pointer leads into rows and is valid only until rows is next replaced; callers that go on to
// reload copy what they need first. It is null when gkalaCode is not among the rows.
const GoodsGroupRow *TGkala_FRM::current() const
{
    for (const GoodsGroupRow &g : rows)
        if (g.code == gkalaCode)
            return &g;
    return nullptr;
}

// Takes the code unchecked and emits nothing; with a code outside rows, current() gives null.
void TGkala_FRM::setCurrent(int groupCode) { gkalaCode = groupCode; }

// The condition stays empty, so all groups are listed, unless the flag restricts the user to
// granted ones. If standOn is not among the rows read, the first row is taken: rows 3 and 7 with
// standOn 5 give 3. An empty tree gives 0.
void TGkala_FRM::reload(int standOn)
{
    QString condition;
    if (Permissions::allowed(kGrantedGroupsOnly))
        TPermissionFilters::bankFilter(0, TPermissionFilters::kGoodsGroup, QStringLiteral("code"), false, false,
                                            condition);
    rows = GoodsGroupStore::list(connection(), condition);
    gkalaCode = standOn;
    if (!current())
        gkalaCode = rows.isEmpty() ? 0 : rows.first().code;
}

void TGkala_FRM::FormShow()
{
    // These four are the settings read in the rest of this method.
    takeSettings({kSetting396TermSales, kSetting398WebServiceAddress, kSetting650ShopAddress, kSetting658ShopPlatform});
    profitShown = settingOn(kSetting396TermSales);
    scoreShown = Permissions::allowed(kFlag980DefinitionsScoringGroupGoods);
    panelShown = false;
    reload(gkalaCode);
    chooseEnabled = show_test != 1;
    filterBoxShown = chooseEnabled && !unit3visibale && !HasPeriodFilter;
    filterBoxChecked = HasObjectGroupFilter;
    siteShown = sendShown = receiveShown = false;
    if (setting(kSetting398WebServiceAddress).contains(QStringLiteral("webserver"))) {
        receiveShown = true;
        receiveCaption = QStringLiteral("همگام سازی با سایت");
    }
    // Runs after the web service test and overrides its receive button and caption when a shop
    // address is set. Platform "0" shows both receive and send, "1" only receive, "2" and "3" only
    // send.
    if (!setting(kSetting650ShopAddress).trimmed().isEmpty()) {
        const QString platform = setting(kSetting658ShopPlatform).trimmed();
        receiveShown = platform != QLatin1String("2") && platform != QLatin1String("3");
        receiveCaption = QStringLiteral("دریافت از سایت");
        siteShown = true;
        sendShown = platform == QLatin1String("0") || platform == QLatin1String("2") || platform == QLatin1String("3");
    }
    focus = Field::Tree;
    emit changed();
}

void TGkala_FRM::newGroup()
{
    if (panelShown)
        return;
    va = true;
    editedCode = -1;
    name.clear();
    score.clear();
    sharh.clear();
    site.clear();
    sood = QStringLiteral("0");
    codeEnabled = true;
    code = QString::number(GoodsGroupStore::nextCode(connection()));
    // The proposed code is no group's yet: every group may be the main group.
    parents = GoodsGroupStore::parentChoices(connection(), code.toInt());
    // The new group is proposed under the one the tree stands on. Without one it is -1, which save
    // refuses until a main group is chosen; 0, the root, is accepted.
    parent = current() ? current()->code : -1;
    edtMoein = QStringLiteral("0");
    moeinName.clear();
    // No account yet: save refuses an idmoein below 1, so one must be picked.
    idmoein = 0;
    codekol = 0;
    panelShown = true;
    focus = Field::Account;
    emit changed();
}

void TGkala_FRM::editGroup()
{
    if (panelShown)
        return;
    const GoodsGroupRow *g = current();
    if (!g) {
        tell(GoodsGroupStore::kNoGroup, 1);
        return;
    }
    if (g->code == 0) {
        tell(GoodsGroupStore::kRootNotEditable, 0);
        return;
    }
    // A copy, because g points into rows.
    const GoodsGroupRow group = *g;
    va = false;
    editedCode = group.code;
    // A group that other data refers to keeps its code; the rest of it can still be edited.
    codeEnabled = !GoodsGroupStore::referenced(connection(), group.code);
    parents = GoodsGroupStore::parentChoices(connection(), group.code);
    site = group.codeInSite;
    code = QString::number(group.code);
    parent = group.parent;
    name = group.name;
    sood = QString::number(group.sood);
    score = QString::number(group.score);
    sharh = group.sharh;
    // If the stored account no longer exists, all account fields fall to zero or empty, and save
    // then asks for a new one.
    const std::optional<SubsidiaryAccount> account = subsidiaryById(connection(), group.moe);
    idmoein = account ? account->id : 0;
    codekol = account ? account->generalNumber : 0;
    edtMoein = QString::number(account ? account->number : 0);
    moeinName = account ? account->display() : QString();
    panelShown = true;
    focus = Field::Account;
    emit changed();
}

void TGkala_FRM::pickAccount()
{
    if (!panelShown)
        return;
    // codekol hands the picker the general account in use, 0 when there is none. A cancelled pick
    // leaves the account as it was.
    if (const std::optional<SubsidiaryAccount> account = pickSubsidiary(kChartPicksForGoodsGroup, codekol))
        setAccount(*account);
    focus = Field::Account;
    emit changed();
}

// The four values describe one account and must change together: save tests both the shown number
// and idmoein, but stores only idmoein.
void TGkala_FRM::setAccount(const SubsidiaryAccount &account)
{
    edtMoein = QString::number(account.number);
    moeinName = account.display();
    idmoein = account.id;
    codekol = account.generalNumber;
    emit changed();
}

// The message comes first and the focus is announced after it. It returns nothing, so save can
// warn and leave in one return statement.
void TGkala_FRM::stop(const QString &text, int kind, Field field)
{
    tell(text, kind);
    focus = field;
    emit changed();
}

bool TGkala_FRM::checkPercent()
{
    // A text that is no number counts as 0.
    const double percent = numtext::parseReal(sood).value_or(0);
    // Both ends are allowed: 0 and 100 pass, 100.5 is refused.
    if (percent < 0 || percent > 100) {
        stop(GoodsGroupStore::kBadPercent, 0, Field::Percent);
        return false;
    }
    return true;
}

// Checks the fields one by one and stops at the first that fails, with the panel still open and
// the typed values kept. Nothing is written before GoodsGroupStore::save.
void TGkala_FRM::save()
{
    if (session().FiscalYearReadOnly || !panelShown)
        return;
    const QString moein = edtMoein.trimmed();
    if (idmoein < 1 || moein.isEmpty() || moein == QLatin1String("0"))
        return stop(GoodsGroupStore::kNoAccount, 1, Field::Account);
    if (parent < 0)
        return stop(GoodsGroupStore::kNoParent, 1, Field::Parent);
    if (profitShown && !checkPercent())
        return;
    if (name.trimmed().isEmpty())
        return stop(GoodsGroupStore::kNoName, 1, Field::Name);
    const std::optional<int> typedCode = numtext::parseInt32(code.trimmed());
    if (!typedCode || *typedCode < 1)
        return stop(GoodsGroupStore::kBadCode, 1, Field::Code);
    // originalCode tells the store which group is meant when its code changes: renumbering 12 to
    // 15 passes 12 and 15, a new group passes -1.
    GoodsGroupEntry entry{.originalCode = va ? -1 : editedCode, .code = *typedCode, .name = name, .sharh = sharh,
                          .moe = idmoein, .parent = parent};
    if (const ServiceOutcome repeats = GoodsGroupStore::checkRepeats(connection(), entry); !repeats) {
        // Only the first notice is told, and its text decides whether the focus goes to the name
        // or the code.
        const bool nameRepeated = !repeats.notices.isEmpty() && repeats.notices.first().text == GoodsGroupStore::kNameTaken;
        return stop(repeats.notices.value(0).text, 1, nameRepeated ? Field::Name : Field::Code);
    }
    // A hidden or blank score leaves entry.score unset, which differs from 0; a text that is no
    // number is stored as 0.
    if (scoreShown && !score.trimmed().isEmpty())
        entry.score = numtext::parseInt32(score.trimmed()).value_or(0);
    if (!sood.trimmed().isEmpty())
        entry.sood = numtext::parseReal(sood).value_or(0);
    if (siteShown)
        entry.codeInSite = site;
    // Asked before the work begins, so that no row is held while the user answers.
    if (!va && entry.score && *entry.score > 0)
        entry.scoreToGoods = ask(GoodsGroupStore::kScoreQuestion, 3, 2, 1) == 1;
    const ServiceOutcome o = GoodsGroupStore::save(connection(), entry);
    for (const Notice &n : o.notices)
        tell(n.text, int(n.kind));
    // The notices were already told above, so only the focus is set here; calling stop would show
    // the message twice.
    if (!o) {
        const QString text = o.notices.value(0).text;
        focus = text == GoodsGroupStore::kNameTaken ? Field::Name
                : text == GoodsGroupStore::kNoParent || text == GoodsGroupStore::kParentInsideGroup ? Field::Parent
                                                                                                    : Field::Code;
        emit changed();
        return;
    }
    CODE = entry.code;
    panelShown = false;
    // The tree is read again standing on the saved code, which may be new or renumbered.
    reload(CODE);
    focus = Field::Tree;
    emit changed();
}

// The panel fields keep their old texts; newGroup and editGroup set them all afresh.
void TGkala_FRM::cancel()
{
    panelShown = false;
    focus = Field::Tree;
    emit changed();
}

void TGkala_FRM::deleteGroup()
{
    if (session().FiscalYearReadOnly || panelShown)
        return;
    const GoodsGroupRow *g = current();
    if (!g)
        return;
    // Copied out because reload replaces rows, after which g must not be used.
    const int groupCode = g->code;
    const int groupParent = g->parent;
    // Tested before the question, so the user is not asked about a group that cannot be deleted.
    if (const ServiceOutcome checked = GoodsGroupStore::checkDelete(connection(), groupCode); !checked) {
        for (const Notice &n : checked.notices)
            tell(n.text, int(n.kind));
        return;
    }
    if (ask(QStringLiteral("آيا اطلاعات مورد نظر حذف شود  ؟"), 0, 2, 2) != 1)
        return;
    const ServiceOutcome o = GoodsGroupStore::remove(connection(), groupCode);
    for (const Notice &n : o.notices)
        tell(n.text, int(n.kind));
    // After a delete the tree stands on the parent; after a failure it stays on the group.
    reload(o ? groupParent : groupCode);
    focus = Field::Tree;
    emit changed();
}

bool TGkala_FRM::choose()
{
    if (!chooseEnabled || panelShown || !current())
        return false;
    HasObjectGroupFilter = filterBoxChecked;
    emit finished(kChosen);
    return true;
}

void TGkala_FRM::close() { emit finished(kClosed); }

void TGkala_FRM::search(const QString &text)
{
    if (text.isEmpty()) {
        if (!rows.isEmpty())
            gkalaCode = rows.first().code;
    } else {
        const QString typed = Search::normalised(text);
        // Only the beginning of a name counts and the first match in row order wins. Without a
        // match the tree stays where it is.
        for (const GoodsGroupRow &g : rows)
            if (Search::normalised(g.name).startsWith(typed, Qt::CaseInsensitive)) {
                gkalaCode = g.code;
                break;
            }
    }
    emit changed();
}
