/*
 * Holds the run's one configuration record and zone table, shared as globals.
 */
#include "config/settings.h"

Settings settings;
ZoneTable zoneTable;
