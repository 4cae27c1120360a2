/*
 * An empty body, so the caller goes straight on to its wait.
 */
#include "system/wait_window.h"

void BeforeIndefiniteWait() {}
