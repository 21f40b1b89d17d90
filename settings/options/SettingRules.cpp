#include "settings/options/SettingRules.h"
#include "settings/options/SettingsCatalogue.h"
#include "settings/options/SoftWareSetting.h"
#include "core/db/Session.h"
#include "core/db/Settings.h"

using SettingsCatalogue::Option;

namespace {

QString utf8(const char *text) { return QString::fromUtf8(text); }

int settingNumber(const QString &text, bool *ok = nullptr)
{
    bool parsed = false;
    const int n = text.trimmed().toInt(&parsed);
    if (ok)
        *ok = parsed;
    return parsed ? n : 0;
}

bool positive(const QString &text) { return settingNumber(text) > 0; }
// "The value sorts after "0" as text".
bool afterZero(const QString &text) { return text.trimmed() > QLatin1String("0"); }

}

struct SettingRules::Writer {
    static void put(TSoftWareSetting_FRM &f, int code, const QString &value, const QString &share, bool immediate = false)
    {
        f.write(code, value, share, immediate);
    }
};

namespace {

void put(TSoftWareSetting_FRM &f, const Option &o, const QString &value, const QString &share = QString())
{
    SettingRules::Writer::put(f, o.code, value, share.isNull() ? o.shareText() : share, o.mode != SettingsCatalogue::Mode::Batched);
}

void put(TSoftWareSetting_FRM &f, int code, const QString &value, const QString &share)
{
    SettingRules::Writer::put(f, code, value, share);
}

QString shareOf(int code) { return SettingsCatalogue::find(code)->shareText(); }

// A radio pair: `yes` stores yesValue, `no` noValue.
void loadPair(TSoftWareSetting_FRM &f, const Option &o, bool yes)
{
    yes ? f.choose(o.name(), o.secondName()) : f.choose(o.secondName(), o.name());
}

// "1" while the parent box is ticked and "اجباري" is selected; loading selects "اختياري" when off.
void saveMandatory(TSoftWareSetting_FRM &f, const Option &o, const char *parent, const char *shareYes, const char *shareNo)
{
    const bool yes = f.ticked(o.name());
    put(f, o, BoolToSettingText(f.ticked(utf8(parent)) && yes), yes ? utf8(shareYes) : utf8(shareNo));
}

// One print of an F10 group: its box, layout list, count and "چندتايي" box.
struct Print {
    const char *box, *layout, *count, *multi;
    int layoutCode, countCode, multiCode;
};

const Print kPrints[] = {
    {"PrintFact_CHX", "PrintFact_CMB", "Print1Count_EDT", "fact_multi1", 37, 319, 58},
    {"Print2Fact_CHX", "Print2Fact_CMB", "Print2Count_EDT", "fact_multi2", 45, 320, 59},
    {"PrintFact_fast_CHX", "PrintFact_fast_CMB", "Print1Count_fast_EDT", "fact_fast_multi1", 537, 538, 61},
    {"Print2Fact_fast_CHX", "Print2Fact_fast_CMB", "Print2Count_fast_EDT", "fact_fast_multi2", 540, 541, 62},
};

const Print *printOf(int code)
{
    for (const Print &p : kPrints)
        if (p.layoutCode == code || p.countCode == code || p.multiCode == code)
            return &p;
    return nullptr;
}

int layoutIdOf(const TSoftWareSetting_FRM &f, const QString &reptype)
{
    for (const auto &l : f.layouts)
        if (l.reptype == reptype)
            return l.id;
    return -1;
}

QString layoutTextOf(const TSoftWareSetting_FRM &f, int id)
{
    for (const auto &l : f.layouts)
        if (l.id == id)
            return l.reptype;
    return {};
}

bool printOn(const TSoftWareSetting_FRM &f, const char *box) { return f.ticked(utf8(box)) && f.enabled(utf8(box)); }

// The first and second prints: while ticked and found, the layout's id, the count and the flag;
// not found, nothing; clear, the layout code "0". Written at the layout's row.
void savePrint(TSoftWareSetting_FRM &f, const Print &p)
{
    if (!printOn(f, p.box)) {
        put(f, p.layoutCode, QStringLiteral("0"), shareOf(p.layoutCode));
        return;
    }
    const int id = layoutIdOf(f, f.text(utf8(p.layout)));
    if (id < 0)
        return;
    put(f, p.layoutCode, QString::number(id), shareOf(p.layoutCode));
    put(f, p.countCode, QString::number(settingNumber(f.text(utf8(p.count)))), shareOf(p.countCode));
    put(f, p.multiCode, BoolToSettingText(f.ticked(utf8(p.multi))), shareOf(p.multiCode));
}

void loadPrint(TSoftWareSetting_FRM &f, const Print &p, int code, const QString &value)
{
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
    const char *box, *layout, *printer, *count, *multi;
    int printerCode, layoutCode, countCode, multiCode, againCode;
};
const Third kThirds[] = {
    {"p3_chb", "p3_cmb", "Printer3Name_EDT", "p3_edt", "fact_multi3", 50, 438, 439, 60, 0},
    {"p3_fast_chb", "p3_fast_cmb", "Printer3Name_fast_EDT", "p3_fast_edt", "fact_fast_multi3", 544, 545, 546, 63, 543},
};

const Third *thirdOf(int code)
{
    for (const Third &t : kThirds)
        if (t.printerCode == code || t.layoutCode == code || t.countCode == code || t.multiCode == code || t.againCode == code)
            return &t;
    return nullptr;
}

void saveThird(TSoftWareSetting_FRM &f, const Third &t)
{
    const bool on = printOn(f, t.box);
    const int id = on ? layoutIdOf(f, f.text(utf8(t.layout))) : -1;
    auto layoutCodes = [&](const QString &value) {
        put(f, t.layoutCode, value, shareOf(t.layoutCode));
        if (t.againCode)
            put(f, t.againCode, value, shareOf(t.againCode));
    };
    if (!on) {
        if (t.againCode)
            put(f, t.againCode, QStringLiteral("0"), shareOf(t.againCode));
        else
            put(f, t.layoutCode, QStringLiteral("0"), shareOf(t.layoutCode));
        return;
    }
    const bool found = id >= 0;
    put(f, t.printerCode, found ? f.text(utf8(t.printer)).trimmed() : QStringLiteral("0"), shareOf(t.printerCode));
    layoutCodes(found ? QString::number(id) : QStringLiteral("0"));
    put(f, t.countCode, found ? QString::number(settingNumber(f.text(utf8(t.count)))) : QStringLiteral("0"), shareOf(t.countCode));
    put(f, t.multiCode, found ? BoolToSettingText(f.ticked(utf8(t.multi))) : QStringLiteral("0"), shareOf(t.multiCode));
}

void loadThird(TSoftWareSetting_FRM &f, const Third &t, int code, const QString &value)
{
    if (!f.ticked(utf8(t.box)) || (code == t.layoutCode && t.againCode))
        return;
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

void SettingRules::load(TSoftWareSetting_FRM &f, const Option &o, const QString &value, bool on)
{
    const QString name = o.name();
    // The prints load after every box is set (afterLoad).
    if (printOf(o.code) || thirdOf(o.code))
        return;
    switch (o.code) {
    case 46: case 47: case 548: case 549: break;   // with the prints
    case 33:
        loadPair(f, o, afterZero(value));
        if (afterZero(value))
            f.setText(QStringLiteral("AnbarFact_EDT"), value.trimmed());
        break;
    case 49: loadPair(f, o, settingNumber(value) == 0); break;
    case 302: loadPair(f, o, value == QLatin1String("1")); break;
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
    case 420:
        if (on)
            f.setText(name, settingNumber(value) == 0 ? QString() : value);
        break;
    case 446:
        if (f.ticked(QStringLiteral("c444")) && on) {
            f.C446Taf2p = settingNumber(value);
            f.setText(name, value);
            f.show(name, f.ticked(QStringLiteral("ch409")));
        }
        break;
    case 473: f.setTicked(name, afterZero(value)); break;
    case 474:
        if (f.ticked(QStringLiteral("ChBox2")) && positive(value))
            f.setText(name, value);
        break;
    case 475:
        if (f.ticked(QStringLiteral("ChBox2")))
            f.setIndex(name, settingNumber(value));
        break;
    case 512: case 513: loadBoxedCode(f, o, value, afterZero(value)); break;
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

void SettingRules::save(TSoftWareSetting_FRM &f, const Option &o)
{
    const QString name = o.name();
    const QString edit = f.text(name);
    if (const Print *p = printOf(o.code)) {
        if (o.code == p->layoutCode)
            savePrint(f, *p);
        return;
    }
    if (const Third *t = thirdOf(o.code)) {
        if (o.code == t->layoutCode)
            saveThird(f, *t);
        return;
    }
    switch (o.code) {
    case 46: case 47: case 548: case 549: put(f, o, edit.trimmed()); break;
    case 547: put(f, o, BoolToSettingText(f.ticked(name))); break;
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
    case 460: put(f, o, settingNumber(edit) == 0 ? QStringLiteral("1") : edit); break;
    case 635: {
        bool ok = false;
        const int n = settingNumber(edit, &ok);
        put(f, o, QString::number(ok ? n : 5));
        break;
    }
    case 85: put(f, o, withoutSeparators(edit)); break;
    case 420: put(f, o, edit); break;
    case 446: put(f, o, f.shown(name) && f.ticked(QStringLiteral("c444")) ? QString::number(f.C446Taf2p) : QString()); break;
    case 473: put(f, o, BoolToSettingText(f.ticked(name))); break;
    case 474:
        if (f.ticked(QStringLiteral("ChBox2")))
            put(f, o, edit);
        break;
    case 475:
        if (f.ticked(QStringLiteral("ChBox2")))
            put(f, o, QString::number(f.index(name)));
        break;
    case 512: case 513: saveBoxedCode(f, o, true); break;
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

void SettingRules::afterLoad(TSoftWareSetting_FRM &f)
{
    // The prints: the fast page's second box follows its layout code, then each ticked print
    // takes its layout, count and "چندتايي" box.
    f.setTicked(QStringLiteral("Print2Fact_fast_CHX"), TSettings::LoadSettings(540));
    auto stored = [](int code) {
        QString value;
        TSettings::LoadSettings(code, value);
        return value;
    };
    for (const Print &p : kPrints)
        for (int code : {p.layoutCode, p.countCode, p.multiCode})
            loadPrint(f, p, code, stored(code));
    for (const Third &t : kThirds)
        for (int code : {t.printerCode, t.againCode ? t.againCode : t.layoutCode, t.countCode, t.multiCode})
            loadThird(f, t, code, stored(code));
    const struct { const char *printer, *first, *second; int code; bool eitherBox; } printers[] = {
        {"Printer1Name_EDT", "PrintFact_CHX", "Print2Fact_CHX", 46, true},
        {"Printer2Name_EDT", "Print2Fact_CHX", "Print2Fact_CHX", 47, false},
        {"Printer1Name_fast_EDT", "PrintFact_fast_CHX", "Print2Fact_fast_CHX", 548, true},
        {"Printer2Name_fast_EDT", "Print2Fact_fast_CHX", "Print2Fact_fast_CHX", 549, false},
    };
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
}
