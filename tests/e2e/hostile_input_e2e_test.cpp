// The real program fed hostile input: terminal escape sequences, NUL bytes, bytes 128-255
// and UTF-8 in the configuration's log path, zone line and dates (the titles of the
// tables) and in the log itself, and
// logs too big or too noisy to be read line by line in memory. What the files hold is
// CP437 data: it shows as CP437 glyphs, never as bytes the terminal would act on, and
// afterwards the terminal is as it was found (modes, autowrap, pen, cursor, title). The
// fixtures are written into a fresh scratch directory by each test.
#include <errno.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "harness/captured_run.h"
#include "harness/e2e_support.h"
#include "harness/fault_checks.h"
#include "harness/terminal_harness.h"

namespace {

namespace fs = std::filesystem;
namespace keys = e2e::keys;
using namespace std::string_literals;
using e2e::AtThePrompt;
using e2e::ExitResult;
using e2e::ExpectTerminalAsFound;
using e2e::Milliseconds;
using e2e::ScratchDirectory;
using e2e::TerminalHarness;
using e2e::ZentikIn;

constexpr int kLogPathColumn = 20;  // after "Fichier \"log\": " from column 5 of row 8
constexpr int kLogPathRow = 8;
constexpr int kZonesRow = 13;

// Sequences a terminal would act on: a new window title, the alternate screen, a red pen,
// a cleared screen.
const std::string kTitle = "\x1b]0;pwned\x07";
const std::string kAlternateScreen = "\x1b[?1049h";
const std::string kRed = "\x1b[31m";
const std::string kClear = "\x1b[2J";

// CR LF lines, as the DOS programs wrote them.
std::string DosLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The bundled example's configuration with `logPath` and `zoneLine` in place of its own,
// and hostile bytes wherever the reader ignores them (comments, the rest of the prefix
// and date format lines).
std::string Configuration(const std::string& logPath, const std::string& zoneLine) {
  return DosLines({
      "* " + kTitle + kAlternateScreen + " \x9b" "2J",
      logPath,
      "02 " + kTitle,
      "0.73",
      "18.6",
      "JJ/MM/AA " + kRed + "\x9b" "5m",
      "01/03/92",
      "31/05/92",
      " " + kClear + "\0 a comment"s,
      zoneLine,
  });
}

std::string ExampleLog() { return e2e::ReadBytes(e2e::kExamplesDir / "QMODEM.LOG"); }

// The text of the terminal once the run is over: the cleared screen with the report's
// notes from row 1, each line wrapped at 80 characters (every character here takes one
// column), each row without its trailing blanks, then the blank rows.
std::string ScreenOfNotes(const std::vector<std::string>& notes) {
  std::string screen;
  int rows = 0;
  for (const std::string& note : notes) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < note.size();) {
      const unsigned char lead = static_cast<unsigned char>(note[at]);
      const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      screen += note.substr(at, length);
      at += length;
      if (++characters % 80 == 0 || at == note.size()) {
        while (screen.ends_with(' ')) screen.pop_back();  // as the terminal's text has its rows
        screen += '\n';
        ++rows;
      }
    }
  }
  return screen + std::string(static_cast<std::size_t>(25 - rows), '\n');
}

void EnterEndsTheRunNormally(TerminalHarness& h, const std::vector<std::string>& notes = {}) {
  h.SendKeys(keys::kEnter);
  ExitResult result = h.WaitForExit();
  EXPECT_TRUE(result.exited) << result.Describe();
  EXPECT_EQ(result.status, 0) << result.Describe();
  EXPECT_EQ(h.ScreenText(), ScreenOfNotes(notes));
}

// ---- The configuration ----

