/*
 * Each row of the first test opens one window through a stored function and walks the controls
 * that belong to it. Every font must be set in pixels. Each visible label, button or pop-up menu
 * is measured against the room its layout gives it: for its current text, for each of its items,
 * and for any longer texts listed for it by object name. The second test finds single controls by
 * name and compares the pixel size their font really resolves to with the designed size. Before
 * each row the fixture sets up a home, creates a database there and launches the application; it
 * tears everything down after the row.
 */
#include "app/AboutWin.h"
#include "app/PrefWin.h"
#include "app/ShellFixture.h"
#include "common/TestRegistry.h"
#include "export/FromGPSWin.h"
#include "export/ProgressWin2.h"
#include "export/ToGPSWin.h"
#include "export/exportWin.h"
#include "import/ProgressWin.h"
#include "import/addWin.h"
#include "import/dupWin.h"
#include "map/mapWin.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <functional>

namespace gv = Global_variables;

using WindowOpener = std::function<QWidget*()>;
// Needed so that QTest::addColumn and QFETCH can carry an Opener as a column value.
Q_DECLARE_METATYPE(WindowOpener)

// What the windows' texts look like to the user: fonts sized in pixels, as
// the windows are designed (so a text has the same size whatever the
// screen's dots per inch or the desktop's font setting), and every label
// and button of a fixed size large enough for the longest text it shows.
class WindowTextsTest : public QObject {
    Q_OBJECT
    ShellFixture f;

    using Opener = WindowOpener;

    // Shows the main window that the launched application already holds and returns it for
    // measuring; this relies on init having launched first.
    static QWidget* openMain()
    {
        MainWindow* w = MainWindow::existing();
        w->show();
        return w;
    }

    // Builds the failure message and names the control by object name, or by class when it has
    // none, e.g. StaticText10 "12345 Caches, 12345 Selected": needs 180 pixels, has 150.
    static QString why(const QWidget* w, const QString& text, int needed, int has)
    {
        return QStringLiteral("%1 \"%2\": needs %3 pixels, has %4")
            .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName(), text)
            .arg(needed)
            .arg(has);
    }

    // The room a text needs in a control of the kind given, beside the text itself.
    static int textRoom(const QWidget* w, const QString& text)
    {
        // Measured in the control's own font, which the test separately requires to be sized in
        // pixels.
        const QFontMetrics metrics(w->font());
        // Radio buttons and check boxes are taken at the width of their whole size hint, which
        // includes the indicator and its spacing, rather than by the text passed in.
        if (qobject_cast<const QRadioButton*>(w) || qobject_cast<const QCheckBox*>(w))
            return static_cast<const QAbstractButton*>(w)->sizeHint().width();
        // Any other button needs the advance of its text plus 4 pixels.
        if (qobject_cast<const QAbstractButton*>(w))
            return metrics.horizontalAdvance(text) + 4;
        int widest = 0;  // a label of several lines needs its widest
        // For example, the two lines of the position label are measured separately, and the longer
        // one counts.
        for (const QString& line : text.split(QLatin1Char('\n')))
            widest = qMax(widest, metrics.horizontalAdvance(line));
        return widest;
    }

