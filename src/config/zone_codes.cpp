/*
 * Cuts the zone line into codes whose second character alone decides their length.
 */
#include "config/zone_codes.h"

#include "config/settings.h"

std::size_t CodeLength(std::string_view text) {
  return text.size() >= 2 && (text[1] == '2' || text[1] == '3') ? 2 : 3;
}

void StoreZoneCodes(std::string_view rest) {
  std::size_t stored = 0;
  do {
    std::size_t length = CodeLength(rest);
    zoneTable.entries[stored++].Assign(rest.substr(0, length));
    // From "02 041" this drops three characters and leaves "041"; the last code empties the rest,
    // which ends the loop.
    rest.remove_prefix(length + 1 < rest.size() ? length + 1 : rest.size());
  } while (!rest.empty() && stored < kZoneCount);
  for (std::size_t entry = stored; entry < kZoneCount; ++entry) zoneTable.entries[entry].Clear();
}
