// The page's side of the web backend (console/backends/web/page_imports.hpp), linked into
// each program with --js-library. Each function hands over to the page session the site's
// kam-page.js gave the module as Module.kamPage; the two waits yield through Asyncify. The
// names the page spells are quoted, so that the closure compiler, which shrinks the glue,
// keeps them.
mergeInto(LibraryManager.library, {
  // What the page places before the program starts (Module.kamPagePlaceFiles, from its
  // preRun): the files it names, the files a chain kept open at their handles and positions,
  // and a chained module's hand-over, named in the environment. Here inside the glue, where
  // the file system's names are what the closure compiler made them.
  $kam_page_place_files__deps: ['$FS', '$ENV'],
  $kam_page_place_files__postset: "Module['kamPagePlaceFiles'] = kam_page_place_files;",
  $kam_page_place_files: function (files, openFiles, handover) {
    Object.keys(files).forEach(function (name) { FS.writeFile(name, files[name]); });
    openFiles.forEach(function (file) {
      FS.writeFile(file['path'], file['contents']);
      var stream = FS.open(file['path'], file['flags'], 0, file['handle'], file['handle']);
      stream.position = file['position'];
    });
    if (handover) {
      var path = UTF8ToString(_kam_page_handover_path());
      FS.writeFile(path, handover);
      ENV[UTF8ToString(_kam_page_handover_variable())] = String(FS.open(path, 0).fd);
    }
  },
  // A key event for the program's key map (Module.kamPageKeyDown): whether the page takes it.
  $kam_page_key_down__postset: "Module['kamPageKeyDown'] = kam_page_key_down;",
  $kam_page_key_down: function (key, code, shift, ctrl, alt, meta, altGraph) {
    var stack = stackSave();
    var taken = _kam_page_key_down(allocateUTF8OnStack(key), allocateUTF8OnStack(code), shift, ctrl, alt, meta,
                                   altGraph);
    stackRestore(stack);
    return taken !== 0;
  },
  // A pointer's event on a cell (Module.kamPagePointer): how many keys it stood for.
  $kam_page_pointer__postset: "Module['kamPagePointer'] = kam_page_pointer;",
  $kam_page_pointer: function (row, column, action) {
    return _kam_page_pointer(row, column, action);
  },
  kam_page_tables__deps: ['$kam_page_place_files', '$kam_page_key_down', '$kam_page_pointer'],
  kam_page_tables: function (glyphs, palette, monochrome, rows, columns, cellBytes) {
    Module['kamPage']['setTables'](HEAPU32.slice(glyphs >> 2, (glyphs >> 2) + 256), HEAPU8.slice(palette, palette + 48),
                                   HEAPU8.slice(monochrome, monochrome + 768), rows, columns, cellBytes);
  },
  kam_page_present: function (cells, length, cursorRow, cursorColumn, border, monochrome, listPlaces, listItems,
                              listSelected) {
    var list = null;
    if (listItems > 0) {
      var places = HEAP32.subarray(listPlaces >> 2, (listPlaces >> 2) + 3 * listItems);
      var items = [];
      for (var item = 0; item < listItems; ++item)
        items.push({ 'row': places[3 * item], 'column': places[3 * item + 1], 'width': places[3 * item + 2] });
      list = { 'items': items, 'selected': listSelected };
    }
    Module['kamPage']['present'](HEAPU8.subarray(cells, cells + length), cursorRow, cursorColumn, border, monochrome !== 0,
                                 list);
  },
  kam_page_now: function () {
    return Module['kamPage']['now']();
  },
  kam_page_wait_for_key: function (until) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['kamPage']['waitForKey'](until, wakeUp);
    });
  },
  kam_page_sleep_until: function (until) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module['kamPage']['sleepUntil'](until, wakeUp);
    });
  },
  kam_page_queue_key: function (key) {
    Module['kamPage']['queueKey'](key);
  },
  kam_page_queue_break: function () {
    Module['kamPage']['queueBreak']();
  },
  kam_page_take_key: function () {
    return Module['kamPage']['takeKey']();
  },
  kam_page_key_waiting: function () {
    return Module['kamPage']['keyWaiting']() ? 1 : 0;
  },
  kam_page_take_break: function () {
    return Module['kamPage']['takeBreak']() ? 1 : 0;
  },
  kam_page_discard_keys: function () {
    Module['kamPage']['discardKeys']();
  },
  kam_page_play: function (frequencyHz, at, length) {
    Module['kamPage']['play'](frequencyHz, at, length);
  },
  kam_page_start_module__deps: ['$FS'],
  kam_page_start_module: function (moduleName, program, programLength, handover, handoverLength) {
    // What passes across the start, as the process start passes it on a terminal: the
    // program, the hand-over and the files kept open (not closed on a start).
    var openFiles = [];
    FS.streams.forEach(function (stream, handle) {
      if (!stream || handle < 3 || (stream.flags & {{{ cDefine('O_CLOEXEC') }}})) return;
      openFiles.push({ 'handle': handle, 'path': stream.path, 'flags': stream.flags, 'position': stream.position,
                       'contents': FS.readFile(stream.path) });
    });
    Module['kamPage']['startModule'](UTF8ToString(moduleName), HEAPU8.slice(program, program + programLength),
                               HEAPU8.slice(handover, handover + handoverLength),
                               openFiles);
  },
  kam_page_ended: function (exitStatus, errorReport) {
    Module['kamPage']['ended'](exitStatus, errorReport ? UTF8ToString(errorReport) : null);
  },
});
