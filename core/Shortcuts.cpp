/*
 * Turns key presses on the main window into menu actions and runs the box that searches the action
 * captions. TApplicationKeys sees a press first and hands it to ApplicationEvents1ShortCut;
 * keyDown then serves the main window, trying focus and Escape, the function and letter keys, the
 * Ctrl keys and last the two-digit codes. The key tables hold action names, which are looked up
 * only when a key is pressed. A half-typed code waits in g_keyCodeBuffer between presses.
 * TMenuSearch and keyDown share setAreasEnabled, which switches off the rest of the window while
 * search results are shown.
 */
#include "core/Shortcuts.h"
#include "core/db/Connections.h"
#include "core/Fmain.h"
#include "core/FormHooks.h"
#include "core/FmainActions.h"
#include "core/db/Globals.h"
#include "core/DesktopEditor.h"
#include "core/db/Settings.h"
#include "core/ui/FormRegistry.h"
#include "core/db/Permissions.h"
#include "core/ui/Ribbon.h"
#include "core/ui/Icons.h"
#include "core/SidePanels.h"
#include "platform/KeyboardLayout.h"
#include "platform/PhysicalKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The name is resolved by actionByName at the key press, so a name that matches no action is
// passed over there without a message.
struct CodeAction {
    int code;
    const char *action;
};

// Function-key shortcut codes; 103 to 107 depend on the installation (see FormShortCut).
constexpr CodeAction kShortCutCodes[] = {
    {11, "name_ashkhas"}, {13, "moarefi_kala"}, {23, "foroosh_kala"}, {24, "kharid_kala"}, {34, "pardakht"},
    {35, "daryaft"}, {36, "havale_hesabdari"}, {37, "hazineha"}, {38, "chekhaie_pardakhti"},
    {39, "chekhaie_daryafti"}, {45, "fishhaie_naghdi"}, {62, "kardex_anbar"}, {64, "mojudi_anbar"},
    {72, "g_hesab_moshtarian"}, {73, "gardesh_hesab_sandugh"}, {74, "gardesh_hesab_bank"},
    {100, "sefaresh_forush_khodro"}, {101, "sefaresh_kharid_khodro"}, {102, "gholname"}, {108, "darkhast_bilit"},
    {109, "darkhast_hotel"}, {110, "registeri"}, {111, "anbar_bilit"}, {112, "gozareshat"}, {113, "proje"},
    {114, "tarif_hazinehaye_proje"},
};

