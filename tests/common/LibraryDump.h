#pragma once

#include "platform/Database.h"

#include <QString>

// Every row of every table of the library, as text. Used to show that a
// failed action changed nothing.
inline QString libraryDump(Database& reader)
{
    QString out;
    const RecordSet tables =
        reader.select(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    if (!tables.isValid())
        return QStringLiteral("<cannot read: ") + reader.errorText() + QLatin1Char('>');
    for (int t = 0; t < tables.rowCount(); ++t) {
        const QString name = tables.asText(t, 0);
        out += tables.asText(t, 1) + QLatin1Char('\n');
        // The name comes from the file's own schema, quoted as an identifier.
        const RecordSet rows = reader.select(QStringLiteral("SELECT rowid, * FROM \"")
                                             + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\""))
                                             + QStringLiteral("\" ORDER BY rowid"));
        if (!rows.isValid())
            return out + QStringLiteral("<cannot read ") + name + QLatin1Char('>');
        for (int r = 0; r < rows.rowCount(); ++r) {
            for (int c = 0; c < rows.columnCount(); ++c)
                out += rows.asText(r, c) + QLatin1Char('|');
            out += QLatin1Char('\n');
        }
    }
    return out;
}

// The same read through a connection of its own: what the file holds.
inline QString libraryDump(const QString& path)
{
    Database reader(path);
    if (!reader.connect())
        return QStringLiteral("<cannot connect: ") + reader.errorText() + QLatin1Char('>');
    const QString out = libraryDump(reader);
    reader.close();
    return out;
}
