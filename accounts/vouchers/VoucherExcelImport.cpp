/*
 * Turns rows of an Excel sheet into voucher lines in two steps, a read that fills a preview and a
 * save. Opening a file or changing the sheet refreshes the column choices; excel_sabt_btnClick
 * then builds an ExcelLine per row, checks its texts and resolves the account codes of all rows in
 * one query. Faults in a row gather in its error text instead of stopping the read. btn_SaveClick
 * adds the rows to tmp_tempsanad in one transaction, and refuses the lot if any row has an error.
 */
#include "accounts/vouchers/VoucherExcelImport.h"

#include "core/db/Transaction.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/ui/SubsidiaryPick.h"
#include "core/values/Amounts.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace vouchers {

// Fills the numeric fields from the texts and must run before lookUpExcelLines, which reads them.
// The line should arrive with an empty error, since error is assigned when a text is bad and
// otherwise left as it was.
void readExcelLineTexts(ExcelLine &l)
{
    // A text that is not a whole code or an amount is the row's error, not a failed statement.
    const struct {
        const QString &text;
        int *code;
        // With 0 the detail lookup is skipped, so "12a" as a detail code gives the not-a-number
        // message alone; with -1 a general or subsidiary code is still looked up.
        int otherwise;   // what the lookups take for a code that is not a number
        const char *name;
    } codes[] = {{l.kolText, &l.kol, -1, "کد حساب کل"},
                 {l.moeText, &l.moe, -1, "کد حساب معین"},
                 {l.tafText, &l.taf, 0, "کد حساب تفصیلی"},
                 {l.taf2Text, &l.taf2, 0, "کد حساب تفصیلی 2"}};
    QStringList bad;
    for (const auto &c : codes) {
        bool ok = false;
        *c.code = c.text.toInt(&ok);
        if (!ok) {
            bad << QString::fromUtf8(c.name);
            *c.code = c.otherwise;
        }
    }
    bool numberOk = true;
    if (!l.numberText.isEmpty())
        l.numberText.toLongLong(&numberOk);
    // The number stays text and is parsed just as a check. Length is tested separately because
    // leading zeros parse: twenty zeros and a 7 read as 7, but make 21 characters and are refused.
    if (!numberOk || l.numberText.size() > 20)
        bad << QStringLiteral("شماره");
    const std::optional<Money> bed = Money::parse(l.bedText), bes = Money::parse(l.besText);
    if (!bed)
        bad << QStringLiteral("مبلغ بدهکار");
    if (!bes)
        bad << QStringLiteral("مبلغ بستانکار");
    l.bed = bed.value_or(Money());
    l.bes = bes.value_or(Money());
    if (!bad.isEmpty())
        l.error = bad.join(QStringLiteral("، ")) + QStringLiteral(" عدد نیست. ");
    if (l.sharh.size() > 300)
        l.error += QStringLiteral("شرح بیش از 300 حرف است. ");
}

