// The high-score tables: defaults, insertion, scores.txt, the table chooser
// and the table screen.
#include "app/scores.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/colours.h"
#include "app/menu_frame.h"
#include "app/menu_keys.h"
#include "app/menu_pointer.h"
#include "app/menu_text.h"
#include "app/score_replays.h"
#include "app/table_enter.h"
#include "platform/file_replace.h"
#include "platform/platform.h"
#include "platform/quit.h"
#include "platform/streams.h"
#include "platform/text.h"

namespace {
const char* const scores_path = "scores.txt";

// The chooser: items stand 80 units apart from 100 + 2 x 80 on.
constexpr double chooser_top = 100;  // layout units
constexpr double chooser_gap = 80;   // layout units
const char* const chooser_items[] = {"EASY", "MEDIUM", "HARD"};
const char* const world_item = "WORLD";

// The table screen.
constexpr double title_y = 30;        // layout units
constexpr double entries_top = 150;   // layout units, before the first entry's gap
constexpr double entry_gap = 45;      // layout units
constexpr double entry_margin = 270;  // layout units from either side
constexpr double entry_scale = 0.25;  // factor of W / 1024
constexpr int frames_per_entry = 5;   // entry i shows after frame 5 x i
// The line that tells of the replays, under the entries.
const char* const replay_hint = "UP-DOWN: CHOOSE A REPLAY  ENTER: WATCH IT";
// The widest place number.
const char* const widest_place = "10";
const char* const table_titles[] = {"EASY HIGH SCORES", "MEDIUM HIGH SCORES", "HARD HIGH SCORES"};
constexpr double replay_hint_y = 700;      // layout units
constexpr double replay_hint_scale = 0.2;  // factor of W / 1024
// Notes from ONLINE (a run the board refused, a damaged file), shown once,
// under the hint.
constexpr double notes_y = 735;   // layout units
constexpr double notes_gap = 16;  // layout units
constexpr double notes_scale = 0.12;
constexpr size_t notes_shown = 2;
// What ONLINE is doing with the runs, between the entries and the hint.
constexpr double outbox_y = 655;  // layout units
constexpr double outbox_scale = 0.15;
}  // namespace

std::string score_table_title(int table) {
  return table >= 0 && table < score_table_count ? table_titles[table] : "HIGH SCORES";
}

void fill_default_scores(tlist<tscore>& table) {
  for (int i = 0; i < table_entries; ++i) {
    auto entry = std::make_shared<tscore>();
    entry->name = default_score_name;
    entry->score = 0;
    table.push_back(entry);
  }
}

int insert_score(const std::string& name, int32_t score, tlist<tscore>& table) {
  auto entry = std::make_shared<tscore>();
  entry->name = name;
  entry->score = score;
  table.insert(table.begin(), entry);
  sort_descending(table);
  table.pop_back();
  const auto place = std::find(table.begin(), table.end(), entry);
  return place == table.end() ? -1 : static_cast<int>(place - table.begin());
}

// The whole file is replaced at once, so a crash or a full disk leaves the old
// tables or the new ones, never a mix; when it cannot be written the tables
// still work in memory.
void tapp::save_scores() {
  tbyte_writer out;
  for (const tlist<tscore>& table : score_tables)
    for (const ref<tscore>& entry : table) {
      out.write_line(entry ? entry->name : std::string());
      out.write_line(to_text(entry ? entry->score : int64_t{0}));
    }
  replace_file(plat().folders().user_file(scores_path), out.bytes());
}

// A short file replaces only the first entries and leaves the rest at their
// defaults; lines past the sixtieth are ignored. Tables are not sorted here,
// so a hand-edited file shows in its own order until the next insertion.
void tapp::load_scores() {
  tfile_reader in;
  if (!in.open(plat().folders().user_file(scores_path))) {
    save_scores();
    if (!in.open(plat().folders().user_file(scores_path))) return;
  }
  for (tlist<tscore>& table : score_tables)
    for (ref<tscore>& entry : table) {
      if (!entry) entry = std::make_shared<tscore>();
      if (!in.eof()) entry->name = in.read_line();
      if (!in.eof()) entry->score = to_int(in.read_line());
    }
  in.close();
}

int tapp::choose_score_table(int selected) {
  tmenu menu;
  menu.title = "SCORES";
  const double unit = layout_unit(*this);
  for (int k = 1; k <= score_table_count; ++k)
    menu.items.push_back({chooser_items[k - 1], chooser_top * unit + (k + 1) * (chooser_gap * unit)});
  // The board's tables, while ONLINE is on.
  if (online->active())
    menu.items.push_back({world_item, chooser_top * unit + (score_table_count + 2) * (chooser_gap * unit)});
  return run_menu_frame(*this, menu, selected);
}

