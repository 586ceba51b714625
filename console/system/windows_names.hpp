#pragma once
// Windows only: names and failures as the system's calls give and take them.

#include <windows.h>

#include <string>
#include <string_view>

namespace console {

// A name as the programs hold it, in code page 437, as the system's UTF-16: ASCII as it is,
// the bytes above it as their glyphs.
std::wstring systemNameOf(std::string_view name);
// UTF-16 and UTF-8 each way, for what goes to and comes from the system as text.
std::wstring wideOfUtf8(std::string_view utf8);
std::string utf8OfWide(std::wstring_view wide);
// The errno value of a failure the system reports as GetLastError().
int errnoOfSystemError(DWORD failure);
// The system's own words for such a failure, in the user's language, as UTF-8 without the
// line end ("Access is denied."); its number where the system has no words for it.
std::string systemMessageOf(DWORD failure);

}  // namespace console
