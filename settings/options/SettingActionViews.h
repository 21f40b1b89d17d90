// The settings form's view of its action buttons (SettingActions): each page's buttons, the page
// of goods identifiers the catalogue does not have, and the backup folder panel.
#pragma once

#include "core/ui/BoundForm.h"

class TSoftWareSetting_FRM;
class TSoftWareSetting_FRMForm;

namespace SettingActionViews {

// The action buttons of the catalogue page `title`, in its panel `panel`.
QList<bound::Decl> buttons(TSoftWareSetting_FRM &form, const QString &title, const QString &panel);
// The pages the catalogue does not have: "شناسه کالا" with its list and buttons.
QList<bound::Decl> extraPages(TSoftWareSetting_FRM &form, QWidget *parent);
// After the view is built: the buttons' waiting hints and their options, the identifier list,
// the folder panel.
void attach(TSoftWareSetting_FRMForm &view);

}
