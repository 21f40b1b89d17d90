// The settings form's save (SaveFormToSettings) with every option changed, against one
// UPDATE setting ... FROM (VALUES ...) of the same rows in one committed transaction, same run.
// Goals: a ratio of at most 2, the save under 0.3 s.
//   bench_settings_save [runs]
#include "BenchCompany.h"
#include "BenchProgram.h"
#include "core/db/Connections.h"
#include "core/db/Settings.h"
#include "settings/options/SettingLists.h"
#include "settings/options/SettingsCatalogue.h"
#include "settings/options/SoftWareSetting.h"

#include <QApplication>
#include <QSet>
#include <algorithm>
#include <vector>

using SettingsCatalogue::Form;

namespace {

// Every box turned, every list moved, every text changed, run after run.
void changeEverything(TSoftWareSetting_FRM &f, int run)
{
    for (const SettingsCatalogue::Option *o : SettingsCatalogue::options()) {
        const QString name = o->name();
        if (o->isCheck())
            f.setTicked(name, run % 2 == 0);
        else if (o->form == Form::Index || o->form == Form::IndexPlus1)
            f.setIndex(name, run % 2);
        else if (o->form != Form::Connection && o->form != Form::Report)
            f.setText(name, QString::number(o->code * 10 + run % 2));
    }
    // Boxes whose lists go with them stay on: turned off, the save empties their list, and turned
    // on again over an empty list it is refused.
    for (const char *box : {"Detailedinfo_CHX", "Detailedinfo_CH", "ch_send_all_stock_kala_to_site"})
        f.setTicked(QString::fromLatin1(box), true);
}

// The same rows in one statement.
void plainUpdate(QSqlDatabase &db, int run)
{
    QStringList rows;
    QSet<int> seen;
    for (const SettingsCatalogue::Option *o : SettingsCatalogue::options())
        if (!seen.contains(o->code)) {
            seen.insert(o->code);
            rows << QStringLiteral("(%1, '%2', '%3', 0)").arg(o->code).arg(o->code * 10 + run % 2).arg(o->shareText().replace('\'', "''"));
        }
    bench::run(db, QStringLiteral("BEGIN"));
    bench::run(db, QStringLiteral("UPDATE setting s SET name = v.name, share = v.share, status = v.status FROM (VALUES ")
                       + rows.join(QLatin1Char(',')) + QStringLiteral(") AS v(code, name, share, status) WHERE s.code = v.code"));
    bench::run(db, QStringLiteral("COMMIT"));
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    bench::Program program;
    if (!program.started)
        return 2;
    QSqlDatabase db = mainConnection();
    // Every code of the catalogue has its row.
    for (const SettingsCatalogue::Option *o : SettingsCatalogue::options())
        bench::run(db, QStringLiteral("INSERT INTO setting (code, name, share) VALUES (%1, '0', '') ON CONFLICT (code) DO NOTHING").arg(o->code));
    TSettings::reopenSettingsCache();
    bench::run(db, QStringLiteral("INSERT INTO anbar (code, name) VALUES (1, 'انبار') ON CONFLICT DO NOTHING"));
    TSoftWareSetting_FRM f;
    f.CallForm(3);
    f.FormShow();
    // The store's stock is sent: to a marked warehouse.
    const QList<SettingLists::Warehouse> site = SettingLists::siteWarehouses(f);
    if (site.isEmpty() || !SettingLists::markSiteWarehouse(f, site.first().code, true)) {
        std::fprintf(stderr, "no warehouse to send the stock of\n");
        return 3;
    }
    // The detail fields are on: each list shows its first.
    for (const SettingLists::Details list : {SettingLists::Details::General, SettingLists::Details::Order})
        if ((SettingLists::detailFields(f, list).isEmpty() && !SettingLists::loadDetailFields(f, list))
            || !SettingLists::postDetailField(f, list, {1, QStringLiteral("رنگ"), QStringLiteral("رشته"), true})) {
            std::fprintf(stderr, "no detail field to show\n");
            return 3;
        }
    int run = 0;
    bool failed = false;
    // The options changed as a user changes them, then the save timed alone.
    std::vector<double> saves, changes;
    for (int i = 0; i < runs; ++i) {
        changes.push_back(bench::medianMs(1, [&] { changeEverything(f, ++run); }));
        f.Error = false;
        saves.push_back(bench::medianMs(1, [&] { f.SaveFormToSettings(); }));
        failed = failed || f.Error;
    }
    std::sort(saves.begin(), saves.end());
    std::sort(changes.begin(), changes.end());
    const double save = saves[saves.size() / 2];
    if (failed) {
        std::fprintf(stderr, "a save failed\n");
        return 3;
    }
    const double plain = bench::medianMs(runs, [&] { plainUpdate(db, ++run); });
    std::printf("%d options: SaveFormToSettings %.2f ms, one UPDATE ... FROM (VALUES ...) %.2f ms; ratio %.2f (median of %d)\n"
                "             changing every option beforehand %.2f ms\n",
                int(SettingsCatalogue::options().size()), save, plain, save / plain, runs, changes[changes.size() / 2]);
    return 0;
}
