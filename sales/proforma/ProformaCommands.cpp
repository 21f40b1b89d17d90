// The pro-forma's commands that make other documents: F8 (one invoice per person, driven unseen
// in the invoice's own order, its save marking the pro-formas), the dispatch or receipt note, the
// copy, and the receipt and payment vouchers tied to a pro-forma.
#include "sales/proforma/pishfa.h"
#include "core/db/FlagCodes.h"
#include "core/db/Permissions.h"
#include "core/db/Session.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/db/dataAudit.h"
#include "core/ui/FormRegistry.h"
#include "sales/invoice/factor.h"
#include "sales/marketers/Visitors.h"
#include "sales/proforma/ProformaCodes.h"
#include "sales/proforma/ProformaStore.h"
#include "treasury/paid/vouchers/par_s.h"
#include "treasury/received/vouchers/dar_s.h"

#include <QSqlQuery>

// The three hooks start out empty and each caller tests its hook first. Without a purchaseInvoice
// hook F8 makes nothing for a purchase person. Without a dispatchNote or receiptNote hook the note
// command shows no success message and only reloads the list.
std::function<qint64(Tpishfa &, const ProformaConversion::Person &)> Tpishfa::purchaseInvoice{};
std::function<bool(Tpishfa &, int)> Tpishfa::dispatchNote{};
std::function<bool(Tpishfa &, int)> Tpishfa::receiptNote{};

namespace {

const QString kNothingStored = QStringLiteral("فاكتوري ثبت نشده است");
const QString kSaveFirst = QStringLiteral("لطفا ابتدا پیش فاکتور را ثبت نمایید ");

}

// ---- F8 -------------------------------------------------------------------------------------------

void Tpishfa::BitBtn3Click()
{
    if (session().FiscalYearReadOnly || !shown(QStringLiteral("BitBtn3")) || !enabled(QStringLiteral("BitBtn3")))
        return;
    // The current row's code is kept now because the closing loadList(codlp) needs it; 0 stands
    // for no current row.
    const ListRow *row = currentRow();
    codlp = row ? row->Codlp : 0;
    if (!Permissions::allowed(kFlag16SalesOpen)) {
        tell(QStringLiteral("کاربر گرامي، امکان تبديل پيش فاکتور به فاکتور فروش وجود ندارد"), 2);
        return;
    }
    if (rows.isEmpty()) {
        tell(kNothingStored, 1);
        return;
    }
    // Without flag 530 every row of the list; with it, only those selected, in list order.
    QList<int> codes;
    // The codes are picked by walking rows, so a selected code that is no longer in the list is
    // dropped.
    const bool chosenOnly = Permissions::allowed(kFlag530ProformasConvertPreInvoicesChosen);
    for (const ListRow &r : std::as_const(rows))
        if (!chosenOnly || selectedCodes.contains(r.Codlp))
            codes << r.Codlp;
    // Reached only with flag 530 set: rows is not empty here, and without the flag each row gives
    // a code.
    if (codes.isEmpty()) {
        tell(QStringLiteral("هيچ رکوردي انتخاب نشده است"), 1);
        return;
    }
    // Only the answer 6 goes on; closing or refusing the question leaves everything as it was.
    if (ask(QStringLiteral("کاربر گرامي ! ") + QString::number(codes.size())
                + QStringLiteral(" سطر جهت تبديل به فاکتور انتخاب شده است. آيا مايل به ادامه هستيد ؟"),
            3, 3, 1)
        != 6)
        return;
    QStringList parts;
    for (int c : codes)
        parts << QString::number(c);
    // Codes 12 and 15 give "(12,15)". The check above keeps the brackets from being empty. This
    // list spans all persons, while each sales invoice gets its own from p.codelist().
    Codelist = QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');

    QSqlDatabase db = connection();
    QList<ProformaConversion::Person> persons;
    QString why;
    // All persons are read before the first invoice is made, so a failed read or either check
    // below stops the whole batch with nothing converted. The flag 1430 argument can be true for a
    // sale only.
    if (!ProformaConversion::read(db, codes, kind(), isSale() && Permissions::allowed(kFlag1430ProformasConvertToTransferStore), persons,
                                  &why)) {
        tell(ProformaStore::kSaveFailed + QStringLiteral("\n") + why, 1);
        return;
    }
    // The two checks look at all persons together: one offending person refuses the conversion for
    // the others too. Repeated goods matter for purchases under setting 87, negative stock for
    // sales without flag 144.
    if (!isSale() && settingOn(proforma::kSetting87NoRepeatedPurchaseGoods) && ProformaConversion::repeatedCode(persons)) {
        tell(QStringLiteral("کاربر گرامي امکان ثبت کالاي تکراري وجود ندارد"), 1);
        return;
    }
    if (isSale() && !Permissions::allowed(kFlag144SalesAllowSaleNegativeStock) && ProformaConversion::negativeStock(persons)) {
        tell(QStringLiteral("کاربر گرامي،شما مجاز به ثبت فاکتور با موجودي منفي نميباشيد"), 2);
        return;
    }
    // One invoice per person, each of its own pro-formas only; one without lines makes none.
    for (const ProformaConversion::Person &p : std::as_const(persons)) {
        if (p.lines.isEmpty())
            continue;
        // The returned number is not used here. A person whose invoice could not be filled has
        // been told so in fillSalesInvoice(), and the loop goes on with the next one.
        if (isSale())
            salesInvoice(p);
        else if (purchaseInvoice)
            purchaseInvoice(*this, p);
        FormRegistry::freeInstance(QStringLiteral("Serial_detail_Frm"));
        FormRegistry::freeInstance(QStringLiteral("Serial_detailkharid_Frm"));
    }
    loadList(codlp);
}

