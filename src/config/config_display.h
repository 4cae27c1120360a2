// The configuration summary in the Configuration frame.
#pragma once

void ShowConfig();
