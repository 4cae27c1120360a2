// Ending the run early: the value raised, and the report line that goes with a failure.
#include "system/run_end.h"

#include "system/report.h"

// Throws instead of calling exit, so that objects on the stack are destroyed on the way to the
// handler.
void EndRun(int status) {
  RunEnded end;
  end.status = status;
  throw end;
}

void EndRunBySignal(int signalNumber) {
  RunEnded end;
  // The shell's convention for a death by signal: SIGTERM (15) gives 143.
  end.status = 128 + signalNumber;
  end.signalNumber = signalNumber;
  throw end;
}

// The message travels in the exception itself, not in the report; lineCount says how many entries
// of lines are filled.
void FatalStop(std::string_view line) {
  RunEnded end;
  end.status = kStatusFatalMessage;
  end.lines[0] = MessageLine(line);
  end.lineCount = 1;
  throw end;
}

void FatalStop(std::string_view firstLine, std::string_view secondLine) {
  RunEnded end;
  end.status = kStatusFatalMessage;
  end.lines[0] = MessageLine(firstLine);
  end.lines[1] = MessageLine(secondLine);
  end.lineCount = 2;
  throw end;
}

namespace {

// "zentik : <action> « <what> » impossible : <reason>", `what` already in the line.
[[noreturn]] void StopWithReport(ReportLine& line, int errorNumber) {
  line.Append(" » impossible : ");
  AppendReason(line, errorNumber);
  // Must come before EndRun, which throws and does not return.
  AddReportLine(line);
  EndRun(kStatusSystemFailure);
}

// Ends inside the open quotation mark: the caller appends the name, and StopWithReport closes it.
ReportLine ReportStart(std::string_view action) {
  ReportLine line("zentik : ");
  line.Append(action);
  line.Append(" « ");
  return line;
}

}  // namespace

void StopOnFileFailure(std::string_view action, std::string_view fileName, int errorNumber) {
  ReportLine line = ReportStart(action);
  AppendCp437(line, fileName);
  StopWithReport(line, errorNumber);
}

void StopOnSystemFailure(std::string_view action, std::string_view what, int errorNumber) {
  ReportFailure(action, what, errorNumber);
  EndRun(kStatusSystemFailure);
}

// No errno reason is added: the text, taken as code page 437, is the whole message.
void StopOnLimitExceeded(std::string_view text) {
  ReportLine line("zentik : ");
  AppendCp437(line, text);
  AddReportLine(line);
  EndRun(kStatusSystemFailure);
}
