/*
 * The shared steps around a GPS tool run: checking that a serial port is named, building the
 * tool's connection text, and keeping the progress window up during the run, which blocks.
 */
#include "export/GpsTransfer.h"

#include "export/ProgressWin2.h"
#include "export/SerialPorts.h"
#include "export/core/GpsTool.h"
#include "platform/Notifier.h"

namespace GpsTransfer {

QString connectionText(bool usb, const QString& portName)
{
    return usb ? QStringLiteral("usb:0") : SerialPorts::location(portName);
}

bool hasConnection(bool usb, const QString& portName)
{
    if (usb || !portName.isEmpty())
        return true;
    beepAndMessage(QStringLiteral("No serial port was found."));
    return false;
}

void showProgress()
{
    ProgressWin2::instance()->load(QStringLiteral("Accessing GPS..."));
}

void hideProgress()
{
    // existing() rather than instance(), so hiding never creates a window that was not shown.
    if (ProgressWin2* p = ProgressWin2::existing())
        p->hide();
}

bool run(const QStringList& arguments)
{
    showProgress();
    const GpsTool::Result result = GpsTool::run(arguments);
    // Hidden before any failure message, since the window is application-modal and refuses to be
    // closed by the user.
    hideProgress();
    if (!result.ok)
        beepAndMessage(result.output);
    return result.ok;
}

}  // namespace GpsTransfer
