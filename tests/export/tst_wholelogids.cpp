#include "DialogFixture.h"
#include "common/TestRegistry.h"
#include "export/ToGPSWin.h"
#include "export/exportWin.h"

#include <QComboBox>
#include <QPushButton>
#include <QXmlStreamReader>

// Log and finder ids of another program's file, beyond the signed 32-bit
// range and below 0, imported through File > Import Caches and written out
// again by the Export dialog and by the GPS upload, each as the file gave it.
class WholeLogIdsTest : public QObject {
    Q_OBJECT
    DialogFixture f;

    // The log ids and finder ids of a written file, in file order.
    static QStringList idsIn(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QXmlStreamReader xml(&file);
        QStringList ids;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement
                && (xml.qualifiedName() == u"groundspeak:log" || xml.qualifiedName() == u"groundspeak:finder"))
                ids << xml.attributes().value(QStringLiteral("id")).toString();
        }
        return xml.hasError() ? QStringList{xml.errorString()} : ids;
    }

    static QStringList fileIds()
    {
        return {"2879926257", "4235994636", "-2", "0", "2147483647", "2147483648"};
    }

    void importFixture()
    {
        f.chooser.answers << QStringLiteral(TV_TEST_DATA "/whole_ids.gpx");
        QVERIFY(f.w->_FileImport_Action());
        QCOMPARE(f.w->geocaches.size(), 1);
        QCOMPARE(idsIn(QStringLiteral(TV_TEST_DATA "/whole_ids.gpx")), fileIds());
    }

private slots:
    void init() { f.begin(); }
    void cleanup() { f.end(); }

    void exported()
    {
        importFixture();
        const QString path = f.work.filePath("out.gpx");
        f.chooser.answers << path;
        f.w->showExportWindow();
        exportWin* d = exportWin::existing();
        QVERIFY(d && QTest::qWaitForWindowExposed(d));
        d->PopupMenu1->setCurrentIndex(2);  // "Entire Library": read from the stored row
        QTest::mouseClick(d->PushButton2, Qt::LeftButton);
        QCOMPARE(idsIn(path), fileIds());
        const ExportTest::Lint lint = ExportTest::xmllint(path, true);
        QVERIFY2(lint.ok, qPrintable(lint.output));
    }

    void sentToGps()
    {
        importFixture();
        f.w->showUploadWindow();
        ToGPSWin* d = ToGPSWin::existing();
        QVERIFY(d && QTest::qWaitForWindowExposed(d));
        QTest::mouseClick(d->PushButton2, Qt::LeftButton);
        QCOMPARE(f.notifier.beeps, 0);
        QCOMPARE(idsIn(f.copy()), fileIds());
    }
};

TV_TEST(WholeLogIdsTest)
#include "tst_wholelogids.moc"
