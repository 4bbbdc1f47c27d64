/*
 * Wraps SQLite's default VFS in a layer that passes every call on, except that it counts writes
 * and, when armed, returns an error code in place of the real write. install() registers the
 * wrapper once, as the default. vfsOpen places the default layer's own file object right after
 * each File and forwards every file method to it. arm() resets the counters and sets which write
 * fails and whether later ones fail too; disarm() stops the failures and reports how many
 * happened. The counters are plain globals shared by every wrapped file.
 */
#include "common/FailingWrites.h"

#include <sqlite3.h>

#include <cstring>
#include <mutex>

namespace FailingWrites {

namespace {

// The default VFS, found at install; every VFS method below forwards to it.
sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_vfs;
int g_failAt = 0;  // 0: not armed
int g_code = SQLITE_IOERR_WRITE;
bool g_sticky = false;
// g_seen counts every write through any wrapped file since the last arm or disarm; g_failed counts
// the writes that returned g_code instead.
int g_seen = 0;
int g_failed = 0;

// SQLite allocates szOsFile bytes per file, and install sets that to this struct plus the default
// layer's size, so the real file object sits in the same block right after it.
struct File {
    sqlite3_file base;
    sqlite3_file* real;  // right after this struct
};

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

int fileClose(sqlite3_file* f)
{
    sqlite3_file* real = realOf(f);
    // A real file without methods was never opened, so closing it only reports success.
    const int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    return rc;
}
int fileRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return realOf(f)->pMethods->xRead(realOf(f), b, n, o); }
int fileWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
{
    ++g_seen;
    // With g_failAt 3, the third write fails; when sticky, the fourth and every later write fail
    // too. A g_failAt of 0 never fails.
    if (g_failAt > 0 && (g_seen == g_failAt || (g_sticky && g_seen > g_failAt))) {
        ++g_failed;
        return g_code;
    }
    return realOf(f)->pMethods->xWrite(realOf(f), b, n, o);
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 s) { return realOf(f)->pMethods->xTruncate(realOf(f), s); }
int fileSync(sqlite3_file* f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); }
int fileSize(sqlite3_file* f, sqlite3_int64* s) { return realOf(f)->pMethods->xFileSize(realOf(f), s); }
int fileLock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); }
int fileUnlock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); }
int fileCheck(sqlite3_file* f, int* r) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), r); }
int fileControl(sqlite3_file* f, int op, void* a) { return realOf(f)->pMethods->xFileControl(realOf(f), op, a); }
int fileSector(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int fileDevice(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }

int shmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out)
{
    return realOf(f)->pMethods->xShmMap(realOf(f), page, size, extend, out);
}
int shmLock(sqlite3_file* f, int offset, int n, int flags) { return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags); }
void shmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
int shmUnmap(sqlite3_file* f, int deleteFlag) { return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag); }

// Version 2 methods: shared memory passes on (a library in WAL mode works),
// and no memory mapping, so that every page the engine writes passes
// through fileWrite.
const sqlite3_io_methods g_methods = {2,          fileClose, fileRead,   fileWrite,  fileTruncate, fileSync,
                                      fileSize,   fileLock,  fileUnlock, fileCheck,  fileControl,  fileSector,
                                      fileDevice, shmMap,    shmLock,    shmBarrier, shmUnmap,     nullptr,
                                      nullptr};

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    File* file = reinterpret_cast<File*>(f);
    // pMethods stays null until the real open succeeds, so a failed open gives SQLite no wrapped
    // file to close.
    file->base.pMethods = nullptr;
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // The real object is zeroed before the default layer fills it in.
    std::memset(file->real, 0, size_t(g_base->szOsFile));
    const int rc = g_base->xOpen(g_base, name, file->real, flags, outFlags);
    if (rc == SQLITE_OK && file->real->pMethods)
        file->base.pMethods = &g_methods;
    return rc;
}
int vfsDelete(sqlite3_vfs*, const char* n, int s) { return g_base->xDelete(g_base, n, s); }
int vfsAccess(sqlite3_vfs*, const char* n, int fl, int* r) { return g_base->xAccess(g_base, n, fl, r); }
int vfsFullPath(sqlite3_vfs*, const char* n, int size, char* out) { return g_base->xFullPathname(g_base, n, size, out); }
void* vfsDlOpen(sqlite3_vfs*, const char* n) { return g_base->xDlOpen(g_base, n); }
void vfsDlError(sqlite3_vfs*, int n, char* m) { g_base->xDlError(g_base, n, m); }
void (*vfsDlSym(sqlite3_vfs*, void* h, const char* s))(void) { return g_base->xDlSym(g_base, h, s); }
void vfsDlClose(sqlite3_vfs*, void* h) { g_base->xDlClose(g_base, h); }
int vfsRandomness(sqlite3_vfs*, int n, char* out) { return g_base->xRandomness(g_base, n, out); }
int vfsSleep(sqlite3_vfs*, int us) { return g_base->xSleep(g_base, us); }
int vfsCurrentTime(sqlite3_vfs*, double* t) { return g_base->xCurrentTime(g_base, t); }
// The default layer may have no xGetLastError; 0 is returned then.
int vfsLastError(sqlite3_vfs*, int n, char* m) { return g_base->xGetLastError ? g_base->xGetLastError(g_base, n, m) : 0; }
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return g_base->xCurrentTimeInt64(g_base, t); }

}  // namespace

void install()
{
    static std::once_flag once;
    // call_once lets install() be called from arm, disarm and elsewhere while registering the
    // layer only once.
    std::call_once(once, [] {
        sqlite3_initialize();
        g_base = sqlite3_vfs_find(nullptr);
        std::memset(&g_vfs, 0, sizeof g_vfs);
        g_vfs.iVersion = 2;
        // Sized for the File header plus the default layer's own file object, which vfsOpen places
        // right after it.
        g_vfs.szOsFile = int(sizeof(File)) + g_base->szOsFile;
        g_vfs.mxPathname = g_base->mxPathname;
        g_vfs.zName = "trailvault-failing-writes";
        g_vfs.xOpen = vfsOpen;
        g_vfs.xDelete = vfsDelete;
        g_vfs.xAccess = vfsAccess;
        g_vfs.xFullPathname = vfsFullPath;
        g_vfs.xDlOpen = vfsDlOpen;
        g_vfs.xDlError = vfsDlError;
        g_vfs.xDlSym = vfsDlSym;
        g_vfs.xDlClose = vfsDlClose;
        g_vfs.xRandomness = vfsRandomness;
        g_vfs.xSleep = vfsSleep;
        g_vfs.xCurrentTime = vfsCurrentTime;
        g_vfs.xGetLastError = vfsLastError;
        g_vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
        // The second argument 1 makes this the default VFS for connections opened from now on.
        sqlite3_vfs_register(&g_vfs, 1);
    });
}

void arm(int nth, int code, bool sticky)
{
    install();
    // Counting restarts here, so nth counts only the writes that come after this call.
    g_seen = 0;
    g_failed = 0;
    g_failAt = nth;
    g_code = code;
    g_sticky = sticky;
}

int disarm()
{
    install();
    g_failAt = 0;
    g_seen = 0;
    const int failed = g_failed;
    g_failed = 0;
    return failed;
}

int writesSeen() { return g_seen; }

}  // namespace FailingWrites
