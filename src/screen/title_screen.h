// The program's one fixed screen: the frames, the banner, and the positions the later
// phases write to.
#pragma once

void ShowTitleScreen();
