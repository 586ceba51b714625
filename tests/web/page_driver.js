// Drives the browser edition's pages in Debian's chromium through playwright-core: the site
// served from its folder through request routing (no server), the page's clock under the
// driver's control so that the programs' pauses cost no real time, and the screen read back
// from the page cell for cell.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const { chromium } = require('playwright-core');

const kChromium = process.env.KAM_CHROMIUM || '/usr/bin/chromium';
const kOrigin = 'http://kam.test';
const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                 '.svg': 'image/svg+xml' };

function chromiumPresent() { return fs.existsSync(kChromium); }

// Chromium's sandbox refuses to run as root, and only there is it left out.
const kSandboxArgs = process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [];

async function launch() {
  return chromium.launch({ executablePath: kChromium, args: kSandboxArgs });
}

// A file that never comes: the server takes the request and sends nothing.
const kStalled = Object.freeze({ stalled: true });

// A page of the site with its clock stopped at 0; `files` replaces files of the site (null: a
// network error, kStalled: no answer), `device` gives the context's viewport, touch and mobile settings, and
// `settings` a user's: the system's colours forced and no motion.
async function openPage(browser, site, pageName,
                        { files = {}, viewport = { width: 1280, height: 800 }, device = {}, settings = false } = {}) {
  const context = await browser.newContext({ viewport, ...device,
                                             ...(settings ? { forcedColors: 'active', reducedMotion: 'reduce' } : {}) });
  const requests = [];
  let page = null;
  await context.route(`${kOrigin}/**`, async (route) => {
    const name = decodeURIComponent(new URL(route.request().url()).pathname).replace(/^\/+/, '');
    // Whether the page had shown its first screen when it asked for a file of its program's
    // (asked from within the page, which a navigation does not wait for).
    const afterFirstScreen = page !== null && name.startsWith('demo/') &&
      await page.evaluate(() => Boolean(window.kamPage && window.kamPage.firstScreenAt !== null)).catch(() => false);
    const file = name in files ? files[name] : path.join(site, name);
    if (file === null) {
      requests.push({ name, status: 'failed', afterFirstScreen });
      return route.abort('failed');
    }
    if (file === kStalled) return requests.push({ name, status: 'stalled', afterFirstScreen });
    const found = fs.existsSync(file);
    requests.push({ name, status: found ? 200 : 404, afterFirstScreen });
    if (!found) return route.fulfill({ status: 404, body: 'not found' });
    return route.fulfill({ path: file, contentType: kTypes[path.extname(file)] || 'application/octet-stream' });
  });
  page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.clock.install({ time: 0 });
  // A file that never comes may keep the page's load, and even its parse, from ending.
  const waitUntil = Object.values(files).includes(kStalled) ? 'commit' : 'load';
  await page.goto(pageName.includes(':') ? pageName : `${kOrigin}/${pageName}`, { waitUntil });
  for (let tries = 0; waitUntil === 'commit' && tries < 500; ++tries) {
    if (await page.evaluate(() => Boolean(document.getElementById('status'))).catch(() => false)) break;
    await sleep(20);
  }
  return { page, context, problems, requests, now: 0, clock: page.clock };
}

// What zooming does to the page: the window that many fewer page pixels at that many more
// device pixels each.
async function zoom(driven, width, height, ratio) {
  const session = await driven.context.newCDPSession(driven.page);
  await session.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: ratio, mobile: false });
}