qint64 Tpishfa::salesInvoice(const ProformaConversion::Person &p)
{
    // The invoice frees the global visitors form when its window closes: it gets one of its own,
    // and the pro-forma takes its own back afterwards.
    Vizitors_FRM = new TVizitors_FRM(nullptr);
    // The inner scope makes the driven invoice end before the visitors form made for it is
    // deleted, since fillSalesInvoice() works on both.
    qint64 number = 0;
    {
        ProformaConversion::Driven<Tfactor> f(factor);
        number = fillSalesInvoice(*f, p);
    }
    delete Vizitors_FRM.data();
    visitorsForm();
    return number;
}

// Drives the invoice in the order a user would: person, discounts, visitor, lines, additions,
// totals, then either the save or the open window. Returns the stored number, or 0 when the
// invoice could not be created, a line failed or no number was given.
qint64 Tpishfa::fillSalesInvoice(Tfactor &f, const ProformaConversion::Person &p)
{
    QSqlDatabase db = connection();
    if (!f.created()) {
        tell(ProformaStore::kSaveFailed + QStringLiteral("\n") + f.createError, 1);
        return 0;
    }
    f.FactorCallerCode = 4;
    f.showproc();
    // Setting a field from code runs no handler, so the matching step is called by hand:
    // cod_nChange() here, ch2Click() after ch2, cod_nExit() once the visitor is in,
    // ezafat_chClick() after ezafat_ch.
    f.cod_n = QString::number(p.code);
    f.cod_nChange();
    f.tavasot_edt = p.tavasot;
    f.sharh = p.sharh;
    f.takhfif = grouped(p.percentDiscount);
    f.TakhfifCost_edt = grouped(p.amountDiscount());
    // A negative visitor means several: their list is built from pro-forma p.first. From 1 up it
    // is the code of the one visitor, entered in Edit5. With 0 neither branch runs and the
    // invoice's visitor controls stay as showproc() left them.
    if (p.visitor < 0) {
        f.setShown(QStringLiteral("Visitors_BTN"), true);
        f.setShown(QStringLiteral("ch2"), false);
        f.IsOneVisitor = false;
        Vizitors_FRM->CreateTmpVisitorsforTabdil(p.first, QStringLiteral("pf"), edit_date);
    } else if (p.visitor >= 1) {
        f.setShown(QStringLiteral("ch2"), true);
        f.ch2 = true;
        f.ch2Click();
        f.setShown(QStringLiteral("Visitors_BTN"), false);
        f.Edit5 = QString::number(p.visitor);
        f.Taf2V_edt = p.vtaf2 > 0 ? QString::number(p.vtaf2) : QString();
        // Paid to the visitor already from the pro-forma: only the rest is the invoice's.
        QSqlQuery paid(db);
        // Looks for the payment voucher tied to pro-forma p.first by the kind 'p', the link that
        // pardakht_btnClick() sets up. If there are several, the one with the lowest code is
        // taken.
        if (SqlRun::exec(paid,
                         QStringLiteral("SELECT p.mab, p.code, COALESCE(n.name, '') || COALESCE(n.fname, '') FROM par p "
                                        "LEFT JOIN name_mo n ON n.code = p.cod_name "
                                        "WHERE p.cod_name = ? AND p.n_sanad = ? AND p.va = 'p' ORDER BY p.code LIMIT 1"),
                         {p.visitor, p.first})
            && paid.next()) {
            const Money amount = SqlValues::moneyOrZero(paid.value(0));
            // This note replaces the description taken from p.sharh above.
            f.sharh = QStringLiteral("مبلغ ") + grouped(amount) + QStringLiteral(" در سند پرداخت ") + paid.value(1).toString()
                      + QStringLiteral(" به ویزیتور ") + paid.value(2).toString() + QStringLiteral(" پرداخت شد  ");
            // With a share of 500 and 200 already paid, the invoice carries 300.
            f.Edit6 = grouped(p.mabvisit - amount);
        } else {
            f.Edit6 = grouped(p.mabvisit);
        }
    }
    f.cod_nExit();

    // The lines, in the person's line order.
    const int trade = session().SoftwareType;
    const bool currency = settingOn(proforma::kSetting308Currency);
    // Emptied first, so that the invoice finds only this person's lines, numbered from 1.
    SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_factordtl"));
    int id = 0;
    for (const ProformaConversion::Line &l : p.lines) {
        // A line counts as foreign currency only with setting 308 on and a positive arzy. One such
        // line switches CheckBox1 on for the whole invoice, and Codearz1 ends up with the currency
        // of the last such line.
        const bool arz = currency && l.arzy > 0;
        if (arz) {
            f.CheckBox1 = true;
            f.Codearz1 = QString::number(l.codearz);
        }
        // The trade decides which size columns are filled. It also decides below whether customer
        // gets the rounded amount (trade 9 only) and whether takhdar is left null (the sized
        // trades).
        const ProformaConversion::Sizes sizes = ProformaConversion::sizesFor(l, trade);
        QString error;
        // Values are bound by position, so amount is passed three times and codearz twice, the
        // second time for the rate subquery; a new column must keep that order. An amount of 1000
        // with takh 10 gives mabkol 1000 and khales 1000 - 1000 * 10 / 100 = 900. A currency line
        // with arzy 5 and meg 20 gives mabarz 100; other lines get 0 there and null in the arz
        // columns. The sign of the code tells goods from the rest: -7 is stored as iskala 0,
        // kalacode 7.
        if (!SqlRun::exec(db,
                          QStringLiteral("INSERT INTO tmp_factordtl (id, kalacomment, meg, gey, mabarz, mabkol, khales, comment, arzcode, "
                                         "arzgey, arzmeg, anbarcode, tedad, joz, height, width, customer, takhdar, iskala, kalacode, "
                                         "takhmab, ser) VALUES (?, ?, ?, ?, CASE WHEN ? THEN ?::numeric * ?::numeric ELSE 0 END, "
                                         "round(?::numeric, 2), ?::numeric - ?::numeric * ?::numeric / 100, ?, CASE WHEN ? THEN ?::integer END, "
                                         "CASE WHEN ? THEN ")
                              + ProformaConversion::kCurrencyRateSql
                              + QStringLiteral(" END, CASE WHEN ? THEN ?::numeric END, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)"),
                          {++id, l.name, l.meg, SqlValues::bind(l.gey), arz, l.arzy, l.meg, SqlValues::bind(l.amount),
                           SqlValues::bind(l.amount), SqlValues::bind(l.amount), l.takh, l.sharh, arz, l.codearz, arz, l.codearz, arz, l.arzy,
                           l.anbar, sizes.tedad, sizes.joz, sizes.height, sizes.width,
                           trade == 9 ? SqlValues::bind(l.amount.roundHalfAwayFromZero(2)) : QVariant(),
                           ProformaConversion::sizedTrade(trade) ? QVariant() : QVariant(l.takh), l.code > 0 ? 1 : 0, std::abs(l.code),
                           l.ser ? 1 : 0},
                          &error)) {
            // Leaves at the first line that fails, before the audit event, the totals and the
            // save, so no invoice is made from part of the lines.
            tell(ProformaStore::kSaveFailed + QStringLiteral("\n") + error, 1);
            return 0;
        }
    }
    // The event carries the person's code, as the invoice has no number yet.
    TdataAudit().DaysEvent(proforma::kEventConvertedSale, p.code);
    f.SetSeprator();
    // Only this person's pro-formas go with the invoice, so its save cannot mark those of another
    // person.
    f.Codelist = p.codelist();
    f.test_save = false;
    // The per-line additions, numbered by their line's rank among this person's lines.
    if (!p.additions.isEmpty()) {
        f.ezafat_ch = true;
        f.ezafat_chClick();
        // Emptied after ezafat_chClick(), so that only the additions inserted below remain. The
        // person's third line has id 3 in tmp_factordtl, and a.rank ties an addition to it.
        SqlRun::exec(db, QStringLiteral("DELETE FROM tmp_tmpezafat"));
        for (const ProformaConversion::Addition &a : p.additions)
            SqlRun::exec(db,
                         QStringLiteral("INSERT INTO tmp_tmpezafat (id_radif, comment, cost, hesabcode, hesabtype, cotafx, taf2x, garanti, "
                                        "typ, percent, garanticode) VALUES (?, ?, ?, ?, 'شخص', ?, ?, 0, ?, ?, 0)"),
                         {a.rank, a.comment, SqlValues::bind(a.cost), a.hesabCode, a.tafCode, a.taf2, a.type, SqlValues::bind(a.percent)});
    }
    // Without flag 1542, or with no date on the pro-forma, the invoice keeps the date it already
    // has.
    if (Permissions::allowed(kFlag1542ProformasConvertToInvoiceWithDateProforma) && !p.date.isEmpty())
        f.edit_date = p.date;
    // Calculated only now, when the lines, additions and discounts are all in place.
    f.mohasebetakhfif();
    f.man_mah();
    f.man_man();
    // With flag 733 the invoice is saved at once without being shown, and a payment panel setting
    // of exactly "1" needs sabtClick() as a further step. Otherwise the filled invoice opens and
    // the user decides whether to save it.
    if (Permissions::allowed(kFlag733ProformasConvertFastToInvoice)) {
        f.FillCodeing();
        f.BitBtn2Click();
        if (setting(proforma::kSetting597PaymentPanel).trimmed() == QLatin1String("1"))
            f.sabtClick();
    } else {
        openSub(QStringLiteral("Tfactor"), f);
    }
    // Text that is not a number converts to 0, so an invoice left unsaved gives 0.
    const qint64 number = f.numfactorold.trimmed().toLongLong();
    return number > 0 ? number : 0;
}

