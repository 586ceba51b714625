#pragma once
// Error numbers, the one exception that carries them, and the arguments that raise them.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace console {

// The error numbers the programs can meet.
namespace error {
inline constexpr int kNoNumberInTable = 2;
inline constexpr int kReturnWithoutCall = 3;
inline constexpr int kOutOfTableData = 4;
inline constexpr int kIllegalArgument = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kIndexOutOfRange = 9;
inline constexpr int kDivisionByZero = 11;
inline constexpr int kTextFieldInTemplate = 13;
inline constexpr int kOutOfTextSpace = 14;
inline constexpr int kTextTooLong = 15;
inline constexpr int kNoResume = 19;
inline constexpr int kResumeWithoutError = 20;
inline constexpr int kFileSystem = 51;
inline constexpr int kFileNotOpen = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceFault = 57;
inline constexpr int kReadPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kWriteProtected = 70;
inline constexpr int kDriveNotReady = 71;
inline constexpr int kMediaError = 72;
inline constexpr int kRenameAcrossDisks = 74;
inline constexpr int kAccessDenied = 75;
inline constexpr int kPathNotFound = 76;
inline constexpr int kStackOverflow = 201;
inline constexpr int kOtherConsoleServices = 203;
inline constexpr int kMissingFacility = 204;
inline constexpr int kOtherModuleFormat = 205;
inline constexpr int kNotAModule = 206;
inline constexpr int kModuleTooLarge = 258;

// Numbers from here up end the program whatever trap is set.
inline constexpr int kFirstUntrappable = 256;
}  // namespace error

// Where in the source an error was raised. Taken as a default argument, so it names the
// caller's line.
struct RaiseSite {
    const char* file;
    int line;
    static constexpr RaiseSite current(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
        return RaiseSite{file, line};
    }
};

// The place number of the error report: stable for a raising site across runs and builds
// of the same source, so a report can be traced back to its line.
int placeNumber(const RaiseSite& where);

class Error : public std::runtime_error {
public:
    Error(int number, int place, std::string cause = {});
    int number() const { return number_; }
    int place() const { return place_; }
    // What the system said of the failure, in the user's words (UTF-8), where the number
    // alone would leave the user guessing; empty for most errors.
    const std::string& cause() const { return cause_; }

private:
    int number_;
    int place_;
    std::string cause_;
};

[[noreturn]] void raiseError(int number,
                             RaiseSite where = RaiseSite::current());
[[noreturn]] void raiseError(int number, std::string cause, RaiseSite where = RaiseSite::current());

// What memory that ran out (std::bad_alloc, wherever the allocation failed) is: error 7, at the
// place of the statement that failed, or of what caught it outside any statement.
Error outOfMemoryError(RaiseSite where = RaiseSite::current());

// A 16-bit argument: a double is rounded to the nearest integer; outside -32768 to 65535
// it raises error 6.
int wordArgument(double value, RaiseSite where = RaiseSite::current());

// Raised to leave the program by its normal end from wherever it stands (the end of the
// program, Ctrl+Break). Deliberately not a std::exception, so that no handler of errors
// takes it for one.
struct ProgramEnd {};

}  // namespace console
