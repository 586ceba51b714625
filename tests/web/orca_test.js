// The programs with a real screen reader: Orca with speech, each engine's browser shown on
// the X server of run_orca_test.sh with its accessibility on, and the converter in a VTE
// terminal (sakura) with KAM_SCREEN_READER=1; the keys typed through the X server as a user
// types them (Orca sees them first), and the words Orca speaks read from its debug file. A
// table of screens and the words spoken, in chromium, in firefox-esr and in the terminal
// where they are installed; each case's words are written out beside its verdict.
//
//   node orca_test.js SITE K2_ASC CONVERT    (KAM_ORCA_DEBUG names Orca's debug file)
'use strict';
const { execFileSync, spawn } = require('child_process');
const fs = require('fs');
const { chromium } = require('playwright-core');
const puppeteer = require('puppeteer-core');
const { chromiumPresent, kSandboxArgs, serveFolder, sleep } = require('./page_driver');
const { firefoxPresent } = require('./firefox_driver');

const [site, textFile, convert] = process.argv.slice(2);
const kDebugFile = process.env.KAM_ORCA_DEBUG;
const kChromium = process.env.KAM_CHROMIUM || '/usr/bin/chromium';
const kFirefox = process.env.KAM_FIREFOX || '/usr/bin/firefox-esr';
const kSakura = '/usr/bin/sakura';
// How long Orca may take to say a step's words, and the quiet that ends a step's speech.
const kSayMs = 15000;
const kQuietMs = 700;

let failures = 0;
const fail = (name, why) => { ++failures; console.log(`FAIL ${name}: ${why}`); };
const pass = (name, said, who = 'Orca said') => console.log(`pass ${name}: ${who} "${said}"`);

