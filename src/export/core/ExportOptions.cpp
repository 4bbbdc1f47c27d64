/*
 * Copies the export_* settings of Global_variables into an ExportOptions value, field by field, so
 * that a later change to a setting leaves a value already taken unchanged.
 */
#include "export/core/ExportOptions.h"

#include "records/Global_variables.h"

ExportOptions ExportOptions::fromSettings()
{
    ExportOptions o;
    o.removeExtra = Global_variables::export_remove_extra;
    o.description = Global_variables::export_description;
    o.hints = Global_variables::export_hints;
    o.logs = Global_variables::export_logs;
    o.stripGC = Global_variables::export_stripgc;
    o.size = Global_variables::export_size;
    o.difficulty = Global_variables::export_difficulty;
    o.terrain = Global_variables::export_terrain;
    o.nameType = Global_variables::export_nametype;
    o.nameLength = Global_variables::export_name_length;
    return o;
}
