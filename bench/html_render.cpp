// Rendering time of cache descriptions against their size: renders
// generated descriptions of 10 KB, 100 KB and 1 MB (paragraphs, fonts,
// tables, lists, images, links, entities, headings, PRE blocks) and prints
// the time per KB of each. Time per KB must stay flat: the 1 MB figure at
// most twice the 10 KB one.
//
// Then switches the description box between caches as the details panel
// does: a large description (one word of styled letters, many short
// headings, plain words without tags, words joined by no-break spaces, a
// very long word among ordinary lines; 100 KB to 2 MB) is shown and drawn, then the next cache's ordinary
// description; the median of 5 rounds. Goals: each shown and left within 1 s at 2 MB, and the time
// per KB at 2 MB at most twice that at 100 KB.
//
// Usage: bench_html_render [--widget] [--switch]
//   --widget  also times showing the generated descriptions in the control.
//   --switch  only the switching between caches.

#include "details/HTMLfield.h"
#include "details/core/HtmlRenderer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char* const kWords[] = {
    "the", "cache", "is", "hidden", "near", "an", "old", "oak", "tree", "bring", "a", "pen",
    "Wegweiser", "Brücke", "café", "façade", "große", "Höhe", "trail", "parking", "coordinates",
    "micro", "container", "please", "replace", "it", "carefully", "after", "logging", "your",
};

QString sentence(QRandomGenerator& rng)
{
    QString s;
    const int words = 6 + rng.bounded(14);
    for (int i = 0; i < words; ++i) {
        if (i)
            s += ' ';
        s += QString::fromUtf8(kWords[rng.bounded(int(std::size(kWords)))]);
        switch (rng.bounded(40)) {
        case 0: s += " &amp;"; break;
        case 1: s += " &eacute;t&eacute;"; break;
        case 2: s += " &#252;ber"; break;
        case 3: s += " &quot;quoted&quot;"; break;
        case 4: s += " <b>bold</b>"; break;
        case 5: s += " <i>italic</i>"; break;
        case 6: s += " &lt;b&gt;escaped&lt;/b&gt;"; break;
        case 7: s += " &nbsp;"; break;
        default: break;
        }
    }
    return s + ". ";
}

// One block of a description, in the shapes cache pages use.
QString block(QRandomGenerator& rng)
{
    switch (rng.bounded(10)) {
    case 0:
        return "<h" + QString::number(1 + rng.bounded(4)) + ">" + sentence(rng) + "</h"
               + QString::number(1 + rng.bounded(4)) + ">\r\n";
    case 1: {
        QString t = "<table border=\"1\" width=\"100%\">\r\n";
        const int rows = 2 + rng.bounded(4);
        for (int r = 0; r < rows; ++r)
            t += "<tr><td>" + sentence(rng) + "</td><td align=\"right\">" + QString::number(rng.bounded(1000))
                 + "</td></tr>\r\n";
        return t + "</table>\r\n";
    }
    case 2: {
        QString l = rng.bounded(2) ? "<ol start=\"2\">\r\n" : "<ul>\r\n";
        const int items = 2 + rng.bounded(5);
        for (int i = 0; i < items; ++i)
            l += "<li>" + sentence(rng) + "</li>\r\n";
        return l + (l.startsWith("<ol") ? "</ol>\r\n" : "</ul>\r\n");
    }
    case 3:
        return "<p><img src=\"http://img.example/" + QString::number(rng.bounded(100000))
               + ".jpg\" alt=\"Spoiler picture\" width=\"320\" height=\"240\"></p>\r\n";
    case 4:
        return "<font face=\"Verdana, Arial\" size=\"+1\" color=\"#336699\">" + sentence(rng)
               + "</font><br>\r\n";
    case 5:
        return "<p>Hint page: <a href=\"http://www.example.org/p?id=" + QString::number(rng.bounded(9999))
               + "\">" + sentence(rng) + "</a></p>\r\n";
    case 6:
        return "<pre>N 47&deg; 12.345\r\nE 008&deg; 54.321\r\n</pre>\r\n";
    case 7:
        return "<blockquote>" + sentence(rng) + "</blockquote><hr>\r\n";
    default:
        return "<p>" + sentence(rng) + sentence(rng) + "</p>\r\n";
    }
}

QString description(int bytes, quint32 seed)
{
    QRandomGenerator rng(seed);
    QString html = "<html><head><title>GC" + QString::number(seed) + "</title></head>"
                   "<body bgcolor=\"#FFFFFF\" text=\"#000000\" link=\"#0000FF\">\r\n";
    while (html.toUtf8().size() < bytes) {
        QString chunk;
        for (int i = 0; i < 50; ++i)
            chunk += block(rng);
        html += chunk;
    }
    // Trim to the size; a cut tag is fine, descriptions are cut too.
    while (html.toUtf8().size() > bytes)
        html.chop(qMax(1, int((html.toUtf8().size() - bytes) / 2)));
    return html + "</body></html>";
}

// Descriptions shaped to stress the box at a given size in bytes.
QString styledWord(int bytes) { return QStringLiteral("<b>x</b>y").repeated(bytes / 9); }
QString headings(int bytes) { return QStringLiteral("<h1>x</h1>").repeated(bytes / 10); }
// Words joined by no-break spaces: one word to the line breaker.
QString joinedWords(int bytes) { return QStringLiteral("word&nbsp;").repeated(bytes / 10); }
QString plainWords(int bytes)
{
    QRandomGenerator rng(7);
    QString text;
    text.reserve(bytes);
    while (text.size() < bytes) {
        text += QString::fromUtf8(kWords[rng.bounded(int(std::size(kWords)))]);
        text += u' ';
    }
    return text;
}
// Ordinary paragraphs with one line near the top holding a word of half
// the size.
QString longWordInText(int bytes)
{
    QRandomGenerator rng(11);
    QString text;
    for (int i = 0; i < 3; ++i)
        text += "<p>" + sentence(rng) + "</p>";
    text += "<p>" + QString(bytes / 2, u'w') + "</p>";
    while (text.size() < bytes)
        text += "<p>" + sentence(rng) + "</p>";
    return text;
}

