/*
 * Describes the identifier dialog as one list of bound controls, each tied by member pointer to a
 * field or handler of the controller. Input goes into those fields, and the buttons call the
 * controller's save and cancel. Which page is visible and which control is locked is answered by
 * the controller under the control names given here, so the view holds no rules of its own.
 */
#include "goods/identifiers/Tfrm_DetailShenaseForm.h"

#include <QCheckBox>

Tfrm_DetailShenaseForm::Tfrm_DetailShenaseForm(Tfrm_DetailShenase &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = Tfrm_DetailShenase;
    // Same object name as the controller sets on itself.
    setObjectName(QStringLiteral("frm_DetailShenase"));
    setWindowTitle(QStringLiteral("شناسه کالا"));
    const QString entering = QStringLiteral("اجازه ثبت کالای تاریخ گذشته در ورود کالا به انبار ");
    const QString leaving = QStringLiteral("اجازه ثبت کالای تاریخ گذشته در خروج کالا به انبار ");
    // The names are keys: shown() and enabled() compare against them, and a refused save names the
    // control to focus, so a rename must be made there and in the rule tables too. Panels are
    // listed before the controls placed in them. The length boxes take three digits, so 999 can be
    // typed and is refused only by the save. Hidden rules keep their check boxes here, and shown()
    // leaves them out.
    build({
        edit("edt_name", &C::edt_name, 20).caption(QStringLiteral("نام شناسه")).flags(bound::Highlight),
        combo("cmb_Type").items(&C::kinds).index(&C::cmb_Type).caption(QStringLiteral("نوع شناسه")).change(&C::cmb_TypeChange),
        panel("pnl_Date", QStringLiteral("تاریخ انقضا")).span(2),
        combo("cmb_FormatDate").items(&C::formats).index(&C::cmb_FormatDate).caption(QStringLiteral("فرمت تاریخ انقضا")).in("pnl_Date").change(&C::cmb_TypeChange),
        check("chk_ShowExchange", QStringLiteral("نمایش ستون تاریخ میلادی براساس تاریخ شمسی"), &C::chk_ShowExchange).in("pnl_Date").span(2),
        edit("edt_NumberDay", &C::edt_NumberDay, 4).flags(bound::Digits)
            .caption(QStringLiteral("تعداد روز برای تاریخ هشدار تاریخ انقضا")).in("pnl_Date"),
        panel("pnl_Entering", entering).in("pnl_Date").span(2),
        check("chk_KharidFactor", QStringLiteral("فاکتور خرید"), &C::chk_KharidFactor).in("pnl_Entering"),
        check("chk_BargashtForosh", QStringLiteral("فاکتور برگشت از فروش"), &C::chk_BargashtForosh).in("pnl_Entering"),
        check("chk_ResidAnbar", QStringLiteral("رسید انبار"), &C::chk_ResidAnbar).in("pnl_Entering"),
        check("chk_HavaleEntghaliInput", QStringLiteral("حواله انتقالی بین انبارها"), &C::chk_HavaleEntghaliInput).in("pnl_Entering"),
        panel("pnl_Leaving", leaving).in("pnl_Date").span(2),
        check("chk_ForoshFactor", QStringLiteral("فاکتور فروش"), &C::chk_ForoshFactor).in("pnl_Leaving"),
        check("chk_BargashtKharid", QStringLiteral("فاکتور برگشت از خرید"), &C::chk_BargashtKharid).in("pnl_Leaving"),
        check("chk_HavaleAnbar", QStringLiteral("حواله انبار"), &C::chk_HavaleAnbar).in("pnl_Leaving"),
        check("chk_HavaleEntghaliExit", QStringLiteral("حواله انتقالی بین انبارها"), &C::chk_HavaleEntghaliExit).in("pnl_Leaving"),
        panel("pnl_String", QStringLiteral("رشته")).span(2),
        edit("edt_MinLength", &C::edt_MinLength, 3).flags(bound::Digits).caption(QStringLiteral("حداقل طول رشته:")).in("pnl_String"),
        text("lbl_MinRange", QStringLiteral("0 تا 500 کاراکتر")).in("pnl_String").beside("edt_MinLength"),
        edit("edt_MaxLength", &C::edt_MaxLength, 3).flags(bound::Digits).caption(QStringLiteral("حداکثر طول رشته:")).in("pnl_String"),
        text("lbl_MaxRange", QStringLiteral("1 تا 500 کاراکتر")).in("pnl_String").beside("edt_MaxLength"),
        check("chk_JustNumber", QStringLiteral("فقط شامل عدد"), &C::chk_JustNumber).in("pnl_String"),
        button("btnSave", QStringLiteral("ذخيره    F2"), &C::btnSaveClick).key(Qt::Key_F2).bar(),
        button("btnCancel", QStringLiteral("انصراف   Esc"), &C::btnCancelClick).key(Qt::Key_Escape).bar(),
    });
    // The caption depends on the chosen date format, so it is set again after a refresh;
    // cmb_FormatDate has a change handler for this reason although the handler does nothing
    // itself. The cast is unchecked, so this name must stay a check box in the list above.
    afterRefresh_ << [this] { static_cast<QCheckBox *>(named(QStringLiteral("chk_ShowExchange")))->setText(controller.showExchangeCaption()); };
    // Comes last, so that the controls and the caption hook exist for the first display.
    refresh();
}
