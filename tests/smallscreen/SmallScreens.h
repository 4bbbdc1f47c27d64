#pragma once

// The small test screens as the screen file of the run gives them (ctest
// runs this area on more than one), and the check that a window lies within
// a screen's room, in the screen's device pixels too.

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <QScreen>
#include <QTest>

namespace SmallScreens {

// A screen's name and its size in device pixels, from the screen file named
// in QT_QPA_PLATFORM ("offscreen:configfile=...").
struct Spec {
    QString name;
    QSize device;
};

inline QList<Spec> specs()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const int at = int(platform.indexOf(QLatin1String("configfile=")));
    if (at < 0)
        return {};
    QFile file(platform.mid(at + 11).section(QLatin1Char(':'), 0, 0));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Spec> out;
    const QJsonArray screens = QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("screens")).toArray();
    for (const QJsonValue& v : screens) {
        const QJsonObject o = v.toObject();
        out.append({o.value(QLatin1String("name")).toString(),
                    QSize(o.value(QLatin1String("width")).toInt(), o.value(QLatin1String("height")).toInt())});
    }
    return out;
}

inline QScreen* screenNo(int i) { return QGuiApplication::screens().value(i); }

inline QString describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A place in logical pixels as the screen's device pixels hold it: Qt
// rounds the place and the size each by itself.
inline QRect inDevicePixels(const QRect& r, const QScreen* screen)
{
    const double scale = screen->devicePixelRatio();
    const QPoint origin = screen->geometry().topLeft();
    const QPoint at = r.topLeft() - origin;
    return QRect(origin + QPoint(qRound(at.x() * scale), qRound(at.y() * scale)),
                 QSize(qRound(r.width() * scale), qRound(r.height() * scale)));
}

inline void verifyWithin(const QRect& frame, int screen)
{
    const QScreen* s = screenNo(screen);
    const QRect room = s->availableGeometry();
    QVERIFY2(room.contains(frame), qPrintable(describe(frame) + QStringLiteral(" in ") + describe(room)));
    const QRect device = inDevicePixels(frame, s);
    const QRect screenDevice(s->geometry().topLeft(), specs().value(screen).device);
    QVERIFY2(screenDevice.contains(device), qPrintable(QStringLiteral("device pixels ") + describe(device)
                                                       + QStringLiteral(" in ") + describe(screenDevice)));
}

}  // namespace SmallScreens
