#pragma once

#include "records/UserLog.h"

#include <QList>

class BinaryStream;

// The log blob's id fields are signed 32-bit. Ids beyond that range (other
// programs' files hold log and finder ids of 2^31 and more) are kept whole
// in a section after the last log, which a reader that takes just the
// counted logs never reaches:
//   tag "TVid" (4 bytes), version (Int16, 1), payload length (Int32),
//   then per log its id and finder id (Int64 each).
// The 32-bit fields keep each id as the nearer end of their range.
namespace WholeLogIds {

// The value a 32-bit id field holds for id.
qint32 field(qint64 id);

// The bytes of the section for the first count logs: 0 when their ids all fit.
qsizetype size(const QList<UserLog>& logs, int count);

// Writes the section for the first count logs when one of their ids needs
// it; blobs whose ids all fit are left as they were.
void write(BinaryStream& out, const QList<UserLog>& logs, int count);

// Reads a section that follows the logs just read and gives the logs their
// whole ids. No section, a damaged one, or one that disagrees with the
// 32-bit fields leaves the logs as read.
void read(BinaryStream& in, QList<UserLog>& logs);

}  // namespace WholeLogIds
