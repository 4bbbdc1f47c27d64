#pragma once

class QWidget;

// The window a dialog or message belongs over. A window just closed or
// hidden (a chooser, the GPS progress window) leaves no active window
// behind: then the modal dialog in front, else the main window, so that
// nothing opens at the screen's centre away from what it speaks of.
QWidget* ownerWindow();
