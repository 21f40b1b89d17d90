/*
 * Builds the person record's window over its controller: three tabs of fields, six detail grids, a
 * note box and pictures. The build table binds the plain fields; the notes, grids, pictures and
 * tab positions are moved by the code around it. Notes go to the controller through afterTake_,
 * and showState brings notes, tabs, grids, focus and pictures back after a refresh. The grids
 * check their rows through rule functions, which may change the row and return a message.
 * eventFilter adds the key limits, the focus colour and the lists' exit steps.
 */
#include "parties/TForm2Form.h"
#include "parties/PersonPayroll.h"

#include "core/db/Connections.h"
#include "core/db/Globals.h"
#include "core/db/Permissions.h"
#include "core/ui/Captions.h"
#include "core/ui/Pickers.h"
#include "parties/DetailGrid.h"
#include "parties/PersonDetailRows.h"

#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <tuple>

namespace {
namespace rowsOf = PersonDetailRows;

// Reads the first character without a test, so the text must not be empty. Only ASCII digits
// count: a Persian digit such as ۵ gives false.
bool typedDigit(const QKeyEvent *k) { return k->text().at(0) >= QLatin1Char('0') && k->text().at(0) <= QLatin1Char('9'); }
}

// Works in a fixed order. Widgets placed through widget() are made before build; masks, widths and
// key bindings come after it, because named has to find the controls; and the hooks are filled
// before the closing refresh, so showState can take part in it.
TForm2Form::TForm2Form(TForm2 &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = TForm2;
    using G = DetailGrid;
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("اطلاعات اشخاص"));
    focusMode_ = bound::Focus::Off;

    tabs = new QTabWidget(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setMaximumHeight(60);
    Image1 = new QLabel(this);
    Image1->setFixedSize(160, 160);
    Image1->setFrameShape(QFrame::Box);
    // The field list and the heading list run in parallel, so a column added to one needs the same
    // place in the other.
    Tel_DBG = new DetailGrid(rowsOf::kPhones, {G::Kind, G::Comment, G::Sms},
                             {QStringLiteral("نوع"), QStringLiteral("شرح"), QStringLiteral("ارسال پيامک")}, this);
    Relation_DBG = new DetailGrid(rowsOf::kContacts, {G::Comment}, {QStringLiteral("نام شخص")}, this);
    MaxCredit_dbg = new DetailGrid(rowsOf::kCredit, {G::Number, G::Kind, G::Cash, G::Cheque, G::Total},
                                   {QStringLiteral("کد"), QStringLiteral("شرح"), QStringLiteral("اعتبار نقدي"),
                                    QStringLiteral("اعتبار چکي"), QStringLiteral("اعتبار کلي")},
                                   this);
    // The heading tells what a cell holds, not the field's name: here Kind is headed as the
    // description and Comment as the nature of the opening balance. The currency grid below
    // borrows the two fields in the same way.
    tafsili_DBG = new DetailGrid(rowsOf::kOpening, {G::Number, G::Kind, G::Comment, G::Amount},
                                 {QStringLiteral("کد"), QStringLiteral("شرح"), QStringLiteral("ماهيت اول دوره"),
                                  QStringLiteral("مبلغ مانده اوليه")},
                                 this);
    dbg_mandeh_arzi = new DetailGrid(rowsOf::kCurrency, {G::Kind, G::Comment, G::CurrencyCode, G::CurrencyName, G::CurrencyAmount},
                                     {QStringLiteral("شرح"), QStringLiteral("ماهیت اول دوره"), QStringLiteral("کد ارز"),
                                      QStringLiteral("نام ارز"), QStringLiteral("مانده ارز")},
                                     this);
    Saier_DBG = new DetailGrid(rowsOf::kOther, {G::Kind, G::Comment}, {QStringLiteral("نوع"), QStringLiteral("شرح")}, this);

    // Shorthand for a captioned box bound to a text field. It returns the row, so the table can
    // still chain an exit step, a length or a picker onto it.
    const auto box = [](const char *name, QString C::*field, const char *caption, const QString &in) {
        return edit(QString::fromLatin1(name), field).caption(Captions::shown(QString::fromUtf8(caption))).in(in);
    };
    // A "+" beside a code box or a list, passed over by Tab.
    const auto plus = [](const char *name, void (C::*open)(), const char *beside) {
        return button(QString::fromLatin1(name), QStringLiteral("+"), open).flags(bound::NoFocus).beside(QString::fromLatin1(beside));
    };
    // A classification list: "+" (also Ctrl+"=") or its button opens the list.
    const auto list = [](const char *name, QString C::*field, QStringList C::*items, void (C::*open)(), const char *caption) {
        // The same open method serves the "+" key and the list's button, and the plus row beside
        // it in the table names it once more. The exit methods of these lists aren't set here;
        // eventFilter holds their table.
        return combo(QString::fromLatin1(name), field).flags(bound::Editable).items(items).plus(open).pick(open)
            .caption(Captions::shown(QString::fromUtf8(caption))).in(QStringLiteral("personal"));
    };
    // A payroll list: light yellow while focused, "+" (also Ctrl+"=") or its button opens the list.
    const auto payrollList = [](const char *name, QString C::*field, QStringList C::*items, void (C::*open)(), const char *caption) {
        return combo(QString::fromLatin1(name), field).flags(bound::Editable | bound::Highlight).items(items).plus(open).pick(open)
            .caption(QString::fromUtf8(caption)).in(QStringLiteral("payrollBox"));
    };
    // The signature and the fingerprint, a page each.
    payrollPictureTabs = new QTabWidget(this);
    // The loop runs over the addresses of the members, so *picture sets ImageEmza and ImageFinger
    // themselves. Their order gives the page numbers: 0 for the signature, 1 for the fingerprint.
    for (const auto &[picture, title, caption] : {std::tuple{&ImageEmza, "امضا", "امضا شخص"}, std::tuple{&ImageFinger, "اثر انگشت", "اثر انگشت شخص"}}) {
        *picture = new QLabel(payrollPictureTabs);
        (*picture)->setFixedSize(160, 160);
        (*picture)->setFrameShape(QFrame::Box);
        (*picture)->setToolTip(QString::fromUtf8(caption));
        payrollPictureTabs->addTab(*picture, QString::fromUtf8(title));
    }
    // Connected after the pages are added: the first addTab makes its page current, and an earlier
    // connection would have written 0 over controller.payrollPicture.
    connect(payrollPictureTabs, &QTabWidget::currentChanged, this, [this](int page) { controller.payrollPicture = page; });
    const auto F = QStringLiteral("fields"), R = QStringLiteral("grids"), P = QStringLiteral("personal"),
               X = QStringLiteral("pictures"), CB = QStringLiteral("clubBox"), PB = QStringLiteral("payrollBox");
    // The three panels placed in tabs become pages 0, 1 and 2 in this order, and showState hides
    // the payroll page by its number. type_bime_CMB, IsMarried_CMB and Gender_CMB bind the
    // position in their list, so reordering those lists changes what a number in the controller
    // means, while cmb_meliat binds the text. pay_ch and chEndWork share pay_chClick, so that
    // method has to serve both boxes. The caption of edtCodeEghtesadi is picked once, when the
    // form is built.
    build({
        widget("tabs", tabs).tall(1),
        panel("first", QStringLiteral(" اطلاعات اشخاص F5")).flags(bound::Plain).in("tabs"),
        panel("fields").flags(bound::Plain).in("first").at(0, 0).wide(1),
        label("code", &C::code).caption(QStringLiteral("کد ثبت شده")).in(F),
        box("edtcode", &C::edtcode, "&کد شخص", F),
        combo("DBLookupListBox1", &C::DBLookupListBox1).items(&C::groupItems).on(Qt::Key_Return, &C::groupEnter)
            .caption(Captions::shown(QStringLiteral("&گروه اشخاص"))).in(F),
        box("edt_second_Code", &C::edt_second_Code, "کد دوم شخص", F),
        box("fname", &C::fname, "نام", F),
        box("editname", &C::editname, "&نام خانوادگي", F),
        box("dates", &C::dates, "&تاريخ افتتاح حساب", F),
        box("Edit2", &C::Edit2, "نام شرکت", F),
        box("Edit1", &C::Edit1, "&آدرس منزل", F),
        box("adres", &C::adres, "آدرس محل کار", F),
        box("Edit3", &C::Edit3, "&شرح", F),
        // Marketer and club introducer: a typed letter, "+" (also Ctrl+"=") or the button opens
        // the persons picker with addresses.
        box("cod_n", &C::cod_n, "&ويزيتور", F).exit(&C::cod_nExit).plus(&C::pickMarketer).pick(&C::pickMarketer)
            .picker(PickKind::PersonWithAddress, &C::marketerPicked, QStringLiteral("n_dar")),
        plus("BitBtn5", &C::pickMarketer, "cod_n"),
        label("n_dar", &C::n_dar).in(F).at(-1, 1),
        box("edtVisitorPercent", &C::edtVisitorPercent, "د&رصد ويزيتور", F),
        box("Taf2V_edt", &C::Taf2V_edt, "تفصيلي ويزيتور", F).exit(&C::Taf2V_edtExit).plus(&C::pickMarketerDetail2),
        panel("seriesBox").flags(bound::Plain).caption(Captions::shown(QStringLiteral("&سري فاکتور"))).in(F),
        edit("edtseri", &C::edtseri).in("seriesBox").at(0, 0).exit(&C::edtseriExit).plus(&C::btnseriClick),
        plus("btnseri", &C::btnseriClick, "edtseri"),
        label("lblseri", &C::lblseri).beside("edtseri"),
        combo("cbgey", &C::cbgey).items(&C::cbgeyItems).caption(QStringLiteral("سطح قيمت فروش")).in(F),
        widget("Memo1", Memo1).caption(QStringLiteral("يادداشت حساب")).in(F),
        check("CHCODING", QStringLiteral("ثبت در کدينگ حسابداري"), &C::CHCODING).in(F).at(-1, 1),
        check("pay_ch", QStringLiteral("ثبت در حقوق دستمزد"), &C::pay_ch).click(&C::pay_chClick).in(F).at(-1, 1),
        label("mah_tafsili", &C::mah_tafsili).caption(QStringLiteral("ماهيت اول دوره")).in(F),
        label("mab_tafsili", &C::mab_tafsili).caption(QStringLiteral("مبلغ اول دوره")).in(F),
        label("mahn", &C::mahn).caption(QStringLiteral("ماهيت فعلي ")).in(F),
        label("mabn", &C::mabn).caption(QStringLiteral("مبلغ مانده فعلي")).in(F),

        panel("grids").flags(bound::Plain).in("first").at(0, 1).wide(1),
        text("phonesTitle", QStringLiteral("ليست تلفن ها")).in(R),
        widget("Tel_DBG", Tel_DBG).in(R),
        text("contactsTitle", QStringLiteral("ليست رابط ها")).in(R),
        widget("Relation_DBG", Relation_DBG).in(R),
        panel("creditBox").flags(bound::Plain).in(R),
        text("creditTitle", QStringLiteral("سقف اعتبار")).in("creditBox"),
        widget("MaxCredit_dbg", MaxCredit_dbg).in("creditBox"),
        text("openingTitle", QStringLiteral("مانده حساب اول دوره")).in(R),
        widget("tafsili_DBG", tafsili_DBG).in(R),
        panel("currencyBox").flags(bound::Plain).in(R),
        check("arzChk", QStringLiteral("مانده ارزی"), &C::arzChk).in("currencyBox"),
        widget("dbg_mandeh_arzi", dbg_mandeh_arzi).in("currencyBox"),

        panel("second", QStringLiteral("اطلاعات جزئي اشخاص F6")).flags(bound::Plain).in("tabs"),
        panel("personal").flags(bound::Plain).in("second").at(0, 0).wide(1),
        box("Mask_TarTavalod", &C::Mask_TarTavalod, "تاريخ تولد", P),
        box("mary_edt", &C::mary_edt, "تاريخ ازدواج", P),
        box("Codemeli_EDT", &C::Codemeli_EDT, "کد&ملی", P).length(20),
        box("Numbershenasname_EDT", &C::Numbershenasname_EDT, "شماره شناسنامه", P),
        list("Combo_shahr", &C::Combo_shahr, &C::shahrItems, &C::pickCity, "&نام شهر"),
        plus("BitBtn2", &C::pickCity, "Combo_shahr"),
        list("Combo_shahr1", &C::Combo_shahr1, &C::ostanItems, &C::pickProvince, "نام استان"),
        plus("ostan_btn", &C::pickProvince, "Combo_shahr1"),
        list("Combo_Shoghl", &C::Combo_Shoghl, &C::shoghlItems, &C::pickJob, "شغل"),
        plus("SpeedButton_shoghl", &C::pickJob, "Combo_Shoghl"),
        box("Moaref", &C::Moaref, "معرف", P),
        box("ShomareEghtesadi_EDT", &C::ShomareEghtesadi_EDT, "ش ا&قتصادي", P),
        box("CodePosti_EDT", &C::CodePosti_EDT, "ک&د پستي", P),
        box("edt_shomare_sabt", &C::edt_shomare_sabt, "شماره ثبت", P),
        box("edt_shenase_meli", &C::edt_shenase_meli, "شناسه ملی", P),
        box("NamePedar_EDT", &C::NamePedar_EDT, "نام پدر", P),
        box("AccountingNumber_EDT", &C::AccountingNumber_EDT, "شماره حساب بانکي", P),
        edit("edtCodeEghtesadi", &C::edtCodeEghtesadi)
            .caption(session().SoftwareType == 7 ? QStringLiteral("شماره ماشين") : QStringLiteral("کد انحصاري")).in(P)
            .exit(&C::edtCodeEghtesadiExit),
        panel("clubBox").flags(bound::Plain).in(P).span(2),
        check("ch_ClubMember", QStringLiteral("عضويت در باشگاه مشتريان"), &C::ch_ClubMember).click(&C::ch_ClubMemberClick)
            .in(CB).at(-1, 1),
        box("codeMember", &C::codeMember, "معرف", CB).exit(&C::codeMemberExit).plus(&C::pickIntroducer).pick(&C::pickIntroducer)
            .picker(PickKind::PersonWithAddress, &C::introducerPicked, QStringLiteral("NameMember")),
        plus("BitBtn3", &C::pickIntroducer, "codeMember"),
        label("NameMember", &C::NameMember).in(CB).at(-1, 1),
        box("ClubScore_EDT", &C::ClubScore_EDT, "امتياز اوليه", CB),

        panel("pictures").flags(bound::Plain).in("second").at(0, 1),
        text("pictureTitle", QStringLiteral("عکس شخص")).in(X),
        widget("Image1", Image1).in(X),
        button("SpeedButton1", QStringLiteral("انتخاب عکس"), &C::SpeedButton1Click).in(X),
        button("SpeedButton2", QStringLiteral("حذف عکس"), &C::SpeedButton2Click).beside("SpeedButton1"),
        text("otherTitle", QStringLiteral("ساير اطلاعات")).in(X),
        widget("Saier_DBG", Saier_DBG).in(X).tall(1),

        panel("payrollTab", QStringLiteral("حقوق و دستمزد")).flags(bound::Plain).in("tabs"),
        panel(PB, QStringLiteral("اطلاعات حقوق و دستمزد")).in("payrollTab").at(0, 0).wide(1),
        payrollList("Salary_Grade_Education_CMB", &C::Salary_Grade_Education_CMB, &C::degreeItems,
                    &C::salary_grade_education_btnClick, "مقطع تحصيلي"),
        plus("salary_grade_education_btn", &C::salary_grade_education_btnClick, "Salary_Grade_Education_CMB"),
        payrollList("Salary_degree_Education_CMB", &C::Salary_degree_Education_CMB, &C::fieldItems,
                    &C::salary_Degree_education_btnClick, "مدرک تحصيلي"),
        plus("salary_Degree_education_btn", &C::salary_Degree_education_btnClick, "Salary_degree_Education_CMB"),
        payrollList("bank", &C::bank, &C::bankItems, &C::insbankClick, "نام بانک"),
        plus("insbank", &C::insbankClick, "bank"),
        payrollList("SHOBE", &C::SHOBE, &C::shobeItems, &C::insshobeClick, "شعبه"),
        plus("insshobe", &C::insshobeClick, "SHOBE"),
        combo("type_bime_CMB").items(PersonPayrollData::kBimeKinds).index(&C::type_bime_CMB).caption(QStringLiteral("نوع بیمه")).in(PB),
        edit("number_bime_edt", &C::number_bime_edt, 20).caption(QStringLiteral("شماره بیمه")).in(PB),
        combo("IsMarried_CMB").items(PersonPayrollData::kMarried).index(&C::IsMarried_CMB).caption(QStringLiteral("وضعيت تاهل")).in(PB),
        combo("Gender_CMB").items(PersonPayrollData::kGenders).index(&C::Gender_CMB).caption(QStringLiteral("جنسيت")).in(PB),
        edit("edt_code_personley_salary", &C::edt_code_personley_salary, 20).flags(bound::Digits).caption(QStringLiteral("کد پرسنلی")).in(PB),
        edit("edt_code_shoghl_salary", &C::edt_code_shoghl_salary, 20).flags(bound::Digits).caption(QStringLiteral("کد شغل")).in(PB),
        combo("cmb_meliat", &C::cmb_meliat).items(PersonPayrollData::kMeliat).caption(QStringLiteral("ملیت")).in(PB),
        edit("edt_date_sodor_shenasname", &C::edt_date_sodor_shenasname, 10).caption(QStringLiteral("تاریخ صدور شناسنامه")).in(PB),
        edit("edt_start_work", &C::edt_start_work, 10).caption(QStringLiteral("تاریخ استخدام")).in(PB),
        check("chEndWork", QStringLiteral("تاریخ پایان کار"), &C::chEndWork).click(&C::pay_chClick).in(PB).at(-1, 1),
        edit("edt_end_work", &C::edt_end_work, 10).in(PB).at(-1, 1),
        edit("edt_number_children", &C::edt_number_children, 3).flags(bound::Digits).caption(QStringLiteral("تعداد فرزند")).in(PB),
        panel("payrollPictures").flags(bound::Plain).in("payrollTab").at(0, 1),
        button("payrollPictureChoose", QStringLiteral("انتخاب عکس"), &C::payrollPictureChoose).in("payrollPictures"),
        button("payrollPictureRemove", QStringLiteral("حذف عکس"), &C::payrollPictureRemove).beside("payrollPictureChoose"),
        widget("payrollPictureTabs", payrollPictureTabs).in("payrollPictures"),

        button("save_1", QStringLiteral("ذخيره  F2"), &C::save_1Click).bar(),
        button("BitBtn1", QStringLiteral("ذخيره / جديد  F3"), &C::BitBtn1Click).bar(),
        button("close_1", QStringLiteral("خروج  Esc"), &C::close_1Click).bar(),
        button("btnPrevious", QStringLiteral("قبلی"), [](C &f) { f.UpDown1Click(-1); }).bar(),
        button("btnNext", QStringLiteral("بعدی"), [](C &f) { f.UpDown1Click(1); }).bar(),
    });
    // Each name must stay a line edit row, as the cast isn't checked. With the mask set, an empty
    // box's text is "//", so a test of that text for an empty string doesn't find it.
    for (const char *name : {"dates", "Mask_TarTavalod", "edt_date_sodor_shenasname", "edt_start_work", "edt_end_work"})
        static_cast<QLineEdit *>(named(QString::fromLatin1(name)))->setInputMask(QStringLiteral("9999/99/99"));
    // In a dialog, Enter in a box would press an auto-default button; Return in the group list has
    // its own step, groupEnter. This reaches only buttons that exist by now, so it has to stay
    // after build.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    // The pickers' "+" beside their boxes stay small.
    for (const char *name : {"BitBtn5", "btnseri", "BitBtn2", "ostan_btn", "SpeedButton_shoghl", "BitBtn3", "insbank", "insshobe",
                             "salary_grade_education_btn", "salary_Degree_education_btn"})
        named(QString::fromLatin1(name))->setFixedWidth(2 * fontMetrics().height());
    // "+" in the lists' own boxes.
    for (const auto &[name, open] : {std::pair{"Combo_shahr", &C::pickCity}, std::pair{"Combo_shahr1", &C::pickProvince},
                                     std::pair{"Combo_Shoghl", &C::pickJob}, std::pair{"bank", &C::insbankClick},
                                     std::pair{"SHOBE", &C::insshobeClick},
                                     std::pair{"Salary_Grade_Education_CMB", &C::salary_grade_education_btnClick},
                                     std::pair{"Salary_degree_Education_CMB", &C::salary_Degree_education_btnClick}})
        bindWidgetKey(static_cast<QComboBox *>(named(QString::fromLatin1(name)))->lineEdit(), Qt::Key_Plus, step(open));
    // The tab bar tells first: a box on the page going away loses the focus (and runs its exit)
    // only after the page the person chose is the controller's.
    connect(tabs->tabBar(), &QTabBar::currentChanged, this, [this](int page) { controller.page = page; });

    // Escape, F7 and F8 run the same methods as their buttons. F2, F3, F5 and F6 have key methods
    // of their own on the controller, so binding a button to another method in the table doesn't
    // change them.
    bindKey(Qt::Key_Escape, step(&C::close_1Click));
    bindKey(Qt::Key_F2, step(&C::F2Key));
    bindKey(Qt::Key_F3, step(&C::F3Key));
    bindKey(Qt::Key_F5, step(&C::F5Key));
    bindKey(Qt::Key_F6, step(&C::F6Key));
    bindKey(Qt::Key_F7, step(&C::SpeedButton1Click));
    bindKey(Qt::Key_F8, step(&C::SpeedButton2Click));

    // The grids' rules.
    const auto personCode = [this] { return static_cast<QLineEdit *>(named(QStringLiteral("edtcode")))->text(); };
    // The text a rule returns is the message, empty for none. personCode reads the box when the
    // rule runs, so it gives the code as it stands on screen at that moment.
    Tel_DBG->rule = [personCode](DetailRow &r, DetailGrid::Field field) {
        // A kind that the "!" list doesn't hold is replaced by موبایل (mobile) without a message.
        if (field == DetailGrid::Kind && !rowsOf::FillDetailKindList(mainConnection(), QStringLiteral("!")).contains(r.kindText))
            r.kindText = QStringLiteral("موبایل");
        // A number with a problem is cleared and the reason returned, so the refused text doesn't
        // stay in the row. An empty number isn't tested, which lets the user wipe a phone.
        if (field == DetailGrid::Comment && !r.comment.isEmpty()) {
            const QString problem = rowsOf::phoneProblem(mainConnection(), r.comment, personCode(), Permissions::allowed(1293));
            if (!problem.isEmpty())
                r.comment.clear();
            return problem;
        }
        return QString();
    };
    // The typed kind is turned into its id through the "&" list when the kind is edited; an edit
    // of the comment leaves the id alone.
    Saier_DBG->rule = [](DetailRow &r, DetailGrid::Field field) {
        if (field == DetailGrid::Kind && !r.kindText.isEmpty())
            r.tabaghehBandiId = rowsOf::ResolveDetailKind(mainConnection(), QStringLiteral("&"), r.kindText);
        return QString();
    };
    // The number goes through detail2Rule, which is told whether this is the first row. After an
    // edit in another column, an amount in darfn or darfm wins over darAll: with darfn 500, darfm
    // 0 and darAll 800, darAll goes back to Money(). A darAll typed while one of the others is set
    // therefore doesn't last.
    MaxCredit_dbg->rule = [this, personCode](DetailRow &r, DetailGrid::Field field) {
        if (field == DetailGrid::Number)
            return rowsOf::detail2Rule(r, MaxCredit_dbg->currentRow() == 0, personCode(), false);
        if (r.darfn > Money() || r.darfm > Money())
            r.darAll = Money();
        return QString();
    };
    // Unlike in the credit grid, detail2Rule gets true here whichever row is current, and true as
    // its last argument. Edits in the other columns go to openingRowRule, whose message is passed
    // on.
    tafsili_DBG->rule = [personCode](DetailRow &r, DetailGrid::Field field) {
        if (field == DetailGrid::Number)
            return rowsOf::detail2Rule(r, true, personCode(), true);
        return rowsOf::openingRowRule(r);
    };
    // Nothing else in this class calls SumOpeningBalance; this hook ties it to the rows the grid
    // stores.
    tafsili_DBG->afterStore = step(&C::SumOpeningBalance);
    // The field is ignored: the whole row is tested, whichever column was edited.
    dbg_mandeh_arzi->rule = [](DetailRow &r, DetailGrid::Field) { return rowsOf::currencyRowRule(mainConnection(), r); };

    // The note box has no bound field in the table. Without this line showState would find the
    // typed note different from the controller's older text and overwrite it.
    afterTake_ << [this] { controller.Memo1 = Memo1->toPlainText(); };
    afterRefresh_ << [this] { showState(); };
    onShow_ = [this] { controller.FormShow(); };
    refresh();
}

