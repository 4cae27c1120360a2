// The closing prompt: waits for Enter, then leaves a blank screen.
#pragma once

void WaitForEnter();
