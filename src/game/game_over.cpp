// The end of a game: a blue screen with "GAME OVER", the height reached and,
// in a scored game with a height above 0, the player's name typed in.
#include "game/game_over.h"

#include <memory>
#include <string>

#include "game/world.h"
#include "physics/sparks_fx.h"
#include "platform/numbers.h"
#include "platform/platform.h"
#include "platform/pointer_press.h"
#include "platform/text.h"
#include "world/contrast.h"
#include "world/player_name.h"

namespace {

// Passes during which every pending key is thrown away, so a key still held
// from the game neither closes the screen nor types a letter.
constexpr int key_discard_passes = 40;
// Passes after which the height line and then the name prompt appear.
constexpr int height_line_after = 40;
constexpr int name_prompt_after = 80;
// Slots of name_letters that hold letters: 1 to 15.
constexpr int first_name_slot = 1;
constexpr int last_name_slot = 15;
// Typed codes that remove the last letter.
constexpr int backspace_code = 8;
constexpr int delete_code = 127;

// Text sizes, in tenths of the font's size on a 1024 pixel wide screen.
constexpr int game_over_size = 13;
constexpr int height_size = 8;
constexpr int prompt_size = 4;
constexpr int name_size = 8;
// Vertical positions on a 1024 pixel wide layout (they follow the width).
constexpr int game_over_top = 20;
constexpr int height_top = 200;
constexpr int prompt_top = 300 + 50 + 100;
constexpr int name_top = 392 + 50 + 100;
// DONE, the target a click or a tap leaves by, and where its band begins.
constexpr int done_top = 680;
constexpr int done_band_top = 650;
// ONLINE's two lines: the name the run goes up under, what the outbox does.
constexpr int online_size = 3;
constexpr int online_name_top = 345;
constexpr int online_note_top = 390;

constexpr double layout_width = f32(1024);
constexpr double font_tenth = f32(0.1);

// What a code means to the name entry; letter_for_char answers this for
// every code that is not a letter the name can hold.
const std::string not_a_letter = "nope";

constexpr trgb game_over_background{0, 0, 255};

// The scale of a text of size k (tenths) on a screen w pixels wide.
double text_scale(int w, int k) { return (w * k) / layout_width * font_tenth; }

// A layout height on a screen w pixels wide.
double layout_y(int w, int v) { return (w * v) / layout_width; }

void draw_centred(const std::string& text, double scale, double y, int screen_width) {
  platform& p = plat();
  p.set_scale(scale, scale);
  const double x = (screen_width - p.text_width(text) * scale) / 2;
  p.draw_text(text, x, y);
}

// As draw_centred, smaller when needed to keep a twentieth of the width
// clear on either side.
void draw_centred_fitted(const std::string& text, double scale, double y, int screen_width) {
  const double width = plat().text_width(text) * scale;
  const double room = screen_width * 0.9;
  draw_centred(text, width > room ? scale * room / width : scale, y, screen_width);
}

bool is_accepted_punctuation(int code) {
  static const std::string accepted = "!@#$%^&*()-_+=[]{}<>,.?/\\|:;'";
  return accepted.find(static_cast<char>(code)) != std::string::npos;
}

}  // namespace

std::string online_name_line(const std::string& board_name, const std::string& typed) {
  if (board_name.empty()) return "ONLINE: THE BOARD KEEPS THE FIRST NAME IT GETS FROM YOU";
  if (typed.empty() || same_name(typed, board_name)) return "ONLINE AS " + board_name;
  return "THE BOARD KNOWS YOU AS " + board_name + ": THE RUN GOES UP AS " + board_name;
}

