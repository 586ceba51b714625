#pragma once
// Windows only: the folders a chain writes the files it passes to its module in.

#include <functional>
#include <string>

namespace console {

// The temporary folder (%TEMP%), ending in a backslash, whatever its length.
std::wstring temporaryFolder();

// Offers the folders the files may go to, in order, until write takes one (returns true): the
// temporary folder, then, for one that is missing or read-only, KAM\ in the user's local
// application data (%LOCALAPPDATA%), made when it comes to it. Each ends in a backslash.
// False when none took it.
bool inPassingFolder(const std::function<bool(const std::wstring& folder)>& write);

}  // namespace console
