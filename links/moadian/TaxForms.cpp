/*
 * Builds the e-invoice windows on top of their controllers: each constructor declares its editors,
 * buttons and grids bound to controller members, adds its hooks, and then refreshes once. User
 * actions end in controller methods, while file dialogs and grid selections stay on the form's
 * side. In the two list windows the afterTake_ hook hands the selection to the controller as row
 * ids, and the afterRefresh_ hook selects the same ids again, so the selection does not depend on
 * row positions. Signals from the grids and the tab bar are passed on only while the form is not
 * busy.
 */
#include "links/moadian/TaxForms.h"
#include "core/GridWorkbook.h"
#include "core/ui/GridSort.h"
#include "core/ui/ListGrid.h"
#include "core/ui/ShowNotices.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QSqlRecord>
#include <QTabBar>
#include <QTableView>

namespace {

// The working list's rows on their settlement's colour: credit light red, both orange.
class SettlementColours : public QIdentityProxyModel {
public:
    // The proxy reads the controller's own rows model and keeps a reference to the controller, so
    // the controller must outlive it. An identity proxy leaves row numbers unchanged, which is why
    // a proxy row can be given to settlementOf directly.
    SettlementColours(Tfrm_moadianAddAllFactors &c, QObject *parent) : QIdentityProxyModel(parent), c_(c) { setSourceModel(&c.rows); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only the two colour roles ask for the settlement; text, alignment and the other roles go
        // straight to the source model.
        if (role == Qt::BackgroundRole || role == Qt::ForegroundRole) {
            const int setm = c_.settlementOf(index.row());
            // Settlement 2 (credit) gives a light red row and 3 (both) an orange one, each with
            // black text so that it stays readable whatever the palette's text colour is. Any
            // other value, such as 1, falls through to the source model's own colours.
            if (setm == 2 || setm == 3)
                return role == Qt::ForegroundRole ? QColor(Qt::black) : setm == 2 ? QColor(255, 128, 128) : QColor(255, 170, 85);
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    // Not owned; it is read again at every paint, so a changed settlement shows at the next
    // repaint.
    Tfrm_moadianAddAllFactors &c_;
};

// The grid's selection as the rows' ids, and back.
QList<int> selectedIds(QTableView *grid)
{
    // selectedRows() gives one index per fully selected row, and the id is then read from column
    // 0. That column may be hidden in the view, since the model still answers for it, but it has
    // to stay the id column.
    QList<int> ids;
    for (const QModelIndex &i : grid->selectionModel()->selectedRows())
        ids << grid->model()->index(i.row(), 0).data().toInt();
    return ids;
}

// Replaces the grid's selection with the rows whose id is in the list. Ids that are no longer in
// the model are skipped, and an empty list clears the selection.
void selectIds(QTableView *grid, const QList<int> &ids)
{
    QItemSelection s;
    // Each match selects the row from its first to its last column, because selectedRows() would
    // not report a partly selected row. All ranges are gathered first and applied in one call, so
    // the selection changes once instead of once per row.
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (ids.contains(grid->model()->index(r, 0).data().toInt()))
            s.select(grid->model()->index(r, 0), grid->model()->index(r, grid->model()->columnCount() - 1));
    grid->selectionModel()->select(s, QItemSelectionModel::ClearAndSelect);
}

// Gives a list grid in which several rows can be picked with Ctrl and Shift. Selecting by whole
// rows is needed by selectedIds, which would miss a row where only single cells were selected.
QTableView *multiGrid(QWidget *parent, QAbstractItemModel *model)
{
    QTableView *g = makeListGrid(parent, model);
    g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    return g;
}

}

Tfrm_moadianAddAllFactorsForm::Tfrm_moadianAddAllFactorsForm(Tfrm_moadianAddAllFactors &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tfrm_moadianAddAllFactors;
    setObjectName(QStringLiteral("frm_moadianAddAllFactors"));
    setWindowTitle(QStringLiteral("جمع آوری فاکتور ها"));
    // The grid shows the colouring proxy rather than c.rows itself; the form is the proxy's parent
    // and deletes it. The goods grid needs no colours and takes its model directly.
    list = multiGrid(this, new SettlementColours(c, this));
    goodsGrid = makeListGrid(this, &c.goods);
    const QString F = QStringLiteral("Filter"), S = QStringLiteral("Seller"), B = QStringLiteral("Buyer"), I = QStringLiteral("Invoice"),
                  D = QStringLiteral("Detail");
    // Makes a change handler that passes the editor's name to editorChanged, so one controller
    // method serves many editors. The name is captured as a QString copy, and it has to match the
    // name the editor is declared with.
    const auto changed = [](const char *editor) { return [e = QString::fromLatin1(editor)](C &c) { c.editorChanged(e); }; };
    // Panels are referred to by the short names above, and positions after in() count within that
    // panel. A captioned editor is given two columns, one of them for its caption: in the filter
    // row FromDate is at 1, ToDate at 3 and FromNumber at 5. SumDaryafti reports to
    // receivedChanged rather than through the shared editorChanged handler.
    build({
        button("btnClose", QStringLiteral("Esc خروج"), &C::closeClick).bar().key(Qt::Key_Escape),
        button("btnSend", QStringLiteral("ارسال فاکتورها"), &C::sendClick).bar(),
        button("btnCollect", QStringLiteral("جمع آوری فاکتورها"), &C::collectClick).bar(),
        button("btnCollectAll", QStringLiteral("جمع آوری همه فاکتورها"), &C::collectAllClick).bar(),
        button("btnRemove", QStringLiteral("حذف از لیست"), &C::removeClick).bar(),
        button("btnShowErrors", QStringLiteral("نمایش خطا"), &C::showErrorsClick).bar(),
        button("btnCheck", QStringLiteral("به روزرسانی"), &C::checkClick).bar(),
        panel(F).flags(bound::Plain).at(0, 0, 1, 4),
        combo("FilterKind", &C::FilterKind).items(&C::FilterItems).in(F).at(0, 0).change(&C::filterChanged),
        edit("FromDate", &C::FromDate, 10).caption(QStringLiteral("از تاریخ:")).in(F).at(0, 1).exit(&C::dateExit).flags(bound::LeaveExit),
        edit("ToDate", &C::ToDate, 10).caption(QStringLiteral("تا تاریخ:")).in(F).at(0, 3).exit(&C::dateExit).flags(bound::LeaveExit),
        edit("FromNumber", &C::FromNumber, 10).caption(QStringLiteral("از شماره:")).flags(bound::Digits).in(F).at(0, 5),
        edit("ToNumber", &C::ToNumber, 10).caption(QStringLiteral("تا شماره:")).flags(bound::Digits).in(F).at(0, 7),
        edit("PersonCode", &C::PersonCode, 10).caption(QStringLiteral("کد شخص:")).flags(bound::Digits).in(F).at(0, 9).exit(&C::personExit),
        label("PersonName", &C::PersonName).in(F).at(0, 11),
        check("SelectAll", QStringLiteral("انتخاب همه"), &C::SelectAll).click(&C::selectAllClick).at(1, 0),
        widget("list", list).at(2, 0, 1, 4).tall(3),
        widget("goodsGrid", goodsGrid).at(3, 0, 1, 4).tall(2),
        panel(S, QStringLiteral("مشخصات فروشنده")).at(4, 0, 1, 2),
        edit("Sbc", &C::Sbc, 10).caption(QStringLiteral("کد شعبه فروشنده:")).flags(bound::Digits).in(S).at(0, 0).change(changed("Sbc")),
        edit("Tins", &C::Tins, 14).caption(QStringLiteral("شماره اقتصادی فروشنده:")).flags(bound::Digits).in(S).at(0, 2).change(changed("Tins")),
        edit("Billid", &C::Billid, 19).caption(QStringLiteral("شماره اشتراک/ شناسه بهره بردار قبض:")).flags(bound::Digits).in(S).at(1, 0)
            .change(changed("Billid")),
        edit("Crn", &C::Crn, 12).caption(QStringLiteral("شناسه یکتای ثبت قرارداد فروشنده:")).flags(bound::Digits).in(S).at(1, 2)
            .change(changed("Crn")),
        button("btnSellerForAll", QStringLiteral(" ثبت مشخصات برای تمامی سطرها"), &C::sellerForAllClick).in(S).at(2, 0, 1, 4),
        panel(B, QStringLiteral("اطلاعات خریدار")).at(4, 2, 1, 2),
        edit("Tinb", &C::Tinb, 14).caption(QStringLiteral("شماره اقتصادی خریدار:")).flags(bound::Digits).in(B).at(0, 0).change(changed("Tinb")),
        combo("Tob", &C::Tob).items(&C::TobItems).caption(QStringLiteral("نوع شخص خریدار:")).in(B).at(0, 2).change(changed("Tob")),
        edit("Bpc", &C::Bpc, 10).caption(QStringLiteral("کد پستی خریدار:")).flags(bound::Digits).in(B).at(1, 0).change(changed("Bpc")),
        edit("Bbc", &C::Bbc, 10).caption(QStringLiteral("کد شعبه خریدار:")).flags(bound::Digits).in(B).at(1, 2).change(changed("Bbc")),
        edit("Bid", &C::Bid, 12).caption(QStringLiteral("شماره/شناسه ملی / شناسه مشترک مدنی / کد فراگیر خریدار:")).in(B).at(2, 0)
            .change(changed("Bid")),
        edit("Bpn", &C::Bpn, 12).caption(QStringLiteral("شماره گذرنامه خریدار:")).flags(bound::Digits).in(B).at(2, 2).change(changed("Bpn")),
        panel(I, QStringLiteral("اطلاعات صورتحساب")).at(5, 0),
        combo("Inp", &C::Inp).items(&C::InpItems).caption(QStringLiteral("الگوی صورت حساب:")).in(I).at(0, 0).change(changed("Inp")),
        combo("Ins", &C::Ins).items(&C::InsItems).caption(QStringLiteral("موضوع صورت حساب:")).in(I).at(1, 0),
        combo("Inty", &C::Inty).items(&C::IntyItems).caption(QStringLiteral("نوع صورت حساب:")).in(I).at(0, 2).change(changed("Inty")),
        button("btnInvoiceForAll", QStringLiteral(" ثبت مشخصات برای تمامی سطرها"), &C::invoiceForAllClick).in(I).at(1, 2, 1, 2),
        panel(D, QStringLiteral("اطلاعات جزئی صورتحساب")).at(5, 1, 1, 3),
        label("IssueDate", &C::IssueDate).caption(QStringLiteral("تاریخ و زمان صدور:")).in(D).at(0, 0),
        label("IssueTime", &C::IssueTime).in(D).at(0, 2),
        label("CreateDate", &C::CreateDate).caption(QStringLiteral("تاریخ و زمان ایجاد:")).in(D).at(0, 3),
        label("CreateTime", &C::CreateTime).in(D).at(0, 5),
        edit("Irtaxid", &C::Irtaxid, 22).caption(QStringLiteral("شماره منحصر به فرد مالیاتی صورت حساب مرجع:")).in(D).at(1, 0, 1, 3)
            .change(changed("Irtaxid")),
        label("Setm", &C::Setm).caption(QStringLiteral("روش تسوبه:")).in(D).at(1, 3),
        label("Cap", &C::Cap).caption(QStringLiteral("مبلع پرداخت نقدی:")).in(D).at(2, 0),
        label("Insp", &C::Insp).caption(QStringLiteral("مبلع پرداخت نسیه:")).in(D).at(2, 3),
        label("Tvop", &C::Tvop).caption(QStringLiteral("سهم ارزش افزوده از پرداخت:")).in(D).at(3, 0),
        edit("SumDaryafti", &C::SumDaryafti, 18).caption(QStringLiteral("مجموع دریافتی:")).flags(bound::Digits).in(D).at(3, 3)
            .change(&C::receivedChanged),
        button("btnCopyTotal", QStringLiteral("..."), &C::copyTotalClick).in(D).at(3, 5),
    });
    // Column 0 holds the ids that selectedIds and selectIds read, so it is hidden from the user
    // but must not be removed from the model.
    for (int hidden : {0, 12, 13})
        list->setColumnHidden(hidden, true);
    // The four groups side by side in two rows fit a 1366x768 screen with narrow margins.
    for (QGridLayout *l : findChildren<QGridLayout *>())
        l->setHorizontalSpacing(3);
    // The refresh hook below moves the current row itself, so changes that arrive while the form
    // is busy are ignored and do not start another action. The row number is copied into the inner
    // lambda; it is -1 when the grid has no current row.
    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &at) {
        if (!busy())
            act([this, r = at.row()] { controller.setCurrentRow(r); });
    });
    // Lets controller methods that work on several rows find them in `selected` without knowing
    // the grid.
    afterTake_ << [this] { controller.selected = selectedIds(list); };
    // Columns are hidden again here because a model reset makes the header rebuild its sections
    // and forget which were hidden. The selection is restored next, and the current row last.
    afterRefresh_ << [this] {
        for (int hidden : {0, 12, 13})
            list->setColumnHidden(hidden, true);
        selectIds(list, controller.selected);
        // NoUpdate moves the current row without touching the selection just restored; a selecting
        // flag could reduce several selected rows to one. Column 1 is used because column 0 is
        // hidden, and a negative row means there is none to go to.
        if (controller.row >= 0)
            list->selectionModel()->setCurrentIndex(list->model()->index(controller.row, 1), QItemSelectionModel::NoUpdate);
    };
    onShow_ = [this] { refresh(); };
    // This first refresh comes after the hooks are added, so the hidden columns and the selection
    // are already right when the window first appears; onShow_ then repeats it at each showing.
    refresh();
    resize(1340, 720);
}

