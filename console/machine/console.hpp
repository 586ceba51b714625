#pragma once
// The console: the 80 x 25 cell screen with its print, wrap and scroll rules, the keyboard,
// the tick clock, the beep queue, screen modes, the video interrupt and the error frame, all
// kept here as a model of its own. The platform only shows the model and feeds keys, time
// and sound in.

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/program/arithmetic.hpp"
#include "console/program/error_trap.hpp"
#include "console/text/number_text.hpp"
#include "console/base/platform.hpp"
#include "console/files/text_files.hpp"

namespace console {

// A screen mode request as the programs give it: mode 0 is the text screen with its colour
// switch; 1, 2 and 7 to 12 are graphics modes that a display may refuse.
struct ScreenMode {
    int mode = 0;
    bool colourBurst = true;  // text mode only
    friend bool operator==(const ScreenMode&, const ScreenMode&) = default;
};

// Whether a program can ask for the mode at all: 0, 1, 2 and 7 to 12.
bool modeExists(int mode);

// The number the video firmware gives a mode: 7 for the monochrome text mode, 3 and 2 for the
// colour text mode with and without colour burst, 4 and up for graphics.
int biosModeOf(const ScreenMode& mode, const DisplayFacts& facts);

// The console's screen as a program sees it: a page of cells, the cursor, the colours and the
// modes. A console holds its own state in one of these (its page 0), and a chained module
// takes the whole of it over, with the page on view as its page 0.
struct ConsoleState {
    CellGrid cells;
    int cursorRow = 1;
    int cursorColumn = 1;
    bool deferredWrap = false;
    std::uint8_t attribute = kStartAttribute;
    int border = 0;
    ScreenMode mode;
    ScreenMode startMode;

    // Its signature and version, the cells, and nine bytes of cursor, colours and modes.
    static constexpr std::size_t kSerializedSize = 7 + CellGrid::kByteCount + 9;
    std::vector<std::uint8_t> serialize() const;
    // Throws std::invalid_argument for bytes that are not a console state.
    static ConsoleState deserialize(std::span<const std::uint8_t> bytes);
};

class Console {
public:
    // A program started afresh: it takes over the display's mode and cursor.
    explicit Console(Platform platform);
    // A program started by a chain: it takes over the screen as the chaining program left it.
    Console(Platform platform, const ConsoleState& inherited);
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // --- Cursor and colours
    void placeCursor(std::optional<int> row, std::optional<int> column);
    int cursorRow() const { return state_.cursorRow; }
    int cursorColumn() const { return state_.deferredWrap ? 1 : state_.cursorColumn; }
    bool inDeferredWrap() const { return state_.deferredWrap; }
    void setColours(std::optional<int> foreground, std::optional<int> background = std::nullopt,
                    std::optional<int> border = std::nullopt);
    std::uint8_t attribute() const { return state_.attribute; }
    int border() const { return state_.border; }

    // --- Printing
    void clearScreen();
    void print(std::string_view text);
    void printLine(std::string_view text);  // the text, then a line end
    void printBlanks(int count);            // (count AND 255) MOD 80 blanks
    void printNumber(double value);
    void printFormatted(std::string_view numberTemplate, double value);
    int characterAt(int row, int column) const;
    std::uint8_t attributeAt(int row, int column) const;

    // --- The list a choice is taken from, for the display to show as one; left with leaveList.
    void showList(ScreenList list) { list_ = std::move(list); }
    void leaveList() { list_.reset(); }
    // --- The keys the status line names, each shown for as long as its name stands there.
    void showLegend(std::vector<LegendKey> keys);

    // --- Keyboard, time and sound
    std::string readKey();  // "", one character, or 0 and a scan code
    bool keyWaiting();
    // The 18.2 Hz time-of-day tick count, as a program that watches the clock reads it.
    std::uint32_t tickCount();
    void pause(double seconds);
    void beep();

    // --- Screen modes and the video firmware
    void selectScreenMode(std::optional<int> mode, std::optional<int> colourSwitch = std::nullopt,
                          std::optional<int> activePage = std::nullopt,
                          std::optional<int> visiblePage = std::nullopt);
    ScreenMode screenMode() const { return state_.mode; }
    int biosVideoMode() const;
    // Register image: 1 AX, 2 BX, 3 CX, 4 DX, 5 SI, 6 DI, 7 BP, 8 DS, 9 ES.
    void setRegister(int number, double value);
    int registerValue(int number) const;
    void callInterrupt(int interruptNumber);
    void setPeekSegment(std::optional<double> segment);
    int peek(double offset) const;
    // The screen buffer the way the video memory held it, for direct cell access. Only the
    // segment of the current text mode (video::textSegment) holds the screen.
    std::span<std::uint8_t> videoMemory(std::uint16_t segment);

