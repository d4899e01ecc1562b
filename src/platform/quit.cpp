#include "platform/quit.h"

#include <cstdlib>

#include "platform/maker.h"
#include "platform/platform.h"

void poll_quit() {
  if (plat().take_quit_request()) quit_game();
}

void offer_maker_site(const std::string& site, const std::string& url) {
  // A build without the maker's address (a packager's choice) offers nothing.
  if (url.empty()) return;
  platform& p = plat();
  if (p.confirm("Visit " + site + " for more cool games?")) p.open_url(url);
}

void quit_game() {
  platform& p = plat();
  p.close_display();
  offer_maker_site(maker_site(), maker_url());
  p.end_process(0);
  // end_process does not come back; should a backend ever return, the
  // process still ends here.
  std::exit(0);
}