// The entry after from (or before, step -1) that has a replay, wrapping
// around; from -1 starts before the first. -1 when none has one.
int next_with_replay(const std::array<std::string, table_entries>& replays, int from, int step) {
  for (int k = 1; k <= table_entries; ++k) {
    const int i = ((from < 0 && step < 0 ? 0 : from) + step * k + 2 * table_entries) % table_entries;
    if (!replays[i].empty()) return i;
  }
  return -1;
}

namespace {
int replay_count(const std::array<std::string, table_entries>& replays) {
  return static_cast<int>(
      std::count_if(replays.begin(), replays.end(), [](const std::string& r) { return !r.empty(); }));
}
}  // namespace

void tapp::show_scores(int table) {
  if (table < 0 || table >= score_table_count) return;
  platform& p = plat();
  p.flush_keys();
  const double unit = layout_unit(*this);
  tentry_replays replays = find_entry_replays(score_tables);
  online->nudge();
  std::vector<std::string> notes = online->take_notes();
  if (notes.size() > notes_shown) notes.resize(notes_shown);
  int chosen = -1;  // the highlighted entry (0 for the first), none at first
  int frame = 0;
  std::vector<double> tops;
  for (int i = 1; i <= table_entries; ++i) tops.push_back((entries_top + entry_gap * i) * unit);
  tmenu_pointer pointer(tops, p.text_height("0") * entry_scale * unit);
  for (;;) {
    p.clear_screen();
    drift_colors(menu_color, menu_color_step);
    ++frame;

    set_row_colour(*this, title_row);
    draw_centred(*this, score_table_title(table), title_y * unit, menu_title_scale);

    // The entries appear one by one, one every five frames.
    const double s = entry_scale * unit;
    double y = entries_top * unit;
    int i = 1;
    for (const ref<tscore>& entry : score_tables[table]) {
      if (frame > frames_per_entry * i && entry) {
        // The highlighted entry stands out in the title's colour.
        set_row_colour(*this, i - 1 == chosen ? title_row : body_row);
        p.set_scale(s, s);
        y += entry_gap * unit;
        // The places stand right-aligned in a column as wide as "10", so
        // 1 to 10 and the names after them line up.
        const std::string place = to_text(i);
        const double column = entry_margin * unit + p.text_width(widest_place) * s;
        p.draw_text(place, column - p.text_width(place) * s, y);
        p.draw_text(": " + entry->name, column, y);
        const std::string score = to_text(entry->score);
        const double right = screen_width - entry_margin * unit;
        p.draw_text(score, right - p.text_width(score) * s, y);
        if (i - 1 == chosen) draw_line_marks(*this, entry_margin * unit, right, y);
      }
      ++i;
    }
    const bool any_replay = next_with_replay(replays[table], -1, 1) >= 0;
    if (any_replay) {
      set_row_colour(*this, body_row);
      draw_centred(*this, replay_hint, replay_hint_y * unit, replay_hint_scale);
    }
    if (const std::string line = online->outbox_line(); !line.empty()) {
      set_row_colour(*this, body_row);
      draw_centred_fitted(*this, line, outbox_y * unit, outbox_scale);
    }
    set_row_colour(*this, title_row);
    for (size_t n = 0; n < notes.size(); ++n)
      draw_centred_fitted(*this, notes[n], (notes_y + notes_gap * static_cast<double>(n)) * unit, notes_scale);

    p.present_paced();
    poll_quit();
    // Enter or Space watches the highlighted entry's replay; with none
    // highlighted it highlights the first entry with one, and watches it at
    // once when it is the table's only replay (table_enter, as on WORLD);
    // on a table without replays it leaves, as Esc does. A click on an
    // entry with a replay watches it; a click anywhere else leaves.
    pointer.read();
    tmenu_acts acts = take_menu_acts(tline_kind::choice);
    if (const int line = pointer.clicked_line(); line && !replays[table][line - 1].empty()) {
      chosen = line - 1;
      acts.choose = true;
    } else if (pointer.clicked_elsewhere() || pointer.clicked_line()) {
      return;
    }
    for (int step = 0; step != acts.move; step += acts.move > 0 ? 1 : -1)
      chosen = next_with_replay(replays[table], chosen, acts.move > 0 ? 1 : -1);
    if (acts.choose && !acts.leave) {
      const ttable_enter enter =
          table_enter(chosen, next_with_replay(replays[table], -1, 1), replay_count(replays[table]));
      if (enter.chosen < 0) return;
      chosen = enter.chosen;
      if (!enter.watch) continue;
      watch_replay(replays[table][chosen]);
      p.flush_keys();
      replays = find_entry_replays(score_tables);
      if (replays[table][chosen].empty()) chosen = -1;
      continue;
    }
    if (acts.leave) return;
  }
}
