// The ONLINE screen, reached from OPTIONS: what becomes public when ONLINE is
// on and on which board, what the player's key is and whether there is one,
// the switch itself (the first time it is turned on, and again after FORGET
// ME, the player confirms having read what becomes public), and FORGET ME,
// offered only while there is a key, which asks the board to delete the
// player's runs and then deletes the key; and BOARD, the board's address,
// which the player may type anew: it is kept in online.txt only once that
// address answers as a world board. The board's answers are waited for frame
// by frame. A click or a tap on a line does what Enter does there (ONLINE=
// turns it over), the targets in the bottom corners what Enter and Esc do,
// and while the address is typed the platform is asked for text over the
// BOARD line (a phone's keyboard).
#include <string>
#include <vector>

#include "app/app.h"
#include "app/board_address.h"
#include "app/board_call.h"
#include "app/board_requests.h"
#include "app/colours.h"
#include "app/corner_targets.h"
#include "app/menu_frame.h"
#include "app/menu_keys.h"
#include "app/menu_pointer.h"
#include "app/menu_text.h"
#include "platform/platform.h"
#include "platform/quit.h"

namespace {
constexpr double title_y = 30;
constexpr double public_top = 130;  // the lines of what becomes public
constexpr double public_gap = 36;
constexpr double items_top = 380;
constexpr double items_gap = 55;
constexpr double items_scale = 0.3;
constexpr double status_y = 560;
constexpr double keys_y = 650;
constexpr double note_scale = 0.15;
constexpr double typed_field_reach = 12;  // layout units above and below the BOARD line
constexpr int most_items = 3;
enum tonline_item { item_online, item_forget, item_board };
// The longest address the player may type, characters.
constexpr size_t typed_address_limit = 200;
constexpr int backspace_char = 8, delete_char = 127;

const char* const public_lines[] = {
    "THE NAME YOU TYPE FOR THE TABLE",
    "THE REPLAY OF EACH RUN SENT",
    "THE HEIGHT IT REACHED",
};
// What the key is: the board tells the player's runs apart from others' by
// it (each run is signed with it), and its secret half never leaves the
// player's folder.
const char* const key_line = "YOUR KEY: THE BOARD KNOWS YOUR RUNS BY IT, IT STAYS ON THIS DEVICE";
const char* const key_kept_line = "YOU HAVE A KEY: FORGET ME DELETES IT AND YOUR RUNS ON THE BOARD";
const char* const no_key_line = "NO KEY YET: ONE IS MADE WHEN YOU TURN ONLINE ON";

// The screen's lines, top to bottom: FORGET ME only while there is a key to
// forget.
std::vector<tonline_item> online_items(const tonline& o) {
  if (o.key.valid()) return {item_online, item_forget, item_board};
  return {item_online, item_board};
}

// The first of the public lines, naming the board the runs go to.
std::string shown_to_everyone(const tonline& o) {
  const std::string host = board_host(o.settings.board);
  return host.empty() ? "WITH ONLINE ON, THE WORLD BOARD SHOWS EVERYONE:"
                      : "WITH ONLINE ON, THE WORLD BOARD AT " + host + " SHOWS EVERYONE:";
}

enum class tonline_step { choosing, confirm_on, confirm_forget, forgetting, typing, checking };

// The address being typed takes the frame's typed characters: printable
// ones are added, Backspace and Delete take the last one away.
void type_into(std::string& typed, platform& p) {
  for (int c = p.next_char(); c != 0; c = p.next_char()) {
    if (c == backspace_char || c == delete_char) {
      if (!typed.empty()) typed.pop_back();
    } else if (c > ' ' && c < delete_char && typed.size() < typed_address_limit) {
      typed += static_cast<char>(c);
    }
  }
}
}  // namespace