// The log is found under a name full of escapes and high bytes; that name, and the zone
// codes cut from a zone line of the same kind, show as CP437 glyphs. The BEL of the name
// is the console's bell, as every byte 7 written to it.
TEST(HostileInput, EscapesAndHighBytesInTheConfigurationShowAsGlyphs) {
  ScratchDirectory directory;
  const std::string logName = kTitle + kAlternateScreen + "\x82\x9b\xc3\xa9\xff.LOG";
  directory.WriteFile(logName, ExampleLog());
  directory.WriteFile("zentik.cfg", Configuration("C:" + logName, "02 03 " + kRed + kClear + "\0\x80\xff"s));
  TerminalHarness h(ZentikIn(directory));
  ASSERT_TRUE(AtThePrompt(h));

  // C : ESC ] 0 ; p w n e d BEL ESC [ ? 1 0 4 9 h 0x82 0x9b 0xC3 0xA9 0xFF . L O G
  EXPECT_EQ(h.RowText(kLogPathRow, kLogPathColumn, kLogPathColumn + 28), "C:←]0;pwned←[?1049hé¢├⌐\u00A0.LOG ")
      << e2e::Diagnosis(h);
  EXPECT_EQ(h.Cell(kLogPathColumn + 2, kLogPathRow).character, U'\u2190');   // byte 27
  EXPECT_EQ(h.Cell(kLogPathColumn + 19, kLogPathRow).character, U'\u00E9');  // byte 0x82
  EXPECT_EQ(h.Cell(kLogPathColumn + 20, kLogPathRow).character, U'\u00A2');  // byte 0x9B, CSI in C1
  EXPECT_GE(h.BellCount(), 1);
  // Codes 03, ESC [ 3, m ESC [ and J NUL 0x80, each with its blank, then the empty entry's.
  EXPECT_EQ(h.RowText(kZonesRow, 5, 21), "03 ←[3 m←[ J Ç   ") << e2e::Diagnosis(h);
  // The log was read through its hostile name: the example's 33 lines.
  EXPECT_EQ(h.RowText(16, 5, 29), "Nombre de lignes lues: 33") << e2e::Diagnosis(h);
  // Every colour on the screen is one of the layout's; none came from the files.
  EXPECT_EQ(h.Cell(kLogPathColumn + 3, kLogPathRow).foreground, 7);

  // The note of codes that are not digits shows the zone line and the codes as glyphs too.
  EnterEndsTheRunNormally(
      h, {"zentik : zentik.cfg, ligne 10 : « 02 03 ←[31m←[2J Ç\u00A0 » : des codes de zones contiguës ne sont pas "
          "que des chiffres ; les codes lus sont « 03 », « ←[3 », « m←[ », « J Ç » (un code a 2 chiffres quand son "
          "2e est 2 ou 3, sinon 3, et un seul caractère le sépare du suivant)"});
  ExpectTerminalAsFound(h);
}

// A hostile log path in a fatal message and in the report of a read error: glyphs on the
// screen, glyphs on standard error.
TEST(HostileInput, AHostileLogPathInMessagesAndReportsShowsAsGlyphs) {
  struct Case {
    const char* name;
    std::string logPath;
    std::string linkName;  // non-empty: a link of that name to /proc/self/mem, unreadable
    int status;
    std::string screenRow1;  // empty: not looked at
    std::string report;      // empty: not looked at
  };
  const Case cases[] = {
      {"a path with a NUL cannot be opened", "C:" + kTitle + "\0"s + kClear + "\xfe.LOG", "", 1,
       "Impossible d'ouvrir C:←]0;pwned ←[2J■.LOG. Programme aborté !",
       "zentik : « C:←]0;pwned• ←[2J■.LOG » a été cherché tel quel dans "},
      {"a read error on a hostile name", "C:" + kTitle + kAlternateScreen + "\x82", kTitle + kAlternateScreen + "\x82", 2,
       "", "zentik : lecture de « C:←]0;pwned•←[?1049hé » impossible : "s + std::strerror(EIO)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory directory;
    directory.WriteFile("zentik.cfg", Configuration(c.logPath, "02 03"));
    if (!c.linkName.empty()) fs::create_symlink("/proc/self/mem", directory.Path() / c.linkName);
    TerminalHarness h(ZentikIn(directory));
    ExitResult result = h.WaitForExit();
    EXPECT_TRUE(result.exited) << result.Describe();
    EXPECT_EQ(result.status, c.status) << result.Describe() << e2e::Diagnosis(h);
    if (!c.screenRow1.empty()) {
      std::string row1 = h.ScreenText().substr(0, h.ScreenText().find('\n'));
      EXPECT_EQ(row1, c.screenRow1);
    }
    if (!c.report.empty()) {
      EXPECT_NE(h.RawOutput().find(c.report), std::string::npos) << e2e::Diagnosis(h);
    }
    ExpectTerminalAsFound(h);
  }
}

// The bytes of `text` that no text output may carry raw: every control byte but the line
// feed, and DEL, each named with its offset; empty when there is none.
std::string RawControlBytes(const std::string& text) {
  std::string found;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if ((byte < 0x20 && byte != '\n') || byte == 0x7F)
      found += std::to_string(byte) + " at " + std::to_string(i) + "; ";
  }
  return found;
}

