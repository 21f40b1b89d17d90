/*
 * Ties an SMS panel's number, 0 to 16, to its caption, its run rule, two flags and the client that
 * sends for it. A caption's position in the list is that number, and the switches in ruleOf and
 * make repeat it by hand, so the three must agree. registerPanels passes make to the core's
 * registry under each number.
 */
#include "messaging/sms/PanelCatalogue.h"
#include "messaging/sms/RestPanels.h"
#include "messaging/sms/SendSmsWS_niazpardazsms.h"
#include "messaging/sms/SoapPanels.h"

namespace PanelCatalogue {

const QStringList &captions()
{
    // Add a caption at the end: one inserted earlier shifts the index of those after it, and a
    // stored setting would then mean another panel.
    static const QStringList list{
        QStringLiteral("پيامکفا"),
        QStringLiteral("پيشگامان انفورماتيک"),
        QStringLiteral("ecosms"),
        QStringLiteral("قاصدک"),
        QStringLiteral("تهران پنل"),
        QStringLiteral("niazpardaz-sms"),
        QStringLiteral("SMSIR"),
        QStringLiteral("نگرش پیامک"),
        QStringLiteral("pdrCo"),
        QStringLiteral("نیک اس ام اس"),
        QStringLiteral("رایگان اس ام اس"),
        QStringLiteral("ملی پیامک (پیامک پنل)-api"),
        QStringLiteral("ملی پیامک (پیامک پنل)-rest"),
        QStringLiteral("پیام رسان "),
        QStringLiteral("کاوه نگار"),
        QStringLiteral("فراز اس ام اس"),
        QStringLiteral("های اس ام اس"),
    };
    return list;
}

Rule ruleOf(int panel)
{
    switch (panel) {
    case 0: case 1: case 2: return Rule::Batch;
    case 4: case 15: return Rule::AllLogged;
    case 5: case 8: case 9: case 11: case 16: return Rule::Stop;
    case 3: case 6: case 10: case 13: case 14: return Rule::Stay;
    case 7: case 12: return Rule::Ask;
    default: return Rule::None;
    }
}

bool showsErrorTextToo(int panel) { return panel != 5 && panel != 8; }

// The clients of these four send user_pas as the key and do not read user_code.
bool usesApiKey(int panel) { return panel == 3 || panel == 6 || panel == 13 || panel == 14; }

std::unique_ptr<SmsPanelClient> make(int panel)
{
    switch (panel) {
    case 0: case 2: return std::make_unique<samWSDLPortType>(panel);
    case 1: return std::make_unique<API_SMSServerPortType>();
    case 3: return std::make_unique<TGhasedakPanel>();
    case 4: case 15: return std::make_unique<smsserverPortType>(panel);
    case 5: return std::make_unique<TNiazpardazPanel>();
    case 6: return std::make_unique<TSmsIrPanel>();
    case 7: case 12: return std::make_unique<TNegareshPanel>(panel);
    case 8: return std::make_unique<SMSservice5000Soap>();
    case 9: return std::make_unique<INiksmsWebservice>();
    case 10: return std::make_unique<TRayeganPanel>();
    case 11: return std::make_unique<SendSoap>();
    case 13: return std::make_unique<TPayamResanPanel>();
    case 14: return std::make_unique<TKavehNegarPanel>();
    case 16: return std::make_unique<THiSmsPanel>();
    // A number outside 0 to 16 gives nullptr, so test the result before use.
    default: return nullptr;
    }
}

void registerPanels()
{
    // The bound is the last caption's index; a panel added to the switches alone stays
    // unregistered.
    for (int panel = 0; panel <= 16; ++panel)
        SmsPanels::add(panel, &make);
}

}
