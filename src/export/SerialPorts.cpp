/*
 * Lists serial ports through QSerialPortInfo unless a provider has been installed, which then
 * answers for names() and location() too, as both go through ports().
 */
#include "export/SerialPorts.h"

#include <QSerialPortInfo>

namespace {
// Empty by default; while set, ports() returns its list instead of asking the system.
std::function<QList<SerialPorts::Port>()> s_provider;
}

namespace SerialPorts {

QList<Port> ports()
{
    if (s_provider)
        return s_provider();
    QList<Port> out;
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : infos)
        out.append({info.portName(), info.systemLocation()});
    return out;
}

QStringList names()
{
    QStringList out;
    for (const Port& p : ports())
        out << p.name;
    return out;
}

QString location(const QString& name)
{
    // The first port whose name matches exactly, case included; a name that is no longer listed
    // still gets a path built from it.
    for (const Port& p : ports())
        if (p.name == name)
            return p.location;
#ifdef Q_OS_MACOS
    return QStringLiteral("/dev/cu.") + name;
#else
    return QStringLiteral("/dev/") + name;
#endif
}

void setProvider(std::function<QList<Port>()> provider)
{
    s_provider = std::move(provider);
}

}  // namespace SerialPorts
