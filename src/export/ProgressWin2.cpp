/*
 * A reusable message window shown while the GPS tool runs: application-modal, with a title bar
 * only, and it ignores close requests and keys, so only code hides it. instance() creates it on
 * first use; existing() lets callers hide it without creating one.
 */
#include "export/ProgressWin2.h"
#include "platform/PixelFont.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>

ProgressWin2* ProgressWin2::instance()
{
    if (!s_instance)
        s_instance = new ProgressWin2;
    return s_instance;
}

ProgressWin2* ProgressWin2::existing()
{
    return s_instance;
}

ProgressWin2::ProgressWin2()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ProgressWin2"));
    setWindowTitle(QStringLiteral("Progress"));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(303, 69);
    setFont(PixelFont::sized(PixelFont::SystemPixels));

    StaticText1 = new QLabel(QStringLiteral("Processing Request..."), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(20, 14, 263, 35);
    StaticText1->setAlignment(Qt::AlignCenter);
    StaticText1->setFont(PixelFont::sized(14));
}

ProgressWin2::~ProgressWin2()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void ProgressWin2::load(const QString& message)
{
    StaticText1->setText(message);
    show();
    raise();
    // Drawn now: the caller blocks in the tool run right after.
    repaint();
    // Lets the pending show and layout events run, user input excluded, so no click reaches the
    // windows beneath; the second repaint draws the label again after them.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
}

void ProgressWin2::closeEvent(QCloseEvent* e)
{
    // Only the transfer hides it.
    e->ignore();
}

void ProgressWin2::keyPressEvent(QKeyEvent* e)
{
    // Every key is taken, so Escape cannot reject and hide the window.
    e->accept();
}
