// screen_picture: a program's screen as an SVG picture, from a run on the headless backend.
//
//   screen_picture convert SCRIPT PICTURE.svg
//   screen_picture notice SCRIPT PICTURE.svg TEXT_FILE
//   screen_picture keys SCRIPT
//
// SCRIPT is a key script (tools/screen_picture/key_script.hpp), e.g. "WAIT=4 DOWN DOWN
// ENTER". The notice runs in a folder of its own with a copy of TEXT_FILE as its K2.ASC and a
// main menu module that is never started: the picture is the screen at the chain. A PICTURE
// whose name ends in ".cells" gets the screen's 4000 bytes instead, character and attribute
// of each cell, for a comparison cell for cell; one ending in ".txt" the 25 rows as UTF-8. "keys" writes the script's keys as JSON, each
// with its time in microseconds, so that another backend can be given the same keys.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/files/module_format.hpp"
#include "console/base/cp437.hpp"
#include "convert/convert_program.hpp"
#include "notice/notice_program.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/screen_picture/key_script.hpp"
#include "tools/screen_picture/screen_svg.hpp"
#include "tools/screen_picture/scripted_run.hpp"

namespace {

constexpr const char* kUsage =
    "usage: screen_picture convert SCRIPT PICTURE.svg\n"
    "       screen_picture notice SCRIPT PICTURE.svg TEXT_FILE\n"
    "       screen_picture keys SCRIPT";

int fail(const std::string& why) {
    std::fprintf(stderr, "screen_picture: %s\n", why.c_str());
    return 1;
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

screen_picture::ScriptedOutcome noticeRun(const screen_picture::KeyScript& script, const std::string& textFile) {
    const console::testing::TempFolder folder;
    folder.write("K2.ASC", fileBytes(textFile));
    // A module that needs nothing of the machine, so that the chain accepts it.
    constexpr std::string_view kProgram = "never started";
    console::ModuleHeader header;
    header.programLength = kProgram.size();
    const std::vector<std::uint8_t> head = header.encode();
    folder.write("MAIN.CHN", std::string(head.begin(), head.end()) + std::string(kProgram));
    const console::testing::InFolder inFolder(folder.path());
    return screen_picture::runScripted(notice::runNotice, script);
}

std::string screenText(const console::CellGrid& screen) {
    std::string text;
    for (int row = 1; row <= console::kRows; ++row) text += console::cp437ToUtf8(screen.characters(row)) + "\n";
    return text;
}

std::string keysJson(const screen_picture::KeyScript& script) {
    std::string json = "{\"keys\": [";
    for (const screen_picture::TimedKey& key : script.keys) {
        if (&key != &script.keys.front()) json += ", ";
        json += "{\"at\": " + std::to_string(key.at.count()) + ", \"character\": " +
                std::to_string(key.key.character) + ", \"scan\": " + std::to_string(key.key.scan) + "}";
    }
    json += "], \"pictureAt\": ";
    json += script.pictureAt ? std::to_string(script.pictureAt->count()) : "null";
    return json + "}\n";
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view program = argc > 1 ? argv[1] : "";
    const bool isConvert = program == "convert" && argc == 4;
    const bool isNotice = program == "notice" && argc == 5;
    if (program == "keys" && argc == 3) {
        try {
            std::fputs(keysJson(screen_picture::parseKeyScript(argv[2])).c_str(), stdout);
        } catch (const std::exception& failure) {
            return fail(failure.what());
        }
        return 0;
    }
    if (!isConvert && !isNotice) return fail(kUsage);
    const std::string picturePath = argv[3];

    try {
        const screen_picture::KeyScript script = screen_picture::parseKeyScript(argv[2]);
        const screen_picture::ScriptedOutcome outcome =
            isConvert ? screen_picture::runScripted(convert::runConvert, script) : noticeRun(script, argv[4]);
        std::ofstream out(picturePath, std::ios::binary | std::ios::trunc);
        if (picturePath.ends_with(".txt"))
            out << screenText(outcome.screen);
        else if (picturePath.ends_with(".cells"))
            out.write(reinterpret_cast<const char*>(outcome.screen.bytes().data()),
                      static_cast<std::streamsize>(outcome.screen.bytes().size()));
        else
            out << screen_picture::screenSvg(outcome.screen);
        if (!out.flush()) return fail("cannot write " + picturePath);
        // The picture is written all the same, so that the report on it can be seen.
        if (outcome.errorReport) return fail(std::string(program) + " ended on an error: " + *outcome.errorReport);
    } catch (const std::exception& failure) {
        return fail(failure.what());
    }
    return 0;
}
