/*
 * Holds the rule tables of the two identifier kinds and loads, checks and stores definitions with
 * their rules. A save opens a transaction, locks shenasekala_define, runs check on the locked
 * state, writes the definition and then replaces its rules from the table of its kind. Callers
 * find out with hasValues whether stock movements already use the identifier and pass the opposite
 * as canChange, which decides how far the rules of a text may move. The kind's text and the id
 * together name the column that holds the values, so both must stay stable once a definition is
 * stored.
 */
#include "goods/identifiers/IdentifierDefinitions.h"
#include "core/db/Postings.h"
#include "core/db/SqlRun.h"
#include "core/db/TableColumns.h"
#include "core/db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace identifier_definitions {

namespace {

// Upper limit for both lengths of a text. The refusals spell out 500 themselves, and the dialog
// creates the text column with the same size, so a change must reach all of them.
constexpr int kLongest = 500;
// How many String definitions may exist at once, the one being saved included.
constexpr int kTextKinds = 2;

using C = Rule::Control;

// The first field is the key stored in namsesetting and the key of Definition::rules, so renaming
// one orphans stored values and must be matched in the dialog's own tables. Entries marked true at
// the end are hidden but still written by save.
const QList<Rule> kDateRules{
    {"formatDateExpire", "cmb_FormatDate", "فرمت تاریخ انقضا", C::Format},
    {"allowShowDateExchangeDateExpire", "chk_ShowExchange", "نمایش ستون تاریخ میلادی براساس تاریخ شمسی", C::Check},
    {"NumberDayToAllertDateExpire", "edt_NumberDay", "تعداد روز برای تاریخ هشدار تاریخ انقضا", C::Number},
    {"allowKharidFactorDateExpire", "chk_KharidFactor", "فاکتور خرید", C::Check},
    {"allowBargashtForoshDateExpire", "chk_BargashtForosh", "فاکتور برگشت از فروش", C::Check},
    {"allowResidAnbarDateExpire", "chk_ResidAnbar", "رسید انبار", C::Check, true},
    {"allowHavaleEntghaliInputDateExpire", "chk_HavaleEntghaliInput", "حواله انتقالی بین انبارها", C::Check, true},
    {"allowForoshFactorDateExpire", "chk_ForoshFactor", "فاکتور فروش", C::Check},
    {"allowBargashtKharidDateExpire", "chk_BargashtKharid", "فاکتور برگشت از خرید", C::Check},
    {"allowHavaleAnbarDateExpire", "chk_HavaleAnbar", "حواله انبار", C::Check, true},
    {"allowHavaleEntghaliExitDateExpire", "chk_HavaleEntghaliExit", "حواله انتقالی بین انبارها", C::Check},
};

const QList<Rule> kTextRules{
    {"MinLength_String", "edt_MinLength", "حداقل طول رشته:", C::Number},
    {"MaxLength_String", "edt_MaxLength", "حداکثر طول رشته:", C::Number},
    {"Just_number_String", "chk_JustNumber", "فقط شامل عدد", C::Check},
};

// A number box's value: 0 when it holds no number.
int number(const QString &text)
{
    // Empty text, letters and values beyond int all fail toInt and become 0: " 12 " gives 12 and
    // "12a" gives 0. A minus sign is accepted, which is why textChecks tests for values below
    // zero.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

int storedRule(QSqlDatabase &db, int id, const char *rule)
{
    // A definition not yet stored has no earlier rules. 0 therefore stands for no stored value,
    // and a missing row reads the same way.
    if (id <= 0)
        return 0;
    return number(SqlRun::scalar(db, QStringLiteral("SELECT valuesetting FROM shenasekala_setting WHERE idshenase = ? AND namsesetting = ?"),
                                 {id, QString::fromLatin1(rule)})
                      .toString());
}

int othersOfKind(QSqlDatabase &db, int id, Kind kind)
{
    // Leaving out the definition's own id lets it be saved again without counting itself.
    return SqlRun::scalar(db, QStringLiteral("SELECT count(*) FROM shenasekala_define WHERE trim(typeshenase) = ? AND id <> ?"),
                          {kindText(kind), id})
        .toInt();
}

std::optional<Refusal> textChecks(QSqlDatabase &db, const Definition &d, bool canChange)
{
    const int least = number(d.rules.value(QStringLiteral("MinLength_String")));
    const int most = number(d.rules.value(QStringLiteral("MaxLength_String")));
    const QString min = QStringLiteral("edt_MinLength"), max = QStringLiteral("edt_MaxLength");
    if (least < 0)
        return Refusal{QStringLiteral("حداقل طول رشته کمتر از صفر نمی تواند باشد."), min};
    if (least > kLongest)
        return Refusal{QStringLiteral("حداقل طول رشته بیشتر از 500 کاراکتر نمی تواند باشد."), min};
    if (most < 0)
        return Refusal{QStringLiteral("حداکثر طول رشته کمتر از صفر نمی تواند باشد."), max};
    if (most > kLongest)
        return Refusal{QStringLiteral("حداکثر طول رشته بیشتر از 500 کاراکتر نمی تواند باشد."), max};
    // With values recorded the range may only widen, so that what is stored still fits. For a
    // stored range of 5 to 10, a minimum of 6 or a maximum of 9 is refused, while 4 and 12 pass. A
    // stored 0 counts as no earlier limit.
    if (!canChange) {
        const int storedLeast = storedRule(db, d.id, "MinLength_String");
        if (storedLeast > 0 && storedLeast < least)
            return Refusal{QStringLiteral("حداقل طول رشته بیشتر از مقدار قبلی (") + QString::number(storedLeast)
                               + QStringLiteral(") نمی تواند باشد."),
                           min};
        const int storedMost = storedRule(db, d.id, "MaxLength_String");
        if (storedMost > 0 && storedMost > most)
            return Refusal{QStringLiteral("حداکثر طول رشته کمتر از مقدار قبلی (") + QString::number(storedMost)
                               + QStringLiteral(") نمی تواند باشد."),
                           max};
    }
    // Equal lengths pass, which fixes the text to one length: 4 and 4 is accepted, 5 and 4 is not.
    // Two empty boxes count as 0 and 0 and pass as well.
    if (most < least)
        return Refusal{QStringLiteral("حداکثر از حداقل باید بزرگتر باشد."), max};
    // The count covers the other definitions only. Editing one of two texts finds 1 and passes;
    // adding a third finds 2 and is refused.
    if (othersOfKind(db, d.id, Kind::String) >= kTextKinds)
        return Refusal{QStringLiteral("نوع رشته ای 2 تا تعریف شده است و قابل تعریف مجدد نیست. "), QStringLiteral("cmb_Type")};
    return std::nullopt;
}

}

// This text is stored in typeshenase and also begins the column name, so changing a spelling would
// cut existing definitions off from their columns. None gives an empty text.
QString kindText(Kind kind)
{
    switch (kind) {
    case Kind::DateExpire: return QStringLiteral("DateExpire");
    case Kind::String: return QStringLiteral("String");
    case Kind::None: break;
    }
    return {};
}

// Surrounding blanks are ignored but the case must match; text that is neither kind becomes None.
Kind kindOf(const QString &text)
{
    const QString t = text.trimmed();
    if (t == QLatin1String("DateExpire"))
        return Kind::DateExpire;
    if (t == QLatin1String("String"))
        return Kind::String;
    return Kind::None;
}

const QList<Rule> &rulesOf(Kind kind)
{
    // Static, because the function returns a reference and an empty list local to the call would
    // be gone by the time the caller reads it.
    static const QList<Rule> none;
    return kind == Kind::DateExpire ? kDateRules : kind == Kind::String ? kTextRules : none;
}

std::optional<Definition> load(QSqlDatabase db, int id)
{
    QSqlQuery q(db);
    if (!SqlRun::exec(q, QStringLiteral("SELECT name, typeshenase FROM shenasekala_define WHERE id = ?"), {id}) || !q.next())
        return std::nullopt;
    // The name and kind are copied out before q is used again for the rules, which discards the
    // first result.
    Definition d{.id = id, .name = q.value(0).toString(), .kind = kindOf(q.value(1).toString())};
    SqlRun::exec(q, QStringLiteral("SELECT namsesetting, valuesetting FROM shenasekala_setting WHERE idshenase = ?"), {id});
    while (q.next())
        d.rules.insert(q.value(0).toString().trimmed(), q.value(1).toString());
    return d;
}

QString columnName(int id, Kind kind)
{
    // Definition 7 of kind String gets String7_SH_. The id keeps two texts apart, and the kind is
    // part of the name, so another kind would mean another column.
    return kindText(kind) + QString::number(id) + QStringLiteral("_SH_");
}

bool hasValues(QSqlDatabase db, int id, Kind kind)
{
    // PostgreSQL folds unquoted names to lower case, so the column made as String7_SH_ is known to
    // the catalog as string7_sh_. The existence test must come first, since the query below would
    // fail on a missing column.
    const QString column = columnName(id, kind).toLower();
    if (kind == Kind::None || !TableColumns::hasColumn(db, column, QStringLiteral("kardex_an_shenasekala"), false))
        return false;
    // The name is made of the kind's text and digits only.
    return SqlRun::scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM kardex_an_shenasekala WHERE coalesce(btrim(%1), '') <> '')")
                                  .arg(column))
        .toBool();
}

