// The settings form's default additions and levies sets: when the form is shown
// each set's image is made from kol and its editor opened over it; the form's
// buttons show the editors modally; the form's save writes the ticked sets back
// through DefaultSets. The images go with the form.
#pragma once

#include "core/ui/DocumentController.h"
#include "sales/additions/AdditionsEditor.h"
#include "sales/additions/DefaultSets.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TSoftWareSettingDefaultSets : public TDocumentController
{
    Q_OBJECT
public:
    explicit TSoftWareSettingDefaultSets(QObject *parent = nullptr);
    ~TSoftWareSettingDefaultSets() override;

    // Loads the six images and opens their editors; false when one cannot be
    // made.
    bool FormShow();

    // The buttons; each returns the editor's modal result (0 when the form was
    // not shown).
    int DefultEzafat_BTNClick();         // sales
    int DefultEzafatKharid_BTNClick();   // purchase additions
    int DefultAvarezKharid_BTNClick();   // purchase levies
    int btn_avarez_satriClick();         // per-line levies
    int BitBtn1Click();                  // car purchase
    int BitBtn2Click();                  // car sale

    // The editor of a set ("sales", "perLine", ...), null before FormShow.
    TEzafat_FRM *editor(const QString &set) const;

    // The sets whose boxes are ticked, by set name, saved as part of the caller's transaction (the
    // caller rolls it all back when this fails). Setting 51 is left to the caller's batch.
    bool save(const QStringList &ticked, QString *error = nullptr);
    // The settings form's save of them in two steps of its transaction: read() as the form's first
    // statement, the form's own lock (`firstLock`) taken before the sets' (DefaultSets::Save), then
    // saveRead() where the form writes them; `extra`, *extraRows and `ahead` as DefaultSets::Save::read.
    bool read(const QStringList &ticked, const QString &firstLock, QString *error = nullptr, const QStringList &extra = {},
              QList<QVariantList> *extraRows = nullptr, const QStringList &ahead = {});
    bool saveRead(QString *error = nullptr);

private:
    int showSet(const QString &set);

    // Each editor works on its set's image, so a member copy carries the image's
    // table name.
    std::vector<std::unique_ptr<AdditionsMember>> members_;
    std::vector<std::pair<QString, std::unique_ptr<TEzafat_FRM>>> editors_;
    DefaultSets::Save saving_;
};
