#pragma once

// Random damage to a valid input, from a fixed seed, for the tests that feed
// readers of outside data (through common/FuzzDriver): bytes flipped, spans
// cut, duplicated or inserted, pieces (tags, entities) put in, the end cut
// off. And a watch that ends the program with the input's name when one input
// takes far too long.

#include <QByteArray>
#include <QByteArrayList>
#include <QRandomGenerator>
#include <QtGlobal>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

namespace Fuzz {

struct Damaged {
    QByteArray bytes;
    // The first offset where bytes differ from the original: what lies before
    // it is a valid prefix.
    qsizetype firstChange = 0;
};

class Mutator {
public:
    Mutator(quint32 seed, QByteArrayList pieces) : m_rng(seed), m_pieces(std::move(pieces)) {}

    // One to maxSteps damages to original.
    Damaged damage(const QByteArray& original, int maxSteps = 4)
    {
        return damageWithin(original, 0, std::numeric_limits<qsizetype>::max(), maxSteps);
    }

    // One to maxSteps damages, each starting in [from, to] of original: aimed
    // at one part of a format, so that every part is reached often.
    Damaged damageWithin(const QByteArray& original, qsizetype from, qsizetype to, int maxSteps = 4)
    {
        QByteArray s = original;
        const int steps = 1 + m_rng.bounded(maxSteps);
        for (int i = 0; i < steps; ++i)
            damageOnce(s, from, to);
        qsizetype first = 0;
        const qsizetype common = qMin(s.size(), original.size());
        while (first < common && s.at(first) == original.at(first))
            ++first;
        return {s, first};
    }

    QRandomGenerator& rng() { return m_rng; }

private:
    qsizetype position(const QByteArray& s, qsizetype from, qsizetype to)
    {
        to = qMin(to, s.size());
        from = qMin(from, to);
        return from + qsizetype(m_rng.bounded(quint32(to - from + 1)));
    }

    void damageOnce(QByteArray& s, qsizetype from, qsizetype to)
    {
        const qsizetype at = position(s, from, to);
        const qsizetype span = 1 + m_rng.bounded(s.size() > 0 && m_rng.bounded(4) == 0 ? 512 : 24);
        switch (m_rng.bounded(6)) {
        case 0:  // flipped bytes
            for (qsizetype i = at; i < qMin(s.size(), at + 1 + m_rng.bounded(3)); ++i)
                s[i] = char(s.at(i) ^ char(1 + m_rng.bounded(255)));
            break;
        case 1:  // a span cut out
            s.remove(at, span);
            break;
        case 2:  // a span repeated elsewhere
            s.insert(position(s, from, s.size()), s.mid(at, span));
            break;
        case 3: {  // random bytes
            QByteArray junk(span, Qt::Uninitialized);
            for (char& c : junk)
                c = char(m_rng.bounded(256));
            s.insert(at, junk);
            break;
        }
        case 4:  // a tag or entity of the format
            if (!m_pieces.isEmpty())
                s.insert(at, m_pieces.at(m_rng.bounded(int(m_pieces.size()))));
            break;
        default:  // the end cut off
            s.truncate(at);
            break;
        }
    }

    QRandomGenerator m_rng;
    QByteArrayList m_pieces;
};

// Ends the program, naming the input, when it is not dismissed in time: a
// hang shows as a failure that says which input hung.
class HangWatch {
public:
    HangWatch(int seconds, QByteArray what)
        : m_what(std::move(what)), m_thread([this, seconds] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_done.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_finished; }))
                  qFatal("no end after %d s for %s", seconds, m_what.constData());
          })
    {
    }
    ~HangWatch()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }

private:
    QByteArray m_what;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

}  // namespace Fuzz
