#pragma once

#include "details/core/HtmlFontCatalog.h"
#include "details/core/HtmlRenderer.h"

#include <QString>
#include <memory>

// A fixed font list, so font numbers do not depend on the machine. The
// field's own font ("Geneva") is deliberately missing from it.
inline std::shared_ptr<const HtmlFontCatalog> testFonts()
{
    static const auto fonts = std::make_shared<HtmlFontCatalog>(
        QStringList{"Helvetica", "Monaco", "Times", "System", "Courier New"},
        [](const QString&, int size) { return HtmlFontCatalog::Metrics{size + 3, size}; });
    return fonts;
}

// A renderer as the details panel uses it: "Geneva", 11 pixels, black.
inline std::unique_ptr<HtmlRenderer> testRenderer(double size = 11)
{
    auto r = std::make_unique<HtmlRenderer>(testFonts());
    r->TextSize = size;
    return r;
}

inline QString renderText(const QString& html)
{
    auto r = testRenderer();
    r->RenderHTML(html);
    return r->Text;
}

// CR shown as "|" to keep expected texts readable.
inline QString bars(QString s)
{
    return s.replace(QLatin1Char('\r'), QLatin1Char('|'));
}
