#include "details/BoxDocumentLayout.h"

#include <QTextBlock>
#include <QTextLayout>

BoxDocumentLayout::BoxDocumentLayout(QTextDocument* document) : QPlainTextDocumentLayout(document) {}

QRectF BoxDocumentLayout::blockBoundingRect(const QTextBlock& block) const
{
    const QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block);
    if (QTextLayout* layout = block.layout()) {
        // The lines keep their places and widths; only where the text
        // stands in them changes, so nothing needs laying out again.
        QTextOption option = layout->textOption();
        const Qt::Alignment wanted = block.textDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
        if ((option.alignment() & Qt::AlignHorizontal_Mask) != wanted) {
            option.setAlignment((option.alignment() & ~Qt::AlignHorizontal_Mask) | wanted);
            layout->setTextOption(option);
        }
    }
    return rect;
}
