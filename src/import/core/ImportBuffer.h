#pragma once

#include <QByteArray>

class QFile;

// The whole text of an import file, read once and prepared in place. On
// Linux a large file is read into memory mapped for it alone, at its size,
// rather than into a buffer grown as it is read. (Not asked for huge pages:
// finding free ones costs the kernel compaction and fresh memory, several
// times what the small pages' faults cost.)
class ImportBuffer {
public:
    ImportBuffer() = default;
    ~ImportBuffer();
    ImportBuffer(const ImportBuffer&) = delete;
    ImportBuffer& operator=(const ImportBuffer&) = delete;

    // Reads the rest of the file; false when it could not be read.
    bool readFile(QFile& file);
    // Takes over bytes instead (tests, converted texts).
    void assign(QByteArray bytes);

    char* data() { return m_base + m_offset; }
    const char* data() const { return m_base + m_offset; }
    qsizetype size() const { return m_size; }
    // Narrows the text to size bytes from offset (both within the current text).
    void setView(qsizetype offset, qsizetype size);
    // Makes the text size bytes long, its bytes kept and the new ones not yet
    // set; a mapped text grows into the address room kept after it. False,
    // the text as it was, when no memory is there for it.
    bool resize(qsizetype size);

private:
    void release();

    QByteArray m_bytes;      // when the text is not in a mapping
    char* m_map = nullptr;   // the mapping, when there is one
    qsizetype m_mapSize = 0;
    char* m_base = nullptr;
    qsizetype m_offset = 0;
    qsizetype m_size = 0;
};
