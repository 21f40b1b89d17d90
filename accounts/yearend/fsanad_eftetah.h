// The opening voucher window ("ثبت سند افتتاحيه"): the new fiscal year's opening voucher written
// into the open company from the two closing vouchers of the closed year's company. The copy
// (sides swapped, the closing balance account left out, a balancing line on the opening balance
// account) and its rewrite through the voucher writer, which posts the lines, are one
// transaction. The controller works with no window; Tfsanad_eftetahForm is its view.
#pragma once

#include "core/ui/DocumentController.h"

#include <QList>
#include <QPointer>
#include <QString>

class Tfsanad_eftetah : public TDocumentController {
    Q_OBJECT
public:
    explicit Tfsanad_eftetah(QObject *parent = nullptr);

    // The boxes: company codes (digits), their names and years, the date, the closing vouchers'
    // numbers, and the two accounts as ids with their shown numbers and description.
    QString edt_hesab1{}, edt_hesab2{};
    QString lbl_hesab1{}, lbl_hesab2{};
    QString edt_date{};
    QString edt_daraee{}, edt_bedehi{};
    int codeKol_Ekhtetam = 0, Codemoin_Ekhtetam = 0;
    int codeKol_Eftetah = 0, Codemoin_Eftetah = 0;
    QString kolEkhtetam{}, moinEkhtetam{}, lbl_Ekhtetam{};
    QString kolEftetah{}, moinEftetah{}, lbl_Eftetah{};

    // On show: the date preset to today, event 226.
    void FormShow();
    // Leaving a company box: the company's name and fiscal year, or nothing.
    void hesab1Exit();
    void hesab2Exit();
    // Leaving the date box: checked within the fiscal year; a wrong date keeps the focus there.
    bool dateExit();

    // The company list ("..." or "+" in a company box): the rows of the register, the box it fills.
    struct Company {
        int code = 0;
        QString name;
        QString year;
    };
    QList<Company> companies;
    int companyRow = -1;
    bool companyListShown = false;
    void showCompaniesFor1();
    void showCompaniesFor2();
    // "انتخاب", a double click or Enter: the code into the box that opened the list.
    void chooseCompany();
    void hideCompanies();

    // The account buttons: the chart picker in caller mode 6 on account group 12.
    void pickEkhtetam();
    void pickEftetah();

    // F2 "ثبت F2".
    bool btnSaveClick();
    // Esc: the company list hidden when shown, else the window closed.
    void escape();

    bool shown(const QString &name) const;
    QString focused{};
    bool closed = false;
    bool accepted = false;
    // The voucher written by the last save.
    int written = 0;

private:
    void showCompanies(int box);
    QString companyText(const QString &code) const;
    bool companyExists(int code) const;
    bool pickAccount(int &general, int &subsidiary, QString &generalNumber, QString &subsidiaryNumber, QString &description);
    bool refuse(const QString &text, const QString &focus = {});
    bool write(int closed, int opened, int assets, int liabilities);
    int listFor_ = 0;
};

extern QPointer<Tfsanad_eftetah> fsanad_eftetah;
