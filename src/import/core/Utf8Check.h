#pragma once

#include <QtGlobal>

// Whether a whole import file is well-formed UTF-8, which decides how every
// field of it is read. Every file is checked before it is read, so the check
// goes in blocks: sixteen bytes of ASCII a step (SSE2), or thirty-two bytes
// of any text a step by table lookups where Processor::avx2Blocks() says so.
namespace Utf8Check {

// Controls count as well-formed; stops at the first byte that is not.
bool wellFormed(const char* data, qsizetype size);

}  // namespace Utf8Check