// A plain list over c.rows with nothing to edit or select for the controller, so it is the one
// window here that needs no hooks.
Tfrm_showErrorsMoadianForm::Tfrm_showErrorsMoadianForm(Tfrm_showErrorsMoadian &c, QWidget *parent) : TBoundForm(c, parent)
{
    setObjectName(QStringLiteral("frm_showErrorsMoadian"));
    setWindowTitle(QStringLiteral("لیست خطاهای مودیان"));
    build({
        widget("grid", makeListGrid(this, &c.rows)).tall(1),
        button("btnClose", QStringLiteral("Esc خروج"), &Tfrm_showErrorsMoadian::closeClick).bar().key(Qt::Key_Escape),
    });
    refresh();
    resize(700, 400);
}

Tfrm_moadian_settingsForm::Tfrm_moadian_settingsForm(Tfrm_moadian_settings &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tfrm_moadian_settings;
    setObjectName(QStringLiteral("frm_moadian_settings"));
    setWindowTitle(QStringLiteral("تنظیمات مودیان"));
    const QString K = QStringLiteral("filesPanel");
    // Makes the click handler for both file buttons: the flag chooses the dialog's filter and the
    // controller method that gets the path. The dialog is opened here because it needs a parent
    // widget, which the controller does not have.
    const auto choose = [this](bool key) {
        return [this, key](C &) {
            const QString path = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                              key ? QStringLiteral("PrivateKey files (*.pem *.PEM)")
                                                                  : QStringLiteral("Certificate files (*.cer *.CER)"));
            // A cancelled dialog returns an empty string, and that is passed on as well, so both
            // controller methods have to accept an empty path.
            key ? controller.keyFileChosen(path) : controller.certificateFileChosen(path);
        };
    };
    // The two radio buttons share the single field softKey: the first stands for true and the
    // second for false, so they cannot disagree. Both call keyKindChanged.
    build({
        edit("Client_Id", &C::Client_Id, 50).caption(QStringLiteral("کلاینت ایدی:")),
        edit("memory_Id", &C::memory_Id, 50).caption(QStringLiteral("شناسه حافظه:")),
        radio("softKeyRadio", QStringLiteral("نرم افزاری"), &C::softKey, true).caption(QStringLiteral("نوع کلید")).click(&C::keyKindChanged),
        radio("tokenKeyRadio", QStringLiteral("توکن سخت افزاری"), &C::softKey, false).beside("softKeyRadio").click(&C::keyKindChanged),
        edit("private_Key", &C::private_Key, 2000).caption(QStringLiteral("کلید خصوصی (private_key):")),
        edit("Key_id", &C::Key_id, 500).caption(QStringLiteral("شناسه  (key_id):")),
        edit("ServerIp", &C::ServerIp, 40).caption(QStringLiteral("آی پی(IP) سرویس:")),
        edit("ServerPort", &C::ServerPort, 5).flags(bound::Digits).beside("ServerIp"),
        edit("ApiAddress", &C::ApiAddress, 500).caption(QStringLiteral("آدرس وب سرویس سامانه مودیان:")),
        panel(K),
        button("btnKeyFile", QStringLiteral("انتخاب"), choose(true)).caption(QStringLiteral("کلید خصوصی (PrivateKey) :")).in(K).at(0, 0),
        label("keyStatus", &C::keyStatus).in(K).at(0, 2),
        button("btnCertificate", QStringLiteral("انتخاب"), choose(false)).caption(QStringLiteral("امضای دیجیتال(Certificate) :")).in(K).at(1, 0),
        label("certStatus", &C::certStatus).in(K).at(1, 2),
        button("btnSave", QStringLiteral("F2 ثبت"), &C::saveClick).bar().key(Qt::Key_F2),
        button("btnClose", QStringLiteral("Esc خروج"), &C::closeClick).bar().key(Qt::Key_Escape),
    });
    // Each status label takes its colour from the controller after a refresh. They are looked up
    // by the names declared in build(), so renaming a label there means renaming it here too.
    afterRefresh_ << [this] {
        named(QStringLiteral("keyStatus"))->setStyleSheet(QStringLiteral("color: ") + controller.keyColour.name());
        named(QStringLiteral("certStatus"))->setStyleSheet(QStringLiteral("color: ") + controller.certColour.name());
        // The height follows the controller, while the width the user has given the window is
        // kept.
        resize(width(), controller.height());
    };
    refresh();
    // The hook has already set the height, but it keeps whatever width it finds, so the starting
    // width of 560 is set here.
    resize(560, controller.height());
}

