// The browser edition in a real browser: the converter's main paths, the notice with its chain
// into the demo main menu module, an error report, Ctrl+Break and the restart. Each screen
// is checked cell for cell against the screen the headless backend gives for the same keys.
//
//   node browser_test.js SITE SCREEN_PICTURE NATIVE_MAIN_CHN K2_ASC
//
// Exit status 77 (skipped) where chromium is not installed.
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [site, screenPicture, nativeModule, textFile] = process.argv.slice(2);
let driver;
try {
  driver = require('./page_driver');
} catch (failure) {
  console.error(`browser test: playwright-core is not installed (${failure.message})`);
  process.exit(1);
}
if (!driver.chromiumPresent()) {
  console.log('browser test: skipped, chromium is not installed (apt-get install chromium)');
  process.exit(77);
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'kam-browser-'));
let failures = 0;
const fail = (name, why) => { ++failures; console.log(`FAIL ${name}: ${why}`); };
const pass = (name) => console.log(`pass ${name}`);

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

// One case on a page of its own: the check gives what it found wrong.
async function onPage(browser, name, pageName, options, check) {
  const driven = await driver.openPage(browser, site, pageName, options);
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
    await driven.page.evaluate(() => document.querySelector('#status button').click());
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

(async () => {
  const browser = await driver.launch();
  try {
    for (const testCase of kConvertCases) await convertCase(browser, testCase);
    await chainCase(browser);
    await refusedModuleCase(browser);
    await openFileChainCase(browser);
    await breakAndRestartCase(browser);
    await takenKeysCase(browser);
  } catch (failure) {
    fail('the browser test', failure.stack || failure.message);
  } finally {
    await browser.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  console.log(failures ? `${failures} failed` : 'all passed');
  process.exit(failures ? 1 : 0);
})();
