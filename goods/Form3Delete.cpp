// The goods list's delete (F5): the refusals before the question, the question, the refusals
// after it, then GoodsDelete's transaction; the list stands on the row after the deleted one.
#include "goods/Form3.h"
#include "core/Fmain.h"
#include "core/db/Connections.h"
#include "core/db/CurrentUser.h"
#include "core/db/Globals.h"
#include "core/db/TextLog.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/values/Clock.h"
#include "goods/GoodsDelete.h"

// Each step ends the delete early when it refuses, so the list is reloaded and changed() sent only
// after a removal that went through.
void TForm3::del_1Click()
{
    if (session().FiscalYearReadOnly || !deleteEnabled)
        return;
    const QVariant codeValue = field(QStringLiteral("code"));
    if (codeValue.isNull()) {
        FarsiShowMessage(kNoGoods, mtError);
        return;
    }
    GoodsDelete::Context context{.code = codeValue.toInt(), .softwareType = softwareType(),
                                 .fiscalStart = Fmain && !Fmain->date_aval.isEmpty() ? Fmain->date_aval : session().FiscalStartDate,
                                 .time = Clock::time().toString(QStringLiteral("HH:mm:ss")), .user = CurrentUserCode};
    QSqlDatabase db = mainConnection();
    // A refusal goes before an error, and with neither the lambda stays quiet and returns false.
    // The error is taken by reference, so a text that a check writes during the same call is
    // already there when the body reads it.
    const auto refused = [](const std::optional<QString> &refusal, const QString &error) {
        if (refusal)
            FarsiShowMessage(*refusal, mtError);
        else if (!error.isEmpty())
            FarsiShowMessage(error, mtError);
        return refusal || !error.isEmpty();
    };
    QString error;
    if (refused(GoodsDelete::beforeQuestion(db, context, &error), error))
        return;
    // The row number is kept, not the code, because the code is gone from the list after the
    // delete.
    const int row = current;
    if (FarsiMessageDlg(QStringLiteral("آيا اطلاعات مورد نظر حذف شود  ؟"), mtWarning, 2, 2) != 1)
        return;
    if (refused(GoodsDelete::afterQuestion(db, context, &error), error))
        return;
    if (beforeDeleteWrite)
        beforeDeleteWrite();
    const GoodsDelete::Removed removed = GoodsDelete::remove(db, context);
    if (!removed.ok) {
        // A refusal is only shown; a failure is also written to the text log.
        if (!removed.refusal)
            writeTextLog(QStringLiteral("Form3"), removed.error);
        refused(removed.refusal, removed.error);
        return;
    }
    requery();
    // The same row number now holds the following item. Of five rows, deleting row 2 leaves 2
    // current; deleting the last, row 4, gives min(4, 3) = 3. An emptied list gets -1.
    if (sql1.rowCount() > 0)
        current = std::min(row, sql1.rowCount() - 1);
    else
        current = -1;
    emit changed();
}
