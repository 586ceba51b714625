// Drives the browser edition's pages in Debian's firefox-esr through puppeteer-core over
// WebDriver BiDi, with the same page interface as page_driver.js gives for chromium: the site
// served from its folder by a small server of the test's own, and the page's clock under the
// driver's control (a fake clock put in before the page's scripts run).
'use strict';
const fs = require('fs');
const puppeteer = require('puppeteer-core');
const { serveFolder } = require('./page_driver');

const kFirefox = process.env.KAM_FIREFOX || '/usr/bin/firefox-esr';

function firefoxPresent() { return fs.existsSync(kFirefox); }

// The browser and a server of the site's folder on a port of its own.
async function launch(folder) {
  const server = await serveFolder(folder);
  const browser = await puppeteer.launch({ browser: 'firefox', executablePath: kFirefox, headless: true });
  return {
    origin: server.origin,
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

// A page of the site with its clock stopped at 0.
async function openPage(launched, pageName, { viewport = { width: 1280, height: 800 } } = {}) {
  const context = await launched.browser.createBrowserContext();
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(fakeClock);
  await page.goto(`${launched.origin}/${pageName}`);
  const clock = { runFor: (ms) => page.evaluate((ms) => window.kamFakeClock.runFor(ms), ms) };
  return { page, context, problems, requests: [], now: 0, clock };
}

module.exports = { firefoxPresent, launch, openPage };
