// The fields of one call as the outputs that list calls show them (the CSV of --csv and
// the page of --html): its date, the names of its period and zone class.
// May touch: nothing.
#pragma once

#include <string_view>

#include "bill/call_charging.h"
#include "text/bounded_string.h"

// The date of a call as AAAA-MM-JJ, which sorts as text: the day, month and year the
// charging took. A number that is never charged had none of its fields converted: its
// date is read the same way where its fields are plain digits that make a date, and is
// the date as the log writes it otherwise (code-page-437 bytes of the log), so that no
// date is shown that is not the log's.
BoundedString<10> CallDate(const CallRecord& call, const ChargeResult& result);

std::string_view PeriodName(TariffPeriod period);
std::string_view ZoneName(ZoneClass zoneClass);
