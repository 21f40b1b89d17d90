/*
 * Lays out the payment voucher editor and ties its boxes, buttons and keys to the controller,
 * which holds the voucher's data. The lines grid reads the controller's temporary table directly,
 * through a query model and a sorting proxy, and reloadLines rebuilds it whenever the controller
 * reports changed lines. The current line is shared both ways: moving in the grid sets
 * controller.currentLine, and a reload puts the grid back on it. eventFilter screens keys for the
 * cash amount and the payee code before the boxes see them. On showing, the controller's FormShow
 * has to run before the lines are loaded.
 */
#include "treasury/paid/vouchers/Tpar_sForm.h"

#include "core/values/Amounts.h"
#include "core/db/CurrentUser.h"
#include "core/db/SqlValues.h"
#include "core/ui/EditKeys.h"
#include "core/ui/FormLayouts.h"
#include "core/ui/GridSort.h"
#include "core/ui/SpinArrows.h"
#include "core/ui/WaitingForms.h"
#include "treasury/received/cheques_old/Tchek_dForm.h"
#include "treasury/received/cheques_old/chek_d.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <memory>

Tpar_sForm::Tpar_sForm(Tpar_s &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tpar_s;
    setObjectName(QStringLiteral("par_s"));
    setWindowTitle(QStringLiteral("صدور سند پرداختي"));
    resize(1022, 700);
    // The keys go where the controller puts them: the date first, a refused box after its message.
    focusMode_ = bound::Focus::Requested;
    CtrlSOpensLayoutSettings = true;

    grid = new QTableView(this);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lines = new QSqlQueryModel(this);
    linesSorted = new TSortKeysProxy(this);
    // The grid's row numbers are the proxy's and differ from those of the query model once a title
    // is clicked, so rows are looked up through linesSorted.
    linesSorted->setSourceModel(lines);
    grid->setModel(linesSorted);
    // The sort state sits behind a shared pointer so that it lives as long as the connection and
    // can change from click to click inside a const lambda.
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, sort = std::make_shared<TGridSort>()](int c) { SortGridByColumn(*grid, c, *sort); });
    // Column -1 means no sorting, so the rows start in the query's own order, by id.
    grid->sortByColumn(-1, Qt::AscendingOrder);
    linesFooter = new QLabel(this);
    QWidget *spin = makeSpinArrows(this, QStringLiteral("SpinButton1"), step(&C::SpinButton1UpClick), step(&C::SpinButton1DownClick));

    // Enter and Down go to the next header field, Up to the previous; the field being typed in is light yellow.
    const unsigned typed = bound::UpDown | bound::Highlight;
    // The names passed to these helpers become the widgets' object names. named() looks some of
    // them up below and eventFilter compares others, so a box renamed here must be renamed there
    // too.
    const auto box = [&](const char *name, QString C::*field, int row, int column) {
        return edit(QString::fromLatin1(name), field).flags(typed).in(QStringLiteral("header")).at(row, column);
    };
    const auto value = [&](const char *name, QString C::*field, int row, int column, int span = 1) {
        return label(QString::fromLatin1(name), field).in(QStringLiteral("header")).at(row, column, 1, span);
    };
    const auto total = [&](const char *name, QString C::*field, const char *caption, int row, int column) {
        return label(QString::fromLatin1(name), field).caption(QString::fromUtf8(caption)).in(QStringLiteral("totals")).at(row, column);
    };
    // A line action's button and key (F8, F9, F10, F4, F5); a modal line form shows over this window.
    const auto lineButton = [&](const char *name, const char *caption, int key) {
        // A click sends the same key code to FormKeyDown as the keyboard would, so button and key
        // share one path in the controller.
        return button(QString::fromLatin1(name), QString::fromUtf8(caption), [key](C &c) { c.FormKeyDown(key); }).key(key);
    };
    build({
        panel("header"),
        box("edit_date1", &C::edit_date1, 0, 0).caption(QStringLiteral("تاريخ :")).exit(&C::edit_date1Exit),
        value("Label1", &C::Label1, 0, 2).caption(QStringLiteral("شماره سند :")),
        widget("SpinButton1", spin).in("header").at(0, 6),
        box("Num_edt", &C::Num_edt, 0, 4).caption(QStringLiteral("شماره دوم :")),

        combo("cbdaryaft").items({QStringLiteral("شخص"), QStringLiteral("هزينه ها")}).index(&C::cbdaryaft).change(&C::cbdaryaftChange)
            .caption(QStringLiteral("دريافت كننده :")).in("header").at(1, 0),
        box("cod_n", &C::cod_n, 1, 2).exit(&C::cod_nExit).pick(&C::BitBtn1Click),
        box("etaf2", &C::etaf2, 1, 3).exit(&C::etaf2Exit).pick(&C::etaf2PickClick),
        value("n_dar", &C::n_dar, 1, 4, 2),
        check("ch1", QStringLiteral("سهام دار"), &C::ch1).in("header").at(1, 6),

        box("edtKol", &C::edtKol, 2, 0).caption(QStringLiteral("کل / معين :")).exit(&C::edtKolExit).change(&C::edtKolChange).pick(&C::BitBtn16Click),
        box("edtMoein", &C::edtMoein, 2, 2).exit(&C::edtMoeinExit).pick(&C::BitBtn16Click),
        value("lbMoeinName", &C::lbMoeinName, 2, 3, 2),
        value("lb_etebar", &C::lb_etebar, 2, 5, 2),

        combo("ParTYP_cmb").items({QStringLiteral("از صندوق"), QStringLiteral("از شخص"), QStringLiteral("از بانک ")}).index(&C::ParTYP_cmb)
            .change(&C::ParTYP_cmbChange).caption(QStringLiteral("پرداخت :")).in("header").at(3, 0),
        box("Coffer_edt", &C::Coffer_edt, 3, 2).exit(&C::Coffer_edtExit).pick(&C::Coffer_btnClick),
        value("Coffer_lbl", &C::Coffer_lbl, 3, 3),
        box("Edit1", &C::Edit1, 3, 4).exit(&C::Edit1Exit).pick(&C::l_nClick),
        box("etaf2p", &C::etaf2p, 3, 5).exit(&C::etaf2pExit).pick(&C::etaf2pPickClick),
        value("Label2", &C::Label2, 3, 6),

        box("mab", &C::mab, 4, 0).length(19).caption(QStringLiteral("مبلغ نقدي :")).exit(&C::mabExit),
        box("karmozd_edt", &C::karmozd_edt, 4, 2).caption(QStringLiteral("مبلغ کارمزد :")),
        box("MarkazHazineCode_EDT", &C::MarkazHazineCode_EDT, 4, 4).caption(QStringLiteral("مرکز هزينه :"))
            .exit(&C::MarkazHazineCode_EDTExit).pick(&C::BitBtn14Click),
        value("NameMarkazH_LAB", &C::NameMarkazH_LAB, 4, 6),

        combo("babat", &C::babat).flags(bound::Editable | typed).length(500).items(&C::babatItems).pick(&C::BitBtn10Click)
            .caption(QStringLiteral("بابت :")).in("header").at(5, 0, 1, 6),

        check("CheckBox1", QStringLiteral("ارزي"), &C::CheckBox1).click(&C::CheckBox1Click).in("header").at(6, 0),
        combo("Arz_CMB", &C::Arz_CMB).items(&C::arzItems).exit(&C::Arz_CMBExit).in("header").at(6, 1),
        box("Dolar_Gey_EDT", &C::Dolar_Gey_EDT, 6, 2).exit(&C::Dolar_Gey_EDTExit),
        box("ArzToRial", &C::ArzToRial, 6, 3).exit(&C::ArzToRialExit),
        value("Label90", &C::Label90, 6, 4),
        button("Button1", QStringLiteral("بازخوانی قیمت ارز"), &C::Button1Click).in("header").at(6, 5),
        value("SumCost2_LBL", &C::SumCost2_LBL, 7, 0).caption(QStringLiteral("جمع پرداخت مرکز هزينه")),
        value("Total2_LBL", &C::Total2_LBL, 7, 2).caption(QStringLiteral("مبلغ کل")),
        value("Remainder_LBL", &C::Remainder_LBL, 7, 4).caption(QStringLiteral("مانده")),
        value("warning_lbl", &C::warning_lbl, 8, 0, 7),

        // The lines' grid takes the height the header and the totals leave.
        widget("DBGrid1", grid).at(1, 0).tall(1),
        widget("DBGrid1_footer", linesFooter).at(2, 0),
        lineButton("BitBtn1", "F8 ثبت چک پرداختي ", Qt::Key_F8).at(3, 0),
        lineButton("BitBtn4", "F9 خرج چك دريافتي", Qt::Key_F9).beside("BitBtn1"),
        lineButton("BitBtn6", "F10 ثبت حواله پرداختي", Qt::Key_F10).beside("BitBtn1"),
        lineButton("BitBtn8", "F4 اصلاح سطر جاري", Qt::Key_F4).beside("BitBtn1"),
        lineButton("BitBtn5", "F5 حذف سطر جاري", Qt::Key_F5).beside("BitBtn1"),

        panel("totals").at(4, 0),
        total("gamp", &C::gamp, "جمع پرداختي", 0, 0),
        label("g_fa", &C::g_fa).in("totals").at(0, 3),
        total("man", &C::man, "مانده ازقبل", 1, 0),
        label("mah", &C::mah).in("totals").at(1, 3),
        total("mand", &C::mand, "مانده فعلي", 1, 4),
        label("manh", &C::manh).in("totals").at(1, 7),
        total("Panel26", &C::Panel26, "راس گيري (روز)", 2, 0),
        label("pnltedad", &C::pnltedad).in("totals").at(2, 3),

        button("BitBtn2", QStringLiteral("F2 ثبت سند"), [](C &c) { c.BitBtn2Click(true); }).bar(),
        button("btnPicScan", QStringLiteral("بایگانی اسناد"), &C::btnPicScanClick).bar(),
        button("BitBtn7", QStringLiteral("خروج  Esc"), &C::BitBtn7Click).bar(),
    });
    // The lines grid was made first: Tab and Enter reach it after the header's fields.
    QWidget::setTabOrder(named(QStringLiteral("Button1")), grid);
    // Maximum keeps both panels from growing past their size hint, which leaves spare height to
    // the grid.
    for (const char *panel : {"header", "totals"})
        named(QString::fromLatin1(panel))->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // lineEdit() is null unless the combo is editable, so this line depends on the Editable flag
    // given to babat above.
    static_cast<QComboBox *>(named(QStringLiteral("babat")))->lineEdit()->setObjectName(QStringLiteral("babat_edit"));
    // F2 goes through FormKeyDown, while the F2 button calls BitBtn2Click(true) directly; a change
    // to saving has to consider both entrances.
    bindKey(Qt::Key_F2, [this] { act([this] { controller.FormKeyDown(Qt::Key_F2); }); });
    bindKey(Qt::Key_Escape, [this] { act([this] { controller.FormKeyDown(Qt::Key_Escape); }); });

    // The grid's current row is the controller's current line.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &now) {
        // Column 0 is the hidden id. While reloadLines runs, row changes come from the reload and
        // not from the user, so they are ignored and reloadLines sets currentLine itself.
        if (!reloading_ && now.isValid())
            controller.currentLine = linesSorted->index(now.row(), 0).data().toInt();
    });
    connect(&controller, &Tpar_s::receivedChequeListOpened, this, [this](Tchek_d *list) {
        // Shown without waiting, as a window of its own: this editor is disabled meanwhile.
        auto *view = new Tchek_dForm(*list);
        // The view deletes itself on closing, and its destroyed signal then refreshes this editor.
        // With this form as the context object, the connection ends if the editor goes first.
        view->setAttribute(Qt::WA_DeleteOnClose);
        connect(view, &QObject::destroyed, this, [this] { refresh(); });
        view->show();
        view->FormShow();
    });
    connect(&controller, &Tpar_s::finished, this, [this](int) { close(); });
    connect(&controller, &Tpar_s::linesChanged, this, [this] { reloadLines(); });
    // Runs after each refresh, so the window as a whole follows the controller's Enabled: a
    // handler that changes it needs a refresh before the window reacts.
    afterRefresh_ << [this] {
        WaitingForms::hold(named(QStringLiteral("btnPicScan")), QStringLiteral("TScan_List_FRM"));
        setEnabled(controller.Enabled);
    };
}

