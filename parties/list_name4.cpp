#include "parties/list_name4.h"
#include "core/Fmain.h"
#include "core/db/Settings.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/values/NumberText.h"
#include "parties/PersonGroups.h"
#include "parties/PersonPickOutcomes.h"
#include "parties/PersonsModel.h"

#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

QPointer<TFrm_list_name4> Frm_list_name4;

namespace {

// The picker's fields 0 to 8 search by containing the text; code and balance move to an equal row.
bool locatesByNumber(int field) { return field == PersonsQuery::kCodeField || field == 3; }

}

TFrm_list_name4::TFrm_list_name4(QWidget *parent) : Tlist_name(parent, Role::Picker)
{
    setObjectName(QStringLiteral("Frm_list_name4"));
    if (Fmain)
        resize(Fmain->size());
    Panel9->hide();
    BitBtn8->setEnabled(false);
    QFont small = Panel19->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    Panel19->setFont(small);
    Panel11->move(24, 112);
}

void TFrm_list_name4::FormShow()
{
    loadningFrom = true;
    dosearch = false;
    // 1. and 2. The tree right to left, the group walk read again, on group 1.
    dxtreeGroup->setLayoutDirection(Qt::RightToLeft);
    if (Fmain)
        resize(Fmain->size());
    openSource();
    reopenGroups();
    moveToGroup(1);
    // 3.
    BitBtn5->setEnabled(test_show != PersonPickOutcomes::kBrowse);
    // 5. and 6. Flags (new, edit, review, delete by keys; columns; the address, company and
    // description panels) and the picture panel.
    applyPermissions();
    showPictureAtStart();
    hideDetails();
    // 7. The search field the persons list keeps.
    QString field;
    TSettings::LoadSettings(20, field);
    selectSearchField(field.trimmed().toInt());
    dosearch = true;
    loadningFrom = false;
    // 8. and 9. The search once; a typed key searches "کد . نام . موسسه" for it.
    {
        const QSignalBlocker block(listbox);
        listbox->clear();
    }
    listboxChange();
    const bool typed = !codeX.trimmed().isEmpty();
    if (typed) {
        selectSearchField(PersonsQuery::kCodeNameField);
        const QSignalBlocker block(listbox);
        listbox->setText(codeX);
    }
    if (!listbox->text().isEmpty())
        listboxChange();
    focusSearchBox(typed);
}

void TFrm_list_name4::listboxChange()
{
    BoundCondition condition;
    if (const PersonGroupRow *group = currentGroup(); group && group->code != 0)
        condition = {QStringLiteral("p.gcod = ?"), {group->code}};
    const int field = nserach->currentIndex();
    const QString text = listbox->text();
    if (!locatesByNumber(field)) {
        if (field <= PersonsQuery::kCodeNameField)
            condition.andWith(PersonsQuery::containsCondition(field, text));
        else if (field == PersonsQuery::kPhoneField && !text.isEmpty())
            condition.andWith(PersonsQuery::phoneCondition(text));
        else
            condition.andWith(PersonsQuery::searchCondition(field, text));
    }
    openPersons(condition);
    // A text that is not a whole number moves nowhere.
    if (locatesByNumber(field) && !text.isEmpty()) {
        const QString number = numtext::normalize(text).trimmed();
        bool whole = false;
        number.toLongLong(&whole);
        if (whole) {
            const int row = sql1->locate(PersonsQuery::searchCondition(field, number));
            if (row >= 0)
                selectPersonRow(row);
        }
    }
}

void TFrm_list_name4::enterlist()
{
    const QVariant code = current(QStringLiteral("code"));
    if (code.isNull()) {
        FarsiShowMessage(QStringLiteral("شخصي ثبت نشده است"), mtError);
        return;
    }
    codeX = code.toString();
    done(1);
}
