#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

// A text together with the bytes it was read from, when those are exactly
// its UTF-8: the row writer copies them instead of encoding the text again.
// The text is held too, so the field it went to shares its data until the
// field changes (a changed string gets data of its own); the bytes count
// only for a field that still shares it.
struct KnownUtf8 {
    QString text;
    // Its UTF-8: bytes of its own, or the source's (QByteArray::fromRawData),
    // valid while the source lives.
    QByteArray bytes;

    // The bytes, when field is still that text; a null view otherwise.
    QByteArrayView of(const QString& field) const
    {
        if (text.isNull() || field.constData() != text.constData() || field.size() != text.size())
            return {};
        return QByteArrayView(bytes.constData(), bytes.size());
    }
};

// Those of one cache's long texts, for one write of its row.
struct KnownCacheTexts {
    KnownUtf8 shortDescription;
    KnownUtf8 longDescription;
    KnownUtf8 hint;
    std::vector<KnownUtf8> logComments;  // by the log's place in the cache's logs

    QByteArrayView logComment(qsizetype place, const QString& field) const
    {
        return place < qsizetype(logComments.size()) ? logComments[size_t(place)].of(field) : QByteArrayView();
    }
};
