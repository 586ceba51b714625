// The browser edition measured in Debian's headless chromium: the bytes of each program's
// files as a server sends them gzip- or brotli-compressed (all of them, and those the page
// fetched before its first screen), the time from opening the page to its first whole screen
// against a blank page's opening in the same run, the moments the pages reach over a slow
// line with and without the .gz files, and the CPU of the page's main thread and
// of the browser's processes (renderer, GPU) while the converter's menu waits for a key.
// Writes its table between its two marker lines into OUTPUT_MD (bench/write_figures.py puts
// it into docs/performance.md).
//
//   node web_bench.js SITE OUTPUT_MD
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const driver = require('../../tests/web/page_driver');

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

// In real time: the page's own clock from the start of its navigation to its first screen,
// and the files it had asked for by then. The pages come from a server on this machine, as
// a browser gets them from any server.
async function firstScreen(browser, server, program) {
  const times = [];
  let early = [];
  for (let opening = 0; opening < kOpenings; ++opening) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await context.newPage();
    await page.goto(`${server.origin}/${program.page}`);
    await page.waitForFunction(() => window.kamPage && window.kamPage.firstScreenAt !== null, null, { timeout: 20000 });
    const [at, names] = await page.evaluate(() => [window.kamPage.firstScreenAt,
      performance.getEntriesByType('resource').filter((entry) => entry.startTime < window.kamPage.firstScreenAt)
        .map((entry) => new URL(entry.name).pathname.replace(/^\/+/, ''))]);
    times.push(at);
    early = [...new Set([program.page, ...names])].filter((name) => fs.existsSync(path.join(site, name)));
    await context.close();
  }
  return { times, early };
}

// The same for a blank page: the start of its navigation to the end of its load.
async function blankPage(browser, server) {
  const times = [];
  for (let opening = 0; opening < kOpenings; ++opening) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await context.newPage();
    await page.goto(`${server.origin}/blank.html`, { waitUntil: 'load' });
    times.push(await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd));
    await context.close();
  }
  return times;
}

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
  const rows = [];
  try {
    const blank = await blankPage(browser, server);
    console.log(`a blank page: loaded after ${median(blank).toFixed(0)} ms (median)`);
    for (const program of kPrograms) {
      const size = sizes(program.files);
      const { times, early } = await firstScreen(browser, server, program);
      const before = sizes(early);
      rows.push({ program, size, times, early, before });
      console.log(`${program.name}: ${kilobytes(size.gzip)} gzip, ${kilobytes(size.brotli)} brotli ` +
                  `(${kilobytes(size.plain)}); before the first screen ${kilobytes(before.gzip)} gzip ` +
                  `(${early.join(', ')}); first screen median ${median(times).toFixed(0)} ms ` +
                  `(${Math.min(...times).toFixed(0)} to ${Math.max(...times).toFixed(0)}), ` +
                  `${(median(times) / median(blank)).toFixed(1)} x a blank page`);
    }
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
      '| Program | Files | Sent gzip-compressed | Sent brotli-compressed | Before the first screen, gzip | ' +
        `Opening to first screen (median of ${kOpenings}) | Against a blank page |`,
      '|---|---|---|---|---|---|---|',
      ...rows.map(({ program, size, times, early, before }) =>
        `| ${program.name} | ${program.files.length} files, ${kilobytes(size.plain)} | ${kilobytes(size.gzip)} | ` +
        `${kilobytes(size.brotli)} | ${kilobytes(before.gzip)} (${early.length} files) | ` +
        `${median(times).toFixed(0)} ms (${Math.min(...times).toFixed(0)} to ${Math.max(...times).toFixed(0)}) | ` +
        `${(median(times) / median(blank)).toFixed(1)} x |`),
      '',
      `A blank page, opened the same way in the same run, had loaded after ${median(blank).toFixed(0)} ms (median).`,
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
