#include "config/config_display.h"

void ShowConfig() {}
