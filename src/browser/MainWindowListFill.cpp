// Filling the main list from geocaches: distances, the distance cut, one row
// per cache, the status line and the sort.
#include "app/Pictures.h"
#include "browser/core/CacheListing.h"
#include "browser/core/ListQuery.h"
#include "browser/core/ListText.h"
#include "browser/core/PositionText.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/CacheListView.h"
#include "mainwindow/MainWindow.h"
#include "records/Geocache.h"
#include "records/Global_variables.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace gv = Global_variables;

void MainWindow::updateListBox()
{
    CacheListModel* model = listModel();
    const QString location = currentLocationField->text();
    const double lat = PositionText::convertMinutesDisplaytoDecimal(location, 1);
    const double lon = PositionText::convertMinutesDisplaytoDecimal(location, 2);
    const bool distanceChosen = distancePopup->currentIndex() > 0;
    CacheListing::applyDistances(geocaches, lat, lon, distanceChosen,
                                 ListQuery::distanceOfItem(distancePopup->currentText()));

    // One reset for the whole list rather than a signal per row.
    model->beginFill(geocaches.size());
    for (int i = 0; i < geocaches.size(); ++i) {
        const Geocache& c = *geocaches[i];
        const QPixmap picture = Pictures::byFileName(
            ListText::typePictureName(c.type, c.getFound()) + QStringLiteral(".png"));
        model->appendRow(picture, c.getFound(),
                         {c.name, c.gccode, ListText::distanceText(c.distance, gv::measurementSystem),
                          ListText::sizeWord(c.size), ListText::ratingText(c.difficulty),
                          ListText::ratingText(c.terrain), QString::number(i)});
    }
    model->endFill();

    StaticText10->setText(ListText::statusText(model->rows()));
    model->resort();
}
