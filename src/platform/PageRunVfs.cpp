/*
 * A SQLite VFS over the default one that holds page writes to the main database in a 64-page
 * window. It writes them out in contiguous runs on sync, truncate, unlock or close, and when a
 * write lands outside the window. It also writes them out when a read or fetch touches a held page
 * in a way the window cannot serve. Each File sits in the engine's buffer, followed by the lower
 * layer's file. install registers the layer once, as the default VFS.
 */
#include "platform/PageRunVfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace PageRunVfs {

namespace {

// Pages a file holds back at most (one bit each), and how many of them lie
// below the first page of a new window: spilled pages come a few places out
// of order.
constexpr int kWindowPages = 64;
// Example with 4096-byte pages: a first write at page 40 starts the window at page 32, so it
// covers pages 32 to 95.
constexpr int kPagesBelow = 8;
// The most bytes the layer below takes in one write (its own limit).
constexpr int kMostBytes = 0x1ffff;

// Set in install before registration, so every forwarding function can use it without a null
// check.
sqlite3_vfs* g_base = nullptr;  // the layer below
sqlite3_vfs g_vfs;

// The engine allocates szOsFile bytes per file: this struct, then the lower layer's file.
struct File {
    sqlite3_file base;       // first: the engine sees this
    sqlite3_file* real;      // the file of the layer below, after this struct
    bool batching;           // a main database file
    // Zero also means no window is allocated; the first page write sets both.
    int unit;                // bytes of a held page; 0 before the first
    sqlite3_int64 start;     // file offset of the window's first place
    // Bit i set means place i, at offset start + i * unit, holds a page.
    std::uint64_t held;      // places holding a page
    char* window;            // kWindowPages * unit bytes

    sqlite3_int64 end() const { return start + sqlite3_int64(kWindowPages) * unit; }
};

File* fileOf(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f);
}

// Writes what the window holds, run by run; the window is empty afterwards
// whatever happened. The first failure is the result.
int flush(File* f)
{
    if (!f->held)
        return SQLITE_OK;
    int rc = SQLITE_OK;
    // Caps a run at the lower layer's limit: 0x1ffff / 4096 allows 31 pages per write; max with 1
    // keeps the loop moving.
    const int most = std::max(1, kMostBytes / f->unit);
    for (int i = 0; i < kWindowPages;) {
        // An empty place ends a run, so held pages separated by a gap go out as separate writes.
        if (!(f->held >> i & 1)) {
            ++i;
            continue;
        }
        int j = i + 1;
        while (j < kWindowPages && j - i < most && (f->held >> j & 1))
            ++j;
        const int written = f->real->pMethods->xWrite(f->real, f->window + std::size_t(i) * f->unit,
                                                       (j - i) * f->unit, f->start + sqlite3_int64(i) * f->unit);
        // Later runs are still written after a failure; only the first error is returned.
        if (rc == SQLITE_OK)
            rc = written;
        i = j;
    }
    // Cleared even after a failure: held pages are dropped, not kept for another try.
    f->held = 0;
    return rc;
}

// Whether the window holds a page overlapping [offset, offset + amount).
bool holdsWithin(const File* f, sqlite3_int64 offset, sqlite3_int64 amount)
{
    if (!f->held || offset + amount <= f->start || offset >= f->end())
        return false;
    // Clamps the byte range to places 0..63; last uses amount - 1, so a range ending on a page
    // boundary does not reach the next place.
    const sqlite3_int64 first = std::max<sqlite3_int64>(0, (offset - f->start) / f->unit);
    const sqlite3_int64 last = std::min<sqlite3_int64>(kWindowPages - 1, (offset + amount - 1 - f->start) / f->unit);
    for (sqlite3_int64 i = first; i <= last; ++i)
        if (f->held >> i & 1)
            return true;
    return false;
}

int xClose(sqlite3_file* file)
{
    File* f = fileOf(file);
    flush(f);  // the engine has synced whatever it needs whole; this is the rest
    const int rc = f->real->pMethods->xClose(f->real);
    // Only the window is freed here; the File itself lives in the engine's buffer.
    std::free(f->window);
    f->window = nullptr;
    return rc;
}