// Resolves all rows in a single statement and adds what is missing to their error texts. False
// means the statement failed and no line was changed; a code that is not found still gives true.
bool lookUpExcelLines(QSqlDatabase db, QList<ExcelLine> &lines, bool freeDetail2, QString *error)
{
    // The four codes of every row as array texts, bound.
    QStringList codes[4];
    for (const ExcelLine &l : lines) {
        codes[0] << QString::number(l.kol);
        codes[1] << QString::number(l.moe);
        codes[2] << QString::number(l.taf);
        codes[3] << QString::number(l.taf2);
    }
    QVariantList binds;
    // Codes 11, 12 and -1 become {11,12,-1}, a PostgreSQL array literal that needs no quoting
    // because it holds integers.
    for (const QStringList &c : codes)
        binds << QLatin1Char('{') + c.join(QLatin1Char(',')) + QLatin1Char('}');
    binds << freeDetail2;
    // Each level's first account by its internal id, under the level above as found (0 when not):
    // a subsidiary under its general account, a detail account in a group linked to the subsidiary,
    // a second-level account under the detail account unless it stands free.
    QSqlQuery q(db);
    // LEFT JOIN LATERAL with LIMIT 1 and ON true gives one result row per input row, found or not,
    // and WITH ORDINALITY numbers them from 1. If subsidiary number 5 exists under general
    // accounts 11 and 12, a row with 11 and 5 gets the one whose coko is the internal code of 11.
    q.prepare(QStringLiteral(
        "SELECT u.i, COALESCE(k.code, 0), k.name, COALESCE(m.code, 0), m.sharh, COALESCE(t.code, 0), t.sharh, COALESCE(t.va, 0), "
        "       COALESCE(x.codetaf2, 0), x.sharh "
        "FROM unnest(?::int[], ?::int[], ?::int[], ?::int[]) WITH ORDINALITY AS u(kol, moe, taf, taf2, i) "
        "LEFT JOIN LATERAL (SELECT a.code, a.name FROM ko a WHERE a.cod = u.kol ORDER BY a.code LIMIT 1) k ON true "
        "LEFT JOIN LATERAL (SELECT a.code, a.sharh FROM moe a WHERE a.como = u.moe AND a.coko = COALESCE(k.code, 0) "
        "                   ORDER BY a.code LIMIT 1) m ON true "
        "LEFT JOIN LATERAL (SELECT a.code, a.sharh, a.va FROM taf a WHERE u.taf <> 0 AND a.cota = u.taf "
        "                     AND a.codgtaf IN (SELECT r.id_gtaf FROM rtion_gtaf_moe r WHERE r.id_moin = COALESCE(m.code, 0)) "
        "                   ORDER BY a.code LIMIT 1) t ON true "
        "LEFT JOIN LATERAL (SELECT a.codetaf2, a.sharh FROM taf2 a WHERE u.taf2 <> 0 AND COALESCE(t.code, 0) > 0 "
        "                     AND a.cotaf2 = u.taf2 AND (? OR a.codtaf = t.code) ORDER BY a.codetaf2 LIMIT 1) x ON true "
        "ORDER BY u.i"));
    for (const QVariant &v : binds)
        q.addBindValue(v);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    while (q.next()) {
        ExcelLine &l = lines[q.value(0).toInt() - 1];
        l.kolMain = q.value(1).toInt();
        l.kolName = q.value(2).toString();
        l.moeMain = q.value(3).toInt();
        l.moeName = q.value(4).toString();
        l.tafMain = q.value(5).toInt();
        l.tafName = q.value(6).toString();
        l.tafKind = q.value(7).toInt();
        l.taf2Main = q.value(8).toInt();
        l.taf2Name = q.value(9).toString();
        if (l.kolMain == 0)
            l.error += QStringLiteral("کد حساب کل وجود ندارد ");
        if (l.moeMain == 0)
            l.error += QStringLiteral(" - کد حساب معین وجود ندارد.");
        if (l.taf != 0 && l.tafMain == 0)
            l.error += QStringLiteral(" - کد حساب تفصیلی وجود ندارد.");
        if (l.taf2 != 0 && l.tafMain > 0 && l.taf2Main == 0)
            l.error += QStringLiteral(" - کد حساب تفصیلی 2 وجود ندارد.");
    }
    return true;
}

