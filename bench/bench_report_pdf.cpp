// A 1,000-page list report laid out and rendered to PDF, beside the same strings drawn straight
// into QPdfWriter in the same run; prints the times, their ratio and the peak memory.
#include "reports/ListReport.h"
#include "reports/ReportExport.h"
#include "reports/ReportPainter.h"
#include "core/ui/AppStyle.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

using namespace report;

namespace {

// CPU time of the process: steadier than the wall clock on a machine shared with other builds.
double cpuMs()
{
    // Counts the time of all the process's threads, so it can exceed the wall clock. A phase is
    // the difference between two calls; 2 s and 500,000,000 ns read as 2500 ms.
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The high-water mark, in kilobytes on Linux. It never falls, so each later figure includes the
// phases before it.
long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The same texts at the same places, drawn with plain drawText: what the engine is measured against.
void drawStraight(const PreparedReport &r, const QString &path)
{
    QPdfWriter pdf(path);
    // Resolution, page size and margins are set before the width is read, as perMm depends on
    // them: a page 210 mm wide at 1200 dpi gives about 47.2 units per mm. Without margins the
    // origin is the paper's corner, as the millimetre boxes need. The report must have at least
    // one page, and the first one's size serves for all.
    pdf.setResolution(1200);
    pdf.setPageSize(QPageSize(QSizeF(r.pages[0].width, r.pages[0].height), QPageSize::Millimeter));
    pdf.setPageMargins(QMarginsF());
    QPainter p(&pdf);
    const double perMm = pdf.width() / r.pages[0].width;
    for (int i = 0; i < r.pageCount(); ++i) {
        // The writer already has its first page when painting begins; a call for page 0 would
        // leave a blank sheet in front.
        if (i > 0)
            pdf.newPage();
        for (const Primitive &prim : r.pages[i].primitives) {
            // Anything but text is skipped, so this side does less drawing than the engine.
            if (prim.kind != PrimitiveKind::Text)
                continue;
            p.setFont(r.styles[prim.style].font);
            const QRectF box(prim.rect.left() * perMm, prim.rect.top() * perMm, prim.rect.width() * perMm, prim.rect.height() * perMm);
            // AlignAbsolute keeps right as right, where a right-to-left layout would otherwise
            // mirror it.
            p.drawText(box, Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter, prim.text);
        }
    }
}

}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    applyApplicationLook(app);
    const int pages = argc > 1 ? atoi(argv[1]) : 1000;
    const int rowsPerPage = 35;   // what an A4 page of this list holds

    ListReport list;
    list.title = "گزارش گردش کالا";
    list.columns = {{"ردیف", "radif", "", 15, HAlign::Center},
                    {"کد کالا", "code", "", 25, HAlign::Center},
                    {"شرح کالا", "name"},
                    {"تعداد", "qty", "", 20, HAlign::Center, "#,##0", ListColumn::Sum},
                    {"مبلغ (ريال)", "mab", "", 35, HAlign::Left, "#,##0", ListColumn::Sum}};
    QVector<QVector<QVariant>> rows;
    // The argument sets the number of rows, not of pages: 1000 gives 35,000 rows, and the page
    // count printed at the end is what the layout really made of them.
    const int n = pages * rowsPerPage;
    rows.reserve(n);
    for (int i = 1; i <= n; ++i)
        rows << QVector<QVariant>{i, QString("K-%1").arg(i % 9973), QString("کالای شماره %1 مدل X%2").arg(i).arg(i % 97),
                                  i % 13 + 1, QVariant::fromValue(Money::fromWhole(12500) * (i % 1000 + 1))};
    // The names go with the row values by position and match the fields the columns were given
    // above.
    list.setRows({"radif", "code", "name", "qty", "mab"}, rows);
    Report report;
    list.buildInto(report);
    const long beforeKb = peakKb();

    QElapsedTimer t;
    t.start();
    double c = cpuMs();
    report.prepare();
    const qint64 layoutMs = t.elapsed();
    const double layoutCpu = cpuMs() - c;
    const long afterLayoutKb = peakKb();

    QTemporaryDir dir;
    t.restart();
    c = cpuMs();
    // Layout is already done by prepare(), and both PDFs are drawn from the same prepared pages.
    writePdf(report.prepared(), dir.filePath("engine.pdf"));
    const qint64 renderMs = t.elapsed();
    const double renderCpu = cpuMs() - c;
    const long afterRenderKb = peakKb();

    t.restart();
    c = cpuMs();
    drawStraight(report.prepared(), dir.filePath("straight.pdf"));
    const qint64 straightMs = t.elapsed();
    const double straightCpu = cpuMs() - c;

    std::printf("pages: %d (%d rows)\n", report.prepared().pageCount(), n);
    std::printf("                      wall ms   cpu ms\n");
    std::printf("layout               %7lld  %7.0f\n", static_cast<long long>(layoutMs), layoutCpu);
    std::printf("render to PDF        %7lld  %7.0f\n", static_cast<long long>(renderMs), renderCpu);
    std::printf("straight drawText    %7lld  %7.0f\n", static_cast<long long>(straightMs), straightCpu);
    // The floor of 1 ms avoids a division by zero when a very short report is drawn in under a
    // millisecond.
    std::printf("ratio (layout + render) / straight: %.2f wall, %.2f cpu\n",
                double(layoutMs + renderMs) / double(qMax<qint64>(1, straightMs)), (layoutCpu + renderCpu) / qMax(1.0, straightCpu));
    std::printf("ratio render / straight: %.2f wall, %.2f cpu\n", double(renderMs) / double(qMax<qint64>(1, straightMs)),
                renderCpu / qMax(1.0, straightCpu));
    std::printf("peak memory: %ld MB before layout, %ld MB after layout, %ld MB after render\n", beforeKb / 1024,
                afterLayoutKb / 1024, afterRenderKb / 1024);
    return 0;
}
