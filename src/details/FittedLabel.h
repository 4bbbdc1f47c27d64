#pragma once

#include <QString>

class QLabel;

// Texts in labels of a fixed size: what does not fit is cut with "…", never
// through a letter, and the whole text is the label's tooltip.
namespace FittedLabel {

// Shows at most maxLines lines of text in the label, each cut with "…" where
// it is wider than the label (the last also when lines were left out). The
// whole text becomes the label's tooltip when anything was cut; otherwise it
// has none.
void setText(QLabel* label, const QString& text, int maxLines = 1);

}  // namespace FittedLabel
