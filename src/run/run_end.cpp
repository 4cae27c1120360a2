// Ending the run early: the value raised, and the report line that goes with a failure.
#include "run/run_end.h"

#include "run/report.h"

void EndRun(int status) {
  RunEnded end;
  end.status = status;
  throw end;
}

void EndRunBySignal(int signalNumber) {
  RunEnded end;
  end.status = 128 + signalNumber;
  end.signalNumber = signalNumber;
  throw end;
}

void FatalStop(std::string_view line) {
  MessageLine message;
  message.text.Assign(line);
  FatalStop(message);
}

void FatalStop(const MessageLine& line) {
  RunEnded end;
  end.status = kStatusFatalMessage;
  end.lines[0] = line;
  end.lineCount = 1;
  throw end;
}

void FatalStop(std::string_view firstLine, std::string_view secondLine) {
  RunEnded end;
  end.status = kStatusFatalMessage;
  end.lines[0].text.Assign(firstLine);
  end.lines[1].text.Assign(secondLine);
  end.lineCount = 2;
  throw end;
}

// The file's name as its kind shows it, then the line every failure has.
void StopOnFileFailure(std::string_view action, std::string_view fileName, NameKind kind, int errorNumber) {
  ReportLine name;
  AppendName(name, fileName, kind);
  ReportFailure(action, name.View(), errorNumber);
  EndRun(kStatusSystemFailure);
}

void StopOnSystemFailure(std::string_view action, std::string_view what, int errorNumber) {
  ReportFailure(action, what, errorNumber);
  EndRun(kStatusSystemFailure);
}

void StopOnLimitExceeded(std::string_view text) {
  ReportLine line;
  AppendCp437(line, text);
  AddReportLine(line);
  EndRun(kStatusSystemFailure);
}
