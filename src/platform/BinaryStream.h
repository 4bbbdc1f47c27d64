#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QIODevice;

// Big-endian binary stream over a memory block or an open device. Reads past
// the end or a damaged record set the bad flag instead of failing loudly;
// values read while bad are zero / empty.
class BinaryStream {
public:
    explicit BinaryStream(QByteArray* buffer);  // reads and writes the block from its start
    explicit BinaryStream(QIODevice* device);   // device must be open

    void writeByte(quint8 v);
    void writeBoolean(bool v);
    void writeInt16(qint16 v);
    void writeInt32(qint32 v);
    void writeInt64(qint64 v);
    void writeDouble(double v);
    void writeBytes(const QByteArray& bytes);
    void writeBytes(const char* data, qint64 count);

    quint8 readByte();
    bool readBoolean();
    qint16 readInt16();
    qint32 readInt32();
    qint64 readInt64();
    double readDouble();
    QByteArray readBytes(qint64 count);

    bool bad() const { return m_bad; }
    void setBad() { m_bad = true; }
    bool atEnd() const;
    qint64 position() const;

private:
    bool take(char* out, qint64 count);
    void put(const char* data, qint64 count);

    QByteArray* m_buffer = nullptr;
    QIODevice* m_device = nullptr;
    qint64 m_pos = 0;
    bool m_bad = false;
};
