/*
 * Keeps the shared tables of a laid-out report and reads its text back. addStyle and addImage
 * return the index of a matching entry or append a new one; neither removes or reorders entries,
 * so indexes already held by primitives stay valid. textRows rebuilds the rows of a page from the
 * positions of its texts, while texts returns them as stored.
 */
#include "reports/PreparedReport.h"

#include <algorithm>

namespace report {

// addStyle merges what this calls equal, so a field added to Style must be compared here too, or
// two different looks would share one entry.
bool Style::operator==(const Style &o) const
{
    return font == o.font && color == o.color && fill == o.fill && border.left == o.border.left
           && border.top == o.border.top && border.right == o.border.right && border.bottom == o.border.bottom
           && border.width == o.border.width && border.color == o.border.color && align == o.align
           && valign == o.valign && direction == o.direction && wrap == o.wrap && rotation == o.rotation
           && lineWidth == o.lineWidth && keepAspect == o.keepAspect && showText == o.showText;
}

int PreparedReport::addStyle(const Style &style)
{
    // Reports use a handful of styles; a linear search is cheaper than hashing fonts.
    for (size_t i = 0; i < styles.size(); ++i)
        if (styles[i] == style)
            return int(i);
    styles.push_back(style);
    return int(styles.size() - 1);
}

// Copies of one QImage share a cache key and are stored once. Equal pixels loaded separately have
// different keys and are stored twice.
int PreparedReport::addImage(const QImage &image)
{
    for (int i = 0; i < images.size(); ++i)
        if (images[i].cacheKey() == image.cacheKey())
            return i;
    images.append(image);
    return int(images.size() - 1);
}

QList<QStringList> PreparedReport::textRows(int page) const
{
    QList<QStringList> rows;
    if (page < 0 || page >= pages.size())
        return rows;
    std::vector<const Primitive *> texts;
    for (const Primitive &p : pages[page].primitives)
        if (p.kind == PrimitiveKind::Text && !p.text.isEmpty())
            texts.push_back(&p);
    // Cells whose tops lie within a millimetre form one row.
    std::stable_sort(texts.begin(), texts.end(), [](const Primitive *a, const Primitive *b) { return a->rect.top() < b->rect.top(); });
    size_t i = 0;
    while (i < texts.size()) {
        // The distance is measured from the row's first cell, not from the previous one: tops at
        // 10.0, 10.6 and 11.2 give a row of two, and 11.2 starts the next.
        size_t j = i;
        while (j < texts.size() && texts[j]->rect.top() - texts[i]->rect.top() < 1.0)
            ++j;
        std::vector<const Primitive *> row(texts.begin() + i, texts.begin() + j);
        std::stable_sort(row.begin(), row.end(), [this](const Primitive *a, const Primitive *b) {
            return rightToLeft ? a->rect.right() > b->rect.right() : a->rect.left() < b->rect.left();
        });
        QStringList cells;
        for (const Primitive *p : row)
            cells << p->text;
        rows.append(cells);
        i = j;
    }
    return rows;
}

// Empty texts are kept here, unlike in textRows. A page out of range gives an empty list.
QStringList PreparedReport::texts(int page) const
{
    QStringList out;
    if (page >= 0 && page < pages.size())
        for (const Primitive &p : pages[page].primitives)
            if (p.kind == PrimitiveKind::Text)
                out << p.text;
    return out;
}

}
