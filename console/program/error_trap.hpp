#pragma once
// The error trap: where a trapped error goes, whether its handler is running, and the last
// error. A statement that may be trapped runs through guarded(); an error it raises goes to
// the handler, and the handler's resume() runs the failing statement again.
//
//   trap.setTrap([&] { --graphicsMode; trap.resume(); });
//   trap.guarded([&] { console.selectScreenMode(graphicsMode); });
//   trap.clearTrap();

#include <functional>
#include <new>
#include <optional>

#include "console/base/error.hpp"

namespace console {

class ErrorTrap {
public:
    using Handler = std::function<void()>;

    void setTrap(Handler handler);
    // Switches trapping off; while an error is being handled, that error ends the program.
    void clearTrap();
    // Ends the handling of the error: the failing statement runs again. Error 20 when no error
    // is being handled.
    void resume(RaiseSite where = RaiseSite::current());

    // Runs a statement under the trap. An error that the trap takes goes to the handler; an
    // error it does not take (no trap, 256 and up, raised while handling) leaves as it came.
    // Memory that runs out anywhere in the statement is its error 7, trapped as any other.
    template <class Statement>
    void guarded(Statement&& statement, RaiseSite where = RaiseSite::current()) {
        for (;;) {
            try {
                statement();
                return;
            } catch (const Error& error) {
                takeError(error);  // returns only when the handler resumed
            } catch (const std::bad_alloc&) {
                takeError(outOfMemoryError(where));
            }
        }
    }

    // The end of the main program text: error 19 while an error is being handled.
    void endOfProgramText(RaiseSite where = RaiseSite::current());

    bool trapSet() const { return static_cast<bool>(handler_); }
    bool handling() const { return handling_; }
    int lastError() const { return lastError_; }

private:
    void takeError(const Error& error);

    Handler handler_;
    bool handling_ = false;
    bool resumed_ = false;
    int lastError_ = 0;
    std::optional<Error> handledError_;
};

}  // namespace console
