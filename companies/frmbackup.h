// The manual backup "پشتيبان گيري اطلاعات ": the archive of the company in use, or of every
// company of the register, written into a folder the user chooses (one pg_dump file per schema,
// zipped under its bare name). It works with no window: the restores and the renumbering drive
// it silently (show_test 10, Edit1 set, BitBtn1Click) and stop when it reports a failure.
#pragma once

#include "core/ui/DocumentController.h"
#include "core/values/ServiceOutcome.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class Tfrmbackup : public TDocumentController {
    Q_OBJECT
public:
    explicit Tfrmbackup(QObject *parent = nullptr);
    ~Tfrmbackup() override;

    static const QString kWaitingHeader;   // Panel1 while the form waits for a folder

    // What BitBtn1Click did: nothing (a backup was already made), refused the folder (told;
    // a silent caller goes on without a backup), made the archive, or failed (told).
    enum class Outcome { NotRun, NoFolder, Made, Failed };

    // The caller's fields.
    int CountBackup = 0;        // backups made since the form was shown; F2 works while it is 0
    bool objHasMsg = false;     // tell the success
    int show_test = 0;          // 10: opened by code, no folder proposed

    // Controls.
    QString Edit1;              // the target folder
    bool chAllDb = false;       // "همه حساب ها"
    QString Panel1 = kWaitingHeader;
    bool folderPanel = false;   // Panel4 with the directory list shown
    QString dirlist;            // the directory chosen in the list

    QString focused;
    bool closed = false, accepted = false;

    void FormShow();
    Outcome BitBtn1Click();
    // Backs the databases up into `folder` and writes the archive; the notice of a failure.
    ServiceOutcome bayegane(const QString &folder);
    void BitBtn2Click() { closed = true; }
    void SpeedButton1Click();   // the folder panel
    void SpeedButton2Click();   // "انتخاب"
    void SpeedButton3Click();   // the panel closed

    // The archive the last run wrote, and the entries it holds.
    QString archivePath;
    QStringList archivedFiles;

    bool shown(const QString &name) const;
    bool enabled(const QString &name) const;
    std::function<void()> refreshView{};

    // The archive's names: the one-company base "Kavor<code>_<date>_<hh_nn_ss>" and the
    // all-companies archive "kavordusem_<date>_<time>_All_DB.zip", in `folder`.
    static QString companyBase(const QString &folder, const QString &code, const QDateTime &at);
    static QString allCompaniesArchive(const QString &folder, const QDateTime &at);

private:
    bool running_ = false;
};

// The global instance: empty while no such form exists.
extern QPointer<Tfrmbackup> frmbackup;
