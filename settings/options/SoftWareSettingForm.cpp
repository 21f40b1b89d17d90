/*
 * Turns the settings catalogue into a tabbed window. The constructor walks the catalogue's pages
 * and options, writes a flat list of control declarations and hands it to TBoundView::build.
 * Declarations refer to their panel and neighbour by name, and their lambdas read and write the
 * controller by name too, so the window keeps no copy of the settings. After the build, widgets
 * are looked up by name to get their limits, validators and key handling. FormShow runs the
 * controller's FormShow first, then refreshes the view and sets which pages can be seen.
 */
#include "settings/options/SoftWareSettingForm.h"
#include "settings/options/SettingActionViews.h"
#include "settings/options/SettingListViews.h"
#include "settings/options/SettingsCatalogue.h"
#include "core/ui/KeyFilter.h"
#include "core/ui/ScreenFit.h"
#include "settings/options/CodeFields.h"
#include "settings/options/SettingRules.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QHash>
#include <QSet>
#include <QSignalBlocker>
#include <QTabWidget>

using SettingsCatalogue::Form;
using SettingsCatalogue::Option;

namespace {

// Options side by side on a page: three columns of caption and control.
constexpr int kColumns = 3;

// Rule rows shown as two radio buttons, as a box with its code edit, or as a box.
// A radio pair sits in a group of its own (so that one pair's buttons never clear another's).
struct Pair { const char *title, *first, *second; };
// Keyed by option code. The first caption goes on the button named after the option, the second on
// the one named by its secondName(); an empty title gives the group no heading text.
const QHash<int, Pair> kRadioPairs = {
    {33, {"", "انبار پيش فرض", "انبار موجودي دار"}},
    {49, {"محاسبه قيمت خريد", "مبلغ خالص", "ميانگين"}},
    {302, {"", "ثبت اختياري", "ثبت اجباري"}},
    {321, {"جستجو در اشخاص بر اساس", "همسان", "مشابه"}},
    {323, {" تخفيف سطر به سطر کالا ", "درصد", "مبلغ"}},
    {369, {"", "اجباري", "اختياري"}},
    {384, {"روش", "ادواري", "دائمي"}},
    {408, {"", "اجباري", "اختياري"}},
    {413, {"محاسبه مبلغ کل", "اعشاري", "گرد شده"}},
    {415, {"", "اجباري", "اختياري"}},
    {692, {"", "به صورت روش جدید", "به صورت روش قدیمی"}},
};
// Captions the rules rename or hide on their own, by their control.
const QHash<QString, QString> kNamedCaptions = {
    {QStringLiteral("user_name_portal"), QStringLiteral("lbl_user_name")},
    {QStringLiteral("password_portal"), QStringLiteral("lbl_pass_site")},
    {QStringLiteral("cmb_type_auth"), QStringLiteral("lbl_type_auth")},
    {QStringLiteral("edt_Tarazoo_ratio"), QStringLiteral("lbl_tarazoo_ratio")},
};
const QSet<int> kBoxWithCode = {341, 512, 513, 553, 600};
// Drawn as check boxes whatever their catalogue form, and kept on the page even when the option is
// marked WrittenOnly.
const QSet<int> kRuleBoxes = {58, 59, 60, 61, 62, 63, 473, 547};
// Lists the form fills when it shows: print layouts, printers, styles.
const QSet<int> kFilledLists = {37, 45, 438, 537, 540, 543, 46, 47, 50, 544, 548, 549, 609};

// FormShow rebuilds this name from the tab's text to ask the controller about the page, so the
// "page:" prefix must stay the same in both places.
QString pageName(const SettingsCatalogue::Page &p) { return QStringLiteral("page:") + p.titleText(); }

// A code edit of the controller's text `name`, in the cell of `beside`.
bound::Decl editBeside(TSoftWareSetting_FRM *f, const QString &name, const QString &panel, const QString &beside)
{
    bound::Decl e;
    e.kind = bound::Kind::Edit;
    e.name = name;
    e.panel = panel;
    e.beside = beside;
    e.read = [f, name] { return f->text(name); };
    e.write = [f, name](const QString &t) { f->setText(name, t); };
    return e;
}

// A code field's picker button and the name its check shows, beside its edit.
QList<bound::Decl> codeFieldBeside(TSoftWareSetting_FRM *f, const QString &edit, const QString &panel)
{
    // The click lambda below keeps this pointer, so the entry must stay in place as long as the
    // form lives. A name that is no code field gives an empty list, which lets callers pass option
    // names without checking them first.
    const CodeFields::Field *field = CodeFields::find(edit);
    if (!field)
        return {};
    QList<bound::Decl> out;
    if (field->pick != CodeFields::Pick::None && field->pick != CodeFields::Pick::Detail2) {
        bound::Decl b;
        b.kind = bound::Kind::Button;
        b.name = QStringLiteral("btn_") + edit;
        b.text = QStringLiteral("...");
        b.flags = bound::NoFocus;
        b.panel = panel;
        b.beside = edit;
        b.click = [f, field] { CodeFields::pick(*f, *field); };
        out << b;
    }
    // The test looks at the caption's first character, so the pointer must not be null; an empty
    // caption means no label. The label has no write step, it just shows the controller's text of
    // that name.
    if (*field->caption && edit != QLatin1String("C446Taf2_edt")) {
        const QString caption = QString::fromLatin1(field->caption);
        bound::Decl l;
        l.kind = bound::Kind::Label;
        l.name = caption;
        l.panel = panel;
        l.beside = edit;
        l.read = [f, caption] { return f->text(caption); };
        out << l;
    }
    return out;
}

}