// Two-digit codes typed on the main window (34 and 35 here are receipt and payment, the
// reverse of the function-key codes, as the actions' hints show them).
constexpr CodeAction kTwoDigitCodes[] = {
    {10, "grooh_ashkhas"}, {11, "name_ashkhas"}, {12, "Grooh_Kala"}, {13, "moarefi_kala"}, {14, "Moarefi_Bank"},
    {15, "tanzim_vahed"}, {16, "moarefi_anbar"}, {17, "daryafti_avaldore"}, {18, "pardakhti_avaldore"},
    {19, "groohhaye_hazineh"}, {20, "groohhaye_Daramad"}, {21, "Sandooghha"}, {22, "formul_tolid"},
    {23, "foroosh_kala"}, {24, "kharid_kala"}, {25, "bargasht_azforoosh"}, {26, "bargasht_azkharid"},
    {27, "pishfactor_forooshkharid"}, {28, "sabt_serial_kala"}, {29, "sanad_tamirat"},
    {30, "havale_enteghali_anbar"}, {31, "daftar_amanati"}, {32, "kasri_ezafebar"}, {34, "daryaft"},
    {35, "pardakht"}, {36, "havale_hesabdari"}, {37, "hazineha"}, {38, "chekhaie_pardakhti"},
    {39, "chekhaie_daryafti"}, {40, "havalehaie_daryafti"}, {41, "havalehaie_pardakhti"},
    {42, "asnad_amanati_daryafti"}, {43, "asnad_amanati_pardakhti"}, {44, "poshtnevisi_chek"},
    {45, "fishhaie_naghdi"}, {46, "karmozd_bank"}, {47, "daramadha"}, {48, "aghsate_daryafti"},
    {49, "aghsate_pardakhti"}, {50, "codehaye_hesabdari"}, {51, "sanad_hesabdari"}, {52, "sanad_hesabdari_otumat"},
    {53, "sanad_ekhtetamie"}, {54, "gardesh_codhaie_hesabdari"}, {55, "daftar_kol"}, {56, "daftar_moein"},
    {57, "daftar_ruzname"}, {58, "tabdil_kala_bekala"}, {59, "tolid_kala"}, {60, "formul_tabdil_yekbechand"},
    {61, "tabdil_yek_bechand"}, {62, "kardex_anbar"}, {63, "kardex_riali_anbar"}, {64, "mojudi_anbar"},
    {65, "mojudi_riali_anbar"}, {66, "mojudi_koli_anbarha"}, {67, "g_serial"}, {68, "g_factorhaye_forush"},
    {69, "g_factorhaye_kharid"}, {70, "factorhaye_forush_hazfshode"}, {71, "factorhaye_kharid_hazfshode"},
    {72, "g_hesab_moshtarian"}, {73, "gardesh_hesab_sandugh"}, {74, "gardesh_hesab_bank"}, {76, "daftar_ruzane"},
    {78, "g_karkard_forushandeha"}, {79, "g_forush_kalayekhas"}, {80, "karkard_forush_kala_ba_ashkhas"},
    {81, "karkard_kharid_kala_ba_ashkhas"}, {82, "daftar_forush_ruzane"}, {83, "g_nemodari"}, {84, "g_factorha"},
    {85, "bardashti_saham_daran"}, {86, "taraznbame_aval_dore"}, {87, "hesab_amalkard_sudzian"},
    {88, "tarazname_dore_amalkard"}, {89, "moshakhasat_sherkat"}, {90, "tanzim_entekhab_sherkat"},
    {91, "karbaran"}, {92, "tanzimat_narmafzar"}, {93, "daftar_telefon"}, {94, "mashin_hesab"},
    {95, "daftar_yadavari"}, {96, "baygani_etelaat"}, {97, "bazyabi_etelaat"}, {98, "karkar_karbaran"},
    {99, "peygiri_ruzane"},
};
// Codes 10 to 99 without 33, 75 and 77 make 87 rows. A row added or dropped must change this
// number too. Typing one of the three unused codes runs nothing and just empties the buffer.
static_assert(std::size(kTwoDigitCodes) == 87);

// Keys that act only while a function-key row exists (any shift state unless marked).
enum class Shift { Any, CtrlOnly, Plain };
struct KeyAction {
    int key;
    Shift shift;
    const char *action;
};
// S and the semicolon stand here twice; their CtrlOnly and Plain rows exclude each other in
// matches, so one press runs one action.
constexpr KeyAction kDeskKeys[] = {
    {Qt::Key_H, Shift::Any, "name_ashkhas"}, {Qt::Key_P, Shift::Any, "havale_hesabdari"},
    {Qt::Key_W, Shift::Any, "gardesh_hesab_sandugh"}, {Qt::Key_N, Shift::CtrlOnly, "daftar_telefon"},
    {Qt::Key_S, Shift::CtrlOnly, "sanad_hesabdari"}, {Qt::Key_S, Shift::Plain, "daramadha"},
    {Qt::Key_Semicolon, Shift::CtrlOnly, "tanzim_entekhab_sherkat"}, {Qt::Key_Semicolon, Shift::Plain, "kardex_anbar"},
};
// Tested in keyDown whether or not a function-key row exists, after kDeskKeys. The two tables
// share no key; one put in both could run two actions on a single press, because the desk loop
// does not return.
constexpr KeyAction kCtrlKeys[] = {
    {Qt::Key_B, Shift::CtrlOnly, "Coding_bazargani"}, {Qt::Key_D, Shift::CtrlOnly, "codhaye_hesabdari_derakhti"},
    {Qt::Key_E, Shift::CtrlOnly, "sanad_eftetahie"}, {Qt::Key_F, Shift::CtrlOnly, "bargasht_azforoosh"},
    {Qt::Key_J, Shift::CtrlOnly, "sanad_tamirat"}, {Qt::Key_O, Shift::CtrlOnly, "sefaresh_kala"},
    {Qt::Key_R, Shift::CtrlOnly, "aghsate_daryafti"}, {Qt::Key_Z, Shift::CtrlOnly, "tanzim_andaze_form"},
    {Qt::Key_Backslash, Shift::CtrlOnly, "pishfactor_forooshkharid"}, {Qt::Key_Apostrophe, Shift::CtrlOnly, "g_serial"},
};

