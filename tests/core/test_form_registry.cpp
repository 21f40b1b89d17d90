// The form registry: a document's controller works with no window and is what its global holds;
// the registry makes its view over it when the document is opened and frees the two together;
// every global is a guarded pointer that empties itself when its object goes.
#include "core/ui/DocumentController.h"
#include "core/ui/FormRegistry.h"
#include "core/ui/ModalHook.h"
#include "support/QtPrinters.h"

#include <QDialog>
#include <gtest/gtest.h>

namespace {

// A document as the subsystems will write them: the named controller and its thin view.
class Tdemo : public QObject {
public:
    explicit Tdemo(QObject *parent = nullptr) : QObject(parent) {}
    int caller = 0;
    QStringList saved;
    void save(const QString &what) { saved << what; }
};

class TdemoForm : public QDialog {
public:
    explicit TdemoForm(Tdemo &controller, QWidget *parent = nullptr) : QDialog(parent), controller(controller)
    {
        setObjectName(QStringLiteral("demo"));
    }
    Tdemo &controller;
};

class TplainForm : public QDialog {
public:
    explicit TplainForm(QWidget *parent = nullptr) : QDialog(parent) {}
};

QPointer<Tdemo> demo;
QPointer<TplainForm> plain;

struct Registered {
    Registered()
    {
        FormRegistry::registerDocument<Tdemo, TdemoForm>(QStringLiteral("Tdemo"), QStringLiteral("demo"), demo,
                                                         [](Tdemo &d, const FormRegistry::Setup &s) {
                                                             d.caller = s.value(QStringLiteral("caller")).toInt();
                                                         });
        FormRegistry::registerForm<TplainForm>(QStringLiteral("TplainForm"), QStringLiteral("plain"), plain);
    }
    ~Registered()
    {
        FormRegistry::remove(QStringLiteral("Tdemo"));
        FormRegistry::remove(QStringLiteral("TplainForm"));
    }
};

}

TEST(FormRegistry, ADriverUsesTheControllerAlone)
{
    Registered r;
    // What the twenty modules that drive an invoice do: no window is made at all.
    demo = new Tdemo;
    demo->caller = 4;
    demo->save(QStringLiteral("first"));
    EXPECT_EQ(demo->saved, QStringList{"first"});
    EXPECT_EQ(FormRegistry::controllerOf(nullptr), nullptr);
    EXPECT_TRUE(FormRegistry::holds(*FormRegistry::byInstance(QStringLiteral("demo"))));
    delete demo;
    EXPECT_TRUE(demo.isNull());
}

TEST(FormRegistry, AnActionOpensTheViewOverAControllerAndFreesBoth)
{
    Registered r;
    const FormRegistry::Entry *e = FormRegistry::byClass(QStringLiteral("Tdemo"));
    ASSERT_TRUE(e && e->isDocument());
    QWidget *view = FormRegistry::createView(*e, true);
    ASSERT_TRUE(view);
    ASSERT_TRUE(demo);
    EXPECT_EQ(&static_cast<TdemoForm *>(view)->controller, demo.data());
    EXPECT_EQ(FormRegistry::controllerOf(view), demo.data());
    EXPECT_EQ(FormRegistry::currentView(*e), view);
    // The action's caller codes go to the controller.
    FormRegistry::prepare(*e, *view, FormRegistry::parseSetup(QStringLiteral("caller=1;showproc=1")));
    EXPECT_EQ(demo->caller, 1);

    QPointer<QWidget> watched(view);
    FormRegistry::release(*e, view);
    EXPECT_TRUE(demo.isNull());
    EXPECT_TRUE(watched.isNull());

    // A controller made by a driver gets its view when an action shows it; freeing the
    // instance frees the view too.
    demo = new Tdemo;
    QPointer<QWidget> shown(FormRegistry::currentView(*e));
    ASSERT_TRUE(shown);
    EXPECT_EQ(FormRegistry::currentView(*e), shown.data());
    EXPECT_TRUE(FormRegistry::freeInstance(QStringLiteral("demo")));
    EXPECT_TRUE(demo.isNull());
    EXPECT_TRUE(shown.isNull());
}

TEST(FormRegistry, GlobalsEmptyThemselvesWhenTheFormGoes)
{
    Registered r;
    const FormRegistry::Entry *e = FormRegistry::byClass(QStringLiteral("TplainForm"));
    ASSERT_TRUE(e && !e->isDocument());
    QWidget *form = FormRegistry::createView(*e, true);
    EXPECT_EQ(plain.data(), form);
    delete form;   // the form went by itself: nothing dangles
    EXPECT_TRUE(plain.isNull());
    EXPECT_FALSE(FormRegistry::holds(*e));
    EXPECT_EQ(FormRegistry::currentView(*e), nullptr);
}

namespace {

// A document that needs another one: its controller makes the sub-document's controller and asks for it.
class Towner : public TDocumentController {
public:
    QString got;
    bool addLine()
    {
        Tdemo sub;
        sub.caller = 7;
        const bool opened = openSub(QStringLiteral("TdemoSub"), sub);
        got = sub.saved.join(QLatin1Char(','));
        return opened;
    }
};

}

TEST(FormRegistry, AControllerOpensASubDocumentThroughItsChannelOnly)
{
    Towner owner;
    // Nothing registered for the class: nothing opens, and the caller knows it.
    EXPECT_FALSE(owner.addLine());

    // The registered view is made over the caller's sub-controller, run modally and freed.
    FormRegistry::registerView<Tdemo, TdemoForm>(QStringLiteral("TdemoSub"));
    QPointer<QDialog> seen;
    setModalHook([&](QDialog &d) {
        auto *form = dynamic_cast<TdemoForm *>(&d);
        seen = &d;
        if (form && form->controller.caller == 7)
            form->controller.save(QStringLiteral("from the view"));
        return 1;
    });
    EXPECT_TRUE(owner.addLine());
    clearModalHook();
    EXPECT_EQ(owner.got, QStringLiteral("from the view"));
    EXPECT_TRUE(seen.isNull());

    // A test's own answer works the sub-controller with no window.
    QString asked;
    owner.answerSubs([&](const QString &className, QObject &sub) {
        asked = className;
        static_cast<Tdemo &>(sub).save(QStringLiteral("answered"));
        return true;
    });
    EXPECT_TRUE(owner.addLine());
    EXPECT_EQ(asked, QStringLiteral("TdemoSub"));
    EXPECT_EQ(owner.got, QStringLiteral("answered"));
}