struct Switch {
    double showMs = 0;   // RenderHTML of the big description and the first drawing
    double leaveMs = 0;  // RenderHTML of the next cache's description and its drawing
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The box as the details panel uses it: one cache's description shown, then
// the next cache's; the median of `rounds`.
Switch switchMs(HTMLfield& field, const QString& html, const QString& next, int rounds)
{
    std::vector<double> shown;
    std::vector<double> left;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer t;
        t.start();
        field.RenderHTML(html);
        field.grab();
        shown.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        field.RenderHTML(next);
        field.grab();
        left.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return {median(shown), median(left)};
}

double msPerKb(const QString& html, int repeats, HtmlRenderer& renderer)
{
    // The best of several rounds, to keep scheduling noise out.
    double best = 1e300;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < repeats; ++i)
            renderer.RenderHTML(html);
        best = qMin(best, double(t.nsecsElapsed()) / 1e6 / repeats);
    }
    return best / (html.toUtf8().size() / 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool widget = app.arguments().contains("--widget");
    const bool switchOnly = app.arguments().contains("--switch");

    struct Size {
        const char* name;
        int bytes;
        int repeats;
    };
    const Size sizes[] = {{"10 KB", 10 * 1024, 200}, {"100 KB", 100 * 1024, 20}, {"1 MB", 1024 * 1024, 3}};

    if (!switchOnly) {
        HtmlRenderer renderer;
        std::printf("HTML description rendering (RenderHTML, core)\n");
        double first = 0;
        double last = 0;
        for (const Size& size : sizes) {
            const QString html = description(size.bytes, 4242);
            renderer.RenderHTML(html);  // warm-up
            const double perKb = msPerKb(html, size.repeats, renderer);
            std::printf("  %-7s %8.4f ms/KB  (%zu characters out, %zu style runs)\n", size.name, perKb,
                        size_t(renderer.Text.size()), size_t(renderer.runs.size()));
            if (first == 0)
                first = perKb;
            last = perKb;
        }
        std::printf("  1 MB / 10 KB time per KB: %.2f (must be at most 2)\n", last / first);

        // Shapes that would be quadratic in a plain implementation.
        std::printf("Nested blocks (1 MB, time per KB)\n");
        const int n = 1024 * 1024 / 10;
        const QString nested[] = {
            QString("<h1>").repeated(n / 2) + QString("</h1>").repeated(n / 2),
            QString("<h2>a<h1>b").repeated(n / 4) + QString("</h1>c</h2>d").repeated(n / 4),
            QString("<pre>").repeated(n / 2) + QString("</pre>").repeated(n / 2),
            QString("<blockquote>").repeated(n / 4) + QString("<br>").repeated(n / 2),
        };
        const char* names[] = {"headings", "mixed", "PRE", "quotes"};
        for (int i = 0; i < 4; ++i)
            std::printf("  %-9s %8.4f ms/KB\n", names[i], msPerKb(nested[i], 1, renderer));
    }

    std::printf("Description box, switching between caches: a large description shown, then the next cache's\n");
    {
        HTMLfield field;
        field.resize(281, 163);
        field.show();
        const QString next = description(2 * 1024, 99);
        struct Shape {
            const char* name;
            QString (*make)(int bytes);
        };
        const Shape shapes[] = {{"<b>x</b>y", styledWord},
                                {"<h1>x</h1>", headings},
                                {"plain words", plainWords},
                                {"word&nbsp;", joinedWords},
                                {"long word", longWordInText}};
        const int kbs[] = {100, 500, 1024, 2048};
        for (const Shape& shape : shapes) {
            double firstPerKb = 0;
            Switch last;
            double lastPerKb = 0;
            for (int kb : kbs) {
                const QString html = shape.make(kb * 1024);
                const Switch s = switchMs(field, html, next, 5);
                const double perKb = (s.showMs + s.leaveMs) / kb;
                std::printf("  %-11s %5d KB  shown %8.1f ms  left %8.1f ms  %8.4f ms/KB\n", shape.name, kb,
                            s.showMs, s.leaveMs, perKb);
                if (firstPerKb == 0)
                    firstPerKb = perKb;
                last = s;
                lastPerKb = perKb;
            }
            std::printf("  %-11s 2 MB shown in %.0f ms, left in %.0f ms (each must be under 1000); "
                        "2 MB / 100 KB time per KB: %.2f (must be at most 2)\n",
                        shape.name, last.showMs, last.leaveMs, lastPerKb / firstPerKb);
        }
    }

    if (widget) {
        std::printf("Description control (RenderHTML and display)\n");
        HTMLfield field;
        field.resize(281, 163);
        for (const Size& size : sizes) {
            const QString html = description(size.bytes, 4242);
            QElapsedTimer t;
            t.start();
            field.RenderHTML(html);
            std::printf("  %-7s %8.4f ms/KB\n", size.name, double(t.nsecsElapsed()) / 1e6 / (size.bytes / 1024.0));
        }
    }
    return 0;
}
