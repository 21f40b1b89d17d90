/*
 * Keeps one editor per default set, each over the set's own working table, and shows them modally
 * for the settings form's buttons. FormShow has to run first: it loads each image and points a
 * copy of the member description at it. Saving goes either through save() in one call or through
 * read() and later saveRead(), with saving_ carrying the rows between the two.
 */
#include "sales/additions/DefaultSetsSection.h"
#include "sales/additions/DefaultSets.h"

TSoftWareSettingDefaultSets::TSoftWareSettingDefaultSets(QObject *parent) : TDocumentController(parent)
{
    setObjectName(QStringLiteral("SoftWareSettingDefaultSets"));
}

TSoftWareSettingDefaultSets::~TSoftWareSettingDefaultSets()
{
    editors_.clear();   // before the members they refer to
}

bool TSoftWareSettingDefaultSets::FormShow()
{
    // Editors go before the members they refer to; a repeated call then starts from empty lists
    // instead of adding second editors.
    editors_.clear();
    members_.clear();
    for (const AdditionsDefaultSet &s : DefaultSets::all()) {
        if (!DefaultSets::load(*this, s))
            return false;
        const AdditionsMember *m = s.perLine ? &AdditionsMembers::lineLevies() : AdditionsMembers::byClass(s.editor);
        if (!m)
            return false;
        auto member = std::make_unique<AdditionsMember>(*m);
        member->table = QStringLiteral("tmp_") + s.image.toLower();
        auto e = std::make_unique<TEzafat_FRM>(*member);
        e->setQuery(QStringLiteral("select * from ") + member->table);
        // Moving the unique_ptr leaves the AdditionsMember itself in place, so the editor's
        // reference to it holds while the vector grows.
        members_.push_back(std::move(member));
        editors_.emplace_back(s.name, std::move(e));
    }
    return true;
}

TEzafat_FRM *TSoftWareSettingDefaultSets::editor(const QString &set) const
{
    for (const auto &[name, e] : editors_)
        if (name == set)
            return e.get();
    return nullptr;
}

// A result of 0 can mean that the set has no editor or that openSub returned false, besides a
// modal result of 0.
int TSoftWareSettingDefaultSets::showSet(const QString &set)
{
    TEzafat_FRM *e = editor(set);
    if (!e)
        return 0;
    e->FormShow();
    return openSub(e->member().className, *e) ? subResult() : 0;
}

int TSoftWareSettingDefaultSets::DefultEzafat_BTNClick()
{
    return showSet(QStringLiteral("sales"));
}
int TSoftWareSettingDefaultSets::DefultEzafatKharid_BTNClick()
{
    return showSet(QStringLiteral("purchaseAdditions"));
}
int TSoftWareSettingDefaultSets::DefultAvarezKharid_BTNClick()
{
    return showSet(QStringLiteral("purchaseLevies"));
}
int TSoftWareSettingDefaultSets::btn_avarez_satriClick()
{
    return showSet(QStringLiteral("perLine"));
}
int TSoftWareSettingDefaultSets::BitBtn1Click()
{
    return showSet(QStringLiteral("carPurchase"));
}
int TSoftWareSettingDefaultSets::BitBtn2Click()
{
    return showSet(QStringLiteral("carSale"));
}

bool TSoftWareSettingDefaultSets::save(const QStringList &ticked, QString *error)
{
    return DefaultSets::save(connection(), ticked, error, DefaultSets::InCallersWork::Joined);
}

bool TSoftWareSettingDefaultSets::read(const QStringList &ticked, const QString &firstLock, QString *error, const QStringList &extra,
                                       QList<QVariantList> *extraRows, const QStringList &ahead)
{
    return saving_.read(connection(), ticked, firstLock, error, extra, extraRows, ahead);
}

// Depends on a read() earlier in the same transaction: the locks taken there last only until that
// transaction ends.
bool TSoftWareSettingDefaultSets::saveRead(QString *error) { return saving_.write(connection(), error); }
