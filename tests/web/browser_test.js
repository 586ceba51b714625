// The browser edition in real browsers: the converter's main paths, the notice with its chain
// into the demo main menu module, an error report, Ctrl+Break and the restart, in chromium and
// in firefox-esr, each screen checked cell for cell against the screen the headless backend
// gives for the same keys, and what a screen reader is told; then, in chromium, touch,
// keyboard, paste, hidden tab, load failure and page cases.
//
//   node browser_test.js SITE SCREEN_PICTURE NATIVE_MAIN_CHN K2_ASC
//
// Exit status 77 (skipped) where chromium is not installed; without firefox-esr its half is
// skipped with a note.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { PNG } = require('pngjs');

const [site, screenPicture, nativeModule, textFile] = process.argv.slice(2);
let driver;
let firefox;
try {
  driver = require('./page_driver');
  firefox = require('./firefox_driver');
} catch (failure) {
  console.error(`browser test: playwright-core or puppeteer-core is not installed (${failure.message})`);
  process.exit(1);
}
if (!driver.chromiumPresent()) {
  console.log('SKIP: chromium is not installed (apt-get install chromium)');
  process.exit(77);
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'kam-browser-'));
let failures = 0;
const fail = (name, why) => { ++failures; console.log(`FAIL ${name}: ${why}`); };
const pass = (name) => console.log(`pass ${name}`);
// KAM_BROWSER_CASES=pattern runs only the cases whose names it matches.
const kOnly = process.env.KAM_BROWSER_CASES ? new RegExp(process.env.KAM_BROWSER_CASES) : null;

// What the headless backend shows for the script: text rows and attributes.
function headlessScreen(program, script) {
  const extra = program === 'notice' ? [textFile] : [];
  const text = path.join(scratch, 'expected.txt');
  const cells = path.join(scratch, 'expected.cells');
  for (const out of [text, cells]) {
    try {
      execFileSync(screenPicture, [program, script, out, ...extra], { stdio: ['ignore', 'ignore', 'pipe'] });
    } catch (failure) {
      if (!fs.existsSync(out)) throw failure;  // an error report still leaves its screen
    }
  }
  const bytes = fs.readFileSync(cells);
  return { lines: fs.readFileSync(text, 'utf8').split('\n').slice(0, 25),
           attributes: Array.from({ length: 2000 }, (_, at) => bytes[at * 2 + 1]) };
}

function keysOf(script) {
  return JSON.parse(execFileSync(screenPicture, ['keys', script], { encoding: 'utf8' }));
}

// The rows from first to last (1-based) of the page's screen against the headless one.
function differences(shown, expected, firstRow = 1, lastRow = 25) {
  const found = [];
  if (shown.lines.length !== 25) found.push(`the screen's text has ${shown.lines.length} rows`);
  for (let row = firstRow; row <= lastRow; ++row) {
    const page = Array.from(shown.lines[row - 1] || '');
    const headless = Array.from(expected.lines[row - 1]);
    if (page.length !== 80) found.push(`row ${row} has ${page.length} characters`);
    for (let column = 1; column <= 80; ++column) {
      const at = (row - 1) * 80 + column - 1;
      if (page[column - 1] !== headless[column - 1] || shown.attributes[at] !== expected.attributes[at]) {
        found.push(`row ${row} column ${column}: page "${page[column - 1]}" attribute ${shown.attributes[at]}, ` +
                   `headless "${headless[column - 1]}" attribute ${expected.attributes[at]}`);
        break;
      }
    }
  }
  if (shown.wrongColours.length) found.push(`colours not those of the attributes: ${shown.wrongColours[0]}`);
  return found;
}

// One case on a page of its own in a browser engine: the check gives what it found wrong.
async function onPage(engine, name, pageName, options, check) {
  name = `${name}${engine.suffix}`;
  if (kOnly && !kOnly.test(name)) return;
  const driven = await engine.open(pageName, options);
  try {
    const found = await check(driven);
    if (driven.problems.length) found.push(`page errors: ${driven.problems.join('; ')}`);
    found.length ? fail(name, found.join('; ')) : pass(name);
  } finally {
    await driven.context.close();
  }
}

const kMile = 'WAIT=4 DOWN DOWN ENTER DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN ENTER 1 ENTER';
// Screens of the converter, the same keys on both backends.
const kConvertCases = [
  { name: 'the main menu after the title', script: 'WAIT=4' },
  { name: 'one mile in Afstand, first page', script: kMile },
  { name: 'one mile in Afstand, second page', script: `${kMile} SPACE` },
  { name: '100 degrees Celcius in every scale', script: 'WAIT=4 ENTER ENTER 100 ENTER' },
  { name: '255 in the number bases', script: 'WAIT=4 DOWN ENTER ENTER 255 ENTER' },
  { name: 'the range note for 99999', script: 'WAIT=4 DOWN ENTER ENTER 99999 ENTER WAIT=1' },
  { name: 'past the range note', script: 'WAIT=4 DOWN ENTER ENTER 99999 ENTER WAIT=5' },
  { name: 'the credits', script: 'WAIT=4 ESC WAIT=1' },
  { name: 'the end after the credits and a key', script: 'WAIT=4 ESC x', ends: 0 },
];

function convertCase(browser, { name, script, ends }) {
  return onPage(browser, name, 'convert.html', {}, async (driven) => {
    await driver.started(driven);
    await driver.playScript(driven, keysOf(script));
    const shown = await driver.readScreen(driven);
    const found = differences(shown, headlessScreen('convert', script));
    if (ends !== undefined && !(shown.state === 'ended' && shown.exitStatus === ends && /exit status 0/.test(shown.status)))
      found.push(`the page does not say the program ended with exit status ${ends}: "${shown.status}"`);
    if (ends === undefined && shown.state !== 'running') found.push(`the program is ${shown.state}`);
    return found;
  });
}

// The notice, then the chain: the module shows its panel over the top nine rows and leaves
// the notice's screen in view below it, as handed over.
function chainCase(browser) {
  return onPage(browser, 'the notice chains to the demo main menu module', 'notice.html', {}, async (driven) => {
    await driver.started(driven);
    await driver.advanceTo(driven, 10000);
    await driver.started(driven, 'MAIN.CHN');
    const shown = await driver.readScreen(driven);
    const found = differences(shown, headlessScreen('notice', ''), 10, 25);
    if (shown.program !== 'MAIN.CHN' || shown.state !== 'running') found.push(`running: ${shown.program} (${shown.state})`);
    if (!shown.lines[0].startsWith(' Hoofdmenu (voorbeeld): ontvangen ChainBlock')) found.push(`row 1: ${shown.lines[0]}`);
    if (!/DisplayType +2/.test(shown.lines[4])) found.push(`row 5: ${shown.lines[4]}`);
    // The module comes after the notice's first screen, which needs none of its bytes (where
    // the driver sees the requests).
    const module = driven.requests.find((request) => request.name === 'demo/MAIN.CHN');
    if (module && !module.afterFirstScreen) found.push('MAIN.CHN was asked for before the first screen');
    await driven.page.keyboard.press('x');
    await driver.advanceTo(driven, 11000);
    await driver.until(driven, () => window.kamPage.state === 'ended', 'the end of the module');
    const ended = await driver.readScreen(driven);
    if (ended.exitStatus !== 0) found.push(`the module ended with exit status ${ended.exitStatus}`);
    return found;
  });
}

