#include "details/HTMLfield.h"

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
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Set once: changing it lays the whole text out again.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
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

namespace {

// An invisible break opportunity: the box breaks an overlong word there.
constexpr char16_t kBreak = 0x200B;  // ZERO WIDTH SPACE

// The direction of a line by its first strong character: 1 left to right,
// -1 right to left, 0 none (blanks, digits, punctuation).
int strongDirection(QStringView line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        char32_t c = line[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < line.size() && line[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(line[i].unicode(), line[++i].unicode());
        switch (QChar::direction(c)) {
        case QChar::DirL:
        case QChar::DirLRE:
        case QChar::DirLRO:
            return 1;
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
            return -1;
        default:
            break;
        }
    }
    return 0;
}

// A blank the line may break at: not the no-break spaces, which join the
// words beside them into one.
bool isBreakingBlank(QChar c)
{
    return c.isSpace() && c != QChar(0x00A0) && c != QChar(0x2007) && c != QChar(0x202F);
}

}  // namespace

// Appends a line of the rendering. Wrapping at word boundaries looks ahead
// to the end of each word, for every line of it: a word thousands of
// characters long (junk, but descriptions hold junk) would take quadratic
// time. Such a word gets an invisible break opportunity every few
// characters, so that it alone breaks anywhere; every other word of the
// description still wraps whole.
static bool appendLine(QString& shown, QStringView line, int longest, int between)
{
    bool added = false;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        qsizetype end = i;
        while (end < n && !isBreakingBlank(line[end]))
            ++end;
        const QStringView word = line.sliced(i, end - i);
        if (word.size() > longest) {
            int since = 0;
            for (const QChar c : word) {
                // Never inside a surrogate pair or before a combining mark.
                if (since >= between && !c.isLowSurrogate() && !c.isMark()) {
                    shown.append(QChar(kBreak));
                    since = 0;
                    added = true;
                }
                shown.append(c);
                ++since;
            }
        } else {
            shown.append(word);
        }
        i = end;
        while (i < n && isBreakingBlank(line[i]))
            shown.append(line[i++]);
    }
    return added;
}

// Where a line longer than `longest` is cut into blocks: at most `longest`
// characters from its start, after the last sentence end in the last
// `window` characters, else after the last blank there, else (one long
// word) at a character boundary.
static qsizetype pieceEnd(QStringView line, qsizetype longest, qsizetype window)
{
    if (line.size() <= longest)
        return line.size();
    qsizetype blank = -1;
    for (qsizetype i = longest; i > longest - window; --i) {
        if (!isBreakingBlank(line[i - 1]))
            continue;
        if (i >= 2 && (line[i - 2] == u'.' || line[i - 2] == u'!' || line[i - 2] == u'?'))
            return i;
        if (blank < 0)
            blank = i;
    }
    if (blank > 0)
        return blank;
    return line[longest].isLowSurrogate() || line[longest].isMark() ? longest - 1 : longest;
}

void HTMLfield::showRendering()
{
    applyColours();

    // The old text goes before anything else changes: an option changed
    // while a long text is in the box makes it lay all of it out again.
    clear();

    // The lines go into blocks of up to kLinesPerBlock lines each: the view
    // lays out only the blocks in sight, while a block per line would make a
    // description of a few hundred thousand short lines slow to take in. A
    // block takes its direction from its first strong character, so a line
    // whose direction differs from its block's starts a block of its own.
    // A line so long that laying it out at once would hold the box up (a
    // description without a single line break) is cut into blocks of its
    // own, at a sentence end where there is one.
    const QString& text = m_renderer.Text;
    QString shown;
    shown.reserve(text.size() + text.size() / 8);
    m_addedBreaks = false;
    int linesInBlock = 0;
    int blockDirection = 0;
    for (qsizetype start = 0;;) {
        qsizetype end = text.indexOf(u'\r', start);
        if (end < 0)
            end = text.size();
        QStringView line = QStringView(text).sliced(start, end - start);
        const int direction = strongDirection(line);
        if (start > 0) {
            if (linesInBlock >= kLinesPerBlock || (direction && blockDirection && direction != blockDirection)) {
                shown.append(u'\n');
                linesInBlock = 0;
                blockDirection = 0;
            } else {
                shown.append(QChar(QChar::LineSeparator));
            }
        }
        ++linesInBlock;
        if (!blockDirection)
            blockDirection = direction;
        for (;;) {
            const qsizetype piece = pieceEnd(line, kLongestBlockLine, kLongestBlockLine / 16);
            if (appendLine(shown, line.first(piece), kLongestWrappedWord, kCharactersBetweenBreaks))
                m_addedBreaks = true;
            if (piece == line.size())
                break;
            line = line.sliced(piece);
            shown.append(u'\n');
            linesInBlock = kLinesPerBlock;  // the rest of the text starts a new block
        }
        if (end == text.size())
            break;
        start = end + 1;
    }
    // Plain text in the document's default font, the widget's own.
    setPlainText(shown);
    setTextCursor(QTextCursor(document()));  // the insertion point at the start
}

QMimeData* HTMLfield::createMimeDataFromSelection() const
{
    QMimeData* data = QPlainTextEdit::createMimeDataFromSelection();
    if (data && m_addedBreaks)
        data->setText(data->text().remove(QChar(kBreak)));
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
    if (Event_KeyDown(KeyNames::keyText(event))) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
