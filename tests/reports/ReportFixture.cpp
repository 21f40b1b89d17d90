/*
 * Builds small report templates and datasets for tests and reads prepared pages back by primitive
 * name. A test puts items into bands and bands into a template, gives a Report its rows, prepares
 * it and inspects the PreparedReport by zero-based page number. Other helpers answer modal forms
 * through a hook, run work on a second PostgreSQL connection in its own thread and name output
 * files. An environment registered at start-up keeps the global BaseDir on a temporary folder
 * while the tests run.
 */
#include "ReportFixture.h"
#include "core/ui/ModalHook.h"
#include "support/MessageAnswers.h"
#include "support/TestDatabase.h"
#include "core/db/Globals.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>

namespace kdtest {

using namespace report;

Item textItem(const QString &name, double x, double y, double w, double h, const QString &text)
{
    Item it;
    it.kind = ItemKind::Text;
    it.name = name;
    it.x = x;
    it.y = y;
    it.width = w;
    it.height = h;
    it.text = text;
    return it;
}

Item fieldItem(const QString &name, double x, double y, double w, double h, const QString &field)
{
    Item it = textItem(name, x, y, w, h, QString());
    it.field = field;
    return it;
}

Band band(BandKind kind, const QString &name, double height, QList<Item> items)
{
    Band b;
    b.kind = kind;
    b.name = name;
    b.height = height;
    b.items = std::move(items);
    return b;
}

Band dataBand(const QString &name, const QString &dataset, double height, QList<Item> items)
{
    Band b = band(BandKind::MasterData, name, height, std::move(items));
    b.dataset = dataset;
    return b;
}

Template pageTemplate(QList<Band> bands, double width, double height)
{
    Template t;
    t.name = QStringLiteral("test");
    t.page.width = width;
    t.page.height = height;
    t.bands = std::move(bands);
    return t;
}

void setRows(Report &r, const QString &name, const QStringList &columns, const QList<QVariantList> &rows,
             const QList<FieldAlias> &aliases)
{
    QVector<QVector<QVariant>> data;
    for (const QVariantList &row : rows)
        data.append(QVector<QVariant>(row.begin(), row.end()));
    r.setDatasetRows(name, columns, data, aliases);
}

const Primitive *findPrimitive(const PreparedReport &p, int page, const QString &name, int nth)
{
    // A page out of range gives null, as does a name with too few matches. The pointer leads into
    // p, so it must not be used once p changes or goes away.
    if (page < 0 || page >= p.pageCount())
        return nullptr;
    // nth drops only when the name matches, because && stops at a mismatch: with nth 1 the first
    // match is passed over and the second returned.
    for (const Primitive &prim : p.pages[page].primitives)
        if (prim.name == name && nth-- == 0)
            return &prim;
    return nullptr;
}

QStringList textsNamed(const PreparedReport &p, int page, const QString &name)
{
    QStringList out;
    if (page >= 0 && page < p.pageCount())
        for (const Primitive &prim : p.pages[page].primitives)
            if (prim.name == name)
                out << prim.text;
    return out;
}

QString allTexts(const PreparedReport &p)
{
    QStringList pages;
    for (int i = 0; i < p.pageCount(); ++i)
        pages << p.texts(i).join(QLatin1Char(' '));
    return pages.join(QStringLiteral(" | "));
}

ModalAnswers::ModalAnswers(std::function<int(QDialog &)> answer)
{
    // The hook captures this, so the object must stay in place until its destructor runs.
    setModalHook([this, answer](QDialog &d) {
        shown << d.objectName();
        return answer(d);
    });
}

ModalAnswers::~ModalAnswers() { installUnexpectedModalGuard(); }

std::thread anotherWorkstation(const QString &database, std::function<void(QSqlDatabase &)> work)
{
    return std::thread([database, work = std::move(work)] {
        // Shared by all these threads and atomic, so two workstations running at once get
        // different connection names.
        static std::atomic<int> serial = 0;
        const QString name = QStringLiteral("workstation%1").arg(++serial);
        {
            // Opened, used and closed in this thread, because Qt ties a connection to the thread
            // that created it.
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            c.setHostName(server().host);
            c.setPort(server().port);
            c.setUserName(server().user);
            c.setDatabaseName(database);
            c.open();
            QSqlQuery(c).exec(QStringLiteral("SET search_path TO hesab1, public"));
            work(c);
            c.close();
        }
        // The inner scope has ended by now, so c no longer refers to the connection, as Qt
        // requires before it is removed.
        QSqlDatabase::removeDatabase(name);
    });
}

QString artifact(const QString &name)
{
    const QString dir = QStringLiteral(KD_ARTIFACTS) + QStringLiteral("/reports");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

namespace {

// The reports' text log goes to a folder of this process, not beside the other test programs'.
class OwnBaseFolder : public ::testing::Environment {
public:
    void SetUp() override
    {
        saved_ = BaseDir;
        BaseDir = dir_.path() + QLatin1Char('/');
    }
    void TearDown() override { BaseDir = saved_; }

private:
    QTemporaryDir dir_;
    QString saved_;
};

// The variable serves to run the registration before main; GoogleTest then owns the environment
// and deletes it.
[[maybe_unused]] const auto *ownBaseFolder = ::testing::AddGlobalTestEnvironment(new OwnBaseFolder);

}

}
