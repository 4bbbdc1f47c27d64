#include "details/HTMLfield.h"

#include "details/core/HtmlScan.h"
#include "platform/PixelFont.h"

#include <QDebug>
#include <QKeyEvent>
#include <QPalette>
#include <QTextCursor>
#include <QTextDocument>

HTMLfield::HTMLfield(QWidget* parent, std::shared_ptr<const HtmlFontCatalog> fonts)
    : QPlainTextEdit(parent), m_renderer(std::move(fonts))
{
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setFont(PixelFont::sized(htmlscan::wholeNumber(m_renderer.TextSize)));
    m_renderer.onHaveTitle = [this](const QString& title, const QString& header) {
        emit HaveTitle(title, header);
    };
    m_renderer.onFinishedRendering = [this](const QString& state) {
        emit FinishedRendering(state);
    };
    Event_Open();
}

void HTMLfield::Event_Open()
{
    m_renderer.Init();
    m_renderer.clickable = true;
    m_renderer.showalt = true;
    m_renderer.rendering = false;
    setReadOnly(true);
    applyColours();
    emit Open();
}

void HTMLfield::setTextFont(const QString& name)
{
    m_renderer.TextFont = name;
}

void HTMLfield::setTextSize(double pixels)
{
    m_renderer.TextSize = pixels;
    setFont(PixelFont::resized(font(), htmlscan::wholeNumber(pixels)));
}

void HTMLfield::setTextColor(const QColor& colour)
{
    m_renderer.TextColor = colour;
    applyColours();
}

void HTMLfield::RenderHTML(const QString& html)
{
    if (html.isEmpty()) {
        m_renderer.RenderHTML(html);
        clear();
        return;
    }
    setReadOnly(false);
    m_renderer.RenderHTML(html);
    showRendering();
    if (m_renderer.clickable)
        setReadOnly(true);
    if (m_renderer.debug)
        qDebug() << "HTMLfield rendered" << m_renderer.Text.size() << "characters:" << m_renderer.mystate;
}

void HTMLfield::applyColours()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, m_renderer.BackColor);
    pal.setColor(QPalette::Text, m_renderer.TextColor);
    setPalette(pal);
}

void HTMLfield::showRendering()
{
    applyColours();

    // The lines go into blocks of kLinesPerBlock lines each: the view lays
    // out only the blocks in sight, while a block per line would make a
    // description of a few hundred thousand short lines slow to take in.
    // And wrapping at word boundaries looks ahead to the end of each word,
    // for every line of it: a word thousands of characters long (junk, but
    // descriptions hold junk) would take quadratic time, so such a text
    // wraps anywhere.
    const QString& text = m_renderer.Text;
    QString shown;
    shown.reserve(text.size());
    int lines = 0;
    int word = 0;
    int longestWord = 0;
    for (const QChar c : text) {
        if (c == u'\r') {
            shown.append(++lines % kLinesPerBlock ? QChar(QChar::LineSeparator) : QChar(u'\n'));
            word = 0;
        } else {
            shown.append(c);
            word = c == u' ' ? 0 : word + 1;
            longestWord = qMax(longestWord, word);
        }
    }
    setWordWrapMode(longestWord > kLongestWrappedWord ? QTextOption::WrapAnywhere
                                                      : QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Plain text in the document's default font, the widget's own.
    setPlainText(shown);
    setTextCursor(QTextCursor(document()));  // the insertion point at the start
}

bool HTMLfield::Event_KeyDown(const QString& key)
{
    if (m_renderer.clickable || m_renderer.rendering)
        return true;
    return keyDownHandler ? keyDownHandler(key) : false;
}

void HTMLfield::keyPressEvent(QKeyEvent* event)
{
    if (Event_KeyDown(event->text())) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
