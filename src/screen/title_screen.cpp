#include "screen/title_screen.h"

void ShowTitleScreen() {}
