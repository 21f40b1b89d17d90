/*
 * Shows which record a scanned-documents list was opened for. The constructor builds a label and a
 * close button, and open() stores the caller's values and rewrites the label from them, so one
 * window can be reopened for another record.
 */
#include "settings/ScanList.h"

#include "core/ui/FormRegistry.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

QPointer<TScan_List_FRM> Scan_List_FRM;

TScan_List_FRM::TScan_List_FRM(QWidget *parent) : TFirstForm(parent)
{
    setObjectName(QStringLiteral("Scan_List_FRM"));
    auto *layout = new QVBoxLayout(this);
    fields_ = new QLabel;
    fields_->setObjectName(QStringLiteral("fields"));
    layout->addWidget(fields_);
    auto *close = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(close);
    // Has to come after fields_ is created, because open() writes to the label. It gives the
    // window a title and text before a caller opens a record.
    open(0, 0, QString(), false);
}

void TScan_List_FRM::open(int documentKind, int record, const QString &title, bool buttonsEnabled)
{
    kind = documentKind;
    number = record;
    caption = title;
    buttons = buttonsEnabled;
    // An empty caption falls back to the general title.
    setWindowTitle(caption.isEmpty() ? QStringLiteral("اسکن عکس") : caption);
    fields_->setText(QStringLiteral("نوع سند : %1\nشماره : %2\nفهرست تصاویر اسکن شده در این نسخه ساخته نشده است").arg(kind).arg(number));
}

void registerScanList()
{
    FormRegistry::registerForm<TScan_List_FRM>(QStringLiteral("TScan_List_FRM"), QStringLiteral("Scan_List_FRM"), Scan_List_FRM,
                                               [](TScan_List_FRM &list, const FormRegistry::Setup &setup) {
                                                   // Missing numbers read as 0, and the buttons count
                                                   // as enabled only for the exact text "1".
                                                   list.open(setup.value(QStringLiteral("kind")).toInt(),
                                                             setup.value(QStringLiteral("number")).toInt(),
                                                             setup.value(QStringLiteral("caption")),
                                                             setup.value(QStringLiteral("buttons")) == QLatin1String("1"));
                                               });
}
