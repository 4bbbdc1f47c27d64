// The hint area of the details panel, shown and hidden by its triangle: the
// description gives up or takes back the hint's 77 pixels.
#include "mainwindow/DisclosureTriangle.h"
#include "mainwindow/MainWindow.h"
#include "details/HTMLfield.h"
#include "records/Global_variables.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>

void MainWindow::DisclosureTriangle2_Open()
{
    autochanged = true;
    DisclosureTriangle2->setValue(true);
    autochanged = false;
}

void MainWindow::DisclosureTriangle2_Action()
{
    if (autochanged)
        return;
    constexpr int hintHeight = 77;
    auto shift = [](QWidget* w, int dy) { w->move(w->x(), w->y() + dy); };
    if (DisclosureTriangle2->value()) {
        shift(DisclosureTriangle2, -hintHeight);
        shift(StaticText3, -hintHeight);
        DescriptionInfo->resize(DescriptionInfo->width(), DescriptionInfo->height() - hintHeight);
        HintView->setVisible(true);
        Global_variables::hintVisible = true;
    } else {
        HintView->setVisible(false);
        shift(DisclosureTriangle2, hintHeight);
        shift(StaticText3, hintHeight);
        DescriptionInfo->resize(DescriptionInfo->width(), DescriptionInfo->height() + hintHeight);
        Global_variables::hintVisible = false;
    }
}
