#include "import/ImportSheet.h"

#include "import/ProgressWin.h"
#include "import/dupWin.h"
#include "platform/KeyNames.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QShortcut>
#include <QWindow>
#include <cmath>

namespace {

// How often the import lets the event loop run: the sheet is drawn and the
// cancel key seen at this pace rather than after every one of perhaps
// 100,000 waypoints.
constexpr qint64 kEventsEveryMs = 50;

bool isInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

}  // namespace

ImportSheet::ImportSheet()
{
    qApp->installEventFilter(this);
}

ImportSheet::~ImportSheet()
{
    qApp->removeEventFilter(this);
    if (m_sheet)
        closeProgress();
}

bool ImportSheet::isCancelKey(const QKeyEvent* e)
{
    return KeyNames::isCancelKey(e);
}

namespace {

// The widget an event is meant for: window-system events (keys, clicks,
// closes) reach a top-level widget's QWindow before the widget itself.
QObject* receiverOf(QObject* o)
{
    if (auto* window = qobject_cast<QWindow*>(o)) {
        const QWidgetList tops = QApplication::topLevelWidgets();
        for (QWidget* top : tops)
            if (top->windowHandle() == window)
                return top;
    }
    return o;
}

}  // namespace

bool ImportSheet::belongsToQuestion(QObject* o) const
{
    dupWin* question = dupWin::existing();
    if (!question)
        return false;
    for (o = receiverOf(o); o; o = o->parent())
        if (o == question)
            return true;
    return false;
}

bool ImportSheet::isSheetShortcut(QObject* o) const
{
    return m_sheet && qobject_cast<QShortcut*>(o) && o->parent() == m_sheet;
}

bool ImportSheet::eventFilter(QObject* watched, QEvent* e)
{
    const QEvent::Type type = e->type();
    if (type == QEvent::Timer) {
        // Held back, not lost: a timer's next tick comes after the import.
        return !belongsToQuestion(watched);
    }
    if (type == QEvent::Shortcut && isSheetShortcut(watched))
        return false;  // a cancel key
    if (!isInput(type) || belongsToQuestion(watched))
        return false;
    if (type == QEvent::KeyPress && isCancelKey(static_cast<QKeyEvent*>(e)))
        m_cancel = true;
    if (type == QEvent::Close) {
        auto* sheet = qobject_cast<ProgressWin*>(receiverOf(watched));
        if (sheet && sheet->m_closing)
            return false;
    }
    if (type == QEvent::Close)
        e->ignore();
    return true;
}

void ImportSheet::processEvents()
{
    QCoreApplication::processEvents();
    m_sinceEvents.start();
}

void ImportSheet::showProgress(const QString& text)
{
    m_sheet = ProgressWin::instance();
    connect(m_sheet, &ProgressWin::cancelKeyPressed, this, [this] { m_cancel = true; });
    m_sheet->StaticText1->setText(text);
    m_sheet->show();
    m_sheet->StaticText1->repaint();
    processEvents();
}

bool ImportSheet::waypointDone(qint64 position, qint64 length)
{
    if (m_sinceEvents.isValid() && m_sinceEvents.elapsed() < kEventsEveryMs)
        return m_cancel;
    // The bar moves at the pace the sheet is drawn: a progress bar repaints
    // itself at once on every new value, which at every percent cost more
    // than the events.
    if (m_sheet && length > 0) {
        const int p = int(std::floor(double(position) / double(length) * 100.0));
        if (p != m_sheet->ProgressBar1->value())
            m_sheet->ProgressBar1->setValue(p);
    }
    processEvents();
    return m_cancel;
}

void ImportSheet::closeProgress()
{
    if (!m_sheet)
        return;
    ProgressWin* sheet = m_sheet.data();
    m_sheet.clear();
    sheet->ProgressBar1->setValue(sheet->ProgressBar1->maximum());
    sheet->repaint();
    sheet->m_closing = true;
    if (ProgressWin::s_instance == sheet)
        ProgressWin::s_instance = nullptr;
    sheet->close();
}