// The first and last day of the period are shown in both tables' titles as zentik.cfg
// writes them: each byte of the file there as its CP437 glyph (0x82 é, 0xFF the no-break
// space, BEL •, ESC ←), the whole output valid UTF-8 with no raw control byte. The date
// lines pass the reader's test (characters 3 and 6 "/", at most 8 characters) and keep
// the period they stand for (dates compare byte by byte, the day last): a low byte in
// the first day's day sorts it just before the 1st of March, a high one in the last
// day's just after the 31st of May, so that the calls counted are the example's own. Such
// a date is no day: the months shown are then those of the calls, and the note that says
// so shows the dates' bytes as glyphs too.
TEST(HostileInput, BytesInTheConfigurationsDatesShowAsGlyphsInTheTablesTitles) {
  struct Case {
    const char* name;
    std::string startDate;
    std::string endDate;
    std::string shownStart;
    std::string shownEnd;
  };
  const Case cases[] = {
      {"0x82", "01/03/92", "3\x82/05/92", "01/03/92", "3é/05/92"},
      {"0xFF", "01/03/92", "3\xff/05/92", "01/03/92", "3\u00A0/05/92"},
      {"BEL", "0\x07/03/92", "31/05/92", "0•/03/92", "31/05/92"},
      {"ESC", "0\x1b/03/92", "31/05/92", "0←/03/92", "31/05/92"},
      {"a CSI introducer, 0x82 and 0xFF", "\x1b[/03/92", "\x82\xff/05/92", "←[/03/92", "é\u00A0/05/92"},
  };
  const std::string example = e2e::ReadBytes(e2e::kExamplesDir / "zentik.cfg");
  const std::string period = "\r\n01/03/92\r\n31/05/92\r\n";
  const std::size_t at = example.find(period);
  ASSERT_NE(at, std::string::npos);
  ScratchDirectory plain;
  e2e::CopyExample(plain);
  for (const Case& c : cases) {
    std::string config = example;
    config.replace(at, period.size(), "\r\n" + c.startDate + "\r\n" + c.endDate + "\r\n");
    ScratchDirectory directory;
    e2e::CopyExample(directory);
    directory.WriteFile("zentik.cfg", config);
    for (const char* table : {"--par-mois", "--par-numero"}) {
      SCOPED_TRACE(std::string(c.name) + ", " + table);
      const e2e::CapturedRun run = e2e::RunCaptured(e2e::kZentikBinary, {table}, directory.Path().string());
      ASSERT_TRUE(run.ended && run.exited && run.status == 0) << e2e::Describe(run);
      const bool byMonth = std::string(table) == "--par-mois";
      EXPECT_EQ(run.standardError, byMonth ? "zentik : la période du " + c.shownStart + " au " + c.shownEnd +
                                                 " n'a pas deux jours qui existent : les tableaux montrent les mois "
                                                 "de la première communication à la dernière\n"
                                           : "");
      const std::string kind = byMonth ? "mois" : "numéro";
      EXPECT_EQ(e2e::Lines(run.standardOutput).front(),
                "Note ZRK par " + kind + " du " + c.shownStart + " au " + c.shownEnd + " (francs, TVA 18,6%)");
      // Below the title, the example's own table: for the months, those of its calls.
      const e2e::CapturedRun examples =
          e2e::RunCaptured(e2e::kZentikBinary, {table, "--au", "30/04/92"}, plain.Path().string());
      ASSERT_TRUE(examples.ended && examples.exited && examples.status == 0) << e2e::Describe(examples);
      const std::string belowTheTitle = run.standardOutput.substr(run.standardOutput.find('\n'));
      EXPECT_EQ(belowTheTitle, examples.standardOutput.substr(examples.standardOutput.find('\n')));
      EXPECT_EQ(e2e::UndocumentedOutput(run.standardOutput), "");
      EXPECT_EQ(RawControlBytes(run.standardOutput), "");
    }
  }
}

