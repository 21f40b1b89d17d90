#include "treasury/paid/vouchers/Tpar_sForm.h"

#include "core/FmainAmounts.h"
#include "core/db/CurrentUser.h"
#include "core/db/SqlValues.h"
#include "core/ui/EditKeys.h"
#include "core/ui/FormLayouts.h"
#include "core/ui/SpinArrows.h"
#include "treasury/WaitingForms.h"
#include "treasury/paid/vouchers/par_s.h"
#include "treasury/received/cheques_old/Tchek_dForm.h"
#include "treasury/received/cheques_old/chek_d.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

Tpar_sForm::Tpar_sForm(Tpar_s &c, QWidget *parent) : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("par_s"));
    setWindowTitle(QStringLiteral("صدور سند پرداختي"));
    setLayoutDirection(Qt::RightToLeft);
    resize(1022, 700);
    auto *root = new QVBoxLayout(this);
    auto *header = new QGroupBox(this);
    // The lines' grid takes the height the header and the totals leave.
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *g = new QGridLayout(header);
    root->addWidget(header);
    const auto caption = [&](const char *text, int row, int col) { g->addWidget(new QLabel(QString::fromUtf8(text), this), row, col); };
    // A caption shown and hidden with its field.
    const auto captionOf = [&](const char *text, const char *field, int row, int col) {
        auto *l = new QLabel(QString::fromUtf8(text), this);
        captions_.insert(l, QString::fromLatin1(field));
        g->addWidget(l, row, col);
    };
    const auto label = [&](const char *name, QString Tpar_s::*field, int row, int col, int span = 1) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        named_.insert(l->objectName(), l);
        fields_.insert(l->objectName(), field);
        g->addWidget(l, row, col, 1, span);
    };

    caption("تاريخ :", 0, 0);
    g->addWidget(edit(QStringLiteral("edit_date1"), &Tpar_s::edit_date1), 0, 1);
    caption("شماره سند :", 0, 2);
    label("Label1", &Tpar_s::Label1, 0, 3);
    QWidget *spin = makeSpinArrows(this, QStringLiteral("SpinButton1"), [this] { controller.SpinButton1UpClick(); },
                                   [this] { controller.SpinButton1DownClick(); });
    named_.insert(spin->objectName(), spin);
    g->addWidget(spin, 0, 6);
    captionOf("شماره دوم :", "Num_edt", 0, 4);
    g->addWidget(edit(QStringLiteral("Num_edt"), &Tpar_s::Num_edt), 0, 5);

    caption("دريافت كننده :", 1, 0);
    cbdaryaft = new QComboBox(this);
    cbdaryaft->addItems({QStringLiteral("شخص"), QStringLiteral("هزينه ها")});
    g->addWidget(cbdaryaft, 1, 1);
    g->addWidget(edit(QStringLiteral("cod_n"), &Tpar_s::cod_n, &Tpar_s::cod_nExit), 1, 2);
    g->addWidget(edit(QStringLiteral("etaf2"), &Tpar_s::etaf2, &Tpar_s::etaf2Exit), 1, 3);
    label("n_dar", &Tpar_s::n_dar, 1, 4, 2);
    auto *ch1 = new QCheckBox(QStringLiteral("سهام دار"), this);
    ch1->setObjectName(QStringLiteral("ch1"));
    named_.insert(ch1->objectName(), ch1);
    g->addWidget(ch1, 1, 6);
    connect(ch1, &QCheckBox::toggled, this, [this](bool on) { controller.ch1 = on; });

    caption("کل / معين :", 2, 0);
    g->addWidget(edit(QStringLiteral("edtKol"), &Tpar_s::edtKol, &Tpar_s::edtKolExit), 2, 1);
    g->addWidget(edit(QStringLiteral("edtMoein"), &Tpar_s::edtMoein, &Tpar_s::edtMoeinExit), 2, 2);
    label("lbMoeinName", &Tpar_s::lbMoeinName, 2, 3, 2);
    label("lb_etebar", &Tpar_s::lb_etebar, 2, 5, 2);

    caption("پرداخت :", 3, 0);
    ParTYP_cmb = new QComboBox(this);
    ParTYP_cmb->addItems({QStringLiteral("از صندوق"), QStringLiteral("از شخص"), QStringLiteral("از بانک ")});
    g->addWidget(ParTYP_cmb, 3, 1);
    g->addWidget(edit(QStringLiteral("Coffer_edt"), &Tpar_s::Coffer_edt, &Tpar_s::Coffer_edtExit), 3, 2);
    label("Coffer_lbl", &Tpar_s::Coffer_lbl, 3, 3);
    g->addWidget(edit(QStringLiteral("Edit1"), &Tpar_s::Edit1, &Tpar_s::Edit1Exit), 3, 4);
    g->addWidget(edit(QStringLiteral("etaf2p"), &Tpar_s::etaf2p, &Tpar_s::etaf2pExit), 3, 5);
    label("Label2", &Tpar_s::Label2, 3, 6);

    caption("مبلغ نقدي :", 4, 0);
    QLineEdit *cash = edit(QStringLiteral("mab"), &Tpar_s::mab, &Tpar_s::mabExit);
    cash->setMaxLength(19);
    g->addWidget(cash, 4, 1);
    captionOf("مبلغ کارمزد :", "karmozd_edt", 4, 2);
    g->addWidget(edit(QStringLiteral("karmozd_edt"), &Tpar_s::karmozd_edt), 4, 3);
    captionOf("مرکز هزينه :", "MarkazHazineCode_EDT", 4, 4);
    g->addWidget(edit(QStringLiteral("MarkazHazineCode_EDT"), &Tpar_s::MarkazHazineCode_EDT, &Tpar_s::MarkazHazineCode_EDTExit), 4, 5);
    label("NameMarkazH_LAB", &Tpar_s::NameMarkazH_LAB, 4, 6);

    auto *currency = new QCheckBox(QStringLiteral("ارزي"), this);
    currency->setObjectName(QStringLiteral("CheckBox1"));
    named_.insert(currency->objectName(), currency);
    g->addWidget(currency, 6, 0);
    connect(currency, &QCheckBox::clicked, this, [this](bool on) {
        controller.CheckBox1 = on;
        controller.CheckBox1Click();
        refresh();
    });
    arz = new QComboBox(this);
    arz->setObjectName(QStringLiteral("Arz_CMB"));
    named_.insert(arz->objectName(), arz);
    g->addWidget(arz, 6, 1);
    connect(arz, &QComboBox::activated, this, [this](int) {
        controller.Arz_CMB = arz->currentText();
        controller.Arz_CMBExit();
        refresh();
    });
    g->addWidget(edit(QStringLiteral("Dolar_Gey_EDT"), &Tpar_s::Dolar_Gey_EDT, &Tpar_s::Dolar_Gey_EDTExit), 6, 2);
    g->addWidget(edit(QStringLiteral("ArzToRial"), &Tpar_s::ArzToRial, &Tpar_s::ArzToRialExit), 6, 3);
    label("Label90", &Tpar_s::Label90, 6, 4);
    auto *reread = new QPushButton(QStringLiteral("بازخوانی قیمت ارز"), this);
    reread->setObjectName(QStringLiteral("Button1"));
    named_.insert(reread->objectName(), reread);
    g->addWidget(reread, 6, 5);
    connect(reread, &QPushButton::clicked, this, [this] {
        controller.Button1Click();
        refresh();
    });
    captionOf("جمع پرداخت مرکز هزينه", "SumCost2_LBL", 7, 0);
    label("SumCost2_LBL", &Tpar_s::SumCost2_LBL, 7, 1);
    captionOf("مبلغ کل", "Total2_LBL", 7, 2);
    label("Total2_LBL", &Tpar_s::Total2_LBL, 7, 3);
    captionOf("مانده", "Remainder_LBL", 7, 4);
    label("Remainder_LBL", &Tpar_s::Remainder_LBL, 7, 5);

    caption("بابت :", 5, 0);
    babat = new QComboBox(this);
    babat->setEditable(true);
    babat->setObjectName(QStringLiteral("babat"));
    babat->lineEdit()->setMaxLength(500);
    named_.insert(babat->objectName(), babat);
    g->addWidget(babat, 5, 1, 1, 6);

    grid = new QTableView(this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lines = new QSqlQueryModel(this);
    linesSorted = new QSortFilterProxyModel(this);
    linesSorted->setSourceModel(lines);
    grid->setModel(linesSorted);
    grid->setSortingEnabled(true);
    grid->sortByColumn(-1, Qt::AscendingOrder);
    root->addWidget(grid, 1);
    // The grid's current row is the controller's current line.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &now) {
        if (!reloading_ && now.isValid())
            controller.currentLine = linesSorted->index(now.row(), 0).data().toInt();
    });
    linesFooter = new QLabel(this);
    linesFooter->setObjectName(QStringLiteral("DBGrid1_footer"));
    root->addWidget(linesFooter);

    auto *lineButtons = new QHBoxLayout;
    root->addLayout(lineButtons);
    const auto lineButton = [&](const char *name, const char *text, int key) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        named_.insert(b->objectName(), b);
        lineButtons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, key] { lineKey(key); });
        bindKey(key, [this, key] { lineKey(key); });
    };
    lineButton("BitBtn1", "F8 ثبت چک پرداختي ", Qt::Key_F8);
    lineButton("BitBtn4", "F9 خرج چك دريافتي", Qt::Key_F9);
    lineButton("BitBtn6", "F10 ثبت حواله پرداختي", Qt::Key_F10);
    lineButton("BitBtn8", "F4 اصلاح سطر جاري", Qt::Key_F4);
    lineButton("BitBtn5", "F5 حذف سطر جاري", Qt::Key_F5);
    connect(&controller, &Tpar_s::receivedChequeListOpened, this, [this](Tchek_d *list) {
        // Shown without waiting, as a window of its own: this editor is disabled meanwhile.
        auto *view = new Tchek_dForm(*list);
        view->setAttribute(Qt::WA_DeleteOnClose);
        connect(view, &QObject::destroyed, this, [this] { refresh(); });
        view->show();
        view->FormShow();
    });

    auto *totals = new QGroupBox(this);
    totals->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *t = new QGridLayout(totals);
    root->addWidget(totals);
    const auto total = [&](const char *text, const char *name, QString Tpar_s::*field, int row, int col) {
        if (text)
            t->addWidget(new QLabel(QString::fromUtf8(text), this), row, col);
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        named_.insert(l->objectName(), l);
        fields_.insert(l->objectName(), field);
        t->addWidget(l, row, col + 1);
    };
    total("جمع پرداختي", "gamp", &Tpar_s::gamp, 0, 0);
    total(nullptr, "g_fa", &Tpar_s::g_fa, 0, 2);
    total("مانده ازقبل", "man", &Tpar_s::man, 1, 0);
    total(nullptr, "mah", &Tpar_s::mah, 1, 2);
    total("مانده فعلي", "mand", &Tpar_s::mand, 1, 4);
    total(nullptr, "manh", &Tpar_s::manh, 1, 6);
    total("راس گيري (روز)", "Panel26", &Tpar_s::Panel26, 2, 0);
    total(nullptr, "pnltedad", &Tpar_s::pnltedad, 2, 2);

    auto *buttons = new QHBoxLayout;
    root->addLayout(buttons);
    const auto button = [&](const char *name, const char *text, std::function<void()> handler) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        named_.insert(b->objectName(), b);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, handler] {
            handler();
            refresh();
        });
    };
    button("BitBtn2", "F2 ثبت سند", [this] { controller.BitBtn2Click(true); });
    button("btnPicScan", "بایگانی اسناد", [this] { controller.btnPicScanClick(); });
    button("BitBtn7", "خروج  Esc", [this] { controller.BitBtn7Click(); });

    connect(babat, &QComboBox::currentTextChanged, this, [this](const QString &text) { controller.babat = text; });
    babat->lineEdit()->setObjectName(QStringLiteral("babat_edit"));
    babat->lineEdit()->installEventFilter(this);
    if (auto *date = qobject_cast<QLineEdit *>(named(QStringLiteral("edit_date1"))))
        connect(date, &QLineEdit::editingFinished, this, [this, date] {
            controller.edit_date1 = date->text();
            controller.edit_date1Exit();
            refresh();
        });
    if (auto *general = qobject_cast<QLineEdit *>(named(QStringLiteral("edtKol"))))
        connect(general, &QLineEdit::textEdited, this, [this] {
            controller.edtKolChange();
            refresh();
        });
    connect(cbdaryaft, &QComboBox::activated, this, [this](int i) {
        controller.cbdaryaft = i;
        controller.cbdaryaftChange();
        refresh();
    });
    connect(ParTYP_cmb, &QComboBox::activated, this, [this](int i) {
        controller.ParTYP_cmb = i;
        controller.ParTYP_cmbChange();
        refresh();
    });
    bindKey(Qt::Key_F2, [this] {
        controller.FormKeyDown(Qt::Key_F2);
        refresh();
    });
    bindKey(Qt::Key_Escape, [this] {
        controller.FormKeyDown(Qt::Key_Escape);
        refresh();
    });
    // Enter and Down go to the next header field, Up to the previous.
    CtrlSOpensLayoutSettings = true;
    QList<QWidget *> boxes{babat->lineEdit()};
    for (QWidget *w : std::as_const(named_))
        if (qobject_cast<QLineEdit *>(w))
            boxes << w;
    for (QWidget *w : boxes) {
        bindWidgetKey(w, Qt::Key_Down, [this] { focusNextPrevChild(true); });
        bindWidgetKey(w, Qt::Key_Up, [this] { focusNextPrevChild(false); });
    }
    connect(&controller, &Tpar_s::finished, this, [this](int) { close(); });
    connect(&controller, &Tpar_s::linesChanged, this, [this] { reloadLines(); });
    controller.refreshView = [this] { refresh(); };
}

