#pragma once
// Shared by every frame loop of the program.

// Reads and clears the platform's quit request; when it was set, quit_game.
// Called exactly once per frame, after the frame has been presented.
void poll_quit();

// Closes the display, offers the maker's web site, and ends the process with
// status 0. Does not return.
[[noreturn]] void quit_game();
