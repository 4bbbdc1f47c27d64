#pragma once

// The style state of the description renderer: the current style (what the
// original control kept in the drawing settings of a scratch picture), the
// style-run records and the colour texts of HTML.

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QVector>

// The current drawing style: font name, size in whole points, the three
// flags and the colour.
struct HtmlStyle {
    QString font;
    int size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = QColor(0, 0, 0);
};

// One style run: where it begins in the built text and the whole style, as
// the fields of a classic TextEdit style-scrap record (see htmlStyleScrap).
struct HtmlStyleRun {
    int start = 0;       // offset in the built text where the run begins
    int lineHeight = 0;  // text height of the font at its size
    int ascent = 0;
    int fontNumber = 0;  // fontnametonum of the font: its place in the font list, 0 if absent
    int style = 0;       // getstylenum(...) * 256
    int size = 0;        // whole points
    int red = 0;         // colour components, each times 256
    int green = 0;
    int blue = 0;
};

// Colours are compared by their red, green and blue components only.
inline bool sameRgb(const QColor& a, const QColor& b)
{
    return a.red() == b.red() && a.green() == b.green() && a.blue() == b.blue();
}

// How far apart two colours are for reading, from 1 (the same) to 21 (black
// and white): the ratio of their relative luminances, each plus 0.05, as the
// web's accessibility guidelines measure it.
double contrastRatio(const QColor& a, const QColor& b);

// Text needs at least this contrast to its background to be read easily.
constexpr double kReadableContrast = 4.5;

// Bold 1, italic 2, underline 4: the style code (0 to 7).
int getstylenum(bool bold, bool italic, bool underline);

// An HTML colour text ("#FF0000", "red", "\"ff0000\"") as a colour. Never
// returns `linkColor`: a colour equal to it is moved by one in each part.
QColor hextocolor(const QString& text, const QColor& linkColor);

// The runs laid out as a TextEdit style scrap: a 16-bit record count, then
// 20-byte records (start 32-bit, then line height, ascent, font number,
// style, size, red, green, blue as 16-bit), big-endian. The count saturates
// at 65535 records; later records are still written.
QByteArray htmlStyleScrap(const QVector<HtmlStyleRun>& runs);