// Returning true swallows the key, so the box does not get it; other events go on to the base
// class. Keys are left to the base class while the form is busy.
bool Tpar_sForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && !busy()) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString name = watched->objectName();
        // Main keyboard only; keypad keys skip this test, so that plus and minus can reach the
        // branch further down. In a box holding "12.5" a second "." is refused, while control
        // characters such as backspace are not printable and pass.
        if (name == QStringLiteral("mab") && !(key->modifiers() & Qt::KeypadModifier)) {
            // Digits, backspace and one "." reach the cash amount.
            const QChar c = editkeys::typedChar(key);
            auto *e = static_cast<QLineEdit *>(watched);
            if (!c.isNull() && c.isPrint() && !editkeys::isDigit(c) && !(c == QLatin1Char('.') && !e->text().contains(QLatin1Char('.'))))
                return true;
        }
        if (name == QStringLiteral("cod_n")) {
            const QChar c = editkeys::typedChar(key);
            // The controller decides whether the character may be typed. On a refusal it may have
            // changed its own state, so the form is refreshed before the key is dropped.
            if (!c.isNull() && !controller.cod_nKeyPress(c)) {
                refresh();
                return true;
            }
        }
        if (name == QStringLiteral("mab") && (key->modifiers() & Qt::KeypadModifier)
            && (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus)) {
            const bool plus = key->key() == Qt::Key_Plus;
            // Keypad plus and minus are not typed: the controller rewrites the amount in its own
            // field, and act runs that as one of the form's actions.
            act([this, plus] { controller.amountKey(controller.mab, plus); });
            return true;
        }
    }
    return TBoundForm::eventFilter(watched, event);
}

