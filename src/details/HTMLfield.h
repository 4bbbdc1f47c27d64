#pragma once

// The description control: shows an HTML fragment as plain text, all of it
// in the field's own font, size and colour; the style runs the tags make are
// only recorded. The main window's details panel has one, DescriptionInfo,
// and calls RenderHTML. The rendering itself is HtmlRenderer's, in the core
// layer.

#include "details/core/HtmlRenderer.h"

#include <QColor>
#include <QPlainTextEdit>
#include <functional>
#include <memory>

class HTMLfield : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit HTMLfield(QWidget* parent = nullptr,
                       std::shared_ptr<const HtmlFontCatalog> fonts = {});

    // Replaces the shown text with the rendering of `html`; an empty
    // fragment empties the field.
    void RenderHTML(const QString& html);

    // The rendered text, line breaks as CR (the widget shows them as lines).
    QString Text() const { return m_renderer.Text; }

    // The field's own font, size and colour (the base of the style state).
    // The font name is the style state's only: the text shows in the
    // widget's font, which the form chooses.
    QString TextFont() const { return m_renderer.TextFont; }
    void setTextFont(const QString& name);
    // In pixels; also the pixel size of the shown text.
    double TextSize() const { return m_renderer.TextSize; }
    void setTextSize(double pixels);
    // The colour of the shown text.
    QColor TextColor() const { return m_renderer.TextColor; }
    void setTextColor(const QColor& colour);
    // The background; a BODY BGCOLOR that the text can be read on sets it,
    // each render starts white.
    QColor BackColor() const { return m_renderer.BackColor; }

    // Properties of the control.
    QColor linkcolor() const { return m_renderer.linkcolor; }
    QColor alinkcolor() const { return m_renderer.alinkcolor; }
    QColor vlinkcolor() const { return m_renderer.vlinkcolor; }
    bool clickable() const { return m_renderer.clickable; }
    void setClickable(bool on) { m_renderer.clickable = on; }
    bool showalt() const { return m_renderer.showalt; }
    void setShowalt(bool on) { m_renderer.showalt = on; }
    bool linktemp() const { return m_renderer.linktemp; }
    bool rendering() const { return m_renderer.rendering; }
    bool neednewrun() const { return m_renderer.neednewrun; }
    bool debug() const { return m_renderer.debug; }
    void setDebug(bool on) { m_renderer.debug = on; }
    QString thetitle() const { return m_renderer.thetitle; }
    QString mystate() const { return m_renderer.mystate; }

    // The whole rendering state, for callers that need more.
    const HtmlRenderer& renderer() const { return m_renderer; }

    // The control's handlers of its base's events.
    void Event_Open();
    // True when the key is swallowed (always while clickable or rendering).
    bool Event_KeyDown(const QString& key);
    void Event_SelChange() {}

    // Handler of the control's own KeyDown, asked when a key is not swallowed.
    std::function<bool(const QString& key)> keyDownHandler;

signals:
    void FinishedRendering(const QString& state);
    void HaveTitle(const QString& title, const QString& header);
    void Open();
    void clickedlink();  // never raised
    void SelChange();    // never raised

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Copies the text as rendered, without the box's own layout.
    QMimeData* createMimeDataFromSelection() const override;

private:
    void showRendering();
    void applyColours();

    HtmlRenderer m_renderer;
};
