#pragma once
// The game's two folders: the data folder that holds media/, and the player's
// folder that keeps prefs.txt, scores.txt and the player's own tutorial
// recording. The program entry finds them once at start-up; game code reaches
// them through plat().folders().
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

struct tfolders {
  std::filesystem::path data;  // empty: the working folder
  std::filesystem::path user;  // empty: the working folder

  // A file under the data folder ("media/ball.png") or the player's folder
  // ("prefs.txt"), as a path string for the file functions.
  std::string data_file(std::string_view name) const;
  std::string user_file(std::string_view name) const;
};

// The environment variable that names the data folder, overriding the search.
inline constexpr const char data_folder_variable[] = "ZIMBOZAR_DATA_DIR";

// Where an installed program finds its data, relative to its own folder
// (bin/ and share/zimbozar/ under one prefix, so an install can be moved).
inline constexpr const char installed_data_from_program[] = "../share/zimbozar";

// True when files can be made, replaced and removed in the folder (empty:
// the working folder).
bool writable_folder(const std::filesystem::path& folder);

// The folder of the running program (links resolved); empty when unknown.
std::filesystem::path program_folder();

// The data folder: the override when it is not empty, else the program's
// folder when media/ lies beside the program (the build folder, an unpacked
// copy), else installed_data_from_program when media/ is there, else the
// program's folder, so that messages about missing media name a real place.
std::filesystem::path find_data_folder(const std::filesystem::path& program, std::string_view override_folder);

// The data folder of a tool (autopilot, replay-check) started from any
// folder: ZIMBOZAR_DATA_DIR when set, else the media beside the program or
// installed with it, else the current folder.
std::filesystem::path tool_data_folder();

// True when the player's files stay beside the program, as in a portable
// copy: the folder is writable and it already holds prefs.txt or holds the
// game's media. A shared folder of programs (an install's bin/) does not.
bool keeps_files_beside(const std::filesystem::path& program);

// Both folders. per_user_folder is asked only when the files do not stay
// beside the program; when it has no answer (empty), the program's folder is
// used all the same.
tfolders find_folders(const std::filesystem::path& program, std::string_view override_folder,
                      const std::function<std::filesystem::path()>& per_user_folder);
