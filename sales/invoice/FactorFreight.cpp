// The invoice's freight and its payee, the truck strip (driver, truck number, weights, the rate
// and the freight cost they make) and the concrete waybill's own boxes.
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/SettingCodes.h"
#include "core/db/SqlRun.h"
#include "core/db/SqlValues.h"
#include "core/values/Amounts.h"
#include "core/values/Clock.h"
#include "core/ui/Pickers.h"
#include "sales/invoice/factor.h"
#include "sales/invoice/trade/tabaghe_tolid.h"

#include <QSqlQuery>
#include <QTime>
#include <algorithm>
#include <cmath>

namespace {

// A box "counts as filled" when its text sorts after "0", as the stored texts were compared:
// an empty text and "0" never do.
bool filled(const QString &text) { return QString::compare(text.trimmed(), QStringLiteral("0")) > 0; }

// A weight or rate box as a number; 0 for an empty or unreadable text.
double weight(const QString &text)
{
    bool ok = false;
    const double v = TAmounts::ada2(text).toDouble(&ok);
    return ok ? v : 0;
}

// A number as a plain text ("18000", "1.5").
QString plain(double v) { return QString::number(v, 'g', 15); }

// Differs from filled() for negative numbers: "-5" sorts before "0", so filled() rejects it, while
// here it counts as a value.
bool blankOrZeroText(const QString &text) { return text.trimmed().isEmpty() || text.trimmed() == QLatin1String("0"); }

// The person's name for a code box; nullopt when there is no such person. A code that is not a
// number is no person.
std::optional<QString> personName(QSqlDatabase db, const QString &code)
{
    bool number = false;
    const int person = code.trimmed().toInt(&number);
    if (!number)
        return std::nullopt;
    // Both name parts are coalesced, so a person stored without a name gives an empty but valid
    // text. Only a missing row makes the result invalid and leads to nullopt.
    const QVariant name = SqlRun::scalar(db,
                                         QStringLiteral("SELECT trim(COALESCE(fname, '') || ' ' || COALESCE(name, '')) "
                                                        "FROM name_mo WHERE code = ?"),
                                         {person});
    if (!name.isValid())
        return std::nullopt;
    return name.toString();
}

}

// A person code box left: the name into its label, or the refusal with the box emptied.
static bool checkPersonBox(Tfactor &f, QString &box, QString &label, const QString &boxName)
{
    // The label is cleared before the tests, so neither an empty code nor a refused one leaves the
    // previous person's name beside the box.
    label.clear();
    // A blank or "0" code means that nobody is chosen. It is accepted with an empty label, so true
    // does not prove that a person was found.
    if (box.trimmed().isEmpty() || box.trimmed() == QLatin1String("0"))
        return true;
    const std::optional<QString> name = personName(f.connection(), box);
    if (!name) {
        f.tell(QStringLiteral("شخصي با اين کد وجود ندارد"), 1);
        box.clear();
        f.focus(boxName);
        return false;
    }
    label = *name;
    return true;
}

// Also called by edtHazRanandeExit, which writes edtkeraye itself and needs the same display and
// recalculation afterwards.
void Tfactor::edtkerayeExit()
{
    showFreightPayee();
    // The freight adds to the payable amount and, unless it is the seller's expense, to the buyer.
    mohasebetakhfif();
}

void Tfactor::showFreightPayee()
{
    // The freight must be above zero: at 0 the payee's controls and the freight expense choice are
    // hidden together.
    const bool owed = amountOf(edtkeraye) > Money();
    for (const char *control : {"pnlRanandeh", "edtcodranande", "lblnameranandeh", "spranandeh", "chhazenekeraye"})
        setShown(QString::fromLatin1(control), owed);
    setShown(QStringLiteral("Taf2D_edt"), owed && CurrentUser.Taf2Person);
    // The name label gives up width to Taf2D_edt when that box is visible. The width is read from
    // shown(), so this line has to come after the setShown call above.
    lblnameranandehWidth = shown(QStringLiteral("Taf2D_edt")) ? 269 : 300;
}

