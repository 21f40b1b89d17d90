// One person as the record form holds it: the typed texts, the ticks and which panels are shown,
// all the save needs. Filled by the form, or by a driver that saves without a window.
#pragma once

#include <QString>

// The payroll columns of an employee (the record's "حقوق و دستمزد" tab).
struct PersonPayroll {
    QString degree, field, bank, shobe;     // the four classification lists' captions
    QString underwrite, thumbprint;         // picture paths, kept as stored
    int typeBime = -1;                      // "خدمات درماني" .. "ندارد"; -1 none chosen
    QString bimeNumber;
    int married = -1;                       // 0 "مجرد", 1 "متاهل"; -1 none chosen
    QString gender;                         // "مرد", "زن" or empty
    QString personnelCode, jobCode, meliat, dateSodor, startWork;
    bool ended = false;                     // "تاریخ پایان کار"
    QString endWork;
    QString children;
};

struct PersonEntry {
    bool isNew = true;            // the code label reads "ثبت نشده"
    QString code;                 // edtcode
    QString oldcode;
    int gcod = 0;                 // the selected group
    int groupMoe = 0;             // its subsidiary account
    int groupCodegtaf = 0;        // its detail-account group
    QString fname, name, cherk, zamin, addres, addres2;
    QString mah_n = QStringLiteral("بي حساب");
    QString man_n = QStringLiteral("0");
    QString pic;                  // path
    QString datestart;
    int l_gey = 1;
    QString memo1;
    QString marketer;             // cod_n
    QString visitorPercent;
    QString marketerTaf2;         // Taf2V_edt
    QString seri;
    QString codeEghtesadi;
    QString codemelli, numbershenasname;
    QString city, province, job;  // captions
    QString moaref, shomareEghtesadi, codeposti, namepedar;
    QString tartavalod = QStringLiteral("1300/01/01");
    QString maryDate;
    QString accountingNumber;
    QString secondCode, shenaseMeli, shomareSabt;
    bool clubMember = false;
    QString clubIntroducer;
    QString clubScore = QStringLiteral("0");
    bool payroll = false;         // "ثبت در حقوق دستمزد"
    PersonPayroll pay;
    bool payrollLoaded = true;    // false while the stored payroll columns could not be read
    bool coding = true;           // "ثبت در کدينگ حسابداري"
    QString codeGTaf;             // detail-account group from the accounts tree
    bool accountsFormOpen = false;

    // Panels shown (the show's visibility rules).
    bool marketerVisible = true;
    bool marketerTaf2Visible = false;
    bool seriesVisible = false;
    bool secondCodeVisible = false;   // setting 691
    bool clubVisible = false;
    bool clubScoreEnabled = true;
    bool currencyVisible = false;
    bool currencyTicked = false;
    QString arzBase;
};
