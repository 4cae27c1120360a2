// The code length rule and the cutting of the zone line into the ZoneTable.
// May touch: zoneTable.
#pragma once

#include <cstddef>
#include <string_view>

// The length of the code at the front of `text`: 2 when its second character is "2" or
// "3", else 3. Used for the own prefix and for every code of the zone line.
std::size_t CodeLength(std::string_view text);

// Fills zoneTable from `rest`, the zone line after the prefix and its separator: codes
// cut from the front by the code length rule, each followed by one separator of any
// kind. Entries after the last code are emptied; codes after the 20th are ignored. An
// empty rest leaves every entry empty.
void StoreZoneCodes(std::string_view rest);
