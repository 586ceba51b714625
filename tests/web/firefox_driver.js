// Drives the browser edition's pages in Debian's firefox-esr through puppeteer-core over
// WebDriver BiDi, with the same page interface as page_driver.js gives for chromium: the site
// served from its folder by a small server of the test's own, and the page's clock under the
// driver's control (a fake clock put in before the page's scripts run).
'use strict';
const fs = require('fs');
const puppeteer = require('puppeteer-core');
const { kDrawn, kStalled, serveFolder } = require('./page_driver');

const kFirefox = process.env.KAM_FIREFOX || '/usr/bin/firefox-esr';

function firefoxPresent() { return fs.existsSync(kFirefox); }

// The headless browser alone; `prefs` are settings of the browser's own, as a user makes them.
async function launchBrowser(prefs = {}) {
  return puppeteer.launch({ browser: 'firefox', executablePath: kFirefox, headless: true, extraPrefsFirefox: prefs });
}

// The browser and a server of the site's folder on a port of its own, which sends the .gz
// files beside the large ones as the README's server does.
async function launch(folder, prefs = {}) {
  const server = await serveFolder(folder, {}, { compressed: true });
  const browser = await launchBrowser(prefs);
  return {
    origin: server.origin,
    server,
    browser,
    async close() {
      await browser.close();
      server.close();
    },
  };
}

// The page's clock: time stands still until runFor moves it on, firing each timer at its
// time in turn; while the program has yielded to something else than a timer (a file that
// is still coming), real time passes for it.
function fakeClock() {
  const realTimeout = window.setTimeout.bind(window);
  const timers = new Map();
  let now = 0;
  let nextId = 1;
  performance.now = () => now;
  Date.now = () => now;
  window.setTimeout = (callback, ms = 0, ...rest) => {
    const id = nextId++;
    timers.set(id, { id, at: now + Math.max(0, Number(ms) || 0), callback, rest });
    return id;
  };
  window.clearTimeout = (id) => { timers.delete(id); };
  const realPause = (ms) => new Promise((resolve) => realTimeout(resolve, ms));
  const busy = () => window.kamPage && window.kamPage.state === 'running' && !window.kamPage.waiting;
  window.kamFakeClock = {
    async runFor(ms) {
      const end = now + ms;
      for (;;) {
        await realPause(0);
        for (let waited = 0; busy() && waited < 5000; waited += 5) await realPause(5);
        let first = null;
        for (const timer of timers.values())
          if (timer.at <= end && (!first || timer.at < first.at)) first = timer;
        if (!first) break;
        timers.delete(first.id);
        now = Math.max(now, first.at);
        first.callback(...first.rest);
      }
      now = end;
    },
  };
}

// A page of the site with its clock stopped at 0, `files` as page_driver's openPage takes them.
async function openPage(launched, pageName, { viewport = { width: 1280, height: 800 }, files = {} } = {}) {
  launched.server.files = files;
  const context = await launched.browser.createBrowserContext();
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(fakeClock);
  const url = `${launched.origin}/${pageName}`;
  if (Object.values(files).includes(kStalled)) {
    // A file that never comes may keep the page's parse from ending: on once the page's body
    // is there.
    page.goto(url, { timeout: 0 }).catch(() => {});
    for (let tries = 0; tries < 500; ++tries) {
      const there = page.url() === url &&
        await page.evaluate(() => Boolean(document.getElementById('status'))).catch(() => false);
      if (there) break;
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  } else {
    await page.goto(url);
  }
  const clock = { runFor: (ms) => page.evaluate((ms) => window.kamFakeClock.runFor(ms), ms) };
  return { page, context, problems, requests: [], now: 0, clock };
}

// What a screen reader is told, as page_driver's screenReader gives it for chromium. The
// accessibility snapshot of puppeteer needs CDP, which firefox does not speak; so the nodes of
// each role and their names come from firefox's own accessibility engine through WebDriver
// BiDi's accessibility locator (puppeteer's aria query): a name is the one taken from the
// node's label or text only where the locator finds the node by that name too. The selected
// state, the drawings' aria-hidden and the live region's words are read from the DOM of the
// nodes so found.
async function screenReader(driven) {
  const page = driven.page;
  const withRole = (role) => page.$$(`::-p-aria([role="${role}"])`);
  const nameOf = async (node, role) => {
    const name = await node.evaluate((element) => element.getAttribute('aria-label') || element.textContent.trim());
    if (name.includes('"')) return `${name} (not checked)`;
    for (const named of await page.$$(`::-p-aria([name="${name}"][role="${role}"])`))
      if (await node.evaluate((element, other) => element === other, named)) return name;
    return `${name} (not its accessible name)`;
  };
  const namesOf = async (nodes, role) => Promise.all(nodes.map((node) => nameOf(node, role)));
  const options = [];
  for (const node of await withRole('option'))
    if (await node.evaluate((element) => element.getAttribute('aria-selected') === 'true')) options.push(node);
  const [region] = await withRole('status');
  return {
    textBoxes: await namesOf(await withRole('textbox'), 'textbox'),
    drawn: await page.evaluate((source) => {
      const drawn = new RegExp(source);
      const texts = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
      const read = [];
      for (let text = texts.nextNode(); text; text = texts.nextNode())
        if (drawn.test(text.data) && !text.parentElement.closest('[aria-hidden="true"], [hidden]')) read.push(text.data);
      return read;
    }, kDrawn.source),
    selected: await namesOf(options, 'option'),
    spoken: region ? await region.evaluate((element) => element.textContent) : null,
  };
}

// What zooming does to the page, as page_driver's zoom.
async function zoom(driven, width, height, ratio) {
  await driven.page.setViewport({ width, height, deviceScaleFactor: ratio });
}

// The settings of a user who needs them: the system's colours forced on every page (a high
// contrast theme), and no motion; and a touch screen beside the mouse.
const kUserSettings = { 'browser.display.document_color_use': 2, 'ui.prefersReducedMotion': 1,
                        'dom.maxtouchpoints.testing.value': 5 };

async function resize(driven, width, height) {
  await driven.page.setViewport({ width, height });
}

// A mouse's acts, as page_driver's.
async function click(driven, x, y, count = 1) {
  await driven.page.mouse.click(x, y, { count });
}

async function wheel(driven, x, y, deltaY) {
  await driven.page.mouse.move(x, y);
  await driven.page.mouse.wheel({ deltaY });
}

module.exports = { click, wheel, kUserSettings, zoom, resize, firefoxPresent, launchBrowser, launch, openPage, screenReader };
