// The report: the diagnostics written on standard error once the terminal is given back,
// in UTF-8. They give the reason of an untested failure, a mistyped command line, and
// notes that say what a fatal message or a cut screen cannot (which Linux paths were
// looked for, the size of the terminal). The lines are kept here, in place, until the
// driver writes them; AddReportLine alone puts the "zentik : " before each.
// A line is never cut inside a character and always keeps its fixed words: each piece
// that comes from a file or from outside the program (a path, a name, an argument, the
// system's reason) shows at most kReportPieceCapacity bytes, a longer one being cut after
// a whole character and ended by "…", and a line has room for six such pieces beside its
// own words.
// May touch: nothing but the report itself; reads the system's reasons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/bounded_string.h"

// The most bytes one piece from outside shows in a line, "…" included: a path as long as
// the system takes one shows whole where it is plain text.
constexpr std::size_t kReportPieceCapacity = 4096;
constexpr std::size_t kReportLineCapacity = 6 * kReportPieceCapacity + 1024;

// One line of the report, without the "zentik : " it is given when it is added.
using ReportLine = BoundedString<kReportLineCapacity>;

// Appends code-page-437 bytes (a path read from a file, a CP437 message) as UTF-8, each
// byte as its glyph, so that no byte of a file reaches the terminal as a control
// character.
void AppendCp437(ReportLine& line, std::string_view bytes);

// Appends bytes that should be UTF-8 text but come from outside the program (the name of
// a directory, an argument, the system's words) as outside text shows
// (text/outside_text.h): as they are where they are UTF-8 text, a control character, a
// bidirectional formatting character or mark, a line or paragraph separator and every
// byte that is not part of valid UTF-8 as \xNN, each byte on its own, so that nothing of
// them can drive the terminal or disguise the line.
void AppendOutsideText(ReportLine& line, std::string_view bytes);

// How a file's name shows: as zentik.cfg writes it (code-page-437 bytes, each as its
// glyph: the log's path) or as Linux gives it (outside text: a path of the command line,
// a name found on the disk).
enum class NameKind : std::uint8_t { Cp437, Linux };

// Appends the name of a file as its kind shows it.
void AppendName(ReportLine& line, std::string_view name, NameKind kind);

// The system's reason for `errorNumber`, in the user's language where the system has it,
// appended as outside text.
void AppendReason(ReportLine& line, int errorNumber);

// Keeps "zentik : " and `line` for the report, after the lines kept before it.
void AddReportLine(const ReportLine& line);

// ---- Notes that may come many times ----
// A note of something that did not read as the rules expect, which a run may meet once
// for each call or each line: the report lists the first kNotesListed of a kind, then
// one line that says how many there were in all.
constexpr std::uint32_t kNotesListed = 10;

struct NoteCount {
  std::uint32_t count = 0;
};

// One more note of the kind; true while it is among the first kNotesListed, whose line
// the caller then adds.
inline bool ListedNote(NoteCount& kind) { return kind.count++ < kNotesListed; }

// True once more notes of the kind came than were listed: the line of their count is due.
inline bool NotesLeftOut(const NoteCount& kind) { return kind.count > kNotesListed; }

// Adds the line of an input or output failure, in the program's own words (UTF-8):
// "zentik : <action> « <what> » impossible : <reason>".
void ReportFailure(std::string_view action, std::string_view what, int errorNumber);

// The report, each line ended by a line feed; empty when there is none. Written by the
// driver, cleared by tests.
std::string_view Report();
void ClearReport();
