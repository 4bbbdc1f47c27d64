#pragma once

#include <QString>
#include <QStringList>

// The steps both GPS dialogs take around a run of the GPS tool.
namespace GpsTransfer {

// "usb:0", or the device path of the serial port named portName.
QString connectionText(bool usb, const QString& portName);

// Whether the chosen connection names something: with "Serial Port:" on and
// no port listed (portName empty) a beep and "No serial port was found."
// tell the user, and the tool is not run.
bool hasConnection(bool usb, const QString& portName);

// The message window ("Accessing GPS...") on screen, drawn.
void showProgress();
void hideProgress();

// Runs the tool with the arguments, the message window shown meanwhile and
// hidden after. On failure: a beep and the tool's output. True on success.
bool run(const QStringList& arguments);

}  // namespace GpsTransfer