int xRead(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset)
{
    File* f = fileOf(file);
    if (holdsWithin(f, offset, amount)) {
        const sqlite3_int64 i = (offset - f->start) / f->unit;
        // Only an aligned whole-page read comes from memory. Any other overlap, such as a 100-byte
        // read at offset 0, writes the window out first. The layer below then sees the held bytes.
        if (amount == f->unit && (offset - f->start) % f->unit == 0) {
            std::memcpy(out, f->window + std::size_t(i) * f->unit, std::size_t(amount));
            return SQLITE_OK;
        }
        const int rc = flush(f);
        if (rc != SQLITE_OK)
            return rc;
    }
    return f->real->pMethods->xRead(f->real, out, amount, offset);
}

int xWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    File* f = fileOf(file);
    // Counts as a page only on the main database, and only when non-empty, within the lower limit
    // and aligned to its own size. 4096 bytes at offset 8192 qualify; 100 bytes at offset 24 do
    // not.
    const bool page = f->batching && amount > 0 && amount <= kMostBytes && offset % amount == 0;
    if (!page || (f->unit != 0 && amount != f->unit)) {
        // What is held goes first: the two may overlap.
        const int rc = flush(f);
        if (rc != SQLITE_OK)
            return rc;
        if (!page)
            return f->real->pMethods->xWrite(f->real, data, amount, offset);
        // Pages of another size (the page size changed): held from now on.
        std::free(f->window);
        f->window = nullptr;
        f->unit = 0;
    }
    // If the allocation fails, this write goes straight through and unit stays 0, so the next page
    // write tries again.
    if (f->unit == 0) {
        f->window = static_cast<char*>(std::malloc(std::size_t(kWindowPages) * std::size_t(amount)));
        if (!f->window)
            return f->real->pMethods->xWrite(f->real, data, amount, offset);
        f->unit = amount;
    }
    // A page outside the window writes the window out, so a new window can start around it.
    if (f->held && (offset < f->start || offset >= f->end())) {
        const int rc = flush(f);
        if (rc != SQLITE_OK)
            return rc;
    }
    if (!f->held)
        f->start = std::max<sqlite3_int64>(0, offset - sqlite3_int64(kPagesBelow) * amount);
    // offset and start are both multiples of amount, so i is exact and falls within 0..63.
    const sqlite3_int64 i = (offset - f->start) / amount;
    std::memcpy(f->window + std::size_t(i) * std::size_t(amount), data, std::size_t(amount));
    // Rewriting a held page only overwrites its place; the bit was already set.
    f->held |= std::uint64_t(1) << i;
    return SQLITE_OK;
}

int xTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    File* f = fileOf(file);
    // Flushing first lets the truncate cut held pages past the new size, rather than having them
    // written after it and grow the file again.
    const int rc = flush(f);
    if (rc != SQLITE_OK)
        return rc;
    return f->real->pMethods->xTruncate(f->real, size);
}

int xSync(sqlite3_file* file, int flags)
{
    File* f = fileOf(file);
    // Held pages reach the file before the lower sync, so the sync covers every write the engine
    // made.
    const int rc = flush(f);
    if (rc != SQLITE_OK)
        return rc;
    return f->real->pMethods->xSync(f->real, flags);
}

int xFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    File* f = fileOf(file);
    const int rc = f->real->pMethods->xFileSize(f->real, size);
    if (rc == SQLITE_OK && f->held) {
        // held is non-zero here, so the bit count is defined. Example: start at page 32 and
        // highest bit 40 give a size of at least 73 pages.
        const int last = 63 - __builtin_clzll(f->held);
        *size = std::max(*size, f->start + sqlite3_int64(last + 1) * f->unit);
    }
    return rc;
}

int xLock(sqlite3_file* file, int level)
{
    File* f = fileOf(file);
    return f->real->pMethods->xLock(f->real, level);
}

int xUnlock(sqlite3_file* file, int level)
{
    File* f = fileOf(file);
    const int flushed = flush(f);  // before another connection may read the file
    const int rc = f->real->pMethods->xUnlock(f->real, level);
    // The unlock happens even if the flush failed; the flush error is then the result.
    return flushed != SQLITE_OK ? flushed : rc;
}

