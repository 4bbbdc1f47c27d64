/*
 * Data-driven Qt tests pin down the one-based text helpers of the Text namespace. InStr finds a
 * match from a start position, ignoring case. Mid, MidView, Left and Right cut pieces, clamping
 * out-of-range arguments instead of rejecting them. Val, ValInt and toWhole turn the leading
 * number of a text into a double or a clamped int. Each _data slot feeds rows to the slot of the
 * same name, which calls the helper once per row and compares the result with the expected column;
 * the other slots check single cases inline.
 */
#include "common/TestRegistry.h"
#include "platform/TextPrimitives.h"

#include <QTest>

using namespace Text;

class TextPrimitivesTest : public QObject {
    Q_OBJECT
private slots:
    // Positions are one-based and 0 means no match: "bc" in "abcabc" is at 2 from start 1, and
    // from start 3 the first match at or after 3 is at 5. A start below 1 acts as 1. A start past
    // the end, an empty find or too little text left all give 0. Case folding reaches beyond
    // ASCII, so Ü matches ü.
    void inStr_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("find");
        QTest::addColumn<int>("expected");

        QTest::newRow("first") << 1 << "abcabc" << "bc" << 2;
        QTest::newRow("from later start") << 3 << "abcabc" << "bc" << 5;
        QTest::newRow("at start itself") << 5 << "abcabc" << "bc" << 5;
        QTest::newRow("absent") << 1 << "abcabc" << "x" << 0;
        QTest::newRow("case ignored") << 1 << "<URL>x" << "<url" << 1;
        QTest::newRow("non-ascii case") << 1 << "xÜber" << "über" << 2;
        QTest::newRow("start below 1") << -7 << "abc" << "a" << 1;
        QTest::newRow("start 0") << 0 << "abc" << "c" << 3;
        QTest::newRow("start past end") << 9 << "abc" << "c" << 0;
        QTest::newRow("empty find") << 1 << "abc" << "" << 0;
        QTest::newRow("empty source") << 1 << "" << "a" << 0;
        QTest::newRow("find longer than rest") << 3 << "abc" << "cd" << 0;
    }
    void inStr()
    {
        QFETCH(int, start);
        QFETCH(QString, source);
        QFETCH(QString, find);
        QFETCH(int, expected);
        QCOMPARE(InStr(start, source, find), expected);
    }

    void inStrOnALongText()
    {
        // Long needles in long texts take another search path in Qt.
        QString source(200000, u'a');
        // The upper-case needle follows 200000 'a's, so the one-based hit is 200001. Starting one
        // past it leaves too little text for the 19-character needle, so the result is 0.
        source += QStringLiteral("</GROUNDSPEAK:LOGS>");
        QCOMPARE(InStr(1, source, u"</groundspeak:logs>"), 200001);
        QCOMPARE(InStr(200002, source, u"</groundspeak:logs>"), 0);
    }

    // Mid(text, start, length) takes length characters from the one-based start. A start below 1
    // counts as 1, and a length past the end stops at the end, so "abcdef" from 4 for 100 gives
    // "def". A zero or negative length, or a start past the end, gives an empty string.
    void mid_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("expected");

        QTest::newRow("middle") << "abcdef" << 2 << 3 << "bcd";
        QTest::newRow("whole") << "abcdef" << 1 << 6 << "abcdef";
        QTest::newRow("overlong length") << "abcdef" << 4 << 100 << "def";
        QTest::newRow("zero length") << "abcdef" << 2 << 0 << "";
        QTest::newRow("negative length") << "abcdef" << 2 << -3 << "";
        QTest::newRow("start 0") << "abcdef" << 0 << 2 << "ab";
        QTest::newRow("negative start") << "abcdef" << -5 << 2 << "ab";
        QTest::newRow("start past end") << "abcdef" << 7 << 2 << "";
        QTest::newRow("last character") << "abcdef" << 6 << 1 << "f";
        QTest::newRow("empty text") << "" << 1 << 1 << "";
        // A length of INT_MAX from start 2 must still stop at the text's end and give "bc".
        QTest::newRow("huge length") << "abc" << 2 << INT_MAX << "bc";
    }
    void mid()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, expected);
        QCOMPARE(Mid(text, start, length), expected);
        // MidView must agree with Mid on every row, so both keep the same clamping.
        QCOMPARE(MidView(text, start, length).toString(), expected);
    }

    // Without a length, Mid takes the rest of the text from start. Left and Right give an empty
    // string for counts of zero or less, and the whole text for counts past its length.
    void midRestLeftRight()
    {
        QCOMPARE(Mid(u"abcdef", 3), QStringLiteral("cdef"));
        QCOMPARE(Mid(u"abcdef", -1), QStringLiteral("abcdef"));
        QCOMPARE(Mid(u"abcdef", 7), QString());

        QCOMPARE(Left(u"abcdef", 2), QStringLiteral("ab"));
        QCOMPARE(Left(u"abcdef", 0), QString());
        QCOMPARE(Left(u"abcdef", -1), QString());
        QCOMPARE(Left(u"abc", 10), QStringLiteral("abc"));

        QCOMPARE(Right(u"photo.LOC", 4), QStringLiteral(".LOC"));
        QCOMPARE(Right(u"abc", 10), QStringLiteral("abc"));
        QCOMPARE(Right(u"abc", -2), QString());
    }

    // Val reads the longest leading number. It skips blanks and tabs, then accepts an optional
    // sign, digits with at most one point, and an exponent only if digits follow it. Anything else
    // ends the number, and no number at all gives 0. So "2.5E-1x" gives 0.25, "1.2.3" gives 1.2,
    // "4e+" gives 4, and "47,5" gives 47 because a comma is no point. A blank between the sign and
    // the digits gives 0.
    void val_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");

        QTest::newRow("integer") << "12" << 12.0;
        QTest::newRow("trailing letters") << "12abc" << 12.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("leading blanks") << " 3.5" << 3.5;
        QTest::newRow("leading tab") << "\t7" << 7.0;
        QTest::newRow("leading zero") << "08" << 8.0;
        QTest::newRow("zone suffix") << "00Z" << 0.0;
        QTest::newRow("negative") << "-122.25" << -122.25;
        QTest::newRow("plus sign") << "+5" << 5.0;
        QTest::newRow("point first") << ".5" << 0.5;
        QTest::newRow("point last") << "5." << 5.0;
        QTest::newRow("sign alone") << "-" << 0.0;
        QTest::newRow("point alone") << "." << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("comma is no point") << "47,5" << 47.0;
        QTest::newRow("second point ends") << "1.2.3" << 1.2;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        QTest::newRow("signed exponent") << "2.5E-1x" << 0.25;
        QTest::newRow("exponent without digits") << "1e" << 1.0;
        QTest::newRow("exponent sign without digits") << "4e+" << 4.0;
        QTest::newRow("difficulty") << "1.5 stars" << 1.5;
        QTest::newRow("blank inside sign") << "- 3" << 0.0;
        QTest::newRow("six decimals") << "47.606209" << 47.606209;
    }
    void val()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(Val(text), expected);
    }

    // Overflow gives infinity with its sign kept, and underflow gives 0. ValInt clamps the
    // infinities to INT_MAX and INT_MIN.
    void valOutOfRange()
    {
        QVERIFY(qIsInf(Val(u"1e999")));
        QVERIFY(Val(u"-1e999") < 0);
        QCOMPARE(Val(u"1e-999"), 0.0);
        QCOMPARE(ValInt(u"1e999"), INT_MAX);
        QCOMPARE(ValInt(u"-1e999"), INT_MIN);
    }

    // ValInt truncates toward zero, so -2.9 gives -2, and clamps values outside the int range.
    void valInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("index") << "17" << 17;
        QTest::newRow("fraction truncated") << "2.9" << 2;
        QTest::newRow("negative truncated") << "-2.9" << -2;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("too big") << "99999999999" << INT_MAX;
    }
    void valInt()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(ValInt(text), expected);
    }

    // NaN maps to 0 and the infinities map to the int limits. -0.5 truncates to 0.
    void toWholeClamps()
    {
        QCOMPARE(toWhole(qQNaN()), 0);
        QCOMPARE(toWhole(qInf()), INT_MAX);
        QCOMPARE(toWhole(-qInf()), INT_MIN);
        QCOMPARE(toWhole(-0.5), 0);
    }
};

TV_TEST(TextPrimitivesTest)
#include "tst_textprimitives.moc"
