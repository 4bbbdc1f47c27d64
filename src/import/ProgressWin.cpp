#include "import/ProgressWin.h"

#include "mainwindow/MainWindowInterface.h"
#include "platform/Contrast.h"
#include "platform/KeyNames.h"
#include "platform/PixelFont.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QShortcut>

ProgressWin* ProgressWin::instance()
{
    if (!s_instance)
        s_instance = new ProgressWin(MainWindowInterface::currentDialogParent());
    return s_instance;
}

ProgressWin* ProgressWin::existing() { return s_instance; }

ProgressWin::ProgressWin(QWidget* parent)
    : QDialog(parent, Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ProgressWin"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Progress"));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(402, 111);
    setFont(PixelFont::sized(PixelFont::SystemPixels));

    StaticText1 = new QLabel(QStringLiteral("Processing"), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(20, 13, 212, 20);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(20, 45, 362, 20);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    cancelHint = new QLabel(QStringLiteral("Press %1 to cancel").arg(KeyNames::cancelKeysText()), this);
    cancelHint->setObjectName(QStringLiteral("cancelHint"));
    cancelHint->setFont(PixelFont::sized(11));
    // A quieter line than the progress text, yet plainly readable: the
    // style's placeholder grey is too faint on the sheet's grey. A little
    // above the usual minimum, as the thin strokes of a small font are drawn
    // lighter than their colour.
    QPalette hintPalette = cancelHint->palette();
    hintPalette.setColor(QPalette::WindowText,
                         Contrast::softened(palette().color(QPalette::WindowText), palette().color(QPalette::Window),
                                            Contrast::kBodyText + 1.0));
    cancelHint->setPalette(hintPalette);
    cancelHint->setGeometry(20, 75, 362, 16);

    // The cancel keys as application shortcuts: the window system may give
    // the keyboard to the main window under the sheet, and a key meant for a
    // window the sheet blocks is dropped before any key handler sees it;
    // shortcuts are matched before that. While another modal window (the
    // duplicate question) stands over the sheet, they do not match.
    for (const QKeySequence& key : KeyNames::cancelKeys()) {
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, this, &ProgressWin::cancelKeyPressed);
    }
}

ProgressWin::~ProgressWin()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void ProgressWin::keyPressEvent(QKeyEvent* e)
{
    e->accept();
}

void ProgressWin::reject() { emit cancelKeyPressed(); }

void ProgressWin::closeEvent(QCloseEvent* e)
{
    // Only the import closes its sheet.
    if (m_closing)
        e->accept();
    else
        e->ignore();
}