std::string letter_for_char(int code) {
  const bool letter = (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
  const bool digit = code >= '0' && code <= '9';
  if (letter || digit || code == ' ' || (code > 0 && code < 128 && is_accepted_punctuation(code))) {
    return std::string(1, static_cast<char>(code));
  }
  return not_a_letter;
}

void tworld::game_over_screen() {
  platform& p = plat();
  p.set_clear_colour(game_over_background.r, game_over_background.g, game_over_background.b);
  // Practice and assisted games enter no score table.
  const bool scored_difficulty = difficulty > difficulty_practice;
  const bool ask_name = final_height > 0 && scored_difficulty && !assists.any();
  const bool assisted = scored_difficulty && assists.any();
  const int w = screen_width;
  const double game_over_scale = text_scale(w, game_over_size);
  const double height_scale = text_scale(w, height_size);
  const double prompt_scale = text_scale(w, prompt_size);
  const double name_scale = text_scale(w, name_size);
  // The letters live in slots 1 to 15; a world always has them, but a short
  // array must not be written past.
  if (name_letters.size() <= static_cast<size_t>(last_name_slot)) name_letters.resize(last_name_slot + 1);
  // Online, the name starts as the board knows the player.
  if (ask_name && online && name_cursor == first_name_slot)
    for (char c : upper(online_name))
      if (name_cursor <= last_name_slot && letter_for_char(c) != not_a_letter)
        name_letters[name_cursor++] = std::string(1, c);
  int t = 0;
  // A click or a tap on DONE, once the prompt shows, does what Enter does.
  // The page's name field stands over the name while it is asked (the phone's
  // own keyboard types into the game's text input).
  tpointer_press pointer;
  if (ask_name) p.ask_text(true);
  for (;;) {
    if (t < key_discard_passes) p.flush_keys();
    p.clear_screen();
    t += 1;
    colour_drift_step(spark_colour, spark_colour_step);

    const int c = p.next_char();
    const bool removes = c == backspace_code || c == delete_code;
    const std::string letter = letter_for_char(c);
    if (name_cursor <= last_name_slot && !removes && letter != not_a_letter) {
      name_letters[name_cursor] = letter;
      name_cursor += 1;
    }
    if (removes && name_cursor > first_name_slot) name_cursor -= 1;
    std::string typed;
    for (int i = first_name_slot; i < name_cursor; ++i) typed += name_letters[i];
    player_name = upper(typed);

    trgb colour{static_cast<int>(spark_colour[0]), static_cast<int>(spark_colour[1]),
                static_cast<int>(spark_colour[2])};
    if (readable.text) colour = readable_colour(colour, game_over_background);
    p.set_colour(colour.r, colour.g, colour.b);
    draw_centred("GAME OVER", game_over_scale, layout_y(w, game_over_top), w);
    if (t > height_line_after) {
      draw_centred("HEIGHT: " + std::to_string(final_height) + "FT", height_scale, layout_y(w, height_top), w);
    }
    // An assisted game says that it was not scored.
    if (assisted && t > name_prompt_after) {
      draw_centred(not_scored_text, prompt_scale, layout_y(w, prompt_top), w);
    }
    if (ask_name && t > name_prompt_after) {
      draw_centred("ENTER YOUR NAME:", prompt_scale, layout_y(w, prompt_top), w);
      draw_centred_fitted(player_name, name_scale, layout_y(w, name_top), w);
    }
    if (t > name_prompt_after) draw_centred("DONE", prompt_scale, layout_y(w, done_top), w);
    if (online && ask_name && t > name_prompt_after)
      draw_centred_fitted(online_name_line(online_name, player_name), text_scale(w, online_size),
                          layout_y(w, online_name_top), w);
    if (const std::string note = online && online_note && t > height_line_after ? online_note() : ""; !note.empty())
      draw_centred_fitted(note, text_scale(w, online_size), layout_y(w, online_note_top), w);
    p.present_paced();
    p.set_scale(1, 1);

    // The window's close button leaves too; the score is kept below and the
    // program ends once it has been entered.
    if (p.take_quit_request()) {
      quit_after_game = true;
      break;
    }
    // A press leaves, however short: a tap that went down and up within one
    // frame counts. A key held from the game was thrown away above and
    // counts only when pressed again.
    if (p.key_hits(tkey::enter) > 0 || p.key_hits(tkey::escape) > 0) break;
    if (!ask_name && p.key_hits(tkey::space) > 0) break;
    pointer.read();
    if (pointer.pressed() && t > name_prompt_after && pointer.y() >= layout_y(w, done_band_top)) break;
  }
  if (ask_name) p.ask_text(false);
  p.set_clear_colour(0, 0, 0);
  // Closing the window keeps the score even before a name was typed.
  if (ask_name && (!player_name.empty() || quit_after_game)) {
    result = std::make_shared<tscore>();
    result->score = final_height;
    result->name = player_name.empty() ? std::string(default_score_name) : player_name;
  }
}
