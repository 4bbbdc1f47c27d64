#include "import/core/LocReader.h"

#include "import/core/ImportText.h"
#include "platform/ServiceHosts.h"
#include "platform/TextPrimitives.h"
#include "records/Geocache.h"

namespace LocReader {

bool Scanner::next(Waypoint& wp)
{
    if (m_pos == 0)
        return false;
    const TagScan::Bytes content = TagScan::getTag(m_pos, m_text, "waypoint");
    if (m_pos == 0)
        return false;
    wp.content = content;
    return true;
}

QString code(const Waypoint& wp)
{
    return TagScan::attribute(wp.content, "name", "id");
}

QString nameTextOf(const QString& element)
{
    static const QString marker = QStringLiteral("[CDATA[");
    const qsizetype at = element.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    const qsizetype from = at + marker.size();
    const qsizetype second = element.indexOf(marker, from, Qt::CaseInsensitive);
    QString piece = second < 0 ? element.mid(from) : element.mid(from, second - from);
    // Cut where the section closes, so that the owner's last letter stays.
    const qsizetype close = piece.indexOf(QStringLiteral("]]>"));
    if (close >= 0)
        piece.truncate(close);
    // The file's preparation passed over the section; its content gets the
    // same cleaning (entities, blanks) here, now that it is plain text.
    QByteArray bytes = piece.toUtf8();
    bytes.truncate(ImportText::prepareInPlace(bytes.data(), bytes.size()));
    return QString::fromUtf8(bytes);
}

QString nameText(const Waypoint& wp)
{
    return nameTextOf(TagScan::text(wp.content, "name"));
}

NameAndOwner splitName(const QString& text)
{
    // Only a "by" that stands as a word splits: "Kirkby" or "Bobby" is a name.
    const auto edge = [&text](qsizetype i) { return i < 0 || i >= text.size() || text.at(i).isSpace(); };
    qsizetype by = text.lastIndexOf(QStringLiteral("by"), -1, Qt::CaseInsensitive);
    while (by >= 0 && !(edge(by - 1) && edge(by + 2)))
        by = by == 0 ? -1 : text.lastIndexOf(QStringLiteral("by"), by - 1, Qt::CaseInsensitive);
    if (by < 0)
        return {text.trimmed(), QString(), false};
    return {text.left(by).trimmed(), text.mid(by + 2).trimmed(), true};
}

QString detailsPageUrl(const QString& gccode)
{
    return ServiceHosts::cacheDetailsAddress(gccode);
}

void fill(Geocache& cache, const Waypoint& wp, int answer)
{
    const bool update = answer == 2;
    if (!update) {
        const NameAndOwner split = splitName(cache.name);
        cache.name = split.name;
        if (split.hasBy)
            cache.owner = split.owner;
    }
    cache.latitude = Text::Val(TagScan::attribute(wp.content, "coord", "lat"));
    cache.longitude = Text::Val(TagScan::attribute(wp.content, "coord", "lon"));
    if (!update)
        cache.URL = detailsPageUrl(cache.gccode);
}

}  // namespace LocReader