// A module built for another machine is refused with error 204: the report line as the
// console gives it (the terminal writes it after its restore, the page below the screen),
// and the page says the program ended with exit status 1.
function refusedModuleCase(browser) {
  const name = 'a module for another machine is refused with error 204';
  return onPage(browser, name, 'notice.html', { files: { 'demo/MAIN.CHN': nativeModule } }, async (driven) => {
    await driver.started(driven);
    await driver.advanceTo(driven, 10000);
    await driver.until(driven, () => window.kamPage.state === 'ended', 'the end on the error');
    const shown = await driver.readScreen(driven);
    const found = [];
    if (shown.exitStatus !== 1 || !/^Error 204/.test(shown.errorReport || ''))
      found.push(`exit status ${shown.exitStatus}, report ${shown.errorReport}`);
    if (!/^Error 204 +at pgm-ctr: +\d+ *\n+notice ended, exit status 1\./.test(shown.status))
      found.push(`status line: "${shown.status}"`);
    return found;
  });
}

// A file left open across the chain: the module reads on where the chaining program stopped,
// and gets the common block byte for byte.
function openFileChainCase(browser) {
  const check = path.join(site, '..', 'chain-check');
  const files = Object.fromEntries(['chain_sender.js', 'chain_sender.wasm', 'chain_receiver.js', 'RECV.CHN']
    .map((name) => [name, path.join(check, name)]));
  files['chain_check.html'] = path.join(__dirname, 'chain_check.html');
  files['LINES.TXT'] = path.join(__dirname, 'LINES.TXT');
  const name = 'a file left open passes across the chain';
  return onPage(browser, name, 'chain_check.html', { files }, async (driven) => {
    await driver.started(driven, 'RECV.CHN');
    const shown = await driver.readScreen(driven);
    const wanted = ['sent: first line', 'block: AB01', 'read on: 200 bytes, then last line', 'end: yes'];
    return wanted.flatMap((text, row) => shown.lines[row].trimEnd() === text ? [] : [`row ${row + 1}: "${shown.lines[row].trimEnd()}"`]);
  });
}

// Ctrl+B is Ctrl+Break: the converter ends at its next output with exit status 0, as on the
// terminal; Start again starts it anew.
function breakAndRestartCase(browser) {
  return onPage(browser, 'Ctrl+B breaks, Start again restarts', 'convert.html', {}, async (driven) => {
    await driver.started(driven);
    await driver.advanceTo(driven, 4000);
    await driven.page.keyboard.press('Control+b');
    await driven.page.keyboard.press('Enter');
    await driver.advanceTo(driven, 5000);
    const broken = await driver.readScreen(driven);
    const found = [];
    if (broken.state !== 'ended' || broken.exitStatus !== 0) found.push(`after Ctrl+B: ${broken.state}, status ${broken.exitStatus}`);
    // A click as a user gives it; the page's clock stands still, so no wait for the button to
    // settle, which would count animation frames.
    const firstScreenAt = await driven.page.evaluate(() => {
      document.querySelector('#status button').click();
      return window.kamPage.firstScreenAt;
    });
    if (firstScreenAt !== null) found.push(`Start again leaves firstScreenAt at ${firstScreenAt}`);
    await driver.started(driven, 'convert');
    await driver.advanceTo(driven, 9000);
    const again = await driver.readScreen(driven);
    if (!again.lines[0].includes('KAM Conversieprogramma')) found.push(`after Start again row 1: ${again.lines[0]}`);
    return found;
  });
}

// Which key events the page takes from the browser (the program's key map decides; its
// table test is C++'s): the program's keys while it runs, never a browser shortcut, and
// nothing at all once the program has ended.
const kTakenKeys = [
  { key: 'ArrowDown', taken: true }, { key: 'Enter', taken: true }, { key: 'é', taken: true },
  { key: 'b', ctrlKey: true, taken: true, why: 'Ctrl+Break' },
  { key: 'r', ctrlKey: true, taken: false, why: 'reload' }, { key: 'F5', taken: false, why: 'reload' },
  { key: 'f', ctrlKey: true, taken: false, why: 'find' }, { key: 'Tab', taken: false, why: 'focus' },
  { key: 'c', ctrlKey: true, taken: false, why: 'copy' }, { key: '€', taken: false, why: 'not in the code page' },
];

function takenKeys(driven, keys) {
  return driven.page.evaluate((all) => all.map(({ taken, why, ...init }) => {
    const event = new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true });
    document.body.dispatchEvent(event);
    return event.defaultPrevented;
  }), keys);
}

function takenKeysCase(browser) {
  return onPage(browser, 'the page takes only the program\'s keys, and only while it runs', 'convert.html', {},
                async (driven) => {
    await driver.started(driven);
    await driver.advanceTo(driven, 4000);
    const found = [];
    const running = await takenKeys(driven, kTakenKeys);
    kTakenKeys.forEach((c, at) => {
      if (running[at] !== c.taken)
        found.push(`${c.ctrlKey ? 'Ctrl+' : ''}${c.key} ${running[at] ? 'taken' : 'left'}${c.why ? ` (${c.why})` : ''}`);
    });
    // The break ends the program at its next output, after the next key.
    await driven.page.keyboard.press('Enter');
    await driver.advanceTo(driven, 6000);
    await driver.until(driven, () => window.kamPage.state === 'ended', 'the end after Ctrl+Break');
    const ended = await takenKeys(driven, kTakenKeys);
    if (ended.some((taken) => taken)) found.push('a key taken after the end');
    return found;
  });
}


// A phone or a tablet: the whole screen in view at every width from 320 px, the on-screen
// keys, and a conversion done by taps and the device's keyboard alone.
const kKeyNames = ['Up', 'Down', 'Left', 'Right', 'Home', 'End', 'PgUp', 'PgDn', 'Enter', 'Esc', 'Space', 'Backspace',
                   'Ctrl+Break'];
const kTouchCases = [
  { name: 'a phone upright', viewport: { width: 390, height: 844 }, script: kMile },
  { name: 'a phone on its side', viewport: { width: 844, height: 390 }, script: kMile },
  { name: 'the narrowest phone', viewport: { width: 320, height: 640 }, script: 'WAIT=4 DOWN ENTER ENTER 255 ENTER' },
];

function touchCase(browser, { name, viewport, script }) {
  const device = { hasTouch: true, isMobile: true };
  return onPage(browser, `by touch on ${name}`, 'convert.html', { viewport, device }, async (driven) => {
    await driver.started(driven);
    const found = [];
    const layout = await driven.page.evaluate(() => {
      const box = document.getElementById('screen').getBoundingClientRect();
      return { left: box.left, right: box.right, width: innerWidth, scrollWidth: document.documentElement.scrollWidth };
    });
    if (layout.left < 0 || layout.right > layout.width || layout.scrollWidth > layout.width)
      found.push(`the screen is not all in view: ${JSON.stringify(layout)}`);
    for (const key of kKeyNames) {
      if (!(await driven.page.getByRole('button', { name: key, exact: true }).isVisible()))
        found.push(`no on-screen key "${key}"`);
    }
    await driver.playScript(driven, keysOf(script), 30000, { touch: true });
    const typing = await driven.page.evaluate(() => [document.activeElement.id, document.getElementById('typing').value]);
    if (typing[0] !== 'typing' || typing[1] !== '') found.push(`the device's keyboard input: ${JSON.stringify(typing)}`);
    found.push(...differences(await driver.readScreen(driven), headlessScreen('convert', script)));
    return found;
  });
}

