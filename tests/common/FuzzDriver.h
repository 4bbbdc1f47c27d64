#pragma once

// One driver for the tests that feed a reader damaged inputs. The test
// function in progress is run again, in child processes of the same program,
// each on a batch of the inputs; the parent makes the inputs from the fixed
// seed and watches. When a child ends badly (a failed check, a crash signal,
// a sanitizer's report, or no progress within the time-out once the child
// has started), the parent names the reader, the seed and the input, keeps
// the input as a file in the findings folder (fuzz-findings in the build
// tree) and fails, giving the command that replays it.
//
// Environment:
//   TV_FUZZ_FINDINGS=<folder>  another findings folder
//   TV_FUZZ_INPROCESS=1        run every input in this process (for a debugger)
//   TV_FUZZ_REPLAY=<file>      run the check on that one input, in this process
//                              (a kept input under its number in the run)

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QtGlobal>
#include <functional>

class QObject;

namespace Fuzz {

// One damaged input as the check sees it.
struct Input {
    QByteArray bytes;
    // The first offset where bytes differ from the run's original: what lies
    // before it is a valid prefix.
    qsizetype firstChange = 0;
    int number = 0;
    QByteArray label;  // "<reader> input <number>", for messages
};

struct Run {
    QByteArray reader;       // names the reader in reports
    quint32 seed = 0;        // of the generator, for the report
    int inputs = 0;
    int batch = 50;          // inputs per child process
    int hangSeconds = 60;    // no progress within this time is a hang
    QByteArray original;     // the undamaged input that firstChange is counted against
    // The inputs in order; called once for each, from 0 up.
    std::function<QByteArray(int n)> next;
    // Tags that checks must have reported (reached()) at least so often.
    QMap<QByteArray, int> mustReach;
};

// Runs check on every input of run as described above. Call it from the test
// function (of test) that owns the run, as its last step; check uses QVERIFY.
void drive(QObject* test, const Run& run, const std::function<void(const Input&)>& check);

// Reported by a check when it reaches the part of its checks named tag.
void reached(const char* tag);

// arg as one word of a POSIX shell's command line, quoted only where needed.
QString shellQuoted(const QString& arg);

// The offset of the first byte where a and b differ.
qsizetype firstDifference(const QByteArray& a, const QByteArray& b);

}  // namespace Fuzz
