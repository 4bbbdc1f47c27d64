#include "common/TestRegistry.h"
#include "text/Windows1252.h"

#include <QTest>

class Windows1252Test : public QObject {
    Q_OBJECT
private slots:
    // Every byte, once straight to UTF-8 and once through UTF-16.
    void utf8OfEveryByte()
    {
        QByteArray bytes;
        for (int b = 0; b < 256; ++b)
            bytes += char(b);
        QCOMPARE(Windows1252::toUtf8(bytes), Windows1252::toUnicode(bytes).toUtf8());
        QCOMPARE(Windows1252::toUtf8("\x80 \x93x\x94 \xE9"), QByteArray("€ “x” é"));
    }

    void labels_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("label");
        QTest::newRow("windows-1252") << QByteArray("windows-1252") << true;
        QTest::newRow("ISO-8859-1") << QByteArray("ISO-8859-1") << true;
        QTest::newRow("blanks around") << QByteArray(" Latin1 ") << true;
        QTest::newRow("US-ASCII") << QByteArray("US-ASCII") << true;
        QTest::newRow("windows-1250") << QByteArray("windows-1250") << false;
        QTest::newRow("ISO-8859-15") << QByteArray("ISO-8859-15") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void labels()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, label);
        QCOMPARE(Windows1252::isLabel(name), label);
    }
};

TV_TEST(Windows1252Test)
#include "tst_windows1252.moc"
