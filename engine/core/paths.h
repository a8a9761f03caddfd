// Where a game keeps its files on this machine.
//
// Only works out the default data folder from the environment and the game's folder name; it never creates
// anything on disk (the store creates the folder on its first flush) and the command line's --data-dir
// override is applied by the app.
#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// The default data folder of the game whose folder is named `folder` (a plain name such as "my-game"):
// $XDG_DATA_HOME/<folder> when that is set and absolute, else $HOME/.local/share/<folder> when HOME is set
// and non-empty, else ./<folder>-data. A folder name that is empty, ".", ".." or holds a slash is refused
// with an error line and gives an empty path. Reads the environment on every call; not safe against a
// concurrent setenv.
std::filesystem::path default_data_dir(std::string_view folder);

}  // namespace engine
