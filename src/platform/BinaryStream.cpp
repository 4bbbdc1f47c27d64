/*
 * Reads and writes big-endian values over either a memory block, with its own position, or a
 * device; every value goes through take or put. Once the bad flag is set, every read fails and
 * returns zero or empty, but writes carry on.
 */
#include "platform/BinaryStream.h"

#include <QIODevice>
#include <QtEndian>
#include <cstring>

BinaryStream::BinaryStream(QByteArray* buffer) : m_buffer(buffer) {}

BinaryStream::BinaryStream(QIODevice* device) : m_device(device) {}

bool BinaryStream::take(char* out, qint64 count)
{
    // A negative count is treated as damage; the position moves only after a full read.
    if (m_bad || count < 0) {
        m_bad = true;
        return false;
    }
    if (m_buffer) {
        if (m_pos + count > m_buffer->size()) {
            m_bad = true;
            return false;
        }
        std::memcpy(out, m_buffer->constData() + m_pos, size_t(count));
        m_pos += count;
        return true;
    }
    if (!m_device || m_device->read(out, count) != count) {
        m_bad = true;
        return false;
    }
    m_pos += count;
    return true;
}

void BinaryStream::put(const char* data, qint64 count)
{
    if (m_buffer) {
        // At the end, the block grows by resize; elsewhere, the bytes at the position are
        // overwritten.
        if (m_pos == m_buffer->size()) {
            // Resizing within the reserved room is cheaper than append(),
            // which goes the general way of insert(); blobs grow field by field.
            if (count > 0) {
                m_buffer->resize(m_pos + count);
                std::memcpy(m_buffer->data() + m_pos, data, size_t(count));
            }
        } else
            m_buffer->replace(m_pos, count, data, count);
        m_pos += count;
        return;
    }
    if (!m_device || m_device->write(data, count) != count)
        m_bad = true;
    // The position advances even when the device write falls short.
    m_pos += count;
}

void BinaryStream::writeByte(quint8 v) { put(reinterpret_cast<const char*>(&v), 1); }

void BinaryStream::writeBoolean(bool v) { writeByte(v ? 1 : 0); }

void BinaryStream::writeInt16(qint16 v)
{
    char b[2];
    qToBigEndian(v, b);
    put(b, 2);
}

void BinaryStream::writeInt32(qint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    put(b, 4);
}

void BinaryStream::writeInt64(qint64 v)
{
    char b[8];
    qToBigEndian(v, b);
    put(b, 8);
}

void BinaryStream::writeDouble(double v)
{
    quint64 bits;
    // The double's bit pattern goes through an integer so that it can be byte-swapped like one.
    std::memcpy(&bits, &v, 8);
    char b[8];
    qToBigEndian(bits, b);
    put(b, 8);
}

void BinaryStream::writeBytes(const QByteArray& bytes) { put(bytes.constData(), bytes.size()); }

void BinaryStream::writeBytes(const char* data, qint64 count) { put(data, count); }

quint8 BinaryStream::readByte()
{
    char b = 0;
    return take(&b, 1) ? quint8(b) : 0;
}

bool BinaryStream::readBoolean() { return readByte() != 0; }

qint16 BinaryStream::readInt16()
{
    char b[2];
    return take(b, 2) ? qFromBigEndian<qint16>(b) : 0;
}

qint32 BinaryStream::readInt32()
{
    char b[4];
    return take(b, 4) ? qFromBigEndian<qint32>(b) : 0;
}

qint64 BinaryStream::readInt64()
{
    char b[8];
    return take(b, 8) ? qFromBigEndian<qint64>(b) : 0;
}

double BinaryStream::readDouble()
{
    char b[8];
    if (!take(b, 8))
        return 0;
    const quint64 bits = qFromBigEndian<quint64>(b);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

QByteArray BinaryStream::readBytes(qint64 count)
{
    // A count of zero gives an empty result without marking bad; a negative count marks bad.
    if (count <= 0) {
        if (count < 0)
            m_bad = true;
        return {};
    }
    const qint64 available = m_buffer ? m_buffer->size() - m_pos
                                      : (m_device ? m_device->bytesAvailable() : 0);
    // The length is checked against what is left before allocating, so a damaged length field
    // never allocates beyond the data; on a device, what is left is bytesAvailable.
    if (m_bad || count > available) {
        m_bad = true;
        return {};
    }
    QByteArray out(int(count), Qt::Uninitialized);
    take(out.data(), count);
    return out;
}

bool BinaryStream::atEnd() const
{
    if (m_buffer)
        return m_pos >= m_buffer->size();
    // With no device, the stream counts as being at its end.
    return !m_device || m_device->atEnd();
}

qint64 BinaryStream::position() const { return m_pos; }
