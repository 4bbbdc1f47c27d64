/*
 * Sets SIGXFSZ to be ignored where the platform defines it; elsewhere ignore() does nothing.
 */
#include "platform/FileSizeSignal.h"

#include <csignal>

namespace FileSizeSignal {

void ignore()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace FileSizeSignal