Tfrm_samane_moadian_listForm::Tfrm_samane_moadian_listForm(Tfrm_samane_moadian_list &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tfrm_samane_moadian_list;
    setObjectName(QStringLiteral("frm_samane_moadian_list"));
    setWindowTitle(QStringLiteral("سامانه مودیان"));
    list = multiGrid(this, &c.rows);
    // The view's built-in header sorting is switched off before sortByTitles takes over sorting
    // for both grids.
    list->setSortingEnabled(false);
    goodsGrid = makeListGrid(this, &c.goods);
    for (QTableView *g : {list, goodsGrid})
        sortByTitles(*g);
    // The tab bar is filled and set to the controller's tab before its signal is connected further
    // down. Adding the first tab and setting the index both emit currentChanged, which would
    // otherwise call tabChanged during construction.
    tabs = new QTabBar(this);
    for (const QString &t : c.Tabs)
        tabs->addTab(t);
    tabs->setCurrentIndex(c.tab);
    const QString F = QStringLiteral("Filter");
    // Most filter controls call readList directly, so the list follows each change, while the two
    // dates go through dateExit when the editor is left. The Excel button has a lambda instead of
    // a controller method because it needs this window for the file dialog.
    build({
        button("btnClose", QStringLiteral("Esc خروج"), &C::closeClick).bar().key(Qt::Key_Escape),
        button("btnSettings", QStringLiteral("تنظیمات"), &C::settingsClick).bar(),
        button("btnCancelWithReference", QStringLiteral("ابطال با مرجع متفاوت"), &C::cancelWithReferenceClick).bar(),
        button("btnCancel", QStringLiteral("ارسال ابطال"), &C::cancelClick).bar(),
        button("btnPending", QStringLiteral("به روزرسانی درحال پردازش"), &C::pendingClick).bar(),
        button("btnRemoveProblems", QStringLiteral("حذف موارد دارای مشکل"), &C::removeProblemsClick).bar(),
        button("btnCollect", QStringLiteral("جمع آوری فاکتورها"), &C::collectClick).bar(),
        panel(F).flags(bound::Plain),
        combo("SearchKind", &C::SearchKind).items(&C::SearchKinds).in(F).at(0, 0).change(&C::readList),
        edit("SearchText", &C::SearchText, 40).in(F).at(0, 1).change(&C::readList),
        check("DateFilter", QStringLiteral("فیلتر تاریخ"), &C::DateFilter).in(F).at(0, 2).click(&C::readList),
        combo("DateKind", &C::DateKind).items(&C::DateKinds).in(F).at(0, 3).change(&C::readList),
        edit("FromDate", &C::FromDate, 10).caption(QStringLiteral("از تاریخ:")).in(F).at(0, 4).exit(&C::dateExit).flags(bound::LeaveExit),
        edit("ToDate", &C::ToDate, 10).caption(QStringLiteral("تا تاریخ:")).in(F).at(0, 6).exit(&C::dateExit).flags(bound::LeaveExit),
        button("btnExcel", QStringLiteral("خروجي اکسل"), [this](C &c) {
            // The controller decides first; when it returns false, no file name is asked for.
            if (!c.excelClick())
                return;
            // Cancelling gives an empty name, and then nothing is written.
            const QString chosen = QFileDialog::getSaveFileName(this, QString(), QStringLiteral("file1"), QStringLiteral("Excel (*.xlsx)"));
            if (!chosen.isEmpty())
                exportTo(GridWorkbook::targetName(chosen));
        }).in(F).at(0, 8),
        widget("tabs", tabs),
        check("SelectOld", QStringLiteral("انتخاب درحال پردازش 24  ساعت گذشته شده"), &C::SelectOld).click(&C::selectOldClick),
        widget("list", list).tall(3),
        widget("goodsGrid", goodsGrid).tall(2),
    });
    // Tab changes made while the form is busy are ignored; the others run through act like a
    // button click.
    connect(tabs, &QTabBar::currentChanged, this, [this](int t) {
        if (!busy())
            act([this, t] { controller.tabChanged(t); });
    });
    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &at) {
        if (!busy())
            act([this, r = at.row()] { controller.setCurrentRow(r); });
    });
    afterTake_ << [this] { controller.selected = selectedIds(list); };
    // Restores the hidden columns and the selection as in the collecting window, but leaves the
    // current row alone. Column 0 again holds the ids that selectIds compares.
    afterRefresh_ << [this] {
        list->setColumnHidden(0, true);
        list->setColumnHidden(13, true);
        selectIds(list, controller.selected);
    };
    onShow_ = [this] { refresh(); };
    refresh();
    resize(1340, 740);
}

// Takes a finished path and opens no file dialog, so it can also be called without the Excel
// button. It writes the invoice list only, not the goods grid. A failure is shown to the user and
// also returned, while success is returned silently.
ServiceOutcome Tfrm_samane_moadian_listForm::exportTo(const QString &path)
{
    const ServiceOutcome written = GridWorkbook::write(*list, path);
    if (!written)
        showNotices(written);
    return written;
}
