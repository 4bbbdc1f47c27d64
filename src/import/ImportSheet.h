#pragma once

#include "import/core/ImportFrame.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class ProgressWin;

// The windows' side of an import: the progress sheet over the main window,
// its bar, and the cancel key. The sheet is modal: while it is up the user
// reaches no other window of the program, only the cancel key (the sheet's
// own shortcuts) and the duplicate question, which stands over it. The
// import lets the event loop run (to draw the sheet, to see the cancel key,
// and for the question), so the timers' work (a list refresh, a lookup, a
// reorder written out) is held back until the sheet closes: it would run
// inside the import's transaction. The sheet closes before the import tells
// the user anything, so every box it shows takes input.
class ImportSheet : public QObject, public ImportFrame::View {
    Q_OBJECT
public:
    ImportSheet();
    ~ImportSheet() override;

    void showProgress(const QString& text) override;
    bool waypointDone(qint64 position, qint64 length) override;
    void closeProgress() override;

    bool cancelRequested() const { return m_cancel; }

protected:
    // Holds back the timers while the sheet is up (see above).
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void holdTimers(bool hold);
    void processEvents();

    QPointer<ProgressWin> m_sheet;
    QElapsedTimer m_sinceEvents;
    bool m_holding = false;
    bool m_cancel = false;
};
