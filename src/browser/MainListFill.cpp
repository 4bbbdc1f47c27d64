// Filling the main list from geocaches: distances, the distance cut, one row
// per cache, the status line and the sort.
#include "browser/MainList.h"

#include "app/Pictures.h"
#include "browser/core/ListQuery.h"
#include "browser/core/ListText.h"
#include "browser/core/Listing.h"
#include "browser/core/PositionText.h"
#include "mainwindow/CacheListModel.h"
#include "mainwindow/CacheListView.h"
#include "records/Geocache.h"
#include "records/Global_variables.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <vector>

namespace gv = Global_variables;

void MainList::updateListBox()
{
    CacheListModel* model = listModel();
    const QString location = m_c.location->text();
    const double lat = PositionText::convertMinutesDisplaytoDecimal(location, 1);
    const double lon = PositionText::convertMinutesDisplaytoDecimal(location, 2);
    const bool distanceChosen = m_c.distance->currentIndex() > 0;
    // The model's rows index the listing: they go before it changes.
    model->beginFill(geocaches.size());
    geocaches.applyDistances(lat, lon, distanceChosen, ListQuery::distanceOfItem(m_c.distance->currentText()));

    // One reset for the whole list rather than a signal per row. The rows
    // keep their index and work out their texts when shown; pictures repeat
    // from row to row (a library holds a handful of types): look each up
    // once.
    struct Picture {
        QString type;
        bool found;
        QPixmap picture;
    };
    std::vector<Picture> pictures;
    auto pictureOf = [&](const QString& type, bool found) -> const QPixmap& {
        for (const Picture& p : pictures)
            if (p.found == found && p.type == type)
                return p.picture;
        pictures.push_back({type, found,
                            Pictures::byFileName(ListText::typePictureName(type, found) + QStringLiteral(".png"))});
        return pictures.back().picture;
    };
    model->setMeasurementSystem(gv::measurementSystem);
    model->setListing(&geocaches);
    for (int i = 0; i < geocaches.size(); ++i) {
        const bool found = geocaches.found(i);
        model->appendListed(i, pictureOf(geocaches.type(i), found), found);
    }
    model->endFill();

    m_c.status->setText(ListText::statusText(model->rows()));
    model->resort();
}