// ---- Dispatch and receipt notes -------------------------------------------------------------------

void Tpishfa::btnConvertTohavaleClick()
{
    const ListRow *row = currentRow();
    if (session().FiscalYearReadOnly || !row || !shown(QStringLiteral("btnConvertTohavale")))
        return;
    QSqlDatabase db = connection();
    // Copied out of the row, because the code is still needed for loadList() after the note has
    // been made.
    const int code = row->Codlp;
    if (isSale()) {
        // One goods line with a rest is enough to go on: meg 10 with havale_meg 4 leaves 6. When
        // each goods line is fully dispatched, the user is told that the note exists. Lines
        // without a positive codekala do not count.
        if (!SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM pishf WHERE codlp_ = ? AND codekala > 0 "
                                               "AND COALESCE(meg, 0) - COALESCE(havale_meg, 0) > 0 LIMIT 1"),
                            {code})
                 .isValid()) {
            tell(QStringLiteral("برای این پیش فاکتور حواله ثبت شده است "), 1);
            return;
        }
        if (dispatchNote && dispatchNote(*this, code))
            tell(QStringLiteral("حواله با موفقیت ثبت شد."), 3);
    } else {
        // A purchase line keeps no received quantity here; it is summed from the receipt lines
        // that name this pro-forma and row. Receipts of 3 and 4 against a line of 10 leave 3, and
        // a line with no receipt counts as 0 received.
        if (!SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM pishf p WHERE p.codlp_ = ? AND p.codekala > 0 "
                                               "AND COALESCE(p.meg, 0) - COALESCE((SELECT sum(d.meg1) FROM anbarreceiptdetail d "
                                               "  WHERE d.pishkhid = p.codlp_ AND d.pishkhradif = p.radif), 0) > 0 LIMIT 1"),
                            {code})
                 .isValid()) {
            tell(QStringLiteral("برای این پیش فاکتور رسید ثبت شده است "), 1);
            return;
        }
        if (receiptNote && receiptNote(*this, code))
            tell(QStringLiteral("رسید با موفقیت ثبت شد."), 3);
    }
    loadList(code);
}

