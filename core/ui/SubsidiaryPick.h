// A subsidiary account (moe) as the code lists keep it: read by its id, and chosen through the
// chart window opened as a subsidiary picker (kind Account; the caller code is the chart's mode).
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QWidget>
#include <optional>

struct SubsidiaryAccount {
    int id = 0;               // moe.code
    int number = 0;           // moe.como
    QString name{};           // moe.sharh
    int generalNumber = 0;    // ko.cod
    QString generalName{};    // ko.name
    // "(" general number + subsidiary number ") " general name " - " subsidiary name
    QString display() const;
};

std::optional<SubsidiaryAccount> subsidiaryById(const QSqlDatabase &db, int id);

// Opens the chart window in subsidiary-picker mode `chartMode` (10 warehouses, 5 expenses, 6
// incomes) at the general account number `locateGeneral`; the chosen account, or none.
// `details` false hides the chart's detail lists.
// The chart's pick names the subsidiary by its id: row "idmoein" or "moe1code", else the code.
std::optional<SubsidiaryAccount> pickSubsidiary(int chartMode, int locateGeneral = 0, QWidget *parent = nullptr,
                                                bool details = true);
