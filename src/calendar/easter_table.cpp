/*
 * Lists Easter Sunday for 1990 to 1999; lookups of other years get the last row.
 */
#include "calendar/calendar.h"

const std::array<EasterEntry, kEasterEntryCount> EasterTable = {{
    {1990, 4, 15},
    {1991, 3, 31},
    {1992, 4, 19},
    {1993, 4, 11},
    {1994, 4, 3},
    {1995, 4, 16},
    {1996, 4, 7},
    {1997, 3, 30},
    {1998, 4, 12},
    {1999, 4, 4},
}};
