// The program's one fixed screen: the frames and the banner, inside which the later
// phases write at their own fixed places.
// May touch: the console, through its operations (cursor, colours, cells, pauses).
#pragma once

// Clears the screen, traces the outer frame with a short pause after each piece, then
// draws the banner frame, the banner, and the Configuration and Analyse frames with the
// two inner ones of Analyse; the normal colours are in effect afterwards.
void ShowTitleScreen();
