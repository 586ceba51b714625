// The browser edition measured in Debian's headless chromium: the bytes of each program's
// files as a server sends them gzip- or brotli-compressed, the time from opening the page to its first
// whole screen, and the page's CPU while the converter's menu waits for a key. Writes its
// table between its two marker lines into OUTPUT_MD (bench/write_figures.py puts it into
// docs/performance.md).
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

function sizes(program) {
  const total = { plain: 0, gzip: 0, brotli: 0 };
  for (const file of program.files) {
    const size = fileSizes(file);
    for (const kind of Object.keys(total)) total[kind] += size[kind];
  }
  return total;
}

// In real time: the page's own clock from the start of its navigation to its first screen.
async function firstScreen(browser, program) {
  const times = [];
  for (let opening = 0; opening < kOpenings; ++opening) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    await context.route('http://kam.test/**', (route) => {
      const name = new URL(route.request().url()).pathname.replace(/^\/+/, '');
      route.fulfill({ path: path.join(site, name), contentType: name.endsWith('.wasm') ? 'application/wasm' : undefined });
    });
    const page = await context.newPage();
    await page.goto(`http://kam.test/${program.page}`);
    await page.waitForFunction(() => window.kamPage && window.kamPage.firstScreenAt !== null, null, { timeout: 20000 });
    times.push(await page.evaluate(() => window.kamPage.firstScreenAt));
    await context.close();
  }
  return times;
}

// The converter's main menu waiting for a key: the main thread's busy time and the
// renderer's CPU over a stretch of real time.
async function idleCpu(browser) {
  const context = await browser.newContext();
  await context.route('http://kam.test/**', (route) => {
    const name = new URL(route.request().url()).pathname.replace(/^\/+/, '');
    route.fulfill({ path: path.join(site, name), contentType: name.endsWith('.wasm') ? 'application/wasm' : undefined });
  });
  const page = await context.newPage();
  await page.goto('http://kam.test/convert.html');
  await page.waitForFunction(() => window.kamPage && window.kamPage.firstScreenAt !== null);
  await page.waitForTimeout(4000);  // past the title window, into the menu
  await page.keyboard.press('ArrowDown');
  await page.waitForTimeout(500);
  const session = await context.newCDPSession(page);
  await session.send('Performance.enable');
  const metric = async () => Object.fromEntries((await session.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const before = await metric();
  const waitsBefore = await page.evaluate(() => window.kamPage.machine.waits);
  await page.waitForTimeout(kIdleSeconds * 1000);
  const after = await metric();
  const waitsAfter = await page.evaluate(() => window.kamPage.machine.waits);
  await context.close();
  return { taskMs: (after.TaskDuration - before.TaskDuration) * 1000,
           scriptMs: (after.ScriptDuration - before.ScriptDuration) * 1000,
           wakeUps: waitsAfter - waitsBefore };
}

(async () => {
  const browser = await driver.launch();
  const rows = [];
  try {
    for (const program of kPrograms) {
      const size = sizes(program);
      const times = await firstScreen(browser, program);
      rows.push({ program, size, times });
      console.log(`${program.name}: ${kilobytes(size.gzip)} gzip, ${kilobytes(size.brotli)} brotli ` +
                  `(${kilobytes(size.plain)}), first screen median ` +
                  `${median(times).toFixed(0)} ms (${Math.min(...times).toFixed(0)} to ${Math.max(...times).toFixed(0)})`);
    }
    const idle = await idleCpu(browser);
    console.log(`menu waiting ${kIdleSeconds} s: main thread busy ${idle.taskMs.toFixed(1)} ms, script ${idle.scriptMs.toFixed(1)} ms, ` +
                `${idle.wakeUps} wake-ups`);
    const files = [...new Set(kPrograms.flatMap((program) => program.files))];
    const table = [
      '| Program | Files | Sent gzip-compressed | Sent brotli-compressed | Opening to first screen (median of 15) |',
      '|---|---|---|---|---|',
      ...rows.map(({ program, size, times }) =>
        `| ${program.name} | ${program.files.length} files, ${kilobytes(size.plain)} | ${kilobytes(size.gzip)} | ` +
        `${kilobytes(size.brotli)} | ` +
        `${median(times).toFixed(0)} ms (${Math.min(...times).toFixed(0)} to ${Math.max(...times).toFixed(0)}) |`),
      '',
      '| File | Plain | Gzip | Brotli |',
      '|---|---|---|---|',
      ...files.map((file) => {
        const size = fileSizes(file);
        return `| ${file} | ${kilobytes(size.plain)} | ${kilobytes(size.gzip)} | ${kilobytes(size.brotli)} |`;
      }),
      '',
      `While the converter's menu waits for a key, over ${kIdleSeconds} s: the page's main thread was busy ` +
      `${idle.taskMs.toFixed(1)} ms in all (${idle.scriptMs.toFixed(1)} ms of script), and the program woke ` +
      `${idle.wakeUps} times.`,
    ].join('\n');
    if (outputFile) {
      const begin = '<!-- browser edition figures: written by bench/web/web_bench.js -->';
      const end = '<!-- end of browser edition figures -->';
      fs.writeFileSync(outputFile, `${begin}\n${table}\n${end}\n`);
    }
  } finally {
    await browser.close();
  }
})().catch((failure) => {
  console.error(`web_bench: ${failure.stack || failure.message}`);
  process.exit(1);
});