std::optional<Refusal> check(QSqlDatabase db, const Definition &d, bool canChange)
{
    if (d.name.trimmed().isEmpty())
        return Refusal{QStringLiteral("نام وارد نشده است"), QStringLiteral("edt_name")};
    if (d.kind == Kind::None)
        return Refusal{QStringLiteral("نوع انتخاب نشده است"), QStringLiteral("cmb_Type")};
    // Names typed by users compare without regard to case.
    if (SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM shenasekala_define WHERE lower(btrim(name)) = lower(btrim(?)) AND id <> ?"),
                       {d.name, d.id})
            .isValid())
        return Refusal{QStringLiteral("نام شناسه تکراری می باشد"), QStringLiteral("edt_name")};
    // A date stops here: one other date definition is enough to refuse it, and canChange plays no
    // part.
    if (d.kind == Kind::DateExpire) {
        if (othersOfKind(db, d.id, Kind::DateExpire) > 0)
            return Refusal{QStringLiteral("تاریخ انقضا تعریف شده است و قابل انتخاب نیست."), QStringLiteral("cmb_Type")};
        return std::nullopt;
    }
    return textChecks(db, d, canChange);
}

// d is changed in place: its digits-only rule may be forced back on, and a new definition receives
// its id once everything is committed. Exactly one of saved, refusal or error describes the
// result.
SaveOutcome save(QSqlDatabase db, Definition &d, bool canChange)
{
    SaveOutcome out;
    Transaction work(db);
    if (!work.began()) {
        out.error = db.lastError().text();
        return out;
    }
    QSqlQuery q(db);
    // This lock mode conflicts with itself, so a second save waits here until the first one ends
    // and its check then sees the first one's row. Taken after check, both could pass with the
    // same name. Plain reads go on meanwhile.
    if (!q.exec(QStringLiteral("LOCK TABLE shenasekala_define IN SHARE ROW EXCLUSIVE MODE"))) {
        out.error = q.lastError().databaseText();
        return out;
    }
    if ((out.refusal = check(db, d, canChange)))
        return out;
    // A digits-only text with recorded values stays so.
    if (!canChange && d.kind == Kind::String && storedRule(db, d.id, "Just_number_String") == 1)
        d.rules.insert(QStringLiteral("Just_number_String"), QStringLiteral("1"));
    const QString kind = kindText(d.kind);
    QString error;
    bool ok = false;
    // An update of a row that is gone succeeds as a statement but returns nothing, leaving ok
    // false and error empty; that pair selects the message that the identifier does not exist.
    if (d.id > 0) {
        ok = SqlRun::exec(q, QStringLiteral("UPDATE shenasekala_define SET name = ?, typeshenase = ? WHERE id = ? RETURNING id"),
                          {d.name.trimmed(), kind, d.id}, &error)
             && q.next();
    } else {
        ok = SqlRun::exec(q, QStringLiteral("INSERT INTO shenasekala_define (name, typeshenase) VALUES (?, ?) RETURNING id"),
                          {d.name.trimmed(), kind}, &error)
             && q.next();
    }
    if (!ok) {
        out.error = error.isEmpty() ? QStringLiteral("کاربر گرامي اين شناسه وجود ندارد") : error;
        return out;
    }
    const int id = q.value(0).toInt();
    QStringList names, values;
    // Only the rules of the definition's own kind are written, even when d carries those of both.
    // A number is normalised, so an empty box is stored as 0 and 007 as 7; a missing check or
    // format also becomes 0.
    for (const Rule &r : rulesOf(d.kind)) {
        names << QString::fromLatin1(r.name);
        QString v = d.rules.value(names.last()).trimmed();
        if (r.type == Rule::Control::Number)
            v = QString::number(number(v));
        else if (v.isEmpty())
            v = QStringLiteral("0");
        values << v;
    }
    // Deleting first also removes names that are no longer in the table. unnest pairs the two
    // arrays by position, so names and values must have equal length. The commit runs only if both
    // statements worked, and its failure leaves error empty, hence the fallback to the
    // connection's text.
    if (!SqlRun::exec(q, QStringLiteral("DELETE FROM shenasekala_setting WHERE idshenase = ?"), {id}, &error)
        || !SqlRun::exec(q, QStringLiteral("INSERT INTO shenasekala_setting (idshenase, namsesetting, valuesetting) "
                                           "SELECT ?, n, v FROM unnest(?::varchar[], ?::varchar[]) AS u(n, v)"),
                         {id, Postings::arrayLiteral(names), Postings::arrayLiteral(values)},
                         &error)
        || !work.commit()) {
        out.error = error.isEmpty() ? db.lastError().text() : error;
        return out;
    }
    // Set after the commit, so a failed insert leaves the id at 0 and another try inserts again
    // instead of updating a missing row.
    d.id = id;
    out.saved = true;
    return out;
}

}