// Declarations are gathered page by page, build() makes the widgets, and the named() lookups have
// to come after it. A lookup that finds nothing, or another widget type, is skipped, so an option
// missing from the catalogue does not break the wiring.
TSoftWareSetting_FRMForm::TSoftWareSetting_FRMForm(TSoftWareSetting_FRM &c, QWidget *parent) : TBoundForm(c, parent)
{
    setObjectName(QStringLiteral("SoftWareSetting_FRM"));
    setWindowTitle(QStringLiteral("تنظيمات نرم افزار"));
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    QList<bound::Decl> decls;
    bound::Decl tabs;
    tabs.kind = bound::Kind::Widget;
    tabs.name = QStringLiteral("PageControl1");
    tabs.widget = pages_;
    tabs.rowStretch = 1;
    decls << tabs;
    TSoftWareSetting_FRM *f = &controller;
    for (const SettingsCatalogue::Page *p : SettingsCatalogue::pages()) {
        bound::Decl page;
        page.kind = bound::Kind::Panel;
        page.name = pageName(*p);
        page.text = p->titleText();
        page.panel = QStringLiteral("PageControl1");
        page.flags = bound::Plain;
        decls << page;
        // The list controls gets its grid cells from the column arithmetic further down; inner
        // holds what already has a cell inside a radio group and must bypass it.
        QList<bound::Decl> controls, inner;
        for (std::size_t i = 0; i < p->count; ++i) {
            const Option &o = p->rows[i];
            // WrittenOnly options survive when their form is Flag or their code is in kRuleBoxes;
            // connection options and code 545 are dropped in any case.
            if (o.form == Form::Connection || o.code == 545
                || (o.has(SettingsCatalogue::When::WrittenOnly) && o.form != Form::Flag && !kRuleBoxes.contains(o.code)))
                continue;
            const QString name = o.name();
            bound::Decl d;
            d.name = name;
            d.panel = page.name;
            // A description that names the chosen item ("@item") is no caption.
            const QString share = o.shareText() == QLatin1String("@item") ? QString() : o.shareText();
            const QString caption = o.captionText().isEmpty() ? share : o.captionText();
            // The first matching branch decides the control: box, radio pair, list, and otherwise
            // a plain edit. A code listed in two of the sets above would take the earlier branch.
            if (o.isCheck() || kRuleBoxes.contains(o.code) || kBoxWithCode.contains(o.code)) {
                d.kind = bound::Kind::Check;
                d.text = caption;
                d.isOn = [f, name] { return f->ticked(name); };
                d.turn = [f, name](bool on) { f->setTicked(name, on); };
                d.click = [] {};   // the tick's rules ran in turn; the step shows what they changed
            } else if (kRadioPairs.contains(o.code)) {
                // A radio pair: its group, and two buttons in it, each its own tick.
                const Pair pair = kRadioPairs.value(o.code);
                const QString second = o.secondName();
                const QString group = QStringLiteral("group:") + name;
                bound::Decl g;
                g.kind = bound::Kind::Panel;
                g.name = group;
                g.panel = page.name;
                g.text = QString::fromUtf8(pair.title);
                controls << g;
                bound::Decl a;
                a.kind = bound::Kind::Radio;
                a.name = name;
                a.panel = group;
                a.row = 0;
                a.column = 0;
                a.text = QString::fromUtf8(pair.first);
                a.isOn = [f, name] { return f->ticked(name); };
                // choose() gets the name of the picked button first and its partner second; the
                // other button passes the two swapped. The bool is not used.
                a.turn = [f, name, second](bool) { f->choose(name, second); };
                a.click = [] {};
                if (SettingRules::upDownRadios().contains(name))
                    a.flags |= bound::UpDown;
                bound::Decl b = a;
                b.name = second;
                b.column = 1;
                b.text = QString::fromUtf8(pair.second);
                b.isOn = [f, second] { return f->ticked(second); };
                b.turn = [f, name, second](bool) { f->choose(second, name); };
                // b began as a copy of a, so its flags are assigned afresh; otherwise it would
                // inherit UpDown from the first button.
                b.flags = SettingRules::upDownRadios().contains(second) ? bound::UpDown : 0u;
                inner << a << b;
                // Option 33 has a code edit as third item in its group, at column 2 after the
                // buttons at 0 and 1. It has a cell of its own, hence the empty beside, while a
                // picker or name label would attach to it.
                if (o.code == 33) {
                    bound::Decl e = editBeside(f, QStringLiteral("AnbarFact_EDT"), group, QString());
                    e.row = 0;
                    e.column = 2;
                    inner << e << codeFieldBeside(f, e.name, group);
                }
                // The group is already in controls, so the common steps after the branches, which
                // add d and its neighbours, must not run for a pair.
                continue;
            } else if (o.isChoice() || !o.itemTexts().isEmpty() || kFilledLists.contains(o.code)) {
                d.kind = bound::Kind::Combo;
                d.caption = caption;
                d.captionName = kNamedCaptions.value(name);
                // These lists are read and set by position, so their items are fixed. The others
                // work by text: the controller supplies the items, and the user may type a value
                // that is not in the list.
                if (o.form == Form::Index || o.form == Form::IndexPlus1 || o.code == 475 || o.code == 530) {
                    d.fixedItems = o.itemTexts();
                    d.index = [f, name] { return f->index(name); };
                    d.choose = [f, name](int i) { f->setIndex(name, i); };
                } else {
                    d.flags |= bound::Editable;
                    d.items = [f, name] { return f->items(name); };
                    d.read = [f, name] { return f->text(name); };
                    d.write = [f, name](const QString &t) { f->setText(name, t); };
                }
            } else {
                d.kind = bound::Kind::Edit;
                d.caption = caption;
                d.captionName = kNamedCaptions.value(name);
                if (o.form == Form::Integer)
                    d.flags |= bound::Digits;
                d.read = [f, name] { return f->text(name); };
                d.write = [f, name](const QString &t) { f->setText(name, t); };
            }
            controls << d;
            // The code edit of a box-with-code option sits beside its box.
            if (kBoxWithCode.contains(o.code))
                controls << editBeside(f, o.secondName(), page.name, name);
            for (const QString &edit : {name, o.secondName()})
                controls << codeFieldBeside(f, edit, page.name);
            // The default-additions buttons sit beside their boxes.
            for (const SettingRules::AdditionsButton &ab : SettingRules::additionsButtons())
                if (name == QLatin1String(ab.beside)) {
                    bound::Decl b;
                    b.kind = bound::Kind::Button;
                    b.name = QString::fromLatin1(ab.button);
                    b.text = QStringLiteral("...");
                    b.tip = QString::fromUtf8(ab.tip);
                    b.flags = bound::NoFocus;
                    b.panel = page.name;
                    b.beside = name;
                    b.click = [f, open = ab.open] { open(*f); };
                    controls << b;
                }
        }
        // The page's action buttons (SettingActions), after its options.
        controls << SettingActionViews::buttons(*f, p->titleText(), page.name);
        // Columns filled top to bottom: a radio pair and a box's edit stay together.
        int placed = 0;
        // Division rounded up: 7 controls give (7 + 2) / 3 = 3 per column, so items 0 to 2 fall in
        // column 0, 3 to 5 in column 1 and 6 in column 2. Rounding down would give 2 and push the
        // last item into a fourth column.
        const int perColumn = (int(controls.size()) + kColumns - 1) / kColumns;
        for (bound::Decl &d : controls) {
            if (!d.beside.isEmpty()) {
                decls << d;
                continue;
            }
            const int column = placed / std::max(1, perColumn);
            d.row = placed % std::max(1, perColumn);
            // Each option column spans two grid columns, caption then control, so option column 1
            // starts at grid column 2. Controls without a caption, such as boxes and radio groups,
            // cover both.
            d.column = column * 2;
            if (d.caption.isEmpty())
                d.columnSpan = 2;
            ++placed;
            decls << d;
        }
        // Appended after controls, so a group panel stands in the list ahead of the buttons and
        // edits that name it as their panel.
        decls << inner;
        decls << SettingListViews::grids(*f, p->titleText(), page.name, this);
    }
    decls << SettingActionViews::extraPages(*f, this);
    bound::Decl save;
    save.kind = bound::Kind::Button;
    save.name = QStringLiteral("save_BTN");
    save.text = QStringLiteral("ذخيره  F2");
    save.panel = QStringLiteral("#bar");
    save.keys << Qt::Key_F2;
    save.click = [f] { f->save_BTNClick(); };
    bound::Decl close = save;
    close.name = QStringLiteral("close_BTN");
    close.text = QStringLiteral("خروج  Esc");
    close.keys = {Qt::Key_Escape};
    close.click = [f] { f->FormKeyDown(Qt::Key_Escape); };
    decls << save << close;
    TBoundView::build(decls);

    // Done before currentChanged is connected, so opening on the first page does not run
    // PageControl1Change.
    pages_->setCurrentIndex(0);
    // A refused save brings the page of its field forward before the field takes the focus.
    afterRefresh_ << [this] {
        for (int i = 0; i < pages_->count(); ++i)
            if (pages_->tabText(i) == controller.activePage && pages_->currentIndex() != i) {
                // Without the blocker the switch would emit currentChanged and run
                // PageControl1Change from inside a refresh.
                const QSignalBlocker quiet(pages_);
                pages_->setCurrentIndex(i);
            }
    };
    // The captions a rule renames.
    afterRefresh_ << [this] {
        for (const QString &label : kNamedCaptions)
            if (auto *l = qobject_cast<QLabel *>(named(label)); l && !controller.text(label).isEmpty())
                l->setText(controller.text(label));
    };
    connect(pages_, &QTabWidget::currentChanged, this, [this](int i) {
        const QString title = pages_->tabText(i);
        act([this, title] { controller.PageControl1Change(title); });
    });
    // Code fields: their limits, their check on leaving, their picker keys.
    for (const CodeFields::Field &field : CodeFields::all()) {
        auto *e = qobject_cast<QLineEdit *>(named(QString::fromLatin1(field.edit)));
        if (!e)
            continue;
        if (field.maxLength > 0)
            e->setMaxLength(field.maxLength);
        // The address of the table entry, kept by the lambdas below; the list behind all() must
        // therefore not move or be destroyed while the form lives.
        const CodeFields::Field *cf = &field;
        connect(e, &QLineEdit::editingFinished, this, [this, cf] { act([this, cf] { CodeFields::exit(controller, *cf); }); });
        // Returning true swallows the key once the picker has been opened; other keys go on to the
        // edit. The filter is created with the edit as its owner.
        e->installEventFilter(new KeyFilter(e, [this, cf](QKeyEvent *k) {
            if (!CodeFields::opensPicker(*cf, k->key(), k->modifiers()))
                return false;
            act([this, cf] { CodeFields::pick(controller, *cf); });
            return true;
        }));
    }
    // Enter moves on in the option boxes (whatever the form's own Enter does elsewhere).
    for (const QString &name : SettingRules::enterMovesOn())
        if (QWidget *w = named(name))
            bindWidgetKey(w, Qt::Key_Return, [this] { focusNextChild(); });
    // The print slots' copies: an empty or zero count becomes 1 on leaving.
    for (const QString &copies : SettingRules::copiesEdits())
        if (auto *e = qobject_cast<QLineEdit *>(named(copies)))
            connect(e, &QLineEdit::editingFinished, this, [this, copies] { act([this, copies] { SettingRules::leave(controller, copies); }); });
    for (const auto &[edit, pattern] : SettingRules::typedPatterns())
        if (auto *e = qobject_cast<QLineEdit *>(named(edit)))
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
    SettingActionViews::attach(*this);
    SettingListViews::attach(*this);
    for (const char *secret : {"edtPasswordDestination", "password_portal"})
        if (auto *e = qobject_cast<QLineEdit *>(named(QString::fromUtf8(secret))))
            e->setEchoMode(QLineEdit::Password);
}

