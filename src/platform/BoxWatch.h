#pragma once

#include <QObject>
#include <functional>

// The one owner of "no box is up". A box is a window that keeps the input
// from the others until it is answered: a message box, a question, a dialog
// shown modally. Work the user did not just ask for (a page's fields, a
// document handed over by the desktop, a write that waited for another
// change) never runs inside a box's loop: it would run where the user only
// meant to answer the box, it could keep the box from answering while it
// waits for the library, and its own failure would stand a second box over
// the first. Such work asks here, and nowhere else looks.
namespace BoxWatch {

// Whether a box is up now.
bool boxUp();

// Runs work at once when no box is up and nothing asked before it still
// waits; otherwise once no box is up, after the work asked before it, from
// a timer event of the main loop. Work whose context is gone by then is
// dropped.
void whenNoBox(QObject* context, std::function<void()> work);

}  // namespace BoxWatch
