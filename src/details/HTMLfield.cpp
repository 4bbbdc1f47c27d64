#include "details/HTMLfield.h"

#include "details/BoxDocumentLayout.h"
#include "details/core/BoxText.h"
#include "details/core/HtmlScan.h"
#include "platform/KeyNames.h"
#include "platform/PixelFont.h"

#include <QDebug>
#include <QKeyEvent>
#include <QMimeData>
#include <QPalette>
#include <QTextCursor>
#include <QTextDocument>

HTMLfield::HTMLfield(QWidget* parent, std::shared_ptr<const HtmlFontCatalog> fonts)
    : QPlainTextEdit(parent), m_renderer(std::move(fonts))
{
    auto* doc = new QTextDocument(this);
    doc->setDocumentLayout(new BoxDocumentLayout(doc));
    setDocument(doc);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Set once: changing it lays the whole text out again.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setFont(PixelFont::sized(htmlscan::wholeNumber(m_renderer.TextSize)));
    // The box shows all its text in its own font: style runs would go unused.
    m_renderer.recordRuns = false;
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

    // The old text goes before anything else changes: an option changed
    // while a long text is in the box makes it lay all of it out again.
    clear();
    // Plain text in the document's default font, the widget's own.
    setPlainText(BoxText::layout(m_renderer.Text));
    setTextCursor(QTextCursor(document()));  // the insertion point at the start
}

// A copy gives the text as rendered: the box's own cuts and break
// opportunities stay out, no-break spaces stay what they are.
QMimeData* HTMLfield::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    data->setText(BoxText::rendered(document()->toRawText(), m_renderer.Text, cursor.selectionStart(),
                                    cursor.selectionEnd()));
    return data;
}

bool HTMLfield::Event_KeyDown(const QString& key)
{
    if (m_renderer.clickable || m_renderer.rendering)
        return true;
    return keyDownHandler ? keyDownHandler(key) : false;
}

void HTMLfield::keyPressEvent(QKeyEvent* event)
{
    // Selecting all and copying leave the text as it is: the box's own
    // handling takes them.
    if (event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (Event_KeyDown(KeyNames::keyText(event))) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
