// The system's own words: the reason it gives for an error number, in the user's
// language where it has one.
// May touch: the locale of the messages, the C library's message catalogue.
#pragma once

#include <string_view>

// The system's reasons follow the user's LC_MESSAGES from now on, in UTF-8. Only that
// category is taken, so that numbers keep their "." whatever the user's locale. The
// catalogue is read here, before the signals are caught, so that no later call of the
// run can wait on its file.
void UseTheUsersLanguage();

// The system's reason for `errorNumber`, as it words it (UTF-8 as a rule, but from
// outside the program).
std::string_view ReasonOf(int errorNumber);