// Brings the parts the build table doesn't bind up to date. Notes, page, grids and pictures are
// first compared with the controller or with a remembered value, so a refresh that changed none of
// them leaves them as they are.
void TForm2Form::showState()
{
    // setPlainText moves the cursor to the start and drops the undo history, so it's called only
    // for a different text.
    if (Memo1->toPlainText() != controller.Memo1)
        Memo1->setPlainText(controller.Memo1);
    static_cast<QLineEdit *>(named(QStringLiteral("edtcode")))->setReadOnly(controller.codeReadOnly);
    // The payroll tab only for an employee.
    tabs->setTabVisible(2, controller.shown(QStringLiteral("payrollTab")));
    // The visibility comes first: if the tab being hidden is the current one, Qt moves to another
    // and the tab bar's handler stores that page in the controller, so the two agree here.
    if (tabs->currentIndex() != controller.page)
        tabs->setCurrentIndex(controller.page);
    // The grids reload only when detailRowsRead differs from the value seen last, so an ordinary
    // refresh doesn't read them again.
    if (gridsRead_ != controller.detailRowsRead) {
        gridsRead_ = controller.detailRowsRead;
        for (DetailGrid *g : {Tel_DBG, Saier_DBG, Relation_DBG, MaxCredit_dbg, tafsili_DBG, dbg_mandeh_arzi})
            g->reload();
    }
    // The focus goes where the controller asks, as the record always did, also into a box of a
    // row its settings hide.
    if (!controller.focused.isEmpty()) {
        if (QWidget *w = named(controller.focused))
            w->setFocus();
        // Cleared after one use, even when no widget has that name; otherwise each later refresh
        // would pull the focus back.
        controller.focused.clear();
    }
    // Pairs each picture label with the path shown last and the path wanted now. Only the paths
    // are compared, so a file rewritten under the same path isn't loaded again.
    for (const auto &[label, shownPath, path] : {std::tuple{Image1, &picture_, &controller.path},
                                                 std::tuple{ImageEmza, &emza_, &controller.path_emza},
                                                 std::tuple{ImageFinger, &finger_, &controller.path_finger}}) {
        if (*shownPath == *path)
            continue;
        *shownPath = *path;
        // Scaled to fit the 160 by 160 label with its proportions kept: 800 by 400 becomes 160 by
        // 80. An empty path or a missing file empties the label.
        if (!path->isEmpty() && QFileInfo::exists(*path))
            label->setPixmap(QPixmap(*path).scaled(label->size(), Qt::KeepAspectRatio));
        else
            label->clear();
    }
    if (payrollPictureTabs->currentIndex() != controller.payrollPicture)
        payrollPictureTabs->setCurrentIndex(controller.payrollPicture);
}

