// The follow-up lists' sort by a click on a column title: descending, ascending, then the list's
// own order, or by several titles (Ctrl-clicks); the registration date ("تاريخ ثبت", column 9) does not sort. The book's and the
// history's rows share the column names, so one key serves both.
#pragma once

#include <QList>
#include <QString>
#include <algorithm>

struct TitleSort {
    static constexpr int kRegistrationDate = 9;
    int column = -1;
    int order = 0;   // 0 none, 1 descending, 2 ascending

    struct Key {
        int column = -1;
        bool descending = false;
    };
    QList<Key> keys;   // the sort by several titles, the first deciding; `column` and `order` are its first

    static bool sorts(int c) { return c != kRegistrationDate && c >= 0 && c <= 11; }
    // False for a column that does not sort (the order is left as it was).
    bool click(int c)
    {
        if (!sorts(c))
            return false;
        order = c == column ? (order + 1) % 3 : 1;
        column = order ? c : -1;
        keys.clear();
        if (order)
            keys << Key{c, order == 1};
        return true;
    }
    // The titles' keys; the columns that do not sort are left out.
    void setKeys(const QList<Key> &titles)
    {
        keys.clear();
        for (const Key &k : titles)
            if (sorts(k.column))
                keys << k;
        column = keys.isEmpty() ? -1 : keys.first().column;
        order = keys.isEmpty() ? 0 : keys.first().descending ? 1 : 2;
    }

    template <class Row>
    static QString key(const Row &r, int c)
    {
        switch (c) {
        case 0: return QStringLiteral("%1").arg(r.codePeygiri, 10, 10, QLatin1Char('0'));
        case 1: return r.GroupName;
        case 2: return r.NameKamel;
        case 3: return r.namesh;
        case 4: return r.nameuser1;
        case 5: return r.erja_date;
        case 6: return r.erja_time;
        case 7: return r.sharh;
        case 8: return r.nameuser2;
        case 10: return r.sabt_time;
        default: return r.calcva;
        }
    }

    template <class Row>
    void apply(QList<Row> &rows) const
    {
        if (keys.isEmpty())
            return;
        std::stable_sort(rows.begin(), rows.end(), [this](const Row &a, const Row &b) {
            for (const Key &k : keys) {
                const QString x = key(a, k.column), y = key(b, k.column);
                if (x != y)
                    return k.descending ? y < x : x < y;
            }
            return false;
        });
    }
};
