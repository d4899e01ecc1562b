#pragma once
// tworld: the state of one game or one showing of the tutorial. The
// application makes a fresh world for each, fills it with setup_world, runs
// exactly one of its loops (play or play_tutorial) and drops it.
//
// The fields are public plain data in the order the game fixes. The lists
// start empty; the bodies, the hook and the hook line are made by the loop
// that runs, not by the constructor, so a world is only usable once its loop
// has started.
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/media.h"
#include "game/movie_records.h"
#include "physics/view.h"
#include "platform/list.h"
#include "platform/numbers.h"
#include "platform/platform.h"
#include "world/assists.h"
#include "world/block.h"
#include "world/difficulty.h"
#include "world/level_window.h"
#include "world/readable.h"
#include "world/score.h"

class tball;
class tmainball;
class tbanana;
class thook;
class tspark;
class tlink;
class tbody;
class tmonkey;
class trope;
class tgrip;
class tlabel;
class tghost;
struct treplay;

// The tutorial movie, written by a game started with T held.
inline constexpr const char movie_file_path[] = "media/moviefile.zbm";  // in the data folder
inline constexpr const char player_movie_file[] = "moviefile.zbm";      // in the player's folder

// Where a recording goes: beside the shipped movie when the media folder is
// writable (a portable copy), else into the player's folder.
std::string recording_path();
// The movie TUTORIAL plays: the player's own recording when there is one,
// else the shipped one.
std::string tutorial_movie_path();
// The second line over a paused game: the key that carries on.
std::string paused_hint(bool any_key);
// The targets under the line of a game paused by P, for a click or a tap:
// RESUME carries on as P does, LEAVE GAME leaves the game as Esc does.
enum class tpause_target { none, resume, leave };
tpause_target paused_target_at(int screen_width, int x, int y);

// The world's game state.
constexpr int state_playing = 1;
constexpr int state_lost = 2;      // game-over screen pending
constexpr int state_finished = 3;  // the running loop ends after this frame

class tworld {
 public:
  tworld();
  virtual ~tworld();
  tworld(const tworld&) = delete;
  tworld& operator=(const tworld&) = delete;

  int block_sound_cooldown = 60;
  int flip_sync = 1;
  float time_scale = 1.0f;
  // The open movie file while a game is being recorded (not open otherwise).
  std::ofstream movie_out;
  // The movie being played: made by load_movie, none otherwise.
  std::unique_ptr<tmovie_frames> movie;
  int movie_last_frame = 0;
  int frame_clock = 0;   // milliseconds
  int music_volume = 0;  // tenths
  int sound_volume = 0;  // tenths
  channel_id music_channel = no_channel;
  ref<tscore> result;
  int final_height = 0;  // feet
  int state = state_playing;
  std::vector<std::string> name_letters;
  std::string player_name;
  // The window was closed on the game-over screen: the game's score is kept
  // and then the program ends, as a close request does elsewhere.
  bool quit_after_game = false;
  int name_cursor = 1;
  float spark_colour[3] = {0.0f, 0.0f, 0.0f};
  float spark_colour_step[3] = {0.0f, 0.0f, 0.0f};
  int difficulty = difficulty_practice;
  int best_height = 0;  // feet
  tlist<tlabel> labels;
  double water_y = 10000.0;
  tlist<tspark> sparks;
  tlist<tbanana> near_bananas;
  tlist<tbanana> visible_bananas;
  ref<tball> rope_hand;
  ref<tlink> hook_line;
  int button_released = 1;
  ref<thook> hook;
  tlevel_cells cells;
  tlist<tmainball> visible_mainballs;
  tlist<tmainball> near_mainballs;
  ref<trope> rope;
  ref<tgrip> rope_grip;
  ref<tmonkey> monkey;
  int screen_width = 0;   // pixels
  int screen_height = 0;  // pixels
  tlist<tbody> bodies;
  double gravity = f32(0.197);  // per time step
  double camera_x = 0.0;
  double camera_y = 0.0;
  double zoom = f32(0.4);  // screen pixels per world unit
  // The application's images and sounds, shared.
  tmedia media;
  double time_step = 1.0;
  int frame = 0;
  // The ASSIST options this game is played with (none by default).
  tassists assists;
  // READABLE TEXT and the options beside it (world/readable.h): the drifting
  // colours of the game-over screen stay readable against its background
  // (world/contrast.h), the monkey shows through the water, the height shows
  // in a corner. Drawing only: the game still scores and plays the same.
  treadable readable;
  // The best height of the local table this game enters, feet (what SHOW
  // HEIGHT shows beside the height reached); none for a game of no table.
  std::optional<int64_t> table_best;
  // The controller's aiming cross (aim_cross.h): its direction from the
  // monkey's centre, a unit vector the right stick turns, and whether it
  // shows in this frame and where, in screen pixels.
  double aim_cross_dx = 0.6;
  double aim_cross_dy = -0.8;
  bool aim_cross_shown = false;
  int aim_cross_x = 0;
  int aim_cross_y = 0;
  // When open, every play frame appends a line "step F ms T x X": the
  // frame's number, the clock when it was presented and the monkey's centre
  // across (a debugging aid: set by the application from ZIMBOZAR_STEP_LOG).
  std::ofstream step_log;