async function resize(driven, width, height) {
  await driven.page.setViewportSize({ width, height });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A mouse's acts at a point of the page: a click (count 2: a double click), a wheel's notch.
async function click(driven, x, y, count = 1) {
  await driven.page.mouse.click(x, y, { clickCount: count });
}

async function wheel(driven, x, y, deltaY) {
  await driven.page.mouse.move(x, y);
  await driven.page.mouse.wheel(0, deltaY);
}

// Waits, in real time, until the page says so; the page's own clock does not move.
async function until(driven, test, what, seconds = 20, argument = undefined) {
  for (let waited = 0; waited < seconds * 1000; waited += 20) {
    if (await driven.page.evaluate(test, argument)) return;
    await sleep(20);
  }
  throw new Error(`the page never got to: ${what}${driven.problems.length ? ` (${driven.problems.join('; ')})` : ''}`);
}

// Until the program (by its name on the page) waits: it has started and drawn its screen;
// or until the page has ended or failed.
async function started(driven, program = undefined) {
  await until(driven, (name) => window.kamPage && window.kamPage.state !== 'loading' &&
                                ((window.kamPage.waiting && (!name || window.kamPage.program === name)) ||
                                 window.kamPage.state !== 'running'),
              `${program || 'the program'} waiting`, 20, program);
}

// Moves the page's clock on to the time (milliseconds since the page opened).
async function advanceTo(driven, ms) {
  if (ms > driven.now) await driven.clock.runFor(Math.round(ms - driven.now));
  driven.now = Math.max(driven.now, ms);
}

// The key a user presses for a PC key of a key script.
function browserKey({ character, scan }) {
  const extended = { 72: 'ArrowUp', 80: 'ArrowDown', 75: 'ArrowLeft', 77: 'ArrowRight' };
  const named = { 13: 'Enter', 27: 'Escape', 8: 'Backspace', 32: ' ', 9: 'Tab' };
  if (character === 0) return extended[scan];
  return named[character] || String.fromCharCode(character);
}

// The on-screen key a phone user taps for a PC key, or nothing for a character, which the
// device's keyboard types.
function touchKey({ character, scan }) {
  const extended = { 72: 'Up', 80: 'Down', 75: 'Left', 77: 'Right' };
  const named = { 13: 'Enter', 27: 'Esc', 8: 'Backspace', 32: 'Space' };
  return character === 0 ? extended[scan] : named[character];
}

// The keys of a script (as screen_picture keys gives them) at their times, then the clock
// on to the picture's moment or, without one, far enough for every pause to be over. By
// touch: the on-screen keys tapped, the rest typed on the device's keyboard (text input
// without key events), after a tap on the screen that brings it up.
async function playScript(driven, script, settleMs = 30000, { touch = false } = {}) {
  if (touch) await driven.page.locator('#screen').tap({ force: true });
  for (const key of script.keys) {
    await advanceTo(driven, key.at / 1000);
    if (touch) {
      const button = touchKey(key);
      if (button) await driven.page.getByRole('button', { name: button, exact: true }).tap({ force: true });
      else await driven.page.keyboard.insertText(String.fromCharCode(key.character));
      continue;
    }
    const name = browserKey(key);
    if (!name) throw new Error(`no browser key for ${JSON.stringify(key)}`);
    await driven.page.keyboard.press(name);
  }
  const last = script.keys.length ? script.keys[script.keys.length - 1].at / 1000 : 0;
  await advanceTo(driven, script.pictureAt !== null ? script.pictureAt / 1000 : last + settleMs);
}

// The screen as the page shows it: its text rows, each cell's attribute from its span, and
// the cells whose drawn colours are not the palette's for their attribute.
async function readScreen(driven) {
  return driven.page.evaluate(() => {
    const screen = document.getElementById('screen');
    const machine = window.kamPage.machine;
    const attributes = [];
    const wrongColours = [];
    const monochrome = screen.dataset.monochrome === 'true';
    for (const row of screen.querySelectorAll('.row')) {
      for (const run of row.children) {
        const attribute = Number(run.dataset.attribute);
        const style = getComputedStyle(run);
        const [fore, back] = machine.screen.look(attribute, monochrome);
        const wanted = document.createElement('i');
        wanted.style.color = fore;
        wanted.style.backgroundColor = back;
        if (style.color !== wanted.style.color || style.backgroundColor !== wanted.style.backgroundColor)
          wrongColours.push(`row ${attributes.length / 80 + 1 | 0}: ${style.color} on ${style.backgroundColor}`);
        for (const _ of run.textContent) attributes.push(attribute);
      }
    }
    return { lines: screen.innerText.split('\n'), attributes, wrongColours, border: Number(screen.dataset.border),
             state: window.kamPage.state, program: window.kamPage.program, exitStatus: window.kamPage.exitStatus,
             errorReport: window.kamPage.errorReport, status: document.getElementById('status').innerText };
  });
}

// Drawn characters: lines, blocks and shades, which a screen reader is not to read.
const kDrawn = /[\u2500-\u259F]/;

// What a screen reader is told, from chromium's own accessibility tree: the names of the
// text boxes (the screen, where a screen reader types), the texts with drawn characters, the names of the selected options, and the
// words of the (first) live region of role status, or null without one.
async function screenReader(driven) {
  const session = await driven.context.newCDPSession(driven.page);
  const { nodes } = await session.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const role = (node) => node.role && node.role.value;
  const textBelow = (node) => (role(node) === 'StaticText' ? [node.name.value] : [])
    .concat(...(node.childIds || []).map((id) => byId.has(id) ? textBelow(byId.get(id)) : []));
  const region = nodes.find((node) => role(node) === 'status');
  return {
    textBoxes: nodes.filter((node) => role(node) === 'textbox').map((node) => node.name.value),
    drawn: nodes.filter((node) => role(node) === 'StaticText' && kDrawn.test(node.name.value)).map((node) => node.name.value),
    selected: nodes.filter((node) => role(node) === 'option' &&
      (node.properties || []).some((property) => property.name === 'selected' && property.value.value === true))
      .map((node) => node.name.value),
    spoken: region ? textBelow(region).join('') : null,
  };
}

// A server of a folder on a port of its own, for a browser no route reaches; `pages` are
// names it serves from memory. Its `files` replace files of the folder as openPage's do.
// `compressed`: a file's .gz beside it goes to a browser that takes gzip, as the README's
// server sends it.
async function serveFolder(folder, pages = {}, { compressed = false } = {}) {
  const site = path.resolve(folder);
  const served = { files: {} };
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://here').pathname).replace(/^\/+/, '');
    if (name in pages) {
      response.writeHead(200, { 'Content-Type': 'text/html' });
      return response.end(pages[name]);
    }
    const replaced = served.files[name];
    if (replaced === null) return request.socket.destroy();
    if (replaced === kStalled) return undefined;
    const file = replaced === undefined ? path.join(site, name) : replaced;
    if ((replaced === undefined && !file.startsWith(site)) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404);
      return response.end('not found');
    }
    const headers = { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream' };
    const gzip = compressed && /\bgzip\b/.test(request.headers['accept-encoding'] || '') && fs.existsSync(`${file}.gz`);
    if (gzip) headers['Content-Encoding'] = 'gzip';
    response.writeHead(200, headers);
    fs.createReadStream(gzip ? `${file}.gz` : file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  served.origin = `http://127.0.0.1:${server.address().port}`;
  served.close = () => {
    server.closeAllConnections();
    server.close();
  };
  return served;
}

module.exports = { click, wheel, kSandboxArgs, kStalled, zoom, resize, kDrawn, screenReader, serveFolder, chromiumPresent, launch, openPage, until, started, advanceTo, playScript, readScreen, sleep };
