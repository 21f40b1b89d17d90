/*
 * Five check boxes bound to the controller's flags and two buttons that call it. The form keeps no
 * state of its own: a tick lives in TUpdate_FRM, and the controller decides when the run is over.
 */
#include "companies/Update_FRMForm.h"

TUpdate_FRMForm::TUpdate_FRMForm(TUpdate_FRM &c, QWidget *parent) : TBoundForm(c, parent)
{
    using C = TUpdate_FRM;
    setObjectName(QStringLiteral("Update_FRM"));
    setWindowTitle(QStringLiteral("بروز رساني"));
    build({
        check("chshakhs", QStringLiteral("شخص"), &C::chshakhs).at(0, 0),
        check("chkala", QStringLiteral("کالاهاي بدون سريال"), &C::chkala).at(1, 0),
        check("chAmani", QStringLiteral("کالاهای امانی"), &C::chAmani).at(2, 0),
        check("chbank", QStringLiteral("بانکها"), &C::chbank).at(3, 0),
        check("chsandoq", QStringLiteral("صندوق ها"), &C::chsandoq).at(4, 0),
        button("OK_btn", QStringLiteral("تأييد F2"), [](C &c) { c.OK_btnClick(); }).key(Qt::Key_F2).bar(),
        button("Close_btn", QStringLiteral("خروج Esc"), &C::Close_btnClick).key(Qt::Key_Escape).bar(),
    });
    // These must be the names given to check() above, because named() finds the boxes by them.
    for (const char *name : {"chshakhs", "chkala", "chAmani", "chbank", "chsandoq"}) {
        QWidget *box = named(QString::fromLatin1(name));
        bindWidgetKey(box, Qt::Key_Down, [this] { focusNextChild(); });
        bindWidgetKey(box, Qt::Key_Up, [this] { focusPreviousChild(); });
    }
    resize(360, 260);
}
