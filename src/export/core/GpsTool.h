#pragma once

#include <QString>
#include <QStringList>

// The GPS tool (GPSBabel) as the transfer dialogs run it: always with an
// argument list, never through a shell, so that no path or port name can
// change what runs.
namespace GpsTool {

// "gpsbabel" in the application's resources folder, unless a path was set.
QString toolPath();
// Sets the tool's path (tests); an empty path returns to the normal one.
void setToolPath(const QString& path);

// Milliseconds a run may take before the tool is stopped (default 10 minutes).
int timeLimitMs();
void setTimeLimitMs(int ms);

// "garmin" or "magellan".
QString deviceFormat(bool garmin);

// -i gpx -f FILE -o FORMAT -F CONNECTION
QStringList uploadArguments(const QString& file, const QString& format, const QString& connection);
// -i FORMAT -f CONNECTION -o gpx -F FILE
QStringList downloadArguments(const QString& format, const QString& connection, const QString& file);

struct Result {
    bool ok = false;  // a normal exit with code 0
    QString output;   // what the tool wrote (stdout and stderr together), or why it could not run
};

// Runs the tool with the arguments and waits until it ends (or the time
// limit passes, when it is stopped and the run fails). A tool that cannot be
// started is named, with the folder it was looked for in.
Result run(const QStringList& arguments);

// Whether a file the tool wrote holds at least one waypoint as the GPX
// import finds them; false for a missing or unreadable file.
bool holdsWaypoint(const QString& gpxFile);

}  // namespace GpsTool
