// Reading and validating zentik.cfg into Settings and ZoneTable, and the "/A" switch.
#pragma once

void OpenConfig();
void ReadConfig();
void CloseConfig();