// Between calls this is empty or one digit from 1 to 9: FormKeyPress clears it after a second
// character, a leading 0 or anything that is not a number.
QString g_keyCodeBuffer;

// Runs an action only if the user could choose it now: it must exist, be visible and be enabled.
// The callers here ignore the result, so a key whose action is hidden still counts as used.
bool runIfReady(TFmainActions &actions, const char *name)
{
    QAction *a = actions.actionByName(QString::fromLatin1(name));
    if (!a || !a->isVisible() || !a->isEnabled())
        return false;
    a->trigger();
    return true;
}

// Reaches the action by its row in ActionTable instead of its QAction, so the visible and enabled
// tests of runIfReady are not made here. FormShortCut uses it for the actions chosen by
// SoftwareType.
void runUnchecked(TFmainActions &actions, const char *name)
{
    if (const ActionRow *row = ActionTable::find(name))
        actions.runAction(row->index);
}

bool matches(const KeyAction &k, QKeyEvent *e)
{
    if (PhysicalKeys::latinKey(e) != k.key)
        return false;
    // The keypad flag is dropped so that it cannot spoil the exact comparison with Ctrl. CtrlOnly
    // means Ctrl and no other modifier; Plain means every other state, so a bare S, Shift+S and
    // Ctrl+Shift+S all take the Plain row.
    const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
    switch (k.shift) {
    case Shift::Any: return true;
    case Shift::CtrlOnly: return m == Qt::ControlModifier;
    case Shift::Plain: return m != Qt::ControlModifier;
    }
    return false;
}

int functionKeyRowCount()
{
    QSqlQuery q(mainConnection());
    // The filter must stay the same as in FoundShortCut, which numbers these rows. A failed query
    // gives 0, and keyDown then skips F2 to F12 and kDeskKeys. The count is read again for each
    // press that gets that far, so changed settings work at once.
    q.exec(QStringLiteral("SELECT count(*) FROM setting WHERE code BETWEEN 100 AND 220 AND COALESCE(share, '') <> ''"));
    return q.next() ? q.value(0).toInt() : 0;
}

// Both texts through the Arabic 8-bit code page, so Arabic and Persian yeh and kaf match.
QByteArray codePage(const QString &text)
{
    QStringEncoder encoder("windows-1256");
    // Without this encoder the texts are compared as UTF-8, and the two forms of yeh and kaf are
    // then not folded together.
    if (!encoder.isValid())
        return text.toUtf8();
    QString folded = text;
    // Persian yeh (U+06CC) becomes Arabic yeh (U+064A) and Persian kaf (U+06A9) becomes U+0643, so
    // a caption written with either form gives the same bytes as the typed text.
    folded.replace(QChar(0x06CC), QChar(0x064A)).replace(QChar(0x06A9), QChar(0x0643));
    return encoder.encode(folded);
}

}

