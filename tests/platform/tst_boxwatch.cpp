#include "common/TestRegistry.h"
#include "platform/BoxWatch.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QTest>

// Work that waits for the boxes runs after them, in the order it was asked,
// and none whose asker is gone.
class BoxWatchTest : public QObject {
    Q_OBJECT
private slots:
    void runsAtOnceWithoutABox()
    {
        QObject context;
        int runs = 0;
        BoxWatch::whenNoBox(&context, [&] { ++runs; });
        QCOMPARE(runs, 1);
    }

    void waitsForTheBoxesInOrder()
    {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Trailvault"), QStringLiteral("Something failed."),
                        QMessageBox::Ok);
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        QVERIFY(BoxWatch::boxUp());

        QObject context;
        auto gone = std::make_unique<QObject>();
        QStringList ran;
        BoxWatch::whenNoBox(&context, [&] { ran << "A"; });
        BoxWatch::whenNoBox(gone.get(), [&] { ran << "gone"; });
        BoxWatch::whenNoBox(&context, [&] { ran << "B"; });
        gone.reset();
        QTest::qWait(350);
        QVERIFY(ran.isEmpty());

        box.hide();
        QVERIFY(!BoxWatch::boxUp());
        // Asked while others still wait, it goes behind them.
        BoxWatch::whenNoBox(&context, [&] { ran << "C"; });
        QVERIFY(ran.isEmpty());
        QTRY_COMPARE(ran, (QStringList{"A", "B", "C"}));
    }

    // Work that puts up a box of its own holds back the rest until the
    // user has answered it.
    void aBoxFromTheWorkHoldsTheRest()
    {
        QObject context;
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Trailvault"), QStringLiteral("First."),
                        QMessageBox::Ok);
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        QStringList ran;
        QMessageBox second(QMessageBox::Warning, QStringLiteral("Trailvault"), QStringLiteral("Second."),
                           QMessageBox::Ok);
        second.setWindowModality(Qt::ApplicationModal);
        BoxWatch::whenNoBox(&context, [&] {
            ran << "shows";
            second.show();
        });
        BoxWatch::whenNoBox(&context, [&] { ran << "after"; });
        box.hide();
        QTRY_COMPARE(ran, QStringList{"shows"});
        QTest::qWait(350);
        QCOMPARE(ran, QStringList{"shows"});
        second.hide();
        QTRY_COMPARE(ran, (QStringList{"shows", "after"}));
    }
};

TV_TEST(BoxWatchTest)
#include "tst_boxwatch.moc"
