// A picture of a page of the browser edition, as headless chromium draws it, after the keys
// of a key script (given as JSON by screen_picture keys), for the README.
//
//   node screenshot.js SITE PAGE KEYS_JSON PICTURE.png
'use strict';
const driver = require('./page_driver');

const [site, pageName, keys, picture] = process.argv.slice(2);
(async () => {
  const browser = await driver.launch();
  try {
    const driven = await driver.openPage(browser, site, pageName, { viewport: { width: 1000, height: 620 } });
    await driver.started(driven);
    await driver.playScript(driven, JSON.parse(keys));
    await driven.page.screenshot({ path: picture });
  } finally {
    await browser.close();
  }
})().catch((failure) => {
  console.error(`screenshot: ${failure.message}`);
  process.exit(1);
});
