#include "common/BlockPaths.h"
#include "common/TestRegistry.h"
#include "import/core/ImportText.h"

#include <QRandomGenerator>
#include <QTest>

#include <memory>

// The in-place preparation of a file's text, in each kind of blocks,
// against the passes of its definition applied one after the other to a copy
// of the bytes: the five entities ("&amp;" first, letter case ignored), the
// numeric references, two blanks by one twice, "< ", " >", "= \"" and " =\"";
// CDATA sections kept as written. The texts put every shape at every place
// of a block, with the output trailing the input by nothing, by less than a
// block and by more.
class PrepareTest : public QObject {
    Q_OBJECT

    // Every occurrence of from by to, left to right, without looking again
    // at what was put in.
    static QByteArray replaced(const QByteArray& s, const QByteArray& from, const QByteArray& to)
    {
        QByteArray out;
        for (qsizetype i = 0; i < s.size();) {
            const QByteArrayView here(s.constData() + i, std::min(s.size() - i, from.size()));
            if (here.size() == from.size() && here.compare(from, Qt::CaseInsensitive) == 0) {
                out += to;
                i += from.size();
            } else {
                out += s[i++];
            }
        }
        return out;
    }

    static QByteArray numericReferences(const QByteArray& s)
    {
        QByteArray out;
        for (qsizetype i = 0; i < s.size();) {
            if (s[i] == '&' && i + 1 < s.size() && s[i + 1] == '#') {
                qsizetype j = i + 2;
                const bool hex = j < s.size() && (s[j] == 'x' || s[j] == 'X');
                if (hex)
                    ++j;
                const qsizetype digits = j;
                while (j < s.size() && (hex ? isxdigit(uchar(s[j])) : isdigit(uchar(s[j]))))
                    ++j;
                if (j > digits && j < s.size() && s[j] == ';') {
                    bool ok = j - digits <= 8;
                    const uint v = ok ? s.mid(digits, j - digits).toUInt(&ok, hex ? 16 : 10) : 0;
                    if (ok && v != 0 && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
                        const char32_t c = char32_t(v);
                        out += QString::fromUcs4(&c, 1).toUtf8();
                        i = j + 1;
                        continue;
                    }
                }
            }
            out += s[i++];
        }
        return out;
    }

    static QByteArray reference(const QByteArray& text)
    {
        QByteArray out;
        qsizetype from = 0;
        for (;;) {
            const qsizetype open = text.indexOf("<![CDATA[", from);
            const qsizetype close = open < 0 ? -1 : text.indexOf("]]>", open + 9);
            if (close < 0)
                break;
            out += passes(text.mid(from, open - from)) + text.mid(open, close + 3 - open);
            from = close + 3;
        }
        return out + passes(text.mid(from));
    }

    static QByteArray passes(QByteArray s)
    {
        s = replaced(s, "&amp;", "&");
        s = replaced(s, "&lt;", "<");
        s = replaced(s, "&gt;", ">");
        s = replaced(s, "&quot;", "\"");
        s = replaced(s, "&apos;", "'");
        s = numericReferences(s);
        s = replaced(s, "  ", " ");
        s = replaced(s, "  ", " ");
        s = replaced(s, "< ", "<");
        s = replaced(s, " >", ">");
        s = replaced(s, "= \"", "=\"");
        s = replaced(s, " =\"", "=\"");
        return s;
    }

    // The pass over a buffer of exactly the text's size.
    static QByteArray prepared(const QByteArray& text)
    {
        const auto buffer = std::make_unique<char[]>(size_t(text.size()) + 1);
        memcpy(buffer.get(), text.constData(), size_t(text.size()));
        const qsizetype n = ImportText::prepareInPlace(buffer.get(), text.size());
        return QByteArray(buffer.get(), n);
    }

    static bool same(const QByteArray& text)
    {
        const QByteArray want = reference(text);
        const QByteArray got = prepared(text);
        if (got != want) {
            qWarning("the pass of \"%s\" gave \"%s\", not \"%s\"", text.constData(), got.constData(),
                     want.constData());
            return false;
        }
        return true;
    }

private slots:
    void initTestCase_data() { BlockPaths::addRows(); }
    void init() { BlockPaths::use(); }

