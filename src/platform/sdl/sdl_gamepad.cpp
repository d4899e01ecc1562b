/*
 * Turns SDL's controller events into the game's input. Every open controller keeps its own state
 * in a map keyed by SDL's instance id; a button or axis event changes that one state, then all
 * states are merged afresh and passed through one translator into the frame's input. Mappings are
 * added only between start and stop, since they can open controllers at once.
 */
#include "platform/sdl/sdl_gamepad.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/sdl/sdl_platform.h"

namespace {

// The largest value of an SDL axis; the stick's far left and top are one more.
constexpr double axis_full = 32767.0;

// False leaves b unset, so the caller must test the result before reading it.
bool pad_button_for(Uint8 button, tpad_button& b) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: b = tpad_button::a; return true;
    case SDL_CONTROLLER_BUTTON_B: b = tpad_button::b; return true;
    case SDL_CONTROLLER_BUTTON_BACK: b = tpad_button::back; return true;
    case SDL_CONTROLLER_BUTTON_START: b = tpad_button::start; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: b = tpad_button::dpad_up; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: b = tpad_button::dpad_down; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: b = tpad_button::dpad_left; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: b = tpad_button::dpad_right; return true;
    default: return false;
  }
}

bool pad_axis_for(Uint8 axis, tpad_axis& a) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: a = tpad_axis::left_x; return true;
    case SDL_CONTROLLER_AXIS_LEFTY: a = tpad_axis::left_y; return true;
    case SDL_CONTROLLER_AXIS_RIGHTX: a = tpad_axis::right_x; return true;
    case SDL_CONTROLLER_AXIS_RIGHTY: a = tpad_axis::right_y; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: a = tpad_axis::left_trigger; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: a = tpad_axis::right_trigger; return true;
    default: return false;
  }
}

}  // namespace

// SDL counts subsystem starts, so the flag keeps repeated calls to one start, which the single
// quit in stop balances.
bool tsdl_gamepads::start() {
  if (started_) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "SDL game controllers: %s\n", SDL_GetError());
    return false;
  }
  started_ = true;
  return true;
}

void tsdl_gamepads::stop() {
  // Closed while the subsystem still runs; the handles would be stale after the quit below.
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
  pads_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  started_ = false;
}

int tsdl_gamepads::add_mappings(const std::string& path) {
  std::error_code ec;
  // With the error code a path that cannot be examined counts as no file instead of throwing.
  if (!started_ || !std::filesystem::is_regular_file(path, ec)) return 0;
  const int added = SDL_GameControllerAddMappingsFromFile(path.c_str());
  if (added < 0) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), SDL_GetError());
    return -1;
  }
  // A device plugged in before its mapping was known was a plain joystick to SDL; it can be opened
  // now.
  open_known_controllers();
  return added;
}

void tsdl_gamepads::open_known_controllers() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_IsGameController(i)) open(i);
  }
}

// Takes a device index, which shifts as devices come and go, so the pad is stored under its
// instance id, the number later events carry.
void tsdl_gamepads::open(int device_index) {
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
  // A device can arrive both by its event and by the scan after new mappings; the second arrival
  // is ignored.
  if (id < 0 || pads_.count(id) > 0) return;
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (!controller) {
    std::fprintf(stderr, "cannot open the game controller: %s\n", SDL_GetError());
    return;
  }
  pads_[id].controller = controller;
}

void tsdl_gamepads::close(SDL_JoystickID id) {
  auto it = pads_.find(id);
  if (it == pads_.end()) return;
  SDL_GameControllerClose(it->second.controller);
  pads_.erase(it);
}

void tsdl_gamepads::update(tframe_input& input) {
  tpad_state all;
  for (const auto& [id, pad] : pads_) all.merge(pad.state);
  translator_.update(all, input);
}

bool tsdl_gamepads::handle_event(const SDL_Event& e, tframe_input& input) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: open(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      // What it held is let go.
      close(e.cdevice.which);
      // Only after the close, or the merge would still include the removed pad's state.
      update(input);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      auto it = pads_.find(e.cbutton.which);
      tpad_button b;
      if (it != pads_.end() && pad_button_for(e.cbutton.button, b)) {
        it->second.state.set(b, e.cbutton.state == SDL_PRESSED);
        update(input);
      }
      // Handled even when the pad is not open or the button has no use here.
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      auto it = pads_.find(e.caxis.which);
      tpad_axis a;
      if (it != pads_.end() && pad_axis_for(e.caxis.axis, a)) {
        // The range is lopsided: -32768 / 32767 is just below -1 and is clamped to it, while 32767
        // gives exactly 1.
        it->second.state.set(a, std::clamp(e.caxis.value / axis_full, -1.0, 1.0));
        update(input);
      }
      return true;
    }
    default: return false;
  }
}

// ---- the backend's side ----

int tsdl_platform::add_controller_mappings(const std::string& path) { return gamepads_.add_mappings(path); }

// Counts open pads, so one that failed to open is left out.
int tsdl_platform::controllers_connected() const { return gamepads_.connected(); }
