#include "config/config_reader.h"

void OpenConfig() {}
void ReadConfig() {}
void CloseConfig() {}
