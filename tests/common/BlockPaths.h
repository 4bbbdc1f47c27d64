#pragma once

#include "platform/Processor.h"

#include <QTest>

// Runs every test function of a class once for each kind of blocks the
// processor offers to the text pass and the tag search, the row naming it:
// with the widest in use, a narrower path sees only the last bytes of a text.
// The class calls addRows() from initTestCase_data() and use() from init();
// the shared main puts the widest back after each class.
namespace BlockPaths {

inline const char* name(Processor::Blocks blocks)
{
#ifdef __SSE2__
    return blocks == Processor::Blocks::Avx2 ? "32-byte blocks" : "16-byte blocks";
#else
    return blocks == Processor::Blocks::Avx2 ? "32-byte blocks" : "byte by byte";
#endif
}

inline void addRows()
{
    QTest::addColumn<int>("blocks");
    for (const Processor::Blocks blocks : Processor::blocksOffered())
        QTest::newRow(name(blocks)) << int(blocks);
}

inline void use()
{
    QFETCH_GLOBAL(int, blocks);
    Processor::useBlocks(Processor::Blocks(blocks));
}

inline void useWidest() { Processor::useBlocks(Processor::blocksOffered().constLast()); }

}  // namespace BlockPaths
