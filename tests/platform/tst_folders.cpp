#include "common/TestRegistry.h"
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTest>

class FoldersTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        Folders::setResourcesFolder(QString());
        qunsetenv("TRAILVAULT_RESOURCES");
    }

    void libraryLivesInAppData()
    {
        QVERIFY(QStandardPaths::isTestModeEnabled());
        const QString appData =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QCOMPARE(Folders::appDataFolder(), appData);
        QCOMPARE(Folders::libraryFolder(), QDir(appData).filePath(QStringLiteral("Trailvault")));
        QCOMPARE(Folders::defaultLibraryPath(),
                 QDir(appData).filePath(QStringLiteral("Trailvault/Geocache Library.rsd")));
        QCOMPARE(Folders::preferencesFolder(),
                 QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }

    void resourcesBesideTheProgramFolder()
    {
        const QString expected = QDir::cleanPath(QCoreApplication::applicationDirPath()
                                                 + QStringLiteral("/../Resources"));
        QCOMPARE(Folders::resourcesFolder(), expected);
    }

    void resourcesCanBeRedirected()
    {
        qputenv("TRAILVAULT_RESOURCES", "/tmp/from-env/");
        QCOMPARE(Folders::resourcesFolder(), QStringLiteral("/tmp/from-env"));
        Folders::setResourcesFolder(QStringLiteral("/tmp/set"));
        QCOMPARE(Folders::resourcesFolder(), QStringLiteral("/tmp/set"));
        Folders::setResourcesFolder(QString());
        QCOMPARE(Folders::resourcesFolder(), QStringLiteral("/tmp/from-env"));
    }
};

TV_TEST(FoldersTest)
#include "tst_folders.moc"
