#pragma once

class MainWindow;

// The main window opened on the open library with every cache listed (no
// list limit, miles, a fixed current location), its first fill done.
MainWindow* openWindowListingAll();
