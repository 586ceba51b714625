// The page of a program of the browser edition: the screen as real text, the browser's key
// events handed to the program's key map (console/browser_keys.hpp), the clock, the beep,
// and the chain from one program's WebAssembly to the next module's. The program's side is
// console/backends/web/; what the page must know of the screen it learns from the program
// at start.
'use strict';

const KamPage = (() => {
  // The screen element: a row element for each screen row, each row a run of spans, one for
  // each stretch of cells in one attribute (its data-attribute), so that the element's text
  // is the screen's text and the browser lays the text out itself. The cursor is drawn
  // beside it, outside the text.
  class Screen {
    constructor(element, status) {
      this.element = element;
      this.status = status;
      this.rows = [];
      this.cursor = document.createElement('div');
      this.cursor.id = 'cursor';
      element.parentElement.appendChild(this.cursor);
      addEventListener('resize', () => this.fit());
    }

    setTables(glyphs, palette, monochrome, rows, columns, cellBytes, keysHelp) {
      const help = document.getElementById('keys-help');
      if (help) help.textContent = keysHelp;
      if (rows !== this.rows.length || columns !== this.columns) {
        this.columns = columns;
        this.rows = [];
        this.element.textContent = '';
        for (let row = 0; row < rows; ++row) {
          const line = document.createElement('div');
          line.className = 'row';
          line.textContent = ' '.repeat(columns);
          this.element.appendChild(line);
          this.rows.push(line);
        }
        this.fit();
      }
      this.cellBytes = cellBytes;
      this.shown = new Uint8Array(rows * columns * cellBytes);
      this.shownMonochrome = null;
      this.monochrome = monochrome;
      this.glyphs = Array.from(glyphs, (codePoint) => String.fromCodePoint(codePoint));
      this.palette = [];
      for (let colour = 0; colour < 16; ++colour) {
        const [red, green, blue] = palette.subarray(colour * 3, colour * 3 + 3);
        this.palette.push(`rgb(${red}, ${green}, ${blue})`);
      }
    }

    attributeAt(cells, row, column) { return cells[(row * this.columns + column) * this.cellBytes + 1]; }

    // Foreground, background, underline and blink of an attribute; on a monochrome display
    // as the program's table of the monochrome adapter gives it.
    look(attribute, monochrome) {
      const blink = (attribute & 0x80) !== 0;
      if (!monochrome)
        return [this.palette[attribute & 15], this.palette[(attribute >> 4) & 7], false, blink];
      const [fore, back, underline] = this.monochrome.subarray(attribute * 3, attribute * 3 + 3);
      return [this.palette[fore], this.palette[back], underline !== 0, blink];
    }

    drawRow(row, cells, monochrome) {
      const line = this.rows[row];
      line.textContent = '';
      const first = row * this.columns;
      for (let column = 0; column < this.columns;) {
        const attribute = this.attributeAt(cells, row, column);
        let text = '';
        let end = column;
        for (; end < this.columns && this.attributeAt(cells, row, end) === attribute; ++end)
          text += this.glyphs[cells[(first + end) * this.cellBytes]];
        const run = document.createElement('span');
        const [fore, back, underline, blink] = this.look(attribute, monochrome);
        run.textContent = text;
        run.dataset.attribute = attribute;
        run.style.color = fore;
        run.style.backgroundColor = back;
        if (underline) run.classList.add('underline');
        if (blink) run.classList.add('blink');
        line.appendChild(run);
        column = end;
      }
    }

    present(cells, cursorRow, cursorColumn, border, monochrome) {
      const redraw = monochrome !== this.shownMonochrome;
      this.shownMonochrome = monochrome;
      const rowBytes = this.columns * this.cellBytes;
      for (let row = 0; row < this.rows.length; ++row) {
        const from = row * rowBytes;
        const to = from + rowBytes;
        let same = !redraw;
        for (let at = from; same && at < to; ++at) same = cells[at] === this.shown[at];
        if (same) continue;
        this.shown.set(cells.subarray(from, to), from);
        this.drawRow(row, cells, monochrome);
      }
      this.cursor.style.setProperty('--row', cursorRow - 1);
      this.cursor.style.setProperty('--column', cursorColumn - 1);
      this.cursor.style.color = this.look(this.attributeAt(cells, cursorRow - 1, cursorColumn - 1), monochrome)[0];
      this.element.parentElement.style.backgroundColor = this.palette[monochrome ? 0 : border & 15];
      this.element.dataset.border = border;
      this.element.dataset.monochrome = monochrome;
    }

    // The largest whole-pixel font size at which the screen's cells fit the window: the text stays
    // text, drawn by the browser at its own size, so it is crisp at every size. The rows are
    // as high as the font's block glyphs, so that blocks and frame lines join.
    fit() {
      const frame = this.element.parentElement;
      const probe = document.createElement('span');
      probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre;font-size:100px;line-height:normal';
      probe.textContent = '\u2588'.repeat(this.columns);
      this.element.appendChild(probe);
      const box = probe.getBoundingClientRect();
      probe.remove();
      const widthAt100 = box.width / this.columns;
      const heightAt100 = box.height;
      const style = getComputedStyle(frame);
      // Room beside the border for a scroll bar, and below it for the status and help lines.
      const spareWidth = innerWidth - 2 * parseFloat(style.paddingLeft) - 16;
      const spareHeight = innerHeight - 2 * parseFloat(style.paddingTop) - this.status.offsetHeight - 60;
      const size = Math.max(6, Math.floor(Math.min(spareWidth / this.columns / (widthAt100 / 100),
                                                     spareHeight / this.rows.length / (heightAt100 / 100))));
      this.element.style.fontSize = `${size}px`;
      this.element.style.lineHeight = `${Math.floor(size * heightAt100 / 100)}px`;
      this.cursor.style.fontSize = `${size}px`;
      this.cursor.style.setProperty('--line', this.element.style.lineHeight);
    }
  }

  // The keyboard buffer, the break flag, the clock and the beep of the page: they belong to
  // the machine, so they outlive a program that chains to the next.
  class Machine {
    constructor() {
      this.keys = [];
      this.breakPending = false;
      this.wake = null;  // wakes the program that waits for a key
      this.program = null;  // the running program's module, whose key map takes the keys
      this.audio = null;
      this.waits = 0;  // how many times a program began to wait, for those who watch the page
      document.addEventListener('keydown', (event) => this.keyDown(event));
      document.addEventListener('pointerdown', () => this.startAudio());
    }

    now() { return Math.floor(performance.now() * 1000); }

    keyDown(event) {
      this.startAudio();
      if (!this.program || event.isComposing) return;
      const altGraph = Boolean(event.getModifierState && event.getModifierState('AltGraph'));
      if (!this.program.kamPageKeyDown(event.key, event.code, event.shiftKey, event.ctrlKey, event.altKey,
                                       event.metaKey, altGraph))
        return;
      event.preventDefault();
      // Only now that the key map has returned: the program resumes from the page's code.
      if (this.wake && this.keys.length) this.wake();
    }

    queueKey(key) { this.keys.push(key); }

    // A break wakes no wait, as on the terminal: the program sees it at its next output.
    queueBreak() { this.breakPending = true; }

    takeKey() { return this.keys.shift(); }
    keyWaiting() { return this.keys.length > 0; }
    takeBreak() { const taken = this.breakPending; this.breakPending = false; return taken; }
    discardKeys() { this.keys.length = 0; }

    // Yields until the time has come or, if keys may end the wait, a key comes.
    waitUntil(until, byKey, wakeUp) {
      ++this.waits;
      if (byKey && this.keys.length) return wakeUp();
      let timer = null;
      page.waiting = true;
      const done = () => {
        clearTimeout(timer);
        this.wake = null;
        page.waiting = false;
        wakeUp();
      };
      const check = () => {
        const left = (until - this.now()) / 1000;
        if (left <= 0) return done();
        timer = setTimeout(check, Math.min(Math.ceil(left), 0x7FFFFFFF));
      };
      if (byKey) this.wake = done;
      check();
    }

    startAudio() {
      if (this.audio || typeof AudioContext === 'undefined') return;
      this.audio = new AudioContext();
    }

    // A short square tone at the note's time; silent until the page had a key or a click,
    // since browsers start sound only after the user did something.
    play(frequencyHz, at, length) {
      if (!this.audio) return;
      const start = this.audio.currentTime + Math.max(0, (at - this.now()) / 1e6);
      const tone = this.audio.createOscillator();
      const volume = this.audio.createGain();
      tone.type = 'square';
      tone.frequency.value = frequencyHz;
      volume.gain.value = 0.05;
      tone.connect(volume).connect(this.audio.destination);
      tone.start(start);
      tone.stop(start + length / 1e6);
    }
  }

  // Where the page is, for the reader of the status line and for tests.
  const page = { state: 'loading', program: null, waiting: false, exitStatus: null, errorReport: null, machine: null,
                 firstScreenAt: null };

  function loadScript(source) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = source;
      script.onload = resolve;
      script.onerror = () => reject(new Error(`${source} cannot be loaded`));
      document.head.appendChild(script);
    });
  }

  // Starts a program: its WebAssembly instance with the page session, the files it finds in
  // its folder, and for a chained module the files and the hand-over passed across the start.
  async function start(config, program, passed) {
    const machine = page.machine;
    const screen = machine.screen;
    page.state = 'running';
    page.program = program.name;
    page.waiting = false;
    screen.status.textContent = '';
    if (!window[program.factory]) await loadScript(program.script);
    const session = {
      setTables: (...tables) => screen.setTables(...tables),
      present: (...frame) => {
        screen.present(...frame);
        // For the benchmark: when the page first showed a whole screen of a program.
        if (page.firstScreenAt === null) page.firstScreenAt = performance.now();
      },
      now: () => machine.now(),
      waitForKey: (until, wakeUp) => machine.waitUntil(until, true, wakeUp),
      sleepUntil: (until, wakeUp) => machine.waitUntil(until, false, wakeUp),
      queueKey: (key) => machine.queueKey(key),
      queueBreak: () => machine.queueBreak(),
      takeKey: () => machine.takeKey(),
      keyWaiting: () => machine.keyWaiting(),
      takeBreak: () => machine.takeBreak(),
      discardKeys: () => machine.discardKeys(),
      play: (frequencyHz, at, length) => machine.play(frequencyHz, at, length),
      chained: null,
      startModule(name, programBytes, handover, openFiles) {
        this.chained = { name, programBytes, handover, openFiles };
      },
      ended(exitStatus, errorReport) {
        machine.program = null;
        if (this.chained) return chain(config, this.chained);
        page.state = 'ended';
        page.exitStatus = exitStatus;
        page.errorReport = errorReport;
        showEnd(config, program.name, exitStatus, errorReport);
      },
    };
    const options = {
      kamPage: session,
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      preRun: [(module) => {
        module.kamPagePlaceFiles(passed.files, passed.openFiles || [], passed.handover || null);
        machine.program = module;
      }],
    };
    if (passed.wasmBinary) options.wasmBinary = passed.wasmBinary;
    try {
      await window[program.factory](options);
    } catch (failure) {
      machine.program = null;
      page.state = 'failed';
      screen.status.textContent = `${program.name} could not start: ${failure.message || failure}`;
    }
  }

  // The module a chain named starts with the program bytes the chain checked and passed: the
  // page knows which script builds the instance for it.
  function chain(config, chained) {
    const module = (config.modules || {})[chained.name];
    if (!module) {
      page.state = 'ended';
      page.machine.screen.status.textContent = `The page has no script for the module ${chained.name}.`;
      return;
    }
    start(config, module, { files: {}, openFiles: chained.openFiles, handover: chained.handover,
                            wasmBinary: chained.programBytes });
  }

  // The end, below the screen: the error report line as the terminal writes it after its
  // restore, the exit status, and a button that starts the program again.
  function showEnd(config, name, exitStatus, errorReport) {
    const status = page.machine.screen.status;
    status.textContent = '';
    if (errorReport) {
      const report = document.createElement('pre');
      report.className = 'report';
      report.textContent = errorReport;
      status.appendChild(report);
    }
    status.appendChild(document.createTextNode(`${name} ended, exit status ${exitStatus}. `));
    const again = document.createElement('button');
    again.textContent = 'Start again';
    again.addEventListener('click', () => { again.blur(); run(config); });
    status.appendChild(again);
  }

  async function fetchFiles(files) {
    const fetched = {};
    for (const [name, url] of Object.entries(files || {})) {
      const response = await fetch(url);
      if (!response.ok) throw new Error(`${url}: ${response.status}`);
      fetched[name] = new Uint8Array(await response.arrayBuffer());
    }
    return fetched;
  }

  // config: { program: {name, script, factory}, files: {NAME: url}, modules: {NAME.CHN: program} }
  async function run(config) {
    if (!page.machine) {
      page.machine = new Machine();
      page.machine.screen = new Screen(document.getElementById('screen'), document.getElementById('status'));
    }
    page.machine.discardKeys();
    page.machine.breakPending = false;
    page.exitStatus = page.errorReport = null;
    let files;
    try {
      files = await fetchFiles(config.files);
    } catch (failure) {
      page.state = 'failed';
      page.machine.screen.status.textContent = `The program's files cannot be loaded: ${failure.message}`;
      return;
    }
    await start(config, config.program, { files });
  }

  return { run, page };
})();
window.kamPage = KamPage.page;
