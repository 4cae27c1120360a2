/*
 * Assembles the sentence left to right in one bounded buffer, formatting the stored cost first,
 * then the VAT amount computed from it.
 */
#include "bill/bill_sentence.h"

#include "config/settings.h"
#include "text/number_format.h"

BillSentence BillSentenceOf(const Totals& record) {
  BillSentence sentence("Note ZRK: ");
  sentence.Append(FormatInteger(record.totalCost, 0).View());
  sentence.Append(" frs (");
  sentence.Append(FormatInteger(AmountWithVat(record.totalCost), 0).View());
  sentence.Append(" frs TVA ");
  sentence.Append(VatText(settings.vatRate).View());
  sentence.Append("% comprise)");
  return sentence;
}
