#include "details/core/BoxText.h"

namespace BoxText {

namespace {

// The direction of a line by its first strong character: 1 left to right,
// -1 right to left, 0 none (blanks, digits, punctuation).
int strongDirection(QStringView line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        char32_t c = line[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < line.size() && line[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(line[i].unicode(), line[++i].unicode());
        switch (QChar::direction(c)) {
        case QChar::DirL:
        case QChar::DirLRE:
        case QChar::DirLRO:
            return 1;
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
            return -1;
        default:
            break;
        }
    }
    return 0;
}

// A blank the line may break at: not the no-break spaces, which join the
// words beside them into one.
bool isBreakingBlank(QChar c)
{
    return c.isSpace() && c != QChar(0x00A0) && c != QChar(0x2007) && c != QChar(0x202F);
}

// Appends a line of the rendering. Wrapping at word boundaries looks ahead
// to the end of each word, for every line of it: a word thousands of
// characters long (junk, but descriptions hold junk) would take quadratic
// time. Such a word gets an invisible break opportunity every few
// characters, so that it alone breaks anywhere; every other word of the
// description still wraps whole.
void appendLine(QString& shown, QStringView line)
{
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        qsizetype end = i;
        while (end < n && !isBreakingBlank(line[end]))
            ++end;
        const QStringView word = line.sliced(i, end - i);
        if (word.size() > kLongestWrappedWord) {
            int since = 0;
            for (const QChar c : word) {
                // Never inside a surrogate pair or before a combining mark;
                // a break of the word's own needs none beside it.
                if (c == QChar(kBreak)) {
                    since = 0;
                } else if (since >= kCharactersBetweenBreaks && !c.isLowSurrogate() && !c.isMark()) {
                    shown.append(QChar(kBreak));
                    since = 0;
                }
                shown.append(c);
                ++since;
            }
        } else {
            shown.append(word);
        }
        i = end;
        while (i < n && isBreakingBlank(line[i]))
            shown.append(line[i++]);
    }
}

// Where a line longer than `longest` is cut into blocks: at most `longest`
// characters from its start, after the last sentence end in the last
// `window` characters, else after the last blank there, else (one long
// word) at a character boundary.
qsizetype pieceEnd(QStringView line, qsizetype longest, qsizetype window)
{
    if (line.size() <= longest)
        return line.size();
    qsizetype blank = -1;
    for (qsizetype i = longest; i > longest - window; --i) {
        if (!isBreakingBlank(line[i - 1]))
            continue;
        if (i >= 2 && (line[i - 2] == u'.' || line[i - 2] == u'!' || line[i - 2] == u'?'))
            return i;
        if (blank < 0)
            blank = i;
    }
    if (blank > 0)
        return blank;
    return line[longest].isLowSurrogate() || line[longest].isMark() ? longest - 1 : longest;
}

bool isSeparator(QChar c)
{
    return c == u'\n' || c == QChar(QChar::LineSeparator) || c == QChar(QChar::ParagraphSeparator);
}

}  // namespace

// The lines go into blocks of up to kLinesPerBlock lines each: the view
// lays out only the blocks in sight, while a block per line would make a
// description of a few hundred thousand short lines slow to take in. A
// block takes its direction from its first strong character, so a line
// whose direction differs from its block's starts a block of its own. A
// line so long that laying it out at once would hold the box up (a
// description without a single line break) is cut into blocks of its own,
// at a sentence end where there is one.
QString layout(QStringView text)
{
    QString shown;
    shown.reserve(text.size() + text.size() / 8);
    int linesInBlock = 0;
    int blockDirection = 0;
    for (qsizetype start = 0;;) {
        qsizetype end = text.indexOf(u'\r', start);
        if (end < 0)
            end = text.size();
        QStringView line = text.sliced(start, end - start);
        const int direction = strongDirection(line);
        if (start > 0) {
            if (linesInBlock >= kLinesPerBlock || (direction && blockDirection && direction != blockDirection)) {
                shown.append(u'\n');
                linesInBlock = 0;
                blockDirection = 0;
            } else {
                shown.append(QChar(QChar::LineSeparator));
            }
        }
        ++linesInBlock;
        if (!blockDirection)
            blockDirection = direction;
        for (;;) {
            const qsizetype piece = pieceEnd(line, kLongestBlockLine, kLongestBlockLine / 16);
            appendLine(shown, line.first(piece));
            if (piece == line.size())
                break;
            line = line.sliced(piece);
            shown.append(u'\n');
            linesInBlock = kLinesPerBlock;  // the rest of the text starts a new block
        }
        if (end == text.size())
            break;
        start = end + 1;
    }
    return shown;
}

// The box's text is the rendered text with characters put in (cuts, break
// opportunities) and each CR made a separator: walking both side by side,
// a character of the box that does not stand for the next rendered one is
// one the box put in. A cut never stands at the end of a line, and no break
// opportunity before a break character of the text's own, so that the walk
// never takes one for the other.
QString rendered(QStringView shown, QStringView text, qsizetype from, qsizetype to)
{
    QString out;
    to = qMin(to, shown.size());
    if (from >= to)
        return out;
    out.reserve(to - from);
    qsizetype j = 0;
    for (qsizetype i = 0; i < to && j < text.size(); ++i) {
        const QChar c = shown[i];
        const QChar r = text[j];
        if (c == r || (r == u'\r' && isSeparator(c)) || (isSeparator(c) && isSeparator(r))) {
            if (i >= from)
                out.append(r == u'\r' ? QChar(u'\n') : r);
            ++j;
        }
    }
    return out;
}

}  // namespace BoxText
