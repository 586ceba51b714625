// A hidden tab keeps real time: the notice's chain, whose short pauses a browser's background
// throttling would stretch to a second each, comes as soon in a tab hidden behind another as
// in the tab in front. In real headful browsers (chromium and firefox-esr) on an X display
// (Xvfb), on their own clocks, each tab hidden the way a user hides it: a second tab opened
// in front of it.
//
//   node hidden_tab_test.js SITE
//
// Exit status 77 (skipped) without chromium or without an X display.
'use strict';
const puppeteer = require('puppeteer-core');
const driver = require('./page_driver');
const firefox = require('./firefox_driver');

const [site] = process.argv.slice(2);
// The throttling of hidden tabs that drivers turn off by default: here it stays on.
const kThrottlingOff = ['--disable-background-timer-throttling', '--disable-backgrounding-occluded-windows',
                        '--disable-renderer-backgrounding'];
let failures = 0;

// Until the test holds in the page, asked from here in real time.
async function waitFor(page, test, seconds = 60) {
  for (let waited = 0; waited < seconds * 1000; waited += 50) {
    if (await page.evaluate(test)) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`the page never got to: ${test}`);
}

// A second tab opened in front of the page, as a link that opens a new tab opens it.
async function inFront(page) {
  await page.evaluate((url) => {
    const link = document.createElement('a');
    link.href = url;
    link.target = '_blank';
    link.id = 'kam-hidden-tab-link';
    link.textContent = 'other tab';
    document.body.prepend(link);
  }, '/index.html');
  await page.click('#kam-hidden-tab-link');
  for (let tries = 0; tries < 100 && !(await page.evaluate(() => document.hidden)); ++tries)
    await new Promise((resolve) => setTimeout(resolve, 20));
}

// From the notice's first screen to the main menu module waiting, in ms of the page's clock.
async function chainTime(open, { hidden }) {
  const { page, front, close } = await open();
  try {
    await waitFor(page, () => window.kamPage && window.kamPage.firstScreenAt !== null);
    // The moment the module first draws, taken in the page as it happens (a hidden tab runs
    // no animation frames and slows its timers, which a driver's polling would use).
    await page.evaluate(() => {
      new MutationObserver(() => {
        if (window.kamPage.program === 'MAIN.CHN' && !window.kamChainAt) window.kamChainAt = performance.now();
      }).observe(document.getElementById('screen'), { subtree: true, childList: true, characterData: true });
    });
    if (hidden) await front();
    const wasHidden = await page.evaluate(() => document.hidden);
    await waitFor(page, () => Boolean(window.kamChainAt));
    const ms = await page.evaluate(() => window.kamChainAt - window.kamPage.firstScreenAt);
    return { ms, wasHidden };
  } finally {
    await close();
  }
}

async function check(name, open) {
  const shown = await chainTime(open, { hidden: false });
  const hidden = await chainTime(open, { hidden: true });
  const found = [];
  if (shown.wasHidden) found.push('the tab in front was hidden');
  if (!hidden.wasHidden) found.push('the tab behind another was not hidden');
  // Real time, a browser's own: a hidden tab may lag by a few of its timer steps, never by a
  // second for each pause.
  if (hidden.ms > shown.ms * 1.5 + 500) found.push(`the chain came after ${hidden.ms.toFixed(0)} ms hidden`);
  const figures = `in front ${shown.ms.toFixed(0)} ms, hidden ${hidden.ms.toFixed(0)} ms`;
  if (found.length) {
    ++failures;
    console.log(`FAIL a hidden tab keeps real time${name}: ${found.join('; ')} (${figures})`);
  } else {
    console.log(`pass a hidden tab keeps real time${name} (${figures})`);
  }
}

(async () => {
  if (!driver.chromiumPresent() || !process.env.DISPLAY) {
    console.log('SKIP: the hidden tab test needs chromium and an X display (xvfb-run)');
    process.exit(77);
  }
  const server = await driver.serveFolder(site);
  const engines = [{ name: '', options: { browser: 'chrome', executablePath: process.env.KAM_CHROMIUM || '/usr/bin/chromium',
                                          ignoreDefaultArgs: kThrottlingOff,
                                          args: driver.kSandboxArgs } }];
  if (firefox.firefoxPresent())
    engines.push({ name: ' (firefox)', options: { browser: 'firefox', executablePath: process.env.KAM_FIREFOX || '/usr/bin/firefox-esr' } });
  else
    console.log('skip the firefox half: firefox-esr is not installed (apt-get install firefox-esr)');
  for (const engine of engines) {
    const browser = await puppeteer.launch({ ...engine.options, headless: false });
    try {
      await check(engine.name, async () => {
        const page = await browser.newPage();
        await page.goto(`${server.origin}/notice.html`);
        return { page, front: () => inFront(page),
                 close: async () => { for (const open of await browser.pages()) await open.close(); } };
      });
    } finally {
      await browser.close();
    }
  }
  server.close();
  console.log(failures ? `${failures} failed` : 'all passed');
  process.exit(failures ? 1 : 0);
})().catch((failure) => {
  console.log(`FAIL the hidden tab test: ${failure.stack || failure.message}`);
  process.exit(1);
});
