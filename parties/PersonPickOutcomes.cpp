/*
 * Maps a caller code to what choosing a person does and to the form that closing enables again,
 * using fixed tables and a few special cases and keeping no state.
 */
#include "parties/PersonPickOutcomes.h"


namespace PersonPickOutcomes {

namespace {

struct ModalCode {
    int code;
    int result;
};
const ModalCode kModal[] = {{11111, 10}, {11113, 11}, {11114, 11}};

// Caller codes and the form the close enables; 1, 57 and 1001 follow setting 484.
struct EnableRow {
    QList<int> codes;
    const char *instance;
};
const EnableRow kEnable[] = {
    {{6}, "chek_d"},          {{10, 111141}, "dar_s"}, {{13}, "dara"},      {{14}, "chek_sa"},
    {{17}, "hav"},            {{21}, "hazen"},         {{30}, "saham"},     {{34}, "g_kh"},
    {{38}, "g_fo"},           {{39}, "g_khk"},         {{46}, "chekaman"},  {{47}, "ges"},
    {{50}, "toli"},           {{73}, "daf"},           {{100}, "Fmain"},    {{102}, "KalaOrderList_FRM"},
    {{103, 104, 106}, "tamirat"}, {{107}, "F_G_Detail_Pishf"}, {{120}, "rephazen"}, {{611}, "barf"},
};

}

PersonPickOutcome outcome(int callerCode, bool registered)
{
    // Modal callers and the lookup are answered before `registered` is looked at, so they need no
    // write-back target.
    for (const ModalCode &m : kModal)
        if (m.code == callerCode)
            return {PersonPickOutcome::ModalResult, m.result};
    if (callerCode == kLookup)
        return {PersonPickOutcome::CodeX, 1};
    // Code 50 does nothing even with a target registered, though closing still enables its form.
    if (callerCode == 50)
        return {PersonPickOutcome::Nothing, 0};
    if (!registered)
        return {PersonPickOutcome::Nothing, 0};
    if (callerCode == 105)
        return {PersonPickOutcome::WriteBackStayOk, 1};
    return {PersonPickOutcome::WriteBack, 2};
}

bool lastNameOnly(int callerCode) { return callerCode == 57 || callerCode == 1001 || callerCode == 611; }

QStringList formsToEnable(int callerCode, bool fastInvoice)
{
    // The flag replaces the table for these three codes; code 6, for example, gives chek_d
    // whatever the flag is.
    if (callerCode == 1 || callerCode == 57 || callerCode == 1001)
        return {fastInvoice ? QStringLiteral("factor_fast") : QStringLiteral("factor")};
    for (const EnableRow &r : kEnable)
        if (r.codes.contains(callerCode))
            return {QString::fromLatin1(r.instance)};
    // A code in no row, such as 999, enables nothing.
    return {};
}

}

