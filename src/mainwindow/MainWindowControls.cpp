// The main window's form: its 38 controls in their designed order, places,
// sizes, edge locks and initial properties, and the connection of their
// events to the window's handlers.
#include "app/Pictures.h"
#include "app/SettingsNotice.h"
#include "browser/ListCommands.h"
#include "browser/ListSorting.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/CacheListView.h"
#include "mainwindow/DisclosureTriangle.h"
#include "mainwindow/MainToolbar.h"
#include "mainwindow/MainWindow.h"

#include "details/HTMLfield.h"
#include "mainwindow/PictureCanvas.h"
#include "mainwindow/WindowTimer.h"
#include "platform/PixelFont.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

// Sizes are given in the designed pixels, as the form's places are.
QFont systemFont(int pixels, bool bold = false) { return PixelFont::sized(pixels, bold); }

// Turns a string of edge letters into EdgeLocks: each L, T, R or B sets only its own edge and any
// other character is skipped, so "LRB" sets left, right and bottom and leaves top as a fresh
// EdgeLocks has it, and "" sets none.
EdgeLocks locks(const char* which)
{
    EdgeLocks l;
    for (const char* c = which; *c; ++c) {
        switch (*c) {
        case 'L': l.left = true; break;
        case 'T': l.top = true; break;
        case 'R': l.right = true; break;
        case 'B': l.bottom = true; break;
        default: break;
        }
    }
    return l;
}

QLabel* staticText(QWidget* form, const QString& name, const QString& text, int pixels,
                   Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    // The form is the label's parent, so Qt deletes the label with the form.
    auto* label = new QLabel(text, form);
    label->setObjectName(name);
    label->setFont(systemFont(pixels));
    label->setAlignment(align);
    // Names from files and pages are shown as written, never as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Builds a one-pixel plain rule, vertical or horizontal; with a plain shadow the frame draws in
// its foreground role, here set to the palette's Mid colour.
QFrame* separator(QWidget* form, const QString& name, bool vertical)
{
    auto* line = new QFrame(form);
    line->setObjectName(name);
    line->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(1);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

// Given rows, the first is made current ("All" for the found, distance and direction popups);
// given none, as for locationPopup, the box has no current row.
QComboBox* popupMenu(QWidget* form, const QString& name, const QStringList& rows)
{
    auto* popup = new QComboBox(form);
    popup->setObjectName(name);
    popup->setFont(systemFont(12));
    popup->addItems(rows);
    if (!rows.isEmpty())
        popup->setCurrentIndex(0);
    return popup;
}

// The caption is bold at 12 pixels with no padding, so one character fits the 20 by 18 buttons;
// taking no keyboard focus, a click leaves the focus where it was.
QPushButton* bevelButton(QWidget* form, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, form);
    b->setObjectName(name);
    b->setFont(systemFont(12, true));
    b->setFocusPolicy(Qt::NoFocus);
    b->setFlat(false);
    b->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));
    return b;
}

}  // namespace

