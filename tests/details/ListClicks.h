#pragma once

#include "mainwindow/CacheListModel.h"
#include "mainwindow/CacheListView.h"
#include "mainwindow/MainWindow.h"

#include <QTest>

// The main list's row that shows code, or -1.
inline int listRowOf(MainWindow* w, const QString& code)
{
    for (int row = 0; row < w->listModel()->rows(); ++row)
        if (w->listModel()->cell(row, CacheListModel::CodeColumn) == code)
            return row;
    return -1;
}

// Selects a row of the main list as the user does: a click on it.
inline void clickListRow(MainWindow* w, int row)
{
    const QRect cell = w->Listbox1->visualRect(w->listModel()->index(row, CacheListModel::NameColumn));
    QTest::mouseClick(w->Listbox1->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}
