#pragma once
// Enter on a table of runs to watch (the WORLD pages; the local tables'
// entries with a replay are the same shape): with a run highlighted, it
// watches that run; with none, it highlights the first, and watches it at
// once when it is the only one, so Enter is never a dead key on a table
// that has something to watch.
struct ttable_enter {
  int chosen = -1;     // the highlighted run after Enter, -1 for none
  bool watch = false;  // and whether it is watched now
};

// chosen: the highlighted run, -1 for none; first: the first run that can be
// watched, -1 for none; count: how many can be watched.
ttable_enter table_enter(int chosen, int first, int count);
