// The ONLINE screen, reached from OPTIONS: what becomes public when ONLINE is
// on, the switch itself (the first time it is turned on, and again after
// FORGET ME, the player confirms having read what becomes public), and
// FORGET ME, which asks the board to delete the player's runs and then
// deletes the key; and BOARD, the board's address, which the player may type
// anew: it is kept in online.txt only once that address answers as a world
// board. The board's answers are waited for frame by frame. A click or a tap
// on a line does what Enter does there (ONLINE= turns it over), the targets
// in the bottom corners what Enter and Esc do, and while the address is typed
// the platform is asked for text over the BOARD line (a phone's keyboard).
#include <string>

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
constexpr double public_top = 140;  // the lines of what becomes public
constexpr double public_gap = 36;
constexpr double items_top = 380;
constexpr double items_gap = 55;
constexpr double items_scale = 0.3;
constexpr double status_y = 560;
constexpr double keys_y = 650;
constexpr double note_scale = 0.15;
constexpr double typed_field_reach = 12;  // layout units above and below the BOARD line
constexpr int item_count = 3;
enum { item_online = 1, item_forget = 2, item_board = 3 };
// The longest address the player may type, characters.
constexpr size_t typed_address_limit = 200;
constexpr int backspace_char = 8, delete_char = 127;

const char* const public_lines[] = {
    "WITH ONLINE ON, THE WORLD BOARD SHOWS EVERYONE:",
    "THE NAME YOU TYPE FOR THE TABLE",
    "THE REPLAY OF EACH RUN SENT",
    "THE HEIGHT IT REACHED",
    "YOUR KEY STAYS ON THIS COMPUTER AND IS NEVER SENT",
};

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
  int selected = item_online;
  tonline_step step = tonline_step::choosing;
  std::string status;
  tboard_call forgetting;
  net_ticket checking = no_net_ticket;
  std::string typed;  // the address being typed, then checked
  bool text_asked = false;
  const double unit = layout_unit(*this);
  const double item_height = p.text_height("FORGET ME") * items_scale * unit;
  std::vector<double> tops;
  for (int k = 1; k <= item_count; ++k) tops.push_back((items_top + items_gap * (k - 1)) * unit);
  tmenu_pointer pointer(tops, item_height);
  tcorner_targets corners;
  p.flush_keys();
  for (;;) {
    if (const bool asking = step == tonline_step::typing; asking != text_asked) {
      const double reach = typed_field_reach * unit;
      p.ask_text(asking, static_cast<int>(tops[item_board - 1] - reach), static_cast<int>(item_height + 2 * reach));
      text_asked = asking;
    }
    drift_colors(menu_color, menu_color_step);
    p.clear_screen();
    set_row_colour(*this, title_row);
    draw_centred(*this, "ONLINE", title_y * unit, menu_title_scale);
    set_row_colour(*this, body_row);
    int line = 0;
    for (const char* text : public_lines)
      draw_centred_fitted(*this, text, (public_top + public_gap * line++) * unit, note_scale);
    const bool editing = step == tonline_step::typing || step == tonline_step::checking;
    const std::string board_text = editing ? typed + (step == tonline_step::typing ? "_" : "")
                                           : (o.settings.board.empty() ? "NONE" : o.settings.board);
    const std::string items[item_count] = {std::string("ONLINE= ") + (o.settings.on ? "ON" : "OFF"), "FORGET ME",
                                           "BOARD= " + board_text};
    for (int k = 1; k <= item_count; ++k) {
      if (k == selected)
        set_row_colour(*this, body_row);
      else
        set_grey(*this);
      draw_centred_fitted(*this, items[k - 1], (items_top + items_gap * (k - 1)) * unit, items_scale);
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

    selected = pointer.highlight(selected);
    const int acted = selected;
    const tline_kind kind = acted == item_online ? tline_kind::toggle : tline_kind::choice;
    tmenu_acts acts = take_menu_acts(kind);
    pointer.add_acts(acts, kind, screen_width);
    acts.leave = acts.leave || tapped == tcorner::escape;
    if (acted == item_online && (acts.change != 0 || acts.cycle)) {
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
    if (acted == item_forget && acts.choose) {
      if (o.key.valid()) {
        step = tonline_step::confirm_forget;
      } else {
        status = "THERE IS NO KEY TO FORGET";
      }
    }
    if (acts.move > 0) selected = selected == item_count ? 1 : selected + 1;
    if (acts.move < 0) selected = selected == 1 ? item_count : selected - 1;
    if (acts.leave) break;
  }
  if (text_asked) p.ask_text(false);
  p.flush_keys();
}
