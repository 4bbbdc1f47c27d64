#include "details/HTMLfield.h"

#include <QDebug>
#include <QKeyEvent>
#include <QPalette>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

HTMLfield::HTMLfield(QWidget* parent, std::shared_ptr<const HtmlFontCatalog> fonts)
    : QTextEdit(parent), m_renderer(std::move(fonts))
{
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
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
    applyBackground();
    emit Open();
}

void HTMLfield::setTextFont(const QString& name)
{
    m_renderer.TextFont = name;
}

void HTMLfield::setTextSize(double points)
{
    m_renderer.TextSize = points;
}

void HTMLfield::setTextColor(const QColor& colour)
{
    m_renderer.TextColor = colour;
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

void HTMLfield::applyBackground()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, m_renderer.BackColor);
    setPalette(pal);
}

void HTMLfield::showRendering()
{
    applyBackground();

    const QString& text = m_renderer.Text;
    const QVector<HtmlStyleRun>& runs = m_renderer.textRuns;
    const QString baseFont = m_renderer.TextFont;

    QTextDocument* doc = document();
    doc->clear();
    QTextCursor cursor(doc);
    cursor.beginEditBlock();

    auto insert = [&](int from, int to, const QTextCharFormat& format) {
        if (to <= from)
            return;
        QString piece = text.mid(from, to - from);
        piece.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        cursor.insertText(piece, format);
    };
    auto formatOf = [&](const HtmlStyleRun& run) {
        QTextCharFormat f;
        // The field's own font (often not installed, like "Geneva") keeps the
        // widget's family; a FONT FACE asks for its own.
        if (run.look.font.compare(baseFont, Qt::CaseInsensitive) != 0)
            f.setFontFamilies({run.look.font});
        if (run.look.size > 0)
            f.setFontPointSize(run.look.size);
        f.setFontWeight(run.look.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(run.look.italic);
        f.setFontUnderline(run.look.underline);
        f.setForeground(run.look.color);
        return f;
    };

    const int n = int(text.size());
    int from = 0;
    QTextCharFormat current;
    for (const HtmlStyleRun& run : runs) {
        const int start = qBound(0, run.start, n);
        insert(from, start, current);
        from = qMax(from, start);
        current = formatOf(run);
    }
    insert(from, n, current);
    cursor.endEditBlock();

    QTextCursor top(doc);
    setTextCursor(top);  // the insertion point at the start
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
    QTextEdit::keyPressEvent(event);
}
