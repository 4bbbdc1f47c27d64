/*
 * Looks the word up in a five-entry table, ignoring case; its code is the table place plus one,
 * and 0 when absent.
 */
#include "records/ContainerSize.h"

namespace ContainerSize {

int codeOfWord(QStringView word)
{
    static const char16_t* const words[] = {u"micro", u"small", u"regular", u"large", u"other"};
    for (int i = 0; i < 5; ++i)
        if (word.compare(QStringView(words[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

}  // namespace ContainerSize
