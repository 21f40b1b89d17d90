// Balances and account lookups on the main connection: the stored balances
// of persons, banks, the cash box, incomes, expenses and gold, the account and detail-2 lookups
// with the user's detail-2 permissions, and the direct ledger posting.
#pragma once

#include "core/db/AccountLookups.h"
#include "core/values/Money.h"

#include <QString>

class TAccountServices {
public:
    // Stored balances; false when the statement failed (the caller decides what to tell).
    static bool hesab_kol(int personCode);
    static bool UpdateNamemo_Person(int personCode) { return hesab_kol(personCode); }
    static bool hesab_kol_dar(int incomeCode);
    // Every expense code and row 0; the code is not read.
    static bool hesab_kol_haz(int expenseCode = 0);
    static bool hesab_kol_hazkharid() { return hesab_kol_haz(); }
    static bool hesab_sandog();
    // Every bank except row 0; the code is not read.
    static bool hesab_kol_bank(int bankCode = 0);
    static bool hesab_tala(int personCode);
    // The remainder of a cash box's detail-2 id, or with 0 of the single cash box.
    static Money Sand_Mog(int detail2Id);

    static TTHesabBazargani GetCodeHesabdariWithTypeCode(int role);
    static TTMoein GetCodeMoein(const QString &personCode, int idMoein, int generalId);
    static TTMoein GetNameMoein(const QString &generalNumber, const QString &subsidiaryNumber);
    static bool checkMoein(const QString &idMoein, const QString &personCode);
    static void FindKolMeinTafTaf2(int generalId, int subsidiaryId, int detailId, int detail2Id, QString &text);
    static int GetTaf2CodeForShow(int detail2Id);
    static void find_nametaf2(int detail2Id, QString &text);

    // The other of id and display code of a cash-box detail-2 account; 0 when not found or when
    // the user may not use cash-box detail-2 accounts and a message is asked for.
    static int CofferExchenge(int detail2Id, int displayCode, QString &name, bool showMessage);
    // The logged-in user's default cash box: its detail-2 code and name, filled at login.
    static inline int CofferDefTaf2 = 0;
    static inline QString CofferDefTaf2Text;
    // The same for the other detail-2 accounts; prefix goes before the found name.
    static int Taf2Exchenge(int detail2Id, int displayCode, const QString &personCode, QString &name,
                            const QString &prefix, bool showMessage, bool checkPermission);

    static void FindName(const QString &personCode, QString &text);
    // The two postings below join the caller's unit of work when given one (a save in progress
    // commits or drops them with its own rows); without one each is committed on its own.
    static bool InsertKOL(const QString &codkol, const QString &mah, const QString &noa, const QString &va,
                          const QString &nSanad, const QString &codN, const QString &date1, const QString &sharh,
                          const QString &bed, const QString &bes, const QString &tafCode, Postings::Scope *work = nullptr);

    // The commission line of an older consignment posted, edited or removed, and the consignor's
    // balance refreshed; false when the consignment does not exist or a statement failed.
    static bool hag_aman(int consignmentCode, Postings::Scope *work = nullptr);

    // Whether the customer's credit limits allow the document; a refusal shows
    // "اعتبار کافي نمي باشد" and gives false. nature: 0 settled, 1 debtor, 2 creditor.
    static bool chekEtebar(const QString &personCode, const QString &documentCode, Money chequeAmount, Money cashAmount,
                           const QString &detail2Id, Money totalAmount, quint8 nature);

    // "کاربر گرامي ! امکان استفاده از کدهاي تفصيلي2 نمي باشد"
    static QString detail2Refusal();
};
