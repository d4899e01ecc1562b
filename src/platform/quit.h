#pragma once
// Shared by every frame loop of the program.
#include <string>

// Reads and clears the platform's quit request; when it was set, quit_game.
// Called exactly once per frame, after the frame has been presented.
void poll_quit();

// Asks whether to visit the maker's site and opens its address when the
// answer is OK; asks nothing when the address is empty.
void offer_maker_site(const std::string& site, const std::string& url);

// Closes the display, offers the maker's web site, and ends the process with
// status 0. Does not return.
[[noreturn]] void quit_game();
