#pragma once

// The options that shape a written GPX file: what each waypoint carries, and
// how waypoints are named in a file handed to a GPS receiver.
struct ExportOptions {
    bool removeExtra = true;   // no time, desc, url, urlname, travel bugs; empty available/archived
    bool description = true;   // the long description
    bool hints = true;
    int logs = 5;              // at most this many logs per cache; 0 or less: none
    bool stripGC = true;       // GPS names: the code without its first two characters
    bool size = true;          // GPS names: the numbers of the suffix
    bool difficulty = true;
    bool terrain = false;
    int nameType = 0;          // GPS names: 0 "Long Name" ("/" between numbers), 1 "GC Name" (blanks)
    int nameLength = 25;       // GPS names: the length cut to; 0 or less: no cache name

    // The export_* settings of Global_variables.
    static ExportOptions fromSettings();
};