namespace Shortcuts {

int FoundShortCut(int n)
{
    QSqlQuery q(mainConnection());
    q.prepare(QStringLiteral("SELECT name FROM setting WHERE code BETWEEN 100 AND 220 AND COALESCE(share, '') <> '' "
                             "ORDER BY code OFFSET ? LIMIT 1"));
    // The offset counts from 0: F5 arrives as n = 4 and skips three rows. An n below 1 is turned
    // away before the query runs, so a negative offset never reaches the database.
    q.addBindValue(n - 1);
    if (n < 1 || !q.exec() || !q.next())
        return 0;
    const QString name = q.value(0).toString();
    // A name such as "23-xyz" gives 23. Without a dash, or with something other than a number
    // before it, the result is 0, for which FormShortCut has neither a case nor a row.
    const int dash = name.indexOf(QLatin1Char('-'));
    return dash < 0 ? 0 : name.left(dash).trimmed().toInt();
}

void FormShortCut(TFmainActions &actions, int code)
{
    // The actions object must be the main window itself: the cast is unchecked, and the insurance
    // test needs the window's ribbon.
    auto *main = static_cast<TFmain *>(&actions);
    const bool insurance = [&] {
        QAction *a = actions.actionByName(QStringLiteral("sabt_bime_name"));
        return a && a->isVisible() && main->Tool_Main_Menu && main->Tool_Main_Menu->Menupage_visible(17)
               && session().InstallationMode == 2;
    }();
    // The first case that holds wins: insurance, then SoftwareType 19 where a gold action is
    // given, then 22, then 11. Code 103 on type 22 without insurance runs tarif_vam; on a type
    // with no branch it runs nothing.
    auto byType = [&](const char *insuranceAction, const char *loan, const char *hall, const char *gold) {
        if (insurance) {
            runIfReady(actions, insuranceAction);
        } else if (gold && session().SoftwareType == 19) {
            runUnchecked(actions, gold);
        } else if (session().SoftwareType == 22) {
            runUnchecked(actions, loan);
        } else if (session().SoftwareType == 11) {
            runUnchecked(actions, hall);
        }
    };
    switch (code) {
    case 103: byType("sabt_bime_name", "tarif_vam", "bazdid", "factor_tala"); return;
    case 104: byType("sodoor_kode_bime", "vam", "gharadad", nullptr); return;
    case 105: byType("karmozd_bazaryab", "zamenin", "analiz", nullptr); return;
    case 106: if (session().InstallationMode == 2) runIfReady(actions, "karmozd"); return;
    case 107: if (session().InstallationMode == 2) runIfReady(actions, "sabt_sherkathaye_bime"); return;
    default: break;
    }
    // Codes 103 to 107 have returned by now. The first matching row ends the search; 0 or an
    // unknown code matches none and does nothing.
    for (const CodeAction &c : kShortCutCodes)
        if (c.code == code) {
            QAction *a = actions.actionByName(QString::fromLatin1(c.action));
            if (a && a->isVisible())
                a->trigger();
            return;
        }
}

void resetKeyCodeBuffer() { g_keyCodeBuffer.clear(); }

int twoDigitCode(const QString &action)
{
    // Searches the table backwards, from name to code. The comparison is case-sensitive, so the
    // spelling in the table, as in Grooh_Kala, has to be met exactly.
    for (const CodeAction &c : kTwoDigitCodes)
        if (action == QLatin1String(c.action))
            return c.code;
    return 0;
}

QString hint(const QString &action, const QString &caption)
{
    // These texts replace the whole hint and are returned before any code is looked up.
    static const QHash<QString, QString> own = {
        {QStringLiteral("codhaye_hesabdari_derakhti"), QStringLiteral("کدهای حسابداري - درختي:ctrl + d")},
        {QStringLiteral("sanad_eftetahie"), QStringLiteral("سند افتتاحيه: ctrl + e")},
        {QStringLiteral("Coding_bazargani"), QStringLiteral("تعاریف کدینگ بازرگانی: ctrl+b")},
        {QStringLiteral("BaskolV2"), QStringLiteral("باسکول ورژن 2")},
    };
    if (const auto it = own.constFind(action); it != own.constEnd())
        return *it;
    // Takes a function key off the end of the caption; one elsewhere in the text stays, because
    // the pattern is tied to the end. For foroosh_kala the caption "X F9" becomes "23: X ", with a
    // space kept at the end.
    static const QRegularExpression keyText(QStringLiteral("\\s+F\\d{1,2}$"));
    const QString text = QString(caption).remove(keyText).trimmed();
    // 28 and 29 are codes the hints do not show.
    const int code = twoDigitCode(action);
    if (code == 0 || code == 28 || code == 29)
        return text;
    return QString::number(code) + QStringLiteral(": ") + text + QLatin1Char(' ');
}

void FormKeyPress(TFmainActions &actions, QChar key)
{
    // Persian and Arabic-Indic digits are digits too.
    if (key.digitValue() >= 0)
        key = QChar(u'0' + key.digitValue());
    // Typing 2 then 3: the first call leaves "2" waiting, the second makes "23", runs foroosh_kala
    // if allowed and empties the buffer. A letter after the 2 makes "2h", which is not a number,
    // so the buffer empties and the next digit starts a new code.
    g_keyCodeBuffer = (g_keyCodeBuffer + key).left(2);
    bool ok = false;
    const int number = g_keyCodeBuffer.toInt(&ok);
    if (g_keyCodeBuffer.size() == 2 && ok) {
        // Three codes are narrowed: 13 needs InstallationMode 1, 5 or 6, and 23 and 24 need 1, 4
        // or 5. A refused code is still used up, as the buffer is cleared below.
        bool allowed = true;
        if (number == 13)
            allowed = session().InstallationMode == 1 || session().InstallationMode == 5 || session().InstallationMode == 6;
        if (number == 23 || number == 24)
            allowed = session().InstallationMode == 1 || session().InstallationMode == 4 || session().InstallationMode == 5;
        for (const CodeAction &c : kTwoDigitCodes)
            if (c.code == number && allowed) {
                runIfReady(actions, c.action);
                break;
            }
    }
    // A leading 0 is dropped, because no code starts with it: after 0 and 7 only the 7 is waiting.
    if (g_keyCodeBuffer.size() == 2 || !ok || number == 0)
        g_keyCodeBuffer.clear();
}

void setAreasEnabled(TFmain &main, bool enabled, bool forEditor)
{
    // Areas that do not exist are null and are skipped. Only the last entry depends on forEditor:
    // the search box when it is true, cxButton17 when it is false.
    QWidget *areas[] = {main.Tool_Main_Menu, main.Side ? main.Side->leftPanel : nullptr, main.Main_Page,
                        main.Side ? main.Side->rightPanel : nullptr,
                        forEditor ? static_cast<QWidget *>(main.MenuSearch ? main.MenuSearch->Edt_Search_menu : nullptr)
                                  : static_cast<QWidget *>(main.cxButton17)};
    for (QWidget *w : areas)
        if (w)
            w->setEnabled(enabled);
}

bool keyDown(TFmain &main, QKeyEvent *event)
{
    TMenuSearch *search = main.MenuSearch;
    TDesktopEditor *editor = main.DeskEditor;
    // While the editor's name field has the focus every key belongs to it, Escape and digits
    // included.
    if (editor && editor->Edt_Desk_Name->hasFocus())
        return false;
    const bool resultsShown = search && search->Pnl_search_M->isVisible();
    if (search && event->key() == Qt::Key_Up && !search->results().isEmpty() && search->results().first()->hasFocus()) {
        search->Edt_Search_menu->setFocus();
        return true;
    }
    // Text typed in the search box must not run letter actions or two-digit codes, so its keys are
    // left alone. A disabled main window takes none either, for example while the reminders form
    // is open.
    if (!main.isEnabled() || (search && search->Edt_Search_menu->hasFocus()))
        return false;
    // Escape closes the innermost thing first: the search results, then the desktop editor, and
    // the main window only when neither is open.
    if (event->key() == Qt::Key_Escape) {
        if (resultsShown) {
            search->cxButton15Click();
            search->Edt_Search_menu->setFocus();
        } else if (editor && editor->isOpen()) {
            editor->Btn_Cancel_DeskClick();
        } else {
            main.close();
        }
        return true;
    }
    // Brings the areas in line with the search panel at each press. With the editor open they are
    // left as they are.
    if (!(editor && editor->isOpen()))
        setAreasEnabled(main, !resultsShown, false);
    bool used = false;
    if (functionKeyRowCount() > 0) {
        // F2 maps to 1 and F12 to 11. The key counts as used even when FoundShortCut returns 0, so
        // a key without a row goes no further.
        if (event->key() >= Qt::Key_F2 && event->key() <= Qt::Key_F12) {
            FormShortCut(main, FoundShortCut(event->key() - Qt::Key_F2 + 1));
            return true;
        }
        // The loop does not return: a plain letter goes on to FormKeyPress, where it clears a
        // half-typed code. The used flag is for presses such as Ctrl+S, which nothing further down
        // handles.
        for (const KeyAction &k : kDeskKeys)
            if (matches(k, event)) {
                runIfReady(main, k.action);
                used = true;
            }
        QToolButton *help = main.Side ? main.Side->cxButton13 : nullptr;
        if (PhysicalKeys::latinKey(event) == Qt::Key_V && help && help->isVisible() && help->isEnabled()) {
            help->click();
            used = true;
        }
    }
    const int place = PhysicalKeys::latinKey(event);
    // Counts as used even when the search box is hidden, so Ctrl+X goes no further in either case.
    if (place == Qt::Key_X && event->modifiers() == Qt::ControlModifier) {
        if (search && search->isVisible())
            search->Edt_Search_menu->setFocus();
        return true;
    }
    if (place == Qt::Key_A && event->modifiers() == Qt::ControlModifier) {
        main.N36Click();
        return true;
    }
    for (const KeyAction &k : kCtrlKeys)
        if (matches(k, event)) {
            runIfReady(main, k.action);
            return true;
        }
    // Every typed character also goes to the two-digit codes (a letter starts them over).
    const QString text = event->text();
    // Text typed with Ctrl is kept out, as are presses that give no printable character, such as
    // the arrows. A printable one is reported as used whether or not it completes a code.
    if (text.size() == 1 && text.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier)) {
        FormKeyPress(main, text.at(0));
        return true;
    }
    return used;
}

