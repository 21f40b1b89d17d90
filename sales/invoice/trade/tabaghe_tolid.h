// The factories list (tb_karkhane) the concrete waybill takes its producers from: Ttabaghe_tolid
// lists, searches, adds, edits, reviews, deletes and, as a picker, returns the chosen title;
// Ttabaghe_tolid_get edits one title. Both are controllers; their views are in the same unit.
#pragma once

#include "core/ui/BoundForm.h"
#include "core/ui/DocumentController.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class QTableWidget;

class Ttabaghe_tolid_get : public TDocumentController {
    Q_OBJECT
public:
    explicit Ttabaghe_tolid_get(QObject *parent = nullptr) : TDocumentController(parent) {}
    QString text_EDT;
    bool active = false;   // false a new title, true an edit of the row Label2
    int Label2 = 0;
    bool saveEnabled = true;
    // "F2 ذخيره": the title checked and written; the form closes when it was.
    void BitBtn1Click();
    void BitBtn2Click() { closed = true; }
    bool closed = false, accepted = false;
    QString focused;
    bool shown(const QString &) const { return true; }
    bool enabled(const QString &name) const { return name != QLatin1String("BitBtn1") || saveEnabled; }
};

class Ttabaghe_tolid : public TDocumentController {
    Q_OBJECT
public:
    explicit Ttabaghe_tolid(QObject *parent = nullptr) : TDocumentController(parent) {}
    struct Row {
        int id = 0;
        QString title;
    };
    // The search: CMB 0 by code ("کد"), 1 by text ("شرح"); EDT the typed text.
    int CMB = 0;
    QString EDT;
    QStringList CMBItems{QStringLiteral("کد"), QStringLiteral("شرح")};
    QList<Row> group_QUR;
    int row = -1;
    // As a picker: "انتخاب" enabled, and the chosen title once it closes accepted.
    bool BitBtn4Enabled = false;
    QString chosenTitle;
    bool closed = false, accepted = false;
    QString focused;

    void FormShow();
    void CMBChange();
    void EDTChange();
    void BitBtn2Click();   // F2 new
    void BitBtn3Click();   // F4 edit
    void BitBtn6Click();   // F3 review
    void BitBtn1Click();   // F5 delete
    void BitBtn4Click();   // "انتخاب"
    void BitBtn5Click() { closed = true; }   // Esc
    bool shown(const QString &) const { return true; }
    bool enabled(const QString &name) const { return name != QLatin1String("BitBtn4") || BitBtn4Enabled; }

private:
    void openEditor(Ttabaghe_tolid_get &editor);
    // Edit (saving allowed) or review of the current row.
    void openRow(bool editing);
};

extern QPointer<Ttabaghe_tolid> tabaghe_tolid;

class Ttabaghe_tolidForm : public TBoundForm<Ttabaghe_tolid> {
    Q_OBJECT
public:
    explicit Ttabaghe_tolidForm(Ttabaghe_tolid &controller, QWidget *parent = nullptr);
    QTableWidget *jadval = nullptr;
};

class Ttabaghe_tolid_getForm : public TBoundForm<Ttabaghe_tolid_get> {
    Q_OBJECT
public:
    explicit Ttabaghe_tolid_getForm(Ttabaghe_tolid_get &controller, QWidget *parent = nullptr);
};
