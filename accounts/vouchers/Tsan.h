// The voucher window's controller: opens a voucher into the editor (new, review, edit, copy,
// stepping through the list), saves it and leaves the editor. It works without a view (the
// automatic voucher drives it unseen); TsanForm shows it. Refusals are told through the message box.
#pragma once

#include "VoucherLineEntry.h"
#include "VoucherOperations.h"
#include "core/db/WorkingTable.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace vouchers {

class Tsan : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kFormName = "san";

    explicit Tsan(QObject *parent = nullptr);
    ~Tsan() override;

    // The editor's header.
    struct Header {
        int number = 0;          // 0 while the voucher is not saved ("ثبت نشده")
        QString date1{};
        QString sharh{};
        QString barg{};
        int numberAtf = 0;
        bool temporary = false;  // "ذخيره موقت"
    };
    Header header{};

    int va = 1;              // 1 new or copy, 0 edit
    bool copy1 = false;
    bool ghatee = false;
    bool change = false;
    QString StrDate{};
    bool savingEnabled = false;
    bool editorOpen = false;
    int current = 0;         // the list's current voucher

    // The list: every voucher number in order.
    QList<int> listNumbers() const;

    bool newVoucher();
    bool review(int number);
    bool edit(int number);
    bool copy(int number);
    // Saves the open voucher; `fromButton` (the button or F2) closes the editor after a save.
    bool SaveVoucher(bool fromButton = true);
    // Leaves the editor, asking to save a changed voucher. False when the user stays.
    bool leave();
    // Moves to the next (+1) or previous (-1) voucher of the list and shows it as in review.
    bool step(int direction);

    // Total debit minus credit of the lines, digit-grouped, for "مغايرت:".
    QString difference() const;
    // The number shown: the voucher number or "ثبت نشده".
    QString numberText() const;
    const QString &linesTable() const { return lines_.table(); }
    // The line the failed save named (tmp_tempsanad code), 0 when none.
    int failedLine = 0;
    // The last save stopped at the date test: the date box takes the focus in its focus colour.
    bool dateRefused = false;
    // Typing the open voucher's lines.
    VoucherLineEntry entry{};

    // Operations on the list's vouchers (flags 633, 205 and 306, 547, 548). Each asks, writes in
    // one transaction and tells; true when something changed.
    static QString finalCaption(QChar state);    // "قطعي سند F9", "عدم قطعي سند F9", or empty
    bool finalToggle(int number);
    // Deletes the ticked vouchers (or `number` when none is ticked); on tab 4 purges them.
    bool BitBtn3Click(int number, const QList<int> &ticked = {}, int tab = 0);
    bool toOpening(int number, int tab);
    bool fromOpening(int number);
    // "بایگانی اسناد" (flag 206): the saved voucher's pictures, changeable while saving is.
    bool picturesClick();
    // "ورودي اکسل": lines appended from a workbook by the chooser (setting 701) or the preview;
    // the lines held are emptied first when the user says so. A notice while neither is built.
    static QString excelForm();
    bool excelImportClick();
    // "مرتب سازي" (flag 305): every voucher renumbered by date then number.
    bool MoratabSazi();
    // Releases the documents a list of vouchers holds and deletes them, unseen (the automatic voucher).
    bool nullsan(const QList<int> &numbers);

signals:
    void opened();
    void closed();

private:
    bool open(int number, bool forEdit);
    bool fillLines(int number);
    void releaseMark();
    WorkingTable lines_{QStringLiteral("tempsanad")};
};

}

// The window's global instance: empty while it does not exist.
extern QPointer<vouchers::Tsan> san;