void MainWindow::_CreateControls0()
{
    QWidget* f = m_form;
    // Registers a control with m_layout at its designed rectangle (x, y, width, height) and the
    // edge locks parsed from the letters; the timers and the toolbar have no place on the form and
    // go in with addWithoutRect instead.
    auto place = [&](QWidget* w, int x, int y, int width, int height, const char* lock) {
        m_layout.add(w, QRect(x, y, width, height), locks(lock));
    };

    // 1
    Placard1 = new QFrame(f);
    Placard1->setObjectName(QStringLiteral("Placard1"));
    Placard1->setFrameShape(QFrame::StyledPanel);
    Placard1->setAutoFillBackground(true);
    // Starting at x -1 and 994 wide, the placard reaches one pixel past the form's left edge and
    // two past its 991-pixel width, so its side borders are not seen; the LRB locks keep it along
    // the bottom at any width.
    place(Placard1, -1, 445, 994, 23, "LRB");
    // 2
    StaticText10 = staticText(f, QStringLiteral("StaticText10"), QStringLiteral("0 Caches"), 11, Qt::AlignCenter);
    // The count text spans the whole status bar, centred; connectControls hands it to m_list.
    place(StaticText10, 0, 446, 991, 18, "LRB");
    // 3, 4
    BevelButton1 = bevelButton(f, QStringLiteral("BevelButton1"), QStringLiteral("+"));
    // Both buttons lock only to the bottom, so they keep their x at the foot of the sidebar, "-"
    // at 96 just left of "+" at 118.
    place(BevelButton1, 118, 447, 20, 18, "B");
    BevelButton2 = bevelButton(f, QStringLiteral("BevelButton2"), QStringLiteral("-"));
    // "-" starts disabled; connectControls hands it to m_sidebar together with CacheListbox.
    BevelButton2->setEnabled(false);
    place(BevelButton2, 96, 447, 20, 18, "B");
    // 5
    Separator2 = separator(f, QStringLiteral("Separator2"), true);
    // This rule starts hidden.
    Separator2->setVisible(false);
    place(Separator2, 990, 6, 4, 453, "TRB");
    // 6
    SearchField = new QLineEdit(f);
    SearchField->setObjectName(QStringLiteral("SearchField"));
    SearchField->setFont(systemFont(12));
    // connectControls also installs the window as this field's event filter.
    SearchField->setClearButtonEnabled(true);
    place(SearchField, 70, 11, 237, 22, "L");
    // 7
    Listbox1 = new CacheListView(f);
    Listbox1->setObjectName(QStringLiteral("Listbox1"));
    Listbox1->setFont(systemFont(11));
    Listbox1->header()->setFont(systemFont(11));
    // The designed widths, less tight where this system's texts need more:
    // "Found" beside the sort arrow, the longest distance ("20037.5 km") and
    // the 65-pixel star pictures with a pixel to spare; "Name" gives the room.
    Listbox1->setColumnWidths({50, -1, 70, 70, 45, 70, 70});
    // The list starts sorted by the name column, ascending.
    Listbox1->sortByColumn(CacheListModel::NameColumn, Qt::AscendingOrder);
    // The list fills the area between the sidebar, which ends at x 138, and Separator1 at 680, and
    // from y 74 down to the placard at 445 (74 + 371); locked on all four edges.
    place(Listbox1, 138, 74, 543, 371, "LTRB");
    // 8
    Timer2 = new WindowTimer(this, 500, WindowTimer::ModeMultiple);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    // The timer's parent is the window, not the form, and it has no rectangle to place.
    m_layout.addWithoutRect(Timer2);
    // 9
    StaticText1 = staticText(f, QStringLiteral("StaticText1"), QStringLiteral("Search:"), 12);
    // An empty lock string locks no edge, so the label keeps its designed place.
    place(StaticText1, 12, 13, 64, 20, "");
    // 10
    DisclosureTriangle1 = new DisclosureTriangle(f);
    DisclosureTriangle1->setObjectName(QStringLiteral("DisclosureTriangle1"));
    DisclosureTriangle1->setToolTip(QStringLiteral("Click to show/hide cache information."));
    // Locked to the right edge only, it sits just above the list's right end.
    place(DisclosureTriangle1, 660, 50, 18, 18, "R");
    // 11, 12
    StaticText2 = staticText(f, QStringLiteral("StaticText2"), QStringLiteral("Description:"), 12);
    place(StaticText2, 697, 140, 101, 20, "R");
    StaticText3 = staticText(f, QStringLiteral("StaticText3"), QStringLiteral("Hint"), 12);
    // The "Hint" label, its triangle and the hint view all lock to the right and bottom, so they
    // move together when the window grows.
    place(StaticText3, 717, 335, 101, 20, "RB");
    // 13
    Timer1 = new WindowTimer(this, 100, WindowTimer::ModeOff);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    m_layout.addWithoutRect(Timer1);
    // 14, 15, 16
    currentLocationField = new QLineEdit(f);
    currentLocationField->setObjectName(QStringLiteral("currentLocationField"));
    currentLocationField->setFont(systemFont(12));
    place(currentLocationField, 100, 43, 207, 22, "");
    StaticText4 = staticText(f, QStringLiteral("StaticText4"), QStringLiteral("Location:"), 12);
    place(StaticText4, 12, 44, 64, 20, "");
    StaticText9 = staticText(f, QStringLiteral("StaticText9"), QStringLiteral("(No Selection)"), 12,
                             Qt::AlignLeft | Qt::AlignTop);
    // Two lines at most (position, then state and country), each cut to the
    // label's width by the details panel.
    place(StaticText9, 740, 13, 212, 40, "R");
    // 17
    HintView = new QPlainTextEdit(f);
    HintView->setObjectName(QStringLiteral("HintView"));
    HintView->setFont(systemFont(11));
    HintView->setReadOnly(true);
    HintView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    HintView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves the focus on instead of typing a tab, so the hint view keeps its place in the
    // focus chain set below.
    HintView->setTabChangesFocus(true);
    // The view ends at y 434 (357 + 77), above the placard.
    place(HintView, 697, 357, 281, 77, "RB");
    // 18
    foundPopup = popupMenu(f, QStringLiteral("foundPopup"),
                           {QStringLiteral("All"), QStringLiteral("Not Found"), QStringLiteral("Found"),
                            QStringLiteral("Travel Bugs"), QStringLiteral("Traditional Cache"),
                            QStringLiteral("Multi-Cache"), QStringLiteral("Mystery Cache")});
    // Seven rows, with "All" current.
    place(foundPopup, 319, 13, 143, 20, "");
    // 19: shows a cache's description; read-only as the renderer leaves it.
    DescriptionInfo = new HTMLfield(f);
    DescriptionInfo->setObjectName(QStringLiteral("DescriptionInfo"));
    {
        const QFont geneva = PixelFont::family(QStringLiteral("DejaVu Sans"), 11);
        // The description field takes an 11-pixel DejaVu Sans font, not the system font the
        // helpers give.
        DescriptionInfo->setFont(geneva);
    }
    // Locked to top and bottom, it grows in height with the window, from y 164 to just above the
    // Hint row at 335.
    place(DescriptionInfo, 697, 164, 281, 163, "TRB");
    // 20
    myMainToolbar = new MainToolbar(this);
    // The toolbar belongs to the window's top toolbar area rather than to the form; its height is
    // added in the resize below.
    addToolBar(Qt::TopToolBarArea, myMainToolbar);
    m_layout.addWithoutRect(myMainToolbar);
    // 21
    CacheListbox = new QTreeWidget(f);
    CacheListbox->setObjectName(QStringLiteral("CacheListbox"));
    // Each row carries a second column that stays hidden, created empty by the loop below, and
    // there is no header.
    CacheListbox->setColumnCount(2);
    CacheListbox->setHeaderHidden(true);
    CacheListbox->hideColumn(1);
    CacheListbox->setRootIsDecorated(false);
    CacheListbox->setUniformRowHeights(true);
    CacheListbox->setFont(systemFont(11, true));
    CacheListbox->setSelectionMode(QAbstractItemView::SingleSelection);
    CacheListbox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    CacheListbox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows can be dragged to a new place within the tree, and a row's name is edited on a double
    // click or the platform's edit key.
    CacheListbox->setDragDropMode(QAbstractItemView::InternalMove);
    CacheListbox->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // Every row is fixed at 18 pixels, which uniformRowHeights lets the view assume for all rows.
    CacheListbox->setStyleSheet(QStringLiteral("QTreeWidget::item { height: 18px; }"));
    for (const QString& name : {QStringLiteral("Library"), QStringLiteral("Last Import")})
        new QTreeWidgetItem(CacheListbox, QStringList{name, QString()});
    // From x -1 its left border is off the form, and its 139 pixels end at x 138, where the main
    // list begins.
    place(CacheListbox, -1, 74, 139, 371, "TB");
    // 22
    updateOrderTimer = new WindowTimer(this, 100, WindowTimer::ModeOff);
    updateOrderTimer->setObjectName(QStringLiteral("updateOrderTimer"));
    m_layout.addWithoutRect(updateOrderTimer);
    // 23
    Separator1 = separator(f, QStringLiteral("Separator1"), true);
    // One pixel wide at x 680, on the main list's last pixel column (138 + 543 = 681).
    place(Separator1, 680, 0, 1, 445, "TRB");
    // 24, 25
    CacheType = new PictureCanvas(f);
    CacheType->setObjectName(QStringLiteral("CacheType"));
    // Starts with the found-cache picture, at 32 by 32.
    CacheType->setBackdrop(Pictures::cachefound());
    place(CacheType, 697, 13, 32, 32, "R");
    DisclosureTriangle2 = new DisclosureTriangle(f);
    DisclosureTriangle2->setObjectName(QStringLiteral("DisclosureTriangle2"));
    // The triangle starts open; signals are blocked while its value is set, so the change emits
    // nothing.
    DisclosureTriangle2->blockSignals(true);
    DisclosureTriangle2->setValue(true);
    DisclosureTriangle2->blockSignals(false);
    place(DisclosureTriangle2, 697, 335, 18, 18, "RB");
    // 26, 27
    distancePopup = popupMenu(f, QStringLiteral("distancePopup"), {QStringLiteral("All")});
    place(distancePopup, 368, 45, 94, 20, "");
    StaticText11 = staticText(f, QStringLiteral("StaticText11"), QStringLiteral("Within:"), 12);
    place(StaticText11, 319, 44, 47, 20, "");
    // 28
    travelBugView = new PictureCanvas(f);
    travelBugView->setObjectName(QStringLiteral("travelBugView"));
    // Starts hidden; connectControls hands it to both m_details and m_list.
    travelBugView->setVisible(false);
    place(travelBugView, 946, 13, 32, 32, "R");
    // 29
    SearchTimer = new WindowTimer(this, 500, WindowTimer::ModeOff);
    SearchTimer->setObjectName(QStringLiteral("SearchTimer"));
    // Registered like the other timers; its timeout reaches SearchTimer_Action through m_list.
    m_layout.addWithoutRect(SearchTimer);
    // 30 to 35
    // "Found:" and "Elevation:" start a little left of the design, so that a
    // found date ("Found: 30 Sep 2017") fits this system's font.
    StaticText12 = staticText(f, QStringLiteral("StaticText12"), QStringLiteral("Last Found:"), 12);
    place(StaticText12, 697, 56, 149, 20, "R");
    StaticText13 = staticText(f, QStringLiteral("StaticText13"), QStringLiteral("Placed by:"), 12);
    place(StaticText13, 697, 112, 281, 20, "R");
    StaticText15 = staticText(f, QStringLiteral("StaticText15"), QStringLiteral("Elevation:"), 12);
    // Found and Elevation form a second column at x 852, beside Last Found and Owner at 697, on
    // rows 56 and 84.
    place(StaticText15, 852, 84, 126, 20, "R");
    StaticText16 = staticText(f, QStringLiteral("StaticText16"), QStringLiteral("Found:"), 12);
    place(StaticText16, 852, 56, 126, 20, "R");
    StaticText14 = staticText(f, QStringLiteral("StaticText14"), QStringLiteral("Owner:"), 12);
    place(StaticText14, 697, 84, 149, 20, "R");
    StaticText17 = staticText(f, QStringLiteral("StaticText17"), QStringLiteral("Direction:"), 12);
    place(StaticText17, 485, 44, 65, 20, "");
    // 36
    directionPopup = popupMenu(f, QStringLiteral("directionPopup"),
                               {QStringLiteral("All"), QStringLiteral("N"), QStringLiteral("NE"), QStringLiteral("E"),
                                QStringLiteral("SE"), QStringLiteral("S"), QStringLiteral("SW"), QStringLiteral("W"),
                                QStringLiteral("NW")});
    // Nine rows: "All" and the eight compass directions.
    place(directionPopup, 551, 45, 55, 20, "");
    // 37
    Separator3 = separator(f, QStringLiteral("Separator3"), false);
    // A horizontal rule across the top of the form, starting one pixel above it so only its lower
    // part shows, locked left and right so it spans any width.
    place(Separator3, 0, -1, 993, 3, "LR");
    // 38
    locationPopup = popupMenu(f, QStringLiteral("locationPopup"), {});
    // Created with no rows, so its current index is none.
    place(locationPopup, 72, 44, 22, 20, "");

    // The status bar's texts and buttons lie on the placard.
    StaticText10->raise();
    BevelButton1->raise();
    BevelButton2->raise();

    // Keyboard focus order.
    QWidget::setTabOrder(SearchField, foundPopup);
    QWidget::setTabOrder(foundPopup, currentLocationField);
    QWidget::setTabOrder(currentLocationField, distancePopup);
    QWidget::setTabOrder(distancePopup, CacheListbox);
    QWidget::setTabOrder(CacheListbox, Listbox1);
    QWidget::setTabOrder(Listbox1, DescriptionInfo);
    QWidget::setTabOrder(DescriptionInfo, HintView);
    QWidget::setTabOrder(HintView, directionPopup);
    QWidget::setTabOrder(directionPopup, locationPopup);

    // The window's size is that of its form plus the menu bar and toolbar.
    resize(991, 466 + menuBar()->sizeHint().height() + myMainToolbar->sizeHint().height());

    // This must stay the last step, since connectControls uses every control created above.
    connectControls();
}

