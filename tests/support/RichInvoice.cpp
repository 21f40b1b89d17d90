/*
 * Seeds the records a sample sales invoice refers to, then takes a Tfactor through the steps of
 * entering and saving it. prepare() has to run before save(), because the lines and payments name
 * persons, goods and accounts only by the codes held in the struct's fields. save() enters the
 * buyer, writes the line rows through the form's own connection, has fillHeader() add freight,
 * payments and totals, and ends in save_fact(). A field changed between prepare() and save() would
 * point the invoice at a row that was not made.
 */
#include "support/RichInvoice.h"
#include "core/db/SqlRun.h"
#include "sales/invoice/StandIns.h"
#include "sales/invoice/factor.h"
#include "sales/saving/InvoicePayments.h"

namespace kdtest {

namespace {

// Table and column names cannot be bound, so they are pasted into the text and must come from
// literals; only the code is bound. No row shows as an invalid variant.
bool exists(QSqlDatabase db, const QString &table, const QString &column, int code)
{
    return SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(table, column), {code}).isValid();
}

// Keys in extra win over the same keys in base, so a test can override a default column as well as
// add one. base is taken by value, which leaves the caller's map as it was.
More with(More base, const More &extra)
{
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

}

bool RichInvoice::prepare(QSqlDatabase db) const
{
    // Each insert stands before "&& ok", so it still runs after an earlier one has failed, and a
    // single failure keeps the result false to the end.
    bool ok = true;
    const struct {
        int code;
        const char *name;
    } persons[] = {{buyer, "رضايي"},  {marketer, "ويزيتور"},         {driver, "راننده"},       {partner, "همکار"},
                   {couponIssuer, "صادرکننده بن"}, {technician, "تکنسين"}, {bearer, "پيمانکار"}};
    // A person already there is left untouched, so personMore has an effect only on rows made
    // here.
    for (const auto &p : persons)
        if (!exists(db, QStringLiteral("name_mo"), QStringLiteral("code"), p.code))
            ok = insertRow(db, QStringLiteral("name_mo"),
                           with({{"code", p.code}, {"name", QString::fromUtf8(p.name)}, {"fname", QStringLiteral("آقای")}},
                                personMore(p.code)))
                 && ok;
    for (const auto &[code, name] : {std::pair{warehouse1, "انبار مرکزی"}, std::pair{warehouse2, "انبار دوم"}})
        if (!exists(db, QStringLiteral("anbar"), QStringLiteral("code"), code))
            ok = insertRow(db, QStringLiteral("anbar"), with({{"code", code}, {"name", QString::fromUtf8(name)}}, warehouseMore)) && ok;
    // Each new goods row brings its opening stock in its own warehouse: 10 units at 1000, worth
    // 10000. save() sells 2 of the first and 1 of the second, so the stock covers a few invoices.
    // Goods that already exist get no stock here.
    for (const auto &[code, name, price, warehouse] :
         {std::tuple{goods1, "کالا یک", "1500", warehouse1}, std::tuple{goods2, "کالا دو", "400", warehouse2}}) {
        if (exists(db, QStringLiteral("kala"), QStringLiteral("code"), code))
            continue;
        ok = insertRow(db, QStringLiteral("kala"),
                       with({{"code", code}, {"name", QString::fromUtf8(name)}, {"gey", QString::fromLatin1(price)},
                             {"active", 1}, {"gcod", 1}},
                            goodsMore))
             && add(Stock{.va = "v", .codekala = code, .codanbar = warehouse, .megv = 10, .geyv = "1000", .mabv = "10000",
                          .numfk = 900, .date1 = "1403/01/01"},
                    db)
             && ok;
    }
    if (!exists(db, QStringLiteral("l_dar"), QStringLiteral("code"), income))
        ok = insertRow(db, QStringLiteral("l_dar"), with({{"code", income}, {"sharh", QStringLiteral("خدمات")}}, incomeMore)) && ok;
    if (!exists(db, QStringLiteral("hazen"), QStringLiteral("code"), technicianExpense))
        ok = insertRow(db, QStringLiteral("hazen"),
                       with({{"code", technicianExpense}, {"sharh", QStringLiteral("دستمزد")}}, expenseMore))
             && ok;
    if (!exists(db, QStringLiteral("bank"), QStringLiteral("code"), bank))
        ok = add(Bank{.code = bank, .name = QStringLiteral("ملت"), .more = bankMore}, db) && ok;
    // Only the detail row is looked up; its master is made along with it, tied by code 1 to id 1.
    // The cost of 60 equals the coupon payment in fillHeader(), and the two should change
    // together.
    if (!exists(db, QStringLiteral("bondetail"), QStringLiteral("id"), coupon))
        ok = insertRow(db, QStringLiteral("bondetail"), {{"code", 1}, {"id", coupon}, {"cost", 60}, {"status", 0}, {"sanadtype", "0"}})
             && insertRow(db, QStringLiteral("bonmaster"), {{"id", 1}, {"date", "1403/01/20"}, {"company", couponIssuer}}) && ok;
    return ok;
}

int RichInvoice::save(Tfactor &f, int subsidiary) const
{
    QSqlDatabase db = f.connection();
    f.edit_date = date;
    f.cod_n = QString::number(buyer);
    // The handlers run as if the buyer's code had been typed and the field left, so cod_n is set
    // first. idmoein is written after them, which makes the caller's subsidiary the last value
    // set.
    f.cod_nChange();
    f.cod_nExit();
    f.idmoein = subsidiary;
    const auto line = [&](const More &columns) { return insertRow(db, QStringLiteral("tmp_factordtl"), columns); };
    bool ok = line({{"id", 1}, {"iskala", 1}, {"kalacode", goods1}, {"kalacomment", "کالا یک"}, {"meg", 2}, {"gey", "1500"},
                    {"takhdar", 10.0}, {"anbarcode", warehouse1}, {"mabkol", "3000"}, {"khales", "2700"}})
              && line({{"id", 2}, {"iskala", 1}, {"kalacode", goods2}, {"kalacomment", "کالا دو"}, {"meg", 1}, {"gey", "400"},
                       {"anbarcode", warehouse2}, {"mabkol", "400"}, {"khales", "400"}})
              // The income line: its expense borne by a person, and a technician.
              && line({{"id", 3}, {"iskala", 0}, {"kalacode", income}, {"kalacomment", "خدمات"}, {"comment", "نصب"}, {"meg", 1},
                       {"gey", "200"}, {"mabkol", "200"}, {"khales", "200"}, {"anbarcode", 0}, {"kalacodem", bearer},
                       {"gey2", "30"}, {"hav", QString::number(technicianExpense)}, {"taf2_tek_dara", incomeTaf2},
                       {"taf2hazen_tek", incomeExpenseTaf2}})
              && insertRow(db, QStringLiteral("tmp_tmpteknesain"),
                           {{"comment", "سرويس"}, {"cost", "25"}, {"personcode", technician}, {"hazinecode", technicianExpense},
                            {"taf2_hazinecode", technicianExpenseTaf2}, {"taf2_personcode", technicianTaf2}, {"date1", date},
                            {"id_radif", 3}})
              && insertRow(db, QStringLiteral("tmp_tmpezafat"),
                           {{"comment", "بسته بندی"}, {"cost", "100"}, {"hesabtype", "درآمد"}, {"hesabcode", income}, {"id_radif", 0}})
              && insertRow(db, QStringLiteral("tmp_tmpezafat"),
                           {{"comment", "سهم همکار"}, {"cost", "50"}, {"hesabtype", "شخص"}, {"hesabcode", partner}, {"id_radif", 0}});
    if (!ok)
        return 0;
    fillHeader(f);
    return f.save_fact() ? f.numfactor.toInt() : 0;
}

void RichInvoice::fillHeader(Tfactor &f) const
{
    f.avarez = QStringLiteral("150");
    f.edtkeraye = QStringLiteral("200");
    f.edtcodranande = QString::number(driver);
    // The box is ticked before its click handler is called, so the handler finds the new state.
    f.ch2 = true;
    f.ch2Click();
    f.Edit5 = QString::number(marketer);
    f.Edit6 = QStringLiteral("80");
    // Cells go by position: the sixth is the amount (500, 300, 60, 40), and the third names the
    // kind in the last three rows. The transfer has its bank's code in the ninth cell; the coupon
    // has its id in the seventh and its issuer in the ninth.
    f.settlement()->edit_p = {
        {date, QStringLiteral("123456"), QStringLiteral("ح-1"), QStringLiteral("ملت"), QStringLiteral("مرکزی"), QStringLiteral("500"),
         QStringLiteral("ثبت نشده"), {}, {}, {}, {}, {}},
        {date, QStringLiteral("777"), InvoicePayments::transferKind(), QStringLiteral("ملت"), {}, QStringLiteral("300"),
         QStringLiteral("ثبت نشده"), {}, QString::number(bank), {}, {}, {}},
        {date, QStringLiteral("C1"), InvoicePayments::couponKind(), {}, {}, QStringLiteral("60"), QString::number(coupon), {},
         QString::number(couponIssuer), {}, {}, {}},
        {date, {}, InvoicePayments::cashOutKind(), QStringLiteral("برگشت وجه"), {}, QStringLiteral("40"), {}, {}, {}, {}, {}, {}}};
    // Runs once the rows are in place, and m_chek is copied only afterwards, so the form takes the
    // value as gam_mab() leaves it.
    f.settlement()->gam_mab();
    f.m_chek = f.settlement()->m_chek;
    f.dar_n = QStringLiteral("1000");
    f.SetSeprator();
    f.test_save = false;
    // These calculations come last, when freight, marketer's share, payments and cash have all
    // been entered.
    f.mohasebetakhfif();
    f.man_mah();
    f.man_man();
}

}
