// Figures for exporting a large library: with the whole library listed in
// the main window (list limit 0), the Export dialog's "Current" and "Entire
// Library" are run one after the other, each with five logs per cache. For
// each: how long after the click on "Export" the save dialog is asked for,
// the whole time, the file's size, the peak memory above the program's
// resident size just before (the peak is reset first through
// /proc/self/clear_refs), and what stays resident afterwards.
//
// Usage: bench_export_peak [caches=100000] [library file to reuse or create]
// (bench/start_to_idle.sh leaves a library of 100,000 caches with three
// logs each under its home folder.)
#include "common/ListedWindow.h"
#include "common/SyntheticLibrary.h"
#include "export/exportWin.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/MainWindow.h"
#include "platform/Database.h"
#include "platform/FileChooser.h"
#include "platform/Notifier.h"
#include "records/Global_variables.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

namespace gv = Global_variables;

namespace {

// Answers the save dialog with a path and notes when it was asked for.
class TimedChooser : public FileChooser {
public:
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&) override
    {
        askedAfterMs = clock.nsecsElapsed() / 1e6;
        return path;
    }
    QString path;
    QElapsedTimer clock;
    double askedAfterMs = -1;
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());  // no settings of the user's are touched
    QApplication app(argc, argv);
    RecordingNotifier notifier;
    Notifier::install(&notifier);
    TimedChooser chooser;
    FileChooser::install(&chooser);

    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const QString path = argc > 2 ? QString::fromLocal8Bit(argv[2]) : home.filePath(QStringLiteral("bench.rsd"));
    SyntheticLibrary::openOrBuild(path, count, 3);

    MainWindow* w = openWindowListingAll();
    std::printf("listed %d caches; resident %.0f MB, peak so far %.0f MB\n", w->listModel()->rows(),
                SyntheticLibrary::residentKb() / 1024.0, SyntheticLibrary::peakMemoryKb() / 1024.0);

    struct Case {
        const char* name;
        int from;
    };
    const Case cases[] = {{"Current", 0}, {"Entire Library", 2}};
    std::printf("%-16s %12s %10s %10s %16s %14s\n", "export", "dialog ms", "total ms", "file MB", "peak above MB",
                "kept MB");
    bool peakReset = true;
    double totals[2] = {0, 0};
    int caseIndex = 0;
    for (const Case& c : cases) {
        chooser.path = home.filePath(QStringLiteral("export.gpx"));
        QFile::remove(chooser.path);
        w->showExportWindow();
        exportWin* d = exportWin::existing();
        d->PopupMenu1->setCurrentIndex(c.from);
        d->EditField2->setText(QStringLiteral("5"));
        app.processEvents();

        const long before = SyntheticLibrary::residentKb();
        peakReset = SyntheticLibrary::resetPeak() && peakReset;
        chooser.askedAfterMs = -1;
        chooser.clock.start();
        d->PushButton2->click();
        const double total = chooser.clock.nsecsElapsed() / 1e6;
        const long peak = SyntheticLibrary::peakMemoryKb();
        app.processEvents();
        const long after = SyntheticLibrary::residentKb();
        totals[caseIndex++] = total;
        std::printf("%-16s %12.1f %10.0f %10.0f %16.0f %14.0f\n", c.name, chooser.askedAfterMs, total,
                    QFile(chooser.path).size() / 1048576.0, (peak - before) / 1024.0, (after - before) / 1024.0);
    }
    std::printf("\"Current\" / \"Entire Library\": %.2f\n", totals[0] / totals[1]);
    if (!peakReset)
        std::printf("(the peak could not be reset: the peaks above are those of the whole run)\n");
    if (!notifier.messages.isEmpty())
        std::printf("messages: %s\n", qPrintable(notifier.messages.join(QStringLiteral(" | "))));
    w->closeByProgram();
    return 0;
}
