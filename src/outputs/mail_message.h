// The bill as one mail message (--courriel ADRESSE), whole on standard output, for
// `sendmail -t`: its headers, in ASCII (To: the address, Subject: the period and the
// bill, Date:, MIME-Version:), then a multipart/alternative body of two parts, each in
// UTF-8 and quoted-printable, which keeps every line within 76 characters: the text a
// mail reader on a terminal shows (the screen as the text result writes it, the month
// table, the dearest numbers and the notes), and the page, byte for byte what --html
// writes. The page goes out as it is made, encoded on the way: memory stays what the
// fixed tables take.
// May touch: the writer given; reads the sums (closed), the page's calls, the console's
// screen, the report, totals, settings and the clock.
#pragma once

#include <string_view>

#include "bill/month_sums.h"
#include "bill/number_sums.h"
#include "config/number_names.h"
#include "outputs/html_page.h"
#include "run/writer.h"

// How many numbers the text part lists, the dearest first.
constexpr std::size_t kMailNumberRows = 10;

// Writes the message to `address` (a plain address, checked by the options), once the
// screen is drawn in the console's model and the bill closed.
void WriteMailMessage(Writer& out, std::string_view address, const MonthSums& months, const NumberSums& numbers,
                      const PageCalls& calls, const NumberNames& names);