// What a screen reader finds: the screen as a text box with a name, which screen readers enter
// in their focus mode so that the keys reach the program; no lines, blocks or shades read as
// text, the bar's item as the menu's selected option, and the polite live region's words
// after the keys.
const kSpokenCases = [
  { script: 'WAIT=4', selected: 'Temperatuur', spoken: /^Temperatuur\. Dec\/Hex\/Bin\. .*Preposities\. .*Temperatuur, selected$/ },
  { script: 'WAIT=4 DOWN', selected: 'Dec/Hex/Bin', spoken: /^Dec\/Hex\/Bin$/ },
  { script: 'WAIT=4 DOWN DOWN UP', selected: 'Dec/Hex/Bin', spoken: /^Dec\/Hex\/Bin$/ },
  { script: 'WAIT=4 DOWN ENTER', selected: 'Decimaal',
    spoken: /^Decimaal\. Hexadecimaal\. Binair\. Octaal\. .*Decimaal, selected$/ },
  { script: 'WAIT=4 DOWN ENTER ENTER 25', selected: null, spoken: /^Waarde : 25_$/ },
  // A note that stays a while is said once it has stood long enough to be heard.
  { script: 'WAIT=4 DOWN ENTER ENTER 99999 ENTER WAIT=2', selected: null, spoken: /^Betrouwbaar bereik: 0\.\.32767,/ },
  { script: 'WAIT=4 DOWN ENTER ENTER 255 ENTER', selected: null,
    spoken: /^Decimaal : 255\. Hexadecimaal : FF\. Binair : 11111111\. Octaal : 377\./ },
  // A result page: its lines, not the words of the menu that the unit list's closing uncovered,
  // and the key help.
  { script: kMile, selected: null, spoken: /^Meter : 1609\.344\d*\. Inch\/Zoll : .* Yard : \d+\.\d+\. Fathom : .*Furlong : 8\.0+\. <SPATIE> vervolg$/ },
  { script: 'WAIT=4 ESC x', selected: null, spoken: /^convert ended, exit status 0\.$/ },
];

// The case reads what the engine's own accessibility tree gives (each driver's screenReader
// says how) and checks the same facts in both engines.
function spokenCase(engine, { script, selected, spoken }) {
  return onPage(engine, `a screen reader after ${script}`, 'convert.html', {}, async (driven) => {
    await driver.started(driven);
    await driver.playScript(driven, keysOf(script));
    const told = await engine.screenReader(driven);
    const found = [];
    // The device keyboard's input is a text box too.
    if (!told.textBoxes.includes('convert screen'))
      found.push(`no screen with a role and a name: text boxes ${JSON.stringify(told.textBoxes)}`);
    if (told.drawn.length) found.push(`read as text: "${told.drawn[0]}"`);
    if (JSON.stringify(told.selected) !== JSON.stringify(selected === null ? [] : [selected]))
      found.push(`selected options ${JSON.stringify(told.selected)}, not ${selected}`);
    if (told.spoken === null) found.push('no live region');
    const words = told.spoken || '';
    if (!spoken.test(words)) found.push(`the live region says "${words}"`);
    if (words.length > 400) found.push(`the live region says ${words.length} characters at once`);
    return found;
  });
}

// Keyboard users: the program's keys go to the screen, a focused link or button keeps its
// own keys, Tab reaches "Start again" and the links after the end, and the page says which
// key leaves the screen.
function focusCase(browser) {
  return onPage(browser, 'Tab leaves the screen and reaches Start again after the end', 'convert.html', {}, async (driven) => {
    await driver.started(driven);
    await driver.advanceTo(driven, 4000);
    const found = [];
    const help = await driven.page.locator('#keys-help').innerText();
    if (!/Tab leaves the screen/.test(help)) found.push(`the help says "${help}"`);
    const onLink = await driven.page.evaluate(() => {
      const link = document.querySelector('footer a');
      link.focus();
      const event = new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true });
      link.dispatchEvent(event);
      return event.defaultPrevented;
    });
    if (onLink) found.push('Enter on a focused link went to the program');
    await driven.page.evaluate(() => document.getElementById('screen').focus());
    await driver.playScript(driven, keysOf('ESC x'));
    await driver.until(driven, () => window.kamPage.state === 'ended', 'the end');
    const reached = [];
    for (let press = 0; press < 8; ++press) {
      await driven.page.keyboard.press('Tab');
      reached.push(await driven.page.evaluate(() => document.activeElement.textContent.trim()));
    }
    for (const wanted of ['Start again', 'Both programs'])
      if (!reached.includes(wanted)) found.push(`Tab never reached "${wanted}": ${JSON.stringify(reached)}`);
    return found;
  });
}

// Paste types the clipboard's text: the code page's characters, the rest dropped, a line end
// not Enter.
function pasteCase(browser) {
  return onPage(browser, 'paste types the text as keys', 'convert.html', {}, async (driven) => {
    await driver.started(driven);
    await driver.playScript(driven, keysOf('WAIT=4 DOWN ENTER ENTER'));
    await driven.page.evaluate(() => {
      const data = new DataTransfer();
      data.setData('text/plain', '2\u20ac5\n5');
      document.body.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    });
    await driver.advanceTo(driven, driven.now + 1000);
    await driven.page.keyboard.press('Enter');
    await driver.advanceTo(driven, driven.now + 1000);
    return differences(await driver.readScreen(driven), headlessScreen('convert', 'WAIT=4 DOWN ENTER ENTER 255 ENTER'));
  });
}

// The context menu over the screen is a text input's, which offers Paste, unless a selection
// is there to copy.
function contextMenuCase(browser) {
  return onPage(browser, 'the context menu over the screen offers paste', 'convert.html', {}, async (driven) => {
    await driver.started(driven);
    await driver.advanceTo(driven, 4000);
    const cell = await cellBox(driven, 4, 40);
    const [x, y] = [cell.left + 2, (cell.top + cell.bottom) / 2];
    const under = () => driven.page.evaluate(([x, y]) => document.elementFromPoint(x, y).id, [x, y]);
    const found = [];
    await driven.page.mouse.move(x, y);
    await driven.page.mouse.down({ button: 'right' });
    await driven.page.mouse.up({ button: 'right' });
    if (await under() !== 'typing') found.push(`the context menu is that of "${await under()}"`);
    await driven.page.mouse.down();
    await driven.page.mouse.up();
    if (await under() === 'typing') found.push('the input stays under the pointer after the next press');
    await driven.page.evaluate(() => getSelection().selectAllChildren(document.querySelectorAll('#screen .row')[4]));
    await driven.page.mouse.down({ button: 'right' });
    await driven.page.mouse.up({ button: 'right' });
    if (await under() === 'typing') found.push('a selection to copy loses its context menu');
    return found;
  });
}

