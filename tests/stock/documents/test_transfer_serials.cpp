// The transfer note's serial button: the note saved first when asked, then the registered
// outgoing serial window of kind 6 ("e") over the note's number.
#include "TransferFixture.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "goods/Registration.h"
#include "goods/serials/Serial_detail.h"

#include <QDialog>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {

// Drives the note's serial button end to end: an unsaved transfer of goods with ser set is
// entered, the click asks and saves it, and a modal hook copies the opened window's fields before
// rejecting it, so they can be compared with the code the save gave the note.
class TransferSerials : public TransferTest {};

}

TEST_F(TransferSerials, TheSerialButtonSavesAndOpensTheSerialWindowOfTheNote)
{
    registerGoods();
    sql("UPDATE kala SET ser = 1 WHERE code = 3");
    ASSERT_TRUE(add(Stock{.va = "v", .codekala = 3, .codanbar = 1, .megv = 2, .numfk = 1, .date1 = "1402/01/01"}));
    sql("INSERT INTO serial_detail (codk, ser, status, anbarcode) VALUES (3, 'S-1', 1, 1), (3, 'S-2', 1, 1)");
    Note n;
    fill(n);
    enter(n, 3, 2, 1, 2);
    ASSERT_TRUE(n.enabled(QStringLiteral("serial_btn")));
    struct Opened {
        QString className;
        // These starting values differ from the expected ones, so a window that never opened fails
        // the checks below.
        int status = -1;
        QString statusx;
        qint64 numFact = 0;
        bool saveEnabled = false;
    } opened;
    // The click does not return until the modal window closes, so its fields are read from inside
    // the hook.
    setModalHook([&](QDialog &dialog) {
        opened.className = dialog.objectName();
        if (auto *w = qobject_cast<TSerial_detail_Frm *>(FormRegistry::controllerOf(&dialog))) {
            opened.status = w->status;
            opened.statusx = w->statusx;
            opened.numFact = w->numFact;
            opened.saveEnabled = w->save_btnEnabled;
        }
        return int(QDialog::Rejected);
    });
    MessageAnswers answers({6});
    n.serial_btnClick();
    clearModalHook();
    const int code = n.lblcode.toInt();
    // Without a positive code the later comparisons mean nothing; the messages shown are printed
    // to explain the stop.
    ASSERT_GT(code, 0) << answers.texts().join('\n').toStdString();
    EXPECT_EQ(opened.status, 6);
    EXPECT_EQ(opened.statusx, QStringLiteral("e"));
    EXPECT_EQ(opened.numFact, code);
    EXPECT_TRUE(opened.saveEnabled);
    EXPECT_EQ(count("SELECT count(*) FROM entegalanbar"), 1);
}