void Tfactor::edtcodranandeExit()
{
    const QString code = edtcodranande.trimmed();
    // Without a payee, everything derived from one is dropped together: name, Taf2D_edt,
    // DriverTaf2 and Dsh. clearFreight relies on this branch by emptying the code before it calls
    // here.
    if (code.isEmpty() || code == QLatin1String("0")) {
        lblnameranandeh.clear();
        Taf2D_edt.clear();
        DriverTaf2 = 0;
        Dsh.clear();
        return;
    }
    if (!checkPersonBox(*this, edtcodranande, lblnameranandeh, QStringLiteral("edtcodranande"))) {
        // checkPersonBox has just asked for the focus on the payee box. With the form panel
        // disabled that request is withdrawn.
        if (!formPanelEnabled())
            focused.clear();
        return;
    }
    Dsh = lblnameranandeh;
}

void Tfactor::chhazenekerayeClick()
{
    mohasebetakhfif();
    test_save = false;
}

// Shows the driver's name, then suggests the truck number and the empty weight from that driver's
// invoice with the highest number. edtCarNoExit does the reverse look-up, from truck to driver.
void Tfactor::edtdriverExit()
{
    // "0" is turned into an empty text first, so the early return after the person check needs to
    // test for just one form of "no driver".
    if (edtdriver.trimmed() == QLatin1String("0"))
        edtdriver.clear();
    if (!checkPersonBox(*this, edtdriver, lbdName, QStringLiteral("edtdriver")))
        return;
    if (edtdriver.trimmed().isEmpty())
        return;
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // One invoice alone is consulted. If its truck number or weight is missing, older invoices of
    // the driver are not searched.
    if (!SqlRun::exec(q, QStringLiteral("SELECT COALESCE(carno, ''), vaznbedonbar FROM fact WHERE rannande = ? "
                                        "ORDER BY numfact DESC LIMIT 1"),
                      {edtdriver.trimmed().toInt()})
        || !q.next())
        return;
    const QString carNo = q.value(0).toString().trimmed();
    const QString empty = q.value(1).isNull() ? QString() : plain(q.value(1).toDouble());
    // Suggestions go only into boxes that do not count as filled. A stored empty weight of 8000
    // replaces "" or "0", but a typed "7500" stays.
    if (filled(carNo) && !filled(edtCarNo))
        edtCarNo = carNo;
    if (filled(empty) && !filled(vaznmashinbedonbar))
        vaznmashinbedonbar = empty;
}

void Tfactor::edtCarNoExit()
{
    // "0" still does not count as filled, so edtdriverExit can later replace it with the driver's
    // usual truck number. openWaybill turns a stored "0" back into an empty box.
    if (edtCarNo.trimmed().isEmpty())
        edtCarNo = QStringLiteral("0");
    QSqlDatabase db = connection();
    QSqlQuery q(db);
    // The newest invoice of the truck, as the driver's look-up takes it.
    if (SqlRun::exec(q, QStringLiteral("SELECT rannande, vaznbedonbar FROM fact WHERE carno = ? ORDER BY numfact DESC LIMIT 1"),
                     {edtCarNo.trimmed()})
        && q.next()) {
        const QString driver = q.value(0).isNull() ? QString() : q.value(0).toString();
        const QString empty = q.value(1).isNull() ? QString() : plain(q.value(1).toDouble());
        // The driver is set first and edtdriverExit then finds the name. That call may fill the
        // empty weight from the driver's own latest invoice, in which case the test below leaves
        // the weight alone.
        if (filled(driver) && !filled(edtdriver)) {
            edtdriver = driver;
            edtdriverExit();
        }
        if (filled(empty) && !filled(vaznmashinbedonbar))
            vaznmashinbedonbar = empty;
    }
    bool number = false;
    const int driver = edtdriver.trimmed().toInt(&number);
    // The rate belongs to the driver, not the truck, so it is read after the driver may have been
    // filled in. Unlike the suggestions above, a positive rate replaces whatever zarib holds; a
    // missing, NULL or zero rate leaves it unchanged.
    const QVariant rate = SqlRun::scalar(db, QStringLiteral("SELECT visitorpercent FROM name_mo WHERE code = ?"), {number ? driver : 0});
    if (rate.isValid() && !rate.isNull() && filled(plain(rate.toDouble())))
        zarib = plain(rate.toDouble());
}

