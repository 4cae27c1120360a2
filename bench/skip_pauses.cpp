// Preloaded into zentik by compare_wc.sh to time a run without the pauses of the title
// screen's animation. zentik pauses with a ppoll that watches no descriptor; such a call
// returns at once here, as if the time had passed (its looks for signals, which watch no
// descriptor either, then find none). Every other ppoll is the system's own.
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <time.h>

extern "C" int ppoll(struct pollfd* fds, nfds_t count, const struct timespec* timeout, const sigset_t* mask) {
  if (count == 0) return 0;
  using Ppoll = int (*)(struct pollfd*, nfds_t, const struct timespec*, const sigset_t*);
  static const Ppoll real = reinterpret_cast<Ppoll>(dlsym(RTLD_NEXT, "ppoll"));
  return real(fds, count, timeout, mask);
}
