#pragma once
// Handing a URL to the desktop's opener: only web and store links, never through a shell.
#include <sys/types.h>
#include <string>
#include <string_view>

namespace platform {

// http://, https:// or market:// (scheme in any case) with no blanks or control characters.
bool is_launchable_url(std::string_view url);

// Starts `program url` as a child process with the URL as one argument; the program is looked up
// in PATH. Returns the child's id, or -1 when it could not be started.
pid_t spawn_url_opener(const std::string& program, const std::string& url);

}  // namespace platform
