#pragma once
// Layout of the screens outside a game: centred lines of text whose sizes and
// positions are all multiples of W / 1024 (W the screen width), so the three
// display modes, all 4:3, look the same.
#include <string>

class tapp;

// Colour of every menu item that is not highlighted.
constexpr int menu_grey = 100;

// One layout unit in pixels: the screen width over 1024.
double layout_unit(const tapp& app);

// The drawing colour from a row of the drifting menu colours, each component
// truncated toward zero; with READABLE TEXT on, made readable against the
// clear colour (world/contrast.h).
void set_row_colour(const tapp& app, int row);
void set_grey(const tapp& app);

// Draws the text at scale factor x W / 1024 with its top edge at y (pixels),
// centred horizontally on the screen.
void draw_centred(const tapp& app, const std::string& text, double y, double scale_factor);

// As draw_centred, but the scale shrinks when needed so that the text keeps a
// margin of one part in twenty of the width on either side.
void draw_centred_fitted(const tapp& app, const std::string& text, double y, double scale_factor);

// A line of a menu, centred at scale factor x W / 1024 with its top edge at
// y: the chosen one in the drifting colour and, with LINE MARKER on, between
// "> " and " <" in white (the line itself where it would be without them),
// the others grey. Fitted, the line (with its marks) shrinks as in
// draw_centred_fitted.
enum class tline_fit { as_is, fitted };
void draw_menu_line(const tapp& app, const std::string& text, double y, double scale_factor, bool chosen,
                    tline_fit fit = tline_fit::as_is);
// With LINE MARKER on, "> " ending at left and " <" from right, at the
// drawing scale: the marks beside a chosen line that is no centred one (a
// table's row, from its place to its height).
void draw_line_marks(const tapp& app, double left, double right, double y);

// A screen that waits for the world board: the title, one line in the
// middle and what Esc does in grey below (none when keys is empty), in the
// drifting colours (moved a step), cleared first; the caller presents it.
void draw_waiting_screen(tapp& app, const std::string& title, const std::string& line, const std::string& keys);

// How to use a screen, in small letters in its bottom-left corner, short
// enough to stay clear of the centred lines (within the left third): its
// keys, then the pointer's way in the platform's word for a press ("ARROWS
// ENTER ESC, OR CLICK" on the desktop, "..., OR TAP" in the page).
struct tmenu_hint {
  const char* keys;
  const char* pointer_target;  // what is pressed, after the word; "" for anywhere
};
inline constexpr tmenu_hint menu_hint{"ARROWS ENTER ESC", ""};
inline constexpr tmenu_hint menu_hint_main{"ARROWS ENTER", ""};
inline constexpr tmenu_hint settings_hint{"ARROWS ESC", " A SIDE"};
inline constexpr tmenu_hint leave_hint{"ENTER ESC", ""};
std::string menu_hint_text(const tmenu_hint& hint);
void draw_menu_hint(const tapp& app, const tmenu_hint& hint);
void draw_menu_hint(const tapp& app, const std::string& text);
