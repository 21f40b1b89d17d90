/*
 * Edits one classification entry through a controller and a dialog that share the controller's
 * public fields. The opener sets those fields before it makes the form, whose constructor copies
 * them into the widgets. On F2 or the save button the form writes the widgets back and calls
 * Save(), which runs the database function and turns its result code into a message. Success emits
 * finished, which closes the dialog; otherwise it stays open for another try.
 */
#include "settings/Frm_SabtTabaghehbandy.h"
#include "core/db/Globals.h"
#include "core/db/TextLog.h"
#include "settings/ClassificationKinds.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>

QPointer<TFrm_SabtTabaghehbandy> Frm_SabtTabaghehbandy;

TFrm_SabtTabaghehbandy::TFrm_SabtTabaghehbandy(QObject *parent) : TDocumentController(parent)
{
    setObjectName(QStringLiteral("Frm_SabtTabaghehbandy"));
}

QList<TFrm_SabtTabaghehbandy::ParentOption> TFrm_SabtTabaghehbandy::parentOptions() const
{
    QList<ParentOption> options{{-1, QStringLiteral("بدون سرگروه")}};
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("SELECT code, sharh FROM tabaghehbandi WHERE lower(va) = lower(?) AND code <> ? "
                             "AND parent <> ? ORDER BY code"));
    q.addBindValue(Noe_TabaghehBandy);
    q.addBindValue(EditCode);
    // A new entry has EditCode 0, and binding that would drop rows whose parent is 0. The value -2
    // also differs from -1, the code for no parent, so top-level entries stay in the list.
    q.addBindValue(EditCode == 0 ? -2 : EditCode);
    if (q.exec())
        while (q.next())
            options << ParentOption{q.value(0).toInt(), q.value(0).toString() + QStringLiteral(" - ") + q.value(1).toString()};
    return options;
}

QString TFrm_SabtTabaghehbandy::kindLabel() const
{
    // An unknown letter gives tab -1, for which the lookup returns an empty kind, so the default
    // label is used.
    const ClassificationKinds::Kind kind = ClassificationKinds::of(ClassificationKinds::tabOf(Noe_TabaghehBandy));
    return kind.entryLabel.isEmpty() ? QStringLiteral("نوع طبقه بندي") : kind.entryLabel;
}

bool TFrm_SabtTabaghehbandy::Save()
{
    if (session().FiscalYearReadOnly)
        return false;
    const QString text = description.trimmed();
    if (text.isEmpty()) {
        tell(QStringLiteral("لطفا شرح را وارد کنيد"), 0);
        emit focusDescription();
        return false;
    }
    if (!saveEnabled)
        return false;
    QSqlQuery q(connection());
    q.prepare(QStringLiteral("SELECT update_tabaghehbandi(?, ?, ?, NULL, ?, ?)"));
    q.addBindValue(Tag);
    q.addBindValue(Noe_TabaghehBandy);
    // Matches the 500 characters that Edit1 accepts, and also holds for a description set without
    // the view.
    q.addBindValue(text.left(500));
    // The mode argument: 2 changes the entry whose code is in Tag, 1 adds a new one (Tag 0).
    q.addBindValue(Tag != 0 ? 2 : 1);
    q.addBindValue(selectedParent);
    // Set before the call, so that a failed query ends in the default branch and the opener sees a
    // result other than 0.
    lastResult = 1;
    if (q.exec() && q.next())
        lastResult = q.value(0).toInt();
    else
        writeTextLog(QStringLiteral("update_tabaghehbandi"), q.lastError().text());
    switch (lastResult) {
    case 0:
        tell(QStringLiteral(" اطلاعات با موفقيت ثبت شد "), 2);
        emit finished(1);
        return true;
    case -11:
    case -21:
        tell(QStringLiteral(" اطلاعات وارده تکراري ميباشد لطفا  بررسي کنيد "), 0);
        break;
    case -10:
    case -20:
        tell(QStringLiteral(" اطلاعات با موفقيت ثبت نشد لطفا بررسي کنيد "), 0);
        break;
    default:
        tell(QStringLiteral(" خطاي پيش بيني نشده رخ داده لطفا بررسي کنيد "), 0);
    }
    return false;
}

TFrm_SabtTabaghehbandyForm::TFrm_SabtTabaghehbandyForm(TFrm_SabtTabaghehbandy &c, QWidget *parent)
    : TFirstForm(parent), controller(c)
{
    setObjectName(QStringLiteral("Frm_SabtTabaghehbandy"));
    setWindowTitle(QStringLiteral("ثبت طبقه بندي "));
    kind = new QLabel(this);
    Edit1 = new QLineEdit(this);
    Edit1->setMaxLength(500);
    parentBox = new QComboBox(this);
    btnSave = new QPushButton(QStringLiteral("ثبت  F2"), this);
    btnExit = new QPushButton(QStringLiteral("خروج Esc"), this);
    // Without this, Enter in the text field could press a button of the dialog.
    btnSave->setAutoDefault(false);
    btnExit->setAutoDefault(false);
    auto *form = new QFormLayout(this);
    form->addRow(kind, Edit1);
    form->addRow(QStringLiteral("سرگروه"), parentBox);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    form->addRow(buttons);
    resize(460, 150);
    const auto save = [this] {
        // Save() reads the controller's fields, not the widgets, so they have to be copied first.
        gather();
        controller.Save();
    };
    bindKey(Qt::Key_F2, save);
    connect(btnSave, &QPushButton::clicked, this, save);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(&controller, &TFrm_SabtTabaghehbandy::finished, this, &QDialog::done);
    connect(&controller, &TFrm_SabtTabaghehbandy::focusDescription, Edit1, [this] { Edit1->setFocus(); });
    fill();
}

void TFrm_SabtTabaghehbandyForm::FormShow() { Edit1->setFocus(); }

void TFrm_SabtTabaghehbandyForm::fill()
{
    kind->setText(controller.kindLabel());
    Edit1->setText(controller.description);
    btnSave->setEnabled(controller.saveEnabled);
    parentBox->clear();
    for (const auto &option : controller.parentOptions())
        parentBox->addItem(option.text, option.code);
    // findData gives -1 when the parent is not among the options; index 0, the entry without a
    // parent, is shown then.
    parentBox->setCurrentIndex(qMax(0, parentBox->findData(controller.parentCode)));
}

void TFrm_SabtTabaghehbandyForm::gather()
{
    controller.description = Edit1->text();
    controller.selectedParent = parentBox->currentData().isValid() ? parentBox->currentData().toInt() : -1;
}
