#include "HtmlTestSupport.h"
#include "common/TestRegistry.h"
#include "details/HTMLfield.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

// The description control shows the rendered text with its style runs.
class HtmlFieldTest : public QObject {
    Q_OBJECT

    static QTextCharFormat formatAt(HTMLfield& field, int position)
    {
        QTextCursor c(field.document());
        c.setPosition(position);
        c.setPosition(position + 1, QTextCursor::KeepAnchor);
        return c.charFormat();
    }

private slots:
    void showsRenderedTextWithStyles()
    {
        HTMLfield field(nullptr, testFonts());
        QSignalSpy finished(&field, &HTMLfield::FinishedRendering);
        field.resize(300, 200);
        field.show();

        field.RenderHTML("<b>Hello</b> <i>world</i><br><a href=x>link</a> <font face=Monaco size=7>big</font>.");
        QCOMPARE(field.Text(), QString("Hello world\rlink big."));
        QCOMPARE(field.toPlainText(), QString("Hello world\nlink big."));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toString(), QString("OK"));
        QVERIFY(field.isReadOnly());
        QCOMPARE(field.textCursor().position(), 0);

        QVERIFY(formatAt(field, 0).fontWeight() == QFont::Bold);
        QVERIFY(formatAt(field, 6).fontWeight() != QFont::Bold);
        QVERIFY(formatAt(field, 7).fontItalic());
        const QTextCharFormat link = formatAt(field, 13);
        QVERIFY(link.fontUnderline());
        QCOMPARE(link.foreground().color().rgb(), QColor(10, 10, 250).rgb());
        const QTextCharFormat big = formatAt(field, 18);
        QCOMPARE(big.fontPointSize(), 20.0);
        QCOMPARE(big.fontFamilies().toStringList(), QStringList({"Monaco"}));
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
        QVERIFY(field.Event_KeyDown("a"));
    }

    void backgroundAndEmptyFragment()
    {
        HTMLfield field(nullptr, testFonts());
        field.RenderHTML("<body bgcolor=#00FF00>x");
        QCOMPARE(field.palette().color(QPalette::Base).rgb(), QColor(0, 255, 0).rgb());
        field.RenderHTML("<b>y</b>");
        QCOMPARE(field.palette().color(QPalette::Base).rgb(), QColor(255, 255, 255).rgb());

        QSignalSpy finished(&field, &HTMLfield::FinishedRendering);
        field.RenderHTML(QString());
        QCOMPARE(field.toPlainText(), QString());
        QCOMPARE(finished.count(), 0);
    }

    void titleSignal()
    {
        HTMLfield field(nullptr, testFonts());
        QSignalSpy title(&field, &HTMLfield::HaveTitle);
        field.RenderHTML("<html><head><title>My Cache</title></head><body>Hello</body></html>");
        QCOMPARE(title.count(), 1);
        QCOMPARE(title.at(0).at(0).toString(), QString("My Cache"));
        QCOMPARE(field.thetitle(), QString("My Cache"));
        QCOMPARE(field.toPlainText(), QString("Hello"));
    }
};

TV_TEST(HtmlFieldTest)
#include "tst_htmlfield.moc"
