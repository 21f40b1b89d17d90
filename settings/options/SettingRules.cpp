/*
 * Moves the settings form's options between storage and controls, and keeps controls that depend
 * on each other in step. load and save work on one catalogue option at a time through a switch on
 * its code, while the print slots span several codes: they are written together at the layout's
 * code and filled by afterLoad once the boxes are set. The kRules table drives the rest: changed
 * finds the rules listing a control, run starts one by its handler name, and applyRule carries out
 * the steps in order. The form holds the control state; ruleDepth is the one counter the rules
 * share.
 */
#include "settings/options/SettingRules.h"
#include "settings/options/SettingsCatalogue.h"
#include "settings/options/SoftWareSetting.h"
#include "core/db/Session.h"
#include "core/db/Settings.h"
#include "core/db/SqlRun.h"
#include "core/db/WorkingTable.h"
#include "core/values/Tell.h"
#include "sales/additions/DefaultSetsSection.h"
#include "settings/options/CodeFields.h"

#include <QSqlQuery>

using SettingsCatalogue::Option;

namespace {

// The tables hold control names and Persian texts as plain char pointers, so they are turned into
// QString where they are used. The literals have to be UTF-8 for the Persian texts to come out
// right.
QString utf8(const char *text) { return QString::fromUtf8(text); }

// Surrounding blanks are dropped, and text that is not a whole decimal number gives 0, so " 12 "
// is 12 and "12a" is 0. Callers that must tell a typed 0 from unreadable text pass ok, as option
// 635 does on saving.
int settingNumber(const QString &text, bool *ok = nullptr)
{
    bool parsed = false;
    const int n = text.trimmed().toInt(&parsed);
    if (ok)
        *ok = parsed;
    return parsed ? n : 0;
}

// Compares as a number, unlike afterZero, which compares characters: "abc" is not positive but
// does sort after "0", and "00" is 0 here yet sorts after "0" because it is longer. Swapping the
// two changes which stored codes tick a box.
bool positive(const QString &text) { return settingNumber(text) > 0; }
// "The value sorts after "0" as text".
bool afterZero(const QString &text) { return text.trimmed() > QLatin1String("0"); }

}

// The one place here that calls the form's write. Both put overloads pass through it, so a change
// to how a value reaches the form belongs here.
struct SettingRules::Writer {
    static void put(TSoftWareSetting_FRM &f, int code, const QString &value, const QString &share, bool immediate = false)
    {
        f.write(code, value, share, immediate);
    }
};

namespace {

// Writes under the option's own code. A null share takes the catalogue's share text, while an
// empty but non-null one is passed on as it is, so the test must stay isNull and not become
// isEmpty. The write is immediate for each mode other than Batched.
void put(TSoftWareSetting_FRM &f, const Option &o, const QString &value, const QString &share = QString())
{
    SettingRules::Writer::put(f, o.code, value, share.isNull() ? o.shareText() : share, o.mode != SettingsCatalogue::Mode::Batched);
}

// For codes written on behalf of another option's row, as the print slots do. No Option is at
// hand, so the caller supplies the share text, usually from shareOf, and the write keeps the
// default of not being immediate.
void put(TSoftWareSetting_FRM &f, int code, const QString &value, const QString &share)
{
    SettingRules::Writer::put(f, code, value, share);
}

// The result of find is dereferenced without a test, so the code must exist in the catalogue. A
// code added to kPrints or kThirds therefore needs a catalogue entry as well.
QString shareOf(int code) { return SettingsCatalogue::find(code)->shareText(); }

// A radio pair: `yes` stores yesValue, `no` noValue.
void loadPair(TSoftWareSetting_FRM &f, const Option &o, bool yes)
{
    // The control to select goes first and its partner second, so both sides of the pair are set
    // in one call and cannot both end up selected.
    yes ? f.choose(o.name(), o.secondName()) : f.choose(o.secondName(), o.name());
}

// "1" while the parent box is ticked and "اجباري" is selected; loading selects "اختياري" when off.
void saveMandatory(TSoftWareSetting_FRM &f, const Option &o, const char *parent, const char *shareYes, const char *shareNo)
{
    // The value needs both the parent and this option ticked, whereas the share text follows this
    // option alone. With the parent clear the value is the "off" one whatever the radio says.
    const bool yes = f.ticked(o.name());
    put(f, o, BoolToSettingText(f.ticked(utf8(parent)) && yes), yes ? utf8(shareYes) : utf8(shareNo));
}

// One print of an F10 group: its box, layout list, count and "چندتايي" box.
struct Print {
    // Names of the controls, in the order box, layout list, count edit, multi box. The box decides
    // whether the slot is in use, and the other three are read and filled only under it.
    const char *box, *layout, *count, *multi;
    // The setting codes for the layout, count and multi controls above. The layout code doubles as
    // the trigger: save writes the whole slot when it reaches that code and skips the other two.
    int layoutCode, countCode, multiCode;
};

// The first two rows belong to the ordinary page and the last two to the fast page. Each code may
// appear in one row only, because printOf returns the first match.
const Print kPrints[] = {
    {"PrintFact_CHX", "PrintFact_CMB", "Print1Count_EDT", "fact_multi1", 37, 319, 58},
    {"Print2Fact_CHX", "Print2Fact_CMB", "Print2Count_EDT", "fact_multi2", 45, 320, 59},
    {"PrintFact_fast_CHX", "PrintFact_fast_CMB", "Print1Count_fast_EDT", "fact_fast_multi1", 537, 538, 61},
    {"Print2Fact_fast_CHX", "Print2Fact_fast_CMB", "Print2Count_fast_EDT", "fact_fast_multi2", 540, 541, 62},
};

// Tells whether a code belongs to a first or second print slot, and to which. Null means an
// ordinary option, which is how load and save decide between the slot path and their switch.
const Print *printOf(int code)
{
    for (const Print &p : kPrints)
        if (p.layoutCode == code || p.countCode == code || p.multiCode == code)
            return &p;
    return nullptr;
}

// Looks the layout up by its displayed text and takes the first match, so two layouts with the
// same text resolve to the earlier one. The -1 means not found, and callers test for a negative id
// because 0 counts as found.
int layoutIdOf(const TSoftWareSetting_FRM &f, const QString &reptype)
{
    for (const auto &l : f.layouts)
        if (l.reptype == reptype)
            return l.id;
    return -1;
}

// The reverse of layoutIdOf, used on loading. An id that is no longer in the list gives an empty
// text, so the layout list is shown blank instead of naming a wrong layout.
QString layoutTextOf(const TSoftWareSetting_FRM &f, int id)
{
    for (const auto &l : f.layouts)
        if (l.id == id)
            return l.reptype;
    return {};
}

// A ticked box that is disabled counts as off. Slot 2's box is disabled by the rule of slot 1's
// box, so this also keeps a slot from being saved as on while the one before it is off.
bool printOn(const TSoftWareSetting_FRM &f, const char *box) { return f.ticked(utf8(box)) && f.enabled(utf8(box)); }

// The first and second prints: while ticked and found, the layout's id, the count and the flag;
// not found, nothing; clear, the layout code "0". Written at the layout's row.
void savePrint(TSoftWareSetting_FRM &f, const Print &p)
{
    if (!printOn(f, p.box)) {
        // The count and flag are left as stored when the slot is off. The layout "0" alone marks
        // it unused.
        put(f, p.layoutCode, QStringLiteral("0"), shareOf(p.layoutCode));
        return;
    }
    const int id = layoutIdOf(f, f.text(utf8(p.layout)));
    // Leaves before any of the three writes, so an unknown layout text keeps the stored layout,
    // count and flag together instead of mixing old and new values.
    if (id < 0)
        return;
    put(f, p.layoutCode, QString::number(id), shareOf(p.layoutCode));
    // The count is normalised through a number: " 03 " is stored as "3" and unreadable text as
    // "0".
    put(f, p.countCode, QString::number(settingNumber(f.text(utf8(p.count)))), shareOf(p.countCode));
    put(f, p.multiCode, BoolToSettingText(f.ticked(utf8(p.multi))), shareOf(p.multiCode));
}

// Fills one control of the slot from one stored code, so afterLoad calls it once per code. The
// final branch takes whatever is neither layout nor count as the flag, so pass it the slot's own
// three codes and nothing else.
void loadPrint(TSoftWareSetting_FRM &f, const Print &p, int code, const QString &value)
{
    // The box must already have its loaded state. Run earlier, this would find it clear and drop
    // the stored layout, count and flag.
    if (!f.ticked(utf8(p.box)))
        return;
    if (code == p.layoutCode)
        f.setText(utf8(p.layout), layoutTextOf(f, settingNumber(value)));
    else if (code == p.countCode)
        f.setText(utf8(p.count), value);
    else
        f.setTicked(utf8(p.multi), value == QLatin1String("1"));
}

// The third print: ticked and found writes printer, layout, count and flag; ticked and not found
// "0" to all four; clear only the layout "0". The fast page writes its layout both to 545 and 543.
struct Third {
    // Unlike the first two prints, the third carries its printer name within the slot, so the
    // printer is saved and loaded along with the rest.
    const char *box, *layout, *printer, *count, *multi;
    // againCode is a second code for the same layout. It is 0 on the ordinary page, which has
    // none, and the code tests it as a flag before using it.
    int printerCode, layoutCode, countCode, multiCode, againCode;
};
const Third kThirds[] = {
    {"p3_chb", "p3_cmb", "Printer3Name_EDT", "p3_edt", "fact_multi3", 50, 438, 439, 60, 0},
    {"p3_fast_chb", "p3_fast_cmb", "Printer3Name_fast_EDT", "p3_fast_edt", "fact_fast_multi3", 544, 545, 546, 63, 543},
};

// The counterpart of printOf for the third slots. It matches againCode too, so 543 is routed to
// the fast slot and not to the default case of load and save.
const Third *thirdOf(int code)
{
    for (const Third &t : kThirds)
        if (t.printerCode == code || t.layoutCode == code || t.countCode == code || t.multiCode == code || t.againCode == code)
            return &t;
    return nullptr;
}

// Works out one state for the slot, off, on with a known layout or on with an unknown one, and
// then writes the codes that state calls for. It runs once per save, at the slot's layoutCode.
void saveThird(TSoftWareSetting_FRM &f, const Third &t)
{
    const bool on = printOn(f, t.box);
    // The layout is looked up only for a slot that is on. For a slot that is off the id stays -1,
    // but that branch returns before the id is used.
    const int id = on ? layoutIdOf(f, f.text(utf8(t.layout))) : -1;
    // Keeps the layout's two codes equal on the fast page. With layout id 12 chosen there, both
    // 545 and 543 receive "12"; on the ordinary page 438 alone does.
    auto layoutCodes = [&](const QString &value) {
        put(f, t.layoutCode, value, shareOf(t.layoutCode));
        if (t.againCode)
            put(f, t.againCode, value, shareOf(t.againCode));
    };
    // With the slot off, a single code is set to "0": 543 on the fast page, 438 on the ordinary
    // one. Code 545 keeps its earlier value, which is why loadThird reads the layout from 543.
    if (!on) {
        if (t.againCode)
            put(f, t.againCode, QStringLiteral("0"), shareOf(t.againCode));
        else
            put(f, t.layoutCode, QStringLiteral("0"), shareOf(t.layoutCode));
        return;
    }
    // An id of 0 counts as found, as in savePrint. When the text matches no layout, the four
    // values below all become "0", whereas the first two slots would leave their stored values
    // alone.
    const bool found = id >= 0;
    put(f, t.printerCode, found ? f.text(utf8(t.printer)).trimmed() : QStringLiteral("0"), shareOf(t.printerCode));
    layoutCodes(found ? QString::number(id) : QStringLiteral("0"));
    put(f, t.countCode, found ? QString::number(settingNumber(f.text(utf8(t.count)))) : QStringLiteral("0"), shareOf(t.countCode));
    put(f, t.multiCode, found ? BoolToSettingText(f.ticked(utf8(t.multi))) : QStringLiteral("0"), shareOf(t.multiCode));
}

void loadThird(TSoftWareSetting_FRM &f, const Third &t, int code, const QString &value)
{
    // Code 545 is passed over where a second layout code exists, because 543 is the one written in
    // both the on and the off case. Filling the list from 545 could show a layout left from before
    // the slot was switched off.
    if (!f.ticked(utf8(t.box)) || (code == t.layoutCode && t.againCode))
        return;
    // Picks the code that holds the layout for this page: 543 on the fast page, 438 on the
    // ordinary one. afterLoad makes the same choice when it lists the codes to read, so the two
    // must change together.
    const int layoutCode = t.againCode ? t.againCode : t.layoutCode;
    if (code == t.printerCode)
        f.setText(utf8(t.printer), value.trimmed());
    else if (code == layoutCode)
        f.setText(utf8(t.layout), layoutTextOf(f, settingNumber(value)));
    else if (code == t.countCode)
        f.setText(utf8(t.count), value);
    else if (code == t.multiCode)
        f.setTicked(utf8(t.multi), value == QLatin1String("1"));
}

// A box with its code edit: the edit's text while ticked and not empty, else "0".
void saveBoxedCode(TSoftWareSetting_FRM &f, const Option &o, bool asInteger)
{
    const QString edit = f.text(o.secondName()).trimmed();
    QString value = QStringLiteral("0");
    if (f.ticked(o.name()) && !edit.isEmpty())
        value = asInteger ? QString::number(settingNumber(edit)) : edit;
    put(f, o, value);
}

// The caller decides what counts as a set code, since that differs by option: 341 accepts anything
// but "0" and blank, 512 and 513 use afterZero, 553 and 600 need a positive number. When the box
// is not ticked, the edit is left as it was.
void loadBoxedCode(TSoftWareSetting_FRM &f, const Option &o, const QString &value, bool tick)
{
    f.setTicked(o.name(), tick);
    if (tick)
        f.setText(o.secondName(), value.trimmed());
}

// Digit-group separators out of a typed amount.
QString withoutSeparators(QString text)
{
    for (const QChar c : {QChar(u','), QChar(u'٬'), QChar(u'،'), QChar(u' ')})
        text.remove(c);
    return text;
}

}

