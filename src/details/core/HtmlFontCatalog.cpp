/*
 * Numbers a font list and measures fonts for the renderer. The constructor indexes each
 * case-folded name to its first position, so indexOf and nameAt are plain lookups. metrics asks
 * the measuring function once per name and size, and keeps the answer in a cache that const calls
 * fill.
 */
#include "details/core/HtmlFontCatalog.h"

#include "platform/PixelFont.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <cmath>

HtmlFontCatalog::HtmlFontCatalog(QStringList families, MetricsFunction metrics)
    : m_families(std::move(families)), m_metrics(std::move(metrics))
{
    // When two names differ only in case, the earlier position wins.
    for (int i = 0; i < m_families.size(); ++i) {
        const QString key = m_families.at(i).toCaseFolded();
        if (!m_index.contains(key))
            m_index.insert(key, i);
    }
}

std::shared_ptr<const HtmlFontCatalog> HtmlFontCatalog::system()
{
    if (!qGuiApp)
        return std::make_shared<HtmlFontCatalog>(QStringList());
    return std::make_shared<HtmlFontCatalog>(
        QFontDatabase::families(), [](const QString& font, int size) {
            // This is checked again when measuring. Without an application it uses the same
            // estimate as metrics(): size 11 gives height 13 and ascent 10.
            if (!qGuiApp)
                return Metrics{int(std::lround(size * 1.2)), int(std::lround(size * 0.9))};
            const QFontMetrics fm(PixelFont::family(font, size));
            return Metrics{fm.height(), fm.ascent()};
        });
}

int HtmlFontCatalog::indexOf(const QString& name) const
{
    return m_index.value(name.toCaseFolded(), -1);
}

QString HtmlFontCatalog::nameAt(int index) const
{
    return (index >= 0 && index < m_families.size()) ? m_families.at(index) : QString();
}

HtmlFontCatalog::Metrics HtmlFontCatalog::metrics(const QString& font, int size) const
{
    // The key is the name as given, not folded, so "Arial" and "arial" are each measured once.
    const auto key = qMakePair(font, size);
    auto it = m_cache.constFind(key);
    if (it != m_cache.constEnd())
        return *it;
    Metrics m;
    if (m_metrics)
        m = m_metrics(font, size);
    else
        m = Metrics{int(std::lround(size * 1.2)), int(std::lround(size * 0.9))};
    m_cache.insert(key, m);
    return m;
}
