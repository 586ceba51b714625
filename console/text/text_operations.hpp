#pragma once
// The text operations of the programs, on texts of code page 437 bytes.
//
// Texts hold 0 to 32767 characters; positions count from 1. Comparing needs nothing of its
// own: std::string and std::string_view compare byte by byte as unsigned codes, a text that
// starts another being the smaller.

#include <string>
#include <string_view>

namespace console {

inline constexpr int kLongestText = 32767;

// Error 15 when the joined text would be longer than 32767 characters.
std::string joinTexts(std::string_view first, std::string_view second);

// The first or last count characters, the whole text when it is shorter. Error 5 for a
// negative count.
std::string firstCharacters(std::string_view text, int count);
std::string lastCharacters(std::string_view text, int count);

// Up to count characters from position on; what lies beyond the end is left out. Error 5 for
// a position below 1 or a negative count.
std::string charactersFrom(std::string_view text, int position, int count = kLongestText);

// Error 5 for a code outside 0 to 255.
std::string characterWithCode(int code);
// Error 5 for an empty text.
int codeOfFirstCharacter(std::string_view text);

// Where sought first occurs in text, counted from 1; 0 when it does not occur or text is
// empty; 1 for an empty sought in a text that is not.
int position(std::string_view text, std::string_view sought);

// a to z, and the code page 437 letters ä ö ü é ñ å ç, in upper case; every other code stays.
char upperCaseCharacter(char c);
std::string upperCase(std::string_view text);

// count blanks, or count copies of the character with the code. Error 5 for a count outside
// 0 to 32767 or a code outside 0 to 255.
std::string blanks(int count);
std::string repeatedCharacter(int count, int code);

}  // namespace console