// ---- The log ----

// Log lines full of escapes, NULs, high bytes and UTF-8 are read and counted as any
// other; the digits of a hostile number line still make the number. Hostile bytes in a
// call's duration make the log corrupt.
TEST(HostileInput, HostileBytesInTheLogAreOnlyData) {
  std::string allHighBytes;
  for (int byte = 128; byte < 256; ++byte) allHighBytes += static_cast<char>(byte);
  std::string controls;  // every byte below 32 but the line ends and Ctrl-Z
  for (int byte = 0; byte < 32; ++byte)
    if (byte != 10 && byte != 13 && byte != 26) controls += static_cast<char>(byte);
  const std::vector<std::string> noise = {
      kTitle + kAlternateScreen + kRed + kClear,
      "\0\0\0 NUL \0"s,
      allHighBytes,
      "Électricité ☎ çà — ✓",
      controls,
      "09:15:00  03/03/92  " + kClear + "Connected With" + kTitle,  // no marker at column 21
  };
  std::vector<std::string> callLines = noise;
  callLines.insert(callLines.end(), {
      "09:15:00  03/03/92  Connected With CONNECT 2400/ARQ",
      "09:15:00  03/03/92  Number dialed   : \x1b[m45\0" "67\x9b" "89\xff" "12"s + kTitle,
      "09:20:00  03/03/92  " + kAlternateScreen + kTitle + " junk",
      "09:29:10  03/03/92  Elapsed Online 00:14:10",
  });
  callLines.insert(callLines.end(), noise.begin(), noise.end());
  std::vector<std::string> corruptLines = noise;
  corruptLines.insert(corruptLines.end(), {
      "09:15:00  03/03/92  Connected With CONNECT 2400/ARQ",
      "09:15:00  03/03/92  Number dialed   : 45 67 89 12",
      "09:29:10  03/03/92  Elapsed Online 00:1\x1b:10",
  });

  ScratchDirectory directory;
  directory.WriteFile("zentik.cfg", Configuration("C:QMODEM.LOG", "02 03 015 016"));
  {
    SCOPED_TRACE("hostile lines around a call");
    directory.WriteFile("QMODEM.LOG", DosLines(callLines));
    TerminalHarness h(ZentikIn(directory));
    ASSERT_TRUE(AtThePrompt(h));
    EXPECT_EQ(h.RowText(16, 5, 29), "Nombre de lignes lues: " + std::to_string(callLines.size()))
        << e2e::Diagnosis(h);
    EXPECT_EQ(h.RowText(18, 6, 36), "Nombre de COMMUNICATIONS:     1") << e2e::Diagnosis(h);
    // 45678912, a zonal number, 14 min 10 s at the normal rate: 3 units.
    EXPECT_EQ(h.RowText(18, 51, 71), "UNITES zonales:     3") << e2e::Diagnosis(h);
    EnterEndsTheRunNormally(h);
    ExpectTerminalAsFound(h);
  }
  {
    SCOPED_TRACE("an escape in the duration");
    directory.WriteFile("QMODEM.LOG", DosLines(corruptLines));
    TerminalHarness h(ZentikIn(directory));
    ExitResult result = h.WaitForExit();
    EXPECT_EQ(result.status, 1) << result.Describe();
    EXPECT_EQ(h.ScreenText(), "Fichier LOG de Qmodem anormal ou corrompu !\n" + std::string(24, '\n'));
    ExpectTerminalAsFound(h);
  }
}

// ---- Big logs ----

