#include "analysis/call_list.h"

#include <charconv>
#include <cstring>

#include "run/output.h"
#include "text/cp437.h"

CallList callList;

namespace {

constexpr std::string_view kHeader = "date;heure;numéro;durée;secondes;période;zone;unités;coût\n";

// The longest row: four texts of 8 bytes, each byte at most 3 bytes of UTF-8, doubled
// quotes and their quotes, 20 digits, numbers, the longest names.
constexpr std::size_t kLongestRow = 4 * (8 * 3 * 2 + 2) + 20 + 4 * 12 + 40;

// ---- Writing into the buffer ----
// Each piece is written from `out` on, and gives back where it ended: the row is put
// together through a pointer of its own, and its length set once it is whole.

char* Put(char* out, std::string_view bytes) {
  std::memcpy(out, bytes.data(), bytes.size());
  return out + bytes.size();
}

char* Put(char* out, char c) {
  *out = c;
  return out + 1;
}

char* PutNumber(char* out, std::int64_t value) { return std::to_chars(out, out + 24, value).ptr; }

// A text taken from a file: each byte as its CP437 glyph, a double quote doubled, and the
// whole in double quotes when it holds the separator or a double quote. Each glyph is
// copied as its four bytes and the row moves on by its length (the room for a whole row
// is kept before it is begun).
char* PutFileText(char* out, std::string_view bytes) {
  bool quoted = false;
  for (char byte : bytes) quoted |= byte == ';' || byte == '"';
  if (quoted) *out++ = '"';
  for (char byte : bytes) {
    if (byte == '"') *out++ = '"';
    const Utf8Glyph& glyph = kCp437Utf8[static_cast<unsigned char>(byte)];
    std::memcpy(out, glyph.bytes, sizeof glyph.bytes);
    out += glyph.length;
  }
  if (quoted) *out++ = '"';
  return out;
}

// Where the next row begins, after writing out what is there when the buffer has no room
// left for a whole row.
char* RowStart() {
  if (callList.length + kLongestRow > callList.buffer.size()) FlushCallList();
  return callList.buffer.data() + callList.length;
}

// Ends the row that began at RowStart() at `out`.
void RowEnd(char* out) { callList.length = static_cast<std::size_t>(out - callList.buffer.data()); }

// ---- The date of a call ----

// The four-digit year, month and day of a call.
struct CallDate {
  std::int16_t year = 0;
  std::uint8_t month = 0;
  std::uint8_t day = 0;
};

// The two characters from 1-based `first` of `text` as a number from 00 to 99; false
// when they are not two digits.
bool TwoPlainDigits(const BoundedString<8>& text, std::size_t first, int& value) {
  const unsigned char tens = text.At(first);
  const unsigned char ones = text.At(first + 1);
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return false;
  value = (tens - '0') * 10 + (ones - '0');
  return true;
}

// The date of `dateText` (DD/MM/YY) when each of its fields is two plain digits, the day
// from 1 to 31 and the month from 1 to 12, the year by the charging's century rule.
bool PlainDate(const BoundedString<8>& dateText, CallDate& date) {
  int day = 0, month = 0, year = 0;
  if (!TwoPlainDigits(dateText, 1, day) || !TwoPlainDigits(dateText, 4, month) ||
      !TwoPlainDigits(dateText, 7, year))
    return false;
  if (day < 1 || day > 31 || month < 1 || month > 12) return false;
  date = {FourDigitYear(static_cast<std::int16_t>(year)), static_cast<std::uint8_t>(month),
          static_cast<std::uint8_t>(day)};
  return true;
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
  CallDate date{result.year, result.month, result.day};
  if (result.neverCharged && !PlainDate(call.dateText, date)) return PutFileText(out, call.loggedDate.View());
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

void StartCallList(int fd) {
  callList.fd = fd;
  callList.length = 0;
  callList.unwritten = {};
  callList.active = true;
  RowEnd(Put(RowStart(), kHeader));
}

void ListCall(const CallRecord& call, const ChargeResult& result) {
  bool charged = result.cost > 0;
  char* out = RowStart();
  out = Put(PutCallDate(out, call, result), ';');
  out = Put(PutFileText(out, call.timeText.View()), ';');
  out = Put(Put(out, call.numberText.View()), ';');  // digits only
  out = Put(PutFileText(out, call.durationText.View()), ';');
  if (!result.neverCharged) out = PutNumber(out, result.seconds);
  out = Put(out, ';');
  if (charged) out = Put(out, PeriodName(result.period));
  out = Put(out, ';');
  if (charged) out = Put(out, ZoneName(result.zoneClass));
  out = Put(out, ';');
  if (charged) out = PutNumber(out, result.units);
  out = Put(out, ';');
  out = PutNumber(out, charged ? result.cost : 0);
  RowEnd(Put(out, '\n'));
}

void EndCallList(std::span<const std::int64_t> figures) {
  char* out = Put(RowStart(), "total");
  for (std::int64_t figure : figures) out = PutNumber(Put(out, ';'), figure);
  RowEnd(Put(out, '\n'));
  FlushCallList();
  callList.active = false;
}

// A signal that ends the run on the way leaves the rest in `unwritten` for the last
// writes; a failed write drops it, for the output takes nothing more.
void FlushCallList() {
  if (callList.unwritten.empty()) callList.unwritten = std::string_view(callList.buffer.data(), callList.length);
  callList.length = 0;
  const int error = WriteOut(callList.fd, callList.unwritten);
  if (error != 0) {
    callList.unwritten = {};
    StopOnWriteFailure(callList.fd, error);
  }
}
