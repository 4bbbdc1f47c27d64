#pragma once

// The description renderer: turns an HTML fragment (a cache's short and long
// description) into plain text, recording the style runs as it goes. It
// holds the state of the description control (HTMLfield) without being a
// widget, so it renders without a window; the control shows the text.
//
// Property and operation names follow the control's own.

#include "details/core/HtmlFontCatalog.h"
#include "details/core/HtmlStyle.h"

#include <QColor>
#include <QString>
#include <QStringView>
#include <QVector>
#include <array>
#include <functional>
#include <memory>

class HtmlRenderer {
public:
    // The list bullet: a blank, U+2022 BULLET and a blank.
    static const QString kBullet;
    // The indent of deeply nested quotations and lists stops growing here, so
    // that junk with thousands of open levels cannot blow up the text.
    static constexpr int kMaxIndentLevels = 32;

    // With no catalog the system's installed fonts are used.
    explicit HtmlRenderer(std::shared_ptr<const HtmlFontCatalog> fonts = {});

    // --- the field's own look, read by Init ---
    QString TextFont = QStringLiteral("Geneva");
    double TextSize = 11;  // pixels
    QColor TextColor = QColor(0, 0, 0);
    // BODY BGCOLOR sets it, when TextColor stays readable on it.
    QColor BackColor = QColor(255, 255, 255);

    // --- results ---
    QString Text;  // the rendered text (line breaks are CR)
    // Style runs with their starts as offsets into Text.
    QVector<HtmlStyleRun> textRuns;
    // The style runs as recorded, starts as offsets into mytext.
    QVector<HtmlStyleRun> runs;

    // --- properties of the control ---
    QColor linkcolor = QColor(10, 10, 250);
    QColor alinkcolor = QColor(250, 10, 10);
    QColor vlinkcolor = QColor(250, 10, 250);
    bool clickable = true;
    bool showalt = true;
    bool linktemp = false;
    bool rendering = false;
    bool neednewrun = false;
    bool debug = false;
    // False: AddStyleRun records nothing (for a view that shows the text in
    // one style).
    bool recordRuns = true;
    QVector<int> OLflag{0};
    QVector<int> linkPOS{0};
    QVector<int> linkENDS{0};
    QStringList linkURL{QString()};
    QString thetitle;
    QString baseURL;
    QString ISOtype = QStringLiteral("iso-8859-1");
    QString indentchr = QStringLiteral("     ");
    QString mystate = QStringLiteral("OK");
    QString mytext;
    QVector<int> fontstate{0};
    QVector<int> fontsizestate{0};
    QVector<QColor> fontcolorstate{QColor(0, 0, 0)};
    std::array<int, 4> biui{{0, 0, 0, 0}};  // bold, italic, underline depth; list/quotation level
    HtmlStyle style;                         // the current style (the scratch picture's settings)

    // --- events ---
    std::function<void(const QString& title, const QString& header)> onHaveTitle;
    std::function<void(const QString& state)> onFinishedRendering;

    // --- operations ---
    // Replaces Text (and the runs) with the rendering of `html`. An empty
    // fragment only empties Text.
    void RenderHTML(const QString& html);
    void Init();
    // The tag text is what stands between "<" and ">".
    void HandleTag(QStringView tagText);
    void AddStyleRun();
    QString handleheader(const QString& s);
    QString ConvertPRE(const QString& s) const;
    QString ConvertHeadings(const QString& s) const;
    QString ConvertSpecialChars(const QString& s) const;
    QColor hextocolor(const QString& s) const;
    bool FontAvailable(const QString& name) const;
    int FontNum(const QString& name) const;
    int fontnametonum(const QString& name) const;
    QString fontnumtoname(int number) const;
    // The 96 entity names joined by ";".
    static QString specialchars();

    const HtmlFontCatalog& fonts() const { return *m_fonts; }

private:
    void appendBreak();   // CR and the indent
    void appendIndent();
    void openDepth(int which, bool& flag);
    void closeDepth(int which, bool& flag);
    void handleImage(const QStringList& attrs);
    void handleLinkOpen(const QStringList& attrs);
    void handleLinkClose();
    void handleRule();
    void handleBody(const QStringList& attrs);
    void handleFontOpen(const QStringList& attrs);
    void handleFontClose();
    void handleListItem();
    void handleOrderedListStart(const QStringList& attrs);

    std::shared_ptr<const HtmlFontCatalog> m_fonts;
    QString m_baseFontName;  // the field's font at the last Init
    // The font of the last style run, with its number and measures.
    bool m_runFontKnown = false;
    QString m_runFont;
    int m_runFontSize = 0;
    int m_runFontNumber = 0;
    HtmlFontCatalog::Metrics m_runMetrics;
};
