/*
 * Drives HTMLfield through RenderHTML with small HTML fragments and checks what the box holds
 * afterwards: its plain text, the format of each text fragment, its palette, the FinishedRendering
 * and HaveTitle signals, line layout, the clipboard after a copy, and painted pixels. Each test
 * builds its own field with testFonts(), and several show it at a fixed size so that wrapping and
 * painting happen as they would on screen. Each data-driven test pairs a fragment with its
 * expected result in a _data method, and QFETCH runs the body once per row. Rendering again on the
 * same field must undo what the earlier description set, such as its background.
 */
#include "HtmlTestSupport.h"
#include "common/TestRegistry.h"
#include "details/HTMLfield.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTextLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

// The description control shows the rendered text as plain text, all of it
// in the box's own font, size and colour.
class HtmlFieldTest : public QObject {
    Q_OBJECT

private slots:
    void showsPlainTextInItsOwnFont_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shown");
        // The expected strings show how block tags become line breaks: a paragraph opens with two,
        // a heading sits between single ones and the table opens with three. Inline tags leave
        // only their text.
        QTest::newRow("after bold") << "<p>Intro.</p><b>Note:</b> bring a pen" << "\n\nIntro.\n\nNote: bring a pen";
        QTest::newRow("after a link") << "<a href=x>link</a> and after" << "link and after";
        QTest::newRow("after a heading") << "<h1>Head</h1>after" << "\nHead\nafter";
        QTest::newRow("after italic") << "<i>it</i> after" << "it after";
        QTest::newRow("font colour, face and size")
            << "<table bgcolor=black><tr><td><font face=Monaco size=7 color=white>night</font> cache"
            << "\n\n\nnight cache";
        QTest::newRow("preformatted") << "<pre>N 47\nE 8</pre> end" << "N 47\nE 8 end";
    }

    // The same field runs every row, and it is shown so that its font and palette are the ones in
    // effect on screen.
    void showsPlainTextInItsOwnFont()
    {
        QFETCH(QString, html);
        QFETCH(QString, shown);
        HTMLfield field(nullptr, testFonts());
        QSignalSpy finished(&field, &HTMLfield::FinishedRendering);
        field.resize(300, 200);
        field.show();

        field.RenderHTML(html);
        QCOMPARE(field.toPlainText(), shown);
        // One rendering of non-empty HTML emits FinishedRendering exactly once, with "OK" as its
        // argument.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toString(), QString("OK"));
        QVERIFY(field.isReadOnly());
        // The cursor goes back to the start after rendering, so the view opens at the top of the
        // description.
        QCOMPARE(field.textCursor().position(), 0);

        // Every character as the box's own text: 11 pixels, no style, black.
        QCOMPARE(field.font().pixelSize(), 11);
        QTextDocument* doc = field.document();
        QCOMPARE(doc->defaultFont().pixelSize(), 11);
        QCOMPARE(field.palette().color(QPalette::Text).rgb(), QColor(0, 0, 0).rgb());
        int characters = 0;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                const QString where = it.fragment().text();
                // resolve fills any property a fragment leaves unset from the document default, so
                // a fragment with no family of its own is checked against the default family.
                const QFont font = format.font().resolve(doc->defaultFont());
                QVERIFY2(font.family() == field.font().family(), qPrintable(where));
                QVERIFY2(font.pixelSize() == 11, qPrintable(where));
                QVERIFY2(!font.bold() && !font.italic() && !font.underline(), qPrintable(where));
                // No fragment may carry its own foreground brush, so the palette's black Text
                // colour applies to every character.
                QVERIFY2(!format.hasProperty(QTextFormat::ForegroundBrush), qPrintable(where));
                characters += it.fragment().length();
            }
        }
        // The fragment lengths must add up to Text().size(), so no part of the text escapes the
        // format checks above.
        QCOMPARE(characters, int(field.Text().size()));
    }

    void shownText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("shown");
        const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600, a surrogate pair
        // Each list item becomes a newline, a space, a bullet and a space, even without an
        // enclosing list.
        QTest::newRow("bullets") << "<ul><li>pen<li>paper</ul>" << QString::fromUtf8("\n \u2022 pen\n \u2022 paper");
        QTest::newRow("bullet outside a list") << "<li>x" << QString::fromUtf8("\n \u2022 x");
        // In an unclosed heading the expected text loses the heading's last character. A surrogate
        // pair counts as one character, so the whole smiley goes and never just half of it.
        QTest::newRow("unclosed heading ending astral") << "<h2>Title " + smile << "\nTitle \n";
        QTest::newRow("unclosed heading of one astral") << "<h2>" + smile << "\n\n";
        // Here the dropped character is the "!", and the smiley before it stays whole.
        QTest::newRow("unclosed heading, astral inside") << "<h2>Go " + smile + "!" << "\nGo " + smile + "\n";
        // A closed heading keeps all of its text, and so does the text after it.
        QTest::newRow("closed heading") << "<h3>" + smile + "</h3>" + smile << "\n" + smile + "\n" + smile;
    }

    void shownText()
    {
        QFETCH(QString, html);
        QFETCH(QString, shown);
        HTMLfield field(nullptr, testFonts());
        field.RenderHTML(html);
        QCOMPARE(field.toPlainText(), shown);
    }

    void keysNeverChangeTheText()
    {
        HTMLfield field(nullptr, testFonts());
        field.show();
        field.RenderHTML("fixed");
        field.setFocus();
        QTest::keyClicks(&field, "typed");
        QTest::keyClick(&field, Qt::Key_Backspace);
        QCOMPARE(field.toPlainText(), QString("fixed"));
        // Called directly, Event_KeyDown must return true for a letter key.
        QVERIFY(field.Event_KeyDown("a"));
    }

    void background_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QColor>("background");
        const QColor white(255, 255, 255);
        QTest::newRow("light") << "<body bgcolor=#00FF00>" << QColor(0, 255, 0);
        QTest::newRow("pale") << "<body bgcolor=\"#FFFFCC\">" << QColor(255, 255, 204);
        // A dark background is replaced by white, while the text stays black, as the check in
        // background() requires.
        QTest::newRow("black") << "<body bgcolor=\"#000000\">" << white;
        QTest::newRow("black, white TEXT") << "<body bgcolor=#000000 text=#FFFFFF>" << white;
        QTest::newRow("navy") << "<body bgcolor=navy link=yellow>" << white;
        // Against black text: #777777 keeps 4.68:1, #707070 only 4.24:1.
        QTest::newRow("grey, readable") << "<body bgcolor=#777777>" << QColor(0x77, 0x77, 0x77);
        QTest::newRow("grey, too dark") << "<body bgcolor=#707070>" << white;
        // A second, dark body colour does not replace the light one already taken, so the pale
        // yellow stays.
        QTest::newRow("dark after light") << "<body bgcolor=#FFFFCC><body bgcolor=#101010>"
                                          << QColor(255, 255, 204);
    }

    void background()
    {
        QFETCH(QString, body);
        QFETCH(QColor, background);
        HTMLfield field(nullptr, testFonts());
        field.RenderHTML(body + "Bring a pen.</body>");
        QCOMPARE(field.palette().color(QPalette::Base).rgb(), background.rgb());
        QCOMPARE(field.BackColor().rgb(), background.rgb());
        QCOMPARE(field.palette().color(QPalette::Text).rgb(), QColor(0, 0, 0).rgb());

        // The next description starts white again.
        field.RenderHTML("<b>y</b>");
        // The second fragment has no bgcolor, so the base colour must return to white and not keep
        // #FFFFCC.
        QCOMPARE(field.palette().color(QPalette::Base).rgb(), QColor(255, 255, 255).rgb());
    }

    void emptyFragment()
    {
        HTMLfield field(nullptr, testFonts());
        field.RenderHTML("x");
        QSignalSpy finished(&field, &HTMLfield::FinishedRendering);
        // A null fragment clears the text but emits no FinishedRendering, unlike a non-empty
        // rendering, which emits it once.
        field.RenderHTML(QString());
        QCOMPARE(field.toPlainText(), QString());
        QCOMPARE(finished.count(), 0);
    }

    // A description holding a word of thousands of characters: that word
    // alone breaks anywhere, the words of the other lines wrap whole, a
    // right-to-left line keeps its own direction, and the text reads and
    // copies as rendered.
    void overlongWordBreaksAlone()
    {
        HTMLfield field(nullptr, testFonts());
        field.resize(281, 163);
        field.show();
        // Each run of ordinary words is 58 characters repeated six times, 348 in all, and it wraps
        // at spaces.
        const QString words = QStringLiteral("the cache is hidden near an old oak tree, bring a pen and ").repeated(6);
        const QString longWord(5000, u'w');
        // Hebrew, then a Latin word: in a right-to-left line the Latin word
        // stands left of the Hebrew.
        const QString hebrew = QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd abc");
        field.RenderHTML(words + "<br>" + longWord + "<br>" + hebrew + "<br>" + words);
        // The displayed text may hold extra zero-width spaces as break points. With those removed,
        // it must equal Text() once the carriage returns of Text() become newlines.
        QCOMPARE(field.toPlainText().remove(QChar(0x200B)), QString(field.Text()).replace(u'\r', u'\n'));

        QTextDocument* doc = field.document();
        const QFontMetricsF metrics(field.font());
        int longWordLines = 0;
        bool sawHebrew = false;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            doc->documentLayout()->blockBoundingRect(block);  // lays the block out
            const QTextLayout* layout = block.layout();
            const QString text = block.text();
            QVERIFY(layout->lineCount() > 0);
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const int start = line.textStart();
                const QChar first = text.at(start);
                // A line at the start of a block counts as following a line separator, so it is
                // taken as the start of a line of the text.
                const QChar before = start > 0 ? text.at(start - 1) : QChar(QChar::LineSeparator);
                // The long word follows a <br>, so its first line falls through to the checks
                // below. Only its later lines, which start with a w inside the word, are counted
                // here.
                if (first == u'w' && before != QChar(QChar::LineSeparator)) {
                    // Inside the long word: each line filled to the width.
                    ++longWordLines;
                    // qMin keeps the index valid on the last line. The next check then applies
                    // only when a real following line also starts inside the word, so the word's
                    // final, partial line need not be full.
                    const QTextLine next = layout->lineAt(qMin(i + 1, layout->lineCount() - 1));
                    if (i + 1 < layout->lineCount() && text.at(next.textStart()) == u'w')
                        QVERIFY(line.naturalTextWidth() > line.width() - 3 * metrics.horizontalAdvance(u'w'));
                    continue;
                }
                // Elsewhere a line starts a line of the text or follows a blank.
                QVERIFY2(before == QChar(QChar::LineSeparator) || before.isSpace() || before == QChar(0x200B),
                         qPrintable(text.mid(start, 20)));
                if (first == hebrew.at(0)) {
                    sawHebrew = true;
                    // latin is the position of the "a" of "abc" within this line. Its x must lie
                    // left of the x just after the first Hebrew letter.
                    const int latin = start + int(hebrew.indexOf(u'a'));
                    QVERIFY(line.cursorToX(latin) < line.cursorToX(start + 1));
                }
            }
        }
        // For example, with a w 7 pixels wide and a line about 260 pixels, a line holds about 37
        // w's, so 5000 of them take well over 100 lines. Fewer than 21 lines would mean the word
        // was not broken.
        QVERIFY(longWordLines > 20);
        QVERIFY(sawHebrew);

        // A copy holds the word as it is.
        field.selectAll();
        field.copy();
        QVERIFY(QGuiApplication::clipboard()->text().contains(longWord));
    }

    // Ctrl+A and Ctrl+C in the box copy the text as rendered: no line breaks
    // where the box cut a long line into blocks or broke a long word, the
    // no-break spaces as they are.
    void copyGivesTheRenderedText_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("copied");
        const QString nbsp(QChar(0x00A0));
        const QString hebrew = QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd");
        // 150000 characters are enough for the box to cut the word into several blocks, and the
        // copy must still be one unbroken run.
        QTest::newRow("word cut into blocks") << QString(150000, u'w') << QString(150000, u'w');
        QTest::newRow("line cut at sentence ends") << QStringLiteral("Go on. ").repeated(20000)
                                                   << QStringLiteral("Go on. ").repeated(20000);
        // Three thousand "x" and no-break-space pairs make 6000 characters. Each U+00A0 must reach
        // the clipboard unchanged and not as a plain space.
        QTest::newRow("no-break spaces") << "a&nbsp;b<br>c&nbsp;&nbsp;d " + QStringLiteral("x&nbsp;").repeated(3000)
                                         << "a" + nbsp + "b\nc" + nbsp + nbsp + "d " + ("x" + nbsp).repeated(3000);
        // The word has a zero-width space of its own, which the copy must keep, unlike any the box
        // adds for display.
        const QString zwspWord = QString(3000, u'w') + QChar(0x200B) + QString(3000, u'v');
        QTest::newRow("long word with a break of its own") << zwspWord << zwspWord;
        QTest::newRow("lines of both directions") << "abc<br>" + hebrew + "<br>def" << "abc\n" + hebrew + "\ndef";
    }

    void copyGivesTheRenderedText()
    {
        QFETCH(QString, html);
        QFETCH(QString, copied);
        HTMLfield field(nullptr, testFonts());
        field.resize(281, 163);
        field.show();
        field.RenderHTML(html);
        // Clearing first means that text left on the clipboard from an earlier row cannot make
        // this row pass.
        QGuiApplication::clipboard()->clear();
        field.setFocus();
        QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&field, Qt::Key_C, Qt::ControlModifier);
        const QString text = QGuiApplication::clipboard()->text();
        // The sizes are compared first so that a failure reports a short length difference.
        // QVERIFY then checks the full string without printing up to 150000 characters.
        QCOMPARE(text.size(), copied.size());
        QVERIFY(text == copied);
    }

    // A line that reads right to left stands at the right edge of the box,
    // one that reads left to right at the left edge.
    void linesAlignByTheirDirection_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("Hebrew") << QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd") << true;
        QTest::newRow("Arabic") << QString::fromUtf8("\u0645\u0631\u062d\u0628\u0627 \u0628\u0643") << true;
        QTest::newRow("Hebrew after digits") << QString::fromUtf8("12 \u05e9\u05dc\u05d5\u05dd") << true;
        QTest::newRow("Latin") << QStringLiteral("hello there") << false;
    }

    void linesAlignByTheirDirection()
    {
        QFETCH(QString, line);
        QFETCH(bool, rightToLeft);
        HTMLfield field(nullptr, testFonts());
        field.resize(281, 163);
        field.show();
        // The grab below needs painted pixels, so the test waits until the window is really
        // exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        // The line between two Latin lines, each a block of its own.
        field.RenderHTML("first<br>" + line + "<br>last");
        const QImage image = field.viewport()->grab().toImage();
        QTextCursor cursor(field.document());
        // The cursor sits at the start of the middle line, and cursorRect then gives that line's
        // vertical span in viewport coordinates.
        cursor.setPosition(int(field.toPlainText().indexOf(line)));
        const QRect where = field.cursorRect(cursor);  // the line's height, in the viewport
        // The picture is in device pixels: a scaled screen makes it larger.
        const qreal scale = image.devicePixelRatio();
        // One device pixel is trimmed inside each edge. For example, a top of 40 and a bottom of
        // 57 at scale 2 scan rows 81 to 112.
        const int top = int(where.top() * scale) + 1;
        const int bottom = int(where.bottom() * scale) - 1;
        // The background is sampled at the bottom centre, below the three short lines, where
        // nothing is drawn.
        const QRgb background = image.pixel(image.width() / 2, image.height() - 2);
        int left = image.width();
        int right = -1;
        for (int y = qMax(0, top); y < qMin(image.height(), bottom); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != background) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
            }
        }
        QVERIFY2(right > left, "the line shows");
        const int width = image.width();
        const int margin = int(12 * scale);
        // The line must cover less than half the width, otherwise it would meet both edge checks
        // whatever its alignment.
        QVERIFY(right - left < width / 2);
        if (rightToLeft) {
            // For example, with a viewport image 270 pixels wide at scale 1, the margin is 12, so
            // right must exceed 258 and left must exceed 135.
            QVERIFY2(right > width - margin, qPrintable(QString::number(right)));
            QVERIFY(left > width / 2);
        } else {
            QVERIFY2(left < margin, qPrintable(QString::number(left)));
        }
    }

    void titleSignal()
    {
        HTMLfield field(nullptr, testFonts());
        QSignalSpy title(&field, &HTMLfield::HaveTitle);
        // The title comes from the head alone. It is reported once through HaveTitle and kept by
        // thetitle(), and only the body text is shown.
        field.RenderHTML("<html><head><title>My Cache</title></head><body>Hello</body></html>");
        QCOMPARE(title.count(), 1);
        QCOMPARE(title.at(0).at(0).toString(), QString("My Cache"));
        QCOMPARE(field.thetitle(), QString("My Cache"));
        QCOMPARE(field.toPlainText(), QString("Hello"));
    }
};

TV_TEST(HtmlFieldTest)
#include "tst_htmlfield.moc"
