#include "outputs/call_list.h"

#include <charconv>
#include <cstring>

#include "config/number_names.h"
#include "outputs/call_fields.h"
#include "text/file_text.h"

namespace {

constexpr std::string_view kHeader = "date;heure;numéro;durée;secondes;période;zone;unités;coût;nom\n";

// The longest row: four texts of 8 bytes as CSV fields, 20 digits in quotes, numbers and
// the longest names.
constexpr std::size_t kLongestRow = 4 * CsvFieldRoom(8) + 22 + 4 * 21 + 40 + CsvFieldRoom(kNameBytes) + 1;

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

// A field in double quotes, so that a spreadsheet that keeps quoted fields as text keeps
// a number's leading zeros; `text` holds no double quote.
char* PutQuoted(char* out, std::string_view text) { return Put(Put(Put(out, '"'), text), '"'); }

}  // namespace

void StartCallList(Writer& out) { Put(out, kHeader); }

void ListCall(Writer& writer, const CallRecord& call, const ChargeResult& result, std::string_view name) {
  const bool charged = result.cost > 0;
  char* const row = Room(writer, kLongestRow);
  const CallDateText date = CallDate(call, result);
  char* out = Put(date.fromLog ? PutCsvField(row, date.View()) : Put(row, date.View()), ';');
  out = Put(PutCsvField(out, call.timeText.View()), ';');
  out = Put(PutQuoted(out, call.numberText.View()), ';');  // digits only, kept as text
  out = Put(PutCsvField(out, call.durationText.View()), ';');
  if (!result.neverCharged) out = PutNumber(out, result.seconds);
  out = Put(out, ';');
  if (charged) out = Put(out, PeriodName(result.period));
  out = Put(out, ';');
  if (charged) out = Put(out, ZoneName(result.zoneClass));
  out = Put(out, ';');
  if (charged) out = PutNumber(out, result.units);
  out = Put(out, ';');
  out = Put(PutNumber(out, charged ? result.cost : 0), ';');
  out = PutCsvField<TextForm::Utf8>(out, name);
  Taken(writer, Put(out, '\n'));
}

void EndCallList(Writer& writer) { Flush(writer); }
