/*
 * Decides whether the settings form may be saved. Each step is a function that looks at the form's
 * controls and lists, some also at the database, and returns nothing to let the save go on or a
 * Refusal to stop it. firstRefusal() runs the steps in list order, and run() turns the refusal
 * into a message, a page and a focus. The steps share state through the form alone: step 1 leaves
 * its answer in the form's dropBlankCheques flag, which the function of the same name reads, so
 * the checks must run before it.
 */
#include "settings/options/SettingChecks.h"

#include "core/db/SqlRun.h"
#include "core/values/Tell.h"
#include "sales/additions/DefaultSetsSection.h"
#include "settings/options/SettingLists.h"
#include "settings/options/SoftWareSetting.h"

#include <QSqlQuery>
#include <functional>
#include <optional>

namespace SettingChecks {

namespace {

// The page names carry a "page:" prefix, which run() cuts off by length before it sets activePage;
// a page name written without it would lose its first five characters there.
const QString kSales = QStringLiteral("page:فروش > ساده");
const QString kFast = QStringLiteral("page:فروش > سريع");
const QString kOrders = QStringLiteral("page:سفارش کالا");
const QString kCars = QStringLiteral("page:خريدوفروش خودرو");
// The same title without the prefix, as activePage holds it, so that step 6 can compare the two
// directly.
const QString kCarsTitle = QStringLiteral("خريدوفروش خودرو");
// Blank cheques: leaves of a cheque book never written.
const QString kBlank = QStringLiteral("FROM chek_p WHERE noa = 'a' AND pas = 'a'");

using Step = std::function<std::optional<Refusal>(TSoftWareSetting_FRM &)>;

Refusal refuse(const QString &message, int kind, const QString &page, const QString &focus)
{
    return {message, kind, page, focus};
}

bool blank(const TSoftWareSetting_FRM &f, const char *control) { return f.text(QString::fromUtf8(control)).trimmed().isEmpty(); }
bool on(const TSoftWareSetting_FRM &f, const char *control) { return f.ticked(QString::fromUtf8(control)); }
// Empty text, text that is no whole number and a number too large for int all give 0, so a caller
// that tests for less than 1 catches them together.
int number(const TSoftWareSetting_FRM &f, const char *control)
{
    bool ok = false;
    const int n = f.text(QString::fromUtf8(control)).trimmed().toInt(&ok);
    return ok ? n : 0;
}
int count(TSoftWareSetting_FRM &f, const QString &sql, const QVariantList &binds = {})
{
    QSqlDatabase db = f.connection();
    return SqlRun::scalar(db, sql, binds).toInt();
}
// The rows of a default-additions set as the form holds them.
int setRows(const TSoftWareSetting_FRM &f, const char *set)
{
    const TSoftWareSettingDefaultSets *sets = f.defaultSets();
    // Without the sets object or an editor under this name the count is 0, so a ticked box is
    // refused just as it is for an empty set.
    const TEzafat_FRM *editor = sets ? sets->editor(QString::fromUtf8(set)) : nullptr;
    return editor ? editor->rowCount() : 0;
}
// The goods-order detail information rows with a type.
int typedInformation(const TSoftWareSetting_FRM &f)
{
    int n = 0;
    // Rows whose type is still empty do not count: three rows with one type filled in give 1.
    for (const SettingLists::OrderInformation &r : SettingLists::orderInformation(f))
        n += r.type.isEmpty() ? 0 : 1;
    return n;
}

const QList<Step> &steps()
{
    // Built once, at the first call. The order matters: the first refusal ends the run, so moving
    // a step changes which message the user sees and what has already passed when it runs. The
    // lambdas capture nothing; what they need to keep goes on the form.
    static const QList<Step> all{
        // 1. Cheque books off: the blank cheques are to go; asked now, removed by the save.
        [](TSoftWareSetting_FRM &f) -> std::optional<Refusal> {
            // Cleared first, so that an agreement given in an earlier save attempt does not carry
            // over to this one.
            f.dropBlankCheques = false;
            if (on(f, "C480_chb") || count(f, QStringLiteral("SELECT count(*) ") + kBlank) == 0)
                return std::nullopt;
            // Answering no gives an empty Refusal: the save stops, but run() shows no message and
            // moves neither the page nor the focus.
            if (!f.confirm(QStringLiteral("کاربر گرامي! چکهاي خام حذف خواهد شد. آيا مايل به ادامه مي باشيد؟")))
                return Refusal{};
            // Nothing is deleted yet, because a later step may still refuse the save.
            f.dropBlankCheques = true;
            return std::nullopt;
        },
        // 2. The focused code field must not be left empty.
        [](TSoftWareSetting_FRM &f) -> std::optional<Refusal> {
            // Just the field that holds the focus is tested; another of the three may be empty and
            // still pass this step.
            for (const char *field : {"PerCodeFact_EDT", "garanti_edt", "AnbarFact_EDT"})
                if (f.focused == QLatin1String(field) && blank(f, field))
                    return refuse(QStringLiteral("کد وارد شده معتبر نيست"), mtError, {}, QString::fromUtf8(field));
            return std::nullopt;
        },
        // 3. Currency shown with no currency defined.
        [](TSoftWareSetting_FRM &f) -> std::optional<Refusal> {
            if (on(f, "Arz_CHX") && count(f, QStringLiteral("SELECT count(*) FROM definearz")) == 0)
                return refuse(QStringLiteral("واحد ارز تعريف نشده است ابتدا واحد ارز را تعريف نماييد"), mtError,
                              QStringLiteral("page:ارزی"), QStringLiteral("Arz_CHX"));
            return std::nullopt;
        },
        // 4. Invoice series without a default one.
        [](TSoftWareSetting_FRM &f) -> std::optional<Refusal> {
            if (on(f, "ChBox2") && blank(f, "edtdef1"))
                return refuse(QStringLiteral("کاربر گرامي لطفا سري پيش فرض را انتخاب نماييد"), mtWarning, kSales,
                              QStringLiteral("edtdef1"));
            return std::nullopt;
        },
        // 5. A print option ticked with no layout.
        [](TSoftWareSetting_FRM &f) -> std::optional<Refusal> {
            // Each row pairs a tick box with its layout list and the page to bring forward. The
            // rows are tried from the top, so with several layouts missing the user is led to the
            // first.
            const struct { const char *box, *list; const QString &page; } prints[] = {
                {"PrintFact_CHX", "PrintFact_CMB", kSales},           {"Print2Fact_CHX", "Print2Fact_CMB", kSales},
                {"PrintFact_fast_CHX", "PrintFact_fast_CMB", kFast}, {"Print2Fact_fast_CHX", "Print2Fact_fast_CMB", kFast}};
            for (const auto &p : prints)
                if (on(f, p.box) && blank(f, p.list))
                    return refuse(QStringLiteral("کاربر گرامي لطفا نوع چاپ را مشخص نماييد"), mtWarning, p.page,
                                  QString::fromUtf8(p.list));
            return std::nullopt;
        },
        // 6. Default additions ticked with nothing in them (the first case only).
        [](TSoftWareSetting_FRM &f) -> std::optional<Refusal> {
            const QString none = QStringLiteral("رکوردي براي اضافات پيش فرض ثبت نشده است");
            // The car sets are tested here only while the car page is the active one. Otherwise
            // they are left to step 8, which has its own messages: an empty carPurchase set with
            // its box ticked passes here while another page is active, and is refused there if the
            // car page is shown.
            const bool carsCurrent = f.activePage == kCarsTitle;
            if (on(f, "EzafatPishfarz_CHX") && setRows(f, "sales") == 0)
                return refuse(none, mtError, kSales, QStringLiteral("EzafatPishfarz_CHX"));
            if (carsCurrent && on(f, "Ezafat_kharidKhodro") && setRows(f, "carPurchase") == 0)
                return refuse(none, mtError, kCars, QStringLiteral("Ezafat_kharidKhodro"));
            if (carsCurrent && on(f, "EzafatForosh_khodro") && setRows(f, "carSale") == 0)
                return refuse(none, mtError, kCars, QStringLiteral("EzafatForosh_khodro"));
            if (on(f, "DefultEzafatKharid_CHX") && setRows(f, "purchaseAdditions") == 0)
                return refuse(none, mtError, QStringLiteral("page:خريد"), QStringLiteral("DefultEzafatKharid_CHX"));
            if (on(f, "DefultAvarezKharid_CHX") && setRows(f, "purchaseLevies") == 0)
                return refuse(QStringLiteral("رکوردي براي عوارض پيش فرض ثبت نشده است"), mtError, QStringLiteral("page:خريد"),
                              QStringLiteral("DefultAvarezKharid_CHX"));
            return std::nullopt;
        },
        // 7. A detail list switched on with no field in it.
        [](TSoftWareSetting_FRM &f) -> std::optional<Refusal> {
            const QString none = QStringLiteral("اطلاعات کالا جزء را وارد نکرد ه ايد");
            if (on(f, "Detailedinfo_CH") && SettingLists::detailFields(f, SettingLists::Details::Order).isEmpty())
                return refuse(none, mtError, kOrders, QStringLiteral("DBGridEh7"));
            if (on(f, "Detailedinfo_CHX") && SettingLists::detailFields(f, SettingLists::Details::General).isEmpty())
                return refuse(none, mtError, QStringLiteral("page:عمومي"), QStringLiteral("DBGridEh4"));
            return std::nullopt;
        },
        // 8. Car additions while the car page is there.
        [](TSoftWareSetting_FRM &f) -> std::optional<Refusal> {
            // With the car page hidden, boxes still ticked on it do not hold up the save.
            if (!f.shown(kCars))
                return std::nullopt;
            if (on(f, "Ezafat_kharidKhodro") && setRows(f, "carPurchase") == 0)
                return refuse(QStringLiteral("رکوردي براي اضافات پيش فرض خريد خودرو ثبت نشده است"), mtError, kCars,
                              QStringLiteral("Ezafat_kharidKhodro"));
            if (on(f, "EzafatForosh_khodro") && setRows(f, "carSale") == 0)
                return refuse(QStringLiteral("رکوردي براي اضافات پيش فرض فروش خودرو ثبت نشده است"), mtError, kCars,
                              QStringLiteral("EzafatForosh_khodro"));
            return std::nullopt;
        },
        // 9. The barcode set of the sales invoice.
        [](TSoftWareSetting_FRM &f) -> std::optional<Refusal> {
            if (!on(f, "C419"))
                return std::nullopt;
            // Tested before the lookup, so that an empty field is told apart from a code that does
            // not exist.
            if (blank(f, "C420"))
                return refuse(QStringLiteral("کاربر گرامي لطفا تنظيمات بارکد را مشخص نماييد"), mtWarning, kSales,
                              QStringLiteral("C420"));
            // The text is bound as a number: "12" is looked up as id 12, and text that is no
            // number as id 0.
            if (count(f, QStringLiteral("SELECT count(*) FROM tbl_master WHERE kind = 1 AND id = ?"), {number(f, "C420")}) == 0)
                return refuse(QStringLiteral("تنظيمات بارکدي با اين كد وجود ندارد"), mtError, kSales, QStringLiteral("C420"));
            return std::nullopt;
        },
        // 10. The goods-order steps: both chosen, the delivery after the prerequisite.
        [](TSoftWareSetting_FRM &f) -> std::optional<Refusal> {
            const int before = number(f, "KalaOrderDef_edt"), after = number(f, "KalaOrderPas_edt");
            // The two steps go together. 0 and 0 means neither is chosen and passes; 2 and 0 asks
            // for the delivery, 0 and 3 for the prerequisite; 2 and 2 is refused because the
            // delivery must come later; 2 and 3 passes.
            if (before < 1 && after < 1)
                return std::nullopt;
            // From here on at least one of the two is 1 or more, so the message names the one that
            // is missing.
            if (blank(f, "KalaOrderDef_edt") || before < 1)
                return refuse(QStringLiteral("کاربر گرامي! برگه پيش نياز فروش کالا را انتخاب نماييد"), mtWarning, kOrders,
                              QStringLiteral("KalaOrderDef_edt"));
            if (blank(f, "KalaOrderPas_edt") || after < 1)
                return refuse(QStringLiteral("کاربر گرامي! برگه تحويل به فروش کالا را انتخاب نماييد"), mtWarning, kOrders,
                              QStringLiteral("KalaOrderPas_edt"));
            if (before >= after)
                return refuse(QStringLiteral("کاربر گرامي! برگه تحويل به فروش کالا بايد برگه اي بعد از برگه پيش نياز فروش باشد"),
                              mtWarning, kOrders, QStringLiteral("KalaOrderPas_edt"));
            return std::nullopt;
        },
        // 11. The goods-order detail information switched on with none typed.
        [](TSoftWareSetting_FRM &f) -> std::optional<Refusal> {
            if (on(f, "DetailInfo_chb") && typedInformation(f) == 0)
                return refuse(QStringLiteral("کاربر گرامي! اطلاعات جزئي سفارش کالا را ثبت نکرده ايد"), mtError, kOrders,
                              QStringLiteral("KalaOrder_dbg"));
            return std::nullopt;
        },
        // 12. The price-change table switched on: not empty, and its rows pass their checks again.
        [](TSoftWareSetting_FRM &f) -> std::optional<Refusal> {
            f.sw = false;
            if (!on(f, "C441"))
                return std::nullopt;
            // Tested first, so that an empty table gets its own message and the recheck has at
            // least one row to work on.
            if (SettingLists::priceChanges(f).isEmpty())
                return refuse(QStringLiteral("کاربر گرامي! لطفا کد کالا را مشخص بفرماييد"), mtWarning, kOrders,
                              QStringLiteral("Takhfif_dbg"));
            if (!SettingLists::recheckPriceChanges(f))
                return Refusal{};   // its message is shown
            return std::nullopt;
        },
        // 13. The debtor for the buyer and its mandatory detail-2 account.
        [](TSoftWareSetting_FRM &f) -> std::optional<Refusal> {
            if (!on(f, "c444"))
                return std::nullopt;
            if (number(f, "C445_edt") == 0)
                return refuse(QStringLiteral("کاربر گرامي! شخص بدهکار را انتخاب نماييد"), mtWarning, kOrders,
                              QStringLiteral("C445_edt"));
            // The second account is demanded only while both ch409 and RadioButton1 are ticked.
            // The test reads the form's C446Taf2p value, not the text of the control that takes
            // the focus.
            if (on(f, "ch409") && on(f, "RadioButton1") && f.C446Taf2p == 0)
                return refuse(QStringLiteral("کاربر گرامي! تفصيلي 2 شخص بدهکار را انتخاب نماييد"), mtWarning, kOrders,
                              QStringLiteral("C446Taf2_edt"));
            return std::nullopt;
        },
        // 14. Print counts: empty or 0 is one copy.
        [](TSoftWareSetting_FRM &f) -> std::optional<Refusal> {
            // This step corrects instead of refusing: empty text, "0", "-2" and "x" all become "1"
            // on the form itself, and the new text stays there even if a later step stops the
            // save.
            for (const char *c : {"Print1Count_EDT", "Print2Count_EDT"})
                if (number(f, c) <= 0)
                    f.setText(QString::fromUtf8(c), QStringLiteral("1"));
            return std::nullopt;
        },
        // 15. Repairs without their default goods.
        [](TSoftWareSetting_FRM &f) -> std::optional<Refusal> {
            if (on(f, "ch_tamir") && blank(f, "cod_k"))
                return refuse(QStringLiteral("کاربر گرامي کالاي پيش فرض را انتخاب نماييد"), mtInformation,
                              QStringLiteral("page:تعميرات"), QStringLiteral("cod_k"));
            return std::nullopt;
        },
        // 16. The online store's stock: its warehouses and the default among them.
        [](TSoftWareSetting_FRM &f) -> std::optional<Refusal> {
            if (!on(f, "ch_send_all_stock_kala_to_site"))
                return std::nullopt;
            const QString page = QStringLiteral("page:ارتباط با سایت");
            QList<int> marked;
            for (const SettingLists::Warehouse &w : SettingLists::siteWarehouses(f))
                if (w.has)
                    marked << w.code;
            // The list is checked before the default, which can only be judged against marked
            // warehouses. With 1 and 3 marked, a default of 2 is refused by the last test and 3
            // passes.
            if (marked.isEmpty())
                return refuse(QStringLiteral("انبار برای موجودی سایت مشخص نشده است"), mtInformation, page, QStringLiteral("DBgAnbarSite"));
            const int def = number(f, "edt_anbar_prishfarz_portal");
            if (def <= 0)
                return refuse(QStringLiteral("انبار پیش فرض سایت انتخاب نشده است."), mtInformation, page,
                              QStringLiteral("edt_anbar_prishfarz_portal"));
            if (!marked.contains(def))
                return refuse(QStringLiteral("انبار پیش فرض سایت به عنوان انبار موجودی سایت انتخاب نشده است."), mtInformation, page,
                              QStringLiteral("edt_anbar_prishfarz_portal"));
            return std::nullopt;
        },
    };
    return all;
}

}

// Steps after the refusing one do not run. A call has effects of its own: step 1 may ask its
// question and set the flag, and step 14 may rewrite the copy counts, so calling it twice can ask
// the user twice.
std::optional<Refusal> firstRefusal(TSoftWareSetting_FRM &form)
{
    for (const Step &step : steps())
        if (std::optional<Refusal> r = step(form))
            return r;
    return std::nullopt;
}

bool run(TSoftWareSetting_FRM &form)
{
    const std::optional<Refusal> r = firstRefusal(form);
    if (!r)
        return true;
    // An empty message means that the user declined a question or that the step has shown its own
    // message.
    if (!r->message.isEmpty())
        form.tell(r->message, r->kind);
    // Cuts off the five characters of the prefix: "page:عمومي" makes "عمومي" the active page.
    if (!r->page.isEmpty())
        form.activePage = r->page.mid(5);
    if (!r->focus.isEmpty())
        form.focused = r->focus;
    return false;
}

bool dropBlankCheques(TSoftWareSetting_FRM &form, QSqlDatabase db, QString *error)
{
    // No agreement counts as success, so the caller goes on with its save.
    if (!form.dropBlankCheques)
        return true;
    QSqlQuery q(db);
    // The order matters: the chekband rows are found through the blank rows of chek_p, so deleting
    // those first would leave the subquery empty and the chekband rows behind. If the first
    // statement fails the second is not run, and false tells the caller to give up its
    // transaction. Both use the condition that step 1 counted with.
    return SqlRun::exec(q, QStringLiteral("DELETE FROM chekband WHERE id IN (SELECT chekid ") + kBlank + QStringLiteral(")"), {}, error)
           && SqlRun::exec(q, QStringLiteral("DELETE ") + kBlank, {}, error);
}

}
