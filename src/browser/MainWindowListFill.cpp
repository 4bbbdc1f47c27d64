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
#include <vector>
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

    // One reset for the whole list rather than a signal per row. The rows
    // keep the caches and work out their texts when shown; pictures repeat
    // from row to row (a library holds a handful of types): look each up
    // once.
    struct Picture {
        QString type;
        bool found;
        QPixmap picture;
    };
    std::vector<Picture> pictures;
    auto pictureOf = [&](const Geocache& c) -> const QPixmap& {
        for (const Picture& p : pictures)
            if (p.found == c.getFound() && p.type == c.type)
                return p.picture;
        pictures.push_back({c.type, c.getFound(),
                            Pictures::byFileName(ListText::typePictureName(c.type, c.getFound())
                                                 + QStringLiteral(".png"))});
        return pictures.back().picture;
    };
    model->setMeasurementSystem(gv::measurementSystem);
    model->beginFill(geocaches.size());
    for (int i = 0; i < geocaches.size(); ++i) {
        const GeocacheRef& c = geocaches[i];
        model->appendCache(c, i, pictureOf(*c), c->getFound());
    }
    model->endFill();

    StaticText10->setText(ListText::statusText(model->rows()));
    model->resort();
}
