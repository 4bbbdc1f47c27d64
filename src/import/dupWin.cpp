#include "import/dupWin.h"
#include "mainwindow/MainWindowInterface.h"
#include "platform/PixelFont.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

namespace {

// Draws the system's caution icon at its top left corner.
class CautionCanvas : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this);
        p.drawPixmap(0, 0, icon.pixmap(32, 32));
    }
};

}  // namespace

dupWin* dupWin::instance()
{
    if (!s_instance)
        s_instance = new dupWin;
    return s_instance;
}

dupWin* dupWin::existing() { return s_instance; }

dupWin::dupWin() : QDialog(MainWindowInterface::currentDialogParent(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("dupWin"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Import"));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(446, 131);
    setFont(PixelFont::sized(PixelFont::SystemPixels));

    Canvas1 = new CautionCanvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(20, 14, 32, 32);

    StaticText1 = new QLabel(QStringLiteral("One or more geocaches already exist in your library. "), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setFont(PixelFont::sized(PixelFont::SystemPixels, true));
    StaticText1->setWordWrap(true);
    StaticText1->setGeometry(68, 14, 358, 23);

    StaticText2 = new QLabel(QStringLiteral("What do you want to do with them?"), this);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    StaticText2->setFont(PixelFont::sized(12));
    StaticText2->setGeometry(68, 36, 358, 20);

    const auto button = [this](const char* name, const QString& text, int left) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(left, 96, 80, 20);
        b->setAutoDefault(false);
        return b;
    };
    PushButton1 = button("PushButton1", QStringLiteral("Ignore"), 167);
    PushButton2 = button("PushButton2", QStringLiteral("Replace"), 259);
    PushButton3 = button("PushButton3", QStringLiteral("Update"), 351);
    PushButton3->setDefault(true);  // Return
    setTabOrder(PushButton1, PushButton2);
    setTabOrder(PushButton2, PushButton3);
    connect(PushButton1, &QPushButton::clicked, this, &dupWin::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &dupWin::PushButton2_Action);
    connect(PushButton3, &QPushButton::clicked, this, &dupWin::PushButton3_Action);
}

dupWin::~dupWin()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void dupWin::answer(int value)
{
    returnedValue = value;
    hide();  // ends the modal showing
}

void dupWin::PushButton1_Action() { answer(0); }
void dupWin::PushButton2_Action() { answer(1); }
void dupWin::PushButton3_Action() { answer(2); }

void dupWin::reject()
{
    // Hidden, not closed: the question reads the answer and closes it.
    answer(0);
}

void dupWin::ShowModal()
{
    // exec() would delete a window that deletes itself on close as it
    // returns; the answer is read after it, and Close() discards the window.
    setAttribute(Qt::WA_DeleteOnClose, false);
    exec();
    setAttribute(Qt::WA_DeleteOnClose, true);
}

void dupWin::Close()
{
    // The next question gets a fresh window, also before this one is deleted.
    if (s_instance == this)
        s_instance = nullptr;
    close();
}

void dupWin::closeEvent(QCloseEvent* e)
{
    // There is no close box; a close from elsewhere (the window system, the
    // program quitting) answers "Ignore".
    if (isVisible())
        returnedValue = 0;
    e->accept();
}