// ---- Copy -----------------------------------------------------------------------------------------

void Tpishfa::btnCopypishfactorClick()
{
    if (session().FiscalYearReadOnly || !shown(QStringLiteral("btnCopypishfactor")))
        return;
    const ListRow *row = currentRow();
    if (!row) {
        tell(kNothingStored, 1);
        return;
    }
    // Read before the entry view is cleared and refilled, so row is not needed after those calls.
    const double sourceArzy = row->Arzy;
    Label29 = isSale() ? QStringLiteral("مبلغ دریافتی") : QStringLiteral("مبلغ پرداختی");
    va = false;
    readOnlyReview = false;
    // The source is loaded the way a stored pro-forma is opened, clearkha() and then gotokh(). It
    // becomes a copy only at the end, when Label2 is set to kUnsaved.
    clearkha();
    gotokh();
    mohasebetakhfif();
    setEnabled(QStringLiteral("BitBtn2"), true);
    showEntry();
    SpeedButton4Caption = isSale() ? QStringLiteral("درامد") : QStringLiteral("هزينه");
    SpeedButton4Tag = isSale() ? 1 : 2;
    Label9 = QStringLiteral("0");
    setShown(QStringLiteral("arzy"), true);
    arzy = settingOn(proforma::kSetting308Currency) && sourceArzy != 0;
    // A purchase has no visitor. The fields are emptied as well as hidden, otherwise values left
    // in them could be saved with the copy.
    if (!isSale()) {
        for (const char *c : {"Vizitor_CHX", "btnVizitors"})
            setShown(QString::fromLatin1(c), false);
        Vizitor_CHX = false;
        Vizitor_EDT.clear();
        Vizitor_LBL1.clear();
        DarsadVisitor_EDT.clear();
        Vtaf2_edt.clear();
    }
    // The copy takes the next second number, so it does not repeat the source's.
    if (shown(QStringLiteral("num2_edt")))
        num2_edt = QString::number(ProformaStore::nextSecondNumber(connection()));
    // Unsaved: the save stores a new pro-forma with the copied lines, levies and visitors.
    Label2 = kUnsaved;
    va = true;
    test_save = false;
}