    // A shape, with "_" standing for a run of 1 to 40 blanks, after 0 to 40
    // ordinary bytes, behind a lead that makes the output trail the input by
    // nothing, by 3 bytes and by 150, and with the text ending right after it
    // or going on for more than a block.
    void shapesAtEveryPlace_data()
    {
        QTest::addColumn<QByteArray>("shape");
        const char* shapes[] = {
            "&lt;", "&gt;", "&amp;", "&quot;", "&apos;", "&amp;lt;", "&amp;amp;lt;", "&AMP;LT;", "&Lt;", "&amp;#60;",
            "&amp;nbsp;", "&amp;&amp;", "&#32;", "&#x20;&#32; ", "&amp;#32;", "&#60; ", " &#62;", "&#252;",
            "&#x1F600;", "&#0;", "&#xD800;", "&nbsp;", "&", "&l", "&lt", "&am", "&amp", "&amp;l", "&amp;lt",
            "&#", "&#3", "&#32", "&qu", "&quo", "&apos", "x_<", "<_x", "x_>", ">_x", "x_=", "=_x", "x_\"",
            "\"_x", "<_>", "=_\"", "x_=\"", "x_=_\"", "x_&lt;", "&lt;_x", "&#61;_\"x", "&lt;_&gt;", "&#61;_&#34;",
            "\n_<tag>",
            "<![CDATA[a &amp;  b]]>", "<![CDATA[_]]>_x", "x_<![CDATA[<]]>", "<![CDATA[", "]]>", "<!-- x -->",
            "<!x", "<", "Zürich_東京_😀", "\x80\xFF_\xC3"};
        for (const char* shape : shapes)
            QTest::newRow(shape) << QByteArray(shape);
    }
    void shapesAtEveryPlace()
    {
        QFETCH(QByteArray, shape);
        const QByteArray leads[] = {"", "&lt;", "x" + QByteArray(200, ' ') + "x"};
        const QByteArray endings[] = {"", " z\n  <a b=\"c\">and ordinary text after it, a block and more"};
        for (const QByteArray& lead : leads) {
            for (int before = 0; before <= 40; ++before) {
                for (int run = 1; run <= (shape.contains('_') ? 40 : 1); ++run) {
                    QByteArray middle = shape;
                    middle.replace('_', QByteArray(run, ' '));
                    for (const QByteArray& ending : endings) {
                        const QByteArray text = lead + QByteArray(before, 'o') + middle + ending;
                        QVERIFY2(same(text), text.constData());
                    }
                }
            }
        }
    }

    // Seeded random texts of up to a few kilobytes built from the pieces that
    // matter, with ordinary words of every length between them.
    void randomTexts()
    {
        const char* pieces[] = {" ", "  ", "   ", "      ", "\n      ", "&", "amp;", "lt;", "gt;", "quot;", "&amp;",
                                "&lt;", "&gt;", "&quot;", "&apos;", "&amp;lt;", "&AMP;", "&#32;", "&#x20;",
                                "&#60;", "&#62;", "&#61;", "&#34;", "&#252;", "&#x1F600;", "&#0;", "&#", "#",
                                "<", ">", "=", "\"", "= \"", " =\"", "=  \"", "!", "<![CDATA[", "]]>", "x", "ab",
                                "word", "ordinary", "sixteen-letters!", "a-longer-word-of-thirty-one-bytes",
                                "Zürich", "東京", "😀", "\xFF", "\x01", "\t"};
        for (quint32 seed : {1u, 2u, 3u}) {
            QRandomGenerator rng(seed);
            for (int round = 0; round < 1500; ++round) {
                QByteArray text;
                const int n = int(rng.bounded(300));
                for (int i = 0; i < n; ++i)
                    text += pieces[rng.bounded(int(std::size(pieces)))];
                QVERIFY2(same(text), qPrintable(QStringLiteral("seed %1 round %2").arg(seed).arg(round)));
            }
        }
    }
};

TV_TEST(PrepareTest)
#include "tst_prepare.moc"
