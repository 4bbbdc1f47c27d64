/*
 * Turns HTML colour texts into colours, measures contrast and packs style runs into a TextEdit
 * scrap. hextocolor drops quotes, "#" and U+221E, maps the sixteen HTML 4 names to hex, and reads
 * two hex digits per part. It then moves a colour that equals the link colour by one step.
 */
#include "details/core/HtmlStyle.h"

#include "details/core/HtmlScan.h"

#include <QtEndian>
#include <cmath>

int getstylenum(bool bold, bool italic, bool underline)
{
    return (bold ? 1 : 0) + (italic ? 2 : 0) + (underline ? 4 : 0);
}

namespace {

// Relative luminance of an sRGB colour (0 black to 1 white).
double luminance(const QColor& c)
{
    auto linear = [](int part) {
        const double v = part / 255.0;
        // This is the sRGB step from a part to linear light. White has luminance 1 and black 0, so
        // their contrast is 1.05 / 0.05 = 21.
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
}

struct NamedColour {
    const char* name;
    const char* hex;
};

// The sixteen colour names of HTML 4.
const NamedColour kColourNames[] = {
    {"black", "000000"},  {"silver", "C0C0C0"}, {"gray", "808080"},   {"white", "FFFFFF"},
    {"maroon", "800000"}, {"red", "FF0000"},    {"purple", "800080"}, {"fuchsia", "FF00FF"},
    {"green", "008000"},  {"lime", "00FF00"},   {"olive", "808000"},  {"yellow", "FFFF00"},
    {"navy", "000080"},   {"blue", "0000FF"},   {"teal", "008080"},   {"aqua", "00FFFF"},
};

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QColor hextocolor(const QString& text, const QColor& linkColor)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (c == u'"' || c == QChar(0x221E) || c == u'#')
            continue;
        s.append(c);
    }
    for (const auto& named : kColourNames) {
        if (s.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0) {
            s = QLatin1String(named.hex);
            break;
        }
    }
    const QStringView v(s);
    // A short text leaves the later parts at 0: "F" gives (15, 0, 0). Letters that are not hex
    // read as 0.
    const int r = htmlscan::leadingHex(v.mid(0, 2));
    const int g = v.size() > 2 ? htmlscan::leadingHex(v.mid(2, 2)) : 0;
    const int b = v.size() > 4 ? htmlscan::leadingHex(v.mid(4, 2)) : 0;
    QColor colour(r, g, b);
    if (sameRgb(colour, linkColor)) {
        // The link colour is kept for links; a part of 255 steps down so the
        // result still differs from it.
        auto bump = [](int part) { return part < 255 ? part + 1 : 254; };
        colour = QColor(bump(r), bump(g), bump(b));
    }
    return colour;
}

QByteArray htmlStyleScrap(const QVector<HtmlStyleRun>& runs)
{
    QByteArray block(2 + 20 * runs.size(), '\0');
    uchar* data = reinterpret_cast<uchar*>(block.data());
    // One run makes 22 bytes: the 2-byte count, then one 20-byte record.
    qToBigEndian<quint16>(quint16(qMin(runs.size(), qsizetype(0xFFFF))), data);
    uchar* rec = data + 2;
    for (const HtmlStyleRun& run : runs) {
        qToBigEndian<qint32>(run.start, rec);
        const int fields[] = {run.lineHeight, run.ascent, run.fontNumber, run.style,
                              run.size,       run.red,    run.green,      run.blue};
        for (int i = 0; i < 8; ++i)
            qToBigEndian<quint16>(quint16(fields[i]), rec + 4 + 2 * i);
        rec += 20;
    }
    return block;
}