// Peak memory of the program while it waits at the prompt, after the whole log has gone
// by. The program allocates nothing on its way, so its peak is that of any small run:
// about 3 MiB, 8 MiB with the sanitizers.
constexpr long kPeakMemoryLimitKib = 16 * 1024;

// The number of lines the program reads in `data`: each ends at a CR, at an LF, or at a
// CR LF pair, and bytes after the last line end make one line more.
std::size_t CountLines(const std::string& data) {
  std::size_t lines = 0;
  std::size_t position = 0;
  while (position < data.size()) {
    ++lines;
    std::size_t end = data.find_first_of("\r\n", position);
    if (end == std::string::npos) break;
    position = end + 1;
    if (data[end] == '\r' && position < data.size() && data[position] == '\n') ++position;
  }
  return lines;
}

// Runs the example's configuration on `logName` in `directory`, waits for the prompt
// (within `deadline`), checks the lines counted and the peak memory, and ends the run,
// with `notes` after it.
void ExpectReadInFlatMemory(const ScratchDirectory& directory, std::size_t expectedLines, Milliseconds deadline,
                            const std::vector<std::string>& notes = {}) {
  directory.WriteFile("zentik.cfg", Configuration("C:QMODEM.LOG", "02 03 015 016"));
  TerminalHarness h(ZentikIn(directory));
  ASSERT_TRUE(AtThePrompt(h, deadline));
  const long peakKib = e2e::PeakMemoryKib(h.Pid());
  ASSERT_GT(peakKib, 0);
  EXPECT_LT(peakKib, kPeakMemoryLimitKib) << "VmHWM " << peakKib << " KiB";
  const std::string linesRead = "Nombre de lignes lues: " + std::to_string(expectedLines);
  EXPECT_EQ(h.RowText(16, 5, 4 + static_cast<int>(linesRead.size())), linesRead) << e2e::Diagnosis(h);
  EXPECT_EQ(h.RowText(18, 6, 36), "Nombre de COMMUNICATIONS:     0") << e2e::Diagnosis(h);
  EnterEndsTheRunNormally(h, notes);
  ExpectTerminalAsFound(h);
}

// One line of 200 MiB without a line end, starting as an in-range connection line: only
// its first 80 bytes are kept, the rest goes by, and the call it starts is dropped since
// nothing follows. Writing and reading the file take a few seconds.
TEST(HostileInputSlow, AOneLineLogOf200MiBGoesByInFlatMemory) {
  ScratchDirectory directory;
  {
    std::ofstream log(directory.Path() / "QMODEM.LOG", std::ios::binary);
    log << "09:15:00  03/03/92  Connected With ";
    const std::string block(1 << 20, '7');
    for (int mebibyte = 0; mebibyte < 200; ++mebibyte) log.write(block.data(), static_cast<std::streamsize>(block.size()));
    ASSERT_TRUE(log.good());
  }
  ExpectReadInFlatMemory(directory, 1, Milliseconds(60000));
}

// 20 MiB of noise from a seeded generator, every byte but Ctrl-Z (which would end the
// data at once): read to its end as lines, nothing taken for a call.
TEST(HostileInput, TwentyMiBOfBinaryNoiseGoesByInFlatMemory) {
  std::mt19937 generator(19920301);
  std::string noise(20u << 20, '\0');
  for (char& byte : noise) {
    byte = static_cast<char>(generator() & 0xFF);
    if (byte == 26) byte = 27;
  }
  ScratchDirectory directory;
  directory.WriteFile("QMODEM.LOG", noise);
  // No line of noise carries the connection marker: the note says so, and where the
  // columns are described.
  const std::size_t lines = CountLines(noise);
  ExpectReadInFlatMemory(directory, lines, Milliseconds(30000),
                         {"zentik : C:QMODEM.LOG : aucune des " + std::to_string(lines) +
                          " lignes lues ne porte « Connected With » en colonnes 21 à 34, où zentik cherche les "
                          "connexions : aucune communication n'est comptée (les colonnes du journal : man zentik, "
                          "section JOURNAL DE QMODEM)"});
}

}  // namespace
