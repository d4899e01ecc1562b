#pragma once
// Game controllers through SDL's GameController API, plugged in and out at
// any time. SDL knows most controllers from its own table and from the
// SDL_GAMECONTROLLERCONFIG environment variable (it reads that itself); a
// gamecontrollerdb.txt in the player's folder adds more. Every connected
// controller plays, as one; gamepad.h says what each control does.
#include <SDL.h>

#include <map>
#include <string>

#include "platform/frame_input.h"
#include "platform/gamepad.h"

class tsdl_gamepads {
 public:
  tsdl_gamepads() = default;
  tsdl_gamepads(const tsdl_gamepads&) = delete;
  tsdl_gamepads& operator=(const tsdl_gamepads&) = delete;

  // Brings up SDL's controller support; the controllers already connected
  // arrive as events. False when SDL has none.
  bool start();
  // Closes every controller (before SDL quits).
  void stop();
  // Adds the mappings of a controller database file when it is there and
  // opens the controllers it makes known. The number of mappings added, 0
  // when there is no such file, -1 when it cannot be read.
  int add_mappings(const std::string& path);
  // A controller event changes the input; true when the event was one.
  bool handle_event(const SDL_Event& e, tframe_input& input);
  int connected() const { return static_cast<int>(pads_.size()); }

 private:
  struct tpad {
    SDL_GameController* controller = nullptr;
    tpad_state state;
  };

  void open(int device_index);
  void close(SDL_JoystickID id);
  void open_known_controllers();
  // The controllers' state put together goes to the input.
  void update(tframe_input& input);

  bool started_ = false;
  std::map<SDL_JoystickID, tpad> pads_;
  tgamepad_input translator_;
};