// Puts one stored value into its controls. `on` is the caller's yes-or-no reading of the option,
// used by the plain pairs and as a gate for 420 and 446, while the other cases interpret the text
// themselves. The order of calls matters, because some cases look at boxes that belong to other
// options.
void SettingRules::load(TSoftWareSetting_FRM &f, const Option &o, const QString &value, bool on)
{
    const QString name = o.name();
    // The prints load after every box is set (afterLoad).
    if (printOf(o.code) || thirdOf(o.code))
        return;
    switch (o.code) {
    case 46: case 47: case 548: case 549: break;   // with the prints
    // A code such as "12" selects the first radio and fills the store edit. "0" or an empty value
    // selects the second radio and leaves the edit alone.
    case 33:
        loadPair(f, o, afterZero(value));
        if (afterZero(value))
            f.setText(QStringLiteral("AnbarFact_EDT"), value.trimmed());
        break;
    // The sense is reversed here: 0 selects the first control and any other number the second. The
    // save matches it by storing "1" when the second control is ticked.
    case 49: loadPair(f, o, settingNumber(value) == 0); break;
    case 302: loadPair(f, o, value == QLatin1String("1")); break;
    // Three states in two boxes: "1" ticks the first, "2" the second, and anything else clears
    // both. Each box is set from its own comparison, so a state left from an earlier load does not
    // survive.
    case 321:
        f.setTicked(name, value == QLatin1String("1"));
        f.setTicked(o.secondName(), value == QLatin1String("2"));
        break;
    case 323:
        if (session().SoftwareType == 6) {
            f.show(o.secondName(), true);
            loadPair(f, o, value == QLatin1String("1"));
        } else {
            f.show(o.secondName(), false);
        }
        break;
    case 341: loadBoxedCode(f, o, value, value.trimmed() != QLatin1String("0") && !value.trimmed().isEmpty()); break;
    case 369: case 408: case 415: case 384: case 413: loadPair(f, o, on); break;
    case 692: break;   // the cheque model's own step (L4)
    case 418: case 510: case 460: case 85: f.setText(name, value); break;
    // A stored 0 or unreadable value is shown as an empty edit, while a real code is shown exactly
    // as stored.
    case 420:
        if (on)
            f.setText(name, settingNumber(value) == 0 ? QString() : value);
        break;
    // Needs c444 and ch409 loaded beforehand: a clear c444 skips the value, and ch409 decides
    // whether the edit shows. The number is kept in C446Taf2p besides the edit, and it is that
    // number, not the text, which save writes back.
    case 446:
        if (f.ticked(QStringLiteral("c444")) && on) {
            f.C446Taf2p = settingNumber(value);
            f.setText(name, value);
            f.show(name, f.ticked(QStringLiteral("ch409")));
        }
        break;
    case 473: f.setTicked(name, afterZero(value)); break;
    // ChBox2 has to be loaded before this and the next option. If it is still clear, neither value
    // reaches its control.
    case 474:
        if (f.ticked(QStringLiteral("ChBox2")) && positive(value))
            f.setText(name, value);
        break;
    case 475:
        if (f.ticked(QStringLiteral("ChBox2")))
            f.setIndex(name, settingNumber(value));
        break;
    case 512: case 513: loadBoxedCode(f, o, value, afterZero(value)); break;
    // The list has two known values: "13" is item 0 and "22" is item 1. Any other stored text
    // leaves the selection unchanged.
    case 530:
        if (value == QLatin1String("13") || value == QLatin1String("22"))
            f.setIndex(name, value == QLatin1String("13") ? 0 : 1);
        break;
    case 553: case 600: loadBoxedCode(f, o, value, positive(value)); break;
    case 563: f.setText(name, value); break;
    case 588:
        if (positive(value))
            f.setText(name, value);
        break;
    case 631: case 637: f.setText(name, value); break;
    case 635: f.setText(name, value); break;
    case 547: break;   // written only
    default: f.setText(name, value); break;
    }
}