void TSoftWareSetting_FRMForm::FormShow()
{
    resize(ScreenFit::room(this).boundedTo(QSize(1340, 700)));
    // The controller goes first so that the refresh and the tab states below read what its
    // FormShow has set.
    controller.FormShow();
    TBoundView::FormShow();
    refresh();
    for (int i = 0; i < pages_->count(); ++i) {
        const QString name = QStringLiteral("page:") + pages_->tabText(i);
        pages_->setTabVisible(i, controller.shown(name));
        pages_->setTabEnabled(i, controller.enabled(name));
    }
}

void TSoftWareSetting_FRMForm::done(int result)
{
    controller.FormClose();
    TBoundForm::done(result);
}

// The prefix is cut off to find the control a name belongs to: 6 characters for "group:", 4 for
// "btn_". Both names must be shown, so hiding an edit also hides its picker. A btn_ name with no
// code field behind it is asked about as it stands.
bool TSoftWareSetting_FRMForm::controlShown(const QString &name) const
{
    // A radio pair's group goes with its first button; a code field's button with its edit.
    if (name.startsWith(QLatin1String("group:")))
        return controller.shown(name) && controller.shown(name.mid(6));
    if (name.startsWith(QLatin1String("btn_")) && CodeFields::find(name.mid(4)))
        return controller.shown(name) && controller.shown(name.mid(4));
    return controller.shown(name);
}
