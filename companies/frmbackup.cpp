#include "companies/frmbackup.h"
#include "core/ui/FarsiMessageDialog.h"
#include "core/db/Globals.h"
#include "core/db/data.h"
#include "core/values/Clock.h"
#include "core/db/Connections.h"
#include "core/db/PgTools.h"

#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<Tfrmbackup> frmbackup;

Tfrmbackup::Tfrmbackup(QWidget *parent) : QDialog(parent)
{
    frmbackup = this;
    setObjectName(QStringLiteral("frmbackup"));
    setWindowTitle(QStringLiteral("بايگاني اطلاعات"));
    setLayoutDirection(Qt::RightToLeft);
    folder_edt = new QLineEdit(BaseDir + QStringLiteral("Backup"), this);
    folder_edt->setLayoutDirection(Qt::LeftToRight);
    backup_btn = new QPushButton(QStringLiteral("بايگاني F2"), this);
    close_btn = new QPushButton(QStringLiteral("خروج Esc"), this);
    connect(backup_btn, &QPushButton::clicked, this, [this] {
        if (backupNow())
            accept();
    });
    connect(close_btn, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(backup_btn);
    buttons->addWidget(close_btn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("مسير بايگاني"), this));
    layout->addWidget(folder_edt);
    layout->addLayout(buttons);
}

Tfrmbackup::~Tfrmbackup()
{
    if (frmbackup == this)
        frmbackup = nullptr;
}

bool Tfrmbackup::backupNow()
{
    const QString folder = folder_edt->text().trimmed();
    if (!Tdata::validSchemaName(session().DbName) || folder.isEmpty() || !QDir().mkpath(folder)) {
        FarsiShowMessage(QStringLiteral("کاربر گرامي مسير بايگاني معتبر نمي باشد"), 1);
        return false;
    }
    const QString file = QDir(folder).filePath(session().DbName + QLatin1Char('_')
                                               + Clock::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".backup"));
    // The company connection's own server, role and database; the tool logs its own failure.
    QSqlDatabase db = mainConnection();
    const PgTools::Target target = PgTools::targetOf(db);
    const PgTools::Run run = PgTools::run(QStringLiteral("pg_dump"), target,
                                          {QStringLiteral("--format=custom"), QStringLiteral("--schema=") + session().DbName,
                                           QStringLiteral("--file=") + file, target.database},
                                          PgTools::kDumpTimeoutMs, PgTools::serverMajor(db));
    if (!run.ok) {
        FarsiShowMessage(run.timedOut ? run.message : QStringLiteral("کاربر گرامي بايگاني اطلاعات با خطا مواجه شد"), 1);
        return false;
    }
    if (objHasMsg)
        FarsiShowMessage(QStringLiteral("اطلاعات با موفقيت بايگاني شد"), 2);
    return true;
}