// Writes one option from its controls, the counterpart of load. Some cases write nothing at all,
// in which event the stored value stays, so a missing put is not the same as storing "0" or an
// empty text.
void SettingRules::save(TSoftWareSetting_FRM &f, const Option &o)
{
    const QString name = o.name();
    const QString edit = f.text(name);
    // save is called for each of the slot's codes, but savePrint writes all three at the layout's
    // turn. The other codes return here so that they neither write twice nor fall into the default
    // case.
    if (const Print *p = printOf(o.code)) {
        if (o.code == p->layoutCode)
            savePrint(f, *p);
        return;
    }
    // The same arrangement for the third slots. On the fast page 543 also ends here without a
    // write of its own, because saveThird has written it at 545.
    if (const Third *t = thirdOf(o.code)) {
        if (o.code == t->layoutCode)
            saveThird(f, *t);
        return;
    }
    switch (o.code) {
    case 46: case 47: case 548: case 549: put(f, o, edit.trimmed()); break;
    case 547: put(f, o, BoolToSettingText(f.ticked(name))); break;
    // The store code is normalised to a number, so unreadable text becomes "0", which on loading
    // selects the second radio. The share text follows the radio, not the resulting number.
    case 33: {
        const bool chosen = f.ticked(name);
        put(f, o, chosen ? QString::number(settingNumber(f.text(QStringLiteral("AnbarFact_EDT")))) : QStringLiteral("0"),
            chosen ? utf8("کد انبار پيش فرض فاکتور فروش") : utf8("کد انبار پيش فرض موجودي دار فاکتور فروش"));
        break;
    }
    case 49: put(f, o, f.ticked(o.secondName()) ? QStringLiteral("1") : QStringLiteral("0")); break;
    case 302:
        put(f, o, BoolToSettingText(f.ticked(name)), f.ticked(name) ? utf8(" ثبت اختياري") : utf8(" ثبت اجباري"));
        break;
    case 321:
        // The first box wins if both are ticked, so the result is exactly one of "1", "2" and "0",
        // matching the three states that load understands.
        put(f, o, f.ticked(name) ? QStringLiteral("1") : f.ticked(o.secondName()) ? QStringLiteral("2") : QStringLiteral("0"));
        break;
    case 323:
        if (session().SoftwareType == 6)
            put(f, o, QStringLiteral("0"));
        else
            put(f, o, f.ticked(name) ? QStringLiteral("1") : f.ticked(o.secondName()) ? QStringLiteral("2") : QStringLiteral("0"));
        break;
    case 341: saveBoxedCode(f, o, false); break;
    case 369: saveMandatory(f, o, "ch409", "ثبت اجباري تفصيلي اشخاص", "ثبت اختياري  تفصيلي اشخاص"); break;
    case 408: saveMandatory(f, o, "Ch407", "ثبت اجباري تفصيلي صندوق", "ثبت اختياري  تفصيلي صندوق"); break;
    case 415: saveMandatory(f, o, "Order_CHX", "ثبت اجباري سفارش ", "ثبت اختياري سفارش"); break;
    case 384: put(f, o, BoolToSettingText(f.ticked(name)), f.ticked(name) ? utf8("ادواري") : utf8("دائمي")); break;
    case 413: put(f, o, BoolToSettingText(f.ticked(name))); break;
    case 692: {
        const bool useNew = f.ticked(name);
        put(f, o, BoolToSettingText(useNew), utf8("ثبت چک ") + (useNew ? utf8("به صورت روش جدید") : utf8("به صورت روش قدیمی")));
        break;
    }
    case 418: put(f, o, edit.isEmpty() ? utf8("ريال") : edit); break;
    case 510: put(f, o, edit.isEmpty() ? utf8("توسط") : edit); break;
    // A zero, empty or unreadable entry is stored as "1". Anything else is stored as typed and not
    // renumbered, so "05" stays "05".
    case 460: put(f, o, settingNumber(edit) == 0 ? QStringLiteral("1") : edit); break;
    // Uses the ok flag to keep a typed 0: "0" is stored as "0", while an empty or unreadable edit
    // falls back to "5".
    case 635: {
        bool ok = false;
        const int n = settingNumber(edit, &ok);
        put(f, o, QString::number(ok ? n : 5));
        break;
    }
    case 85: put(f, o, withoutSeparators(edit)); break;
    case 420: put(f, o, edit); break;
    // Writes the number held in C446Taf2p and not the edit's text. With the edit hidden or c444
    // clear it writes an empty value, which clears the stored one.
    case 446: put(f, o, f.shown(name) && f.ticked(QStringLiteral("c444")) ? QString::number(f.C446Taf2p) : QString()); break;
    case 473: put(f, o, BoolToSettingText(f.ticked(name))); break;
    // With ChBox2 clear nothing is written for this option or the next, so their earlier values
    // remain stored for when the box is ticked again.
    case 474:
        if (f.ticked(QStringLiteral("ChBox2")))
            put(f, o, edit);
        break;
    case 475:
        if (f.ticked(QStringLiteral("ChBox2")))
            put(f, o, QString::number(f.index(name)));
        break;
    case 512: case 513: saveBoxedCode(f, o, true); break;
    // Turns the chosen item back into its catalogue text. With no item chosen the index is out of
    // range and "13" is stored.
    case 530: put(f, o, o.itemTexts().value(f.index(name), QStringLiteral("13"))); break;
    case 553: case 600: saveBoxedCode(f, o, false); break;
    case 563: {
        // Decimals: an empty edit stores "3" with the currency display on, else "0".
        QString value = edit.trimmed();
        if (value.isEmpty())
            value = f.ticked(QStringLiteral("Arz_CHX")) ? QStringLiteral("3") : QStringLiteral("0");
        put(f, o, value);
        break;
    }
    case 588: put(f, o, edit); break;
    case 631: case 637:
        // Fallen to "0" at the start of the save; the code itself while its page shows it.
        if (f.shown(name) && positive(edit))
            put(f, o, edit.trimmed());
        break;
    default: put(f, o, edit); break;
    }
}

// Finishes a load with the work that depends on several options at once. It must follow load for
// the whole catalogue, since it reads boxes set there, and its own steps are ordered too: slot
// boxes first, then their contents, then corrections, then the rule that shows the panels.
void SettingRules::afterLoad(TSoftWareSetting_FRM &f)
{
    // The prints: the fast page's second box follows its layout code, then each ticked print
    // takes its layout, count and "چندتايي" box.
    f.setTicked(QStringLiteral("Print2Fact_fast_CHX"), TSettings::LoadSettings(540));
    // Reads a setting as text through the two-argument LoadSettings, which fills the string passed
    // in. The one-argument form used nearby gives a yes or no instead.
    auto stored = [](int code) {
        QString value;
        TSettings::LoadSettings(code, value);
        return value;
    };
    // All three codes are read for each slot, but loadPrint ignores them when the slot's box is
    // clear, so an unused slot keeps empty or default controls.
    for (const Print &p : kPrints)
        for (int code : {p.layoutCode, p.countCode, p.multiCode})
            loadPrint(f, p, code, stored(code));
    // Passes againCode in place of layoutCode where there is one, since loadThird discards the
    // fast page's 545. Listing 545 here would leave that page's layout list unfilled.
    for (const Third &t : kThirds)
        for (int code : {t.printerCode, t.againCode ? t.againCode : t.layoutCode, t.countCode, t.multiCode})
            loadThird(f, t, code, stored(code));
    const struct { const char *printer, *first, *second; int code; bool eitherBox; } printers[] = {
        {"Printer1Name_EDT", "PrintFact_CHX", "Print2Fact_CHX", 46, true},
        {"Printer2Name_EDT", "Print2Fact_CHX", "Print2Fact_CHX", 47, false},
        {"Printer1Name_fast_EDT", "PrintFact_fast_CHX", "Print2Fact_fast_CHX", 548, true},
        {"Printer2Name_fast_EDT", "Print2Fact_fast_CHX", "Print2Fact_fast_CHX", 549, false},
    };
    // Slot 1's printer is filled if either the first or the second box is ticked, slot 2's printer
    // only under its own box. The trim drops blanks around the stored name so that it can match an
    // entry in the printer list.
    for (const auto &pr : printers)
        if (f.ticked(utf8(pr.first)) || (pr.eitherBox && f.ticked(utf8(pr.second))))
            f.setText(utf8(pr.printer), stored(pr.code).trimmed());
    // The automatic per-line options load ticked only under a ticked per-line box.
    const std::pair<const char *, const char *> autos[] = {
        {"ch_avarez_satri_auto", "ch_avarez_satri"},
        {"ch_avarez_satri_auto_barg_kharid", "ch_avarez_satri_barg_kharid"},
        {"ch_ezafat_satri_auto_barg_forosh", "ch_ezafat_satri_barg_forosh"},
        {"ch_avarez_satri_auto_pishf_kharid", "ch_avarez_satri_pishf_kharid"},
        {"ch_ezafat_satri_auto_pishf_forosh", "ch_ezafat_satri_pishf_forosh"},
    };
    // Both boxes are read before the write: an automatic box stays ticked only if it and its
    // per-line box are ticked. It can be cleared here but not switched on.
    for (const auto &[own, perLine] : autos)
        f.setTicked(utf8(own), f.ticked(utf8(own)) && f.ticked(utf8(perLine)));
    // 447 and 441 load only while 448 is on; 445 only while 444 is ticked.
    if (!TSettings::LoadSettings(448)) {
        f.setTicked(QStringLiteral("C447"), false);
        f.setTicked(QStringLiteral("C441"), false);
    }
    if (!f.ticked(QStringLiteral("c444"))) {
        f.setText(QStringLiteral("C445_edt"), QString());
        f.setText(QStringLiteral("C446Taf2_edt"), QString());
    }
    // A companion box loaded before its event's box keeps what is stored (the box's rule set it).
    f.setTicked(QStringLiteral("ch_sms_print"), TSettings::LoadSettings(317));
    // Comes last because it shows the panels from the final state of ch409 and c444. A box changed
    // after this point would leave them out of step until its own rule runs.
    run(f, QStringLiteral("taf2Click"));
}

// ---------------------------------------------------------------------------------------------
// The option rules. Each rule is its handler: the controls whose change runs it, then steps in
// order: the controls it shows or enables exactly while its condition holds, the boxes it ticks
// or clears and the edits it empties when its condition holds, a radio that takes the opposite
// of another, the rules it runs afterwards, and the handlers' own work before and after.
// Panels are named with the controls they hold, because the window lays the options out flat.