// Where a cell of the screen is drawn, in the page's pixels.
function cellBox(driven, row, column) {
  return driven.page.evaluate(([row, column]) => {
    const line = document.querySelectorAll('#screen .row')[row];
    const range = document.createRange();
    let left = column;
    for (const run of line.children) {
      const text = run.firstChild;
      if (left < text.length) {
        range.setStart(text, left);
        range.setEnd(text, left + 1);
        break;
      }
      left -= text.length;
    }
    const box = range.getBoundingClientRect();
    return { left: box.left, top: line.getBoundingClientRect().top, bottom: line.getBoundingClientRect().bottom,
             width: box.width };
  }, [row, column]);
}

// Dragging across the screen selects its text, rows joined by line ends.
function selectionCase(browser) {
  return onPage(browser, 'dragging selects the text, rows joined by line ends', 'convert.html', {}, async (driven) => {
    await driver.started(driven);
    await driver.advanceTo(driven, 4000);
    const from = await cellBox(driven, 9, 3);
    const to = await cellBox(driven, 10, 14);
    await driven.page.mouse.move(from.left + 1, (from.top + from.bottom) / 2);
    await driven.page.mouse.down();
    await driven.page.mouse.move(to.left + to.width - 1, (to.top + to.bottom) / 2, { steps: 5 });
    await driven.page.mouse.up();
    const selected = await driven.page.evaluate(() => getSelection().toString());
    return /^ Temperatuur [^\n]*\n[^\n]*Dec\/Hex\/Bin$/.test(selected) ? [] : [`selected "${selected}"`];
  });
}

// The mouse on the program's screen: a click on an item moves the bar there, a click on the
// selected item (or a double click) takes it, the wheel over the list moves the bar, a click on
// a key the status line names is that key, and anywhere else nothing; the same on the list of
// choices a screen reader reads. Each screen checked against the headless one for the keys
// the acts stand for (rows and columns 1-based).
const click = (row, column, count = 1) => ({ click: [row, column], count });
const turn = (row, column, deltaY) => ({ wheel: [row, column], deltaY });
const typed = (text) => ({ text });
const pressed = (key) => ({ key });
const chosen = (option) => ({ option });
const kPointerCases = [
  { name: 'a click on an item moves the bar there', acts: [click(13, 6)], script: 'WAIT=4 DOWN DOWN DOWN',
    selected: 'Gewicht', spoken: /^Gewicht$/ },
  { name: 'a click on the selected item takes it', acts: [click(13, 6), click(13, 16)], script: 'WAIT=4 DOWN DOWN DOWN ENTER' },
  { name: 'a double click takes the item', acts: [click(11, 5, 2)], script: 'WAIT=4 DOWN ENTER' },
  { name: 'the wheel over the list moves the bar', acts: [turn(12, 8, 100), turn(12, 8, 100), turn(15, 8, -100)],
    script: 'WAIT=4 DOWN DOWN UP' },
  { name: 'a click on <ESC> stop is Esc', acts: [click(25, 50)], script: 'WAIT=4 ESC WAIT=1' },
  { name: 'a click beside the list, on the title or the author does nothing',
    acts: [click(13, 17), click(1, 40), click(25, 10), turn(5, 40, 100)], script: 'WAIT=4' },
  { name: 'a conversion by clicks, the wheel and the value typed',
    acts: [click(12, 6), click(12, 6), click(16, 20), turn(16, 20, 100), click(16, 20), typed('1'), pressed('Enter'),
           click(25, 40)],
    script: `${kMile} SPACE` },
  { name: 'a click on an option of the list of choices is one on its item', acts: [chosen(3), chosen(3)],
    script: 'WAIT=4 DOWN DOWN DOWN ENTER' },
];
// A turn of the wheel after this long is a turn of its own, not more of the last.
const kWheelPauseMs = 400;

async function cellMiddle(driven, row, column) {
  const cell = await cellBox(driven, row - 1, column - 1);
  return [cell.left + cell.width / 2, (cell.top + cell.bottom) / 2];
}

function pointerCase(engine, { name, acts, script, selected, spoken }) {
  return onPage(engine, name, 'convert.html', {}, async (driven) => {
    await driver.started(driven);
    await driver.advanceTo(driven, 4000);
    for (const act of acts) {
      if (act.click) await engine.click(driven, ...await cellMiddle(driven, ...act.click), act.count);
      if (act.wheel) {
        await engine.wheel(driven, ...await cellMiddle(driven, ...act.wheel), act.deltaY);
        await driver.sleep(kWheelPauseMs);
      }
      if (act.text) await driven.page.keyboard.type(act.text);
      if (act.key) await driven.page.keyboard.press(act.key);
      if (act.option !== undefined)
        await driven.page.evaluate((at) => document.querySelectorAll('#choices [role="option"]')[at].click(), act.option);
      await driver.advanceTo(driven, driven.now + 500);
    }
    await driver.advanceTo(driven, driven.now + 2000);
    const found = differences(await driver.readScreen(driven), headlessScreen('convert', script));
    if (selected !== undefined || spoken !== undefined) {
      const told = await engine.screenReader(driven);
      if (JSON.stringify(told.selected) !== JSON.stringify([selected])) found.push(`selected options ${JSON.stringify(told.selected)}`);
      if (!spoken.test(told.spoken || '')) found.push(`the live region says "${told.spoken}"`);
    }
    return found;
  });
}

// The wheel stays the browser's beside the list, for scrolling a zoomed page, and with Ctrl,
// for its zoom.
function wheelLeftCase(engine) {
  return onPage(engine, 'the wheel beside the list and with Ctrl stays the browser\'s', 'convert.html', {}, async (driven) => {
    await driver.started(driven);
    await driver.advanceTo(driven, 4000);
    const found = [];
    const cases = [[12, 8, false, true], [5, 40, false, false], [12, 17, false, false], [12, 8, true, false]];
    for (const [row, column, ctrlKey, taken] of cases) {
      const [x, y] = await cellMiddle(driven, row, column);
      const prevented = await driven.page.evaluate(([x, y, ctrlKey]) => {
        const event = new WheelEvent('wheel', { deltaY: 100, clientX: x, clientY: y, ctrlKey, bubbles: true, cancelable: true });
        document.elementFromPoint(x, y).dispatchEvent(event);
        return event.defaultPrevented;
      }, [x, y, ctrlKey]);
      if (prevented !== taken) found.push(`row ${row}, column ${column}${ctrlKey ? ' with Ctrl' : ''}: ${prevented ? 'taken' : 'left'}`);
      await driver.sleep(kWheelPauseMs);
    }
    return found;
  });
}

