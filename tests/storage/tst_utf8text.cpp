/*
 * Checks that text built from UTF-8 bytes through Utf8Text::variant lands in SQLite with storage
 * class text and the same characters as the QString. It covers writing by insertRecord, by
 * updateByRowid and by a bound parameter to execute. Each way runs once with a non-ASCII string
 * and once with a null one.
 */
#include "common/TestRegistry.h"
#include "platform/Database.h"
#include "platform/SqliteRows.h"

#include <QTemporaryDir>
#include <QTest>

// Texts handed over as their UTF-8 bytes are stored as text, the same as
// the QString would be, on every way a row is written.
class Utf8TextTest : public QObject {
    Q_OBJECT

private slots:
    void storedAsText_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("text");
        for (const char* way : {"insertRecord", "updateByRowid", "execute"}) {
            QTest::newRow(QByteArray(way).append(" ü").constData()) << way << QString::fromUtf8("Zürich 🦆");
            // A null QString gives empty UTF-8 bytes, and the test expects an empty text value
            // from it, not NULL.
            QTest::newRow(QByteArray(way).append(" empty").constData()) << way << QString();
        }
    }
    void storedAsText()
    {
        QFETCH(QString, way);
        QFETCH(QString, text);
        QTemporaryDir dir;
        Database db(dir.filePath(QStringLiteral("t.db")));
        QVERIFY(db.createDatabaseFile());
        QVERIFY(db.execute(QStringLiteral("CREATE TABLE t(a varchar, n integer)")));
        const QVariant value = Utf8Text::variant(text.toUtf8());
        QCOMPARE(value.toString(), text.isNull() ? QStringLiteral("") : text);

        DatabaseRecord r;
        if (way == QLatin1String("insertRecord")) {
            r.setValue(QStringLiteral("a"), value);
            QVERIFY(db.insertRecord(QStringLiteral("t"), r));
        } else {
            // The update ways need a row first: only n is inserted, so a stays NULL until the
            // update sets it, and lastInsertRowid names that row.
            QVERIFY(db.execute(QStringLiteral("INSERT INTO t(n) VALUES (1)")));
            if (way == QLatin1String("updateByRowid")) {
                r.setValue(QStringLiteral("a"), value);
                QVERIFY(db.updateByRowid(QStringLiteral("t"), db.lastInsertRowid(), r));
            } else {
                QVERIFY(db.execute(QStringLiteral("UPDATE t SET a = ?"), {value}));
            }
        }
        // SQLite's typeof reports the storage class, so a value stored as a blob would fail the
        // kind check even when its bytes match.
        const RecordSet rs = db.select(QStringLiteral("SELECT typeof(a) AS kind, a FROM t"));
        QCOMPARE(rs.rowCount(), 1);
        QCOMPARE(rs.asText(QStringLiteral("kind")), QStringLiteral("text"));
        QCOMPARE(rs.asText(QStringLiteral("a")), text.isNull() ? QStringLiteral("") : text);
    }
};

TV_TEST(Utf8TextTest)
#include "tst_utf8text.moc"
