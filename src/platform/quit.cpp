#include "platform/quit.h"

#include <cstdlib>

#include "platform/maker.h"
#include "platform/platform.h"

void poll_quit() {
  if (plat().take_quit_request()) quit_game();
}

void quit_game() {
  platform& p = plat();
  p.close_display();
  if (p.confirm("Visit " + maker_site() + " for more cool games?")) p.open_url(maker_url());
  p.end_process(0);
  // end_process does not come back; should a backend ever return, the
  // process still ends here.
  std::exit(0);
}
