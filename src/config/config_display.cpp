// The configuration summary: nine texts at fixed places, then the zone codes on row 13.
#include "config/config_display.h"

#include "config/log_path.h"
#include "config/settings.h"
#include "console/console.h"
#include "text/cp437.h"
#include "text/number_format.h"

namespace {

constexpr std::uint8_t kSummaryColor = 7;  // light grey
constexpr std::uint8_t kLeftColumn = 5;
constexpr int kTwoDecimals = 2;
constexpr std::size_t kNumberWidth = 2;
// The log path from column 20 to column 76 at most, a blank before the frame's border.
constexpr std::size_t kLogPathRoom = 57;

void ShowStamp() {
  MoveCursor(kLeftColumn, 6);
  WriteText(Cp437("Dernière modification du fichier ZENTIK.CFG: le "));
  WriteText(settings.cfgDateText.View());
  WriteText(Cp437(" à "));
  WriteText(settings.cfgTimeText.View());
  WriteLine("");
}

void ShowLogFile() {
  MoveCursor(kLeftColumn, 8);
  WriteText("Fichier \"log\": ");
  const ShownPath path = ShownLogPath(kLogPathRoom);
  WriteText(path.text.View());
  if (path.cut) WriteEllipsis();
  WriteLine("");
  MoveCursor(kLeftColumn, 9);
  WriteText("Format de la date dans le \"LOG\": ");
  WriteText(settings.usDateFormat ? "MM/JJ/AA" : "JJ/MM/AA");
  WriteLine("");
}

void ShowRange() {
  MoveCursor(kLeftColumn, 10);
  WriteText(Cp437("Date de début: "));
  WriteText(settings.startDate.text.View());
  WriteLine("");
  MoveCursor(35, 10);
  WriteText("Date de fin: ");
  WriteText(settings.endDate.text.View());
  WriteLine("");
}

void ShowPrices() {
  MoveCursor(kLeftColumn, 11);
  WriteText(Cp437("Votre préfixe: "));
  WriteText(settings.prefix.View());
  MoveCursor(35, 11);
  WriteText(Cp437("Unité: "));
  WriteText(FormatFixed(settings.unitPrice, kNumberWidth, kTwoDecimals).View());
  WriteText(" frs");
  WriteLine("");
  MoveCursor(60, 11);
  WriteText("Tva: ");
  WriteText(FormatFixed(settings.vatRate, kNumberWidth, kTwoDecimals).View());
  WriteText(" %");
  WriteLine("");
}

// Each code and one blank, up to and including the first empty entry; no line end.
void ShowZones() {
  MoveCursor(kLeftColumn, 12);
  WriteText(Cp437("Zones contiguës: "));
  WriteLine("");
  MoveCursor(kLeftColumn, 13);
  for (const BoundedString<3>& entry : zoneTable.entries) {
    WriteText(entry.View());
    WriteText(' ');
    if (entry.Empty()) break;
  }
}

}  // namespace

void ShowConfig() {
  SetTextColor(kSummaryColor);
  ShowStamp();
  ShowLogFile();
  ShowRange();
  ShowPrices();
  ShowZones();
  RestoreNormalColors();
}