Tpar_sForm::~Tpar_sForm()
{
    for (QWidget *w : std::as_const(named_))
        disconnect(w, nullptr, this, nullptr);
    controller.refreshView = nullptr;
}

QLineEdit *Tpar_sForm::edit(const QString &name, QString Tpar_s::*field, void (Tpar_s::*onExit)())
{
    auto *e = new QLineEdit(this);
    e->setObjectName(name);
    named_.insert(name, e);
    fields_.insert(name, field);
    e->installEventFilter(this);
    connect(e, &QLineEdit::textEdited, this, [this, e, field] { controller.*field = e->text(); });
    if (onExit)
        connect(e, &QLineEdit::editingFinished, this, [this, e, field, onExit] {
            controller.*field = e->text();
            (controller.*onExit)();
            refresh();
        });
    return e;
}

bool Tpar_sForm::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QLineEdit *>(watched);
    if (widget && (named_.value(widget->objectName()) == widget || (babat && widget == babat->lineEdit()))
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // The field being typed in is light yellow.
        widget->setStyleSheet(event->type() == QEvent::FocusIn ? QStringLiteral("background-color: rgb(255, 255, 167);") : QString());
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString name = watched->objectName();
        const bool pickKey = ((key->modifiers() & Qt::KeypadModifier) && key->key() == Qt::Key_Plus)
                             || ((key->modifiers() & Qt::ControlModifier) && key->key() == Qt::Key_Equal);
        static const QHash<QString, void (Tpar_s::*)()> pickers{{QStringLiteral("cod_n"), &Tpar_s::BitBtn1Click},
                                                                {QStringLiteral("Edit1"), &Tpar_s::l_nClick},
                                                                {QStringLiteral("etaf2"), &Tpar_s::etaf2PickClick},
                                                                {QStringLiteral("etaf2p"), &Tpar_s::etaf2pPickClick},
                                                                {QStringLiteral("Coffer_edt"), &Tpar_s::Coffer_btnClick},
                                                                {QStringLiteral("edtKol"), &Tpar_s::BitBtn16Click},
                                                                {QStringLiteral("edtMoein"), &Tpar_s::BitBtn16Click},
                                                                {QStringLiteral("MarkazHazineCode_EDT"), &Tpar_s::BitBtn14Click},
                                                                {QStringLiteral("babat_edit"), &Tpar_s::BitBtn10Click}};
        if (pickKey && pickers.contains(name)) {
            (controller.*pickers.value(name))();
            refresh();
            return true;
        }
        if (name == QStringLiteral("mab") && !(key->modifiers() & Qt::KeypadModifier)) {
            // Digits, backspace and one "." reach the cash amount.
            const QChar c = editkeys::typedChar(key);
            auto *e = static_cast<QLineEdit *>(watched);
            if (!c.isNull() && c.isPrint() && !editkeys::isDigit(c) && !(c == QLatin1Char('.') && !e->text().contains(QLatin1Char('.'))))
                return true;
        }
        if (name == QStringLiteral("cod_n")) {
            const QChar c = editkeys::typedChar(key);
            if (!c.isNull() && !controller.cod_nKeyPress(c)) {
                refresh();
                return true;
            }
        }
        if (name == QStringLiteral("mab") && (key->modifiers() & Qt::KeypadModifier)
            && (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus)) {
            controller.amountKey(controller.mab, key->key() == Qt::Key_Plus);
            refresh();
            return true;
        }
    }
    return TFirstForm::eventFilter(watched, event);
}

