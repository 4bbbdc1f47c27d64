/*
 * Checks the Pictures loaders against a resources folder set through Folders::setResourcesFolder:
 * either the built pictures folder or an empty temporary folder into which single files are
 * copied. A loader keeps a picture once it reads one, while a null result is not kept, so the next
 * call reads the file again. cleanup resets the folder and calls Pictures::forgetAllForTesting, so
 * no kept picture carries over into another test. typePictures checks how a cache type and its
 * found flag choose a large and a small picture, comparing cache keys.
 */
#include "app/Pictures.h"
#include "common/TestRegistry.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The 48 pictures: drawn at build time, read once by file name and kept; a
// picture that cannot be read is tried again on the next call.
class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Without this reset, a picture kept in one test would hide whether the next test's folder
        // is really read.
        Folders::setResourcesFolder(QString());
        Pictures::forgetAllForTesting();
    }

    void everyPictureIsBuiltAndLoads()
    {
        Folders::setResourcesFolder(QStringLiteral(TV_RESOURCES_DIR));
        const QStringList names = Pictures::allFileNames();
        // Every name must also load, so each of the 48 files exists and can be read.
        QCOMPARE(names.size(), 48);
        for (const QString& name : names)
            QVERIFY2(!Pictures::byFileName(name).isNull(), qPrintable(name));
        QVERIFY(names.contains(QStringLiteral("app icon.png")));
        QVERIFY(!Pictures::appicon().isNull());
        // The half-star picture has the same height as the whole-star one, so the two line up in a
        // row.
        QCOMPARE(Pictures::stars3_5().height(), Pictures::stars1().height());
        QCOMPARE(Pictures::regularcache().size(), QSize(32, 32));
        QCOMPARE(Pictures::regularcache_sm().size(), QSize(16, 16));
        QCOMPARE(Pictures::travelbug().size(), QSize(32, 32));
    }

    void aPictureIsReadOnceAndKept()
    {
        QTemporaryDir dir;
        Folders::setResourcesFolder(dir.path());
        const QString source = QDir(QStringLiteral(TV_RESOURCES_DIR)).filePath(QStringLiteral("stars2.png"));
        const QString target = dir.filePath(QStringLiteral("stars2.png"));

        // The temporary folder is empty, so the first call gives a null picture.
        QVERIFY(Pictures::stars2().isNull());
        QVERIFY(Pictures::stars2().isNull());  // still not kept: tried again
        QVERIFY(QFile::copy(source, target));
        const QPixmap first = Pictures::stars2();
        QVERIFY(!first.isNull());
        // The file is removed, yet the same cacheKey comes back, so the picture came from what was
        // kept and was not read again.
        QVERIFY(QFile::remove(target));
        const QPixmap second = Pictures::stars2();
        QCOMPARE(second.cacheKey(), first.cacheKey());  // the same picture, no new read
    }

    void eachLoaderReadsOnlyItsOwnFile()
    {
        QTemporaryDir dir;
        Folders::setResourcesFolder(dir.path());
        QVERIFY(QFile::copy(QDir(QStringLiteral(TV_RESOURCES_DIR)).filePath(QStringLiteral("stars2_5.png")),
                            dir.filePath(QStringLiteral("stars2_5.png"))));
        // Only stars2_5.png is present, so stars2() gives null: it does not fall back to the file
        // whose name starts the same way.
        QVERIFY(Pictures::stars2().isNull());
        QVERIFY(!Pictures::stars2_5().isNull());

        // The application icon's file has a blank in its name.
        QVERIFY(QFile::copy(QDir(QStringLiteral(TV_RESOURCES_DIR)).filePath(QStringLiteral("app icon.png")),
                            dir.filePath(QStringLiteral("appicon.png"))));
        // The loader looks only for the name with the blank, so "appicon.png" is not found until
        // it is renamed to "app icon.png".
        QVERIFY(Pictures::appicon().isNull());
        QVERIFY(QFile::rename(dir.filePath(QStringLiteral("appicon.png")), dir.filePath(QStringLiteral("app icon.png"))));
        QVERIFY(!Pictures::appicon().isNull());
    }

    void aFileThatIsNoPictureGivesNone()
    {
        QTemporaryDir dir;
        Folders::setResourcesFolder(dir.path());
        // The file has a picture's name but holds plain text.
        QFile junk(dir.filePath(QStringLiteral("map_icon.png")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a png");
        junk.close();
        // Content that cannot be decoded gives a null picture, and the call does not fail.
        QVERIFY(Pictures::map_icon().isNull());
    }

    void typePictures_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("large");
        QTest::addColumn<QString>("small");
        // Empty and unknown types both fall back to the regular pictures. "puzzle cache" gets the
        // mystery pictures even in lower case. The found flag changes only the small picture, and
        // only for the regular ones: a found multi or webcam cache keeps its own small picture.
        QTest::newRow("traditional") << "Traditional Cache" << false << "regularcache.png" << "regularcache_sm.png";
        QTest::newRow("traditional found") << "Traditional Cache" << true << "regularcache.png" << "cachefound_sm.png";
        QTest::newRow("empty type") << "" << false << "regularcache.png" << "regularcache_sm.png";
        QTest::newRow("unknown type found") << "Letterbox Hybrid" << true << "regularcache.png" << "cachefound_sm.png";
        QTest::newRow("multi") << "Multi-Cache" << true << "multicache.png" << "multicache_sm.png";
        QTest::newRow("mystery") << "Mystery Cache" << false << "unknowncache.png" << "unknowncache_sm.png";
        QTest::newRow("puzzle") << "puzzle cache" << false << "unknowncache.png" << "unknowncache_sm.png";
        QTest::newRow("earth") << "Earth Cache" << false << "earthcache.png" << "earthcache_sm.png";
        QTest::newRow("virtual") << "Virtual Cache" << false << "virtualcache.png" << "virtualcache_sm.png";
        QTest::newRow("location") << "Location Cache" << false << "locationcache.png" << "locationcache_sm.png";
        QTest::newRow("webcam") << "Webcam Cache" << true << "webcamcache.png" << "webcamcache_sm.png";
    }

    void typePictures()
    {
        QFETCH(QString, type);
        QFETCH(bool, found);
        QFETCH(QString, large);
        QFETCH(QString, small);
        Folders::setResourcesFolder(QStringLiteral(TV_RESOURCES_DIR));
        // Equal cache keys mean the type lookup returns the very pixmap kept by the file-name
        // loader.
        QCOMPARE(Pictures::forCacheType(type).cacheKey(), Pictures::byFileName(large).cacheKey());
        QCOMPARE(Pictures::smallForCacheType(type, found).cacheKey(), Pictures::byFileName(small).cacheKey());
    }
};

TV_TEST(PicturesTest)
#include "tst_pictures.moc"
