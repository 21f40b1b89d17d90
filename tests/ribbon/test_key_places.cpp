// Ctrl+S on a form's list opens its layout settings by the key's place, under a Persian layout too.
#include "RibbonFixture.h"

#include "core/ui/F_Set_Form.h"
#include "core/ui/FirstForm.h"
#include "core/ui/ModalHook.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTableView>

using namespace kdtest;

namespace {

class ListProbe : public TFirstForm {
public:
    ListProbe()
    {
        setObjectName(QStringLiteral("list_probe"));
        setWindowTitle(QStringLiteral("فهرست آزمايشي"));
        CtrlSOpensLayoutSettings = true;
        model.setHorizontalHeaderLabels({QStringLiteral("کد"), QStringLiteral("نام")});
        grid = new QTableView(this);
        grid->setObjectName(QStringLiteral("grid"));
        grid->setModel(&model);
    }
    QStandardItemModel model;
    QTableView *grid = nullptr;
};

class KeyPlacesTest : public RibbonTest {
protected:
    void TearDown() override { clearModalHook(); }
};

}

TEST_F(KeyPlacesTest, CtrlSOnAListByTheKeysPlace)
{
    ListProbe probe;
    probe.show();
    int opened = 0;
    setModalHook([&](QDialog &d) {
        opened += dynamic_cast<TF_Set_Form *>(&d) ? 1 : 0;
        return int(QDialog::Rejected);
    });
    struct Case {
        int key;
        quint32 scanCode;
        int opens;
    };
    // The key of S types "س" under the Persian layout (scan code 39); the key of D ("ی", 40)
    // opens nothing; a Latin layout's S still opens it.
    const Case cases[] = {{0x0633, 39, 1}, {0x06CC, 40, 0}, {Qt::Key_S, 39, 1}, {Qt::Key_S, 0, 1}};
    for (const Case &c : cases) {
        opened = 0;
        QKeyEvent down(QEvent::KeyPress, c.key, Qt::ControlModifier, c.scanCode, 0, 0, QString());
        QApplication::sendEvent(probe.grid, &down);
        EXPECT_EQ(opened, c.opens) << c.key << " " << c.scanCode;
    }
}
