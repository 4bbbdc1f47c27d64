/*
 * Builds a top-level window holding one plain-text field and keeps that field sized to the window.
 * The constructor sizes, fonts, fills and centres the window before showing it, and the destructor
 * tells MenuBar1's instance to remove it.
 */
#include "details/CacheTextWindow.h"

#include "app/MenuBar1.h"
#include "platform/PixelFont.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScreen>

namespace {
constexpr int kWidth = 384;
constexpr int kHeight = 328;
// 328 - 314 leaves a 14-pixel strip below the field.
constexpr int kFieldHeight = 314;
}  // namespace

CacheTextWindow::CacheTextWindow(const QString& objectName, const QString& title, bool readOnly)
    : QWidget(nullptr, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                           | Qt::WindowMaximizeButtonHint | Qt::WindowTitleHint)
{
    setObjectName(objectName);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    setMinimumSize(64, 64);
    resize(kWidth, kHeight);
    setFont(PixelFont::sized(PixelFont::SystemPixels));

    EditField1 = new QPlainTextEdit(this);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    EditField1->setReadOnly(readOnly);
    EditField1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EditField1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    EditField1->setGeometry(0, 0, kWidth, kFieldHeight);

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(kWidth / 2, kHeight / 2));
    show();
}

CacheTextWindow::~CacheTextWindow() { MenuBar1::instance().removeWindow(this); }

void CacheTextWindow::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // For example, a window 500 pixels high gives a field 486 high.
    EditField1->setGeometry(0, 0, width(), qMax(0, height() - (kHeight - kFieldHeight)));
}