void Tpar_sForm::FormShow()
{
    if (!layoutRestored_) {
        layoutRestored_ = true;
        SaveRestoreGridLayout(this, CurrentUserCode);
    }
    controller.FormShow();
    reloadLines();
    refresh();
}

void Tpar_sForm::reloadLines()
{
    const QScopedValueRollback guard(reloading_, true);
    const QString table = controller.workTable();
    lines->setQuery(QStringLiteral("SELECT id AS \"رديف\", noesanad AS \"نوع سند\", codesanad AS \"شماره سند\", "
                                   "date1 AS \"تاريخ چك/حواله\", codechorhav AS \"شماره چك/حواله\", codehesab AS \"شماره حساب\", "
                                   "fbankname AS \"نام بانك/بانك فرستنده\", lbankname AS \"نام شعبه/بانك گيرنده\", "
                                   "rtrim(rtrim(to_char(price, 'FM999,999,999,999,990.0000'), '0'), '.') AS \"مبلغ\", modat::text AS \"مدت\" FROM pg_temp.")
                        + table + QStringLiteral(" ORDER BY id"),
                    controller.connection());
    grid->setColumnHidden(0, true);
    // Back on the controller's current line, or the first one.
    int row = linesSorted->rowCount() > 0 ? 0 : -1;
    for (int r = 0; r < linesSorted->rowCount(); ++r)
        if (linesSorted->index(r, 0).data().toInt() == controller.currentLine)
            row = r;
    controller.currentLine = row >= 0 ? linesSorted->index(row, 0).data().toInt() : 0;
    if (row >= 0)
        grid->setCurrentIndex(linesSorted->index(row, 1));
    // Footers: the count of lines, the sums of the amounts and of the days.
    QSqlDatabase db = controller.connection();
    QSqlQuery q(db);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    QString footer;
    if (q.exec(QStringLiteral("SELECT count(*), COALESCE(sum(price), 0), COALESCE(sum(modat), 0) FROM pg_temp.") + table) && q.next())
        footer = QStringLiteral("رديف: %1    مبلغ: %2    مدت: %3")
                     .arg(q.value(0).toString(), TFmainAmounts::vel1(SqlValues::moneyOrZero(q.value(1)).toString()), q.value(2).toString());
    linesFooter->setText(footer);
}

