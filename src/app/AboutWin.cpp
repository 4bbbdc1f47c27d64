/*
 * Builds the one About window: a fixed-size top-level window with the application picture above
 * four word-wrapped pixel-font labels, centred on the primary screen's available area. instance()
 * creates it on first request, and existing() returns it without creating one. Because closing
 * deletes the window, the destructor clears s_instance so the next request builds a fresh one.
 * Escape and the menu bar's FileClose handler both close it.
 */
#include "app/AboutWin.h"

#include "app/MenuBar1.h"
#include "app/Pictures.h"
#include "mainwindow/PictureCanvas.h"
#include "platform/KeyNames.h"
#include "platform/PixelFont.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace {
// Each label sits at a fixed rectangle inside the 300x377 window, centred horizontally and
// wrapping within that width.
QLabel* text(QWidget* parent, const QString& name, const QString& content, int pixels, bool bold, QRect place)
{
    auto* label = new QLabel(content, parent);
    label->setObjectName(name);
    label->setFont(PixelFont::sized(pixels, bold));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    label->setGeometry(place);
    return label;
}
}  // namespace

AboutWin* AboutWin::instance()
{
    if (!s_instance)
        s_instance = new AboutWin;
    return s_instance;
}

AboutWin* AboutWin::existing() { return s_instance; }

AboutWin::AboutWin() : QWidget(nullptr, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("AboutWin"));
    // Closing deletes the window, which runs the destructor and resets s_instance.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About Trailvault"));
    setFixedSize(300, 377);
    setFont(PixelFont::sized(PixelFont::SystemPixels));

    Canvas1 = new PictureCanvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(49, 21, 203, 210);
    Canvas1->setBackdrop(Pictures::appicon());
    StaticText1 = text(this, QStringLiteral("StaticText1"), QStringLiteral("Trailvault"), 18, true, {20, 233, 260, 30});
    StaticText2 = text(this, QStringLiteral("StaticText2"), QStringLiteral("v1.0"), 13, true, {70, 260, 159, 20});
    StaticText4 = text(this, QStringLiteral("StaticText4"), QStringLiteral("A personal library of geocaches."), 11,
                       false, {20, 305, 260, 20});
    StaticText3 = text(this, QStringLiteral("StaticText3"),
                       QStringLiteral("Import, browse and export your caches,\nplan trips and fill your GPS."), 11,
                       false, {20, 331, 260, 26});

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // For example, an area centred at (960, 540) puts the top-left corner at (810, 352).
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    MenuBar1::instance().installHandler(QStringLiteral("FileClose"), [this] { return _FileClose_Action(); }, this);
}

AboutWin::~AboutWin()
{
    // Unregisters this window from the shared menu bar before the pointer is cleared.
    MenuBar1::instance().removeWindow(this);
    if (s_instance == this)
        s_instance = nullptr;
}

void AboutWin::keyPressEvent(QKeyEvent* e)
{
    if (KeyNames::keyText(e) == KeyNames::Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool AboutWin::_FileClose_Action()
{
    close();
    return false;
}