namespace option_rules {

using RuleForm = TSoftWareSetting_FRM;

// Hide: hidden while the condition holds, left as it was otherwise.
enum class RuleDo { Show, Hide, Enable, Tick, Untick, Empty, Opposite, Same };

// Every `on` control ticked and every `off` control clear; `item` >= 0: the first `on` control
// (a list) has that item chosen instead of being ticked, `items` (a mask, bit n for item n): one
// of those items; `negated` turns the whole condition.
struct RuleCond {
    // Filled from the front: reading stops at the first null, so a name placed after a gap would
    // be ignored. With no names in either array the condition holds, which is how a part is made
    // unconditional.
    const char *on[3] = {};
    const char *off[2] = {};
    // At -1 there is no single-item test. A value of 0 or more makes the first `on` control a list
    // compared by index, so {{"Vizitor_RDB"}, {}, 0} holds while item 0 is chosen.
    int item = -1;
    // Turns the combined result, not each test. For two `on` names it therefore means "not both
    // ticked", which also holds when just one of them is clear.
    bool negated = false;
    // Takes precedence over `item` when it is not zero, so a condition should set one of the two.
    unsigned items = 0;
};

// Builds the mask for RuleCond::items by setting one bit per item: {0, 1} gives 3 and {5, 8, 9,
// 10} gives 32 + 256 + 512 + 1024 = 1824. Items must lie between 0 and 31 to fit the shift.
constexpr unsigned itemsOf(std::initializer_list<int> items)
{
    unsigned mask = 0;
    for (int i : items)
        mask |= 1u << i;
    return mask;
}

// One step of a rule: an action, the condition for it and the controls it touches. Unused entries
// of OptionRule::parts have no names, and applyRule skips them for that reason.
struct RulePart {
    RuleDo what = RuleDo::Show;
    RuleCond when = {};
    // For Opposite and Same the order matters: the first name is the control that is set and the
    // second the one it is read from. For the other actions each name is treated alike. A longer
    // list than the array holds needs a larger array.
    const char *names[13] = {};
};

// One row of the rule table. applyRule takes the fields in the order first, parts, then, last, so
// work that needs the state from before the change goes in `first` and work that needs the result
// goes in `last`.
struct OptionRule {
    const char *handler = nullptr;
    // The controls whose change starts the rule. It may be empty, as for taf2Click, which is then
    // reached by name through run.
    const char *controls[4] = {};
    RulePart parts[6] = {};
    // Handler names of rules to run after the parts. They are looked up by text, and a name that
    // matches no rule is passed over silently, so check the spelling against the handler column.
    const char *then[2] = {};
    void (*first)(RuleForm &) = nullptr;
    void (*last)(RuleForm &) = nullptr;
};

QString ruleText(const char *s) { return QString::fromUtf8(s); }

// Tests are joined with "and", starting from true. The first `on` name is read as a list when item
// or items is set, and the remaining names are read as boxes either way.
bool ruleHolds(const RuleForm &f, const RuleCond &c)
{
    bool ok = true;
    for (int i = 0; i < 3 && c.on[i]; ++i) {
        if (i > 0 || (c.item < 0 && !c.items)) {
            ok = ok && f.ticked(ruleText(c.on[i]));
            continue;
        }
        const int chosen = f.index(ruleText(c.on[0]));
        // The bounds keep the shift valid: no selection (-1) and items from 32 up simply fail the
        // test. For item 5 and mask 1824 the shift leaves 57, whose lowest bit is 1, so the test
        // holds.
        ok = ok && (c.items ? chosen >= 0 && chosen < 32 && (c.items >> chosen & 1u) : chosen == c.item);
    }
    for (int i = 0; i < 2 && c.off[i]; ++i)
        ok = ok && !f.ticked(ruleText(c.off[i]));
    return c.negated ? !ok : ok;
}

// Collects the non-null entries of a fixed array in order, so tables can be shorter than their
// arrays. N is taken from the argument, and the same helper serves rule parts and the plain name
// lists.
template <std::size_t N>
QStringList ruleNames(const char *const (&names)[N])
{
    QStringList out;
    for (const char *n : names)
        if (n)
            out << ruleText(n);
    return out;
}

// Runs the exit handling of a code edit, as needed after a rule has changed its text. An edit that
// CodeFields does not know is left alone.
void ruleExit(RuleForm &f, const char *edit)
{
    if (const CodeFields::Field *field = CodeFields::find(ruleText(edit)))
        CodeFields::exit(f, *field, true);
}

// Empties each listed edit that is hidden at the moment of the call, along with its caption if one
// is given. It belongs after the Show parts, as a `last` step, or it would judge by the old
// visibility.
void emptyWhenHidden(RuleForm &f, std::initializer_list<std::pair<const char *, const char *>> edits)
{
    for (const auto &[edit, caption] : edits)
        if (!f.shown(ruleText(edit))) {
            f.setText(ruleText(edit), QString());
            if (caption)
                f.setText(ruleText(caption), QString());
        }
}

// A slot's printer list shows the system's default printer (nothing when it is not listed).
void defaultPrinter(RuleForm &f, const char *printer)
{
    // An unlisted printer gives index -1, for which value returns an empty string, so the list
    // becomes blank and no separate test is needed.
    const QStringList printers = f.items(ruleText(printer));
    f.setText(ruleText(printer), printers.value(printers.indexOf(f.systemPrinter())));
}

// The second-number rules of the vouchers: while the box is clear or the panel hidden, the first
// choice is selected; while the box is clear or the check hidden, the check is cleared.
void secondNumber(RuleForm &f, const char *box, const char *panel, const char *choice, const char *other, const char *check)
{
    // The rules call this as their `first` step, so the panel's visibility is the one from before
    // their Show part. A box that has just been ticked with its panel still hidden therefore
    // starts on the first choice, and a choice already on display is kept.
    if (!f.ticked(ruleText(box)) || !f.shown(ruleText(panel)))
        f.choose(ruleText(choice), ruleText(other));
    // `check` may be null, as for C466 and C470, which have no further box beneath them. For C464
    // and C468 it names the next box, so clearing the upper one clears the lower one too.
    if (check && (!f.ticked(ruleText(box)) || !f.shown(ruleText(check))))
        f.setTicked(ruleText(check), false);
}

// Setting 420 as stored, straight from the table (the cache may be older).
void storedBarcodeSet(RuleForm &f)
{
    QSqlQuery q(f.connection());
    // A failed query or a missing row leaves the edit's text as it is. COALESCE turns a NULL name
    // into an empty text, so a row that exists always replaces what was typed.
    if (SqlRun::exec(q, QStringLiteral("SELECT COALESCE(name, '') FROM setting WHERE code = 420")) && q.next()) {
        f.setText(QStringLiteral("C420"), q.value(0).toString());
        ruleExit(f, "C420");
    }
    // Comes after the fill, so when C419 is clear and the edit hidden, the code just read is
    // emptied again with its caption.
    emptyWhenHidden(f, {{"C420", "C420_lbl"}});
}

// Keeps the box ticked as long as the oldobject table has a row. It looks at the data after the
// user has cleared the box, warns and ticks it again; no valid answer from the query lets the box
// stay clear.
void oldGoodsGuard(RuleForm &f)
{
    if (f.ticked(QStringLiteral("chxOldObjectSell")))
        return;
    QSqlDatabase db = f.connection();
    const QVariant any = SqlRun::scalar(db, QStringLiteral("SELECT 1 FROM oldobject LIMIT 1"));
    if (!any.isValid())
        return;
    f.tell(ruleText("کاربر گرامي ، در کالاهاي داغي اطلاعات ثبت شده است . ابتدا اطلاعات بخش کالاهاي داغي را حذف کنيد "), mtWarning);
    // If setting the box runs this rule again, the test at the top ends it at once, so the warning
    // is not repeated.
    f.setTicked(QStringLiteral("chxOldObjectSell"), true);
}

// The order information rows keep their numbers; their fields go while the grid is hidden.
void orderInformationCleared(RuleForm &f)
{
    // Relies on running after the rule's Show part, which has just set the grid's visibility from
    // DetailInfo_chb.
    if (f.shown(QStringLiteral("KalaOrder_dbg")))
        return;
    QSqlDatabase db = f.connection();
    // Uses the working table only if it already exists, so clearing the box does not create one.
    // An update is used and not a delete, because the rows themselves must remain.
    if (const WorkingTable *t = f.existingTable(QStringLiteral("KalaOrder_DetailInfo")))
        SqlRun::exec(db,
                     QStringLiteral("UPDATE %1 SET name_ = NULL, typ = NULL, ejbar = NULL, formshow = NULL, statusshow = NULL, "
                                    "fact = NULL, kala = NULL").arg(t->table()),
                     {});
}

// Empties the working list once C441 is clear, and the rows do not come back by ticking the box
// again. If the working table has not been made yet, there is nothing to do.
void priceChangesCleared(RuleForm &f)
{
    if (f.ticked(QStringLiteral("C441")))
        return;
    // A failure here leaves the rows; the save writes the table only while C441 is ticked.
    QSqlDatabase db = f.connection();
    if (const WorkingTable *t = f.existingTable(QStringLiteral("TakhfifList")))
        SqlRun::exec(db, QStringLiteral("DELETE FROM %1").arg(t->table()), {});
}

// A button's caption that follows a list's item (the view shows the controller's text).
void captionByItem(RuleForm &f, const char *button, const char *list, std::initializer_list<std::pair<int, const char *>> captions)
{
    // An item without an entry, including no selection, leaves the caption as it was. The callers
    // list exactly the items for which the button is shown, so an old caption is not seen.
    const int chosen = f.index(ruleText(list));
    for (const auto &[item, caption] : captions)
        if (item == chosen)
            f.setText(ruleText(button), ruleText(caption));
}

// The prefix and suffix edits show while their box is both ticked and shown.
void prefixPanel(RuleForm &f)
{
    // Reads the box's visibility as well as its tick. Under a scale kind that hides the box, a
    // tick left from before does not bring the edits up.
    const bool on = f.ticked(QStringLiteral("Ch_prefix_Sufix")) && f.shown(QStringLiteral("Ch_prefix_Sufix"));
    for (const char *n : {"pnl_prefix_sufix", "edt_Prefix", "edt_sufix"})
        f.show(ruleText(n), on);
}

// The shop's user and password captions: a consumer key and secret for WooCommerce.
void shopCaptions(RuleForm &f)
{
    // Item 0 of the list is the WooCommerce entry. Each other choice, and no choice, gets the
    // plain user name and password captions.
    const bool woo = f.index(QStringLiteral("cmb_type_connect_site")) == 0;
    f.setText(QStringLiteral("lbl_user_name"), woo ? ruleText("کلید مصرف کننده:") : ruleText("نام کاربری:"));
    f.setText(QStringLiteral("lbl_pass_site"), woo ? ruleText("رمز مصرف کننده:") : ruleText("رمز عبور:"));
}

// The scale kinds (bascul_cmb) that show each part of the scale page, while the scale is on.
constexpr unsigned kPortScales = itemsOf({0, 1, 2, 4, 6, 7}), kDatabaseScales = itemsOf({5, 8, 9, 10});

// Row order matters in designed, where a control named by several rows keeps the state from the
// last one, and in changed, which runs matching rows from top to bottom. Within a row, parts see
// the effects of earlier parts: when Order_CHX is cleared, Mandatory_RDB is unticked first and
// Free_RDB then becomes its opposite, which is ticked.
const OptionRule kRules[] = {
    // Sales, simple.
    {"IsDefaultAnbar_RDBClick", {"IsDefaultAnbar_RDB", "IsMojudiAnbar_RDB"},
     {{RuleDo::Show, {{"IsDefaultAnbar_RDB", "IsDefaultAnbar_CHX"}}, {"Label7", "AnbarFact_BTN", "AnbarFact_EDT", "AnbrFact_LBL"}}}, {}},
    {"IsDefaultAnbar_CHXClick", {"IsDefaultAnbar_CHX"},
     {{RuleDo::Show, {{"IsDefaultAnbar_CHX"}}, {"IsDefaultAnbar_RDB", "IsMojudiAnbar_RDB"}},
      {RuleDo::Empty, {{}, {"IsDefaultAnbar_CHX"}}, {"AnbarFact_EDT"}}},
     {"IsDefaultAnbar_RDBClick"}, nullptr,
     [](RuleForm &f) {
         // A `last` step, so the Empty part has already cleared the edit and the exit handling
         // works on the empty code.
         if (!f.ticked(QStringLiteral("IsDefaultAnbar_CHX")))
             ruleExit(f, "AnbarFact_EDT");
     }},
    {"VisitorFact_CHXClick", {"VisitorFact_CHX"}, {{RuleDo::Enable, {{"VisitorFact_CHX"}}, {"Vizitor_RDB", "ch_date_vizitor"}}}, {}},
    {"Vizitor_RDBClick", {"Vizitor_RDB", "visitor_rdb_bargf", "visitor_rdb_pishf"},
     {{RuleDo::Enable, {{"Vizitor_RDB"}, {}, 0}, {"KalaVizitor_CHX"}}}, {}},
    {"DefultEzafat_CHXClick", {"DefultEzafat_CHX", "CalEzafatSatri_RAD"},
     {{RuleDo::Show, {{"DefultEzafat_CHX", "EzafatPishfarz_CHX"}, {"CalEzafatSatri_RAD"}}, {"AutoEzafat_CHX"}},
      {RuleDo::Show, {{"EzafatPishfarz_CHX", "CalEzafatSatri_RAD"}, {"DefultEzafat_CHX"}}, {"CalEzafatSatri_ch"}}}, {}},
    {"EzafatPishfarz_CHXClick", {"EzafatPishfarz_CHX", "chxVisitorPercent"},
     {{RuleDo::Show, {{"EzafatPishfarz_CHX"}}, {"CalEzafatSatri_RAD", "DefultEzafat_CHX", "DefultEzafat_BTN"}}}, {"DefultEzafat_CHXClick"}},
    {"KalaExit_chbClick", {"KalaExit_chb"},
     {{RuleDo::Show, {{"KalaExit_chb"}}, {"KalaExit_lbl", "KalaExit_edt", "KalaExit_btn"}},
      {RuleDo::Empty, {{}, {"KalaExit_chb"}}, {"KalaExit_edt", "KalaExit_lbl"}}}, {}},
    {"C419Click", {"C419"},
     {{RuleDo::Show, {{"C419"}}, {"C420_btn", "C420", "C420_lbl", "C423", "tedad_lbl", "tedad_cmb"}},
      {RuleDo::Untick, {}, {"C423"}}}, {}, nullptr, storedBarcodeSet},
    {"ChBox2Click", {"ChBox2"},
     {{RuleDo::Show, {{"ChBox2"}}, {"lbltedad", "cmbtedad", "chveiw", "lbldef", "btndef", "edtdef1", "lblname1"}},
      {RuleDo::Untick, {{}, {"ChBox2"}}, {"chveiw"}},
      {RuleDo::Empty, {{}, {"ChBox2"}}, {"edtdef1", "lblname1"}}}, {}},
    {"CheckBox1Click", {"CheckBox1"}, {{RuleDo::Show, {{"CheckBox1"}}, {"com_out_btn"}}}, {}},
    {"c75Click", {"c75"}, {{RuleDo::Tick, {{"c75"}}, {"kala_tajmi_ch"}}}, {}},
    {"bank1_chClick", {"bank1_ch"},
     {{RuleDo::Show, {{"bank1_ch"}}, {"bank1_btn", "bank1_edt", "bank1_lbl"}},
      {RuleDo::Empty, {{}, {"bank1_ch"}}, {"bank1_edt", "bank1_lbl"}}}, {}},
    {"numfact2_chClick", {"numfact2_ch"}, {{RuleDo::Show, {{"numfact2_ch"}}, {"Panel11", "numfact2_ch_rd1", "numfact2_ch_rd2"}}}, {}},
    {"ser_chClick", {"ser_ch"}, {{RuleDo::Tick, {{"ser_ch"}}, {"ch_norepeat"}}}, {}},
    // The print slots: a slot's controls follow its box; slot 1 ruleHolds slot 2's box, slot 2 slot 3's.
    {"Print2Fact_CHXClick", {"Print2Fact_CHX"},
     {{RuleDo::Enable, {{"Print2Fact_CHX"}}, {"Print2Fact_CMB", "Printer2Name_EDT", "Print2Count_EDT", "fact_multi2", "Label23", "Label37", "p3_chb"}},
      {RuleDo::Untick, {{}, {"Print2Fact_CHX"}}, {"p3_chb"}}},
     {}, nullptr, [](RuleForm &f) { defaultPrinter(f, "Printer2Name_EDT"); }},
    {"p3_chbClick", {"p3_chb"},
     {{RuleDo::Enable, {{"p3_chb"}}, {"p3_cmb", "Printer3Name_EDT", "p3_edt", "fact_multi3", "p3p_lbl", "p3_lbl"}}},
     {}, nullptr, [](RuleForm &f) { defaultPrinter(f, "Printer3Name_EDT"); }},
    {"PrintFact_CHXClick", {"PrintFact_CHX"},
     {{RuleDo::Enable, {{"PrintFact_CHX"}}, {"PrintFact_CMB", "Printer1Name_EDT", "Print1Count_EDT", "fact_multi1", "Label22", "Label36", "Print2Fact_CHX"}},
      {RuleDo::Untick, {{}, {"PrintFact_CHX"}}, {"Print2Fact_CHX"}}},
     {"Print2Fact_CHXClick", "p3_chbClick"}, [](RuleForm &f) { defaultPrinter(f, "Printer1Name_EDT"); }},
    {"Print2Fact_fast_CHXClick", {"Print2Fact_fast_CHX"},
     {{RuleDo::Enable, {{"Print2Fact_fast_CHX"}},
       {"Print2Fact_fast_CMB", "Printer2Name_fast_EDT", "Print2Count_fast_EDT", "fact_fast_multi2", "Label20", "Label60", "p3_fast_chb"}},
      {RuleDo::Untick, {{}, {"Print2Fact_fast_CHX"}}, {"p3_fast_chb"}}},
     {}, nullptr, [](RuleForm &f) { defaultPrinter(f, "Printer2Name_fast_EDT"); }},
    {"p3_fast_chbClick", {"p3_fast_chb"},
     {{RuleDo::Enable, {{"p3_fast_chb"}}, {"p3_fast_cmb", "Printer3Name_fast_EDT", "p3_fast_edt", "fact_fast_multi3", "Label25", "Label61"}}},
     {}, nullptr, [](RuleForm &f) { defaultPrinter(f, "Printer3Name_fast_EDT"); }},
    {"PrintFact_fast_CHXClick", {"PrintFact_fast_CHX"},
     {{RuleDo::Enable, {{"PrintFact_fast_CHX"}},
       {"PrintFact_fast_CMB", "Printer1Name_fast_EDT", "Print1Count_fast_EDT", "fact_fast_multi1", "Label13", "Label28", "Print2Fact_fast_CHX"}},
      {RuleDo::Untick, {{}, {"PrintFact_fast_CHX"}}, {"Print2Fact_fast_CHX"}}},
     {}, nullptr, [](RuleForm &f) { defaultPrinter(f, "Printer1Name_fast_EDT"); }},
    // Sales, fast.
    {"ch_fastClick", {"ch_fast", "ch_menu", "ch_select", "fast_menu_ch"},
     {{RuleDo::Show, {{"ch_fast"}}, {"tavasot_edt", "tavasot_lbl"}}, {RuleDo::Show, {{"ch_menu"}}, {"Db_grid_Group_kala_lamsi"}}}, {}},
    {"bank_chClick", {"bank_ch"},
     {{RuleDo::Show, {{"bank_ch"}}, {"bank_btn", "bank_edt", "bank_lbl"}}, {RuleDo::Empty, {{}, {"bank_ch"}}, {"bank_edt", "bank_lbl"}}}, {}},
    {"Ch_temp_FactorClick", {"Ch_temp_Factor"}, {{RuleDo::Show, {{"Ch_temp_Factor"}}, {"RG_Kind_Temp"}}}, {}},
    // Purchases.
    {"Anbar_Kh_CHXClick", {"Anbar_Kh_CHX"}, {{RuleDo::Show, {{"Anbar_Kh_CHX"}}, {"BitBtn3", "Label53", "EDTAnbarKH_EDT"}}}, {}},
    {"DefultEzafatKharid_CHXClick", {"DefultEzafatKharid_CHX", "AutoEzafatKharid_CHX"},
     {{RuleDo::Show, {{"DefultEzafatKharid_CHX"}}, {"DefultEzafatKharid_BTN", "AutoEzafatKharid_CHX"}}}, {}},
    {"DefultAvarezKharid_CHXClick", {"DefultAvarezKharid_CHX", "AutoAvarezKharid_CHX"},
     {{RuleDo::Show, {{"DefultAvarezKharid_CHX"}}, {"DefultAvarezKharid_BTN", "AutoAvarezKharid_CHX"}}}, {}},
    {"ch_avarez_satriClick", {"ch_avarez_satri"}, {{RuleDo::Show, {{"ch_avarez_satri"}}, {"ch_avarez_satri_auto", "btn_avarez_satri"}}}, {}},
    // Returns and pro-forma.
    {"ch_ezafat_satri_barg_foroshClick", {"ch_ezafat_satri_barg_forosh"},
     {{RuleDo::Show, {{"ch_ezafat_satri_barg_forosh"}}, {"ch_ezafat_satri_auto_barg_forosh"}}}, {}},
    {"ch_avarez_satri_barg_kharidClick", {"ch_avarez_satri_barg_kharid"},
     {{RuleDo::Show, {{"ch_avarez_satri_barg_kharid"}}, {"ch_avarez_satri_auto_barg_kharid"}}}, {}},
    {"visitor_pish_chClick", {"visitor_pish_ch"}, {{RuleDo::Enable, {{"visitor_pish_ch"}}, {"visitor_rdb_pishf"}}}, {}},
    {"ch_ezafat_satri_pishf_foroshClick", {"ch_ezafat_satri_pishf_forosh"},
     {{RuleDo::Show, {{"ch_ezafat_satri_pishf_forosh"}}, {"ch_ezafat_satri_auto_pishf_forosh"}}}, {}},
    {"ch_avarez_satri_pishf_kharidClick", {"ch_avarez_satri_pishf_kharid"},
     {{RuleDo::Show, {{"ch_avarez_satri_pishf_kharid"}}, {"ch_avarez_satri_auto_pishf_kharid"}}}, {}},
    {"ch_CodeDatabaseClick", {"ch_CodeDatabase"},
     {{RuleDo::Show, {{"ch_CodeDatabase"}}, {"month_panel", "day_panel"}},
      {RuleDo::Enable, {{"ch_CodeDatabase"}}, {"CodeDatabase_edt", "instance_edt"}}}, {}},
    // General.
    {"Order_CHXClick", {"Order_CHX", "ch_vahediV2"},
     {{RuleDo::Show, {{"Order_CHX"}}, {"Free_RDB", "Mandatory_RDB"}},
      {RuleDo::Untick, {{}, {"Order_CHX"}}, {"Mandatory_RDB"}},
      {RuleDo::Opposite, {}, {"Free_RDB", "Mandatory_RDB"}}}, {}},
    {"Ch407Click", {"Ch407"},
     {{RuleDo::Show, {{"Ch407"}}, {"ch408", "ch4081", "ch4080"}},
      {RuleDo::Untick, {{}, {"Ch407"}}, {"ch4081", "ch4080"}},
      {RuleDo::Opposite, {}, {"ch4080", "ch4081"}}}, {}},
    {"ch409Click", {"ch409", "C414_chb"},
     {{RuleDo::Untick, {{}, {"ch409"}}, {"RadioButton1"}},
      {RuleDo::Show, {{"ch409"}}, {"Panel4", "RadioButton1", "RadioButton2"}},
      {RuleDo::Opposite, {}, {"RadioButton2", "RadioButton1"}}}, {}},
    // Run by the load after the options and by the save before it writes.
    {"taf2Click", {},
     {{RuleDo::Show, {{"ch409"}}, {"Panel4", "RadioButton1", "RadioButton2"}},
      {RuleDo::Show, {{"ch409", "c444"}}, {"C446Taf2_edt"}}}, {}},
    {"Detailedinfo_CHXClick", {"Detailedinfo_CHX"}, {{RuleDo::Show, {{"Detailedinfo_CHX"}}, {"DBGridEh4"}}}, {}},
    {"chxOldObjectSellClick", {"chxOldObjectSell"}, {}, {}, nullptr, oldGoodsGuard},
    // Treasury.
    {"Rad1Click", {"Rad1", "Rad2"}, {{RuleDo::Show, {{"Rad2"}}, {"SaghfEmtiaz_CHX"}}}, {}},
    {"NamayeshMarkazH_CHXClick", {"NamayeshMarkazH_CHX"},
     {{RuleDo::Show, {{"NamayeshMarkazH_CHX"}}, {"Rad1", "Rad2"}},
      {RuleDo::Show, {{"NamayeshMarkazH_CHX", "Rad2"}}, {"SaghfEmtiaz_CHX"}},
      {RuleDo::Tick, {{"NamayeshMarkazH_CHX", "Rad2"}}, {"SaghfEmtiaz_CHX"}},
      {RuleDo::Untick, {{"NamayeshMarkazH_CHX", "Rad2"}, {}, -1, true}, {"SaghfEmtiaz_CHX"}}}, {}},
    {"C466Click", {"C466"}, {{RuleDo::Show, {{"C466"}}, {"Pnl467", "C467", "C467_0"}}}, {},
     [](RuleForm &f) { secondNumber(f, "C466", "Pnl467", "C467", "C467_0", nullptr); }},
    {"C464Click", {"C464"}, {{RuleDo::Show, {{"C464"}}, {"Pnl465", "C465", "C465_0", "C466"}}}, {},
     [](RuleForm &f) { secondNumber(f, "C464", "Pnl465", "C465", "C465_0", "C466"); }},
    {"C470Click", {"C470"}, {{RuleDo::Show, {{"C470"}}, {"Pnl471", "C471", "C471_0"}}}, {},
     [](RuleForm &f) { secondNumber(f, "C470", "Pnl471", "C471", "C471_0", nullptr); }},
    {"C468Click", {"C468"}, {{RuleDo::Show, {{"C468"}}, {"PnlC469", "C469", "C469_0", "C470"}}}, {},
     [](RuleForm &f) { secondNumber(f, "C468", "PnlC469", "C469", "C469_0", "C470"); }},
    {"fact_dar_chClick", {"fact_dar_ch"}, {{RuleDo::Show, {{"fact_dar_ch"}}, {"fact_dar_pnl"}}}, {}},
    {"ch_factClick", {"ch_fact"},
     {{RuleDo::Show, {{"ch_fact"}}, {"fact_panel", "fact_GB", "fact_dar_ch", "fact_dar_print_ch", "new_f12_ch", "dar_f12_ch", "print_f12_ch"}},
      {RuleDo::Untick, {{}, {"ch_fact"}}, {"fact_dar_ch", "fact_dar_print_ch", "new_f12_ch", "dar_f12_ch", "print_f12_ch"}}}, {}},
    // Goods orders.
    {"DetailInfo_chbClick", {"DetailInfo_chb"}, {{RuleDo::Show, {{"DetailInfo_chb"}}, {"KalaOrder_dbg"}}}, {}, nullptr, orderInformationCleared},
    {"C441Click", {"C441"}, {{RuleDo::Show, {{"C441"}}, {"Takhfif_dbg"}}}, {}, nullptr, priceChangesCleared},
    {"c444Click", {"c444"},
     {{RuleDo::Show, {{"c444"}}, {"C445_lbl", "C445_edt", "C445_btn"}}, {RuleDo::Show, {{"ch409", "c444"}}, {"C446Taf2_edt"}}}, {}, nullptr,
     [](RuleForm &f) { emptyWhenHidden(f, {{"C445_edt", nullptr}, {"C446Taf2_edt", nullptr}}); }},
    {"C448Click", {"C448", "C463"},
     {{RuleDo::Show, {{"C448"}}, {"C441", "Panel2", "C447", "C447_0"}},
      {RuleDo::Untick, {{}, {"C448"}}, {"C441", "C447", "C463"}},
      {RuleDo::Tick, {{}, {"C448"}}, {"C447_0"}}}, {}},
    {"Detailedinfo_CHClick", {"Detailedinfo_CH"}, {{RuleDo::Show, {{"Detailedinfo_CH"}}, {"DBGridEh7"}}}, {}},
    {"c399Click", {"c399"},
     {{RuleDo::Show, {{"c399"}},
       {"lb425", "lb426", "lb427", "L425", "L426", "L427", "anbar1_btn", "anbar2_btn", "anbar3_btn", "c425", "c426", "c427"}}}, {}},
    // Currency.
    {"Arz_CHX_Factor_foroshClick", {"Arz_CHX_Factor_forosh"},
     {{RuleDo::Show, {{"Arz_CHX_Factor_forosh", "Arz_CHX"}}, {"ch_roundPriceArzi"}}}, {}},
    {"Arz_CHXClick", {"Arz_CHX"},
     {{RuleDo::Show, {{"Arz_CHX"}},
       {"C462", "group_arzi", "GardeArz_ch", "Arz_CHX_Factor_forosh", "Arz_CHX_Factor_kharid", "Arz_CHX_Bargasht_az_forosh",
        "Arz_CHX_Bargasht_az_Kharid", "Arz_CHX_Daryaft", "Arz_CHX_Pardakht", "Arz_CHX_Havale_Hesabdari"}},
      {RuleDo::Untick, {{}, {"Arz_CHX"}}, {"GardeArz_ch", "C462"}}},
     {"Arz_CHX_Factor_foroshClick"}},
    // Repairs.
    {"ch_tamir_kalaClick", {"ch_tamir_kala"},
     {{RuleDo::Show, {{"ch_tamir_kala"}}, {"btn_tamir_kala", "edt_tamir_kala", "lbl_tamir_kala"}}}, {}, nullptr,
     [](RuleForm &f) { ruleExit(f, "edt_tamir_kala"); }},
    {"ch_tamirClick", {"ch_tamir", "multi_tex_ch"},
     {{RuleDo::Show, {{"ch_tamir"}}, {"ch_tamir_kala", "btn_tamir_kala", "edt_tamir_kala", "lbl_tamir_kala", "kala_label", "l_k", "cod_k", "n_k"}},
      {RuleDo::Same, {}, {"ch_tamir_kala", "ch_tamir"}},
      {RuleDo::Empty, {{}, {"ch_tamir"}}, {"cod_k", "edt_tamir_kala"}}},
     {"ch_tamir_kalaClick"}, nullptr, [](RuleForm &f) { ruleExit(f, "cod_k"); }},
    // Scales.
    {"chxBalanceClick", {"chxBalance"}, {{RuleDo::Show, {{"chxBalance"}}, {"bascul_cmb"}}}, {"bascul_cmbChange"}},
    {"bascul_cmbChange", {"bascul_cmb"},
     {{RuleDo::Show, {{"bascul_cmb", "chxBalance"}, {}, -1, false, kPortScales}, {"Btn_Setting_Port"}},
      {RuleDo::Show, {{"bascul_cmb", "chxBalance"}, {}, 3}, {"KarinBox", "lbl_tarazoo_ratio", "edt_Tarazoo_ratio"}},
      {RuleDo::Show, {{"bascul_cmb", "chxBalance"}, {}, -1, false, kDatabaseScales}, {"BitBtn8"}},
      {RuleDo::Show, {{"bascul_cmb", "chxBalance"}, {}, 5}, {"Ch_prefix_Sufix", "Ch_date_current", "ch_read_archive", "Ch_Read_Gey"}},
      {RuleDo::Show, {{"bascul_cmb", "chxBalance"}, {}, 8}, {"grpRadinSCalese", "dbgScaleRadin"}},
      // The prefix panel keeps its state under the database scales.
      {RuleDo::Hide, {{"bascul_cmb", "chxBalance"}, {}, -1, true, kDatabaseScales}, {"pnl_prefix_sufix", "edt_Prefix", "edt_sufix"}}},
     {}, nullptr,
     [](RuleForm &f) {
         // The items match kDatabaseScales, the kinds under which BitBtn8 is shown. A new database
         // scale needs an entry here as well as a bit in that mask, or the button would keep the
         // previous kind's caption.
         captionByItem(f, "BitBtn8", "bascul_cmb",
                       {{5, "تنظيمات اتصال به ديتابيس ترازوي ديبال"}, {8, "تنظيمات اتصال به ديتابيس ترازوي رادین"},
                        {9, "تنظيمات اتصال به ديتابيس ترازوي صدر"}, {10, "تنظيمات اتصال به ديتابيس ترازوي محک نت 4"}});
     }},
    {"Ch_prefix_SufixClick", {"Ch_prefix_Sufix"}, {}, {}, nullptr, prefixPanel},
    {"chb_Scale_SecondClick", {"chb_Scale_Second"}, {{RuleDo::Show, {{"chb_Scale_Second"}}, {"CMB_ScaleSelectTwo"}}},
     {"CMB_ScaleSelectTwoChange"}},
    {"CMB_ScaleSelectTwoChange", {"CMB_ScaleSelectTwo"},
     {{RuleDo::Show, {{"CMB_ScaleSelectTwo", "chb_Scale_Second"}, {}, -1, false, itemsOf({0, 1})}, {"btnConnectToSecondScale"}}}, {},
     nullptr,
     [](RuleForm &f) {
         // Items 0 and 1 are the same two that make the button visible in the part above, so the
         // two lists have to be extended together.
         captionByItem(f, "btnConnectToSecondScale", "CMB_ScaleSelectTwo",
                       {{0, "تنظيمات اتصال به ديتابيس ترازوي صدر"}, {1, "تنظيمات اتصال به ديتابيس ترازوي محک نت 4"}});
     }},
    // Online shop.
    {"cmb_type_connect_siteChange", {"cmb_type_connect_site"},
     {{RuleDo::Show, {}, {"ch_send_all_kala_to_site"}},
      {RuleDo::Show, {{"cmb_type_connect_site"}, {}, -1, false, itemsOf({0, 3})}, {"chUpdateNameKala_api"}},
      {RuleDo::Show, {{"cmb_type_connect_site"}, {}, 0},
       {"cmb_type_auth", "lbl_type_auth", "ch_notSend_mojodi_inSite", "ch_sendAllLevelsPrice", "ch_notSend_Price_inSite"}}},
     {}, nullptr, shopCaptions},
    {"ch_send_all_stock_kala_to_siteClick", {"ch_send_all_stock_kala_to_site"},
     {{RuleDo::Show, {{"ch_send_all_stock_kala_to_site"}}, {"DBgAnbarSite"}}}, {}},
    // Text messages: each event's box shows its templates button and gives its companions its state.
    {"tamir_chClick", {"tamir_ch"},
     {{RuleDo::Show, {{"tamir_ch"}}, {"tamir_btn"}}, {RuleDo::Same, {}, {"ch_sms_tamirat", "tamir_ch"}}}, {}},
    {"fact_chClick", {"fact_ch"},
     {{RuleDo::Show, {{"fact_ch"}}, {"fact_btn"}}, {RuleDo::Same, {}, {"fact_smsp_ch", "fact_ch"}},
      {RuleDo::Same, {}, {"ch_sms_print", "fact_ch"}}}, {}},
    {"order_chClick", {"order_ch"},
     {{RuleDo::Show, {{"order_ch"}}, {"order_btn"}}, {RuleDo::Same, {}, {"msgorder_ch", "order_ch"}}}, {}},
    {"emdad_moshtarakClick", {"emdad_moshtarak"},
     {{RuleDo::Show, {{"emdad_moshtarak"}}, {"emdad_mosh_btn"}}, {RuleDo::Same, {}, {"tik_moshtarak", "emdad_moshtarak"}}}, {}},
    {"emdad_emdadgarClick", {"emdad_emdadgar"},
     {{RuleDo::Show, {{"emdad_emdadgar"}}, {"emdad_emdadgar_btn"}}, {RuleDo::Same, {}, {"tik_emdadgar", "emdad_emdadgar"}}}, {}},
    {"ch_amani_smsClick", {"ch_amani_sms"},
     {{RuleDo::Show, {{"ch_amani_sms"}}, {"btn_amani_sms"}}, {RuleDo::Same, {}, {"tik_amani_sms", "ch_amani_sms"}}}, {}},
    {"kharid_chClick", {"kharid_ch"},
     {{RuleDo::Show, {{"kharid_ch"}}, {"kharid_btn"}}, {RuleDo::Same, {}, {"kharid_ch_lbl", "kharid_ch"}}}, {}},
    // Projects.
    {"hazine_chClick", {"hazine_ch"},
     {{RuleDo::Show, {{"hazine_ch"}}, {"hazine_rd1", "hazine_rd2"}}, {RuleDo::Untick, {{}, {"hazine_ch"}}, {"hazine_rd1", "hazine_rd2"}}}, {}},
};

// A linear search that returns the first row with that name, so handler names must be unique for
// the later rows to be reachable. The null result is tested by both callers.
const OptionRule *ruleNamed(const QString &handler)
{
    for (const OptionRule &r : kRules)
        if (handler == QLatin1String(r.handler))
            return &r;
    return nullptr;
}

// A rule that changes a box runs that box's rules; a loop of rules stops here.
int ruleDepth = 0;
// A limit on nesting, not on the number of rules run. Chains written in `then` go two deep, for
// example ch_tamirClick and then ch_tamir_kalaClick, which leaves ample room for rules started by
// a changed box.
constexpr int kMaxRuleDepth = 24;

// Carries out one rule against the form's current state. It can be entered again while it is
// running, through `then` or through a control it changes, so it keeps nothing between calls but
// ruleDepth.
void applyRule(RuleForm &f, const OptionRule &r)
{
    if (ruleDepth >= kMaxRuleDepth)
        return;
    // Paired with the decrement at the end. A return added in between would use up a level for
    // good, and after enough of them no rule would run.
    ++ruleDepth;
    if (r.first)
        r.first(f);
    for (const RulePart &p : r.parts) {
        const QStringList names = ruleNames(p.names);
        if (names.isEmpty())
            continue;
        // Worked out when the part is reached and not once for the rule, so a part can depend on
        // what the parts before it have shown or ticked.
        const bool yes = ruleHolds(f, p.when);
        switch (p.what) {
        // Works both ways: the controls are hidden again when the condition fails. Enable behaves
        // likewise, while the actions below it other than Opposite and Same do nothing on a failed
        // condition.
        case RuleDo::Show:
            for (const QString &n : names)
                f.show(n, yes);
            break;
        case RuleDo::Hide:
            if (yes)
                for (const QString &n : names)
                    f.show(n, false);
            break;
        case RuleDo::Enable:
            for (const QString &n : names)
                f.enable(n, yes);
            break;
        case RuleDo::Tick:
        case RuleDo::Untick:
            // A failed condition leaves the box alone. To have it follow the condition in both
            // directions a rule needs a Tick and an Untick part with opposite conditions, as
            // NamayeshMarkazH_CHXClick has for SaghfEmtiaz_CHX.
            if (yes)
                for (const QString &n : names)
                    f.setTicked(n, p.what == RuleDo::Tick);
            break;
        case RuleDo::Empty:
            if (yes)
                for (const QString &n : names)
                    f.setText(n, QString());
            break;
        // The condition is not consulted here or for Same. A missing second name would be read as
        // an empty control name, so both names must be given.
        case RuleDo::Opposite: f.setTicked(names.value(0), !f.ticked(names.value(1))); break;
        case RuleDo::Same: f.setTicked(names.value(0), f.ticked(names.value(1))); break;
        }
    }
    // Follow-up rules run before `last`, so that the last step sees the controls as those rules
    // leave them.
    for (const char *then : r.then)
        if (then)
            if (const OptionRule *next = ruleNamed(ruleText(then)))
                applyRule(f, *next);
    if (r.last)
        r.last(f);
    --ruleDepth;
}

struct CaptionLabel {
    const char *label, *box;
    // True flips the box as a click on it would. False leaves the box alone and just runs its
    // rules again.
    bool toggles;
};
const CaptionLabel kLabels[] = {
    {"Label14", "NaghdiFact_CHX", true}, {"Label5", "SaveFact_CHX", true}, {"Label15", "CheckBox1", true},
    {"Label3", "IsDefaultAnbar_CHX", true}, {"Label32", "Project_CHX", true}, {"Label55", "Anbar_Kh_CHX", false},
};

const char *const kEnterMovesOn[] = {
    "KalaTax_CHX", "Ghotr_CHX", "C480_chb", "CodeEkhtesari", "C414_chb", "Locate_RDB", "Filter_RDB", "Order_CHX", "ch409",
    "ch_vahediV2", "CheckBox1", "AutoEzafat_CHX", "EzafatPishfarz_CHX", "CalEzafatSatri_ch", "IsDefaultAnbar_CHX",
    "chxVisitorPercent", "Focus_CMB", "NaghdiFact_CHX", "SaveFact_CHX", "PrintFact_CHX", "NewFact_CHX", "PrintFact_CMB",
    "Print2Fact_CHX", "Print2Fact_CMB", "p3_chb", "p3_cmb", "c73_ch", "c74", "c75", "c342", "ch_cant", "VisitorFact_CHX",
    "KerayeFact_CHX", "TavasotFact_CHX", "IsAnbarFact_CHX", "TakhFact_CHX", "AvarezFact_CHX", "Barname_CHX", "Car_CHX",
    "MoveTocalculator_CHX", "KalaVizitor_CHX", "FactKalaPlace_CHX", "SharhKala_CHX", "Project_CHX", "numfact2_ch",
    "ch_date_vizitor", "ch72", "vazn_ch", "mohit_ch", "NaghdiFact_fast_CHX", "SaveFact_fast_CHX", "PrintFact_fast_CHX",
    "NewFact_fast_CHX", "PrintFact_fast_CMB", "Print2Fact_fast_CHX", "Print2Fact_fast_CMB", "p3_fast_chb", "p3_fast_cmb",
    "focus_fast_cmb", "KharidKalaPlace_CHX", "SharhKalaKharid_CHX", "keraye_ch", "DefultEzafatKharid_CHX",
    "AutoEzafatKharid_CHX", "AutoAvarezKharid_CHX", "NamayeshMarkazH_CHX", "SaghfEmtiaz_CHX", "C464", "C466", "dar_f12_ch",
    "print_f12_ch", "new_f12_ch", "C470", "C468", "c399", "hazine_ch",
    "Taf2_CHX", "chbSaveSanadInKol", "ChViewRemain", "c385", "ch_input_Sanad_withFormul",
    "Ch407", "C419", "C423", "C442", "ch_pey", "C443", "C463", "C448", "C441", "DetailInfo_chb", "c444", "bank_ch",
};
const char *const kUpDownRadios[] = {"KhalesCost_RDB", "Avrage_RDB", "PercentTakhfif_RDB", "CostTakhfif_RDB", "RadioButton3", "RadioButton4"};

// CopiesEdit edits: an empty or "0" count is 1; the third slots' count must be a whole number not 0.
struct CopiesEdit {
    const char *edit;
    bool third;
};
const CopiesEdit kCopies[] = {
    {"Print1Count_EDT", false}, {"Print1Count_fast_EDT", false}, {"Print2Count_EDT", false},
    {"Print2Count_fast_EDT", false}, {"p3_edt", true}, {"p3_fast_edt", true},
};

}

