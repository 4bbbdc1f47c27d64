/*
 * Carries log and finder ids that overflow 32 bits in an optional trailing section. write emits it
 * only when size is nonzero. read accepts it only when its tag, version, length and clamped ids
 * all match the logs already read. Writer and reader must therefore see the same logs in the same
 * order.
 */
#include "storage/WholeLogIds.h"

#include "platform/BinaryStream.h"

#include <algorithm>
#include <limits>

namespace {

const QByteArray kTag = QByteArrayLiteral("TVid");
constexpr qint16 kVersion = 1;
constexpr qint32 kBytesPerLog = 16;

// An id fits when clamping changes nothing: 2^31 clamps to 2147483647 and so does not fit.
bool fits(qint64 id) { return id == WholeLogIds::field(id); }

}  // namespace

namespace WholeLogIds {

qint32 field(qint64 id)
{
    return qint32(std::clamp<qint64>(id, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

qsizetype size(const QList<UserLog>& logs, int count)
{
    const auto first = logs.cbegin();
    if (std::all_of(first, first + count, [](const UserLog& l) { return fits(l.id) && fits(l.finderid); }))
        return 0;
    // The tag, the Int16 version and the Int32 length come first, then 16 bytes per log: 3 logs
    // give 4 + 2 + 4 + 48 = 58.
    return kTag.size() + 2 + 4 + qsizetype(count) * kBytesPerLog;
}

void write(BinaryStream& out, const QList<UserLog>& logs, int count)
{
    if (size(logs, count) == 0)
        return;
    out.writeBytes(kTag);
    out.writeInt16(kVersion);
    out.writeInt32(count * kBytesPerLog);
    for (int i = 0; i < count; ++i) {
        out.writeInt64(logs.at(i).id);
        out.writeInt64(logs.at(i).finderid);
    }
}

void read(BinaryStream& in, QList<UserLog>& logs)
{
    if (in.bad() || in.atEnd() || in.readBytes(kTag.size()) != kTag || in.readInt16() != kVersion)
        return;
    const qint64 count = logs.size();
    // The payload length must cover every log in the list, not a caller's count, so a section
    // written for fewer logs than were read is not taken.
    if (in.readInt32() != count * kBytesPerLog || in.bad())
        return;
    QList<qint64> ids(count * 2);
    for (qint64& id : ids)
        id = in.readInt64();
    if (in.bad())
        return;
    // A section that does not belong to these logs is not taken.
    for (qsizetype i = 0; i < count; ++i)
        if (field(ids[2 * i]) != logs[i].id || field(ids[2 * i + 1]) != logs[i].finderid)
            return;
    // Ids are assigned only after every pair has matched, so a section that is not taken changes
    // no log.
    for (qsizetype i = 0; i < count; ++i) {
        logs[i].id = ids[2 * i];
        logs[i].finderid = ids[2 * i + 1];
    }
}

}  // namespace WholeLogIds
