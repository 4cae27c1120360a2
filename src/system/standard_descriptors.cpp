/*
 * Plugs gaps in descriptors 0 to 2 with /dev/null.
 */
#include "system/standard_descriptors.h"

#include <fcntl.h>

bool FillClosedStandardDescriptors() {
  const bool outputOpen = fcntl(1, F_GETFD) >= 0;
  // Ascending, because open() returns the lowest free number.
  for (int fd = 0; fd <= 2; ++fd)
    if (fcntl(fd, F_GETFD) < 0) open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
  return outputOpen;
}
