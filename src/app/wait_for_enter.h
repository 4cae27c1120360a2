// The closing prompt: waits for Enter, then leaves a blank screen.
// May touch: the console and the keyboard, the report (the note of an input that ended
// before Enter).
#pragma once

// "APPUYEZ SUR ENTER" on row 24, the keys typed shown until Enter, then the screen
// cleared in the terminal's own colours. On a drawn screen whose input ends before Enter,
// the bill stays on the screen and the report says so.
void WaitForEnter();