// ---- Receipt and payment --------------------------------------------------------------------------

void Tpishfa::daryaft_btnClick()
{
    if (listShown || !shown(QStringLiteral("daryaft_btn")))
        return;
    // The voucher is tied to the pro-forma by its number, which an unsaved one does not have yet.
    if (Label2.trimmed() == kUnsaved) {
        tell(kSaveFirst, 2);
        return;
    }
    // Changes not yet saved are offered for saving: 6 saves, 2 or 0 gives up the command, and any
    // other answer goes on without saving.
    if (enabled(QStringLiteral("BitBtn2")) && !readOnlyReview && !test_save) {
        const int answer = ask(QStringLiteral("                  آيا اطلاعات ذخيره شود  ؟"), 3, 3, 1);
        if (answer == 2 || answer == 0)
            return;
        if (answer == 6) {
            // Taken before the save, which leaves the entry view; the code is needed to find the
            // pro-forma again.
            const int code = number();
            if (!Save_kharid())
                return;
            // The save went back to the list: the entry view shows the stored pro-forma again.
            loadList(code);
            clearkha();
            gotokh();
        }
    }
    if (!Permissions::allowed(kFlag34ReceiptsOpen)) {
        tell(QStringLiteral("کاربر گرامي، امکان ثبت سند دريافت وجود ندارد"), 1);
        return;
    }
    const int code = number();
    const int person = cod_n.trimmed().toInt();
    QSqlDatabase db = connection();
    // Decides between opening the voucher already tied to this pro-forma by kind 'i' and starting
    // a new one. With several, the lowest code is opened.
    const QVariant found = SqlRun::scalar(db, QStringLiteral("SELECT code FROM dar WHERE n_sanad = ? AND va = 'i' ORDER BY code LIMIT 1"), {code});
    auto e = std::make_unique<Tdar_s>();
    // The global dar_s points to this form while it is prepared and shown, set before ShowProc()
    // runs, and gets its former value back at the end.
    const QPointer<Tdar_s> before = dar_s;
    dar_s = e.get();
    e->ShowProc();
    if (found.isValid()) {
        // The link fields are set before gotodar() here, and before Append() and cod_nExit() in
        // the other branch. dar_mode is 1 for a stored voucher and 2 for a new one.
        e->IsPish = true;
        e->CheckBox1 = arzy;
        e->dar_link_kind = QStringLiteral("i");
        e->dar_link_number = code;
        e->dar_link_person = person;
        e->dar_mode = 1;
        e->gotodar(found.toInt());
    } else {
        e->cls();
        e->IsPish = true;
        e->CheckBox1 = arzy;
        e->cod_n = QString::number(person);
        e->dar_link_kind = QStringLiteral("i");
        e->dar_link_number = code;
        e->dar_link_person = person;
        e->dar_mode = 2;
        e->Label2 = Tdar_s::notStoredText();
        e->babat = QStringLiteral("پيش فاکتور به شماره  ") + QString::number(code);
        e->dar_link_babat = e->babat;
        e->dar.Append();
        e->cod_nExit();
    }
    // Set after both branches, so setting 407 has the last word on the cash box controls for
    // stored and new vouchers alike.
    const bool cashBoxes = settingOn(proforma::kSetting407CashBoxDetail2);
    for (const char *c : {"Coffer_edt", "Coffer_btn", "Coffer_lbl"})
        e->setShown(QString::fromLatin1(c), cashBoxes);
    openSub(QStringLiteral("Tdar_s"), *e);
    // The form is destroyed while dar_s still refers to it; being a QPointer it turns null by
    // itself, and then the former form is put back.
    e.reset();
    dar_s = before;
    showLabel9();
}

