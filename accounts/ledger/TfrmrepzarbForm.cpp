/*
 * Builds the ledger window and binds its controls to the fields and handlers of Tfrmrepzarb. Edits
 * go to the controller, which rebuilds its listed rows; after a refresh the form renews the search
 * box's validator and the footer totals. Header clicks sort through the controller's own sorting
 * state, so a later filter change can keep the order. The grid and footer are created before
 * build, because the control list takes their pointers.
 */
#include "accounts/ledger/TfrmrepzarbForm.h"

#include "core/db/CurrentUser.h"
#include "core/ui/FormLayouts.h"
#include "core/ui/GridSort.h"
#include "core/ui/ModalHook.h"
#include "core/values/AmountText.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableView>

TfrmrepzarbForm::TfrmrepzarbForm(Tfrmrepzarb &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tfrmrepzarb;
    setObjectName(QStringLiteral("frmrepzarb"));
    setWindowTitle(QStringLiteral("      دفتر تفصیلی"));
    DBGridEh1 = new QTableView;
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setModel(&c.model);
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The columns share the grid's width equally, as it grows or shrinks.
    DBGridEh1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    DBGridEh1->verticalHeader()->hide();
    // The sort choice is kept in controller.sorting rather than in the view; SetFilter reads it
    // from there to sort the newly filtered rows.
    connect(DBGridEh1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortGridByColumn(*DBGridEh1, column, controller.sorting); });
    footer = new QLabel;
    footer->setObjectName(QStringLiteral("footer"));
    footer->setStyleSheet(QStringLiteral("background: #FFFF80; padding: 3px"));
    // Makes a key handler that only names the next control. The lambda keeps the bare pointer,
    // which is fine for string literals because they live as long as the program.
    const auto focus = [](const char *to) { return [to](C &l) { l.focused = QString::fromLatin1(to); }; };
    build({
        panel("bar").flags(bound::Plain).at(0, 0),
        check("CheckBox1", QStringLiteral("محدوديت بر اساس"), &C::CheckBox1).click(&C::CheckBox1Click).in("bar").at(0, 0),
        combo("ComboBox1").items(Tfrmrepzarb::restrictionItems()).index(&C::ComboBox1).change(&C::ComboBox1Change)
            .on(Qt::Key_Return, focus("g1")).in("bar").at(0, 1),
        edit("g1", &C::g1, 16).caption(QStringLiteral("از")).flags(bound::Digits | bound::Highlight).exit(&C::SetFilter)
            .on(Qt::Key_Return, focus("g2")).on(Qt::Key_Down, focus("g2")).on(Qt::Key_Up, focus("ComboBox1"))
            .on(Qt::Key_Escape, &C::BitBtn1Click).in("bar").at(0, 2),
        edit("g2", &C::g2, 16).caption(QStringLiteral("تا")).flags(bound::Digits | bound::Highlight).exit(&C::SetFilter)
            .on(Qt::Key_Return, &C::SetFilter).on(Qt::Key_Down, focus("g1")).in("bar").at(0, 4),
        edit("edtfind", &C::edtfind, 50).change(&C::SetFilter).in("bar").at(0, 6),
        check("ch_filter_date", QStringLiteral("محدودیت تاریخ"), &C::ch_filter_date).click(&C::ch_filter_dateClick).in("bar").at(0, 7),
        edit("date1", &C::date1, 10).caption(QStringLiteral("از")).flags(bound::Highlight).exit(&C::date1Exit)
            .on(Qt::Key_Return, focus("date2")).on(Qt::Key_Up, focus("date2")).in("bar").at(0, 8),
        edit("date2", &C::date2, 10).caption(QStringLiteral("تا")).flags(bound::Highlight).on(Qt::Key_Return, &C::date2Enter)
            .on(Qt::Key_Down, focus("date1")).in("bar").at(0, 10),
        widget("DBGridEh1", DBGridEh1).at(1, 0).tall(1),
        widget("footer", footer).at(2, 0),
        button("BitBtn2", QStringLiteral("چاپ F7"), [](C &l) { l.print(); }).key(Qt::Key_F7).bar(),
        button("BitBtn3", QStringLiteral("گزارش ساز F8"), [](C &l) { l.design(); }).key(Qt::Key_F8).bar(),
        button("BitBtn4", QStringLiteral("خروجي اکسل"), [this](C &) { exportGrid(); }).bar(),
        button("BitBtn1", QStringLiteral("خروج Esc"), &C::BitBtn1Click).key(Qt::Key_Escape).bar(),
    });
    CtrlSOpensLayoutSettings = true;
    // In the date boxes Backspace and Delete do nothing; characters are typed over.
    for (const char *name : {"date1", "date2"}) {
        // The boxes are looked up by the names given in the list above, so this has to come after
        // build and the names must agree.
        auto *box = qobject_cast<QLineEdit *>(named(QString::fromLatin1(name)));
        // With this mask the slashes are part of the text: an empty box reads as // and not as an
        // empty string.
        box->setInputMask(QStringLiteral("9999/99/99;_"));
        bindWidgetKey(box, Qt::Key_Backspace, [] {});
        bindWidgetKey(box, Qt::Key_Delete, [] {});
    }
    // FormShow loads the rows, so it is tied to showing the window and not to constructing it.
    onShow_ = [this] { controller.FormShow(); };
    afterRefresh_ << [this] {
        // The amount takes digits and "."; the description any text; codes digits.
        auto *find = qobject_cast<QLineEdit *>(named(QStringLiteral("edtfind")));
        static const QRegularExpression digits(QStringLiteral("[0-9]*")), amount(QStringLiteral("[0-9.]*"));
        // setValidator does not delete the validator it replaces, and each one is a child of the
        // box; without this line they would pile up with every refresh. For index 6 none is set
        // again, which leaves the text free.
        delete find->validator();
        if (controller.ComboBox1 == 5)
            find->setValidator(new QRegularExpressionValidator(amount, find));
        else if (controller.ComboBox1 != 6)
            find->setValidator(new QRegularExpressionValidator(digits, find));
        showFooter();
    };
}

