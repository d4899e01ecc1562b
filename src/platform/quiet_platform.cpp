/*
 * Keeps the lent folders; ending the process is a real exit.
 */
#include "platform/quiet_platform.h"

#include <cstdlib>

tquiet_platform::tquiet_platform(const tfolders& lent_folders) { folders() = lent_folders; }

void tquiet_platform::end_process(int status) { std::exit(status); }
