// The page's side of the web backend (console/backends/web/page_imports.hpp), linked into
// each program with --js-library. Each function hands over to the page session the site's
// kam-page.js gave the module as Module.kamPage; the two waits yield through Asyncify.
mergeInto(LibraryManager.library, {
  // The environment, for the page to name a chained module's hand-over in it.
  kam_page_tables__deps: ['$ENV'],
  kam_page_tables: function (glyphs, palette) {
    Module.kamPage.setTables(HEAPU32.slice(glyphs >> 2, (glyphs >> 2) + 256), HEAPU8.slice(palette, palette + 48));
  },
  kam_page_present: function (cells, cursorRow, cursorColumn, border, monochrome) {
    Module.kamPage.present(HEAPU8.subarray(cells, cells + 4000), cursorRow, cursorColumn, border, monochrome !== 0);
  },
  kam_page_now: function () {
    return Module.kamPage.now();
  },
  kam_page_wait_for_key: function (until) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.kamPage.waitForKey(until, wakeUp);
    });
  },
  kam_page_sleep_until: function (until) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.kamPage.sleepUntil(until, wakeUp);
    });
  },
  kam_page_take_key: function () {
    return Module.kamPage.takeKey();
  },
  kam_page_key_waiting: function () {
    return Module.kamPage.keyWaiting() ? 1 : 0;
  },
  kam_page_take_break: function () {
    return Module.kamPage.takeBreak() ? 1 : 0;
  },
  kam_page_discard_keys: function () {
    Module.kamPage.discardKeys();
  },
  kam_page_play: function (frequencyHz, at, length) {
    Module.kamPage.play(frequencyHz, at, length);
  },
  kam_page_start_module__deps: ['$FS'],
  kam_page_start_module: function (moduleName, programHandle, handover, handoverLength) {
    // What passes across the start, as the process start passes it on a terminal: the
    // program, the hand-over and the files kept open (not closed on a start).
    var programStream = FS.getStream(programHandle);
    var program = new Uint8Array(programStream.node.usedBytes);
    FS.read(programStream, program, 0, program.length, 0);
    var openFiles = [];
    FS.streams.forEach(function (stream, handle) {
      if (!stream || handle < 3 || handle === programHandle || (stream.flags & 0x80000 /* O_CLOEXEC */)) return;
      openFiles.push({ handle: handle, path: stream.path, flags: stream.flags, position: stream.position,
                       contents: FS.readFile(stream.path) });
    });
    Module.kamPage.startModule(UTF8ToString(moduleName), program, HEAPU8.slice(handover, handover + handoverLength),
                               openFiles);
  },
  kam_page_ended: function (exitStatus, errorReport) {
    Module.kamPage.ended(exitStatus, errorReport ? UTF8ToString(errorReport) : null);
  },
});
