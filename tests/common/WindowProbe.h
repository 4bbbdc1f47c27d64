#pragma once

#include <QApplication>
#include <QWidget>

// Whether a main window exists among the top-level windows: the seams must
// never create one for a caller when none is open.
inline bool mainWindowOpen()
{
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows)
        if (w->objectName() == QStringLiteral("MainWindow"))
            return true;
    return false;
}
