/*
 * Builds the window of the seven closing steps from tables and loops, one tab per step, and binds
 * its controls to the Tfrm_Bastan_Hesabha controller. Control names are composed from a prefix and
 * a step number or role name, and the refresh code finds the labels again by those same names.
 * Data flows out through the afterRefresh_ hook, which redraws accounts, lists and vouchers from
 * the controller. The selected list rows flow back through afterTake_, and a change of tab sets
 * the controller's step.
 */
#include "accounts/yearend/Bastan_HesabhaForm.h"
#include "core/ui/GridSort.h"
#include "core/ui/GridSortItem.h"

#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>

namespace {

using C = Tfrm_Bastan_Hesabha;

// Indexed by the Role value, so the order must match the enum; a role inserted in one place only
// would shift the control names after it.
const char *const kRoleNames[C::RoleCount] = {
    "StepOne_Mogodi", "StepOne_Taraf2", "StepTwo_BahayeTamamshode", "StepTwo_Taraf2", "StepThree_Taraf2",
    "StepFour_Base", "StepFour_Taraf1", "StepFour_Taraf2", "StepFive_Taraf1", "StepFive_Taraf2",
    "StepSix_Taraf1", "StepSix_Taraf2", "StepSeven_Taraf2"};

// How one account role appears on its tab. A role without an entry in kRoles gets no controls and
// is not refreshed.
struct RoleView {
    C::Role role;
    int step;
    const char *caption;
    bool details;     // the detail and detail-2 numbers shown too
    bool listed;      // the choice goes into the step's list
};
// Entries of one step are added to its tab in this order.
const RoleView kRoles[] = {
    {C::StepOne_Mogodi, 1, "حساب موجودی کالا:", false, true},
    {C::StepOne_Taraf2, 1, "طرف دوم حساب:", false, false},
    {C::StepTwo_BahayeTamamshode, 2, "بهای تمام شده کالای فروش رفته", false, false},
    {C::StepTwo_Taraf2, 2, "طرف دوم حساب", false, true},
    {C::StepThree_Taraf2, 3, " حساب خلاصه سود و زیان", false, false},
    {C::StepFour_Base, 4, "از حساب خلاصه سود و زیان", false, false},
    {C::StepFour_Taraf1, 4, "حساب سود و زیان انباشته", false, false},
    {C::StepFour_Taraf2, 4, "ذخیره مالیات عملکرد", true, false},
    {C::StepFive_Taraf1, 5, "حساب خلاصه سود و زیان", false, false},
    {C::StepFive_Taraf2, 5, "حساب سود و زیان انباشته", false, false},
    {C::StepSix_Taraf1, 6, "حساب سود و زیان انباشته", false, false},
    {C::StepSix_Taraf2, 6, "حساب اندوخته", true, false},
    {C::StepSeven_Taraf2, 7, " حساب تراز اختتامیه", false, false},
};
// The empty first entry lets the step number, 1 to 7, serve as the index.
const char *const kTabs[8] = {"", "مرحله اول", "مرحله دوم", "مرحله سوم", "مرحله چهارم", "مرحله پنجم", "مرحله ششم", "مرحله هفتم"};

QString roleName(C::Role r) { return QString::fromLatin1(kRoleNames[r]); }

// A read-only grid that selects one whole row at a time, so its current row can stand for one list
// entry.
QTableWidget *grid(QWidget *parent, const QStringList &headers)
{
    auto *g = new QTableWidget(0, int(headers.size()), parent);
    g->setHorizontalHeaderLabels(headers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    g->setMinimumHeight(140);
    return g;
}

}

Tfrm_Bastan_HesabhaForm::Tfrm_Bastan_HesabhaForm(Tfrm_Bastan_Hesabha &c, QWidget *parent) : TBoundForm(c, parent)
{
    setObjectName(QStringLiteral("frm_Bastan_Hesabha"));
    setWindowTitle(QStringLiteral("بستن حساب ها"));
    pages_ = new QTabWidget(this);
    vouchers_ = grid(this, {QStringLiteral("شماره"), QStringLiteral("تاریخ"), QStringLiteral("شرح سند")});
    sortByTitles(*vouchers_);
    QList<Ctl> rows;
    rows << panel("pnlVouchers", QStringLiteral("لیست اسناد ثبت شده")).at(0, 1) << widget("grdVouchers", vouchers_).in("pnlVouchers")
         << widget("PageControl1", pages_).at(0, 0).wide(3);
    // Each pass creates the panel first, because the controls after it are placed in it by its
    // name.
    for (int n = 1; n <= 7; ++n) {
        const QString tab = QStringLiteral("tab%1").arg(n);
        rows << panel(tab, QString::fromUtf8(kTabs[n])).in("PageControl1");
        rows << edit(QStringLiteral("edt_Date%1").arg(n), C::dateBox(n), 10)
                    .caption(QStringLiteral("تاریخ سند"))
                    .flags(bound::Highlight | bound::LeaveExit)
                    .exit([n](C &x) { x.dateExit(n); })
                    .in(tab);
        rows << edit(QStringLiteral("edt_Sharh%1").arg(n), C::descriptionBox(n), 150).caption(QStringLiteral("شرح سند")).in(tab);
        for (const RoleView &r : kRoles) {
            if (r.step != n)
                continue;
            const QString name = roleName(r.role);
            // Copied so that the button's handler holds the role by value after the loop has moved
            // on.
            const C::Role role = r.role;
            rows << text(QStringLiteral("num_") + name, QString()).caption(QString::fromUtf8(r.caption)).in(tab);
            rows << dots(QStringLiteral("kol_") + name, [role](C &x) { x.pickAccount(role); }).in(tab).beside(QStringLiteral("num_") + name);
            // A listed role shows its account in the step's grid and gets no description label;
            // the refresh then finds no lbl_ control for it and skips it.
            if (!r.listed)
                rows << text(QStringLiteral("lbl_") + name, QString()).in(tab).beside(QStringLiteral("kol_") + name);
        }
        if (n == 1)
            rows << check("chk_Mogodi", QStringLiteral("موجودی کالا در ترازنامه دوره عملکرد"), &C::chk_Mogodi)
                        .change(&C::chk_MogodiClick)
                        .in(tab)
                 << label("lbl_Mogodi", &C::lbl_Mogodi).in(tab).beside("chk_Mogodi");
        // The percentage recomputes the tax when its box is left, the exempt amount on each
        // change.
        if (n == 4)
            rows << label("lbl_BaseBalance", &C::lbl_BaseBalance).caption(QStringLiteral("مانده")).in(tab)
                 << edit("edt_Darsad", &C::edt_Darsad, 6).caption(QStringLiteral("درصد محاسبه مالیات عملکرد")).exit(&C::recomputeTax).in(tab)
                 << edit("edt_Moafiat", &C::edt_Moafiat, 20).caption(QStringLiteral("مبلغ معافیت مالیاتی")).change(&C::recomputeTax).in(tab)
                 << label("lbl_Khales", &C::lbl_Khales).caption(QStringLiteral("خالص")).in(tab)
                 << label("lbl_Maliat", &C::lbl_Maliat).caption(QStringLiteral("مالیات عملکرد")).in(tab);
        if (n == 5)
            rows << label("lbl_StepFiveBalance", &C::lbl_StepFiveBalance).caption(QStringLiteral("مانده")).in(tab);
        if (n == 6)
            rows << edit("edt_Mablagh", &C::edt_Mablagh, 20).caption(QStringLiteral("مبلغ")).in(tab);
        // Only these four steps have a grid in lists_. The refresh and take hooks below loop over
        // the same numbers and dereference the entries unchecked, so the three places must change
        // together.
        if (n == 1 || n == 2 || n == 3 || n == 7) {
            QStringList headers{QStringLiteral("کل"), QStringLiteral("معین"), QStringLiteral("تفصیلی")};
            // Steps 1 and 2 have six columns, steps 3 and 7 five. The refresh must add its cells
            // under the same condition or they fall under the wrong titles.
            if (n <= 2)
                headers << QStringLiteral("تفصیلی 2");
            headers << QStringLiteral("مانده") << QStringLiteral("وضعیت");
            lists_[n] = grid(this, headers);
            sortByTitles(*lists_[n]);
            rows << widget(QStringLiteral("grdList%1").arg(n), lists_[n]).in(tab).span(3)
                 << text(QStringLiteral("sum_%1").arg(n), QString()).in(tab)
                 << button(QStringLiteral("btnDelete%1").arg(n), QStringLiteral("حذف"), [n](C &x) { x.deleteListRow(n); })
                        .in(tab)
                        .beside(QStringLiteral("sum_%1").arg(n));
        }
    }
    rows << button("btnSave", QStringLiteral(" ثبت سند F2"), [](C &x) { x.btnSaveClick(); }).key(Qt::Key_F2).bar();
    build(rows);

    afterRefresh_ << [this] {
        for (const RoleView &r : kRoles) {
            const C::Account &a = controller.accounts[r.role];
            QStringList numbers{a.kolNumber, a.moinNumber};
            if (r.details)
                numbers << a.tafNumber << a.taf2Number;
            // Numbers are shown only once both general and subsidiary are chosen, joined as in 10
            // - 20; otherwise the label is emptied.
            if (auto *l = qobject_cast<QLabel *>(named(QStringLiteral("num_") + roleName(r.role))))
                l->setText(a.chosen() ? numbers.join(QStringLiteral(" - ")) : QString());
            if (auto *l = qobject_cast<QLabel *>(named(QStringLiteral("lbl_") + roleName(r.role))))
                l->setText(a.description);
        }
        for (const int n : {1, 2, 3, 7}) {
            const QList<C::ListRow> rows = controller.list(n);
            QTableWidget *g = lists_[n];
            g->setRowCount(int(rows.size()));
            Money sum{};
            for (int i = 0; i < rows.size(); ++i) {
                const C::ListRow &r = rows[i];
                QStringList cells{r.namekol, r.namemoeen, r.nametaf};
                if (n <= 2)
                    cells << r.nametaf2;
                cells << r.mab.roundHalfAwayFromZero(4).toString() << r.state_mab;
                // The balance is the second cell from the end in both layouts: index 4 of six, or
                // 3 of five. Its item gets the raw amount besides the rounded text.
                for (int k = 0; k < cells.size(); ++k)
                    g->setItem(i, k, k == cells.size() - 2 ? new TValueItem(cells[k], r.mab.raw()) : new QTableWidgetItem(cells[k]));
                // Adds the unrounded amounts and rounds once at the end, so the total can differ
                // from the sum of the shown cells: two rows of 0.00004 each show zero but total
                // 0.0001.
                sum += r.mab;
            }
            // Rows are marked while grid row i still holds list entry i. Sorting then moves them,
            // and gridRowOf uses the controller's index to find where the selected entry went.
            // Sorting first would tie the marks to the wrong entries.
            markOwnerRows(*g);
            resortRows(*g);
            if (const int at = gridRowOf(*g, controller.listRow[n]); at >= 0)
                g->selectRow(at);
            if (auto *l = qobject_cast<QLabel *>(named(QStringLiteral("sum_%1").arg(n))))
                l->setText(sum.roundHalfAwayFromZero(4).toString());
        }
        const QList<C::Voucher> shown = controller.vouchersOfStep();
        vouchers_->setRowCount(int(shown.size()));
        // These rows need no owner marks, as this form never passes a selection in this grid to
        // the controller.
        for (int i = 0; i < shown.size(); ++i) {
            vouchers_->setItem(i, 0, new TValueItem(QString::number(shown[i].code), shown[i].code));
            vouchers_->setItem(i, 1, new QTableWidgetItem(shown[i].date1));
            vouchers_->setItem(i, 2, new QTableWidgetItem(shown[i].sharh));
        }
        resortRows(*vouchers_);
        // Pages count from 0 and steps from 1, so step 3 is page 2. A real change of page here
        // also fires currentChanged and runs the handler below.
        if (pages_->currentIndex() != controller.step - 1)
            pages_->setCurrentIndex(controller.step - 1);
    };
    // The reverse of the selection made on refresh: the grid's current row, which depends on the
    // sorting, is turned back into the list index that deleteListRow works with.
    afterTake_ << [this] {
        for (const int n : {1, 2, 3, 7})
            controller.listRow[n] = ownerRow(*lists_[n], lists_[n]->currentRow());
    };
    // Connected after build, because a QTabWidget emits currentChanged when its first page is
    // added, and that would run tabShown during construction.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
        act([this, index] {
            controller.step = index + 1;
            controller.tabShown();
        });
    });
    onShow_ = [this] { controller.FormShow(); };
    // Comes last, when the controls exist and the hooks are in place.
    refresh();
}
