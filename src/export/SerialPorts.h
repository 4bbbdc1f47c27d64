#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The computer's serial ports for the GPS dialogs: their bare names in the
// system's order (what the pop-ups list and the settings store) and the
// device path that the GPS tool opens. Tests replace the list.
namespace SerialPorts {

struct Port {
    QString name;      // "ttyUSB0"
    QString location;  // "/dev/ttyUSB0"
};

QList<Port> ports();
QStringList names();

// The device path of a port named name: its system location when listed,
// else the platform's device folder followed by the name ("/dev/cu." on
// macOS, "/dev/" elsewhere).
QString location(const QString& name);

// Replaces the system's list (tests); an empty function restores it.
void setProvider(std::function<QList<Port>()> provider);

}  // namespace SerialPorts