// Each control's events reach the window's handler named after the control
// and the event; connected only now, so that setting the designed values
// above ran no handler.
void MainWindow::connectControls()
{
    // Each subsystem gets the controls it drives: the sidebar gets the list tree, the "-" button
    // and the order timer.
    m_sidebar.attach(CacheListbox, BevelButton2, updateOrderTimer);
    // The details panel gets the description, hint, labels, pictures, the hint triangle and
    // Timer1.
    m_details.attach({DescriptionInfo, HintView, StaticText9, CacheType, StaticText12, StaticText13, StaticText14,
                      StaticText15, StaticText16, DisclosureTriangle2, StaticText3, travelBugView, Timer1});
    // The main list gets its filters, count label, toolbar, SearchTimer and travelBugView, which
    // the details panel also holds.
    m_list.attach({Listbox1, SearchField, currentLocationField, foundPopup, distancePopup, directionPopup,
                   locationPopup, StaticText10, myMainToolbar, travelBugView, SearchTimer});
    // These hooks let the details panel reach the main list's selection, look up a listed cache by
    // its code and format a position, without holding m_list.
    m_details.setHooks({[this] { return m_list.selectedCache(); },
                        [this](const QString& code) { return m_list.listedOfCode(code); },
                        [this](double latitude, double longitude) {
                            return convertToMinutesDisplay(latitude, longitude);
                        }});
    // The main list learns the sidebar's selected row, selected list id and current user list id
    // only through these hooks.
    m_list.setHooks({[this] { return m_sidebar.selectedRow(); }, [this] { return m_sidebar.selectedListId(); },
                     [this] { return m_sidebar.currentUserListId(); }});
    // Qt ends a connection when its context object is destroyed, so the lambda is not called once
    // that subsystem is gone.
    connect(BevelButton1, &QPushButton::clicked, &m_sidebar, [this] { BevelButton1_Action(); });
    connect(BevelButton2, &QPushButton::clicked, &m_sidebar, [this] { BevelButton2_Action(); });
    // The window's eventFilter sees this field's events before the field does.
    SearchField->installEventFilter(this);
    connect(SearchField, &QLineEdit::textChanged, &m_list, [this] { SearchField_TextChange(); });

    CacheListModel* model = listModel();
    // The menus are refreshed after the list handler has run, so they match the new selection.
    connect(Listbox1->selectionModel(), &QItemSelectionModel::selectionChanged, &m_list, [this] {
        Listbox1_Change();
        refreshMenus();
    });
    // A refill drops the selection without a selection signal.
    connect(model, &QAbstractItemModel::modelReset, &m_list, [this] {
        Listbox1_Change();
        refreshMenus();
    });
    // Cell actions arrive from the model with their row and column.
    connect(model, &CacheListModel::cellAction, &m_list, [this](int row, int column) { Listbox1_CellAction(row, column); });
    connect(Listbox1, &QAbstractItemView::doubleClicked, &m_list, [this] { Listbox1_DoubleClick(); });
    // The model compares rows a and b in a column through the window's handler, which writes the
    // outcome to result and returns a bool.
    model->setComparator([this](int a, int b, int column, int& result) {
        return Listbox1_CompareRows(a, b, column, result);
    });
    // The sort order for a column and direction is worked out by ListSorting from m_list.
    model->setOrderProvider([this](int column, Qt::SortOrder order) {
        return ListSorting::order(m_list, column, order);
    });
    // The view's hooks are plain callables, and whatever they return goes back to the view.
    Listbox1->onKeyDown = [this](const QString& key) { return Listbox1_KeyDown(key); };
    Listbox1->onMouseDown = [this](int x, int y) { return Listbox1_MouseDown(x, y); };
    // Gaining or losing focus also refreshes the menus.
    Listbox1->onGotFocus = [this] {
        Listbox1_GotFocus();
        refreshMenus();
    };
    Listbox1->onLostFocus = [this] {
        Listbox1_LostFocus();
        refreshMenus();
    };
    Listbox1->onCellBackgroundPaint = [this](QPainter& g, int row, int column, const QRect& cell) {
        return Listbox1_CellBackgroundPaint(g, row, column, cell);
    };
    Listbox1->onCellTextPaint = [this](QPainter& g, int row, int column, const QRect& text) {
        return Listbox1_CellTextPaint(g, row, column, text);
    };
    // A drag turns the dragged rows into mime data; a drop passes its data and its action, as an
    // int, and leaves the third argument unused.
    model->dragData = [this](const QList<int>& rows) { return Listbox1_DragRow(rows); };
    model->dropHandler = [this](const QMimeData* data, Qt::DropAction action, int) {
        return Listbox1_DropObject(data, int(action));
    };

    // A timeout that comes while the window is closing runs nothing; Timer1, updateOrderTimer and
    // SearchTimer have the same guard.
    connect(Timer2, &QTimer::timeout, &m_details, [this] {
        if (!m_closing)
            Timer2_Action();
    });
    connect(DisclosureTriangle1, &DisclosureTriangle::action, this, [this] { DisclosureTriangle1_Action(); });
    connect(Timer1, &QTimer::timeout, &m_details, [this] {
        if (!m_closing)
            Timer1_Action();
    });
    currentLocationField->installEventFilter(this);
    connect(currentLocationField, &QLineEdit::textChanged, &m_list, [this] { currentLocationField_TextChange(); });
    connect(foundPopup, &QComboBox::currentIndexChanged, &m_list, [this] { foundPopup_Change(); });
    connect(myMainToolbar, &QToolBar::actionTriggered, this, [this](QAction* item) { myMainToolbar_Action(item); });
    connect(CacheListbox, &QTreeWidget::itemSelectionChanged, &m_sidebar, [this] {
        // While m_sidebar.keepRowSelected() returns true, selection changes in the tree do not
        // reach CacheListbox_Change.
        if (!m_sidebar.keepRowSelected())
            CacheListbox_Change();
    });
    connect(CacheListbox, &QTreeWidget::itemChanged, &m_sidebar, [this](QTreeWidgetItem* item, int column) {
        // An edited item is turned into its top-level row index, which is -1 for an item that is
        // not top-level.
        CacheListbox_CellLostFocus(CacheListbox->indexOfTopLevelItem(item), column);
    });
    connect(updateOrderTimer, &QTimer::timeout, &m_sidebar, [this] {
        if (!m_closing)
            updateOrderTimer_Action();
    });
    connect(DisclosureTriangle2, &DisclosureTriangle::action, &m_details, [this] { DisclosureTriangle2_Action(); });
    connect(distancePopup, &QComboBox::currentIndexChanged, &m_list, [this] { distancePopup_Change(); });
    connect(travelBugView, &PictureCanvas::mouseDown, &m_details, [this](int x, int y) { travelBugView_MouseDown(x, y); });
    connect(travelBugView, &PictureCanvas::mouseUp, &m_details, [this](int x, int y) { travelBugView_MouseUp(x, y); });
    connect(SearchTimer, &QTimer::timeout, &m_list, [this] {
        if (!m_closing)
            SearchTimer_Action();
    });
    connect(directionPopup, &QComboBox::currentIndexChanged, &m_list, [this] { directionPopup_Change(); });
    // Unlike the other popups, this one runs its handler only on activated, a user's choice, and
    // not when code changes its current index.
    connect(locationPopup, &QComboBox::activated, &m_list, [this] { locationPopup_Change(); });
    // A cache added by hand joins the listed caches; an import's end reads
    // the list afresh.
    connect(&m_importer, &Importer::cacheTaken, &m_list, [this](const GeocacheRef& cache) { m_list.geocaches.append(cache); });
    connect(&m_importer, &Importer::importEnded, &m_list, &MainList::updateList);
    // The main list has the details panel show a cache, the Cache menu shown
    // at a contextual click and dropped files imported.
    connect(&m_list, &MainList::showCache, &m_details, &DetailsPanel::showWhenLoaded);
    connect(&m_list, &MainList::contextMenuRequested, this, &MainWindow::showCacheMenu);
    connect(&m_list, &MainList::filesDropped, this, [this](const QStringList& files, const QString& listId) {
        ListCommands::importFiles(*this, files, listId);
    });
    // The sidebar's list is shown from the main list's first row; the
    // sidebar passes the keyboard focus on to the main list, has dropped
    // files imported, and stores the main list's selected caches when they
    // are dropped on a list.
    connect(&m_sidebar, &ListSidebar::listSelected, &m_list, [this] {
        // The list scrolls back to its first row before it is refilled for the newly chosen
        // sidebar list.
        Listbox1->scrollToTop();
        m_list.updateList();
    });
    // Focus passed on from the sidebar lands on the main list.
    connect(&m_sidebar, &ListSidebar::focusPassedOn, &m_list, [this] { Listbox1->setFocus(Qt::OtherFocusReason); });
    connect(&m_sidebar, &ListSidebar::filesDropped, this, [this](const QStringList& files, const QString& listId) {
        ListCommands::importFiles(*this, files, listId);
    });
    // The sidebar reads the main list's selected caches only through this callable.
    m_sidebar.setSelectedCaches([this] { return m_list.selectedCaches(); });
    // New units or a new limit: the distances and the list follow.
    connect(&SettingsNotice::instance(), &SettingsNotice::unitsChanged, &m_list, [this] {
        // A settings change while closing is ignored.
        if (m_closing)
            return;
        // The distance popup is brought up to date before the list box is.
        m_list.updateDistancePopup();
        m_list.updateListBox();
    });
}