// Called with the name of a control that has changed. More than one rule may list the same
// control, so the search goes on after a match; a control that no rule lists has no effect.
void SettingRules::changed(TSoftWareSetting_FRM &f, const QString &control)
{
    using namespace option_rules;
    for (const OptionRule &r : kRules)
        for (const char *c : r.controls)
            if (c && control == QLatin1String(c)) {
                applyRule(f, r);
                // Leaves the inner loop only, so a rule runs at most once per change even if its
                // control list named the control twice.
                break;
            }
}

// Starts a rule by handler name without a control having changed. False means that no rule has
// that name and nothing was done.
bool SettingRules::run(TSoftWareSetting_FRM &f, const QString &handler)
{
    using namespace option_rules;
    const OptionRule *r = ruleNamed(handler);
    if (r)
        applyRule(f, *r);
    return r != nullptr;
}

namespace option_rules {
// One text column of a table.
template <class Row, std::size_t N>
QStringList column(const Row (&rows)[N], const char *Row::*field)
{
    QStringList out;
    for (const Row &r : rows)
        out << ruleText(r.*field);
    return out;
}
}

// These are the names that run accepts.
QStringList SettingRules::handlers() { return option_rules::column(option_rules::kRules, &option_rules::OptionRule::handler); }

// Gives the controls their visibility and enabled state from the boxes as they stand. It ticks and
// empties nothing and runs no first, then or last step, so it does not alter option values, touch
// working tables or show messages.
void SettingRules::designed(TSoftWareSetting_FRM &f)
{
    using namespace option_rules;
    // Goes through the table in order, so for a control in several rows the last condition
    // decides. btn_tamir_kala, for instance, ends up following ch_tamir and not ch_tamir_kala,
    // whose row comes earlier.
    for (const OptionRule &r : kRules)
        for (const RulePart &p : r.parts)
            if (p.what == RuleDo::Show || p.what == RuleDo::Enable || (p.what == RuleDo::Hide && ruleHolds(f, p.when)))
                for (const QString &n : ruleNames(p.names))
                    p.what == RuleDo::Enable ? f.enable(n, ruleHolds(f, p.when)) : f.show(n, p.what == RuleDo::Show && ruleHolds(f, p.when));
}

