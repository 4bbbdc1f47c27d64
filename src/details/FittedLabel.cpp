/*
 * Fits text into a fixed-size label by cutting lines with "…". The full text goes into the tooltip
 * only when something was cut.
 */
#include "details/FittedLabel.h"

#include <QFontMetrics>
#include <QLabel>

namespace FittedLabel {

void setText(QLabel* label, const QString& text, int maxLines)
{
    if (!label)
        return;
    const QFontMetrics metrics(label->font());
    const int width = qMax(0, label->contentsRect().width() - 2 * label->margin()
                                  - (label->indent() > 0 ? label->indent() : 0));
    QStringList lines = text.split(u'\n');
    bool cut = false;
    // A maxLines of 0 or less means no limit. For example, three lines with maxLines 2 keep two,
    // and the second gets "…", which may be elided again below.
    if (maxLines > 0 && lines.size() > maxLines) {
        lines = lines.mid(0, maxLines);
        lines.last() += QChar(0x2026);  // "…": more follows
        cut = true;
    }
    for (QString& line : lines) {
        const QString shown = metrics.elidedText(line, Qt::ElideRight, width);
        if (shown != line) {
            line = shown;
            cut = true;
        }
    }
    label->setText(lines.join(u'\n'));
    // An empty tooltip clears any tooltip left from an earlier cut text.
    label->setToolTip(cut ? text : QString());
}

}  // namespace FittedLabel