void Tpishfa::pardakht_btnClick()
{
    if (session().FiscalYearReadOnly || listShown || !shown(QStringLiteral("pardakht_btn")) || !enabled(QStringLiteral("pardakht_btn")))
        return;
    if (Label2.trimmed() == kUnsaved) {
        tell(kSaveFirst, 2);
        return;
    }
    const int code = number();
    QSqlDatabase db = connection();
    auto e = std::make_unique<Tpar_s>();
    e->va = true;
    e->ParCallerKind = -100;
    e->ParSourceKind = QStringLiteral("p");
    e->ParSourceNumber = code;
    e->ParCallerMode = 21;
    // A voucher already tied to this pro-forma is opened again, so a second click does not start
    // another one.
    if (e->par.LocateSource(db, QStringLiteral("p"), code)) {
        e->Label1 = QString::number(e->par.code());
        e->gotopar(e->par.code());
    } else {
        e->cls();
        e->Label1 = Tpar_s::notStoredText();
        // A new voucher can be saved only if BitBtn7 is enabled on the pro-forma.
        e->setEnabled(QStringLiteral("BitBtn2"), enabled(QStringLiteral("BitBtn7")));
        e->cod_n = cod_n.trimmed();
        e->etaf2 = Vtaf2_edt.trimmed();
        e->babat = QStringLiteral(" پیش فاکتور شماره ") + QString::number(code);
        // An empty amount becomes "0", so the voucher starts with a number.
        e->mab = DarsadVisitor_EDT.trimmed().isEmpty() ? QStringLiteral("0") : DarsadVisitor_EDT.trimmed();
        e->par.Append();
        e->cod_nExit();
    }
    // Locked after both branches, so neither a stored nor a new voucher can be moved to another
    // account from here.
    for (const char *c : {"cod_n", "etaf2"})
        e->setEnabled(QString::fromLatin1(c), false);
    openSub(QStringLiteral("Tpar_s"), *e);
    e.reset();
    showLabel9();
}
