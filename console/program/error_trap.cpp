#include "console/program/error_trap.hpp"

namespace console {

void ErrorTrap::setTrap(Handler handler) { handler_ = std::move(handler); }

void ErrorTrap::clearTrap() {
    if (handling_) {
        // Switching the trap off inside its handler leaves that error untrapped.
        handler_ = nullptr;
        throw *handledError_;
    }
    handler_ = nullptr;
}

void ErrorTrap::resume(RaiseSite where) {
    if (!handling_) raiseError(error::kResumeWithoutError, where);
    handling_ = false;
    resumed_ = true;
    lastError_ = 0;
    handledError_.reset();
}

void ErrorTrap::endOfProgramText(RaiseSite where) {
    if (handling_) raiseError(error::kNoResume, where);
}

void ErrorTrap::takeError(const Error& error) {
    lastError_ = error.number();
    if (error.number() >= error::kFirstUntrappable || handling_ || !handler_) throw error;
    handling_ = true;
    resumed_ = false;
    handledError_ = error;
    handler_();
    // A handler that runs to its end without resuming reaches the end of the program text
    // while the error is still being handled.
    if (!resumed_) endOfProgramText();
}

}  // namespace console