std::function<void()> onCtrlL;

namespace {

// F1: the loan calculator with Alt on the car lines, else the desk calculator, which takes
// the open return invoice's difference amount when setting 48 asks for it.
void calculatorKey(TFmain &main, QKeyEvent *event)
{
    // SoftwareType 15 is a car line by itself, 9 only with setting 615. On other types Alt+F1 goes
    // on to the desk calculator.
    const bool carLine = session().SoftwareType == 15 || (TSettings::LoadSettings(615) && session().SoftwareType == 9);
    if (carLine && (event->modifiers() & Qt::AltModifier)) {
        main.openForm("Tmohasebesood", "mohasebesood", 'M');
        return;
    }
    if (!formHooks.showCalculator)
        return;
    QString value;
    TSettings::LoadSettings(48, value);
    // Stays unset unless the return invoice is open, setting 48 is "1" and the label is found, so
    // the hook can tell no amount from an amount of 0. The commas come off a copy of the label's
    // text: "1,250,000" is passed as "1250000".
    std::optional<QString> amount;
    const FormRegistry::Entry *returns = FormRegistry::byInstance(QStringLiteral("barf"));
    QWidget *barf = returns && FormRegistry::holds(*returns) ? FormRegistry::currentView(*returns) : nullptr;
    if (barf && value == QLatin1String("1"))
        if (auto *label = barf->findChild<QLabel *>(QStringLiteral("lbl_mab_ekhtelaf")))
            amount = label->text().remove(QLatin1Char(','));
    formHooks.showCalculator(amount);
}

// The desk calculator while it exists.
QWidget *calculator()
{
    const FormRegistry::Entry *e = FormRegistry::byInstance(QStringLiteral("mash"));
    return e && FormRegistry::holds(*e) ? FormRegistry::currentView(*e) : nullptr;
}

}