// Lets a caption stand in for its box. The result tells the caller whether the label is one of
// kLabels; for any other label nothing happens.
bool SettingRules::labelClick(TSoftWareSetting_FRM &f, const QString &label)
{
    using namespace option_rules;
    for (const CaptionLabel &l : kLabels) {
        if (label != QLatin1String(l.label))
            continue;
        if (l.toggles)
            f.setTicked(ruleText(l.box), !f.ticked(ruleText(l.box)));
        else
            changed(f, ruleText(l.box));
        return true;
    }
    return false;
}

// Corrects a copies edit when it loses the focus. True means the edit is one of kCopies, whether
// or not its text had to be changed.
bool SettingRules::leave(TSoftWareSetting_FRM &f, const QString &edit)
{
    using namespace option_rules;
    for (const CopiesEdit &c : kCopies) {
        if (edit != QLatin1String(c.edit))
            continue;
        const QString text = f.text(edit).trimmed();
        bool whole = false;
        const int n = text.toInt(&whole);
        // The two tests differ on odd input: "00" and "abc" become "1" in a third slot but stay as
        // typed in the first two, where just an empty text and exactly "0" are replaced.
        if (c.third ? (!whole || n == 0) : (text.isEmpty() || text == QLatin1String("0")))
            f.setText(edit, QStringLiteral("1"));
        return true;
    }
    return false;
}

