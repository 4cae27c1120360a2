// The fields of one call as the outputs that list calls show them (the CSV of --csv and
// the page of --html): its date, the names of its period and zone class.
// May touch: nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bill/call_charging.h"

// The date of a call: AAAA-MM-JJ or JJ/MM/AAAA, or, for a number never charged whose
// date is not one, the date as the log writes it (code-page-437 bytes of the log,
// `fromLog`). Its bytes
// are not zeroed first: it is made for every row.
struct CallDateText {
  std::array<char, 10> bytes;
  std::size_t length = 0;
  bool fromLog = false;
  std::string_view View() const { return {bytes.data(), length}; }
};

// How a call's date is written: AAAA-MM-JJ, which sorts as text (the CSV), or
// JJ/MM/AAAA, as French readers write it (the page).
enum class DateOrder : std::uint8_t { YearFirst, DayFirst };

// The date of a call: the day, month and year the charging took. A number that is never
// charged had none of its fields converted: its date is read the same way where its
// fields are plain digits that make a date, and is the date as the log writes it
// otherwise, so that no date is shown that is not the log's.
CallDateText CallDate(const CallRecord& call, const ChargeResult& result, DateOrder order = DateOrder::YearFirst);

std::string_view PeriodName(TariffPeriod period);
std::string_view ZoneName(ZoneClass zoneClass);