void ApplicationEvents1ShortCut(TFmain &main, QKeyEvent *event)
{
    // Ctrl counts as held whenever the Control key is down.
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int place = PhysicalKeys::latinKey(event);
    // Ctrl+L and Ctrl+F1 return at once, so the layout steps at the end do not run for them.
    if (ctrl && place == Qt::Key_L) {
        if (onCtrlL)
            onCtrlL();
        return;
    }
    if (ctrl && event->key() == Qt::Key_F1) {
        if (main.Tool_Main_Menu)
            main.LMDHeaderPanelButton2Click();
        return;
    }
    // F1 pressed in the calculator itself does not call for it again. The null test on
    // calculator() is needed because activeWindow() can be null too, and two nulls would compare
    // as equal.
    if (event->key() == Qt::Key_F1 && !ctrl && !(calculator() && QApplication::activeWindow() == calculator()))
        calculatorKey(main, event);
    if (ctrl && place == Qt::Key_QuoteLeft)
        if (QAction *a = main.actionByName(QStringLiteral("sabt_peygiri")); a && a->isEnabled())
            a->trigger();
    // A two-way switch: 1065 is 429 in hexadecimal, the end of layout name 00000429, so that
    // layout changes to 1033 and any other to 1065. Either permission is enough.
    if (ctrl && (event->modifiers() & Qt::AltModifier) && (Permissions::allowed(509) || Permissions::allowed(406)))
        KeyboardLayout::activateLanguage(KeyboardLayout::activeLayout() == QLatin1String("00000429") ? 1033 : 1065);
    // Checked at every press that gets this far, not just after a switch, so layout 00050429 is
    // replaced at the next key however it became active.
    if (KeyboardLayout::activeLayout() == QLatin1String("00050429"))
        KeyboardLayout::activateLayout(QStringLiteral("00000429"));
}

}