QStringList SettingRules::copiesEdits() { return option_rules::column(option_rules::kCopies, &option_rules::CopiesEdit::edit); }

QStringList SettingRules::enterMovesOn() { return option_rules::ruleNames(option_rules::kEnterMovesOn); }
QStringList SettingRules::upDownRadios() { return option_rules::ruleNames(option_rules::kUpDownRadios); }

// Pairs an edit with the pattern its typed text must match. Both patterns also accept an empty
// text, so either edit can be cleared.
QList<std::pair<QString, QString>> SettingRules::typedPatterns()
{
    // The currency's name takes no digits; the decimals only digits.
    return {{QStringLiteral("arz_edt"), QStringLiteral("[^0-9]{0,15}")}, {QStringLiteral("point_edt"), QStringLiteral("[0-9]*")}};
}

// Describes the buttons that open the default additions and charges: the button, the box it
// belongs to, a title and the function to call. A new button of this kind needs a row here and
// nothing in the rule engine beyond its visibility.
QList<SettingRules::AdditionsButton> SettingRules::additionsButtons()
{
    // Each function asks the form for its default sets section and returns 0 if there is none, so
    // a button can be pressed without that section being present. The functions capture nothing
    // and work on the form passed to them.
    return {
        {"DefultEzafat_BTN", "DefultEzafat_CHX", "اضافات پيش فرض فاکتور فروش",
         [](TSoftWareSetting_FRM &f) { return f.defaultSets() ? f.defaultSets()->DefultEzafat_BTNClick() : 0; }},
        {"DefultEzafatKharid_BTN", "DefultEzafatKharid_CHX", "اضافات پيش فرض فاکتور خريد",
         [](TSoftWareSetting_FRM &f) { return f.defaultSets() ? f.defaultSets()->DefultEzafatKharid_BTNClick() : 0; }},
        {"DefultAvarezKharid_BTN", "DefultAvarezKharid_CHX", "عوارض پيش فرض فاکتور خريد",
         [](TSoftWareSetting_FRM &f) { return f.defaultSets() ? f.defaultSets()->DefultAvarezKharid_BTNClick() : 0; }},
        {"btn_avarez_satri", "ch_avarez_satri", "عوارض سطری پيش فرض",
         [](TSoftWareSetting_FRM &f) { return f.defaultSets() ? f.defaultSets()->btn_avarez_satriClick() : 0; }},
    };
}
