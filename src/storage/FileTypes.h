#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A kind of document the program creates or opens: a name, its extensions
// (with their leading ".", several separated by ";"), a Mac type (empty) and
// the creator code.
struct FileType {
    QString name;
    QString extensions;
    QString macType;
    QString creator;

    // The extensions one by one: ".gpx;.loc" gives {".gpx", ".loc"}.
    QStringList extensionList() const;
    // Whether fileName ends in one of the extensions (case-insensitive).
    bool matches(const QString& fileName) const;
    // A file dialog filter entry: "GPX (*.gpx)".
    QString dialogFilter() const;
};

namespace FileTypes1 {
const FileType& pDatabase();  // "database" ".rsd": library files
const FileType& ppref();      // "pref" ".pref": the preferences file
}  // namespace FileTypes1

namespace SupportedFileTypes {
const FileType& psupportedformats();  // "Supported Formats" ".gpx;.loc"
const FileType& pGPX();               // "GPX" ".gpx"
const FileType& pGeocacheLOC();       // "Geocache LOC" ".loc"

// The import filter text: "Supported Formats;GPX;Geocache LOC;".
QString All();
}  // namespace SupportedFileTypes

namespace FileTypes {

// The five file types, in the order above.
const QList<const FileType*>& all();

// The file type of the given name (case-insensitive), or nullptr.
const FileType* byName(const QString& name);

// A filter text (one type name, or names each followed by ";") as a
// QFileDialog name filter: "Supported Formats;GPX;Geocache LOC;" gives
// "Supported Formats (*.gpx *.loc);;GPX (*.gpx);;Geocache LOC (*.loc)".
// Unknown names are left out.
QString dialogNameFilter(const QString& filterText);

// Whether fileName matches any file type named in the filter text.
bool filterAccepts(const QString& filterText, const QString& fileName);

}  // namespace FileTypes
