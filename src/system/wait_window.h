// The moment just before a wait without a time limit, where a signal that comes must not
// be missed. The program's own version does nothing (wait_window.cpp, linked into the
// program alone); a test build links one that lingers there, so that an end-to-end test
// can send its signal inside that moment (tests/support/widened_wait_window.cpp).
// May touch: nothing in the program's version.
#pragma once

void BeforeIndefiniteWait();
