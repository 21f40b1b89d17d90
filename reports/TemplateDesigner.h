// The report designer over one template: bands, items and their properties, the page set-up, the
// datasets' fields (a field dropped on a band becomes a text "[dataset.alias]"), a preview of the
// template with the datasets it is given, and saving to its file (and the row's database copy).
// Works with no window; TemplateDesignerForm is its view.
#pragma once

#include "core/ui/DocumentController.h"
#include "reports/Report.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace report {

class TemplateDesigner : public TDocumentController {
    Q_OBJECT
public:
    explicit TemplateDesigner(QObject *parent = nullptr);

    void setTemplate(const Template &templ);
    const Template &templ() const { return report_.templ(); }
    // The report the preview lays out: the form's datasets may be set on it.
    Report &report() { return report_; }

    QString filePath;            // where save writes
    int rowId = 0;               // the ReportsList row whose copy save stores; 0: none
    bool modified = false;
    bool savedOnce = false;
    bool closed = false;

    // The datasets the designer offers, with the aliases of their fields.
    QList<DatasetDecl> offered;
    // The three datasets of the print choice form: cheques, banks and the cheques' sum.
    void offerFormDatasets();
    void offer(const DatasetDecl &dataset);

    // Selection: a band, or an item of it (item -1: the band itself).
    int band = -1;
    int item = -1;
    void select(int bandIndex, int itemIndex = -1);

    // Bands and items. The names are made unique ("MasterData1", "Text2"...).
    bool addBand(BandKind kind, const QString &dataset = QString());
    bool removeBand();
    bool moveBand(int by);
    bool addItem(ItemKind kind, double xMm, double yMm);
    bool removeItem();
    // A dataset's field on the selected band at x, y: a text item showing "[dataset.alias]".
    bool dropField(const QString &dataset, const QString &alias, double xMm, double yMm);
    static QString fieldReference(const QString &dataset, const QString &alias);

    // Properties of the selection (the page when nothing is selected): names in order, values as
    // text. A value that does not suit the property is refused (false) and nothing changes.
    QStringList propertyNames() const;
    QString property(const QString &name) const;
    bool setProperty(const QString &name, const QString &value);

    // Where each band starts on the design canvas (mm from the page's top margin).
    double bandTop(int bandIndex) const;

    // Lays the template out with the datasets it has; the Persian message when it cannot.
    bool preview();
    const PreparedReport &prepared() const { return report_.prepared(); }
    QString previewMessage;

    // Writes the file (and the row's copy); the Persian message when it fails.
    bool save();
    void closeClick();

private:
    Band *selectedBand();
    Item *selectedItem();
    QString uniqueName(const QString &stem) const;
    bool setPageProperty(const QString &name, const QString &value);
    bool setBandProperty(Band &b, const QString &name, const QString &value);
    bool setItemProperty(Item &i, const QString &name, const QString &value);
    Report report_;
};

}