// Net weight is laden minus empty: 18000 and 8000 give 10000. Blank boxes count as 0. clearFreight
// and openWaybill call this last, once both weights are in place.
void Tfactor::vaznmashinbabarExit() { vaznkh_edi = plain(weight(vaznmashinbabar) - weight(vaznmashinbedonbar)); }

// The inverse of vaznmashinbabarExit: a net weight typed by hand yields the laden weight. It then
// carries the net weight on to the current line's quantity, the order figures and the driver's
// cost, in that order, because the order figures use the new quantity.
void Tfactor::vaznkh_ediExit()
{
    const double net = weight(vaznkh_edi), empty = weight(vaznmashinbedonbar);
    // With a net weight of 10000 and an empty weight of 8000 the laden weight becomes 18000.
    vaznmashinbabar = plain(std::fabs(net + empty));
    if (shown(QStringLiteral("P_List_Kala")) && va_change)
        meg = vaznkh_edi;
    QSqlDatabase db = connection();
    bool whole = false;
    // toInt refuses a text with decimals, so the conversion runs only for a whole number. The test
    // for non-zero below keeps the division in the statement valid.
    const int specific = edtVazn.trimmed().toInt(&whole);
    if (whole && specific != 0 && currentLine > 0) {
        // Quantity is net weight over specific weight, to one decimal: 10000 / 2400 = 4.1667 gives
        // 4.2, and mabkol becomes gey times 4.2. The rounding is written twice because an UPDATE
        // reads the old meg on its right-hand side. The numeric cast prevents an integer division.
        SqlRun::exec(db,
                     QStringLiteral("UPDATE tmp_factordtl SET meg = round((?::numeric / ?), 1), "
                                    "mabkol = gey * round((?::numeric / ?), 1) WHERE id = ?"),
                     {net, specific, net, specific, currentLine});
        // The quantity is read back rather than computed again, so noww shows exactly what the
        // database rounded. The totals are recalculated only after the line has changed.
        noww = plain(SqlRun::scalar(db, QStringLiteral("SELECT meg FROM tmp_factordtl WHERE id = ?"), {currentLine}).toDouble());
        SetSeprator();
        mohasebetakhfif();
    }
    QSqlQuery line(db);
    if (currentLine > 0
        && SqlRun::exec(line, QStringLiteral("SELECT orderid, kalacode FROM tmp_factordtl WHERE id = ? AND orderid IS NOT NULL"),
                        {currentLine})
        && line.next()) {
        const double ordered = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(sum(meg), 0) FROM kalaorderdetail "
                                                                 "WHERE codlp_ = ? AND codekala = ?"),
                                              {line.value(0), line.value(1)})
                                   .toDouble();
        // pre is left here by orderset, so that must have run for the current line. With 20
        // ordered, pre 12 and noww 4.2, summ is 16.2 and remain 3.8; a negative remain means more
        // than was ordered.
        const double sum = weight(pre) + weight(noww);
        summ = plain(sum);
        remain = plain(ordered - sum);
    }
    // Rate times net weight: 50 and 10000 give 500000. If either box is blank or "0", a cost typed
    // earlier is kept.
    if (!blankOrZeroText(zarib) && !blankOrZeroText(vaznkh_edi))
        edtHazRanande = plain(weight(zarib) * net);
}

// Turns the driver's cost into the invoice's freight and the driver into its payee, replacing what
// those two boxes held. The exit handlers are called by hand so that the totals, the visible
// controls and the payee's name follow.
void Tfactor::edtHazRanandeExit()
{
    // The focus is moved before the payee is checked, so an unknown driver code can still pull it
    // back to the payee box.
    if (shown(QStringLiteral("P_List_Kala")) && enabled(QStringLiteral("meg")))
        focus(QStringLiteral("meg"));
    edtkeraye = edtHazRanande;
    edtkerayeExit();
    edtcodranande = edtdriver;
    edtcodranandeExit();
}