int xCheckReservedLock(sqlite3_file* file, int* out)
{
    File* f = fileOf(file);
    return f->real->pMethods->xCheckReservedLock(f->real, out);
}

int xFileControl(sqlite3_file* file, int op, void* arg)
{
    File* f = fileOf(file);
    const int rc = f->real->pMethods->xFileControl(f->real, op, arg);
    if (op == SQLITE_FCNTL_VFSNAME && rc == SQLITE_OK) {
        char** text = static_cast<char**>(arg);
        *text = sqlite3_mprintf("%s/%z", name(), *text);
    }
    return rc;
}

int xSectorSize(sqlite3_file* file)
{
    File* f = fileOf(file);
    return f->real->pMethods->xSectorSize(f->real);
}

int xDeviceCharacteristics(sqlite3_file* file)
{
    File* f = fileOf(file);
    // Batch-atomic writes would end before the held pages are written.
    return f->real->pMethods->xDeviceCharacteristics(f->real) & ~SQLITE_IOCAP_BATCH_ATOMIC;
}

int xShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out)
{
    File* f = fileOf(file);
    // Shared-memory methods exist only from io-methods version 2; without them the lower layer's
    // shm error code is returned.
    if (f->real->pMethods->iVersion < 2 || !f->real->pMethods->xShmMap)
        return SQLITE_IOERR_SHMMAP;
    return f->real->pMethods->xShmMap(f->real, region, size, extend, out);
}

int xShmLock(sqlite3_file* file, int offset, int n, int flags)
{
    File* f = fileOf(file);
    if (f->real->pMethods->iVersion < 2 || !f->real->pMethods->xShmLock)
        return SQLITE_IOERR_SHMLOCK;
    return f->real->pMethods->xShmLock(f->real, offset, n, flags);
}

void xShmBarrier(sqlite3_file* file)
{
    File* f = fileOf(file);
    if (f->real->pMethods->iVersion >= 2 && f->real->pMethods->xShmBarrier)
        f->real->pMethods->xShmBarrier(f->real);
}

int xShmUnmap(sqlite3_file* file, int deleteFlag)
{
    File* f = fileOf(file);
    // Without shared memory there is nothing to unmap, so this reports success.
    if (f->real->pMethods->iVersion < 2 || !f->real->pMethods->xShmUnmap)
        return SQLITE_OK;
    return f->real->pMethods->xShmUnmap(f->real, deleteFlag);
}

int xFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out)
{
    File* f = fileOf(file);
    *out = nullptr;
    // A mapped page must show what was written: what is held goes first.
    if (holdsWithin(f, offset, amount)) {
        const int rc = flush(f);
        if (rc != SQLITE_OK)
            return rc;
    }
    if (f->real->pMethods->iVersion < 3 || !f->real->pMethods->xFetch)
        return SQLITE_OK;
    return f->real->pMethods->xFetch(f->real, offset, amount, out);
}

int xUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page)
{
    File* f = fileOf(file);
    if (f->real->pMethods->iVersion < 3 || !f->real->pMethods->xUnfetch)
        return SQLITE_OK;
    return f->real->pMethods->xUnfetch(f->real, offset, page);
}

// A version 3 table; each shm and fetch method checks the lower layer's own version before calling
// it.
const sqlite3_io_methods kMethods = {
    3,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    xShmMap,
    xShmLock,
    xShmBarrier,
    xShmUnmap,
    xFetch,
    xUnfetch,
};

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    File* f = fileOf(file);
    // Stays null unless the lower open installs its own methods, so a file never opened below is
    // never closed through this layer.
    f->base.pMethods = nullptr;
    // The lower file lies right after this struct, in the space install added to szOsFile.
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    // Journals and WAL files get batching false, so each of their writes passes straight through.
    f->batching = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    f->unit = 0;
    f->start = 0;
    f->held = 0;
    f->window = nullptr;
    const int rc = g_base->xOpen(g_base, name, f->real, flags, outFlags);
    // With the file below open (even after a failure), the engine closes it
    // through this layer.
    if (f->real->pMethods)
        f->base.pMethods = &kMethods;
    return rc;
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    return g_base->xDelete(g_base, name, syncDir);
}

int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return g_base->xAccess(g_base, name, flags, out);
}

int vfsFullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return g_base->xFullPathname(g_base, name, size, out);
}

void* vfsDlOpen(sqlite3_vfs*, const char* name)
{
    return g_base->xDlOpen(g_base, name);
}

void vfsDlError(sqlite3_vfs*, int size, char* out)
{
    g_base->xDlError(g_base, size, out);
}

void (*vfsDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void)
{
    return g_base->xDlSym(g_base, handle, symbol);
}

void vfsDlClose(sqlite3_vfs*, void* handle)
{
    g_base->xDlClose(g_base, handle);
}

int vfsRandomness(sqlite3_vfs*, int size, char* out)
{
    return g_base->xRandomness(g_base, size, out);
}

int vfsSleep(sqlite3_vfs*, int microseconds)
{
    return g_base->xSleep(g_base, microseconds);
}

int vfsCurrentTime(sqlite3_vfs*, double* out)
{
    return g_base->xCurrentTime(g_base, out);
}

int vfsGetLastError(sqlite3_vfs*, int size, char* out)
{
    // A lower layer without xGetLastError reports 0.
    return g_base->xGetLastError ? g_base->xGetLastError(g_base, size, out) : 0;
}

int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out)
{
    if (g_base->iVersion >= 2 && g_base->xCurrentTimeInt64)
        return g_base->xCurrentTimeInt64(g_base, out);
    // xCurrentTime gives a Julian day; one day is 86400000 milliseconds.
    double days = 0;
    const int rc = g_base->xCurrentTime(g_base, &days);
    *out = sqlite3_int64(days * 86400000.0);
    return rc;
}

int vfsSetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call)
{
    // SQLITE_NOTFOUND when the lower layer has no system-call hooks.
    return g_base->iVersion >= 3 && g_base->xSetSystemCall ? g_base->xSetSystemCall(g_base, name, call)
                                                            : SQLITE_NOTFOUND;
}

sqlite3_syscall_ptr vfsGetSystemCall(sqlite3_vfs*, const char* name)
{
    return g_base->iVersion >= 3 && g_base->xGetSystemCall ? g_base->xGetSystemCall(g_base, name) : nullptr;
}

const char* vfsNextSystemCall(sqlite3_vfs*, const char* name)
{
    return g_base->iVersion >= 3 && g_base->xNextSystemCall ? g_base->xNextSystemCall(g_base, name) : nullptr;
}

}  // namespace

const char* name()
{
    return "trailvault-page-runs";
}

bool install()
{
    // call_once registers only once, even on concurrent first calls; later calls return the first
    // result.
    static std::once_flag once;
    static bool installed = false;
    std::call_once(once, [] {
        // The default VFS at install time becomes the layer below.
        sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
        if (!base)
            return;
        g_base = base;
        g_vfs = sqlite3_vfs{};
        g_vfs.iVersion = 3;
        // Room for this layer's File plus the lower file it wraps.
        g_vfs.szOsFile = int(sizeof(File)) + base->szOsFile;
        g_vfs.mxPathname = base->mxPathname;
        g_vfs.zName = name();
        g_vfs.xOpen = vfsOpen;
        g_vfs.xDelete = vfsDelete;
        g_vfs.xAccess = vfsAccess;
        g_vfs.xFullPathname = vfsFullPathname;
        g_vfs.xDlOpen = vfsDlOpen;
        g_vfs.xDlError = vfsDlError;
        g_vfs.xDlSym = vfsDlSym;
        g_vfs.xDlClose = vfsDlClose;
        g_vfs.xRandomness = vfsRandomness;
        g_vfs.xSleep = vfsSleep;
        g_vfs.xCurrentTime = vfsCurrentTime;
        g_vfs.xGetLastError = vfsGetLastError;
        g_vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
        g_vfs.xSetSystemCall = vfsSetSystemCall;
        g_vfs.xGetSystemCall = vfsGetSystemCall;
        g_vfs.xNextSystemCall = vfsNextSystemCall;
        // The second argument makes this the default VFS, so connections opened without a VFS name
        // use this layer.
        installed = sqlite3_vfs_register(&g_vfs, 1) == SQLITE_OK;
    });
    return installed;
}

}  // namespace PageRunVfs
