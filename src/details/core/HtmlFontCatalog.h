#pragma once

// The installed-font list that numbers fonts for the description renderer,
// with the text height and ascent of a font at a size in pixels. The system
// catalog reads Qt's font database; tests give a fixed list.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class HtmlFontCatalog {
public:
    struct Metrics {
        int height = 0;
        int ascent = 0;
    };
    using MetricsFunction = std::function<Metrics(const QString& font, int size)>;

    // `families` in the platform's own order; without a metrics function the
    // height and ascent are estimated from the size.
    explicit HtmlFontCatalog(QStringList families, MetricsFunction metrics = {});

    // The fonts Qt knows, measured with QFontMetrics. Without a running
    // QGuiApplication the list is empty and the metrics are estimated.
    static std::shared_ptr<const HtmlFontCatalog> system();

    int count() const { return int(m_families.size()); }
    // Position of the first font with that name (any letter case); -1 if none.
    int indexOf(const QString& name) const;
    // Name at a position; empty outside the list.
    QString nameAt(int index) const;
    // Cached per font and size.
    Metrics metrics(const QString& font, int size) const;

private:
    QStringList m_families;
    QHash<QString, int> m_index;  // folded name -> first position
    MetricsFunction m_metrics;
    mutable QHash<QPair<QString, int>, Metrics> m_cache;
};
