// The browser edition measured in Debian's headless chromium: the bytes of each program's
// files as a server sends them gzip- or brotli-compressed (all of them, and those the page
// fetched before its first screen), the time from opening the page to its first whole screen
// against a blank page's opening in the same run (in firefox-esr too), the moments the pages
// reach over a slow line with and without the .gz files, and the CPU of the page's main thread
// and of the browser's processes (renderer, GPU) while the converter's menu waits for a key.
// Writes its table between its two marker lines into OUTPUT_MD (bench/write_figures.py puts
// it into docs/performance.md).
//
//   node web_bench.js SITE OUTPUT_MD
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const driver = require('../../tests/web/page_driver');
const firefoxDriver = require('../../tests/web/firefox_driver');

const [site, outputFile] = process.argv.slice(2);
const kShared = ['kam-page.js', 'kam-page.css'];
const kPrograms = [
  { name: 'convert', page: 'convert.html', files: ['convert.html', ...kShared, 'convert.js', 'convert.wasm'] },
  { name: 'notice (with K2.ASC and the main menu module)', page: 'notice.html',
    files: ['notice.html', ...kShared, 'notice.js', 'notice.wasm', 'demo/K2.ASC', 'demo/MAIN.CHN', 'main_menu.js'] },
];
const kOpenings = 15;
const kIdleSeconds = 10;
// A page with nothing on it: what opening any page costs here.
const kBlankPage = '<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>blank</title></head><body></body></html>';
// The cursor's blink stops this long after the last key; the idle figures start after it.
const kBlinkStopsMs = 6000;

const kilobytes = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;
const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

// Gzip at level 6, what a server's default gives, and brotli at quality 11, as a server
// sends files it keeps compressed beside the plain ones; a browser that accepts brotli gets it.
function fileSizes(file) {
  const bytes = fs.readFileSync(path.join(site, file));
  return {
    plain: bytes.length,
    gzip: zlib.gzipSync(bytes, { level: 6 }).length,
    brotli: zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length,
  };
}

function sizes(files) {
  const total = { plain: 0, gzip: 0, brotli: 0 };
  for (const file of files) {
    const size = fileSizes(file);
    for (const kind of Object.keys(total)) total[kind] += size[kind];
  }
  return total;
}

// A page opened in a context of its own, in chromium (playwright) or firefox-esr (puppeteer).
const kViewport = { width: 1280, height: 800 };
const kOpeners = {
  chromium: (browser) => async (url) => {
    const context = await browser.newContext({ viewport: kViewport });
    const page = await context.newPage();
    await page.goto(url);
    return { page, close: () => context.close() };
  },
  'firefox-esr': (browser) => async (url) => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(kViewport);
    await page.goto(url);
    return { page, close: () => context.close() };
  },
};

// What the page says once it is there; both drivers evaluate alike.
async function once(page, test) {
  for (let waited = 0; waited < 20000; waited += 5) {
    const value = await page.evaluate(test);
    if (value !== null) return value;
    await driver.sleep(5);
  }
  throw new Error(`${page.url()} never got there`);
}

// In real time, on the page's own clock: from the start of the navigation to the end of a
// blank page's load, and to each program's first screen with the files it had asked for by
// then; the openings in turn, so that the machine's load weighs on all alike. The pages come
// from a server on this machine, as a browser gets them from any server.
async function openings(open, server) {
  const blank = [];
  const programs = kPrograms.map(() => ({ times: [], early: [] }));
  for (let opening = 0; opening < kOpenings; ++opening) {
    const shown = await open(`${server.origin}/blank.html`);
    blank.push(await once(shown.page, () => {
      const [navigation] = performance.getEntriesByType('navigation');
      return navigation && navigation.loadEventEnd > 0 ? navigation.loadEventEnd : null;
    }));
    await shown.close();
    for (const [index, program] of kPrograms.entries()) {
      const opened = await open(`${server.origin}/${program.page}`);
      const [at, names] = await once(opened.page, () => (window.kamPage && window.kamPage.firstScreenAt !== null
        ? [window.kamPage.firstScreenAt, performance.getEntriesByType('resource')
          .filter((entry) => entry.startTime < window.kamPage.firstScreenAt)
          .map((entry) => new URL(entry.name).pathname.replace(/^\/+/, ''))]
        : null));
      programs[index].times.push(at);
      programs[index].early = [...new Set([program.page, ...names])].filter((name) => fs.existsSync(path.join(site, name)));
      await opened.close();
    }
  }
  return { blank, programs };
}

const spread = (times) => `${median(times).toFixed(0)} ms (${Math.min(...times).toFixed(0)} to ${Math.max(...times).toFixed(0)})`;