// On a touch screen: a tap on an item acts at once (no wait for a second tap that would zoom)
// and leaves the device's keyboard down; a tap anywhere else brings it up, as before.
function tapCase(browser) {
  const device = { hasTouch: true, isMobile: true };
  const name = 'a tap on an item acts at once and brings up no keyboard, a tap elsewhere does';
  return onPage(browser, name, 'convert.html', { viewport: { width: 390, height: 844 }, device }, async (driven) => {
    await driver.started(driven);
    await driver.advanceTo(driven, 4000);
    const found = [];
    const tap = async (row, column) => driven.page.touchscreen.tap(...await cellMiddle(driven, row, column));
    const focused = () => driven.page.evaluate(() => document.activeElement.id);
    const touchAction = await driven.page.evaluate(() => getComputedStyle(document.getElementById('screen')).touchAction);
    if (touchAction !== 'manipulation') found.push(`the screen's touch action is ${touchAction}`);
    await tap(13, 6);
    const bar = await driven.page.evaluate(() => window.kamPage.machine.screen.list.selected);
    if (bar !== 3) found.push(`right after the tap the bar is on item ${bar + 1}, not on Gewicht`);
    if (await focused() === 'typing') found.push('a tap on an item brought up the device keyboard');
    await tap(13, 6);
    await driver.advanceTo(driven, driven.now + 2000);
    found.push(...differences(await driver.readScreen(driven), headlessScreen('convert', 'WAIT=4 DOWN DOWN DOWN ENTER')));
    await tap(3, 40);
    if (await focused() !== 'typing') found.push(`a tap beside the list left the focus on "${await focused()}"`);
    return found;
  });
}

// The cursor on its cell at every window size, and its blink that stops a few seconds after
// the last key and starts again on the next.
const kWindowSizes = [{ width: 800, height: 600 }, { width: 1000, height: 620 }, { width: 1280, height: 800 },
                      { width: 1920, height: 1080 }];

function cursorCase(browser, viewport) {
  return onPage(browser, `the cursor on its cell at ${viewport.width} x ${viewport.height}`, 'convert.html', { viewport },
                async (driven) => {
    await driver.started(driven);
    await driver.playScript(driven, keysOf('WAIT=4 DOWN ENTER ENTER 25'), 100);
    const found = [];
    const [row, column] = await driven.page.evaluate(() => window.kamPage.machine.screen.cursorAt);
    const cell = await cellBox(driven, row, column);
    const cursor = await driven.page.evaluate(() => {
      const box = document.getElementById('cursor').getBoundingClientRect();
      return { left: box.left, top: box.top, bottom: box.bottom };
    });
    if (Math.abs(cursor.left - cell.left) > 1 || cursor.top < cell.top || cursor.bottom > cell.bottom + 1)
      found.push(`cursor at ${JSON.stringify(cursor)}, its cell (row ${row + 1}, column ${column + 1}) at ${JSON.stringify(cell)}`);
    const still = () => driven.page.evaluate(() => document.getElementById('frame').classList.contains('still'));
    await driver.advanceTo(driven, driven.now + 6000);
    if (!(await still())) found.push('the cursor still blinks six seconds after the last key');
    await driven.page.keyboard.press('Backspace');
    if (await still()) found.push('the cursor does not blink again after a key');
    await driven.page.evaluate(() => dispatchEvent(new Event('blur')));
    if (!(await still())) found.push('the cursor blinks while the page has no focus');
    return found;
  });
}

// A tab the browser hid keeps real time: timers that fire late (fastForward fires each due
// timer once, as a hidden tab's slowed timers do) do not stretch the title's three seconds.
function hiddenTabCase(browser) {
  return onPage(browser, 'a hidden tab keeps real time', 'convert.html', {}, async (driven) => {
    await driver.started(driven);
    await driven.page.clock.fastForward(2000);
    driven.now = 2000;
    await driver.advanceTo(driven, 3300);
    return differences(await driver.readScreen(driven), headlessScreen('convert', 'WAIT=4'));
  });
}