void Tfactor::edtpompazExit() { checkPersonBox(*this, edtpompaz, lbpompaz, QStringLiteral("edtpompaz")); }

void Tfactor::ch_betonClick()
{
    setShown(QStringLiteral("Beton_pnl"), ch_beton);
    if (ch_beton) {
        // Ticking the box overwrites both times with the same current minute. Unticking hides the
        // panel but leaves the times as they are.
        const QString now = Clock::time().toString(QStringLiteral("HH:mm"));
        ExitTimeMixer_EDT = time1 = now;
    }
    test_save = false;
}

// Compares the current line's goods with the quantity ordered: noww is this line, pre everything
// else already counted, summ their total and remain what is left of the order.
void Tfactor::orderset()
{
    // The reset comes before the early returns, so a line without an open order shows zeros
    // instead of the previous line's figures.
    noww = pre = summ = remain = QStringLiteral("0");
    QSqlDatabase db = connection();
    QSqlQuery line(db);
    if (currentLine <= 0
        || !SqlRun::exec(line, QStringLiteral("SELECT orderid, kalacode, COALESCE(meg, 0) FROM tmp_factordtl WHERE id = ?"), {currentLine})
        || !line.next())
        return;
    const int order = line.value(0).toInt();
    const int goods = line.value(1).toInt();
    if (order <= 0
        || !SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM kalaorder WHERE va = 0 AND codlp = ? LIMIT 1"), {order}).isValid())
        return;
    // The invoice's own stored lines are left out because they are counted from tmp_factordtl in
    // the next query. Including them would count a reopened invoice twice.
    const double before = SqlRun::scalar(db,
                                         QStringLiteral("SELECT COALESCE(sum(meg), 0) FROM facto WHERE ordercode = ? "
                                                        "AND numfact <> ? AND codekala = ?"),
                                         {order, number(), goods})
                              .toDouble();
    // The current line is excluded here and added separately as noww.
    const double others = SqlRun::scalar(db,
                                         QStringLiteral("SELECT COALESCE(sum(meg), 0) FROM tmp_factordtl WHERE id <> ? "
                                                        "AND iskala = 1 AND kalacode = ?"),
                                         {currentLine, goods})
                              .toDouble();
    const double ordered = SqlRun::scalar(db, QStringLiteral("SELECT COALESCE(sum(meg), 0) FROM kalaorderdetail "
                                                             "WHERE codlp_ = ? AND codekala = ?"),
                                          {order, goods})
                               .toDouble();
    const double now = line.value(2).toDouble();
    // With 5 on this line, 3 on the others, 10 on earlier invoices and 25 ordered, pre is 13, summ
    // 18 and remain 7.
    noww = plain(now);
    pre = plain(others + before);
    summ = plain(now + others + before);
    remain = plain(ordered - (now + others + before));
}

// Empties the freight, its payee and the truck strip. Each box is set before the handler that
// reads it runs. showFreightPayee is used instead of edtkerayeExit, so the totals are not
// recalculated here.
void Tfactor::clearFreight()
{
    edtkeraye = QStringLiteral("0");
    edtcodranande.clear();
    showFreightPayee();
    edtcodranandeExit();
    edtdriver.clear();
    lbdName.clear();
    edtCarNo = edtHazRanande = vaznmashinbabar = vaznmashinbedonbar = QStringLiteral("0");
    vaznmashinbabarExit();
}

void Tfactor::tabaghe_Click(int which)
{
    // The factory boxes of the waybill and the box the focus goes to after each.
    const struct {
        QString *box;
        const char *next;
    } targets[] = {{&edtfNoeSiman, "edtafzodani"}, {&edtfafzodani, "edtVazneriz"}, {&edtfVazneriz, "edtvaznedorosht"},
                   {&edtfvaznedorosht, "edtPageNo"}};
    // which counts from 1 and is used as which - 1 into targets, so this test keeps the index
    // inside the four entries.
    if (which < 1 || which > 4)
        return;
    Ttabaghe_tolid list;
    list.BitBtn4Enabled = true;
    // The shared pointer refers to a local object, so it is set only for the time openSub runs and
    // cleared before the list goes out of scope.
    tabaghe_tolid = &list;
    openSub(QStringLiteral("Ttabaghe_tolid"), list);
    tabaghe_tolid = nullptr;
    QString &box = *targets[which - 1].box;
    // If the list is closed without a choice, the box keeps its old text. The focus still moves on
    // when that text is not empty.
    if (list.accepted)
        box = list.chosenTitle;
    if (!box.trimmed().isEmpty())
        focus(QString::fromLatin1(targets[which - 1].next));
    test_save = false;
}

namespace {

// A box's text for a column of its kind: NULL for an empty box.
QVariant wholeOrNull(const QString &text)
{
    // An unreadable text becomes NULL too, not just an empty one. The null variant carries the
    // column's type, so the driver binds a typed NULL.
    bool ok = false;
    const qint64 v = TAmounts::ada2(text).trimmed().toLongLong(&ok);
    return ok ? QVariant(v) : QVariant(QMetaType(QMetaType::LongLong));
}
QVariant realOrNull(const QString &text)
{
    bool ok = false;
    const double v = TAmounts::ada2(text).trimmed().toDouble(&ok);
    return ok ? QVariant(v) : QVariant(QMetaType(QMetaType::Double));
}
QVariant amountOrNull(const QString &text)
{
    // The NULL is typed as text here, and storeWaybill casts the amount parameters to numeric in
    // its statement.
    const std::optional<Money> v = Money::parse(TAmounts::ada2(text).trimmed());
    return v ? SqlValues::bind(*v) : QVariant(QMetaType(QMetaType::QString));
}
// A stored number as its box shows it: empty for NULL, and for 0 where `zeroEmpty`.
QString boxText(const QVariant &v, bool zeroEmpty = false)
{
    if (v.isNull())
        return {};
    const QString text = v.typeId() == QMetaType::Double ? plain(v.toDouble()) : v.toString().trimmed();
    if (zeroEmpty && Money::parse(text).value_or(Money()).isZero())
        return {};
    return v.typeId() == QMetaType::QString && text.contains(QLatin1Char('.')) ? Money::parse(text).value_or(Money()).toString() : text;
}

}

// Writes the strip and the waybill boxes onto the existing row of invoice n, on the caller's
// connection. It updates only, so the row must already exist.
bool Tfactor::storeWaybill(QSqlDatabase &db, qint64 n, QString *error)
{
    const QVariant noText{QMetaType(QMetaType::QString)};
    const auto text = [&](const QString &t) { return t.trimmed().isEmpty() ? noText : QVariant(t.trimmed()); };
    // Values are bound by position, so a new column needs its value at the same place in the list
    // below and a matching read in openWaybill. The radio groups are stored from 1: index 0 is
    // written as 1. The net weight is not stored, as openWaybill recomputes it.
    return SqlRun::exec(
        db,
        QStringLiteral("UPDATE fact SET rannande = ?, carno = ?, vaznbar = ?, vaznbedonbar = ?, hazeranande = ?::numeric, "
                       "noesefaresh = ?, sharayetmohiti = ?, rademogh = ?, slamp = ?, vazn = ?, sennebtn = ?, simanvazn = ?, "
                       "noesiman = ?, fnoesiman = ?, noeafzodani = ?, fnoeafzodani = ?, vaznesangriz = ?, fvaznesangriz = ?, "
                       "vaznesangbig = ?, fvaznesangbig = ?, pageno = ?, contractcode = ?, timekhoroj = ?, exittimemixer = ?, "
                       "abemasrafi = ?, noepopaj = ?, adresproje = ?, pompaz = ?, hazepompaz = ?::numeric WHERE numfact = ?"),
        {wholeOrNull(edtdriver), text(edtCarNo), realOrNull(vaznmashinbabar), realOrNull(vaznmashinbedonbar), amountOrNull(edtHazRanande),
         rgnoesefaresh + 1, rgSharayet + 1, rgRade + 1, wholeOrNull(edtslamp), realOrNull(edtVazn), wholeOrNull(edtsen),
         realOrNull(edtsimanVazn), text(edtnoesiman), text(edtfNoeSiman), realOrNull(edtafzodani), text(edtfafzodani),
         realOrNull(edtVazneriz), text(edtfVazneriz), realOrNull(edtvaznedorosht), text(edtfvaznedorosht), text(edtPageNo),
         wholeOrNull(vaznmakh), text(time1), text(ExitTimeMixer_EDT), realOrNull(AbeMasrafi_EDT), text(NoePopaj_EDT),
         text(AdresProje_EDT), wholeOrNull(edtpompaz), amountOrNull(edtHazPom), n},
        error);
}

// Fills the boxes from the invoice row that h stands on; h must already be positioned on a record.
void Tfactor::openWaybill(const QSqlQuery &h)
{
    const auto v = [&h](const char *column) { return h.value(QString::fromLatin1(column)); };
    edtdriver = boxText(v("rannande"));
    // This must run before the truck number and the weights are loaded. It may suggest values from
    // the driver's latest invoice, and the assignments below replace them with this invoice's own.
    // Run later, it would fill boxes this invoice left empty.
    edtdriverExit();
    const QString carNo = boxText(v("carno"));
    edtCarNo = carNo == QLatin1String("0") ? QString() : carNo;
    vaznmashinbabar = boxText(v("vaznbar"), true);
    vaznmashinbedonbar = boxText(v("vaznbedonbar"), true);
    edtHazRanande = boxText(v("hazeranande"), true);
    // Undoes the + 1 of storeWaybill and keeps the index within the group: with four items a
    // stored 3 gives 2, NULL gives 0 and 9 gives 3. The group needs at least one item, since
    // std::clamp requires a lower bound no greater than the upper.
    const auto item = [&](const char *column, int count) { return std::clamp(v(column).toInt() - 1, 0, count - 1); };
    rgnoesefaresh = item("noesefaresh", int(rgnoesefareshItems.size()));
    rgSharayet = item("sharayetmohiti", int(rgSharayetItems.size()));
    rgRade = item("rademogh", int(rgRadeItems.size()));
    edtslamp = boxText(v("slamp"));
    edtVazn = boxText(v("vazn"));
    edtsen = boxText(v("sennebtn"));
    edtsimanVazn = boxText(v("simanvazn"));
    edtnoesiman = boxText(v("noesiman"));
    edtfNoeSiman = boxText(v("fnoesiman"));
    edtafzodani = boxText(v("noeafzodani"));
    edtfafzodani = boxText(v("fnoeafzodani"));
    edtVazneriz = boxText(v("vaznesangriz"));
    edtfVazneriz = boxText(v("fvaznesangriz"));
    edtvaznedorosht = boxText(v("vaznesangbig"));
    edtfvaznedorosht = boxText(v("fvaznesangbig"));
    edtPageNo = boxText(v("pageno"));
    vaznmakh = boxText(v("contractcode"));
    time1 = boxText(v("timekhoroj"));
    ExitTimeMixer_EDT = boxText(v("exittimemixer"));
    AbeMasrafi_EDT = boxText(v("abemasrafi"));
    NoePopaj_EDT = boxText(v("noepopaj"));
    AdresProje_EDT = boxText(v("adresproje"));
    edtpompaz = boxText(v("pompaz"));
    // Looks up the name for lbpompaz. A code that no longer belongs to a person is reported and
    // its box emptied.
    edtpompazExit();
    edtHazPom = boxText(v("hazepompaz"));
    // Comes after both weights are loaded and rebuilds the net weight from them.
    vaznmashinbabarExit();
}