// Adds the rows after those already in the table, and commits once all inserts have gone through.
// pg_temp is private to a database session, so db must be the connection on which the voucher is
// open.
bool appendExcelLines(QSqlDatabase db, const QList<ExcelLine> &lines, QString *error)
{
    Transaction t(db);
    QSqlQuery q(db);
    const auto failed = [&] {
        if (error)
            *error = q.lastError().text();
        return false;
    };
    if (!t.began() || !q.exec(QStringLiteral("SELECT COALESCE(max(codradif), 0) FROM pg_temp.tmp_tempsanad")) || !q.next())
        return failed();
    // Keys go on from the highest present: with a maximum of 7 the new rows get 8, 9 and so on,
    // and an empty table starts at 1.
    double key = q.value(0).toDouble();
    q.prepare(QStringLiteral(
        "INSERT INTO pg_temp.tmp_tempsanad (codradif, maincodekol, codekol, codekol_, namekol, maincodemoin, codemoe, codemoen_, "
        "namemoin, maincodetafzele, codetafzele, codetafzele_, nametafzele, maincodetafzele2, codetafzele2, codetafzele2_, "
        "nametafzele2, nametaf2, number, sharh, bed, bes, va) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const ExcelLine &l : lines) {
        // The order must match the column list above. An account's internal code goes in twice, on
        // either side of its user-facing number; va stays null without a detail account, and an
        // empty number is stored as 0.
        const QVariantList values{++key, l.kolMain, l.kol, l.kolMain, l.kolName, l.moeMain, l.moe, l.moeMain, l.moeName,
                                  l.tafMain, l.taf, l.tafMain, l.tafName, l.taf2Main, l.taf2, l.taf2Main, l.taf2Name, l.taf2Name,
                                  l.numberText.isEmpty() ? QStringLiteral("0") : l.numberText, l.sharh, l.bed.toString(),
                                  l.bes.toString(), l.tafMain > 0 ? QVariant(l.tafKind) : QVariant()};
        for (const QVariant &v : values)
            q.addBindValue(v);
        if (!q.exec())
            return failed();
    }
    if (!t.commit())
        return failed();
    return true;
}

}

using vouchers::ExcelLine;

QPointer<Tfrm_input_sanadHesabdari_excel_preview> frm_input_sanadHesabdari_excel_preview;

Tfrm_input_sanadHesabdari_excel_preview::Tfrm_input_sanadHesabdari_excel_preview(QObject *parent) : TDocumentController(parent) {}

QStringList Tfrm_input_sanadHesabdari_excel_preview::titles()
{
    // The error beside the row number, where the eye starts.
    return {QStringLiteral("سطر"),        QStringLiteral("پیغام خطا"), QStringLiteral("کد_کل"),      QStringLiteral("نام_کل"),
            QStringLiteral("کد_معین"),    QStringLiteral("نام_معین"),     QStringLiteral("کد_تفصیلی"),  QStringLiteral("نام_تفصیلی"),
            QStringLiteral("کد_تفصیلی2"), QStringLiteral("نام_تفصیلی2"),  QStringLiteral("شماره"),      QStringLiteral("شرح_سند"),
            QStringLiteral("بدهکار"),     QStringLiteral("بستانکار")};
}

// The cells must keep the order of titles(). Codes are shown as typed, so a bad one can be seen
// beside its message.
QStringList Tfrm_input_sanadHesabdari_excel_preview::rowCells(const ExcelLine &l) const
{
    // An amount that could not be parsed is shown as typed; formatting it would show the default
    // that replaced it.
    const auto amount = [](const Money &m, const QString &typed) {
        return typed.isEmpty() || Money::parse(typed) ? TAmounts::vel1(m.toString()) : typed;
    };
    return {QString::number(l.sheetRow), l.error, l.kolText, l.kolName, l.moeText, l.moeName, l.tafText, l.tafName, l.taf2Text,
            l.taf2Name, l.numberText, l.sharh, amount(l.bed, l.bedText), amount(l.bes, l.besText)};
}

// The cmb_ picks are column numbers of the former sheet, so they fall back to 0, which the read
// treats as no column chosen.
void Tfrm_input_sanadHesabdari_excel_preview::takeColumns()
{
    columnItems = choice_.columnEntries();
    sheetItems = choice_.sheetNames();
    pathLabelText = choice_.pathLabel();
    cmb_Code_kol = cmb_Code_Moeen = cmb_Code_taf = cmb_Code_taf2 = cmb_number = cmb_sharh = cmb_bed = cmb_bes = 0;
    CB_Sheet = choice_.currentSheet();
}

void Tfrm_input_sanadHesabdari_excel_preview::GetExcelTabs(const QString &path)
{
    const QString message = choice_.GetExcelTabs(path);
    // An unreadable file or a blank path leaves the present choices alone. Other messages are
    // shown after the new columns have been taken.
    if (message != Excel::unreadableMessage() && !path.trimmed().isEmpty())
        takeColumns();
    if (!message.isEmpty())
        tell(message, mtWarning);
}

