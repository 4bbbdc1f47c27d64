#include "common/TestRegistry.h"
#include "common/BlockPaths.h"
#include "common/LocalServices.h"

#include <QApplication>
#include <QWidget>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>

#ifdef Q_OS_UNIX
#include <signal.h>
#endif

std::vector<TestRegistry::Entry>& TestRegistry::entries()
{
    static std::vector<Entry> list;
    return list;
}

bool TestRegistry::add(const char* name, std::function<QObject*()> make)
{
    entries().push_back({name, std::move(make)});
    return true;
}

// After each test class: the windows that delete themselves on closing and
// that the tests left open or hidden are closed, and every deletion posted
// with deleteLater() that no event loop reached is run, so that the leak
// check sees only real leaks.
static void closeLeftWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->testAttribute(Qt::WA_DeleteOnClose))
            w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

#ifdef Q_OS_UNIX
// Qt Test's crash handler stays in place after the run of a class has ended,
// and the next class's handler keeps it as the program's own: a crash or a
// failed assertion there would call the one from the other again and again
// until the watchdog ended the program minutes later. Every class starts
// with the actions the program had before the first (a sanitizer's too), so
// that a crash in any class is reported and ends the program at once.
class FatalSignalActions {
public:
    FatalSignalActions()
    {
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], nullptr, &m_saved[i]);
    }
    void restore() const
    {
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], &m_saved[i], nullptr);
    }

private:
    static constexpr int kSignals[] = {SIGHUP, SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                                       SIGFPE, SIGSEGV, SIGPIPE, SIGTERM, SIGXCPU, SIGXFSZ, SIGSYS};
    struct sigaction m_saved[std::size(kSignals)];
};
#else
struct FatalSignalActions {
    void restore() const {}
};
#endif

// The tests decide their scale themselves (a screen.json with its own dpi):
// a scaled desktop's settings would turn the 1400 by 900 test screen into a
// smaller one and fail the window's checks on a sound program.
static void clearDesktopScaling()
{
    for (const char* variable :
         {"QT_FONT_DPI", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING",
          "QT_USE_PHYSICAL_DPI", "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_AUTO_SCREEN_SCALE_FACTOR",
          "QT_DEVICE_PIXEL_RATIO", "QT_WIDGETS_HIGHDPI_DOWNSCALE"})
        qunsetenv(variable);
}

// Usage: tst_area [ClassName ...] [-- qtest options]
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    clearDesktopScaling();
    // Each test program gets a home of its own: the test-mode preferences and
    // library folders live under it, and ctest runs the programs side by side.
    QTemporaryDir home;
    if (home.isValid())
        qputenv("HOME", QFile::encodeName(home.path()));
    LocalServices::pointAllAtNowhere();
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    QStringList only;
    QStringList qtestArgs{QString::fromLocal8Bit(argv[0])};
    bool passThrough = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (passThrough)
            qtestArgs << arg;
        else if (arg == QLatin1String("--"))
            passThrough = true;
        else
            only << arg;
    }

    const FatalSignalActions signalActions;
    int failures = 0;
    // A run meant for a decimal-comma locale proves nothing in another one.
    if (qEnvironmentVariableIsSet("TV_DECIMAL_COMMA") && std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
        std::fprintf(stderr, "FAIL: the locale %s is not in use (its decimal point is not a comma)\n",
                     qgetenv("LC_ALL").constData());
        ++failures;
    }
    // A class named on the command line that does not exist would pass unseen.
    for (const QString& name : only) {
        const auto& all = TestRegistry::entries();
        if (std::none_of(all.begin(), all.end(), [&](const auto& e) { return name == QLatin1String(e.name); })) {
            std::fprintf(stderr, "FAIL: no test class %s\n", qPrintable(name));
            ++failures;
        }
    }
    for (const auto& entry : TestRegistry::entries()) {
        if (!only.isEmpty() && !only.contains(QLatin1String(entry.name)))
            continue;
        signalActions.restore();
        std::unique_ptr<QObject> test(entry.make());
        failures += QTest::qExec(test.get(), qtestArgs);
        closeLeftWindows();
        BlockPaths::useWidest();
    }
    return failures == 0 ? 0 : 1;
}
