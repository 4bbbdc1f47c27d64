#pragma once

// A write past the process's file-size limit (RLIMIT_FSIZE) makes the kernel
// end the program with SIGXFSZ, before anything can be said or cleaned up.
namespace FileSizeSignal {

// Ignores the signal, so that such a write fails (EFBIG) and is reported as a
// full disk is. Called first thing in main, before anything writes.
void ignore();

}  // namespace FileSizeSignal
