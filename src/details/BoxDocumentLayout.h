#pragma once

#include <QPlainTextDocumentLayout>

// The layout of the description box's document: a block whose text runs
// right to left is aligned to the right edge, as its reader expects; the
// plain-text layout aligns every block to the left.
class BoxDocumentLayout : public QPlainTextDocumentLayout {
    Q_OBJECT
public:
    explicit BoxDocumentLayout(QTextDocument* document);

    // Every drawing, hit test and cursor placement asks for the block's
    // rectangle first, after the block is laid out: the alignment is set there.
    QRectF blockBoundingRect(const QTextBlock& block) const override;
};
