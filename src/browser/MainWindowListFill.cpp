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
#include <QHash>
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

    // One reset for the whole list rather than a signal per row. Pictures
    // and rating texts repeat from row to row: look each up once.
    QHash<QString, QPixmap> pictures[2];
    auto pictureOf = [&](const Geocache& c) {
        QHash<QString, QPixmap>& byType = pictures[c.getFound() ? 1 : 0];
        auto it = byType.constFind(c.type);
        if (it == byType.constEnd())
            it = byType.insert(c.type, Pictures::byFileName(ListText::typePictureName(c.type, c.getFound())
                                                            + QStringLiteral(".png")));
        return it.value();
    };
    QHash<double, QString> ratings;
    auto ratingOf = [&](double value) {
        auto it = ratings.constFind(value);
        if (it == ratings.constEnd())
            it = ratings.insert(value, ListText::ratingText(value));
        return it.value();
    };
    const int unit = gv::measurementSystem;
    model->beginFill(geocaches.size());
    for (int i = 0; i < geocaches.size(); ++i) {
        const Geocache& c = *geocaches[i];
        model->appendRow(pictureOf(c), c.getFound(),
                         {c.name, c.gccode, ListText::distanceText(c.distance, unit), ListText::sizeWord(c.size),
                          ratingOf(c.difficulty), ratingOf(c.terrain), QString::number(i)});
    }
    model->endFill();

    StaticText10->setText(ListText::statusText(model->rows()));
    model->resort();
}