void Tfrm_input_sanadHesabdari_excel_preview::CB_SheetChange()
{
    const QString message = choice_.CB_SheetChange(CB_Sheet);
    if (message != Excel::noSheetMessage())
        takeColumns();
    if (!message.isEmpty())
        tell(message, mtWarning);
}

// Switching off forgets the fixed account in both its forms, so after switching on again
// excel_sabt_btnClick refuses to read until one is picked.
void Tfrm_input_sanadHesabdari_excel_preview::ch_codingClick()
{
    if (ch_coding)
        return;
    edtKol.clear();
    edtMoien.clear();
    lbl_des_coding = QStringLiteral("شرح کدینگ");
    codeKol = Codemoin = 0;
}

void Tfrm_input_sanadHesabdari_excel_preview::ch_numberClick()
{
    if (!ch_number)
        edt_number.clear();
}

void Tfrm_input_sanadHesabdari_excel_preview::ch_sharhClick()
{
    if (!ch_sharh)
        edt_sharh.clear();
}

void Tfrm_input_sanadHesabdari_excel_preview::btnAddCodingClick()
{
    // The chart without its detail lists: only a general and a subsidiary account are wanted.
    const std::optional<SubsidiaryAccount> account = pickSubsidiary(10, edtKol.toInt(), nullptr, false);
    if (!account)
        return;
    // The general account's internal code is read from the subsidiary's own row. The fields are
    // set after that has worked, so a cancelled pick or a failed query keeps the previous account.
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("SELECT coko FROM moe WHERE code = ?"));
    q.addBindValue(account->id);
    if (!q.exec() || !q.next())
        return;
    codeKol = q.value(0).toInt();
    Codemoin = account->id;
    edtKol = QString::number(account->generalNumber);
    edtMoien = QString::number(account->number);
    lbl_des_coding = account->generalName + QLatin1Char('-') + account->name;
}

bool Tfrm_input_sanadHesabdari_excel_preview::enabled(const QString &name) const
{
    // The number says which switch governs a control, the sign says when: with ch_number on,
    // edt_number (2) is enabled and cmb_number (-2) is not. A name missing here gives 0 and is
    // always enabled.
    static const QHash<QString, int> switched{{QStringLiteral("cmb_Code_kol"), -1}, {QStringLiteral("cmb_Code_Moeen"), -1},
                                              {QStringLiteral("btnAddCoding"), 1},  {QStringLiteral("edtKol"), 1},
                                              {QStringLiteral("edtMoien"), 1},      {QStringLiteral("cmb_number"), -2},
                                              {QStringLiteral("edt_number"), 2},    {QStringLiteral("cmb_sharh"), -3},
                                              {QStringLiteral("edt_sharh"), 3}};
    // Each list gives way to its fixed value while the switch is on; the fixed value's edit the reverse.
    const int s = switched.value(name);
    if (s == 0)
        return true;
    const bool on = std::abs(s) == 1 ? ch_coding : std::abs(s) == 2 ? ch_number : ch_sharh;
    return s > 0 ? on : !on;
}

