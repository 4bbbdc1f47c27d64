#pragma once

// The text the description box holds for a rendered description, and the
// way back from it to the rendered text. The box lays out only the blocks
// in sight, so the rendered lines go into blocks of a few lines each, a
// very long line is cut into blocks of its own, and a word thousands of
// characters long gets invisible break opportunities. None of that is the
// description's: a copy leaves it out.

#include <QString>
#include <QStringView>

namespace BoxText {

// Lines per block of the box.
constexpr int kLinesPerBlock = 64;
// A word longer than this breaks anywhere.
constexpr int kLongestWrappedWord = 1000;
// Characters between the break opportunities of such a word.
constexpr int kCharactersBetweenBreaks = 2;
// A line longer than this is cut into blocks.
constexpr int kLongestBlockLine = 65536;

// The invisible break opportunity put into overlong words.
constexpr char16_t kBreak = 0x200B;  // ZERO WIDTH SPACE

// The box's text for `rendered` (lines end in CR): LF between blocks, the
// line separator U+2028 between the lines of a block.
QString layout(QStringView rendered);

// The rendered text of the box's characters [from, to) of `shown` (what
// layout made of `rendered`): without the cuts and break opportunities the
// box put in, each line break of the rendering as LF, every other character
// (no-break spaces too) as rendered. `shown` may hold the box's block
// separators as U+2029 in place of its LFs.
QString rendered(QStringView shown, QStringView rendered, qsizetype from, qsizetype to);

}  // namespace BoxText
