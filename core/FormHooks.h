// What the main window asks of the long-lived forms that other subsystems own. Each subsystem's
// registration function (called from app/) fills its own entries; an empty entry does nothing.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

struct FormHooks {
    // The login form (settings): shown without waiting over the disabled main window.
    std::function<void()> showLogin;
    // The persons list (parties): its search text emptied; its size fitted to the main window.
    std::function<void()> clearPersonsSearch;
    std::function<void()> refitPersonsList;
    // The backup form (companies), shown modally with its success notice before the exit question.
    std::function<void()> backupBeforeExit;
    // The reminders form (messaging), created when missing, set to a solar day and returned
    // unshown; null when there is none.
    std::function<QWidget *(const QString &solarDate)> remindersAt;
    // After a login of a user with the reminder book's flag: the reminders form shown without
    // waiting when anything falls due, nothing otherwise.
    std::function<void()> remindersAfterLogin;
    // The desk calculator (settings) shown, created when missing; an amount goes into its display.
    std::function<void(const std::optional<QString> &amount)> showCalculator;
    // The command "sabt_paygere" (messaging): the follow-up editor for a person, shown without
    // waiting, or the person put into the one already shown; false when it cannot be opened.
    std::function<bool(const QString &personCode)> sabtPaygere;
    // The fiscal-year label "سال مالي" (companies): the picture guide to a new fiscal year, shown
    // without waiting.
    std::function<void()> fiscalYearHelp;
};

extern FormHooks formHooks;
