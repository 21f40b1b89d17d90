// One attachment of a record (TScan_Get_FRM, "نمايش عکس"): its picture or file, date, document
// name from the list "+" and comment. The controller works unseen; its view (TScan_Get_FRMForm)
// opens the file dialogs and hands the chosen paths to the steps below.
#pragma once

#include "core/ui/DocumentController.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QStringList>

class TScan_Get_FRM : public TDocumentController {
    Q_OBJECT
public:
    explicit TScan_Get_FRM(QObject *parent = nullptr);

    // Set by the list before showing.
    int index = 1;             // 1 a new attachment, 2 editing one
    int ScanStatus = 0, ScanOrderID = 0;
    int id = 0;                // the edited row
    QString storedPath;        // the edited row's file

    int clear = 0;             // 100 after the picture was cleared, 200 after a file was chosen
    QString Path;              // what will be stored
    QImage picture;
    bool stretched = true;     // "تمام صفحه" shows it at its own size
    QString date, sanadName, comment;
    QStringList names;

    QString focused;
    bool closed = false, accepted = false;
    bool shown(const QString &) const { return true; }
    bool enabled(const QString &) const { return true; }

    // Fills the document-name box.
    void FormShow();
    // "انتخاب عکس" and "انتخاب فایل" with the chosen path.
    void pictureChosen(const QString &path);
    void fileChosen(const QString &path);
    // "پاک ".
    void clearPicture();
    // "ذخيره عکس" to `path`: BMP, or JPEG for a .jpg name. False with the message shown when the
    // picture could not be written.
    bool savePicture(const QString &path);
    void fullScreen() { stretched = !stretched; }
    // The document-name box: its "+" picker, leaving it, and the small add button beside it.
    void namePick();
    void sanadNameExit();
    void addNameClick();
    // F2.
    void Save();

    // The quality JPEG pictures are written with.
    static constexpr int kJpegQuality = 90;

private:
    bool addName(bool lookFirst);
};
