// Where the game keeps its files on this machine.
//
// Only works out the default data folder from the environment; it never creates anything on disk (the store
// creates the folder on its first flush) and the command line's --data-dir override is applied by the app.
#pragma once

#include <filesystem>

namespace engine {

// The default data folder: $XDG_DATA_HOME/fire-rescue when that is set and absolute, else
// $HOME/.local/share/fire-rescue when HOME is set and non-empty, else ./fire-rescue-data. Reads the
// environment on every call; not safe against a concurrent setenv.
std::filesystem::path default_data_dir();

}  // namespace engine
