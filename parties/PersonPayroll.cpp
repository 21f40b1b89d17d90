/*
 * Moves a person's payroll columns between the name_mo row and a PersonPayroll value, and tests
 * that value before it is written. load marks a choice that was never stored as -1 or empty, and
 * check refuses those marks. store and clear each run one UPDATE on an existing row and begin no
 * transaction of their own. Columns and values are paired by position, so a new column has to be
 * added at the same place in the SQL and in the value list.
 */
#include "parties/PersonPayroll.h"
#include "core/db/SqlRun.h"
#include "core/values/NumberText.h"
#include "core/values/SolarCalendar.h"

#include <QSqlError>
#include <QSqlQuery>

namespace PersonPayrollData {

namespace {

// The text must come back unchanged from parsing and formatting and name a real day, so a shorter
// spelling that the parser might accept is still refused.
bool validSolar(const QString &text)
{
    const auto d = solar::parse(text.trimmed());
    return d && text.trimmed().size() == 10 && solar::format(*d) == text.trimmed() && solar::toGregorian(text.trimmed()).isValid();
}

}

Loaded load(QSqlDatabase db, int person, const QString &today)
{
    Loaded out;
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "SELECT COALESCE(is_salary, 0), degree_salary, field_salary, bankename_salary, shobename_salary, underwrite_salary,"
        " thumbprint_salary, typebime_salary, shoamrebime_salary, ismarried_salary, jensiat_salary, code_personley_salary,"
        " code_shoghl, meliat, date_sodor_shensname, start_salary_work, isend_salary_work, end_salary_work, number_children"
        " FROM name_mo WHERE code = ?"));
    q.addBindValue(person);
    if (!q.exec()) {
        out.error = q.lastError().text();
        return out;
    }
    // Set before the row is read: a person without a row gives the empty tab, and only a failed
    // query leaves ok false.
    out.ok = true;
    PersonPayroll &p = out.pay;
    if (q.next() && q.value(0).toInt() == 1) {
        out.employee = true;
        const auto t = [&q](int i) { return q.value(i).toString(); };
        // A NULL insurance kind or marital status becomes -1 and a gender outside kGenders becomes
        // empty, so check asks for them again. The end date is read only when the ended flag is 1.
        p = {t(1), t(2), t(3), t(4), t(5), t(6), q.value(7).isNull() ? -1 : q.value(7).toInt(), t(8),
             q.value(9).isNull() ? -1 : (q.value(9).toInt() == 1 ? 1 : 0), kGenders.contains(t(10).trimmed()) ? t(10).trimmed() : QString(),
             t(11), t(12), t(13), t(14), t(15), q.value(16).toInt() == 1, q.value(16).toInt() == 1 ? t(17) : QString(), t(18)};
    } else {
        p.startWork = today;
    }
    // Runs for employees and others alike, so after load the personnel-code test in check fails
    // only if the field was emptied since.
    if (p.personnelCode.trimmed().isEmpty())
        p.personnelCode = QString::number(person);
    return out;
}

std::optional<Problem> check(const PersonPayroll &p)
{
    if (p.gender.trimmed().isEmpty())
        return Problem{QStringLiteral("جنسيت پرسنل وارد نشده است"), QStringLiteral("Gender_CMB")};
    if (p.personnelCode.trimmed().isEmpty())
        return Problem{QStringLiteral("کد پرسنلی را وارد کنید"), QStringLiteral("edt_code_personley_salary")};
    if (p.typeBime < 0)
        return Problem{QStringLiteral("نوع بيمه مشخص نشده است"), QStringLiteral("type_bime_CMB")};
    if (p.married < 0)
        return Problem{QStringLiteral("وضعيت تاهل وارد نشده است"), QStringLiteral("IsMarried_CMB")};
    if (!validSolar(p.startWork))
        return Problem{QStringLiteral("تاریخ شروع کار اشتباه می باشد"), QStringLiteral("edt_start_work")};
    // An end date that is not ticked is not tested, because store writes it empty anyway.
    if (p.ended && !validSolar(p.endWork))
        return Problem{QStringLiteral("تاریخ پایان کار اشتباه می باشد"), QStringLiteral("edt_end_work")};
    return std::nullopt;
}

bool store(QSqlDatabase db, int person, const PersonPayroll &p, QString *error)
{
    // An empty children count is 0; an unticked end date is stored empty, whatever was typed.
    const auto children = numtext::parseInteger(numtext::normalize(p.children.trimmed()));
    // Children text that does not parse is stored as 0 as well.
    return SqlRun::exec(
        db,
        QStringLiteral("UPDATE name_mo SET is_salary = 1, degree_salary = ?, field_salary = ?, bankename_salary = ?,"
                       " shobename_salary = ?, underwrite_salary = ?, thumbprint_salary = ?, typebime_salary = ?,"
                       " shoamrebime_salary = ?, ismarried_salary = ?, jensiat_salary = ?, code_personley_salary = ?, code_shoghl = ?,"
                       " meliat = ?, date_sodor_shensname = ?, start_salary_work = ?, isend_salary_work = ?, end_salary_work = ?,"
                       " number_children = ? WHERE code = ?"),
        {p.degree, p.field, p.bank, p.shobe, p.underwrite, p.thumbprint, p.typeBime, p.bimeNumber, p.married == 1 ? 1 : 0,
         p.gender, p.personnelCode.trimmed(), p.jobCode, p.meliat, p.dateSodor, p.startWork, p.ended ? 1 : 0,
         p.ended ? p.endWork : QString(), int(children.value_or(0)), person},
        error);
}

bool clear(QSqlDatabase db, int person, QString *error)
{
    // Also resets the three service columns, which store leaves alone. With is_salary 0, load
    // later ignores the other columns and gives the empty tab.
    return SqlRun::exec(
        db,
        QStringLiteral("UPDATE name_mo SET is_salary = 0, degree_salary = '', field_salary = '', bankename_salary = '',"
                       " shobename_salary = '', underwrite_salary = '', thumbprint_salary = '', typebime_salary = 0,"
                       " shoamrebime_salary = '', ismarried_salary = 0, jensiat_salary = '', code_personley_salary = '',"
                       " code_shoghl = '', meliat = '', date_sodor_shensname = '', start_salary_work = '', isend_salary_work = 0,"
                       " end_salary_work = '', number_children = 0, servicetype_salary = 0, servicetitle_salary = '',"
                       " servicedate_salary = '' WHERE code = ?"),
        {person}, error);
}

}
