// The user's configuration folder, where the registry and the profile keep
// the settings that Windows keeps per user and a file rewritten in place the
// copy of its old contents; the user's cache folder; and the private folders
// made for them.
#pragma once

#include <filesystem>
#include <string>

// $HOME, or the user's home folder in the password database; /tmp when
// neither names one.
std::string HomeFolder();

// The folder the desktop's base directory variable names when it holds an
// absolute path, else `UnderHome` in the home folder.
std::string BaseFolder(const char* Variable, const char* UnderHome);

// "quorvane" in $XDG_CONFIG_HOME, or in ~/.config when that is not set.
std::string UserConfigurationFolder();

// The user's cache folder: $XDG_CACHE_HOME, or ~/.cache when that is not set
// or not absolute; made, private, when missing.
std::string UserCacheFolder();

// Creates the missing folders of `folder`, readable by the user alone; false
// with errno set when one cannot be made.
bool CreatePrivateFolders(const std::filesystem::path& folder);
