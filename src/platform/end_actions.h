#pragma once
// Work that must be done however the process ends, even when it ends from
// deep inside a frame (the window closed during a game): a recording that is
// being written is finished. Each backend's end_process runs the actions
// before the process goes.
#include <functional>

// Registers the owner's action; a second registration replaces the first.
void add_end_action(const void* owner, std::function<void()> action);
// Forgets the owner's action (done, or the owner goes away).
void remove_end_action(const void* owner);
// Runs every registered action once, newest first, and forgets them.
void run_end_actions();
