#include "import/core/ImportBuffer.h"

#include <QFile>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

// The address room a mapped text may grow to, as a multiple of its file.
constexpr qsizetype kGrowth = 3;

}  // namespace

ImportBuffer::~ImportBuffer()
{
    release();
}

void ImportBuffer::release()
{
#ifdef Q_OS_LINUX
    if (m_map)
        munmap(m_map, size_t(m_mapSize));
#endif
    m_map = nullptr;
    m_mapSize = 0;
    m_bytes = QByteArray();
    m_base = nullptr;
    m_offset = 0;
    m_size = 0;
}

void ImportBuffer::assign(QByteArray bytes)
{
    release();
    m_bytes = std::move(bytes);
    m_bytes.detach();
    m_base = m_bytes.data();
    m_size = m_bytes.size();
}

void ImportBuffer::setView(qsizetype offset, qsizetype size)
{
    m_offset += offset;
    m_size = size;
}

bool ImportBuffer::resize(qsizetype size)
{
    const qsizetype needed = m_offset + size;
#ifdef Q_OS_LINUX
    if (m_map) {
        if (needed > m_mapSize) {
            constexpr qsizetype page = qsizetype(4) << 10;
            const qsizetype capacity = (needed + page - 1) & ~(page - 1);
            void* moved = mremap(m_map, size_t(m_mapSize), size_t(capacity), MREMAP_MAYMOVE);
            if (moved == MAP_FAILED)
                return false;
            m_map = static_cast<char*>(moved);
            m_mapSize = capacity;
            m_base = m_map;
        }
        m_size = size;
        return true;
    }
#endif
    m_bytes.resize(needed);
    m_base = m_bytes.data();
    m_size = size;
    return true;
}

bool ImportBuffer::readFile(QFile& file)
{
    release();
    const qint64 expected = file.size() - file.pos();
#ifdef Q_OS_LINUX
    if (expected > (4 << 20)) {
        // Room for the file and a page more, so that a file that grew is seen.
        constexpr qsizetype page = qsizetype(4) << 10;
        const qsizetype capacity = (qsizetype(expected) + page) & ~(page - 1);
        // Address room beyond it, for the text to grow where it lies when it
        // is made UTF-8 (three bytes for each of its own at most): moving
        // the pages would cost as much as the first touch of each. Room never
        // touched takes no memory. Where the address space is too small for
        // it, the file alone.
        qsizetype room = capacity * kGrowth;
        void* map = mmap(nullptr, size_t(room), PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (map == MAP_FAILED) {
            room = capacity;
            map = mmap(nullptr, size_t(room), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        }
        if (map != MAP_FAILED) {
            m_map = static_cast<char*>(map);
            m_mapSize = room;
            qsizetype got = 0;
            while (got < capacity) {
                const qint64 n = file.read(m_map + got, capacity - got);
                if (n < 0) {
                    release();
                    return false;
                }
                if (n == 0)
                    break;
                got += n;
            }
            if (got < capacity || file.atEnd()) {
                m_base = m_map;
                m_size = got;
                return file.error() == QFileDevice::NoError;
            }
            // The file grew while it was read: read it the plain way.
            release();
            file.seek(0);
        }
    }
#endif
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    assign(std::move(bytes));
    return true;
}
