// The goods record's side panels in the window: the person choosers and the buttons that wait
// for the forms of other parts.
#include "../GoodsFixture.h"
#include "core/ui/Pickers.h"
#include "core/ui/WaitingForms.h"
#include "goods/TnkalaForm.h"
#include "support/Builders.h"
#include "support/WidgetInput.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace kdtest;

namespace {
class RecordChoosers : public GoodsTest {};
}

// The record's person choosers: the barcode's person from its button (caller 887) or a typed
// "k" (the search starts with it), the owner from its button (caller 11111); the colour, goods
// report and label buttons wait for their forms.
TEST_F(RecordChoosers, ThePersonChoosersAndTheWaitingButtons)
{
    ASSERT_TRUE(add(Person{.code = 5, .name = "علي", .fname = "رضايي"}));
    setting(576, "1");
    goods({.code = 3, .name = "چای"});
    QList<PickRequest> asked;
    Pickers::registerPicker(PickKind::Person, [&](const PickRequest &r) {
        asked << r;
        return PickedRow{.chosen = true, .code = "5", .name = "رضايي علي"};
    });
    Tnkala f;
    openRecord(f, 3);
    TnkalaForm view(f);
    view.show();
    activate(view);
    view.l_n->click();
    EXPECT_EQ(view.BarcodeCode->text(), "5");
    EXPECT_TRUE(view.n_dar->text().contains("رضايي"));
    view.BarcodeCode->clear();
    view.BarcodeCode->setFocus();
    QTest::keyClick(view.BarcodeCode, Qt::Key_K);
    view.bar_btn->click();
    EXPECT_EQ(f.bar_edt, "5");
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0].callerCode, 887);
    EXPECT_EQ(asked[1].search, "k");
    EXPECT_EQ(asked[2].callerCode, 11111);
    for (QPushButton *b : {view.rang_btn, view.Kala_BTN, view.amper_btn, view.btnserial}) {
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_EQ(b->toolTip(), WaitingForms::hint());
    }
    Pickers::removePicker(PickKind::Person);
}
