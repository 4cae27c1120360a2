// Preloaded into zentik by compare_wc.sh to time a run without the pauses of the title
// screen's animation: nanosleep returns at once, as if the time had passed.
#include <time.h>

extern "C" int nanosleep(const struct timespec*, struct timespec* remaining) {
  if (remaining != nullptr) *remaining = timespec{0, 0};
  return 0;
}
