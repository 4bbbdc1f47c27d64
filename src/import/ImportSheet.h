#pragma once

#include "import/core/ImportFrame.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class ProgressWin;
class QKeyEvent;

// The windows' side of an import: the progress sheet over the main window,
// its bar, and the cancel key. While it exists it also keeps the rest of the
// program still: the import lets the event loop run (to draw the sheet, to
// see the cancel key, and for the duplicate question), and no click, key,
// menu command, window close or timer may start anything inside it. Such
// input is dropped; timers are held back and fire after the import; only
// the duplicate question and the sheet itself get their events.
class ImportSheet : public QObject, public ImportFrame::View {
    Q_OBJECT
public:
    ImportSheet();
    ~ImportSheet() override;

    void showProgress(const QString& text) override;
    bool waypointDone(qint64 position, qint64 length) override;
    void closeProgress() override;

    bool cancelRequested() const { return m_cancel; }

    // Whether a key event is the platform's cancel key: Escape, or Ctrl+. .
    static bool isCancelKey(const QKeyEvent* e);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool belongsToQuestion(QObject* o) const;
    bool isSheetShortcut(QObject* o) const;
    void processEvents();

    QPointer<ProgressWin> m_sheet;
    QElapsedTimer m_sinceEvents;
    bool m_cancel = false;
};