  // The operations, in their slot order.
  virtual void record_frame(std::ostream& out);
  virtual void load_movie();
  virtual void apply_movie_frame();
  virtual void draw_input_overlay();
  virtual void game_over_screen();
  virtual void build_world();
  virtual void shift_cells();
  virtual void update_sparks();
  virtual void update_rope();
  virtual void adjust_rope_length();
  virtual void refresh_nearby();
  virtual void raise_water();
  virtual void settle_step();
  virtual void eat_bananas();
  virtual void play_tutorial();
  // Runs one game; true records it as the tutorial movie. Returns the new
  // high-score entry, or none.
  virtual ref<tscore> play(bool recording);
  virtual void check_game_over();
  virtual void update_labels();
  virtual void draw_banana_bar();
  virtual void pause();
  virtual void update_camera();
  virtual void wait_tutorial_frame();
  virtual void wait_frame();
  virtual void draw_water();
  // Tells the platform, once the camera is placed, that the water drawn at
  // the end of the frame will cover what lies below its surface.
  void cover_below_water();
  double water_top_on_screen() const;  // canvas pixels

  // Music: cue paused, set the volume, let it play; restart when it has ended;
  // stop. Nothing happens on no_channel.
  void start_music(const sound_ref& sound, channel_id channel, double volume);
  void keep_music_playing(channel_id channel, const sound_ref& sound, double volume);
  void stop_music(channel_id channel);

  // Strings the rope from the grab point to the end point and joins its last
  // ball to rope_hand.
  void attach_rope(double grab_x, double grab_y, double end_x, double end_y);

  // The view every drawing of balls, bodies, links and labels takes.
  tview view() const;

  // Path of the movie file being recorded while movie_out is open; it replaces
  // movie_target_path once it is complete (finish_movie).
  std::string movie_part_path;
  std::string movie_target_path;
  // Flushes, closes and puts the recording in place of the tutorial movie.
  void finish_movie();

  // The input icons of the tutorial: the pointer (when shown, at a point of
  // the screen) in red and W, A, S, D and the button, lit by the movie's
  // input bits in keys.
  void draw_input_icons(int keys, bool pointer_shown, double pointer_x, double pointer_y);
  // The line over the paused picture: PAUSED and the key that carries on
  // (any key after the window lost the focus), and after P the targets
  // RESUME and LEAVE GAME under it.
  void draw_paused_line(bool any_key);

  // The daily climb: its pause hides the level (nothing of the game shows
  // while it waits, so a pause cannot be used to think between frames) and
  // its replay is marked as a daily run.
  bool daily = false;

  // When set, play keeps the game as a replay here: its start, every
  // frame's input, how long each pause lasted and how it ended
  // (game/replay_record.h).
  std::unique_ptr<treplay> replay_recording;

  // When set (the daily climb), an earlier climb of the same game plays
  // beside this one, a frame of it in each play frame, and is drawn
  // see-through (game/ghost.h). It changes nothing of this world.
  std::unique_ptr<tghost> ghost;

  // ONLINE, set by the application while runs go to the world board: the
  // game-over screen's name starts with the name the board knows the player
  // by (online_name, empty while the board has not said) and says what
  // becomes of the run, with the line online_note gives at every pass
  // (what the outbox is doing).
  bool online = false;
  std::string online_name;
  std::function<std::string()> online_note;
};