void TfrmrepzarbForm::showFooter()
{
    // The first arg fills %1 with the count; the second call then fills %2 and %3 together. The
    // totals cover the listed rows, so they follow the filter.
    footer->setText(QStringLiteral("تعداد : %1      جمع بدهکار : %2      جمع بستانکار : %3")
                        .arg(controller.count())
                        .arg(amounttext::groupAmount(controller.sumBed().toString()), amounttext::groupAmount(controller.sumBes().toString())));
}

bool TfrmrepzarbForm::exportGrid()
{
    DBGridEh1->setFocus();
    // The selection is for the eye: exportTo writes the controller's listed rows whatever is
    // selected here.
    DBGridEh1->selectAll();
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("LedgerExportDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(Tfrmrepzarb::exportFilter().split(QStringLiteral(";;")));
    dialog.selectFile(QStringLiteral("file1"));
    if (runModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // The position of the chosen filter is the Export value, so exportFilter and the enum must
    // keep the same order: the RTF filter is at position 1. A filter that is not found gives -1,
    // which becomes 0, the workbook.
    const int kind = int(dialog.nameFilters().indexOf(dialog.selectedNameFilter()));
    return controller.exportTo(dialog.selectedFiles().first(), Tfrmrepzarb::Export(qMax(0, kind)));
}

void TfrmrepzarbForm::changeEvent(QEvent *event)
{
    TBoundForm::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !layoutApplied) {
        // Set before the layout is restored, because restoring or maximizing can raise further
        // change events that come back into this method. The layout is thus applied at the first
        // activation and not again.
        layoutApplied = true;
        SaveRestoreGridLayout(this, CurrentUserCode);
        if (FormLayouts::mainWindowMaximized())
            showMaximized();
    }
}
