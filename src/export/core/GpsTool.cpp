/*
 * Builds the GPS tool's argument lists and runs the tool as a child process with stdout and stderr
 * merged, turning a failed start, a timeout, a crash or a non-zero exit into a Result whose output
 * explains it. The tool path and the time limit are file-level state shared by every run and
 * changed only through the setters. holdsWaypoint checks a file by running the GPX import's
 * scanner over it up to the first waypoint.
 */
#include "export/core/GpsTool.h"

#include "import/core/GpxReader.h"
#include "import/core/ImportText.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {
// Empty means the tool is looked for in the resources folder.
QString s_toolPath;
// Ten minutes, 600000 ms, until setTimeLimitMs changes it.
int s_timeLimitMs = 10 * 60 * 1000;
}  // namespace

namespace GpsTool {

QString toolPath()
{
    if (!s_toolPath.isEmpty())
        return s_toolPath;
    return Folders::resourcesFolder() + QStringLiteral("/gpsbabel");
}

void setToolPath(const QString& path)
{
    s_toolPath = path;
}

int timeLimitMs()
{
    return s_timeLimitMs;
}

void setTimeLimitMs(int ms)
{
    s_timeLimitMs = ms;
}

QString deviceFormat(bool garmin)
{
    return garmin ? QStringLiteral("garmin") : QStringLiteral("magellan");
}

QStringList uploadArguments(const QString& file, const QString& format, const QString& connection)
{
    return {QStringLiteral("-i"), QStringLiteral("gpx"), QStringLiteral("-f"), file,
            QStringLiteral("-o"), format,               QStringLiteral("-F"), connection};
}

QStringList downloadArguments(const QString& format, const QString& connection, const QString& file)
{
    return {QStringLiteral("-i"), format, QStringLiteral("-f"), connection,
            QStringLiteral("-o"), QStringLiteral("gpx"), QStringLiteral("-F"), file};
}

Result run(const QStringList& arguments)
{
    Result r;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setInputChannelMode(QProcess::ManagedInputChannel);
    process.start(toolPath(), arguments, QIODevice::ReadWrite);
    // If the start fails, the message tells a missing tool (its file name and folder) apart from
    // one that exists but would not start.
    if (!process.waitForStarted(30000)) {
        const QFileInfo tool(toolPath());
        r.output = tool.exists()
                       ? QStringLiteral("The GPS tool %1 could not be started: %2")
                             .arg(QDir::toNativeSeparators(tool.absoluteFilePath()), process.errorString())
                       : QStringLiteral("The GPS tool \"%1\" was not found in %2.")
                             .arg(tool.fileName(), QDir::toNativeSeparators(tool.absolutePath()));
        return r;
    }
    process.closeWriteChannel();  // the tool gets no input
    // The output is read only after the wait and decoded from the local 8-bit encoding.
    bool finished = process.waitForFinished(s_timeLimitMs);
    r.output = QString::fromLocal8Bit(process.readAll());
    if (!finished) {
        // After a timeout the process is killed and given up to five seconds more so the rest of
        // its output can be read; the result stays not ok. With the default limit, the note reads
        // "within 600 seconds".
        process.kill();
        process.waitForFinished(5000);
        r.output += process.readAll();
        const QString why = QStringLiteral("The GPS tool did not finish within %1 seconds and was stopped.")
                                .arg(s_timeLimitMs / 1000);
        r.output = r.output.isEmpty() ? why : r.output + QLatin1Char('\n') + why;
        return r;
    }
    // Success needs both a normal exit and exit code 0. When a failing run printed nothing, the
    // output is filled with the crash text or with the exit code.
    r.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!r.ok && r.output.trimmed().isEmpty())
        r.output = process.exitStatus() == QProcess::CrashExit
                       ? process.errorString()
                       : QStringLiteral("The GPS tool ended with exit code %1.").arg(process.exitCode());
    return r;
}

bool holdsWaypoint(const QString& gpxFile)
{
    QFile file(gpxFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray text = file.readAll();
    // The bytes are prepared as the import prepares them, so the check finds what an import would;
    // one successful next() is enough.
    ImportText::prepare(text);
    GpxReader::Scanner scanner{TagScan::Bytes(text)};
    GpxReader::Waypoint wp;
    return scanner.next(wp);
}

}  // namespace GpsTool
