#pragma once
// The converter's own texts, in code page 437, with the widths their places on the screen
// leave them.

#include <string_view>

#include "console/base/cp437.hpp"

namespace convert::texts {

using namespace console::literals;

inline constexpr std::string_view kTitleBar = "KAM Conversieprogramma";
inline constexpr std::string_view kTitle = "KAM Converteerder";
inline constexpr std::string_view kTitleNotice = "Een uitgave op de KAM-diskette";

// The credits screen: the author credit follows 14 blanks on its line.
inline constexpr std::string_view kAuthorCredit = "Programmeur: een medewerker van de KAM-redactie";
inline constexpr std::string_view kCreditsNotice = "Uitgegeven op de KAM-diskette; kopiëren verboden"_cp437;
static_assert(kAuthorCredit.size() == 47);

// Status lines.
inline constexpr std::string_view kEnterValue = "Voer een waarde in";
inline constexpr std::string_view kRangeNote =
    "Betrouwbaar bereik: 0..32767, 0..7FFF, 0..111111111111111, 0..77777";
inline constexpr std::string_view kPickHelp =
    "      ↑↓ kiezen       │     ◄─┘ uitvoeren     │     <ESC> vorig menu           "_cp437;
inline constexpr std::string_view kSpaceToContinue = "<SPATIE> vervolg";
// The main menu's line, columns 2 to 79: the author, the keys, the publisher.
inline constexpr std::string_view kMenuAuthor = " Door: KAM-redactie";
inline constexpr std::string_view kMenuKeys = "▐ ↑↓ kiezen │ ◄─┘ start │ <ESC> stop▌"_cp437;
inline constexpr std::string_view kMenuNotice = "Uitgave: KAM-diskette ";
// The keys the lines name, each as it stands in its line: a click on one is that key.
inline constexpr std::string_view kUpName = "↑"_cp437;
inline constexpr std::string_view kDownName = "↓"_cp437;
inline constexpr std::string_view kPickEnterName = "◄─┘ uitvoeren"_cp437;
inline constexpr std::string_view kPickEscName = "<ESC> vorig menu";
inline constexpr std::string_view kMenuEnterName = "◄─┘ start"_cp437;
inline constexpr std::string_view kMenuEscName = "<ESC> stop";
static_assert(kPickHelp.size() == 79);
// Whether a key's name stands in its line, cell by cell: the library's find compares a
// pointer with null, which the sanitizers' build cannot do at compile time.
constexpr bool standsIn(std::string_view line, std::string_view name) {
    for (std::size_t at = 0; at + name.size() <= line.size(); ++at) {
        std::size_t matched = 0;
        while (matched < name.size() && line[at + matched] == name[matched]) ++matched;
        if (matched == name.size()) return true;
    }
    return false;
}
static_assert(standsIn(kPickHelp, kPickEnterName) && standsIn(kPickHelp, kPickEscName));
static_assert(standsIn(kMenuKeys, kMenuEnterName) && standsIn(kMenuKeys, kMenuEscName));
static_assert(kMenuAuthor.size() == 19 && kMenuKeys.size() == 37 && kMenuNotice.size() == 22);

}  // namespace convert::texts
