// The account code filter TFrmCodeHesabdariFilter ("فیلتر کدهای حسابداری"): the accounts a report
// is limited to, ticked at each level over the caller's tables tmp_ko, tmp_moe, tmp_taf and
// tmp_taf2 (each row's `has`). Every tick is written at once, one bound UPDATE; the dialog keeps no
// list of its own. Each level has a main list, narrowed by the level above's current row and the
// search, and a list of the chosen rows. The controller works with no window.
#pragma once

#include "core/ui/DocumentController.h"

#include <QPointer>
#include <QSqlQueryModel>
#include <QString>
#include <array>
#include <functional>

class TFrmCodeHesabdariFilter : public TDocumentController {
    Q_OBJECT
public:
    explicit TFrmCodeHesabdariFilter(QObject *parent = nullptr);

    enum Level { Kol = 0, Moe = 1, Taf = 2, Taf2 = 3 };
    // The level's table and the column naming the level above (empty for the general level).
    static QString table(int level);
    static QString parentColumn(int level);

    // Lists: columns has, codeshow, name, code, parent.
    std::array<QSqlQueryModel, 4> main;
    std::array<QSqlQueryModel, 4> selected;
    std::array<int, 4> row{-1, -1, -1, -1};      // the main lists' current rows
    std::array<QString, 4> search{};
    std::array<bool, 4> byName{true, true, true, true};   // "شرح" (else "کد")
    std::array<bool, 4> allTicked{};
    bool freeSecondLevel = false;               // setting 333: second-level accounts stand alone
    bool closed = false, accepted = false;
    std::function<void()> refreshView{};

    void FormShow();
    // The main list's current row moved: the levels below follow.
    void rowChanged(int level, int r);
    void searchChanged(int level);
    void modeChanged(int level, bool name);
    // A row's tick flipped in a main list or in a chosen list.
    void tick(int level, bool inSelected, int r);
    // The box under a main list: every visible row (the whole table for the general level).
    void tickAll(int level, bool on);
    // The box under a chosen list, unticked: every row of the level unchosen.
    void clearSelected(int level);
    void BitBtn1Click() { closed = accepted = true; }

    QVariant value(const QSqlQueryModel &m, int r, const QString &column) const;

private:
    int parentCode(int level) const;
    void openMain(int level);
    void openSelected(int level);
};

extern QPointer<TFrmCodeHesabdariFilter> FrmCodeHesabdariFilter;
