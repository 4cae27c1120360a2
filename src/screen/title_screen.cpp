#include "screen/title_screen.h"

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "screen/frame.h"
#include "screen/version.h"
#include "text/cp437.h"

namespace {

// Console colour numbers used by the layout.
constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kRed = 4;
constexpr std::uint8_t kMagenta = 5;
constexpr std::uint8_t kLightBlue = 9;
constexpr std::uint8_t kLightRed = 12;
constexpr std::uint8_t kYellow = 14;

// One frame of the layout, with the arguments DrawFrame takes.
struct FrameLayout {
  std::uint8_t column;
  std::uint8_t row;
  std::uint8_t height;
  std::uint8_t width;
  std::uint8_t frameFg;
  std::uint8_t frameBg;
  std::uint8_t titleFg;
  std::uint8_t titleBg;
  FrameStyle style;
  std::uint8_t animate;
  std::string_view title;
};

// ---- The layout: every frame in the order drawn, and the banner ----
// Frames without a title make no use of the title colours.
constexpr FrameLayout kScreenFrame{
    1, 1, 25, 80, kRed, kBlack, kBlack, kBlack, FrameStyle::DoubleLine, 1, ""};
constexpr FrameLayout kBannerFrame{
    3, 2, 3, 76, kLightRed, kBlack, kBlack, kBlack, FrameStyle::DoubleLine, 0, ""};
constexpr FrameLayout kLowerFrames[] = {
    {3, 5, 10, 76, kMagenta, kBlack, kLightBlue, kBlack, FrameStyle::SingleLine, 0,
     "Configuration"},
    {3, 15, 9, 76, kMagenta, kBlack, kLightBlue, kBlack, FrameStyle::SingleLine, 0, "Analyse"},
    {4, 17, 5, 35, kMagenta, kBlack, kBlack, kBlack, FrameStyle::SingleLine, 0, ""},
    {43, 17, 5, 35, kMagenta, kBlack, kBlack, kBlack, FrameStyle::SingleLine, 0, ""},
};

constexpr std::uint8_t kBannerColumn = 10;
constexpr std::uint8_t kBannerRow = 3;
constexpr std::string_view kProgramName = "ZENTIK VIVAX ";
constexpr std::string_view kVersionWord = "Version ";
constexpr auto kCredit = Cp437(" - Coût des communications modem - 03/1992");

// The banner must end inside the banner frame, before its right border.
static_assert(kBannerColumn + kProgramName.size() + kVersionWord.size() + kProgramVersion.size() +
                  kCredit.View().size() - 1 <=
              kBannerFrame.column + kBannerFrame.width - 2);

// Draws one frame of the layout.
void Draw(const FrameLayout& frame) {
  DrawFrame(frame.column, frame.row, frame.height, frame.width, frame.frameFg, frame.frameBg,
            frame.titleFg, frame.titleBg, frame.style, frame.animate, frame.title);
}

// Writes the program's name, its version and the credit line on the banner's row, in
// yellow on black; the colours stay set for the caller to restore.
void WriteBanner() {
  MoveCursor(kBannerColumn, kBannerRow);
  SetTextColor(kYellow);
  SetBackColor(kBlack);
  WriteText(kProgramName);
  WriteText(kVersionWord);
  WriteText(kProgramVersion);
  WriteText(kCredit.View());
}

}  // namespace

void ShowTitleScreen() {
  ClearScreen();
  Draw(kScreenFrame);
  Draw(kBannerFrame);
  WriteBanner();
  for (const FrameLayout& frame : kLowerFrames) Draw(frame);
  RestoreNormalColors();
}
