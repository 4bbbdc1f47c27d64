#include "storage/Preferences.h"

#include "platform/BinaryStream.h"
#include "platform/Folders.h"
#include "platform/SaveFileCommit.h"
#include "records/Global_variables.h"
#include "records/Shape.h"
#include "text/binaryStream_ext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <limits>

namespace Preferences {

void write(BinaryStream& out)
{
    using namespace Global_variables;
    out.writeInt16(formatVersion);
    out.writeByte(quint8(measurementSystem));
    out.writeInt32(showLimit);
    out.writeInt16(qint16(GPSInputDevice));
    binaryStream_ext::writeString(out, GPSInputType);
    out.writeBoolean(moreInfoVisible);
    out.writeBoolean(hintVisible);
    out.writeInt32(mainWindowLeft);
    out.writeInt32(mainWindowTop);
    out.writeInt32(mainWindowWidth);
    out.writeInt32(mainWindowHeight);
    binaryStream_ext::writeString(out, currentLocation);
    out.writeByte(quint8(searchType));
    out.writeByte(quint8(searchWithin));
    out.writeBoolean(isMaximized);
    out.writeByte(quint8(searchDirection));

    // The highest index of the list; at most 32768 regions fit the field.
    const int count = int(qMin<qsizetype>(regions.size(), 32768));
    out.writeInt16(qint16(count - 1));
    for (int i = 0; i < count; ++i) {
        const Shape& region = *regions.at(i);
        out.writeByte(region.kind());
        region.write(out);
    }

    out.writeByte(quint8(map_distance));
    out.writeByte(quint8(map_view_type));
    out.writeBoolean(map_hidenames);
    out.writeInt16(qint16(export_nametype));
    out.writeInt16(qint16(export_name_length));
    out.writeInt16(qint16(export_logs));
    out.writeBoolean(export_stripgc);
    out.writeBoolean(export_size);
    out.writeBoolean(export_difficulty);
    out.writeBoolean(export_terrain);
    out.writeBoolean(export_description);
    out.writeBoolean(export_hints);
    out.writeBoolean(export_remove_extra);
}

namespace {

// Each reader stores its field only when it was read whole; once the stream
// is bad every later read fails too, so the rest keep their values. A number
// outside the values its setting can take (a damaged file) is not stored
// either: the setting keeps its default rather than, say, a unit that makes
// every distance 0.
struct FieldReader {
    BinaryStream& in;

    static constexpr int kMax = std::numeric_limits<int>::max();

    void store(int& setting, int v, int lowest, int highest)
    {
        if (!in.bad() && v >= lowest && v <= highest)
            setting = v;
    }
    void byte(int& setting, int lowest = 0, int highest = kMax) { store(setting, in.readByte(), lowest, highest); }
    void int16(int& setting, int lowest = std::numeric_limits<qint16>::min(), int highest = kMax)
    {
        store(setting, in.readInt16(), lowest, highest);
    }
    void int32(int& setting, int lowest = std::numeric_limits<int>::min(), int highest = kMax)
    {
        store(setting, in.readInt32(), lowest, highest);
    }
    void boolean(bool& setting)
    {
        const bool v = in.readBoolean();
        if (!in.bad())
            setting = v;
    }
    void string(QString& setting)
    {
        const QString v = binaryStream_ext::readString(in);
        if (!in.bad())
            setting = v;
    }
};

void readVersion1(BinaryStream& in)
{
    using namespace Global_variables;
    FieldReader f{in};
    f.byte(measurementSystem, 1, 2);
    f.int32(showLimit);  // any value: 0 or below is no limit
    f.int16(GPSInputDevice, 0, 2);
    f.string(GPSInputType);
    f.boolean(moreInfoVisible);
    f.boolean(hintVisible);
    f.int32(mainWindowLeft);
    f.int32(mainWindowTop);
    f.int32(mainWindowWidth);
    f.int32(mainWindowHeight);
    f.string(currentLocation);
    // The rows of the found, distance and direction pop-ups.
    f.byte(searchType, 0, 6);
    f.byte(searchWithin, 0, 10);
    f.boolean(isMaximized);
    f.byte(searchDirection, 0, 8);

    // The regions. A count larger than the regions stored (a damaged file)
    // must not take the settings after them for regions: a record that is no
    // stored region (a part with version 0) ends the list, and the settings
    // are read from where it began. A record cut off by the end of the data
    // ends the reading as everywhere else.
    const int last = in.readInt16();
    for (int i = 0; i <= last && !in.bad(); ++i) {
        BinaryStream ahead = in;  // a memory block: reading ahead leaves in as it is
        std::shared_ptr<Shape> region = Shape::makeForKind(ahead.readByte());
        const bool whole = region->read(ahead);
        if (!ahead.bad() && !whole)
            break;
        in = ahead;
        // A region whose numbers are not numbers is dropped; the rest of the
        // file is read as usual.
        if (!in.bad() && region->isFinite())
            regions.append(region);
    }

    f.byte(map_distance, 0, 9);  // the Range menu has at most ten items
    f.byte(map_view_type, 0, 3);
    f.boolean(map_hidenames);
    f.int16(export_nametype, 0, 1);
    // Two-digit fields of the GPS and Export dialogs.
    f.int16(export_name_length, 0, 99);
    f.int16(export_logs, 0, 99);
    f.boolean(export_stripgc);
    f.boolean(export_size);
    f.boolean(export_difficulty);
    f.boolean(export_terrain);
    f.boolean(export_description);
    f.boolean(export_hints);
    f.boolean(export_remove_extra);
}

}  // namespace

void read(const QByteArray& content)
{
    QByteArray bytes = content;
    BinaryStream in(&bytes);
    const qint16 version = in.readInt16();
    if (in.bad())
        return;
    // Each version adds a block after the previous ones; only version 1
    // exists, so a later file is read as far as its version-1 block.
    for (int k = 1; k <= version; ++k) {
        if (k == 1)
            readVersion1(in);
    }
}

bool save(QString* error)
{
    const QString path = Global_variables::prefsFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written beside the old file and renamed over it only once it is whole,
    // so a failed or cut-off save never leaves a short preferences file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    BinaryStream out(&file);
    write(out);
    return SaveFileCommit::commit(file, error, !out.bad());
}

QString saveFailureText(const QString& reason, const QString& consequence)
{
    return QStringLiteral("Unable to write the preferences file: ") + reason + QStringLiteral(". ") + consequence;
}

}  // namespace Preferences

namespace Global_variables {

QString prefsFilePath()
{
    return QDir(Folders::preferencesFolder()).filePath(QStringLiteral("Trailvault Prefs.pref"));
}

void loadPrefs()
{
    QFile file(prefsFilePath());
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    // The version-1 block holds at most some 1.3 MB (32768 regions and two
    // strings of 32 KB); what a damaged or later file holds beyond is not read.
    constexpr qint64 kMostRead = 2 * 1024 * 1024;
    Preferences::read(file.read(kMostRead));
}

bool savePrefs() { return Preferences::save(); }

}  // namespace Global_variables
