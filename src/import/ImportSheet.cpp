#include "import/ImportSheet.h"

#include "import/ProgressWin.h"
#include "import/dupWin.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <cmath>

namespace {

// How often the import lets the event loop run: the sheet is drawn and the
// cancel key seen at this pace rather than after every one of perhaps
// 100,000 waypoints.
constexpr qint64 kEventsEveryMs = 50;

// Whether o is the duplicate question or a part of it: its own timers run.
bool belongsToQuestion(QObject* o)
{
    dupWin* question = dupWin::existing();
    if (!question)
        return false;
    for (; o; o = o->parent())
        if (o == question)
            return true;
    return false;
}

}  // namespace

ImportSheet::ImportSheet() = default;

ImportSheet::~ImportSheet()
{
    if (m_sheet)
        closeProgress();
    holdTimers(false);
}

void ImportSheet::holdTimers(bool hold)
{
    if (hold == m_holding)
        return;
    m_holding = hold;
    if (hold)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool ImportSheet::eventFilter(QObject* watched, QEvent* e)
{
    // Held back, not lost: a timer stays due and fires at its first tick
    // after the import. Nothing else is touched: input is the modal
    // windows' business.
    return e->type() == QEvent::Timer && !belongsToQuestion(watched);
}

void ImportSheet::processEvents()
{
    QCoreApplication::processEvents();
    m_sinceEvents.start();
}

void ImportSheet::showProgress(const QString& text)
{
    holdTimers(true);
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
    // The timers' work may run again: the import's transaction has ended.
    holdTimers(false);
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
