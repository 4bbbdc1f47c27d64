/*
 * Checks where Folders puts the app-data, library, default library and preferences paths, all
 * taken from QStandardPaths. The resources folder defaults to ../Resources beside the program and
 * changes only through setResourcesFolder, not through the environment.
 */
#include "common/EnvScope.h"
#include "common/TestRegistry.h"
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTest>

class FoldersTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test function, so a redirect set in one test never reaches the next.
    void cleanup()
    {
        Folders::setResourcesFolder(QString());
    }

    void libraryLivesInAppData()
    {
        // Test mode sends QStandardPaths to test-only locations, so these paths stay apart from
        // the user's real data.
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
        // cleanPath folds the parent step, so /opt/app/bin/../Resources becomes
        // /opt/app/Resources.
        const QString expected = QDir::cleanPath(QCoreApplication::applicationDirPath()
                                                 + QStringLiteral("/../Resources"));
        QCOMPARE(Folders::resourcesFolder(), expected);
    }

    void resourcesCanBeRedirected()
    {
        Folders::setResourcesFolder(QStringLiteral("/tmp/set/"));
        // The trailing slash is dropped: /tmp/set/ comes back as /tmp/set.
        QCOMPARE(Folders::resourcesFolder(), QStringLiteral("/tmp/set"));
        // An empty path restores the default beside the program.
        Folders::setResourcesFolder(QString());
        QCOMPARE(Folders::resourcesFolder(), QDir::cleanPath(QCoreApplication::applicationDirPath()
                                                             + QStringLiteral("/../Resources")));
    }

    // The environment has no say in where the resources are (they decide
    // which gpsbabel the GPS dialogs run).
    void environmentDoesNotMoveResources()
    {
        const EnvScope resources("TRAILVAULT_RESOURCES", "/tmp/from-env");
        QCOMPARE(Folders::resourcesFolder(),
                 QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources")));
    }
};

TV_TEST(FoldersTest)
#include "tst_folders.moc"