void tapp::show_online() {
  platform& p = plat();
  tonline& o = *online;
  tonline_item selected = item_online;
  tonline_step step = tonline_step::choosing;
  std::string status;
  tboard_call forgetting;
  net_ticket checking = no_net_ticket;
  std::string typed;  // the address being typed, then checked
  bool text_asked = false;
  const double unit = layout_unit(*this);
  const double item_height = p.text_height("FORGET ME") * items_scale * unit;
  std::vector<double> tops;
  for (int k = 0; k < most_items; ++k) tops.push_back((items_top + items_gap * k) * unit);
  tmenu_pointer pointer(tops, item_height);
  tcorner_targets corners;
  p.flush_keys();
  for (;;) {
    if (const bool asking = step == tonline_step::typing; asking != text_asked) {
      // Over the BOARD line, the last.
      const double reach = typed_field_reach * unit;
      const double board_top = tops[online_items(o).size() - 1];
      p.ask_text(asking, static_cast<int>(board_top - reach), static_cast<int>(item_height + 2 * reach));
      text_asked = asking;
    }
    drift_colors(menu_color, menu_color_step);
    p.clear_screen();
    set_row_colour(*this, title_row);
    draw_centred(*this, "ONLINE", title_y * unit, menu_title_scale);
    set_row_colour(*this, body_row);
    std::vector<std::string> notes = {shown_to_everyone(o)};
    notes.insert(notes.end(), std::begin(public_lines), std::end(public_lines));
    notes.push_back(key_line);
    notes.push_back(o.key.valid() ? key_kept_line : no_key_line);
    for (size_t line = 0; line < notes.size(); ++line)
      draw_centred_fitted(*this, notes[line], (public_top + public_gap * static_cast<double>(line)) * unit, note_scale);
    const bool editing = step == tonline_step::typing || step == tonline_step::checking;
    const std::string board_text = editing ? typed + (step == tonline_step::typing ? "_" : "")
                                           : (o.settings.board.empty() ? "NONE" : board_host(o.settings.board));
    const std::vector<tonline_item> items = online_items(o);
    for (size_t k = 0; k < items.size(); ++k) {
      const tonline_item item = items[k];
      const std::string text = item == item_online   ? std::string("ONLINE= ") + (o.settings.on ? "ON" : "OFF")
                               : item == item_forget ? std::string("FORGET ME")
                                                     : "BOARD= " + board_text;
      draw_menu_line(*this, text, (items_top + items_gap * static_cast<double>(k)) * unit, items_scale,
                     item == selected, tline_fit::fitted);
    }
    std::string question;
    if (step == tonline_step::confirm_on) question = "MAKE THESE PUBLIC AND TURN ONLINE ON?   ENTER: YES   ESC: NO";
    if (step == tonline_step::confirm_forget)
      question = "DELETE YOUR RUNS FROM THE BOARD AND YOUR KEY?   ENTER: YES   ESC: NO";
    if (step == tonline_step::forgetting) question = "ASKING THE BOARD TO FORGET YOU...";
    if (step == tonline_step::checking) question = "ASKING " + typed + " IF IT IS A WORLD BOARD...";
    set_row_colour(*this, body_row);
    draw_centred_fitted(*this, question.empty() ? status : question, status_y * unit, note_scale);
    set_grey(*this);
    draw_centred(*this,
                 editing ? "TYPE THE BOARD'S ADDRESS    ENTER: CHECK AND KEEP    ESC: CANCEL"
                         : "LEFT-RIGHT, ENTER: CHANGE    ESC: BACK",
                 keys_y * unit, note_scale);
    const bool asked = step == tonline_step::confirm_on || step == tonline_step::confirm_forget;
    corners.draw(*this, asked ? "NO" : (editing ? "CANCEL" : "BACK"),
                 asked ? "YES" : (step == tonline_step::typing ? "CHECK" : ""));
    p.present_paced();
    poll_quit();
    pointer.read();
    const tcorner tapped = corners.read(*this);

    if (step == tonline_step::forgetting) {
      const std::optional<tnet_answer> a = forgetting.take_answer();
      if (take_menu_acts(tline_kind::choice).leave || tapped == tcorner::escape) {
        forgetting.drop();
        break;
      }
      if (!a) continue;
      step = tonline_step::choosing;
      if (net_success(*a)) {
        o.forget_key();
        selected = item_online;  // FORGET ME goes with the key
        status = "THE BOARD HAS FORGOTTEN YOU AND YOUR KEY IS DELETED";
      } else {
        status = board_reason(*a) + ": NOTHING WAS DELETED";
      }
      continue;
    }
    if (step == tonline_step::typing) {
      type_into(typed, p);
      if (p.key_hits(tkey::escape) > 0 || tapped == tcorner::escape) {
        step = tonline_step::choosing;
        status.clear();
      } else if (p.key_hits(tkey::enter) > 0 || tapped == tcorner::enter) {
        typed = board_base(typed);
        if (!board_address_valid(typed)) {
          status = "NOT A BOARD'S ADDRESS: TYPE HTTP://HOST:PORT OR HTTPS://HOST";
        } else {
          checking = p.start_request(board_identity(typed));
          step = tonline_step::checking;
        }
      }
      continue;
    }
    if (step == tonline_step::checking) {
      if (p.key_hits(tkey::escape) > 0 || tapped == tcorner::escape) {
        p.drop_request(checking);
        step = tonline_step::typing;
        status.clear();
        continue;
      }
      const std::optional<tnet_answer> a = p.take_answer(checking);
      if (!a) continue;
      const std::string trouble = board_identity_trouble(*a);
      if (trouble.empty()) {
        o.settings.board = typed;
        status = write_online_settings(p.folders().user_file(online_file_path), o.settings)
                     ? "THE BOARD IS NOW " + typed
                     : "ONLINE.TXT COULD NOT BE SAVED";
        step = tonline_step::choosing;
      } else {
        status = trouble + ": THE ADDRESS WAS NOT KEPT";
        step = tonline_step::typing;
      }
      continue;
    }
    if (step == tonline_step::confirm_on || step == tonline_step::confirm_forget) {
      tmenu_acts acts = take_menu_acts(tline_kind::choice);
      acts.choose = acts.choose || tapped == tcorner::enter;
      acts.leave = acts.leave || tapped == tcorner::escape;
      if (acts.choose && step == tonline_step::confirm_on) {
        status = o.set_on(true) ? "ONLINE IS ON" : "THE KEY COULD NOT BE SAVED: ONLINE STAYS OFF";
        step = tonline_step::choosing;
      } else if (acts.choose) {
        forgetting.start(o.settings.board, o.board_ids, [&o](const tboard_identity& who, int64_t now_ms) {
          return forget_me(o.settings.board, o.key, who, now_ms);
        });
        step = tonline_step::forgetting;
      } else if (acts.leave) {
        step = tonline_step::choosing;
        status.clear();
      }
      continue;
    }

    // The pointer's line is the item standing there.
    const std::vector<tonline_item> shown = online_items(o);
    int shown_at = 1;
    while (shown_at <= static_cast<int>(shown.size()) && shown[static_cast<size_t>(shown_at - 1)] != selected)
      ++shown_at;
    if (const int line = pointer.highlight(shown_at); line >= 1 && line <= static_cast<int>(shown.size()))
      selected = shown[static_cast<size_t>(line - 1)];
    const bool on_an_item = pointer.clicked_line() <= static_cast<int>(shown.size());
    const tonline_item acted = selected;
    const tline_kind kind = acted == item_online ? tline_kind::toggle : tline_kind::choice;
    tmenu_acts acts = take_menu_acts(kind);
    if (on_an_item) pointer.add_acts(acts, kind, screen_width);
    acts.leave = acts.leave || tapped == tcorner::escape;
    if (acted == item_online && (acts.change != 0 || acts.cycles % 2 != 0)) {
      const bool on = acts.change != 0 ? acts.change > 0 : !o.settings.on;
      if (on && !o.offered()) {
        status = "FIRST TYPE THE BOARD'S ADDRESS ON THE BOARD LINE";
      } else if (const std::string trouble = on && o.needs_consent() ? p.signing_trouble() : ""; !trouble.empty()) {
        // No key can be had here (a browser without Ed25519): nothing weaker
        // stands in for it.
        status = trouble + ": ONLINE STAYS OFF";
      } else if (on && !o.settings.on && o.needs_consent()) {
        step = tonline_step::confirm_on;
      } else if (on != o.settings.on) {
        status =
            o.set_on(on) ? (on ? "ONLINE IS ON" : "ONLINE IS OFF: NOTHING IS SENT") : "ONLINE.TXT COULD NOT BE SAVED";
      }
    }
    if (acted == item_board && acts.choose) {
      typed = o.settings.board;
      status.clear();
      p.flush_keys();
      step = tonline_step::typing;
      continue;
    }
    if (acted == item_forget && acts.choose && o.key.valid()) step = tonline_step::confirm_forget;
    // The lines as they stand now: FORGET ME comes with a key made above and
    // goes with the key.
    const std::vector<tonline_item> now = online_items(o);
    int at = 1;
    while (at <= static_cast<int>(now.size()) && now[static_cast<size_t>(at - 1)] != selected) ++at;
    if (at > static_cast<int>(now.size())) at = 1;
    selected = now[static_cast<size_t>(moved_line(at, static_cast<int>(now.size()), acts.move) - 1)];
    if (acts.leave) break;
  }
  if (text_asked) p.ask_text(false);
  p.flush_keys();
}
