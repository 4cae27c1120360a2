#include "outputs/call_list.h"

#include <charconv>
#include <cstring>

#include "bill/totals.h"
#include "calendar/period.h"
#include "text/file_text.h"

namespace {

constexpr std::string_view kHeader = "date;heure;numéro;durée;secondes;période;zone;unités;coût\n";

// The longest row: four texts of 8 bytes as CSV fields, 20 digits, numbers, the longest
// names, and the totals row's nine figures.
constexpr std::size_t kLongestRow = 4 * CsvFieldRoom(8) + 20 + 9 * 21 + 40;

// ---- Writing in place ----
// Each piece is written from `out` on, and gives back where it ended: the row is put
// together through a pointer of its own, in the room kept for a whole row, and the
// writer takes it once it is whole.

char* Put(char* out, std::string_view bytes) {
  std::memcpy(out, bytes.data(), bytes.size());
  return out + bytes.size();
}

char* Put(char* out, char c) {
  *out = c;
  return out + 1;
}

char* PutNumber(char* out, std::int64_t value) { return std::to_chars(out, out + 24, value).ptr; }

// ---- The date of a call ----

// True when `dateText` (DD/MM/YY) is a date whose fields are two plain digits each, the
// day from 1 to 31 and the month from 1 to 12; `date` then holds it, the year by the
// charging's century rule.
bool PlainDate(const BoundedString<8>& dateText, PeriodDay& date) {
  date = PeriodDayOf(dateText.View());
  return date.day >= 1 && date.day <= 31 && date.month >= 1 && date.month <= 12;
}

// `value` (0 to 99) in two digits.
char* PutTwoDigits(char* out, int value) {
  out = Put(out, static_cast<char>('0' + value / 10));
  return Put(out, static_cast<char>('0' + value % 10));
}

// The date of a call as AAAA-MM-JJ, which sorts as text: the day, month and year the
// charging took. A number that is never charged had none of its fields converted: its
// date is read the same way where its fields are plain digits that make a date, and is
// written as the log writes it otherwise, so that the row shows no date that is not the
// log's.
char* PutCallDate(char* out, const CallRecord& call, const ChargeResult& result) {
  PeriodDay date;
  date.year = result.year;
  date.month = result.month;
  date.day = result.day;
  if (result.neverCharged && !PlainDate(call.dateText, date)) return PutCsvField(out, call.loggedDate.View());
  out = Put(PutNumber(out, date.year), '-');
  out = Put(PutTwoDigits(out, date.month), '-');
  return PutTwoDigits(out, date.day);
}

// ---- Names ----

std::string_view PeriodName(TariffPeriod period) {
  return period == TariffPeriod::DoubleDuration ? "double durée" : "normale";
}

std::string_view ZoneName(ZoneClass zoneClass) {
  if (zoneClass == ZoneClass::Zonal) return "zonale";
  if (zoneClass == ZoneClass::InterzonalA) return "interzonale A";
  return "interzonale B";
}

}  // namespace

void StartCallList(Writer& out) { Put(out, kHeader); }

void ListCall(Writer& writer, const CallRecord& call, const ChargeResult& result) {
  const bool charged = result.cost > 0;
  char* const row = Room(writer, kLongestRow);
  char* out = Put(PutCallDate(row, call, result), ';');
  out = Put(PutCsvField(out, call.timeText.View()), ';');
  out = Put(Put(out, call.numberText.View()), ';');  // digits only
  out = Put(PutCsvField(out, call.durationText.View()), ';');
  if (!result.neverCharged) out = PutNumber(out, result.seconds);
  out = Put(out, ';');
  if (charged) out = Put(out, PeriodName(result.period));
  out = Put(out, ';');
  if (charged) out = Put(out, ZoneName(result.zoneClass));
  out = Put(out, ';');
  if (charged) out = PutNumber(out, result.units);
  out = Put(out, ';');
  out = PutNumber(out, charged ? result.cost : 0);
  Taken(writer, Put(out, '\n'));
}

void EndCallList(Writer& writer) {
  char* out = Put(Room(writer, kLongestRow), "total");
  for (std::int64_t figure : BillFigures(totals)) out = PutNumber(Put(out, ';'), figure);
  Taken(writer, Put(out, '\n'));
  Flush(writer);
}