// Everything Orca has spoken so far, one utterance an entry, its lines joined and without
// the frames, blocks and shades that a terminal's lines hold (a page's are never read).
function spoken() {
  const debug = fs.existsSync(kDebugFile) ? fs.readFileSync(kDebugFile, 'utf8') : '';
  return Array.from(debug.matchAll(/SPEECH OUTPUT: '(.*?)' ?[{[]/gs),
                    (found) => found[1].replace(/[\u2500-\u259F]+/g, ' ').replace(/\s+/g, ' ').trim());
}

const escape = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
// Words in this order, anything between them.
const inOrder = (...texts) => new RegExp(texts.map(escape).join('.*'));

// The notice's lines as K2.ASC has them: the notice is said once, in reading order, its
// warning box too, and then the main menu module's panel.
const kNoticeLines = fs.readFileSync(textFile, 'latin1').split(/\r?\n/).map((line) => line.trim()).filter(Boolean).slice(0, 16);
const kNotice = {
  page: 'notice.html',
  steps: [
    { screen: 'the notice, then the chain', keys: [],
      says: [inOrder('KAM Wervelrom Nr. 8', ...kNoticeLines, 'Uitgegeven door de KAM-redactie', 'WAARSCHUWING!',
                     'toestemming verboden', 'Hoofdmenu (voorbeeld)')],
      once: kNoticeLines },
  ],
};

// The converter from Tab onto the screen to the second page of one mile in "Afstand".
const kConvert = {
  page: 'convert.html',
  ready: /Temperatuur, selected/,
  steps: [
    { screen: 'Tab onto the screen', keys: ['Tab'], says: [/convert screen.* entry/, /Focus mode/] },
    { screen: 'the main menu, Down', keys: ['Down'], says: [/Dec\/Hex\/Bin/] },
    { screen: 'the main menu, Down again', keys: ['Down'], says: [/Afstand/] },
    { screen: 'Enter into the units of Afstand', keys: ['Return'], says: [inOrder('Meter m', 'Inch/Zoll', 'Meter m, selected')] },
    { screen: 'down to Mile', keys: Array(10).fill('Down'), says: [/Mile/] },
    { screen: 'the value line', keys: ['Return'], says: [/Aantal Mile/] },
    { screen: 'a digit typed', keys: ['1'], says: [/Aantal Mile.*1_/] },
    { screen: 'a result page', keys: ['Return'],
      says: [inOrder('Meter : 1609.344', 'Inch/Zoll : 63360', 'Furlong : 8', '<SPATIE> vervolg')],
      never: /Tempera|Dec\/Hex|Gewicht|Oppervl|Snelhei|Preposi/ },
    // The key help below stays as it was, and is not said again.
    { screen: 'the next result page', keys: ['space'], says: [inOrder('Mile : 1.0', 'Parsec : ')],
      never: /Tempera|Dec\/Hex|Gewicht|Oppervl|Snelhei|Preposi/ },
  ],
};

// The converter in a terminal, its cursor on the selected item (KAM_SCREEN_READER=1), which
// Orca follows: the line it moves to is said, and a new window's lines after Enter or Space,
// up to the cursor's line. Where no key moved the cursor (the main menu as it comes, a unit
// scrolled in under it) Orca says nothing, and its review of the current line says only
// "Terminal" here: there the line the terminal's caret stands on is read from the
// accessibility tree over AT-SPI instead (caret), as a screen reader reads it.
const kTerminal = {
  ready: /Een uitgave op de KAM-diskette/,
  steps: [
    { screen: 'the main menu, the caret\'s line', keys: [], caret: /Temperatuur/ },
    { screen: 'the main menu, Down', keys: ['Down'], says: [/Dec\/Hex\/Bin/], never: /Temperatuur|Afstand/ },
    { screen: 'the main menu, Down again', keys: ['Down'], says: [/Afstand/], never: /Dec\/Hex|Gewicht/ },
    { screen: 'Enter into the units of Afstand', keys: ['Return'], says: [/Meter m/], never: /Inch/ },
    { screen: 'down to Furlong', keys: Array(9).fill('Down'), says: [inOrder('Inch/Zoll in', 'Hand', 'Furlong fur')] },
    { screen: 'down once more, Mile scrolled in', keys: ['Down'], caret: /Mile +mi/ },
    { screen: 'the value line', keys: ['Return'], says: [/Aantal Mile : _/] },
    { screen: 'a digit typed', keys: ['1'], says: [/1_/] },
    { screen: 'a result page', keys: ['Return'], says: [inOrder('Meter : 1609.344', 'Inch/Zoll : 63360', 'Furlong : 8')] },
    { screen: 'the next result page', keys: ['space'], says: [inOrder('Mile : 1.0', 'Parsec : ')] },
  ],
};

// Orca writes a line for every key it sees; one that writes nothing after a key has stopped
// taking events, and the test ends with status 75 for another try with a new Orca.
const kStuckStatus = 75;
const debugSize = () => (fs.existsSync(kDebugFile) ? fs.statSync(kDebugFile).size : 0);

// The X server's key for each key of a step, sent to the browser's window.
async function typeKeys(keys) {
  for (const key of keys) {
    const before = debugSize();
    execFileSync('xdotool', ['key', '--clearmodifiers', key]);
    for (let waited = 0; debugSize() === before; waited += 100) {
      if (waited >= 10000) {
        console.log(`screen reader test: Orca wrote nothing after the key ${key}`);
        process.exit(kStuckStatus);
      }
      await sleep(100);
    }
    await sleep(150);
  }
}

// Until the words have been said (each pattern in what was spoken since `from`) and Orca has
// been quiet a moment; what was said.
async function hear(from, patterns, ms = kSayMs) {
  let heard = [];
  let quietSince = Date.now();
  for (const start = Date.now(); Date.now() - start < ms;) {
    const now = spoken().slice(from);
    if (now.length !== heard.length) quietSince = Date.now();
    heard = now;
    const text = heard.join(' ');
    if (patterns.every((pattern) => pattern.test(text)) && Date.now() - quietSince >= kQuietMs) break;
    await sleep(100);
  }
  return heard;
}

// Each step's keys, then what Orca said, against what it is to say.
async function checkSteps(suffix, steps, opened) {
  for (const { screen, keys, says = [], once = [], never, caret } of steps) {
    const name = `Orca on ${screen}${suffix}`;
    const from = spoken().length;
    await typeKeys(keys);
    if (caret) {
      await sleep(1000);
      const line = execFileSync('/usr/bin/python3', [`${__dirname}/terminal_caret.py`, 'sakura'], { encoding: 'utf8' }).trimEnd();
      caret.test(line) ? pass(name, line, 'over AT-SPI the caret\'s line is') : fail(name, `the caret's line is "${line}"`);
      continue;
    }
    const heard = await hear(keys.length ? from : opened, says);
    const text = heard.join(' ');
    const found = [];
    for (const pattern of says) if (!pattern.test(text)) found.push(`not said: ${pattern}`);
    for (const words of once) {
      const times = text.split(words).length - 1;
      if (times !== 1) found.push(`"${words}" said ${times} times`);
    }
    if (never && never.test(text)) found.push(`said ${never}`);
    found.length ? fail(name, `${found.join('; ')}; Orca said ${JSON.stringify(heard)}`) : pass(name, text);
  }
}

async function runSteps(engine, { page: pageName, ready, steps }) {
  const opened = spoken().length;
  const page = await engine.open(pageName);
  execFileSync('xdotool', ['search', '--sync', '--onlyvisible', '--class', engine.windowClass, 'windowfocus']);
  // The focus into the page (not the address bar) by a click where Tab goes on to the
  // screen next in that engine.
  const [x, y] = await page.evaluate((where) => {
    const box = document.querySelector(where).getBoundingClientRect();
    const left = window.mozInnerScreenX ?? screenX + (outerWidth - innerWidth) / 2;
    const top = window.mozInnerScreenY ?? screenY + outerHeight - innerHeight;
    return [Math.round(left + box.left + 3), Math.round(top + box.top + 3)];
  }, engine.clickAt);
  execFileSync('xdotool', ['mousemove', String(x), String(y), 'click', '1']);
  if (ready) {
    const heard = await hear(opened, [ready]);
    if (!ready.test(heard.join(' '))) fail(`${pageName}${engine.suffix}`, `never ready; Orca said ${JSON.stringify(heard)}`);
  }
  await checkSteps(engine.suffix, steps, opened);
}

// The converter in a terminal of 80 x 25 that Orca knows (a VTE terminal: xterm has no
// accessibility), started with the screen reader's cursor; the steps once its main menu is up.
async function runTerminal({ ready, steps }) {
  const opened = spoken().length;
  const terminal = spawn(kSakura, ['-c', '80', '-r', '25', '-e', convert],
                         { env: { ...process.env, KAM_SCREEN_READER: '1' }, stdio: 'ignore' });
  try {
    execFileSync('xdotool', ['search', '--sync', '--onlyvisible', '--class', 'sakura', 'windowfocus']);
    const heard = await hear(opened, [ready]);
    if (!ready.test(heard.join(' '))) fail('the converter in a terminal', `never ready; Orca said ${JSON.stringify(heard)}`);
    // The title window stands for three seconds; then the main menu waits.
    await sleep(4000);
    await checkSteps(' (terminal)', steps, opened);
  } finally {
    terminal.kill();
  }
}

// Each engine's browser, shown, with its accessibility on: open(page) loads a page in its
// one tab, which the screen reader follows from page to page.
const kEngines = [
  { suffix: '', windowClass: 'chromium', clickAt: '#frame', present: chromiumPresent, async launch() {
    const browser = await chromium.launch({ executablePath: kChromium, headless: false,
                                            args: [...kSandboxArgs, '--force-renderer-accessibility'] });
    const context = await browser.newContext({ viewport: { width: 1200, height: 800 } });
    const page = await context.newPage();
    return { close: () => browser.close(), async open(url) {
      await page.goto(url);
      return { evaluate: (code, argument) => page.evaluate(code, argument) };
    } };
  } },
  { suffix: ' (firefox)', windowClass: 'firefox', clickAt: 'footer p', present: firefoxPresent, async launch() {
    const browser = await puppeteer.launch({ browser: 'firefox', executablePath: kFirefox, headless: false,
                                             defaultViewport: { width: 1200, height: 800 } });
    const page = await browser.newPage();
    return { close: () => browser.close(), async open(url) {
      await page.goto(url);
      return { evaluate: (code, argument) => page.evaluate(code, argument) };
    } };
  } },
];

(async () => {
  const server = await serveFolder(site);
  let launched = null;
  try {
    if (!(await hear(0, [/Screen reader on/])).length) throw new Error('Orca said nothing at its start');
    for (const engine of kEngines) {
      if (!engine.present()) {
        console.log(`screen reader test: ${engine.windowClass} skipped, it is not installed`);
        continue;
      }
      launched = await engine.launch();
      const opened = { ...engine, open: (pageName) => launched.open(`${server.origin}/${pageName}`) };
      await runSteps(opened, kConvert);
      await runSteps(opened, kNotice);
      await launched.close();
      launched = null;
    }
    if (fs.existsSync(kSakura)) await runTerminal(kTerminal);
    else console.log('screen reader test: the terminal skipped, sakura is not installed');
  } catch (failure) {
    fail('the screen reader test', failure.stack || failure.message);
  } finally {
    if (launched) await launched.close();
    server.close();
  }
  console.log(failures ? `${failures} failed` : 'all passed');
  process.exit(failures ? 1 : 0);
})();