// Every load failure ends in a message that names the file and says what went wrong, with a
// way to try again, or, for the program's own files, in the program's report of a missing
// file (and the page's word where the connection lost it); nothing hangs: a file that never
// comes is given up after the stall limit. Before any script has come, the page says it loads.
const kMissing = '/nonexistent/file';
const kStallSeconds = 30;
const kFailureCases = [
  { name: 'a missing script', pageName: 'convert.html', files: { 'convert.js': kMissing },
    says: /^convert\.js could not be loaded: it is missing, or the connection failed\. Try again$/ },
  { name: 'a cut-off script', pageName: 'convert.html', cut: 'convert.js',
    says: /^convert\.js is cut off or damaged\. Try again$/ },
  { name: 'a missing program', pageName: 'convert.html', files: { 'convert.wasm': kMissing },
    says: /^convert\.wasm could not be loaded: the server does not have it \(404.*\)\. Try again$/ },
  { name: 'a network error', pageName: 'convert.html', files: { 'convert.wasm': null },
    says: /^convert\.wasm could not be loaded: the connection failed\. Try again$/ },
  { name: 'a stalled program', pageName: 'convert.html', files: { 'convert.wasm': driver.kStalled },
    says: /^convert\.wasm could not be loaded: the connection stalled, nothing came for 30 s\. Try again$/ },
  { name: 'a cut-off program', pageName: 'convert.html', cut: 'convert.wasm',
    says: /^convert\.wasm is cut off or damaged: it is not a whole program\. Try again$/ },
  { name: 'a missing page script', pageName: 'convert.html', files: { 'kam-page.js': kMissing },
    says: /^kam-page\.js, the page's script, could not be loaded: it is missing, or the connection failed\. Try again$/ },
  { name: 'a stalled page script', pageName: 'convert.html', files: { 'kam-page.js': driver.kStalled }, first: /^Loading…$/,
    says: /^kam-page\.js, the page's script, could not be loaded: the connection stalled, nothing came for 30 s\. Try again$/ },
  { name: 'a missing K2.ASC', pageName: 'notice.html', files: { 'demo/K2.ASC': kMissing },
    says: /^Error \d+ .*\n+notice ended, exit status 1\. Start again$/ },
  { name: 'a missing MAIN.CHN', pageName: 'notice.html', files: { 'demo/MAIN.CHN': kMissing },
    says: /^Error 53 .*\n+notice ended, exit status 1\. Start again$/ },
  { name: 'a MAIN.CHN lost to the network', pageName: 'notice.html', files: { 'demo/MAIN.CHN': null },
    says: /^Error 53 .*\n+demo\/MAIN\.CHN could not be loaded: the connection failed\.\n+notice ended, exit status 1\. Start again$/ },
];

// The first half of a file, as a connection that broke off leaves it.
function cutOff(name) {
  const cut = path.join(scratch, 'cut', name);
  fs.mkdirSync(path.dirname(cut), { recursive: true });
  const bytes = fs.readFileSync(path.join(site, name));
  fs.writeFileSync(cut, bytes.subarray(0, bytes.length >> 1));
  return cut;
}

function failureCase(engine, { name, pageName, files = {}, cut, first, says }) {
  const replaced = cut ? { ...files, [cut]: cutOff(cut) } : { ...files };
  return onPage(engine, `${name} is said, with a way to try again`, pageName, { files: replaced }, async (driven) => {
    const found = [];
    const status = () => driven.page.evaluate(() => document.getElementById('status').innerText);
    if (first && !first.test(await status())) found.push(`before any script the page says "${await status()}"`);
    // The page's clock on by seconds, past the stall limit, until the page says it.
    for (let second = 1; second <= kStallSeconds + 5 && !says.test(await status()); ++second) {
      await driver.advanceTo(driven, second * 1000);
      await driver.sleep(20);
    }
    if (!says.test(await status())) found.push(`the page says "${await status()}"`);
    driven.problems.length = 0;  // the failure itself may be reported to the console
    return found;
  });
}

// The compressed files make web writes beside the large ones are those files (firefox's half
// runs on them, chromium's on the plain ones).
function compressedFilesCase() {
  const name = 'the .gz files beside the large ones are those files';
  if (kOnly && !kOnly.test(name)) return;
  const zlib = require('zlib');
  const found = [];
  const walk = (folder) => fs.readdirSync(folder, { withFileTypes: true }).flatMap((entry) =>
    entry.isDirectory() ? walk(path.join(folder, entry.name)) : [path.join(folder, entry.name)]);
  const compressed = walk(site).filter((file) => file.endsWith('.gz'));
  for (const wanted of ['convert.wasm', 'notice.wasm', 'convert.js', 'demo/MAIN.CHN'])
    if (!compressed.includes(path.join(site, `${wanted}.gz`))) found.push(`no ${wanted}.gz`);
  for (const file of compressed)
    if (!zlib.gunzipSync(fs.readFileSync(file)).equals(fs.readFileSync(file.slice(0, -3))))
      found.push(`${path.relative(site, file)} is not ${path.relative(site, file.slice(0, -3))}`);
  found.length ? fail(name, found.join('; ')) : pass(name);
}

// Opened as a file, the page says how to open it instead.
function fileCase(browser) {
  const url = `file://${path.resolve(site)}/convert.html`;
  return onPage(browser, 'a page opened as a file says to serve it', url, {}, async (driven) => {
    await driver.until(driven, () => window.kamPage.state === 'failed', 'the failure');
    const shown = await driver.readScreen(driven);
    driven.problems.length = 0;
    return /serve the folder over HTTP.*Try again$/.test(shown.status) ? [] : [`the page says "${shown.status}"`];
  });
}

// What every page has: a title naming its program, a description, the language of its text,
// one heading, its landmarks, and a favicon that is there.
function basicsCase(browser, pageName, program) {
  return onPage(browser, `${pageName} has its title, heading and landmarks`, pageName, {}, async (driven) => {
    await driver.started(driven);
    const facts = await driven.page.evaluate(() => ({
      title: document.title, lang: document.documentElement.lang, screenLang: document.getElementById('screen').lang,
      description: (document.querySelector('meta[name=description]') || {}).content || '',
      headings: document.querySelectorAll('h1').length, main: document.querySelectorAll('main').length,
      footer: document.querySelectorAll('footer').length,
      icon: (document.querySelector('link[rel=icon]') || {}).href || '',
    }));
    const found = [];
    if (!facts.title.startsWith(program)) found.push(`title "${facts.title}"`);
    if (facts.lang !== 'en' || facts.screenLang !== 'nl') found.push(`languages ${facts.lang} and ${facts.screenLang}`);
    if (facts.description.length < 40) found.push(`description "${facts.description}"`);
    if (facts.headings !== 1 || facts.main !== 1 || facts.footer !== 1) found.push(`structure ${JSON.stringify(facts)}`);
    const icon = new URL(facts.icon).pathname.slice(1);
    if (!fs.existsSync(path.join(site, icon))) found.push(`no favicon ${icon}`);
    const missing = driven.requests.filter((request) => request.status !== 200);
    if (missing.length) found.push(`not found: ${JSON.stringify(missing)}`);
    return found;
  });
}

// Blocks and shades join: down the main menu's frame of full blocks every pixel row is the
// frame's colour, and no pixel row across the shaded background is all black, at each
// window size.
async function pixelsOf(driven, clip) {
  const picture = PNG.sync.read(Buffer.from(await driven.page.screenshot({ clip })));
  return (x, y) => {
    const at = (picture.width * y + x) * 4;
    return [picture.data[at], picture.data[at + 1], picture.data[at + 2]];
  };
}

function seamCase(engine, viewport) {
  const name = `blocks and shades join without seams at ${viewport.width} x ${viewport.height}`;
  return onPage(engine, name, 'convert.html', { viewport }, async (driven) => {
    await driver.started(driven);
    await driver.advanceTo(driven, 4000);
    const found = [];
    // Rows 9 to 17 of column 3, the menu frame's left side, from the middle of the first to
    // the middle of the last: where its blocks meet.
    const top = await cellBox(driven, 8, 2);
    const bottom = await cellBox(driven, 16, 2);
    const x = Math.round(top.left + top.width / 2);
    const middle = (cell) => Math.round((cell.top + cell.bottom) / 2);
    const frame = { x, y: middle(top), width: 1, height: middle(bottom) - middle(top) };
    const framePixel = await pixelsOf(driven, frame);
    // The edges may be smoothed a little; a seam is another colour altogether.
    const colour = framePixel(0, frame.height >> 1);
    for (let y = 0; y < frame.height; ++y) {
      if (framePixel(0, y).some((value, at) => Math.abs(value - colour[at]) > 48)) {
        found.push(`the frame's blocks part at ${y} px below their top: ${framePixel(0, y)} not ${colour}`);
        break;
      }
    }
    // Rows 10 to 17 of column 4, a blank before each item of the menu: the runs' backgrounds
    // meet from row to row, in the window's colour or the bar's.
    const item = await cellBox(driven, 9, 3);
    const lastItem = await cellBox(driven, 16, 3);
    const blanks = { x: Math.round(item.left + item.width / 2), y: Math.ceil(item.top), width: 1,
                     height: Math.floor(lastItem.bottom) - Math.ceil(item.top) };
    const blankPixel = await pixelsOf(driven, blanks);
    const rowHeight = (lastItem.bottom - item.top) / 8;
    const colours = Array.from({ length: 8 }, (_, row) => blankPixel(0, Math.floor((row + 0.5) * rowHeight)));
    for (let y = 0; y < blanks.height; ++y) {
      const pixel = blankPixel(0, y);
      if (colours.every((colour) => pixel.some((value, at) => Math.abs(value - colour[at]) > 48))) {
        found.push(`the menu's rows part at ${y} px below its top: ${pixel}`);
        break;
      }
    }
    // Rows 2 to 8 of columns 2 to 79: the shaded background.
    const first = await cellBox(driven, 1, 1);
    const last = await cellBox(driven, 7, 78);
    const shade = { x: Math.ceil(first.left), y: Math.ceil(first.top), width: Math.floor(last.left + last.width - first.left) - 1,
                    height: Math.floor(last.bottom) - Math.ceil(first.top) };
    const shadePixel = await pixelsOf(driven, shade);
    for (let y = 0; y < shade.height; ++y) {
      let lit = 0;
      for (let x = 0; x < shade.width; ++x) lit += shadePixel(x, y).some((value) => value > 16) ? 1 : 0;
      if (lit === 0) {
        found.push(`a black line through the shade ${y} px below its top`);
        break;
      }
    }
    return found;
  });
}

// Browser zoom enlarges the screen and keeps every edge of it in reach: at 200 % and 400 %
// (the pixel ratio that many times the first, the window that many times fewer page pixels)
// the screen keeps its size in page pixels, so it is drawn that many times as large, and
// scrolling reaches its left, top, right and bottom; a reload at 400 % draws it at 400 % too.
const kZooms = [2, 4];

async function screenAtZoom(driven) {
  return driven.page.evaluate(() => {
    const screen = document.getElementById('screen');
    scrollTo(0, 0);
    const first = screen.getBoundingClientRect();
    scrollTo(document.documentElement.scrollWidth, document.documentElement.scrollHeight);
    const last = screen.getBoundingClientRect();
    const scrolled = [scrollX, scrollY];
    scrollTo(0, 0);
    return { font: parseFloat(screen.style.fontSize), left: first.left, top: first.top, right: last.right,
             bottom: last.bottom, width: innerWidth, height: innerHeight, scrolled };
  });
}

function zoomCase(engine) {
  return onPage(engine, 'browser zoom enlarges the screen, every edge in reach', 'convert.html', {}, async (driven) => {
    await driver.started(driven);
    const found = [];
    const before = (await screenAtZoom(driven)).font;
    const check = (shown, zoom, when) => {
      // The font's measure at another pixel ratio may differ by a hair.
      if (Math.abs(shown.font - before) > before * 0.05)
        found.push(`${when} at ${zoom * 100} %: the font went from ${before} px to ${shown.font} px`);
      if (shown.left < 0 || shown.top < 0 || shown.right > shown.width + 1 || shown.bottom > shown.height + 1)
        found.push(`${when} at ${zoom * 100} %: an edge out of reach: ${JSON.stringify(shown)}`);
    };
    for (const zoom of kZooms) {
      await engine.zoom(driven, 1280 / zoom, 800 / zoom, zoom);
      await driver.until(driven, (width) => innerWidth === width, 'the zoomed window', 20, 1280 / zoom);
      check(await screenAtZoom(driven), zoom, 'zoomed');
    }
    await driven.page.reload();
    await driver.started(driven);
    check(await screenAtZoom(driven), kZooms[kZooms.length - 1], 'reloaded');
    return found;
  });
}
// Nothing moves when the screen comes: the page's boxes while the program still loads (its
// WebAssembly never comes) stand where they stand once it has drawn its first screen, on a
// desktop and on a phone (its keys' row there too).
// The boxes, and which of left, top, width and height to compare: the status line says other
// words once the screen has come.
const kLayoutBoxes = { '#frame': [0, 1, 2, 3], '#keys': [0, 1, 2, 3], '#status': [1, 3], footer: [1, 3] };
const kLayoutCases = [{ name: 'a desktop', viewport: { width: 1280, height: 800 }, device: {} },
                      { name: 'a phone', viewport: { width: 390, height: 844 }, device: { hasTouch: true, isMobile: true } }];

function layoutBoxes(driven) {
  return driven.page.evaluate((boxes) => Object.fromEntries(Object.entries(boxes).map(([selector, compared]) => {
    const box = document.querySelector(selector).getBoundingClientRect();
    return [selector, compared.map((at) => Math.round([box.left, box.top, box.width, box.height][at]))];
  })), kLayoutBoxes);
}

async function layoutCase(engine, { name, viewport, device }) {
  await onPage(engine, `nothing moves when the screen comes on ${name}`, 'convert.html', { viewport, device }, async (driven) => {
    const held = await engine.open('convert.html', { viewport, device, files: { 'convert.wasm': driver.kStalled } });
    let loading;
    try {
      await driver.until(held, () => document.readyState === 'complete' &&
                                     /^Loading/.test(document.getElementById('status').textContent), 'the load');
      loading = await layoutBoxes(held);
    } finally {
      await held.context.close();
    }
    await driver.started(driven);
    const shown = await layoutBoxes(driven);
    return Object.keys(kLayoutBoxes).flatMap((box) => shown[box].some((value, at) => Math.abs(value - loading[box][at]) > 1)
      ? [`${box} at ${loading[box]} while loading, at ${shown[box]} then`] : []);
  });
}

// A phone, in both engines (firefox as a machine with a touch screen beside its mouse): the
// 13 keys at least 44 x 44 px and in view; the readable view's rows at least 12 px high,
// with the menu's bar and then the cursor kept in sight as the keys move them; on its side
// the keys' row all in view below the screen; and the device's keyboard coming up leaves the
// text as large as it was.
const kTouch = { hasTouch: true, isMobile: true };
const kPhones = [{ width: 390, height: 844 }, { width: 320, height: 640 }];

// Where the page shows a thing, and whether it is all in view: the menu in use's bar, the
// cursor, a row's height, the keys.
function phoneFacts(driven) {
  return driven.page.evaluate(() => {
    const inView = (box) => box.left >= -0.5 && box.top >= -0.5 && box.right <= innerWidth + 0.5 && box.bottom <= innerHeight + 0.5;
    const menu = window.kamPage.announcer.menu;
    let bar = null;
    if (menu) {
      const row = document.querySelectorAll('#screen .row')[menu.bar];
      const runs = Array.from(row.children).filter((run) => run.classList.contains('bar'));
      const boxes = runs.map((run) => run.getBoundingClientRect());
      bar = { left: Math.min(...boxes.map((box) => box.left)), right: Math.max(...boxes.map((box) => box.right)),
              top: boxes[0].top, bottom: boxes[0].bottom, item: menu.items[menu.selected] };
    }
    const cursor = document.getElementById('cursor').getBoundingClientRect();
    const keys = Array.from(document.querySelectorAll('#keys button')).map((button) => {
      const box = button.getBoundingClientRect();
      return { name: button.textContent, width: box.width, height: box.height, inView: inView(box) };
    });
    const screen = document.getElementById('screen').getBoundingClientRect();
    return { bar: bar && { ...bar, inView: inView(bar) }, cursorInView: inView(cursor), keys,
             row: document.querySelector('#screen .row').getBoundingClientRect().height,
             font: parseFloat(document.getElementById('screen').style.fontSize),
             screenBottom: screen.bottom, screenWidth: screen.width, width: innerWidth };
  });
}

function phoneCase(engine, viewport) {
  const name = `a phone at ${viewport.width} x ${viewport.height}: large keys, a readable view that follows the keys`;
  return onPage(engine, name, 'convert.html', { viewport, device: kTouch }, async (driven) => {
    await driver.started(driven);
    const found = [];
    const before = await phoneFacts(driven);
    if (before.keys.length !== 13) found.push(`${before.keys.length} keys`);
    for (const key of before.keys)
      if (key.width < 44 || key.height < 44 || !key.inView) found.push(`the key ${key.name}: ${JSON.stringify(key)}`);
    if (before.row >= 12) found.push(`rows of ${before.row} px already: no case for the readable view`);
    if (!(await driven.page.evaluate(() => Boolean(document.getElementById('readable')))))
      return [...found, 'no switch to a readable view'];
    await driven.page.click('#readable');
    await driven.page.evaluate(() => document.getElementById('screen').focus());
    // Down the main menu to Afstand, into it and down to its eleventh item.
    await driver.playScript(driven, keysOf('WAIT=4 DOWN DOWN ENTER DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN'), 1000);
    const menu = await phoneFacts(driven);
    if (menu.row < 12) found.push(`the readable view's rows are ${menu.row} px high`);
    if (menu.screenWidth <= menu.width) found.push('the readable screen is no wider than the phone: nothing to follow');
    if (!menu.bar || !menu.bar.inView) found.push(`the bar out of sight: ${JSON.stringify(menu.bar)}`);
    await driven.page.keyboard.press('Enter');
    await driven.page.keyboard.press('1');
    await driver.advanceTo(driven, driven.now + 1000);
    if (!(await phoneFacts(driven)).cursorInView) found.push('the cursor out of sight in the value field');
    return found;
  });
}

function phoneOnItsSideCase(engine) {
  const viewport = { width: 844, height: 390 };
  return onPage(engine, 'a phone on its side: the keys all in view below the screen, the text kept with the keyboard up', 'convert.html', { viewport, device: kTouch },
                async (driven) => {
    await driver.started(driven);
    const facts = await phoneFacts(driven);
    const found = facts.keys.filter((key) => !key.inView).map((key) => `the key ${key.name} out of view`);
    const keysTop = await driven.page.evaluate(() => document.getElementById('keys').getBoundingClientRect().top);
    if (facts.screenBottom > keysTop + 0.5) found.push(`the screen ends at ${facts.screenBottom} px, below the keys' top ${keysTop}`);
    // The device's keyboard comes up over the lower half.
    await driven.page.evaluate(() => document.getElementById('typing').focus());
    await engine.resize(driven, viewport.width, viewport.height >> 1);
    await driver.sleep(200);
    const typing = await phoneFacts(driven);
    if (typing.font !== facts.font) found.push(`with the device's keyboard up the font went from ${facts.font} to ${typing.font} px`);
    return found;
  });
}

// A user's settings: the system's colours forced (a high contrast theme) and no motion. The
// main menu's bar stands out from the other items in the system's selection colours, and
// neither the cursor nor blinking text blinks, also just after a key.
function userSettingsCase(engine) {
  const name = 'forced colours show the bar, reduced motion stills the cursor';
  return onPage(engine, name, 'convert.html', { settings: true }, async (driven) => {
    await driver.started(driven);
    await driver.advanceTo(driven, 4000);
    await driven.page.keyboard.press('ArrowDown');
    await driven.page.keyboard.press('ArrowUp');
    await driver.advanceTo(driven, 4500);
    const found = [];
    const facts = await driven.page.evaluate(() => ({
      forced: matchMedia('(forced-colors: active)').matches, still: matchMedia('(prefers-reduced-motion: reduce)').matches,
      moving: Array.from(document.querySelectorAll('#cursor, #screen .blink'))
        .filter((element) => getComputedStyle(element).animationName !== 'none').map((element) => element.id || 'text'),
    }));
    if (!facts.forced || !facts.still) found.push(`the settings are not in force: ${JSON.stringify(facts)}`);
    if (facts.moving.length) found.push(`still blinking: ${facts.moving.join(', ')}`);
    // The blank before each item of the main menu (rows 10 and 11, column 4): the bar's and the
    // next item's, and the bar's letter against its blank.
    const bar = await cellBox(driven, 9, 3);
    const item = await cellBox(driven, 10, 3);
    const letter = await cellBox(driven, 9, 5);
    const colourAt = async (cell, x) => (await pixelsOf(driven, { x: Math.round(x), y: Math.round((cell.top + cell.bottom) / 2), width: 1, height: 1 }))(0, 0);
    const barColour = await colourAt(bar, bar.left + bar.width / 2);
    const itemColour = await colourAt(item, item.left + item.width / 2);
    const apart = (one, other) => one.some((value, at) => Math.abs(value - other[at]) > 64);
    if (!apart(barColour, itemColour)) found.push(`the bar (${barColour}) looks like the other items (${itemColour})`);
    let letterApart = false;
    for (let x = Math.ceil(letter.left); x < letter.left + letter.width && !letterApart; ++x)
      letterApart = apart(await colourAt(letter, x), barColour);
    if (!letterApart) found.push('the bar\'s letters do not stand out from it');
    return found;
  });
}

(async () => {
  const chromium = await driver.launch();
  const browser = { suffix: '', open: (pageName, options) => driver.openPage(chromium, site, pageName, options),
                    screenReader: driver.screenReader, zoom: driver.zoom, resize: driver.resize, click: driver.click,
                    wheel: driver.wheel };
  const engines = [browser];
  let firefoxBrowser = null;
  let firefoxSettings = null;  // a firefox with a user's settings (kUserSettings)
  if (firefox.firefoxPresent()) {
    firefoxBrowser = await firefox.launch(site);
    engines.push({ suffix: ' (firefox)', open: async (pageName, options) => {
      if (!options.settings && !(options.device || {}).hasTouch) return firefox.openPage(firefoxBrowser, pageName, options);
      if (!firefoxSettings) firefoxSettings = await firefox.launch(site, firefox.kUserSettings);
      return firefox.openPage(firefoxSettings, pageName, options);
    },
                   screenReader: firefox.screenReader, zoom: firefox.zoom, resize: firefox.resize, click: firefox.click,
                   wheel: firefox.wheel });
  } else {
    console.log('skip the firefox half: firefox-esr is not installed (apt-get install firefox-esr)');
  }
  try {
    // Every screen in both engines.
    for (const engine of engines) {
      for (const testCase of kConvertCases) await convertCase(engine, testCase);
      await chainCase(engine);
      await selectionCase(engine);
      for (const testCase of kPointerCases) await pointerCase(engine, testCase);
      await wheelLeftCase(engine);
      for (const viewport of kWindowSizes) await cursorCase(engine, viewport);
      for (const viewport of kWindowSizes) await seamCase(engine, viewport);
      for (const testCase of kSpokenCases) await spokenCase(engine, testCase);
      await zoomCase(engine);
      await userSettingsCase(engine);
      for (const testCase of kLayoutCases) await layoutCase(engine, testCase);
      for (const testCase of kFailureCases) await failureCase(engine, testCase);
      for (const viewport of kPhones) await phoneCase(engine, viewport);
      await phoneOnItsSideCase(engine);
    }
    await refusedModuleCase(browser);
    await openFileChainCase(browser);
    await breakAndRestartCase(browser);
    await takenKeysCase(browser);
    for (const testCase of kTouchCases) await touchCase(browser, testCase);
    await tapCase(browser);
    await focusCase(browser);
    await pasteCase(browser);
    await contextMenuCase(browser);
    await hiddenTabCase(browser);
    await fileCase(browser);
    compressedFilesCase();
    await basicsCase(browser, 'convert.html', 'convert');
    await basicsCase(browser, 'notice.html', 'notice');
  } catch (failure) {
    fail('the browser test', failure.stack || failure.message);
  } finally {
    await chromium.close();
    if (firefoxBrowser) await firefoxBrowser.close();
    if (firefoxSettings) await firefoxSettings.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  console.log(failures ? `${failures} failed` : 'all passed');
  process.exit(failures ? 1 : 0);
})();
