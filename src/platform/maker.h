#pragma once
// The maker of the game: the site name asked about when the game quits and the
// web address shown on the splash and the credits and opened on quit. Both are
// set when the program is built (ZB_MAKER_URL, ZB_MAKER_SITE); a build without
// an address (the default) names no site anywhere.
#include <string>

std::string maker_site();
std::string maker_url();

// Names another maker from now on (a test shows the screens with and without
// one); an empty site is taken from the address.
void set_maker(const std::string& site, const std::string& url);

// The address as a player types it: the web address without its scheme
// ("https://"), which only takes room on the screen.
std::string address_without_scheme(const std::string& url);
