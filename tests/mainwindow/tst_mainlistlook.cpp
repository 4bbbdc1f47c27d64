#include "app/Pictures.h"
#include "app/ShellFixture.h"
#include "browser/core/ListPaint.h"
#include "common/TestLibrary.h"
#include "common/TestRegistry.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/CacheListView.h"

#include "browser/core/CacheListTable.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <functional>

namespace gv = Global_variables;

// How the main list looks to the user: what its rows and headings show
// must fit the columns they are drawn in, and a selected row stays legible.
class MainListLookTest : public QObject {
    Q_OBJECT
    ShellFixture f;

    MainWindow* openWindow(const std::function<void()>& more = {})
    {
        gv::createDatabase(f.pathInHome(QStringLiteral("lib.rsd")));
        for (const FixtureCache& fc : kFixtureCaches)
            gv::theDatabase->insertRecord(QStringLiteral("geocaches"), makeFixtureCache(fc)->write());
        if (more)
            more();
        gv::currentLocation = QString::fromUtf8("N 47° 30  W 122° 0");
        MainWindow::setOpeningDeferred(true);
        MainWindow* w = MainWindow::instance();
        MainWindow::setOpeningDeferred(false);
        w->openWindow();
        w->show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(w)); }();
        return w;
    }

    static int rowOf(MainWindow* w, const char* code)
    {
        for (int row = 0; row < w->listModel()->rows(); ++row)
            if (w->listModel()->cell(row, CacheListModel::CodeColumn) == QLatin1String(code))
                return row;
        return -1;
    }

    // What the user sees of the list, one image pixel per window pixel.
    static QImage shot(QWidget* widget)
    {
        QImage image(widget->size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        widget->render(&image);
        return image;
    }

private slots:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    // The rating pictures show whole in both rating columns, the last of
    // the five stars included, selected or not.
    void starPicturesShowWhole_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("selected");
        QTest::newRow("difficulty") << int(CacheListModel::DifficultyColumn) << false;
        QTest::newRow("terrain") << int(CacheListModel::TerrainColumn) << false;
        QTest::newRow("terrain, selected") << int(CacheListModel::TerrainColumn) << true;
    }
    void starPicturesShowWhole()
    {
        QFETCH(int, column);
        QFETCH(bool, selected);
        MainWindow* w = openWindow();
        const int row = rowOf(w, "GC3");  // difficulty 5, terrain 4.5
        if (selected)
            w->setRowSelected(row, true);
        const QString text = w->listModel()->cell(row, column);
        const QImage stars = Pictures::byFileName(ListPaint::starPictureName(text) + QStringLiteral(".png")).toImage();
        QVERIFY(!stars.isNull());
        QTRY_VERIFY(w->Listbox1->viewport()->isVisible());
        const QImage image = shot(w->Listbox1->viewport());
        const QRect cell = w->Listbox1->visualRect(w->listModel()->index(row, column));
        // A pixel to spare on either side, so no edge of the cell eats a star's point.
        QVERIFY2(cell.width() >= stars.width() + 2, qPrintable(QStringLiteral("cell %1 wide").arg(cell.width())));
        QVERIFY(cell.right() < w->Listbox1->viewport()->width());
        // Every opaque pixel of the picture is on the screen where the cell centres it.
        const QPoint origin = cell.topLeft() + ListPaint::centredOrigin(cell.size(), stars.size());
        const QImage drawn = image.copy(QRect(origin, stars.size()));
        const QImage opaque = stars.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < stars.height(); ++y)
            for (int x = 0; x < stars.width(); ++x)
                if (qAlpha(opaque.pixel(x, y)) == 255)
                    QCOMPARE(QColor(drawn.pixel(x, y)), QColor(opaque.pixel(x, y)));
    }

    // The text of a selected row is drawn in the highlighted-text colour on
    // the blue bar, as the sidebar draws its selected row.
    void selectedRowTextIsLegible()
    {
        MainWindow* w = openWindow();
        const int row = rowOf(w, "GC2");
        w->setRowSelected(row, true);
        const QImage image = shot(w->Listbox1->viewport());
        const QRect cell = w->Listbox1->visualRect(w->listModel()->index(row, CacheListModel::CodeColumn));
        QVERIFY(w->Listbox1->palette().color(QPalette::HighlightedText).lightness() > 200);
        int dark = 0, light = 0;
        for (int y = cell.top(); y < cell.bottom() - 1; ++y) {  // the bar, not the 2 pixels under it
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const int lightness = QColor(image.pixel(x, y)).lightness();
                dark += lightness < 60;
                light += lightness > 200;
            }
        }
        QCOMPARE(dark, 0);
        QVERIFY(light > 10);
    }

    // The "Found" box sits in the middle of its centred column, and a click
    // there ticks it.
    void foundBoxIsCentred()
    {
        MainWindow* w = openWindow();
        const int row = rowOf(w, "GC1");
        const QModelIndex index = w->listModel()->index(row, CacheListModel::FoundColumn);
        QCOMPARE(index.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        const QRect cell = w->Listbox1->visualRect(index);
        const QImage image = shot(w->Listbox1->viewport());
        // The box's outline is as far from the cell's left edge as from its right.
        int left = -1, right = -1;
        const int y = cell.center().y();
        const QColor background(image.pixel(cell.left() + 1, y));
        for (int x = cell.left(); x <= cell.right(); ++x) {
            if (QColor(image.pixel(x, y)) != background) {
                if (left < 0)
                    left = x;
                right = x;
            }
        }
        QVERIFY(left >= 0);
        QVERIFY2(qAbs((left - cell.left()) - (cell.right() - right)) <= 2,
                 qPrintable(QStringLiteral("box from %1 to %2 in %3..%4").arg(left).arg(right).arg(cell.left()).arg(cell.right())));
        QTest::mouseClick(w->Listbox1->viewport(), Qt::LeftButton, {}, cell.center());
        QTRY_COMPARE(index.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    }

    // The longest text a fixed-width column can hold shows whole, with the
    // three pixels of padding the list keeps at each side of a left-aligned
    // text.
    void longestCellTextsFit_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::newRow("GC Code") << int(CacheListModel::CodeColumn) << "GCZZZZZ";
        QTest::newRow("Distance, miles") << int(CacheListModel::DistanceColumn) << "12450.7 mi";
        QTest::newRow("Distance, km") << int(CacheListModel::DistanceColumn) << "20037.5 km";
        QTest::newRow("Size") << int(CacheListModel::SizeColumn) << "Regular";
    }
    void longestCellTextsFit()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        MainWindow* w = openWindow();
        w->listModel()->setCell(0, column, text);
        QStyleOptionViewItem opt;
        opt.initFrom(w->Listbox1);
        opt.rect = w->Listbox1->visualRect(w->listModel()->index(0, column));
        opt.features |= QStyleOptionViewItem::HasDisplay;
        opt.text = text;
        opt.font = w->Listbox1->font();
        opt.fontMetrics = QFontMetrics(opt.font);
        opt.displayAlignment = Qt::AlignCenter;
        const QRect textRect = w->Listbox1->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, w->Listbox1);
        const int padding = column == CacheListModel::CodeColumn ? 3 : 0;
        const int needed = opt.fontMetrics.horizontalAdvance(text) + 2 * padding;
        QVERIFY2(textRect.width() >= needed,
                 qPrintable(QStringLiteral("\"%1\" needs %2 pixels, has %3").arg(text).arg(needed).arg(textRect.width())));
    }

    // A code or name longer than its column ends in "…" a few pixels inside
    // its cell, clear of the next column, and the cell's tooltip (through
    // the view, as the mouse rests on it) holds the whole text.
    void cutCellsShowWholeInATooltip_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::newRow("GC Code") << int(CacheListModel::CodeColumn) << "GCOCDDD2-1";
        QTest::newRow("Name") << int(CacheListModel::NameColumn) << "Cache at the end of the long and winding road "
                                                                    "behind the old mill by the river";
    }
    void cutCellsShowWholeInATooltip()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        MainWindow* w = openWindow([] {
            auto cache = std::make_shared<Geocache>(QStringLiteral("Cache at the end of the long and winding road "
                                                                   "behind the old mill by the river"),
                                                    QStringLiteral("GCOCDDD2-1"), 2, 1, 1);
            gv::theDatabase->insertRecord(QStringLiteral("geocaches"), cache->write());
        });
        const int row = rowOf(w, "GCOCDDD2-1");
        QVERIFY(row >= 0);
        const QModelIndex index = w->listModel()->index(row, column);
        QTRY_VERIFY(w->Listbox1->viewport()->isVisible());
        const QRect cell = w->Listbox1->visualRect(index);
        QVERIFY(QFontMetrics(w->Listbox1->font()).horizontalAdvance(text) > cell.width());

        // Nothing but the background in the two pixels at each side of the
        // cell (the row picture at the name's left aside).
        const QImage image = shot(w->Listbox1->viewport());
        const QRgb background = image.pixel(cell.right(), cell.top());
        QList<int> edges{cell.right() - 1, cell.right()};
        if (column == CacheListModel::CodeColumn)
            edges << cell.left() << cell.left() + 1;
        for (int y = cell.top(); y < cell.bottom() - 1; ++y)
            for (int x : edges)
                QVERIFY2(image.pixel(x, y) == background, qPrintable(QStringLiteral("text at %1,%2").arg(x).arg(y)));

        QHelpEvent help(QEvent::ToolTip, cell.center(), w->Listbox1->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(w->Listbox1->viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), text);
        QToolTip::hideText();
    }

    // A long list name in the sidebar shows whole in its row's tooltip.
    void longListNameShowsWholeInATooltip()
    {
        const QString name = QStringLiteral("Caches to look for on the long walk along the river in spring");
        MainWindow* w = openWindow([&name] {
            const std::optional<CacheListRow> list = CacheListTable::newCachList(*gv::theDatabase);
            QVERIFY(list);
            QVERIFY(CacheListTable::renameList(*gv::theDatabase, list->id, name));
        });
        QTreeWidgetItem* item = w->CacheListbox->topLevelItem(2);
        QVERIFY(item);
        QCOMPARE(item->text(0), name);
        const QRect row = w->CacheListbox->visualItemRect(item);
        QVERIFY(QFontMetrics(w->CacheListbox->font()).horizontalAdvance(name) > row.width());
        QHelpEvent help(QEvent::ToolTip, row.center(), w->CacheListbox->viewport()->mapToGlobal(row.center()));
        QApplication::sendEvent(w->CacheListbox->viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), name);
        QToolTip::hideText();
    }

    // A heading shows its whole caption with the sort arrow beside it.
    void headingsFitWhenSorted_data()
    {
        QTest::addColumn<int>("column");
        for (int c = 0; c < CacheListModel::VisibleColumns; ++c)
            QTest::newRow(qPrintable(QString::number(c))) << c;
    }
    void headingsFitWhenSorted()
    {
        QFETCH(int, column);
        MainWindow* w = openWindow();
        QHeaderView* header = w->Listbox1->header();
        w->Listbox1->sortByColumn(column, Qt::AscendingOrder);
        QStyleOptionHeader opt;
        opt.initFrom(header);
        opt.section = column;
        opt.text = w->listModel()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        opt.sortIndicator = QStyleOptionHeader::SortDown;
        opt.orientation = Qt::Horizontal;
        opt.state |= QStyle::State_Horizontal;
        opt.rect = QRect(header->sectionViewportPosition(column), 0, header->sectionSize(column), header->height());
        const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, header);
        const int textWidth = QFontMetrics(header->font()).horizontalAdvance(opt.text);
        QVERIFY2(label.width() >= textWidth,
                 qPrintable(QStringLiteral("\"%1\" needs %2 pixels, has %3").arg(opt.text).arg(textWidth).arg(label.width())));
    }
};

TV_TEST(MainListLookTest)
#include "tst_mainlistlook.moc"
