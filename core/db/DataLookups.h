// The data module's lookups that tell the user when nothing is found (person names, cash boxes,
// detail-2 descriptions) and the handlers of its income-kinds table. They live beside the main
// window because the data module itself shows nothing.
#pragma once

#include <QString>
#include <QVariant>
#include <functional>

class TdataLookups {
public:
    // Tdata.SearchTafzili2: the description of a detail-2 display code under a detail account;
    // an empty result (for a non-empty code) shows "کد تفصيلي 2 را اشتباه وارد کرد".
    static void SearchTafzili2(const QString &detailCode, const QString &detail2Code, QString &text);
    // Tdata.SERACH_NAME: the person's name (or full name) within the user's person groups;
    // "شخصي با اين کد وجود ندارد" and an empty text when there is none.
    static void SERACH_NAME(const QString &personCode, bool withDescription, QString &text);
    // Tdata.SERACH_NAME2: true when the person exists but lies outside the user's groups.
    static bool SERACH_NAME2(const QString &personCode, QString &text, bool withDescription);
    // Tdata.Search_Sandogh: the cash box's Sharh; " صندوقي با اين کد وجود ندارد " otherwise.
    static void Search_Sandogh(const QString &code, QString &text);
    // Tdata.Search_SandoghPishfars: the default cash box, also kept in Sandogh_PishFars.
    static int Search_SandoghPishfars();
    static inline int Sandogh_PishFars = 0;

    // Tdata.l_darCalcFields: isContainLevel of an income code (it has value bands).
    static bool l_darCalcFields(int incomeCode);
    // Tdata.l_darAfterScroll: the other-incomes form, when open, shows that income code's
    // documents and total (a null code does nothing). The form registers the hook.
    static void l_darAfterScroll(const QVariant &incomeCode);
    static inline std::function<void(int incomeCode)> otherIncomesScrolled;
    // The other-incomes list filter for an income code: the filter cut at "and (hasel" and at
    // "hasel", a trailing "and" dropped, then the code's condition added (none for code 0).
    static QString otherIncomesFilter(const QString &filter, int incomeCode);
};
