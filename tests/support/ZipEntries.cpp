/*
 * Reads zip archives through libzip, either one entry's bytes or the list of entries. Both
 * functions open the archive read-only and answer a failed open with an empty result.
 */
#include "support/ZipEntries.h"

#include <QFile>
#include <zip.h>

namespace kdtest {

QByteArray zipEntry(const QString &path, const char *name)
{
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!za)
        return QByteArray();
    QByteArray out;
    if (zip_file_t *f = zip_fopen(za, name, 0)) {
        char buf[4096];
        zip_int64_t n;
        // Zero marks the end and a negative count an error; either stops the loop, so a failed
        // read returns the bytes gathered so far.
        while ((n = zip_fread(f, buf, sizeof buf)) > 0)
            out.append(buf, qsizetype(n));
        zip_fclose(f);
    }
    zip_discard(za);
    return out;
}

QList<ZipEntryInfo> zipEntries(const QString &path)
{
    QList<ZipEntryInfo> out;
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!za)
        return out;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // An entry whose stat fails is skipped, so the list can be shorter than n.
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) == 0)
            out.append({QString::fromUtf8(st.name), int(st.comp_method), qint64(st.size)});
    }
    zip_discard(za);
    return out;
}

}
