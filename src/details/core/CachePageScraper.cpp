#include "details/core/CachePageScraper.h"

#include "platform/TextPrimitives.h"
#include "records/ContainerSize.h"
#include "records/Geocache.h"
#include "text/XML_Methods.h"

#include <cmath>

namespace {

// A field's text with its entities decoded: the five XML entities, then the
// numeric character references, read as HTML reads them (the page is HTML).
QString cleanText(QStringView field)
{
    return XML_Methods::decodeHtmlNumericReferences(XML_Methods::cleanText(field.toString()));
}

// The text after the first occurrence of marker (nullopt without one).
std::optional<QStringView> after(QStringView text, QStringView marker)
{
    const qsizetype at = text.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    return text.mid(at + marker.size());
}

// The text from the start up to the first occurrence of end (nullopt without one).
std::optional<QStringView> before(QStringView text, QStringView end)
{
    const qsizetype at = text.indexOf(end, 0, Qt::CaseInsensitive);
    if (at < 0)
        return std::nullopt;
    return text.left(at);
}

// The text between marker and the first end mark after it.
std::optional<QStringView> between(QStringView text, QStringView marker, QStringView end)
{
    const auto rest = after(text, marker);
    if (!rest)
        return std::nullopt;
    return before(*rest, end);
}

// A rating from the star picture that follows label: "stars2_5.gif" gives 2.5.
std::optional<double> rating(QStringView page, QStringView label, const QString& starAddress)
{
    const auto afterLabel = after(page, label);
    if (!afterLabel)
        return std::nullopt;
    const auto afterAddress = after(*afterLabel, starAddress);
    if (!afterAddress)
        return std::nullopt;
    const auto picture = before(*afterAddress, u".gif");
    if (!picture || !picture->startsWith(u"stars", Qt::CaseInsensitive))
        return std::nullopt;
    QString number = picture->mid(5).toString();
    const qsizetype underscore = number.indexOf(u'_');
    if (underscore >= 0)
        number[underscore] = u'.';
    const double value = Text::Val(number);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// A description's plain text: what follows its marker up to the first tag.
std::optional<QString> description(QStringView page, QStringView marker)
{
    const auto text = between(page, marker, u"<");
    if (!text)
        return std::nullopt;
    return cleanText(*text);
}

}  // namespace

namespace CachePageScraper {

CachePageFields scrape(QStringView page, const QString& siteHost)
{
    CachePageFields f;

    if (const auto span = between(page, u"<span id=\"CacheName\">", u"</span>")) {
        const QString name = cleanText(*span);
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty() && trimmed.compare(QLatin1String("An Error Has Occurred"), Qt::CaseInsensitive) != 0)
            f.name = name;
    }

    const QString starAddress = QStringLiteral("http://") + siteHost + QStringLiteral("/images/stars/");
    f.difficulty = rating(page, u"Difficulty:", starAddress);
    f.terrain = rating(page, u"Terrain:", starAddress);

    if (const auto icon = between(page, u"<img src=\"../images/icons/container/", u".gif"))
        f.size = sizeCodeOfIcon(*icon);

    f.shortdescription = description(page, u"ShortDescription\">");
    f.longdescription = description(page, u"LongDescription\">");

    // Only a hint the page carries between its markers replaces the stored
    // one: pages of another layout have the heading but not the span.
    if (const auto hints = after(page, u"Additional Hints")) {
        if (const auto text = between(*hints, u"<span id=\"Hints\" class=\"displayMe\">", u"</span>"))
            f.hint = Geocache::decryptHint(cleanText(*text));
    }
    return f;
}

int sizeCodeOfIcon(QStringView name)
{
    return ContainerSize::codeOfWord(name);
}

void apply(const CachePageFields& f, Geocache& cache)
{
    if (f.name)
        cache.name = *f.name;
    if (f.difficulty)
        cache.difficulty = *f.difficulty;
    if (f.terrain)
        cache.terrain = *f.terrain;
    if (f.size)
        cache.size = *f.size;
    if (f.shortdescription)
        cache.shortdescription = *f.shortdescription;
    if (f.longdescription)
        cache.longdescription = *f.longdescription;
    if (f.hint)
        cache.hint = *f.hint;
}

}  // namespace CachePageScraper
