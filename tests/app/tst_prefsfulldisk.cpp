#include "app/AppHost.h"
#include "app/ShellFixture.h"
#include "app/MenuBar1.h"
#include "common/FileRoom.h"
#include "common/TestRegistry.h"
#include "records/RectangleShape.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>

namespace gv = Global_variables;

namespace {

QByteArray prefsFile()
{
    QFile f(gv::prefsFilePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList prefsFilesLeft()
{
    return QDir(QFileInfo(gv::prefsFilePath()).absolutePath())
        .entryList(QStringList{QStringLiteral("Trailvault Prefs*")}, QDir::Files | QDir::Hidden);
}

}  // namespace

// The preferences file on a disk that fills, written the two ways the user
// writes it: by quitting, and by OK in the Preferences dialog. The old file
// stays whole, with the map's saved regions, and the user is told once
// that the new settings were not stored. With room enough, both write the file.
class PrefsFullDiskTest : public QObject {
    Q_OBJECT
    ShellFixture f;

private slots:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void oldFileStaysWhole_data()
    {
        QTest::addColumn<bool>("viaPreferences");
        QTest::addColumn<int>("room");  // -1: no limit
        QTest::newRow("quit, no room") << false << 0;
        QTest::newRow("quit, room for a part") << false << 20;
        QTest::newRow("quit, room enough") << false << -1;
        QTest::newRow("Preferences OK, no room") << true << 0;
        QTest::newRow("Preferences OK, room for a part") << true << 20;
        QTest::newRow("Preferences OK, room enough") << true << -1;
    }
    void oldFileStaysWhole()
    {
        QFETCH(bool, viaPreferences);
        QFETCH(int, room);
        // What an earlier run stored: a list limit and a region of the map.
        gv::showLimit = 40;
        auto region = std::make_shared<RectangleShape>();
        region->x = 8.5;
        region->y = 47.25;
        region->width = 0.5;
        region->height = -0.25;
        gv::regions << region;
        QVERIFY(gv::savePrefs());
        const QByteArray old = prefsFile();
        gv::resetSettings();

        f.launch();
        MainWindow* w = MainWindow::existing();
        QVERIFY(w);
        QCOMPARE(gv::showLimit, 40);
        QCOMPARE(gv::regions.size(), 1);

        std::optional<FileRoom> limit;
        if (viaPreferences) {
            QVERIFY(MenuBar1::instance().choose(QStringLiteral("EditPreferences")));
            PrefWin* prefs = PrefWin::existing();
            QVERIFY(prefs && prefs->isVisible());
            prefs->EditField1->setText(QStringLiteral("250"));
            if (room >= 0)
                limit.emplace(rlim_t(room));
            QTest::mouseClick(prefs->PushButton2, Qt::LeftButton);
            limit.reset();
            QCOMPARE(gv::showLimit, 250);  // in use all the same
        } else {
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
            gv::showLimit = 250;  // a setting changed while the program ran
            if (room >= 0)
                limit.emplace(rlim_t(room));
            QTest::keyClick(w, Qt::Key_Q, Qt::ControlModifier);
            limit.reset();
            QVERIFY(AppHost::current() && AppHost::current()->isQuitting());
        }

        QCOMPARE(prefsFilesLeft(), QStringList{QStringLiteral("Trailvault Prefs.pref")});
        if (room < 0) {
            QCOMPARE(f.notifier.messages, QStringList());
            QVERIFY(prefsFile() != old);
            gv::resetSettings();
            gv::loadPrefs();
            QCOMPARE(gv::showLimit, 250);
            QCOMPARE(gv::regions.size(), 1);
            return;
        }
        QCOMPARE(prefsFile().toHex(), old.toHex());
        // Quitting and OK each tell the user once.
        const QStringList told{
            viaPreferences ? QStringLiteral("Unable to write the preferences file: The disk is full. The new settings "
                                            "are in use but not stored.")
                           : QStringLiteral("Unable to write the preferences file: The disk is full. The settings and "
                                            "map regions of this session were not stored.")};
        QCOMPARE(f.notifier.messages, told);
        QCOMPARE(f.notifier.beeps, told.size());
    }
};

TV_TEST(PrefsFullDiskTest)
#include "tst_prefsfulldisk.moc"