// True means the rows were read and looked up, even if some carry errors. The member lines is
// replaced at the very end, so a refused or failed read keeps the earlier rows.
bool Tfrm_input_sanadHesabdari_excel_preview::excel_sabt_btnClick()
{
    if (!choice_.open())
        return false;
    if (ch_coding && (codeKol == 0 || Codemoin == 0)) {
        tell(QStringLiteral("حساب کل و معین را مشخص کنید."), mtWarning);
        return false;
    }
    // The first entry with column 0 stops the read; 1 stands for nothing missing. The third entry
    // checks a pair: cmb_Code_taf2 = 4 with cmb_Code_taf = 0 gives 0 and asks for the detail
    // column, while both at 0 pass.
    const struct {
        int column;
        const char *missing;
    } needed[] = {{ch_coding ? 1 : cmb_Code_kol, "ستون حساب کل را مشخص کنید."},
                  {ch_coding ? 1 : cmb_Code_Moeen, "ستون حساب معین را مشخص کنید."},
                  {cmb_Code_taf2 != 0 && cmb_Code_taf == 0 ? 0 : 1, "ستون حساب تفصیلی را مشخص کنید."},
                  {cmb_bed, "ستون مبلغ بدهکار را مشخص کنید."},
                  {cmb_bes, "ستون مبلغ بستانکار را مشخص کنید."}};
    for (const auto &n : needed)
        if (n.column == 0) {
            tell(QString::fromUtf8(n.missing), mtWarning);
            return false;
        }
    const QList<QStringList> rows = choice_.dataRows(ch_first_row_is_data);
    if (rows.isEmpty()) {
        tell(Excel::noRowsMessage(), mtWarning);
        return false;
    }
    using Excel::SheetChoice;
    // Farsi digits are turned into English ones before the number parsing, and a blank cell yields
    // the fallback.
    const auto cell = [](const QStringList &row, int column, const QString &otherwise) {
        const QString t = TAmounts::ChangeNumberFarsiToEnglishStore(SheetChoice::field(row, column).trimmed());
        return t.isEmpty() ? otherwise : t;
    };
    QList<ExcelLine> read;
    // The sheet's own numbering: the first data row is row 1 when it holds data, else row 2.
    int sheetRow = ch_first_row_is_data ? 0 : 1;
    for (const QStringList &row : rows) {
        ExcelLine l;
        l.sheetRow = ++sheetRow;
        // Blank general and subsidiary codes become -1, which parses and is then looked up; blank
        // detail codes become 0, meaning no account. Fixed accounts go through the same lookup as
        // codes from the sheet.
        l.kolText = ch_coding ? edtKol : cell(row, cmb_Code_kol, QStringLiteral("-1"));
        l.moeText = ch_coding ? edtMoien : cell(row, cmb_Code_Moeen, QStringLiteral("-1"));
        l.tafText = cell(row, cmb_Code_taf, QStringLiteral("0"));
        l.taf2Text = cell(row, cmb_Code_taf2, QStringLiteral("0"));
        l.numberText = ch_number ? TAmounts::ChangeNumberFarsiToEnglishStore(edt_number.trimmed()) : cell(row, cmb_number, {});
        l.sharh = ch_sharh ? edt_sharh : SheetChoice::field(row, cmb_sharh).trimmed();
        l.bedText = cell(row, cmb_bed, QStringLiteral("0"));
        l.besText = cell(row, cmb_bes, QStringLiteral("0"));
        vouchers::readExcelLineTexts(l);
        read << l;
    }
    QString error;
    if (!vouchers::lookUpExcelLines(connection(), read, setting(333) == QLatin1String("1"), &error)) {
        tell(QStringLiteral("خواندن حساب های سطرها انجام نشد") + QLatin1Char('\n') + error, mtError);
        return false;
    }
    lines = read;
    return true;
}

bool Tfrm_input_sanadHesabdari_excel_preview::btn_SaveClick()
{
    if (lines.isEmpty())
        return false;
    QStringList wrong;
    for (const ExcelLine &l : lines)
        if (!l.error.isEmpty())
            wrong << QString::number(l.sheetRow);
    if (!wrong.isEmpty()) {
        tell(QStringLiteral("سطرهای ") + wrong.join(QStringLiteral("، ")) +
                 QStringLiteral(" فایل اکسل خطا دارند؛ هیچ سطری به سند اضافه نشد. خطای هر سطر در ستون «پیغام خطا» آمده است."),
             mtWarning);
        return false;
    }
    QString error;
    if (!vouchers::appendExcelLines(connection(), lines, &error)) {
        tell(QStringLiteral("سطرهای اکسل به سند اضافه نشد") + QLatin1Char('\n') + error, mtError);
        return false;
    }
    // Emptying the list makes a second click return at the top instead of adding the same rows
    // twice.
    lines.clear();
    accepted = closed = true;
    return true;
}