private slots:
    void init()
    {
        // The order for each row is the fixture first, then a database file in the fixture's home,
        // then the launch.
        f.setUp();
        gv::createDatabase(f.pathInHome(QStringLiteral("lib.rsd")));
        f.launch();
    }
    // Runs after every row and undoes what setUp did.
    void cleanup() { f.tearDown(); }

    void windows_data()
    {
        QTest::addColumn<Opener>("open");
        // Texts a control shows later, longer than its first one: object name, text.
        QTest::addColumn<QStringList>("longest");
        // Long values for the count, the dates, the elevation and the two-line position, so the
        // main window's status labels are checked for room for them as well.
        QTest::newRow("main window") << Opener(openMain)
                                     << QStringList{"StaticText10", "12345 Caches, 12345 Selected",
                                                    "StaticText12", "Last Found: 30 Sep 2017",
                                                    "StaticText16", "Found: 30 Sep 2017",
                                                    "StaticText15", "Elevation: 8848.86",
                                                    "StaticText9", "N 47° 59.999  W 122° 59.999\nBritish Columbia, Canada"};
        QTest::newRow("About") << Opener([] { AboutWin* w = AboutWin::instance(); w->show(); return w; })
                               << QStringList();
        QTest::newRow("Preferences") << Opener([] { PrefWin* w = PrefWin::instance(); w->show(); return w; })
                                     << QStringList();
        QTest::newRow("Add") << Opener([] { addWin* w = addWin::instance(); w->show(); return w; }) << QStringList();
        QTest::newRow("duplicates") << Opener([] { dupWin* w = dupWin::instance(); w->show(); return w; })
                                    << QStringList();
        QTest::newRow("import progress") << Opener([] { ProgressWin* w = ProgressWin::instance(); w->show(); return w; })
                                         << QStringList{"StaticText1", "Importing GPX File"};
        QTest::newRow("GPS progress")
            << Opener([] { ProgressWin2* w = ProgressWin2::instance(); w->show(); return w; })
            << QStringList{"StaticText1", "Processing Request..."};
        QTest::newRow("Export") << Opener([] { exportWin* w = exportWin::instance(); w->show(); return w; })
                                << QStringList();
        // The GPS windows and the map are opened through Load rather than show, and the window
        // returned is then waited on like the others.
        QTest::newRow("Upload to GPS") << Opener([] { ToGPSWin* w = ToGPSWin::instance(); w->Load(); return w; })
                                       << QStringList();
        QTest::newRow("Download from GPS") << Opener([] { FromGPSWin* w = FromGPSWin::instance(); w->Load(); return w; })
                                           << QStringList();
        QTest::newRow("map") << Opener([] {
            mapWin* w = mapWin::instance();
            w->Load();
            return w;
        }) << QStringList{"infoText2", "Difficulty: 4.5", "infoText3", "Terrain: 4.5"};
    }
    void windows()
    {
        QFETCH(Opener, open);
        QFETCH(QStringList, longest);
        QWidget* window = open();
        QVERIFY(window);
        // Waits until the window is on screen, so the layouts have given each control its final
        // geometry before contentsRect is read.
        QVERIFY(QTest::qWaitForWindowExposed(window));

        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        // The window itself is included, so its own font must also be sized in pixels.
        widgets.prepend(window);
        for (QWidget* w : widgets) {
            // Menus, and children that are top-level windows of their own, are skipped; only this
            // window's controls count.
            if (qobject_cast<QMenu*>(w) || w->window() != window)
                continue;
            // Sized in pixels, never in points.
            QVERIFY2(w->font().pixelSize() > 0, qPrintable(w->objectName() + QStringLiteral(" is sized in points")));
            // The font rule also covers hidden controls; only the measurements below need the
            // control to be visible.
            if (!w->isVisibleTo(window))
                continue;

            QStringList texts;
            bool wraps = false;
            if (auto* label = qobject_cast<QLabel*>(w)) {
                // Empty, rich-text and picture labels have no plain text to measure; a non-zero
                // cache key means a pixmap is set.
                if (label->text().isEmpty() || label->textFormat() == Qt::RichText || label->pixmap().cacheKey())
                    continue;
                wraps = label->wordWrap();
                texts << label->text();
            } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                // Buttons without a parent and buttons on a toolbar are left out.
                if (button->text().isEmpty() || !button->parentWidget()
                    || button->parentWidget()->inherits("QToolBar"))
                    continue;
                // An '&' only marks the shortcut letter and takes no room.
                texts << button->text().remove(QLatin1Char('&'));
            } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
                if (combo->currentIndex() < 0)
                    continue;  // a menu shown as its arrow alone
                // Every item is measured, because any of them can become the one shown.
                for (int i = 0; i < combo->count(); ++i)
                    texts << combo->itemText(i);
            } else {
                continue;
            }
            // Steps over the list two entries at a time; the condition i + 1 < size keeps an odd
            // last entry from being read as a name without a text.
            for (int i = 0; i + 1 < longest.size(); i += 2)
                if (w->objectName() == longest.at(i))
                    texts << longest.at(i + 1);

            for (const QString& text : texts) {
                if (auto* combo = qobject_cast<QComboBox*>(w)) {
                    // The closed pop-up menu shows the chosen row beside its arrow.
                    QStyleOptionComboBox opt;
                    opt.initFrom(combo);
                    // The edit field is the part of the box beside the arrow, as the style lays it
                    // out, and each item must fit its width.
                    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                                       QStyle::SC_ComboBoxEditField, combo);
                    const int needed = QFontMetrics(combo->font()).horizontalAdvance(text);
                    QVERIFY2(field.width() >= needed, qPrintable(why(w, text, needed, field.width())));
                    continue;
                }
                const QRect room = w->contentsRect();
                if (wraps) {
                    auto* label = static_cast<QLabel*>(w);
                    // A wrapping label grows down instead of across. It is given the text for a
                    // moment, asked for its height at the present width, and then given back what
                    // it showed, so the window is left as it was.
                    const QString shown = label->text();
                    label->setText(text);
                    const int height = label->heightForWidth(room.width());
                    label->setText(shown);
                    QVERIFY2(height <= room.height(), qPrintable(why(w, text, height, room.height()) + " (height)"));
                    continue;
                }
                // The width check uses the same rule as textRoom for the kind of control.
                const int needed = textRoom(w, text);
                QVERIFY2(needed <= room.width(), qPrintable(why(w, text, needed, room.width())));
                // A text of n lines needs n line heights, e.g. the two-line position needs twice
                // the font's height; 2 pixels of slack are allowed.
                const int lines = int(text.count(QLatin1Char('\n'))) + 1;
                const int height = QFontMetrics(w->font()).height() * lines;
                QVERIFY2(height <= room.height() + 2, qPrintable(why(w, text, height, room.height()) + " (height)"));
            }
        }
    }

    // The sizes the windows are designed with, as the fonts really come out.
    void designedSizes_data()
    {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("pixels");
        // One opener for the map, shared by the rows that use it.
        const Opener map = [] {
            mapWin* w = mapWin::instance();
            w->Load();
            return w;
        };
        // Each row names a window, a control by object name, and the pixel size that control's
        // font must come out at.
        QTest::newRow("main list") << Opener(openMain) << "Listbox1" << 11;
        QTest::newRow("search field") << Opener(openMain) << "SearchField" << 12;
        QTest::newRow("sidebar") << Opener(openMain) << "CacheListbox" << 11;
        QTest::newRow("cache count") << Opener(openMain) << "StaticText10" << 11;
        QTest::newRow("map status") << map << "infoText3" << 12;
        QTest::newRow("About title") << Opener([] { AboutWin* w = AboutWin::instance(); w->show(); return w; })
                                     << "StaticText1" << 18;
        QTest::newRow("GPS progress")
            << Opener([] { ProgressWin2* w = ProgressWin2::instance(); w->show(); return w; }) << "StaticText1" << 14;
        QTest::newRow("duplicates question") << Opener([] { dupWin* w = dupWin::instance(); w->show(); return w; })
                                             << "StaticText2" << 12;
    }
    void designedSizes()
    {
        QFETCH(Opener, open);
        QFETCH(QString, control);
        QFETCH(int, pixels);
        QWidget* window = open();
        QWidget* w = window->findChild<QWidget*>(control);
        QVERIFY(w);
        // QFontInfo reports the size the font really resolved to, which can differ from the size
        // that was asked for.
        QCOMPARE(QFontInfo(w->font()).pixelSize(), pixels);
    }
};

TV_TEST(WindowTextsTest)
#include "tst_windowtexts.moc"