void Tpar_sForm::FormShow()
{
    // The saved column layout is applied on the first showing only; repeating it would undo what
    // the user has rearranged since.
    if (!layoutRestored_) {
        layoutRestored_ = true;
        SaveRestoreGridLayout(this, CurrentUserCode);
    }
    // The order matters: reloadLines asks the controller for its work table and current line, and
    // the refresh then shows the state both steps leave behind.
    controller.FormShow();
    reloadLines();
    refresh();
}

// Reads the lines again, returns to the current one and recalculates the footer. An empty table
// leaves no current row, a currentLine of 0 and a footer of zeros.
void Tpar_sForm::reloadLines()
{
    // Put back to its former value on every way out, so the row handler cannot stay switched off.
    const QScopedValueRollback guard(reloading_, true);
    const QString table = controller.workTable();
    // A pg_temp table is visible only to the session that made it, so the controller's own
    // connection must be used. The amount is written with four decimals and then trimmed: 1250.5
    // goes from 1,250.5000 to 1,250.5, and 1000 goes from 1,000.0000 over "1,000." to 1,000. The
    // point stops the first rtrim from eating the zeros of the whole part.
    lines->setQuery(QStringLiteral("SELECT id AS \"رديف\", noesanad AS \"نوع سند\", codesanad AS \"شماره سند\", "
                                   "date1 AS \"تاريخ چك/حواله\", codechorhav AS \"شماره چك/حواله\", codehesab AS \"شماره حساب\", "
                                   "fbankname AS \"نام بانك/بانك فرستنده\", lbankname AS \"نام شعبه/بانك گيرنده\", "
                                   "rtrim(rtrim(to_char(price, 'FM999,999,999,999,990.0000'), '0'), '.') AS \"مبلغ\", modat::text AS \"مدت\" FROM pg_temp.")
                        + table + QStringLiteral(" ORDER BY id"),
                    controller.connection());
    // Done after the query, as the model has no columns before its first one. The id stays in the
    // model because the row lookups read it.
    grid->setColumnHidden(0, true);
    // Back on the controller's current line, or the first one.
    int row = linesSorted->rowCount() > 0 ? 0 : -1;
    for (int r = 0; r < linesSorted->rowCount(); ++r)
        if (linesSorted->index(r, 0).data().toInt() == controller.currentLine)
            row = r;
    // When the former line is gone, the controller moves to the first row shown, so it does not
    // keep the id of a deleted line.
    controller.currentLine = row >= 0 ? linesSorted->index(row, 0).data().toInt() : 0;
    // Column 1, since the id column is hidden and would make a poor current cell.
    if (row >= 0)
        grid->setCurrentIndex(linesSorted->index(row, 1));
    // Footers: the count of lines, the sums of the amounts and of the days.
    QSqlDatabase db = controller.connection();
    QSqlQuery q(db);
    // Must be set before exec. Numeric sums then arrive as text and not as doubles, which would
    // lose digits in large amounts.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    QString footer;
    if (q.exec(QStringLiteral("SELECT count(*), COALESCE(sum(price), 0), COALESCE(sum(modat), 0) FROM pg_temp.") + table) && q.next())
        footer = QStringLiteral("رديف: %1    مبلغ: %2    مدت: %3")
                     .arg(q.value(0).toString(), TAmounts::vel1(SqlValues::moneyOrZero(q.value(1)).toString()), q.value(2).toString());
    // If the query fails, the footer is cleared and does not keep the sums of an earlier load.
    linesFooter->setText(footer);
}
