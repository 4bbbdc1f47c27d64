// The main window's position text members: the text form lives in the core.
#include "browser/core/PositionText.h"
#include "mainwindow/MainWindow.h"

QString MainWindow::convertToMinutesDisplay(double latitude, double longitude)
{
    return PositionText::convertToMinutesDisplay(latitude, longitude);
}

double MainWindow::convertMinutesDisplaytoDecimal(const QString& text, int part)
{
    return PositionText::convertMinutesDisplaytoDecimal(text, part);
}

double MainWindow::convertToDecimal(double degrees, double minutes)
{
    return PositionText::convertToDecimal(degrees, minutes);
}

QString MainWindow::convertToMinutes(double value)
{
    return PositionText::convertToMinutes(value);
}
