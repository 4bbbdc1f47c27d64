/*
 * Holds the run-time choice of byte blocks; the flag starts at the processor's answer, and tests
 * may narrow it.
 */
#include "platform/Processor.h"

namespace Processor {

bool detail::avx2Blocks = hasAvx2();

QList<Blocks> blocksOffered()
{
    QList<Blocks> offered{Blocks::Base};
    if (hasAvx2())
        offered << Blocks::Avx2;
    return offered;
}

void useBlocks(Blocks blocks)
{
    detail::avx2Blocks = blocks == Blocks::Avx2 && hasAvx2();
}

}  // namespace Processor