// A slow line, as the browser's developer tools call "Slow 3G": 2 s of round trip, 50 000
// bytes a second each way. Over it, with the files sent plain and then as the .gz beside each
// (what make web writes): when the converter's first screen and its menu come, and when the
// notice's first screen comes and when the main menu module, once MAIN.CHN has come, takes
// over; each from the start of the navigation, the median of a few openings.
const kSlowLine = { offline: false, latency: 2000, downloadThroughput: 50000, uploadThroughput: 50000 };
const kSlowOpenings = 3;
const kSlowMoments = [
  { page: 'convert.html', name: 'convert: first screen', until: () => window.kamPage.firstScreenAt },
  { page: 'convert.html', name: 'convert: the menu',
    until: () => document.getElementById('screen').innerText.includes('Temperatuur') && performance.now() },
  { page: 'notice.html', name: 'notice: first screen', until: () => window.kamPage.firstScreenAt },
  { page: 'notice.html', name: 'notice: the main menu module',
    until: () => window.kamPage.program === 'MAIN.CHN' && window.kamPage.waiting && performance.now() },
];

async function slowLine(browser, compressed) {
  const server = await driver.serveFolder(site, {}, { compressed });
  const times = Object.fromEntries(kSlowMoments.map((moment) => [moment.name, []]));
  try {
    for (const pageName of [...new Set(kSlowMoments.map((moment) => moment.page))]) {
      for (let opening = 0; opening < kSlowOpenings; ++opening) {
        const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
        const page = await context.newPage();
        const session = await context.newCDPSession(page);
        await session.send('Network.enable');
        await session.send('Network.emulateNetworkConditions', kSlowLine);
        await page.goto(`${server.origin}/${pageName}`, { waitUntil: 'commit' });
        for (const moment of kSlowMoments.filter((each) => each.page === pageName)) {
          const at = await page.waitForFunction(() => window.kamPage && window.kamPage.firstScreenAt !== null, null,
                                                { timeout: 60000 })
            .then(() => page.waitForFunction(moment.until, null, { timeout: 60000, polling: 20 }));
          times[moment.name].push(await at.jsonValue());
        }
        await context.close();
      }
    }
  } finally {
    server.close();
  }
  return times;
}

// The CPU time each kind of the browser's processes has used so far, in ms.
async function processCpu(session) {
  const { processInfo } = await session.send('SystemInfo.getProcessInfo');
  const byType = {};
  for (const process of processInfo) byType[process.type] = (byType[process.type] || 0) + process.cpuTime * 1000;
  return byType;
}