void Tpar_sForm::lineKey(int key)
{
    // A modal line form shows over this window; its own input is taken first.
    controller.FormKeyDown(key);
    refresh();
}

void Tpar_sForm::refresh()
{
    for (auto it = fields_.cbegin(); it != fields_.cend(); ++it) {
        const QString &text = controller.*(it.value());
        QWidget *w = named(it.key());
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            if (e->text() != text)
                e->setText(text);
        } else if (auto *l = qobject_cast<QLabel *>(w)) {
            l->setText(text);
        }
    }
    if (babat->count() != controller.babatItems.size()) {
        babat->clear();
        babat->addItems(controller.babatItems);
    }
    if (babat->currentText() != controller.babat)
        babat->setEditText(controller.babat);
    if (arz->count() != controller.arzItems.size()) {
        arz->clear();
        arz->addItems(controller.arzItems);
    }
    if (arz->currentText() != controller.Arz_CMB)
        arz->setCurrentText(controller.Arz_CMB);
    if (auto *currency = qobject_cast<QCheckBox *>(named(QStringLiteral("CheckBox1"))))
        currency->setChecked(controller.CheckBox1);
    cbdaryaft->setCurrentIndex(controller.cbdaryaft);
    ParTYP_cmb->setCurrentIndex(controller.ParTYP_cmb);
    if (auto *ch1 = qobject_cast<QCheckBox *>(named(QStringLiteral("ch1"))))
        ch1->setChecked(controller.ch1);
    for (auto it = named_.cbegin(); it != named_.cend(); ++it) {
        it.value()->setVisible(controller.shown(it.key()));
        it.value()->setEnabled(controller.enabled(it.key()));
    }
    WaitingForms::hold(named(QStringLiteral("btnPicScan")), QStringLiteral("TScan_List_FRM"));
    for (auto it = captions_.cbegin(); it != captions_.cend(); ++it)
        it.key()->setVisible(controller.shown(it.value()));
    setEnabled(controller.Enabled);
}