// Returning true swallows the event; the others go on to the base form, so focus changes still get
// their usual handling after the work done here.
bool TForm2Form::eventFilter(QObject *watched, QEvent *event)
{
    // The base form filters the whole application: only this window's own widgets count here.
    if (!watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != this)
        return TBoundForm::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // True for a printable character other than 0 to 9, so a space or a "+" counts too.
        // Backspace gives a control character, arrow keys an empty text, and both pass.
        const bool letter = !k->text().isEmpty() && k->text().at(0).isPrint() && !typedDigit(k);
        // Even "+" stops here. The marketer's box below lets it through, because its row in the
        // table binds "+" to pickMarketerDetail2.
        if (watched == named(QStringLiteral("edtcode")) && letter)
            return true;
        // The marketer's detail-2 number takes digits, "+" and Backspace.
        if (watched == named(QStringLiteral("Taf2V_edt")) && letter && k->key() != Qt::Key_Plus)
            return true;
    }
    // A focused entry box turns light yellow.
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (event->type() == QEvent::FocusIn && box)
        box->setStyleSheet(QStringLiteral("background-color: #FFFFE0;"));
    if (event->type() == QEvent::FocusOut && box) {
        // Clears the box's whole style sheet, so any other style set on a line edit this way is
        // lost when the box is left.
        box->setStyleSheet(QString());
        // Pairs each editable list with its exit method, matched by the list's inner line edit. A
        // name here must stay an editable combo row in the table, since neither named nor lineEdit
        // is tested for null. The queued call is bound to this form, so Qt drops it if the form is
        // destroyed first.
        for (const auto &[name, leave] : {std::pair{"Combo_shahr", &TForm2::Combo_shahrExit},
                                          std::pair{"Combo_shahr1", &TForm2::Combo_shahr1Exit},
                                          std::pair{"Combo_Shoghl", &TForm2::Combo_ShoghlExit},
                                          std::pair{"bank", &TForm2::bankExit}, std::pair{"SHOBE", &TForm2::SHOBEExit},
                                          std::pair{"Salary_Grade_Education_CMB", &TForm2::Salary_Grade_Education_CMBExit},
                                          std::pair{"Salary_degree_Education_CMB", &TForm2::Salary_degree_Education_CMBExit}})
            if (watched == static_cast<QComboBox *>(named(QString::fromLatin1(name)))->lineEdit()) {
                // Left while a step moved the focus (F5 to the first page): the list's exit runs after it.
                if (busy())
                    QMetaObject::invokeMethod(this, [this, leave] { act(leave); }, Qt::QueuedConnection);
                else
                    act(leave);
            }
    }
    return TBoundForm::eventFilter(watched, event);
}
