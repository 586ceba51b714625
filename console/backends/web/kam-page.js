// The page of a program of the browser edition: the screen as real text, the browser's key
// events handed to the program's key map (console/backends/web/browser_keys.hpp), the clock, the beep,
// and the chain from one program's WebAssembly to the next module's. The program's side is
// console/backends/web/; what the page must know of the screen it learns from the program:
// its tables at start, and with each frame the list it takes a choice from.
//
// For every visitor: keys only while a program runs and only those the key map takes (the
// browser keeps its shortcuts, Tab moves the focus on); on-screen keys and the device's
// keyboard on touch screens; paste as typing; a polite live region that says in words what
// changed, and the menu bar's selection as the selected option of a list; a clear message
// with a way to try again for every load failure.
'use strict';

const KamPage = (() => {
  // What stands for lines, blocks and shades on the screen: drawn, never read out.
  const isDecoration = (glyph) => (glyph >= '\u2500' && glyph <= '\u259F') || glyph === '\u25A0';
  const isBlank = (glyph) => glyph === ' ' || glyph === '\u00A0';
  // The readable view's least row height, in pixels.
  const kReadableLine = 12;
  const kIdleBlinkMs = 5000;
  // At most this many rows of words from one drawing: never the whole screen at once.
  const kSpokenRows = 20;
  // A screen still for less than this is still being drawn (the notice's lines come a tick
  // apart); still this long, it shows what was drawn; still for the second, it is said.
  const kDrawnStillUs = 300000;
  const kHeardStillUs = 1200000;
  // How many earlier screens a window's closing may uncover.
  const kUncoveredScreens = 8;
  // What a pointer's event is to the program: a press (or a tap), the wheel up, down.
  const kPress = 0, kWheelUp = 1, kWheelDown = 2;
  // A touch held this long is no tap, but the browser's (a selection, its menu).
  const kLongTouchMs = 500;
  // The wheel: a step at most this often, and a pause that ends a turn.
  const kWheelStepMs = 50, kWheelPauseMs = 300;

  // The pixel ratio of the window as this tab first opened the page, before any zoom: kept
  // for the tab's session, so that a page reloaded at 400 % is drawn at 400 %.
  function unzoomedRatio() {
    const key = 'kam-page-pixel-ratio';
    try {
      const kept = Number(sessionStorage.getItem(key));
      if (kept > 0) return kept;
      sessionStorage.setItem(key, String(devicePixelRatio));
    } catch (unavailable) {
      // Storage refused (a private window's setting): the ratio holds for this page only.
    }
    return devicePixelRatio;
  }

  // The screen element: a row element for each screen row, each row a run of spans, one for
  // each stretch of cells in one attribute (its data-attribute), so that the element's text
  // is the screen's text and the browser lays the text out itself. Lines, blocks and shades
  // stand in spans of their own that assistive technology does not read. The cursor is drawn
  // beside it, outside the text.
  class Screen {
    constructor(element, status) {
      this.element = element;
      this.status = status;
      this.rows = [];
      this.list = null;  // the list the program takes a choice from, as the last frame told it
      this.box = element.parentElement;
      this.cursor = document.createElement('div');
      this.cursor.id = 'cursor';
      this.cursor.setAttribute('aria-hidden', 'true');
      this.box.appendChild(this.cursor);
      this.choices = document.getElementById('choices');
      this.baseRatio = null;
      addEventListener('resize', () => {
        // The device's keyboard coming up leaves the width as it was: the screen keeps its size.
        if (document.activeElement && document.activeElement.id === 'typing' && innerWidth === this.fittedWidth) return;
        this.fit();
      });
      // The readable view: rows high enough to read on a phone, the screen scrolled sideways
      // within its frame to what the keys move.
      this.readable = false;
      this.sightMenu = null;
      const readable = document.getElementById('readable');
      if (readable) {
        readable.addEventListener('pointerdown', (event) => event.preventDefault());
        readable.addEventListener('click', () => {
          this.readable = !this.readable;
          readable.setAttribute('aria-pressed', String(this.readable));
          this.box.parentElement.classList.toggle('readable', this.readable);
          this.fit();
          this.keepInSight(this.sightMenu);
        });
      }
    }

    setTables(glyphs, palette, monochrome, rows, columns, cellBytes) {
      if (rows !== this.rows.length || columns !== this.columns) {
        this.columns = columns;
        this.rows = [];
        this.element.textContent = '';
        for (let row = 0; row < rows; ++row) {
          const line = document.createElement('div');
          line.className = 'row';
          line.textContent = ' '.repeat(columns);
          this.rows.push(line);
        }
        // Fitted first: rows at any other size would widen the page for a moment, and the
        // room the fit measures with it.
        this.fit();
        this.element.append(...this.rows);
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
    glyphAt(cells, row, column) { return this.glyphs[cells[(row * this.columns + column) * this.cellBytes]]; }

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
      for (let column = 0; column < this.columns;) {
        const attribute = this.attributeAt(cells, row, column);
        // A stretch of one attribute and of either text or decoration; blanks go with
        // whatever stands before them.
        let decoration = isDecoration(this.glyphAt(cells, row, column)) || isBlank(this.glyphAt(cells, row, column));
        let text = '';
        let end = column;
        for (; end < this.columns && this.attributeAt(cells, row, end) === attribute; ++end) {
          const glyph = this.glyphAt(cells, row, end);
          if (!isBlank(glyph) && isDecoration(glyph) !== decoration) {
            if (text.trim() !== '') break;
            decoration = isDecoration(glyph);
          }
          text += glyph;
        }
        const run = document.createElement('span');
        const [fore, back, underline, blink] = this.look(attribute, monochrome);
        run.textContent = text;
        run.dataset.attribute = attribute;
        run.style.color = fore;
        run.style.backgroundColor = back;
        if (decoration) run.setAttribute('aria-hidden', 'true');
        if (underline) run.classList.add('underline');
        if (blink) run.classList.add('blink');
        line.appendChild(run);
        column = end;
      }
    }

    // Shows a frame, with the list the program takes a choice from (or null); whether any row
    // of it changed.
    present(cells, cursorRow, cursorColumn, border, monochrome, list) {
      this.list = list;
      const redraw = monochrome !== this.shownMonochrome;
      this.shownMonochrome = monochrome;
      const rowBytes = this.columns * this.cellBytes;
      let drew = false;
      for (let row = 0; row < this.rows.length; ++row) {
        const from = row * rowBytes;
        const to = from + rowBytes;
        let same = !redraw;
        for (let at = from; same && at < to; ++at) same = cells[at] === this.shown[at];
        if (same) continue;
        this.shown.set(cells.subarray(from, to), from);
        this.drawRow(row, cells, monochrome);
        drew = true;
      }
      this.markBars();
      this.cursorAt = [cursorRow - 1, cursorColumn - 1];
      this.placeCursor();
      this.cursor.style.color = this.look(this.attributeAt(cells, cursorRow - 1, cursorColumn - 1), monochrome)[0];
      this.box.parentElement.style.backgroundColor = this.palette[monochrome ? 0 : border & 15];
      this.element.dataset.border = border;
      this.element.dataset.monochrome = monochrome;
      return drew;
    }

    // The runs of the list's bar, for the system's own selection colours where it forces its
    // colours on the page (a high contrast theme).
    markBars() {
      const menu = this.menu();
      this.rows.forEach((line, row) => {
        let column = 0;
        for (const run of line.children) {
          const onBar = menu !== null && row === menu.bar && column >= menu.columns[0] && column < menu.columns[1];
          run.classList.toggle('bar', onBar);
          column += run.textContent.length;
        }
      });
    }

    // In the readable view, the menu's bar (the menu in use) or else the cursor scrolled into
    // sight, as little as it takes.
    keepInSight(menu) {
      this.sightMenu = menu;
      if (!this.readable) return;
      let target = this.cursor;
      if (menu) {
        let column = 0;
        for (const run of this.rows[menu.bar].children) {
          if (column + run.textContent.length > menu.columns[0]) {
            target = run;
            break;
          }
          column += run.textContent.length;
        }
      }
      target.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    }

    // The cell at a point of the window, 1-based, or null off the screen.
    cellAt(clientX, clientY) {
      if (!this.columns) return null;
      const box = this.element.getBoundingClientRect();
      const row = Math.floor((clientY - box.top) / (box.height / this.rows.length)) + 1;
      const column = Math.floor((clientX - box.left) / (box.width / this.columns)) + 1;
      if (row < 1 || row > this.rows.length || column < 1 || column > this.columns) return null;
      return { row, column };
    }

    placeCursor() {
      if (!this.cursorAt || !this.cellWidth) return;
      const [row, column] = this.cursorAt;
      this.cursor.style.left = `${column * this.cellWidth}px`;
      this.cursor.style.top = `${(row + 0.82) * this.lineHeight}px`;
      this.cursor.style.width = `${this.cellWidth}px`;
      this.cursor.style.height = `${Math.max(1, Math.round(this.lineHeight * 0.14))}px`;
    }

    // The words of a row (of the cells shown, or of others), without its lines, blocks and shades.
    words(row, from = 0, to = this.columns, cells = this.shown) {
      let text = '';
      for (let column = from; column < to; ++column) {
        const glyph = this.glyphAt(cells, row, column);
        text += isDecoration(glyph) ? ' ' : glyph;
      }
      return text.replace(/\s+/g, ' ').trim();
    }

    // The list the program takes a choice from, as the program told it, or null: its items'
    // words, which of them is selected, the selected one's row and columns (the bar) and the
    // rows of the first and last item, counted from 0.
    menu() {
      const list = this.list;
      if (!list || list.items.length === 0) return null;
      const columns = ({ column, width }) => [column - 1, column - 1 + width];
      const items = list.items.map((item) => this.words(item.row - 1, ...columns(item)));
      const bar = list.items[list.selected];
      return { items, selected: list.selected, bar: bar.row - 1, columns: columns(bar),
               rows: [list.items[0].row - 1, list.items[list.items.length - 1].row - 1] };
    }

    // The words of what changed in a row since the bytes, out to the lines around it: the
    // window a change drew, not what stands beside it, nor a shadow it cast. Each stretch of
    // text between lines on its own, with its columns.
    changedWords(before, row) {
      const characterChanged = (column) => {
        const at = (row * this.columns + column) * this.cellBytes;
        return this.shown[at] !== before[at];
      };
      let first = 0;
      let last = this.columns - 1;
      if (before) {
        while (first <= last && !characterChanged(first)) ++first;
        while (last >= first && !characterChanged(last)) --last;
      }
      if (first > last) return [];
      // A change that begins or ends in text (a typed character) takes its words around it.
      const inText = (column) => !isDecoration(this.glyphAt(this.shown, row, column));
      if (inText(first)) while (first > 0 && inText(first - 1)) --first;
      if (inText(last)) while (last < this.columns - 1 && inText(last + 1)) ++last;
      const stretches = [];
      for (let from = first; from <= last;) {
        if (!inText(from)) { ++from; continue; }
        let to = from;
        while (to <= last && inText(to)) ++to;
        const words = this.words(row, from, to);
        if (words !== '') stretches.push({ words, from, to });
        from = to;
      }
      return stretches;
    }

    // Whether the cells of a row from column to column (not included) differ from the bytes.
    changedSince(before, row, from = 0, to = this.columns) {
      if (!before) return true;
      const start = (row * this.columns + from) * this.cellBytes;
      const end = (row * this.columns + to) * this.cellBytes;
      for (let at = start; at < end; ++at) if (this.shown[at] !== before[at]) return true;
      return false;
    }

    // The largest font size at which the screen's cells fit the window as it was first
    // opened in this tab: browser zoom then enlarges the screen as it does any text, also
    // after a reload at that zoom. The text stays
    // text, drawn by the browser at its own size. The rows are as high as the font's full
    // block, so that blocks and frame lines join in every engine.
    fit() {
      if (!this.columns) return;
      const style = getComputedStyle(this.element);
      const measure = document.createElement('canvas').getContext('2d');
      measure.font = `100px ${style.fontFamily}`;
      const block = measure.measureText('\u2588');
      const widthAt100 = block.width;
      const heightAt100 = block.actualBoundingBoxAscent + block.actualBoundingBoxDescent;
      if (this.baseRatio === null) this.baseRatio = unzoomedRatio();
      const zoom = devicePixelRatio / this.baseRatio;
      const frame = getComputedStyle(this.box.parentElement);
      const root = document.documentElement;
      const spareWidth = root.clientWidth * zoom - 2 * parseFloat(frame.paddingLeft);
      // The on-screen keys, where they show, stay in view below the screen.
      const keys = document.getElementById('keys');
      const keysRoom = keys && keys.offsetHeight ? keys.offsetHeight + 2 * parseFloat(getComputedStyle(keys).marginTop) : 0;
      const spareHeight = root.clientHeight * zoom - 2 * parseFloat(frame.paddingTop) - this.status.offsetHeight - keysRoom;
      // Whole pixels, where blocks meet best; quarters on a narrow phone, where a pixel is much.
      const fits = Math.min(spareWidth / this.columns / (widthAt100 / 100), spareHeight / this.rows.length / (heightAt100 / 100));
      let size = Math.max(3, fits >= 8 ? Math.floor(fits) : Math.floor(4 * fits) / 4);
      if (this.readable) while (Math.floor(size * heightAt100 / 100) < kReadableLine) size = Math.floor(size) + 1;
      this.fittedWidth = innerWidth;
      this.lineHeight = Math.max(1, Math.floor(size * heightAt100 / 100));
      this.cellWidth = size * widthAt100 / 100;
      this.element.style.fontSize = `${size}px`;
      this.element.style.lineHeight = `${this.lineHeight}px`;
      this.element.style.setProperty('--line', `${this.lineHeight}px`);
      this.placeCursor();
    }
  }

  // What a screen reader hears: after each key or change of the screen, once the program
  // waits for a key or pauses long enough to hear it, the words that changed in the order
  // they were drawn, or only the bar's new item when the bar moved. What a closed window
  // uncovers again (the menu behind it) is not said among the words of what was drawn.
  class Announcer {
    constructor(screen, region) {
      this.screen = screen;
      this.region = region;
      this.reset();
    }

    reset() { this.shown = null; this.menu = null; this.pending = []; this.earlier = []; }

    say(text) {
      if (!this.region || !text) return;
      // The same words again are a new announcement too.
      this.region.textContent = '';
      this.region.textContent = text;
    }

    // What changed since the last time, in reading order, kept to be said; said, with all
    // that was kept before, when `heard`. The menu in use is the one whose bar the last
    // change drew; a change that draws no bar (an entry window) leaves none in use.
    settle(heard) {
      const screen = this.screen;
      if (!screen.columns) return;
      const changed = screen.rows.flatMap((_, row) => screen.changedSince(this.shown, row) ? [row] : []);
      const stretches = changed.flatMap((row) => screen.changedWords(this.shown, row).map((stretch) => ({ row, ...stretch })));
      const listed = screen.menu();
      const drawn = listed && screen.changedSince(this.shown, listed.bar, ...listed.columns) ? listed : null;
      if (this.shown) this.earlier = [this.shown, ...this.earlier].slice(0, kUncoveredScreens);
      this.shown = screen.shown.slice();
      if (changed.length !== 0) {
        const before = this.menu;
        const menu = drawn;
        this.menu = menu;
        this.showChoices(menu);
        const barMoved = menu && before && menu.rows[0] === before.rows[0] && menu.rows[1] === before.rows[1] &&
          changed.every((row) => row >= menu.rows[0] && row <= menu.rows[1]);
        if (barMoved && this.pending.length === 0) {
          if (heard) this.say(menu.items[menu.selected]);
          return;
        }
        // Words that stood there on an earlier screen are uncovered, not drawn; unless
        // nothing else changed (a typed character taken back and typed again).
        const uncovered = ({ row, from, to, words }) =>
          this.earlier.some((cells) => screen.words(row, from, to, cells) === words);
        const fresh = stretches.filter((stretch) => !uncovered(stretch));
        const rows = new Map();
        for (const { row, words } of fresh.length ? fresh : stretches) rows.set(row, [...(rows.get(row) || []), words]);
        this.pending.push(...Array.from(rows.values(), (words) => words.join(' ')).slice(0, kSpokenRows));
        if (menu) this.pending.push(`${menu.items[menu.selected]}, selected`);
      }
      if (!heard || this.pending.length === 0) return;
      // One stop after each line, none after a line's own.
      this.say(this.pending.reduce((text, line) => `${text}${/[.!?]$/.test(text) ? '' : '.'} ${line}`));
      this.pending = [];
    }

    // The bar's menu as a list whose selected option is the bar's item.
    showChoices(menu) {
      const list = this.screen.choices;
      if (!list) return;
      const items = menu ? menu.items : [];
      if (list.children.length !== items.length || items.some((item, at) => list.children[at].textContent !== item)) {
        list.textContent = '';
        for (const item of items) {
          const option = document.createElement('div');
          option.setAttribute('role', 'option');
          option.textContent = item;
          list.appendChild(option);
        }
      }
      Array.from(list.children).forEach((option, at) =>
        option.setAttribute('aria-selected', String(menu !== null && at === menu.selected)));
    }
  }

  // The keyboard buffer, the break flag, the clock and the beep of the page: they belong to
  // the machine, so they outlive a program that chains to the next.
  class Machine {
    constructor() {
      this.keys = [];
      this.pasted = [];  // characters of a paste, typed as the program takes keys
      this.breakPending = false;
      this.wake = null;  // wakes the program that waits for a key
      this.program = null;  // the running program's module, whose key map takes the keys
      this.audio = null;
      this.waits = 0;  // how many times a program began to wait, for those who watch the page
      this.drawnAt = 0;  // when a row of the screen last changed
      this.idleTimer = null;
      this.typing = document.getElementById('typing');
      document.addEventListener('keydown', (event) => this.keyDown(event));
      document.addEventListener('pointerdown', () => this.startAudio());
      document.addEventListener('paste', (event) => this.paste(event));
      document.addEventListener('visibilitychange', () => {
        this.blinking(!document.hidden);
        if (this.rearm) this.rearm();
      });
      addEventListener('blur', () => this.blinking(false));
      addEventListener('focus', () => this.blinking(true));
      this.setUpTouch();
    }

    now() { return Math.floor(performance.now() * 1000); }

    // The keys a page takes: only while a program runs, and only where the user types to the
    // screen (not to a focused link or button).
    typesToScreen(target) {
      return this.program !== null && (target === document.body || target === document.documentElement ||
                                        target === this.screen.element || target === this.typing || target === null);
    }

    keyDown(event) {
      this.startAudio();
      if (event.isComposing || !this.typesToScreen(event.target)) return;
      const altGraph = Boolean(event.getModifierState && event.getModifierState('AltGraph'));
      if (this.press(event.key, event.code, event.shiftKey, event.ctrlKey, event.altKey, event.metaKey, altGraph))
        event.preventDefault();
    }

    // A key through the program's key map; whether it took it.
    press(key, code = '', shift = false, ctrl = false, alt = false, meta = false, altGraph = false) {
      if (!this.program) return false;
      return this.taken(this.program.kamPageKeyDown(key, code, shift, ctrl, alt, meta, altGraph));
    }

    // A pointer's event on a cell through the program, which knows what its screen's cells
    // are: whether it stood for keys.
    point(cell, action) {
      if (!this.program || !cell) return false;
      return this.taken(this.program.kamPagePointer(cell.row, cell.column, action) > 0);
    }

    taken(took) {
      if (!took) return false;
      this.blinking(true);
      // Only now that the program's map has returned: the program resumes from the page's code.
      if (this.wake && (this.keys.length || this.breakPending)) this.wake();
      return true;
    }

    // A click or a tap: a press that let go on the cell it began on, a touch not held long.
    // What the press stood for (an item, a key the status line names) goes to the program;
    // whether it took it. A word a double click selected is let go, the click being the
    // program's.
    pressStarted(event) {
      this.pressing = event.isPrimary && event.button === 0
        ? { cell: this.screen.cellAt(event.clientX, event.clientY), at: event.timeStamp, touch: event.pointerType !== 'mouse' }
        : null;
    }

    pressEnded(event) {
      const pressing = this.pressing;
      this.pressing = null;
      if (!pressing || !pressing.cell || !event.isPrimary) return false;
      if (pressing.touch && event.timeStamp - pressing.at > kLongTouchMs) return false;
      const cell = this.screen.cellAt(event.clientX, event.clientY);
      if (!cell || cell.row !== pressing.cell.row || cell.column !== pressing.cell.column) return false;
      if (!this.point(cell, kPress)) return false;
      const selection = getSelection();
      if (selection && !selection.isCollapsed && this.screen.element.contains(selection.anchorNode)) selection.removeAllRanges();
      return true;
    }

    // The wheel over the list moves its bar, a step for each notch (a touchpad's stream of
    // small turns a step at most every kWheelStepMs); elsewhere, and with Ctrl (the browser's
    // zoom), it stays the browser's, for scrolling the page. A turn the list took holds the
    // wheel for the list until it pauses.
    wheel(event) {
      if (event.ctrlKey || !this.program || event.deltaY === 0) return;
      const turning = this.wheelTook && event.timeStamp - this.wheelAt <= kWheelPauseMs;
      this.wheelAt = event.timeStamp;
      if (turning && event.timeStamp - this.wheelStepAt < kWheelStepMs) return event.preventDefault();
      this.wheelTook = this.point(this.screen.cellAt(event.clientX, event.clientY), event.deltaY < 0 ? kWheelUp : kWheelDown);
      if (!this.wheelTook) return;
      event.preventDefault();
      this.wheelStepAt = event.timeStamp;
    }

    queueKey(key) { this.keys.push(key); }

    // A break wakes no wait, as on the terminal: the program sees it at its next output.
    queueBreak() { this.breakPending = true; }

    // The clipboard's text typed as keys: characters the code page has, no faster than the
    // program takes them.
    paste(event) {
      if (!this.typesToScreen(event.target) || !event.clipboardData) return;
      event.preventDefault();
      this.pasted.push(...Array.from(event.clipboardData.getData('text/plain')));
      this.typePasted();
      if (this.wake && this.keys.length) this.wake();
    }

    typePasted() {
      while (this.keys.length === 0 && this.pasted.length && this.program)
        this.program.kamPageKeyDown(this.pasted.shift(), '', false, false, false, false, false);
    }

    // On a touch screen: a tap on the screen brings up the device's keyboard (a text input
    // that keeps nothing), and a row of keys the device's keyboard lacks.
    setUpTouch() {
      const typing = this.typing;
      if (typing) {
        typing.addEventListener('beforeinput', (event) => {
          if (!event.cancelable) return;  // a composition: taken from the input afterwards
          event.preventDefault();
          if (event.inputType === 'deleteContentBackward') this.press('Backspace');
          else if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') this.press('Enter');
          else for (const character of Array.from(event.data || '')) this.press(character);
        });
        typing.addEventListener('input', () => {
          for (const character of Array.from(typing.value)) this.press(character);
          typing.value = '';
        });
      }
      const keys = document.getElementById('keys');
      if (!keys) return;
      // The keys stand in the page itself, so that their row has its room before any script.
      for (const button of keys.querySelectorAll('button[data-key]')) {
        // A tap leaves the focus where it was, so the device's keyboard stays up.
        button.addEventListener('pointerdown', (event) => event.preventDefault());
        button.addEventListener('click', () => this.press(button.dataset.key, '', false, 'ctrl' in button.dataset));
      }
    }

    // A click on an option of the list of choices (a screen reader's click) is a press on
    // the item it stands for.
    chose(event) {
      const options = Array.from(this.screen.choices.children);
      const item = this.screen.list && this.screen.list.items[options.indexOf(event.target.closest('[role="option"]'))];
      if (item) this.point({ row: item.row, column: item.column }, kPress);
    }

    // A tap the program did not take as a pointer's.
    tapped(event) {
      if (event.type === 'pointerup') this.tap = !this.pressEnded(event) && event.pointerType === 'touch';
      if (!this.tap || !this.typing || !this.program) return;
      const selection = getSelection();
      if (selection && !selection.isCollapsed) return;  // a selection to copy stays
      this.typing.focus({ preventScroll: true });
    }

    // The context menu over the screen offers Paste: a right button press without a selection
    // to copy puts the text input under the pointer, so that the menu is the input's, until
    // the next press. Its paste comes to paste() as any other.
    offerPaste(event) {
      const typing = this.typing;
      if (event.button !== 2 || !typing || !this.program) return;
      const selection = getSelection();
      if (selection && !selection.isCollapsed) return;
      typing.style.left = `${event.clientX - 8}px`;
      typing.style.top = `${event.clientY - 8}px`;
      typing.classList.add('under-pointer');
      const away = () => {
        typing.classList.remove('under-pointer');
        removeEventListener('pointerdown', away, true);
        removeEventListener('keydown', away, true);
      };
      addEventListener('pointerdown', away, true);
      addEventListener('keydown', away, true);
    }

    // The cursor and the blinking text blink while the user is there: not a few seconds after
    // the last key, nor while the page is hidden or has no focus.
    blinking(on) {
      const frame = document.getElementById('frame');
      if (!frame) return;
      clearTimeout(this.idleTimer);
      frame.classList.toggle('still', !on);
      if (on) this.idleTimer = setTimeout(() => frame.classList.add('still'), kIdleBlinkMs);
    }

    takeKey() {
      if (this.keys.length === 0) this.typePasted();
      return this.keys.shift();
    }

    keyWaiting() {
      if (this.keys.length === 0) this.typePasted();
      return this.keys.length > 0;
    }

    takeBreak() { const taken = this.breakPending; this.breakPending = false; return taken; }
    discardKeys() { this.keys.length = 0; this.pasted.length = 0; }

    // Yields until the time has come or, if keys may end the wait, a key comes. The wait ends
    // by the clock: a timer that fired early is set again for the rest.
    waitUntil(until, byKey, wakeUp) {
      ++this.waits;
      // A program pauses a tick at a time: how long the screen has stood still tells.
      const still = this.now() - this.drawnAt;
      this.beforeWait(byKey || still >= kDrawnStillUs, byKey || still >= kHeardStillUs);
      if (byKey && this.keyWaiting()) return this.afterWait(wakeUp);
      let cancel = () => {};
      page.waiting = true;
      const done = () => {
        cancel();
        this.wake = null;
        this.rearm = null;
        page.waiting = false;
        this.afterWait(wakeUp);
      };
      const check = () => {
        const left = (until - this.now()) / 1000;
        if (left <= 0) return done();
        cancel = this.after(Math.min(Math.ceil(left), 0x7FFFFFFF), check);
      };
      if (byKey) this.wake = done;
      // Hidden or shown again, the wait goes on with the timer that keeps time there.
      this.rearm = () => {
        cancel();
        check();
      };
      check();
    }

    // Calls back after the time, and gives what cancels it. While the page is hidden the
    // browser stretches its timers to a second or more, so that a program's short pauses
    // would add up to many seconds: then a worker's timer, which keeps time, calls back.
    after(ms, callback) {
      if (!document.hidden || typeof Worker === 'undefined') {
        const timer = setTimeout(callback, ms);
        return () => clearTimeout(timer);
      }
      if (!this.clockWorker) {
        const source = 'onmessage = (event) => setTimeout(() => postMessage(event.data.id), event.data.ms);';
        this.clockWorker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
        this.clockCalls = new Map();
        this.clockWorker.onmessage = (event) => {
          const call = this.clockCalls.get(event.data);
          this.clockCalls.delete(event.data);
          if (call) call();
        };
      }
      const id = (this.clockIds = (this.clockIds || 0) + 1);
      this.clockCalls.set(id, callback);
      this.clockWorker.postMessage({ id, ms });
      return () => this.clockCalls.delete(id);
    }

    startAudio() {
      if (this.audio || typeof AudioContext === 'undefined') return;
      this.audio = new AudioContext();
      this.audio.suspend();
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
      // The audio runs only while a tone sounds: silent, it costs the browser's audio
      // service its CPU all the same.
      this.audio.resume();
      clearTimeout(this.quiet);
      this.quiet = setTimeout(() => this.audio.suspend(), (start - this.audio.currentTime) * 1000 + length / 1000 + 100);
    }
  }

  // Where the page is, for the reader of the status line and for tests.
  const page = { state: 'loading', program: null, waiting: false, exitStatus: null, errorReport: null, machine: null,
                 firstScreenAt: null, lostFiles: [] };

  // How long a file may send nothing before the page gives up on it (the page's config
  // gives it; none without), and what the page says then.
  let stallMs = 0;
  const stalled = () => `the connection stalled, nothing came for ${stallMs / 1000} s`;
  const kNoConnection = 'the connection failed';

  // A script of the site run; it must give the factory it is loaded for. A script's bytes
  // cannot be watched as they come, so its whole load has the stall limit.
  function loadScript(source, factory) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      const timer = stallMs ? setTimeout(() => failed(`${source} could not be loaded: ${stalled()}`), stallMs) : null;
      const failed = (message) => {
        clearTimeout(timer);
        script.remove();
        reject(new Error(message));
      };
      script.src = source;
      script.onload = () => {
        clearTimeout(timer);
        if (typeof window[factory] === 'function') resolve();
        else failed(`${source} is cut off or damaged`);
      };
      script.onerror = () => failed(`${source} could not be loaded: it is missing, or ${kNoConnection}`);
      document.head.appendChild(script);
    });
  }

  // A file of the site: its response, whose body gives up once nothing has come for the stall
  // limit, and why() that says what went wrong with the body, if anything did; or an error
  // that says which file and why. `early`: the file asked for already, by the page's head.
  async function fetchFile(url, early = null) {
    const abort = early ? early.abort : new AbortController();
    let timer = null;
    const watch = () => {
      clearTimeout(timer);
      if (stallMs) timer = setTimeout(() => abort.abort(), stallMs);
    };
    let broken = null;
    const why = () => broken && `${url} could not be loaded: ${broken}`;
    watch();
    let response;
    try {
      response = await (early ? early.started.then(([copy]) => copy) : fetch(url, { signal: abort.signal }));
    } catch (failure) {
      clearTimeout(timer);
      throw new Error(`${url} could not be loaded: ${abort.signal.aborted ? stalled() : location.protocol === 'file:'
        ? 'a page opened as a file may not read its neighbours; serve the folder over HTTP, for instance ' +
          'with python3 -m http.server'
        : kNoConnection}`);
    }
    if (!response.ok) {
      clearTimeout(timer);
      throw new Error(`${url} could not be loaded: ${response.status === 404 ? 'the server does not have it' : 'the server refused it'} ` +
                      `(${response.status} ${response.statusText})`.replace(' )', ')'));
    }
    const reader = response.body.getReader();
    const body = new ReadableStream({
      async pull(stream) {
        let chunk;
        try {
          chunk = await reader.read();
        } catch (failure) {
          clearTimeout(timer);
          broken = abort.signal.aborted ? stalled() : kNoConnection;
          return stream.error(new Error(why()));
        }
        if (chunk.done) {
          clearTimeout(timer);
          return stream.close();
        }
        watch();
        return stream.enqueue(chunk.value);
      },
      cancel(reason) {
        clearTimeout(timer);
        return reader.cancel(reason);
      },
    });
    return { response: new Response(body, { status: response.status, statusText: response.statusText, headers: response.headers }),
             why };
  }

  async function fetchBytes(url) {
    const { response, why } = await fetchFile(url);
    try {
      return new Uint8Array(await response.arrayBuffer());
    } catch (failure) {
      throw new Error(why() || `${url} could not be loaded: ${kNoConnection}`);
    }
  }

  // A program's WebAssembly, compiled while it still comes in: bytes that come whole but are
  // no program are a file cut off or damaged. The page's head may have started it (`early`):
  // its copy of the bytes is read here all the same, so that a stall or a cut is found.
  async function compileProgram(url, early = null) {
    const { response, why } = await fetchFile(url, early);
    try {
      if (early) {
        const [bytes, [, compiled]] = await Promise.all([response.arrayBuffer(), early.started]);
        return (await compiled) || await WebAssembly.compile(bytes);
      }
      if (WebAssembly.compileStreaming && response.headers.get('Content-Type') === 'application/wasm')
        return await WebAssembly.compileStreaming(response);
      return await WebAssembly.compile(await response.arrayBuffer());
    } catch (failure) {
      throw new Error(why() || `${url} is cut off or damaged: it is not a whole program`);
    }
  }

  // The program's own files: a file that cannot be had is a file the program does not find,
  // which it reports as it does anywhere else; one lost to the connection the page names too
  // (in page.lostFiles) when the program ends.
  async function fetchFiles(files) {
    const fetched = {};
    await Promise.all(Object.entries(files || {}).map(async ([name, url]) => {
      try {
        fetched[name] = await fetchBytes(url);
      } catch (failure) {
        console.warn(failure.message);
        if (!/the server does not have it/.test(failure.message)) page.lostFiles.push(failure.message);
      }
    }));
    return fetched;
  }

  function say(text) { if (page.announcer) page.announcer.say(text); }

  // A failure of the page itself, in its own words, with a way to try again.
  function showFailure(config, message) {
    const machine = page.machine;
    machine.program = null;
    page.state = 'failed';
    page.waiting = false;
    const status = machine.screen.status;
    status.textContent = '';
    status.appendChild(document.createTextNode(`${message}. `));
    const again = document.createElement('button');
    again.type = 'button';
    again.textContent = 'Try again';
    again.addEventListener('click', () => run(config));
    status.appendChild(again);
    say(message);
  }

  // A program's script run and its WebAssembly compiled (unless its bytes came with a chain).
  async function load(program, wasmBinary, early = null) {
    const loading = [window[program.factory] ? null : loadScript(program.script, program.factory),
                     wasmBinary || !program.wasm ? null : compileProgram(program.wasm, early)];
    return (await Promise.all(loading))[1];
  }

  // Starts a program: its WebAssembly instance with the page session, the files it finds in
  // its folder, and for a chained module the files and the hand-over passed across the start.
  async function start(config, program, passed) {
    const machine = page.machine;
    const screen = machine.screen;
    page.program = program.name;
    page.waiting = false;
    const wasmBinary = passed.wasmBinary;
    let compiled = null;
    try {
      compiled = await (passed.loading || load(program, wasmBinary));
    } catch (failure) {
      return showFailure(config, failure.message);
    }
    page.state = 'running';
    // The files the program reads later come after its first screen, before it reads on.
    let later = null;
    const session = {
      setTables: (...tables) => screen.setTables(...tables),
      present: (...frame) => {
        if (screen.present(...frame)) machine.drawnAt = machine.now();
        // For the benchmark: when the page first showed a whole screen of a program.
        if (page.firstScreenAt === null) {
          page.firstScreenAt = performance.now();
          screen.status.textContent = '';
        }
        if (!later && passed.laterFiles) {
          later = fetchFiles(passed.laterFiles);
          // The scripts of the modules it may chain to come beside them, so that on a slow
          // line a chain waits for no request of its own (a failure is said at the chain).
          for (const module of Object.values(config.modules || {}))
            if (!window[module.factory]) loadScript(module.script, module.factory).catch(() => {});
        }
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
        if (this.chained) {
          // The screen stays up across the chain: what the program drew last is said with
          // the module's first screen.
          page.announcer.settle(false);
          return chain(config, this.chained);
        }
        page.state = 'ended';
        page.exitStatus = exitStatus;
        page.errorReport = errorReport;
        showEnd(config, program.name, exitStatus, errorReport);
      },
    };
    let module = null;
    machine.beforeWait = (shown, heard) => {
      if (shown) page.announcer.settle(heard);
      screen.keepInSight(page.announcer.menu);
    };
    machine.afterWait = (wakeUp) => {
      if (!later || later.placed) return wakeUp();
      later.then((files) => {
        module.kamPagePlaceFiles(files, [], null);
        later.placed = true;
        wakeUp();
      });
    };
    const options = {
      kamPage: session,
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      preRun: [(instance) => {
        module = instance;
        instance.kamPagePlaceFiles(passed.files, passed.openFiles || [], passed.handover || null);
        machine.program = instance;
      }],
    };
    if (wasmBinary) options.wasmBinary = wasmBinary;
    if (compiled) {
      options.instantiateWasm = (imports, receive) => {
        WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled))
          .catch((failure) => showFailure(config, `${program.name} could not start: ${failure.message}`));
        return {};
      };
    }
    try {
      await window[program.factory](options);
    } catch (failure) {
      showFailure(config, `${program.name} could not start: ${failure.message || failure}`);
    }
  }

  // The module a chain named starts with the program bytes the chain checked and passed: the
  // page knows which script builds the instance for it.
  function chain(config, chained) {
    const module = (config.modules || {})[chained.name];
    if (!module) return showFailure(config, `The page has no script for the module ${chained.name}`);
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
    // A file the program did not find because the connection failed: the program's report
    // says what it missed, the page why.
    const lost = page.lostFiles.map((message) => `${message}.`).join(' ');
    if (lost) {
      const line = document.createElement('p');
      line.className = 'lost';
      line.textContent = lost;
      status.appendChild(line);
    }
    const ended = `${name} ended, exit status ${exitStatus}.`;
    status.appendChild(document.createTextNode(`${ended} `));
    const again = document.createElement('button');
    again.type = 'button';
    again.textContent = 'Start again';
    again.addEventListener('click', () => { again.blur(); run(config); });
    status.appendChild(again);
    say([errorReport && `${errorReport}.`, lost, ended].filter(Boolean).join(' '));
  }

  // config: { program: {name, script, wasm, factory}, files: {NAME: url}, laterFiles: {NAME: url},
  //           modules: {NAME.CHN: program}, stallSeconds, early: {abort, started} }
  async function run(config) {
    stallMs = (config.stallSeconds || 0) * 1000;
    if (!page.machine) {
      page.machine = new Machine();
      const screen = new Screen(document.getElementById('screen'), document.getElementById('status'));
      page.machine.screen = screen;
      page.announcer = new Announcer(screen, document.getElementById('spoken'));
      // After the tap's own focus change, the device's keyboard's input takes the focus.
      screen.element.addEventListener('pointerup', (event) => page.machine.tapped(event));
      screen.element.addEventListener('click', (event) => page.machine.tapped(event));
      screen.element.addEventListener('pointerdown', (event) => page.machine.offerPaste(event));
      screen.element.addEventListener('pointerdown', (event) => page.machine.pressStarted(event));
      screen.element.addEventListener('pointercancel', () => { page.machine.pressing = null; });
      screen.element.addEventListener('wheel', (event) => page.machine.wheel(event), { passive: false });
      if (screen.choices) screen.choices.addEventListener('click', (event) => page.machine.chose(event));
    }
    const machine = page.machine;
    machine.discardKeys();
    machine.breakPending = false;
    page.exitStatus = page.errorReport = null;
    page.lostFiles = [];
    page.firstScreenAt = null;
    page.state = 'loading';
    page.announcer.reset();
    machine.screen.status.textContent = `Loading ${config.program.name}…`;
    machine.blinking(document.hasFocus() && !document.hidden);
    // The program loads while its files come; what the page's head started serves once.
    const loading = load(config.program, null, config.early);
    config.early = null;
    loading.catch(() => {});  // said when start() waits for it
    const files = await fetchFiles(config.files);
    await start(config, config.program, { files, laterFiles: config.laterFiles, loading });
  }

  return { run, page };
})();
window.kamPage = KamPage.page;
