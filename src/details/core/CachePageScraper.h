#pragma once

#include <QString>
#include <QStringView>
#include <optional>

class Geocache;

// What a cache detail page of the cache-listing site says about a cache,
// read by fixed text markers (compared without regard to case); nothing is
// parsed as HTML. A field the page does not give stays empty (nullopt), and
// applying the result leaves that field of the cache as it was.
struct CachePageFields {
    std::optional<QString> name;
    std::optional<double> difficulty;
    std::optional<double> terrain;
    std::optional<int> size;
    std::optional<QString> shortdescription;
    std::optional<QString> longdescription;
    std::optional<QString> hint;  // decoded
};

namespace CachePageScraper {

// Reads the fields out of a page. siteHost is the site's host[:port], as the
// star pictures' address names it ("http://" + host + "/images/stars/").
//
// A field is given only when the page carries all of its markers (its text
// may be empty between them): a missing marker, or a page cut off inside a
// field, gives no value for that field: a star picture or container icon
// without ".gif", a description without a "<" after its text, a hint heading
// without its span, a hint span without its end.
CachePageFields scrape(QStringView page, const QString& siteHost);

// The container size code of a container icon's name: micro 1, small 2,
// regular 3, large 4, other 5, anything else 0.
int sizeCodeOfIcon(QStringView name);

// Writes the fields the page gave into the cache.
void apply(const CachePageFields& fields, Geocache& cache);

}  // namespace CachePageScraper
