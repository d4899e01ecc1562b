#pragma once
// Crash-safe replacement of a file: the new contents go to a temporary file
// in the same folder, which is flushed to the disk and then renamed over the
// old file, and the folder itself is flushed. A crash, a full disk or a
// failure at any step leaves either the old file whole or the new one whole.
#include <string>
#include <string_view>

// True when the file now holds exactly the bytes. False on any failure; the
// old file (if any) is then unchanged and no temporary file is left behind.
// mode, when given, is the file's permissions (0600: the owner's alone);
// else it keeps the old file's, or what the umask allows for a new one.
bool replace_file(const std::string& path, std::string_view bytes, int mode = -1);

// Called with the path after every file replace_file made whole (none by
// default): the web page writes its player's folder back to the browser's
// storage then. Set once by the program entry.
using tfile_replaced_hook = void (*)(const std::string& path);
void set_file_replaced_hook(tfile_replaced_hook hook);
