#pragma once
// What a program that chains to another passes on about the terminal, so that the next
// program takes the screen over without drawing it differently, and restores the terminal
// to the state found before the first program of the chain started.
//
//   chaining program:  chain() puts the platform's handOverBackend() into the chain hand-over
//   next program:      runChainedOnBackend(chainHandover, body) takes it back out
//
// The bytes only make sense to a process on the same terminal right after the exec: they
// hold the terminal settings found at the start, whether the alternate screen is on, the
// descriptor the real standard error was kept on, the screen as last drawn, and what the
// question at the start found (how the terminal draws glyphs of ambiguous width, whether it
// repeats and erases, the Esc wait its round trip asks for), so that no program of the chain
// asks again, with the answers still awaited and the bytes read from the terminal that have
// not become keys yet (keys typed while an answer was awaited), so that none is lost.

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "console/backends/terminal/output/screen_writer.hpp"
#include "console/backends/terminal/probe/width_probe.hpp"
#include "console/backends/terminal/session/session_handover.hpp"

namespace console {

struct TerminalHandover {
    SessionHandover session;                  // the settings found, the screen, standard error
    ShownScreen shown;                        // what the terminal shows
    TerminalAnswers answers;                  // what the first program's question found so far
    int answersAwaited = 0;                   // answers to the question still on their way
    std::chrono::milliseconds sinceAsked{0};  // how long ago the question was asked
    std::vector<std::uint8_t> typedAhead;     // read, not yet keys, in the order they came

    // The most bytes typed ahead that a hand-over holds; the reading stops there.
    static constexpr std::size_t kLongestTypedAhead = 4096;

    std::vector<std::uint8_t> serialize() const;
    // Throws std::invalid_argument for bytes that are not a terminal handover.
    static TerminalHandover deserialize(std::span<const std::uint8_t> bytes);
};

}  // namespace console