// The converter's main menu waiting for a key: the main thread's busy time and the
// renderer's CPU over a stretch of real time.
async function idleCpu(browser, server) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(`${server.origin}/convert.html`);
  await page.waitForFunction(() => window.kamPage && window.kamPage.firstScreenAt !== null);
  await page.waitForTimeout(4000);  // past the title window, into the menu
  await page.keyboard.press('ArrowDown');
  await page.waitForTimeout(kBlinkStopsMs);
  const session = await context.newCDPSession(page);
  const browserSession = await browser.newBrowserCDPSession();
  await session.send('Performance.enable');
  const metric = async () => Object.fromEntries((await session.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const before = await metric();
  const processesBefore = await processCpu(browserSession);
  const waitsBefore = await page.evaluate(() => window.kamPage.machine.waits);
  await page.waitForTimeout(kIdleSeconds * 1000);
  const after = await metric();
  const processesAfter = await processCpu(browserSession);
  const waitsAfter = await page.evaluate(() => window.kamPage.machine.waits);
  await context.close();
  const processes = Object.fromEntries(Object.keys(processesAfter).map((type) =>
    [type, processesAfter[type] - (processesBefore[type] || 0)]));
  return { taskMs: (after.TaskDuration - before.TaskDuration) * 1000,
           scriptMs: (after.ScriptDuration - before.ScriptDuration) * 1000,
           wakeUps: waitsAfter - waitsBefore, processes };
}

(async () => {
  const browser = await driver.launch();
  const server = await driver.serveFolder(site, { 'blank.html': kBlankPage });
  const opened = {};
  try {
    opened.chromium = await openings(kOpeners.chromium(browser), server);
    if (firefoxDriver.firefoxPresent()) {
      const firefox = await firefoxDriver.launchBrowser();
      try {
        opened['firefox-esr'] = await openings(kOpeners['firefox-esr'](firefox), server);
      } finally {
        await firefox.close();
      }
    }
    for (const [name, { blank, programs }] of Object.entries(opened)) {
      console.log(`${name}: a blank page loaded after ${median(blank).toFixed(0)} ms (median); ` +
        kPrograms.map((program, index) => `${program.name}: first screen ${spread(programs[index].times)}, ` +
          `${(median(programs[index].times) / median(blank)).toFixed(1)} x`).join('; '));
    }
    const rows = kPrograms.map((program, index) => {
      const { early } = opened.chromium.programs[index];
      const row = { program, size: sizes(program.files), early, before: sizes(early) };
      console.log(`${program.name}: ${kilobytes(row.size.gzip)} gzip, ${kilobytes(row.size.brotli)} brotli ` +
                  `(${kilobytes(row.size.plain)}); before the first screen ${kilobytes(row.before.gzip)} gzip ` +
                  `(${early.join(', ')})`);
      return row;
    });
    const slow = { plain: await slowLine(browser, false), compressed: await slowLine(browser, true) };
    for (const moment of kSlowMoments)
      console.log(`slow line, ${moment.name}: ${(median(slow.plain[moment.name]) / 1000).toFixed(1)} s plain, ` +
                  `${(median(slow.compressed[moment.name]) / 1000).toFixed(1)} s from the .gz files`);
    const idle = await idleCpu(browser, server);
    const processes = Object.entries(idle.processes).map(([type, ms]) => `${type} ${ms.toFixed(1)} ms`).join(', ');
    console.log(`menu waiting ${kIdleSeconds} s: main thread busy ${idle.taskMs.toFixed(1)} ms, script ${idle.scriptMs.toFixed(1)} ms, ` +
                `${idle.wakeUps} wake-ups; processes' CPU: ${processes}`);
    const files = [...new Set(kPrograms.flatMap((program) => program.files))];
    const table = [
      '| Program | Files | Sent gzip-compressed | Sent brotli-compressed | Before the first screen, gzip |',
      '|---|---|---|---|---|',
      ...rows.map(({ program, size, early, before }) =>
        `| ${program.name} | ${program.files.length} files, ${kilobytes(size.plain)} | ${kilobytes(size.gzip)} | ` +
        `${kilobytes(size.brotli)} | ${kilobytes(before.gzip)} (${early.length} files) |`),
      '',
      `Opening to the first screen, the median of ${kOpenings} openings (the fastest to the slowest), against a ` +
      'blank page opened the same way in the same run:',
      '',
      `| Browser | A blank page | ${kPrograms.map((program) => program.name.replace(/ \(.*/, '')).join(' | ')} |`,
      `|---|---|${kPrograms.map(() => '---|').join('')}`,
      ...Object.entries(opened).map(([name, { blank, programs }]) =>
        `| ${name} | ${median(blank).toFixed(0)} ms | ` +
        programs.map(({ times }) => `${spread(times)}, ${(median(times) / median(blank)).toFixed(1)} x`).join(' | ') + ' |'),
      ...(opened['firefox-esr'] ? [] : ['| firefox-esr | not installed | | |']),
      '',
      '| File | Plain | Gzip | Brotli |',
      '|---|---|---|---|',
      ...files.map((file) => {
        const size = fileSizes(file);
        return `| ${file} | ${kilobytes(size.plain)} | ${kilobytes(size.gzip)} | ${kilobytes(size.brotli)} |`;
      }),
      '',
      `Over a slow line ("Slow 3G": ${kSlowLine.latency / 1000} s of round trip, ${kSlowLine.downloadThroughput} bytes a ` +
      `second), from the start of the navigation, the median of ${kSlowOpenings} openings:`,
      '',
      '| Moment | Files sent plain | The .gz files sent |',
      '|---|---|---|',
      ...kSlowMoments.map((moment) => `| ${moment.name} | ${(median(slow.plain[moment.name]) / 1000).toFixed(1)} s | ` +
                                       `${(median(slow.compressed[moment.name]) / 1000).toFixed(1)} s |`),
      '',
      `While the converter's menu waits for a key, over ${kIdleSeconds} s from ${kBlinkStopsMs / 1000} s after the ` +
      `last key: the page's main thread was busy ${idle.taskMs.toFixed(1)} ms in all (${idle.scriptMs.toFixed(1)} ms ` +
      `of script), the program woke ${idle.wakeUps} times, and the browser's processes used ${processes} of CPU.`,
    ].join('\n');
    if (outputFile) {
      const begin = '<!-- browser edition figures: written by bench/web/web_bench.js -->';
      const end = '<!-- end of browser edition figures -->';
      fs.writeFileSync(outputFile, `${begin}\n${table}\n${end}\n`);
    }
  } finally {
    await browser.close();
    server.close();
  }
})().catch((failure) => {
  console.error(`web_bench: ${failure.stack || failure.message}`);
  process.exit(1);
});
