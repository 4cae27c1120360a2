// The bill in one sentence, as the screen's row 22 says it and the page repeats it:
// "Note ZRK: 150 frs (178 frs TVA 18,6% comprise)". Plain ASCII, the same bytes in code
// page 437 and in UTF-8.
// May touch: nothing once CloseBill has checked the amount (else the report, as the run
// ends); reads settings.vatRate.
#pragma once

#include "bill/totals.h"
#include "text/bounded_string.h"

using BillSentence = BoundedString<96>;

// The sentence of `record`'s cost, without and with VAT (the amount checked by
// CloseBill, or ending the run here).
BillSentence BillSentenceOf(const Totals& record);
