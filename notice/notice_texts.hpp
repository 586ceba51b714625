#pragma once
// The fixed texts and box descriptions of the notice screen, as code page 437 bytes.

#include <array>
#include <string_view>

#include "console/base/cp437.hpp"

namespace notice::texts {

using namespace console::literals;

inline constexpr std::string_view kTextFile = "K2.ASC";
inline constexpr std::string_view kMainMenuModule = "MAIN.CHN";

inline constexpr std::string_view kMainBox = "14,68,03,22,15,10,S";
inline constexpr std::string_view kNoticeBox = "28,54,09,16,15,1,S";

inline constexpr std::string_view kBlock = "█"_cp437;
inline constexpr std::string_view kSideLine = "│"_cp437;
inline constexpr std::string_view kTitle = " KAM Wervelrom Nr. 8 ";
inline constexpr std::string_view kVirusCheck =
    "Deze diskette is gecontroleerd:  McAfee SCAN (9.11 V100): No Viruses Found";

// 51 characters, centred in columns 16 to 66 of the main box.
inline constexpr std::string_view kCredits = "          Uitgegeven door de KAM-redactie          ";

// The inside of the notice box, 25 characters a line.
inline constexpr std::array<std::string_view, 6> kCopyWarning = {
    "      WAARSCHUWING!      "_cp437,
    " Deze diskette is alleen "_cp437,
    "   voor eigen gebruik.   "_cp437,
    "  Kopiëren, uitlenen of  "_cp437,
    " doorverkopen is zonder  "_cp437,
    "  toestemming verboden.  "_cp437,
};

static_assert(kTitle.size() == 21 && kVirusCheck.size() == 74 && kCredits.size() == 51);
static_assert([] {
    for (const auto line : kCopyWarning)
        if (line.size() != 25) return false;
    return true;
}());

}  // namespace notice::texts
