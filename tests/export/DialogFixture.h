#pragma once

#include "ExportTestSupport.h"
#include "export/ProgressWin2.h"
#include "export/SerialPorts.h"
#include "export/core/GpsTool.h"
#include "import/DuplicateQuestion.h"
#include "lists/WindowFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTreeWidget>

// The program on a fresh library with the fake GPS tool, two made-up
// serial ports and the duplicate question scripted.
struct DialogFixture : WindowFixture {
    QTemporaryDir work;
    ScriptedDuplicateQuestion question;

    void begin()
    {
        start();
        GpsTool::setToolPath(QStringLiteral(TV_TEST_DATA "/fake-gpsbabel"));
        SerialPorts::setProvider([] {
            return QList<SerialPorts::Port>{{QStringLiteral("ttyS0"), QStringLiteral("/dev/ttyS0")},
                                            {QStringLiteral("ttyUSB0"), QStringLiteral("/dev/ttyUSB0")}};
        });
        DuplicateQuestion::install(&question);
        qputenv("FAKE_GPSBABEL_LOG", log().toLocal8Bit());
        qputenv("FAKE_GPSBABEL_COPY", copy().toLocal8Bit());
        qputenv("FAKE_GPSBABEL_GPX", QByteArray(TV_TEST_DATA "/receiver.gpx"));
        mode("upload");
    }
    void end()
    {
        DuplicateQuestion::install(nullptr);
        SerialPorts::setProvider({});
        GpsTool::setToolPath(QString());
        stop();
        flushDeletes();
    }

    void mode(const char* m) { qputenv("FAKE_GPSBABEL_MODE", m); }
    QString log() const { return work.filePath(QStringLiteral("args.txt")); }
    QString copy() const { return work.filePath(QStringLiteral("sent.gpx")); }

    // The arguments of the last run of the fake tool.
    QStringList arguments() const
    {
        QString text = ExportTest::readText(log());
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }

    // A user list shown in the sidebar.
    void addSidebarList(const QString& name, const QString& id)
    {
        w->CacheListbox->addTopLevelItem(new QTreeWidgetItem(QStringList{name, id}));
    }

    // The GC codes of a written file, in file order.
    static QStringList codesIn(const QString& path)
    {
        const QString text = ExportTest::readText(path);
        QStringList codes;
        const QRegularExpression re(QStringLiteral("<name>(GC[^<]*)</name>"));
        for (auto it = re.globalMatch(text); it.hasNext();)
            codes << it.next().captured(1);
        return codes;
    }
};