TApplicationKeys::TApplicationKeys(TFmain *main) : QObject(main), main_(main) {}

bool TApplicationKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *key = static_cast<QKeyEvent *>(event);
        // An unaccepted key press travels up to the window, through this filter each time.
        const bool again = event == last_ && key->timestamp() == lastStamp_ && key->key() == lastKey_;
        // The address alone does not identify a press, as a later event can have the same one; the
        // timestamp and key tell them apart. last_ is only compared, never followed, because the
        // event it points to may be gone.
        if (!again) {
            last_ = event;
            lastStamp_ = key->timestamp();
            lastKey_ = key->key();
            Shortcuts::ApplicationEvents1ShortCut(*main_, key);
        }
    }
    // The press is not taken here: the base filter lets it pass, so the focused widget still
    // receives it.
    return QObject::eventFilter(watched, event);
}

TMenuSearch::TMenuSearch(TFmainActions *actions, QWidget *parent) : QWidget(parent), actions_(actions)
{
    setObjectName(QStringLiteral("menuSearch"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    Edt_Search_menu = new QLineEdit(this);
    Edt_Search_menu->setObjectName(QStringLiteral("Edt_Search_menu"));
    Edt_Search_menu->setMaxLength(50);
    Edt_Search_menu->setPlaceholderText(QStringLiteral("جستجو در کليه منو ها  (Ctrl+x)"));
    Edt_Search_menu->setMaximumWidth(260);
    Edt_Search_menu->installEventFilter(this);
    column->addWidget(Edt_Search_menu);
    Pnl_search_M = new QWidget(this);
    Pnl_search_M->setObjectName(QStringLiteral("Pnl_search_M"));
    auto *panelColumn = new QVBoxLayout(Pnl_search_M);
    auto *scroll = new QScrollArea(Pnl_search_M);
    // Created without a parent; setWidget hands it to the scroll area. The area does not resize
    // it, because Edt_Search_menuChange sets its size from the number of results.
    Pnl_search_Menu = new QWidget;
    Pnl_search_Menu->setObjectName(QStringLiteral("Pnl_search_Menu"));
    scroll->setWidget(Pnl_search_Menu);
    scroll->setWidgetResizable(false);
    scroll->setMinimumHeight(150);
    panelColumn->addWidget(scroll);
    cxButton15 = new QToolButton(Pnl_search_M);
    cxButton15->setObjectName(QStringLiteral("cxButton15"));
    cxButton15->setText(QStringLiteral("انصراف  Esc"));
    panelColumn->addWidget(cxButton15);
    column->addWidget(Pnl_search_M);
    Pnl_search_M->hide();
    // textChanged is sent for typing and for clear() alike, so emptying the box either way also
    // removes the results and hides the panel.
    connect(Edt_Search_menu, &QLineEdit::textChanged, this, &TMenuSearch::Edt_Search_menuChange);
    connect(cxButton15, &QToolButton::clicked, this, &TMenuSearch::cxButton15Click);
}

QList<QToolButton *> TMenuSearch::results() const
{
    // The buttons come back in the order they were created, so first() is the top one, which the
    // Up and Down keys rely on.
    return Pnl_search_Menu->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly);
}

void TMenuSearch::setAreasEnabled(bool enabled)
{
    Shortcuts::setAreasEnabled(*static_cast<TFmain *>(actions_), enabled, false);
}

void TMenuSearch::Edt_Search_menuChange()
{
    // The old buttons are deleted at once, so results() and the numbered object names cover only
    // the new hits.
    qDeleteAll(results());
    auto *main = static_cast<TFmain *>(actions_);
    const QString text = Edt_Search_menu->text().trimmed();
    const QByteArray needle = codePage(text);
    int hits = 0;
    QSqlQuery q(mainConnection());
    // Finds the ribbon page of an action. action_index counts from 1 and ActionList1 from 0, hence
    // the - 1. The query is prepared once and run with a fresh value for each matching caption.
    q.prepare(QStringLiteral("SELECT m.index_main_menu, b.image_index FROM btn_menu b "
                             "JOIN group_menu g ON g.srl_group_menu = b.srl_group_menu "
                             "JOIN main_menu m ON m.srl_main_menu = g.srl_main_menu WHERE b.action_index - 1 = ? LIMIT 1"));
    if (!text.isEmpty()) {
        for (int i = 0; i < actions_->ActionList1.size(); ++i) {
            // These tests come first, so the database is asked only about usable actions whose
            // caption contains the typed text. An action without a menu row, or on a page that is
            // not shown, is left out of the results.
            QAction *a = actions_->ActionList1.at(i);
            if (!a->isVisible() || !a->isEnabled() || !codePage(a->text()).contains(needle))
                continue;
            q.addBindValue(i);
            if (!q.exec() || !q.next())
                continue;
            const int page = q.value(0).toInt() - 1;
            if (!main->Tool_Main_Menu || !main->Tool_Main_Menu->tabShown(page))
                continue;
            auto *button = new TRibbonButton(a, Icons::forName(a->objectName()), 186, Pnl_search_Menu);
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            button->setObjectName(QStringLiteral("GLBTN_Menu_%1").arg(hits));
            // Rows are 36 high after a margin of 2: three hits sit at 2, 38 and 74, and the list
            // needs a height of 110.
            button->setGeometry(2, 2 + 36 * hits, 186, 36);
            button->setFocusPolicy(Qt::TabFocus);
            button->installEventFilter(this);
            button->show();
            ++hits;
        }
    }
    Pnl_search_Menu->resize(190, qMax(36 * hits + 2, Pnl_search_Menu->parentWidget()->height() + 5));
    // Spaces alone were trimmed away and count as an empty box. Real text closes the desktop
    // editor first; the areas are switched last, so they end up following the search.
    if (!text.isEmpty() && main->DeskEditor && main->DeskEditor->isOpen())
        main->DeskEditor->Btn_Cancel_DeskClick();
    Pnl_search_M->setVisible(!text.isEmpty());
    setAreasEnabled(text.isEmpty());
}

void TMenuSearch::cxButton15Click()
{
    // The panel and areas are set here because clear() on an empty box sends no change. With text
    // in the box it does, and Edt_Search_menuChange then removes the buttons.
    Pnl_search_M->hide();
    setAreasEnabled(true);
    Edt_Search_menu->clear();
}

bool TMenuSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edt_Search_menu && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Escape empties the box first and leaves it only when it is already empty. It has to be
        // consumed: once the focus has moved, keyDown would no longer see the box focused and
        // could go on to close the main window.
        if (key->key() == Qt::Key_Escape) {
            if (!Edt_Search_menu->text().isEmpty())
                Edt_Search_menu->clear();
            else
                focusPreviousChild();
            return true;
        }
        if (key->key() == Qt::Key_Down && Pnl_search_M->isVisible() && !results().isEmpty()) {
            results().first()->setFocus();
            return true;
        }
    }
    // Up leaves the list only from its first button; on the others the key keeps its normal
    // effect.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Up
        && !results().isEmpty() && watched == results().first()) {
        Edt_Search_menu->setFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