    // --- Graphics window (graphics modes only)
    void setGraphicsWindow(double x1, double y1, double x2, double y2, bool yDownward);
    void removeGraphicsWindow();
    double mapCoordinate(double c, int selector) const;

    // --- Program frame
    ErrorTrap& errors() { return errors_; }
    TextFiles& files() { return files_; }
    const TextFiles& files() const { return files_; }
    // The floating-point operations of a statement, whose faults wait for its end.
    Arithmetic& arithmetic() { return arithmetic_; }
    // Raises a floating-point fault of the statement that just ended (6, 11 or 5).
    void statementEnd();
    // Shows the screen as it stands now; the console does this itself whenever it waits.
    void present();
    // Waits until every queued note has played.
    void finishSound();
    // The steps of the program's ending: queued sound is played, files are closed, the cursor
    // shown where it stands and the start mode restored.
    void finishEnding();
    ConsoleState state() const;
    const CellGrid& cells() const { return page(visiblePage_); }
    const DisplayFacts& displayFacts() const { return platform_.facts; }
    // The platform the console runs on, for the services that reach past the screen (a chain).
    const Platform& platform() const { return platform_; }

private:
    static constexpr int kPrintAreaRows = 24;
    static constexpr std::size_t kBeepQueueCapacity = 32;

    struct QueuedNote {
        Note note;
        MachineTime start;
        bool played = false;
    };

    // A text printed: each character a glyph at the cursor, or a control character obeyed.
    void printCharacters(std::string_view text);
    // At the end of the print area the row scrolls only when more of the text follows;
    // otherwise the wrap waits for the next print.
    void writeGlyph(std::uint8_t character, bool textGoesOn);
    void obeyControl(std::uint8_t character);
    void lineEnd();
    void takeUpDeferredWrap();
    void scrollPrintArea();
    void fillBlanks(int count);
    void checkBreak();
    void serviceSound();
    MachineTime nextSoundEvent() const;
    // What the display is to show now: the visible page with the cursor and the border.
    Frame visibleFrame() const;
    // Shows the screen, and tells whether the program could have observed anything new since
    // the last poll: a change on the screen or in the video mode, or a reading of the clock.
    bool presentForPoll();
    void waitAfterEmptyPoll(bool pure);
    void setMode(const ScreenMode& mode);
    int highestPage() const;
    const CellGrid& page(int number) const {
        return number == 0 ? state_.cells : higherPages_[static_cast<std::size_t>(number - 1)];
    }
    CellGrid& page(int number) { return const_cast<CellGrid&>(std::as_const(*this).page(number)); }
    void scrollWindow(bool up);

    Platform platform_;
    int activePage_ = 0;
    int visiblePage_ = 0;
    // The cursor, colours and modes, and page 0, the page at the start of video memory.
    ConsoleState state_;
    // Pages 1 to 3, which only the colour text mode has.
    std::array<CellGrid, 3> higherPages_;
    bool lastPollEmpty_ = false;  // polls in a row that found no key wait in the kernel
    // What the program could observe at the last poll: the screen as shown with the video
    // mode (none before the first poll), and whether it has read the clock since.
    std::optional<Frame> polled_;
    int polledBiosMode_ = 0;
    bool clockRead_ = false;
    std::deque<QueuedNote> beepQueue_;
    std::array<std::uint16_t, 10> registers_{};  // index 0 unused; 1 to 9 as numbered
    std::optional<std::uint16_t> peekSegment_;
    struct GraphicsWindow {
        double x1, y1, x2, y2;
        bool yDownward;
    };
    std::optional<GraphicsWindow> graphicsWindow_;
    std::optional<ScreenList> list_;
    // The legend's keys with the characters their names had when the program named them.
    struct NamedKey {
        LegendKey key;
        std::string name;
    };
    std::vector<NamedKey> legend_;
    NumberTemplate template_;
    ErrorTrap errors_;
    TextFiles files_;
    Arithmetic arithmetic_;
};

}  // namespace console
