#include "common/TestRegistry.h"
#include "text/Windows1252.h"

#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTest>

#include <cstring>

namespace {

// The kept runs of a UTF-8 text with stray bytes: its two-byte sequences.
int keepPairs(const uchar* p, const uchar* end)
{
    return *p >= 0xC2 && *p <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80 ? 2 : 0;
}

}  // namespace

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

    // Each byte of 0x80 and above after ASCII runs that end before, at and
    // after the edges of the sixteen-byte steps, alone and among others.
    void utf8AtEveryPlace()
    {
        for (int b = 0x80; b <= 0xFF; ++b)
            for (int before = 0; before <= 34; ++before)
                for (int after : {0, 1, 15, 16, 17}) {
                    const QByteArray bytes = QByteArray(before, 'a') + char(b) + QByteArray(after, 'z') + char(b);
                    if (Windows1252::toUtf8(bytes) != Windows1252::toUnicode(bytes).toUtf8())
                        QFAIL(qPrintable(QStringLiteral("byte %1 after %2 letters").arg(b, 0, 16).arg(before)));
                }
    }

    // Runs the caller keeps are copied as they stand; the other bytes are
    // windows-1252.
    void keptRuns()
    {
        const QByteArray bytes = "Br\xC3\xBC" "cke \x93" "A\x94 " + QByteArray(20, 'x') + "M\xFChle \xC3";
        QCOMPARE(QString::fromUtf8(Windows1252::toUtf8(bytes, keepPairs)),
                 QString::fromUtf8("Brücke “A” ") + QString(20, u'x') + QString::fromUtf8("Mühle Ã"));
    }

    // A text made UTF-8 where it lies (its bytes at the end of the room,
    // the UTF-8 written from the start) comes out as from other memory:
    // random mixes of ASCII runs of every length about the steps, high bytes
    // and kept runs.
    void inPlace()
    {
        QRandomGenerator rng(1252);
        for (int round = 0; round < 3000; ++round) {
            QByteArray bytes;
            const int pieces = int(rng.bounded(12));
            for (int i = 0; i < pieces; ++i) {
                bytes += QByteArray(int(rng.bounded(40)), char('a' + rng.bounded(26)));
                bytes += rng.bounded(3) == 0 ? QByteArray("\xC3\xBC") : QByteArray(1, char(0x80 + rng.bounded(128)));
            }
            for (const Windows1252::KeptRun kept : {Windows1252::KeptRun(nullptr), keepPairs}) {
                const QByteArray expected = Windows1252::toUtf8(bytes, kept);
                const qsizetype size = Windows1252::utf8Size(bytes, kept);
                QCOMPARE(size, expected.size());
                QByteArray room(size, Qt::Uninitialized);
                char* const at = room.data() + (size - bytes.size());
                memcpy(at, bytes.constData(), size_t(bytes.size()));
                Windows1252::writeUtf8(QByteArrayView(at, bytes.size()), room.data(), kept);
                if (room != expected)
                    QFAIL(qPrintable(QStringLiteral("%1 became %2").arg(QString::fromLatin1(bytes.toHex(' ')),
                                                                       QString::fromLatin1(room.toHex(' ')))));
            }
        }
    }

    // Every spelling a converter takes for ISO-8859-1, US-ASCII or
    // windows-1252 is read as windows-1252; other sets are not. Where Qt
    // opens a name, it opens one of those three sets exactly for the names
    // that are labels, so the list is the converters' own.
    void labels_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("label");
        for (const char* name :
             {"ISO8859_1", "latin-1", "ISO_8859_1", "ISO-8859-1", "latin1", "iso8859-1", "l1", "cp819", "IBM819",
              "ISO-IR-100", "us-ascii", "ANSI_X3.4-1968", "ascii", "ms-ansi", "cp1252", "windows-1252", "Latin1",
              " Latin1 ", "ISO 8859-1", "ISO-8859-01", "iso88591", "ISO_8859-1:1987", "8859_1", "819", "ibm-819",
              "IBM-0819", "csISOLatin1", "OSF00010001", "US_ASCII", "ASCII7", "us", "646", "ISO646-US", "csASCII",
              "iso-ir-6", "cp367", "IBM367", "ANSI_X3.4-1986", "ISO_646.irv:1991", "windows-20127", "x-cp1252",
              "cp-1252", "Windows_1252", "MS-ANSI", "ibm-5348", "ibm-1252"})
            QTest::newRow(name) << QByteArray(name) << true;
        for (const char* name : {"windows-1250", "ISO-8859-15", "ISO-8859-10", "ISO-8859-11", "iso885911", "latin2",
                                 "l2", "latin9", "cp850", "utf-8", "UTF-16", "us-ascii-x", "cp12520", "1252", ""})
            QTest::newRow(name) << QByteArray(name) << false;
    }
    void labels()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, label);
        QCOMPARE(Windows1252::isLabel(name), label);
        // (Qt gives no name for a set that has no standard one: ibm-1252.)
        const QStringDecoder decoder(name.trimmed().constData());
        if (decoder.isValid() && decoder.name()) {
            const QByteArray set = decoder.name();
            QCOMPARE(set == "ISO-8859-1" || set == "US-ASCII" || set == "windows-1252", label);
        }
    }
};

TV_TEST(Windows1252Test)
#include "tst_windows1252.moc"
