// How soon the page draws its first picture, beside a blank page from the same server:
//   node tools/web_first_picture.js SITE_DIR [RUNS]
// Each visit is cold for the page (the HTTP cache emptied and off, no service worker, from
// about:blank) in a browser that is already running, over tools/serve_web.py as
// `tools/setup.sh web` serves the page. Prints the medians of: the blank
// page's load event, the page's first picture and its load event (ms after navigation start), and
// the bytes that came over the network before the first picture (compressed as sent, and raw).
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { Browser } = require('../tests/web/devtools.js');

const [siteDir, runsArgument] = process.argv.slice(2);
const runs = Number(runsArgument ?? 15);

function serve(directory) {
  const server = spawn('python3', [path.join(__dirname, 'serve_web.py'), directory, '--port', '0'], {
    stdio: ['ignore', 'pipe', 'inherit'], env: { ...process.env, SULAM_SERVE_QUIET: '1' },
  });
  return new Promise((resolve) => server.stdout.once('data', (line) => resolve({
    url: String(line).trim(), stop: () => server.kill(),
  })));
}

let browser;
let page;

async function visit(url, ready) {
  await page.navigate('about:blank');
  await page.send('Network.clearBrowserCache');
  const sizes = new Map();
  const listener = (message) => {
      if (message.method === 'Network.responseReceived') {
        sizes.set(message.params.requestId, { url: message.params.response.url, sent: 0, raw: 0 });
      } else if (message.method === 'Network.dataReceived' && sizes.has(message.params.requestId)) {
        sizes.get(message.params.requestId).raw += message.params.dataLength;
      } else if (message.method === 'Network.loadingFinished' && sizes.has(message.params.requestId)) {
        sizes.get(message.params.requestId).sent = message.params.encodedDataLength;
      }
  };
  browser.listeners.push(listener);
  try {
    await page.navigate(url);
    const times = await page.evaluate(ready);
    await page.evaluate('new Promise((resolve) => setTimeout(resolve, 200))');
    const files = [...sizes.values()].filter((file) => !file.url.endsWith('sw.js') && !file.url.includes('manifest') && !file.url.includes('icons/'));
    return { ...times, sent: files.reduce((sum, file) => sum + file.sent, 0), raw: files.reduce((sum, file) => sum + file.raw, 0), files };
  } finally {
    browser.listeners.splice(browser.listeners.indexOf(listener), 1);
  }
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

(async () => {
  const blankDir = fs.mkdtempSync(path.join(os.tmpdir(), 'sulam-blank-'));
  fs.writeFileSync(path.join(blankDir, 'index.html'), '<!DOCTYPE html><html lang="en"><title>blank</title></html>\n');
  const site = await serve(siteDir);
  const blank = await serve(blankDir);
  const loadEvent = `new Promise((resolve) => {
    const poll = () => (performance.timing.loadEventEnd > 0 ? resolve() : setTimeout(poll, 5));
    poll();
  }).then(() => ({ load: performance.getEntriesByType('navigation')[0].loadEventEnd }))`;
  const firstPicture = `new Promise((resolve) => {
    const poll = () => (sulamPage.timing.redraws > 0 && performance.timing.loadEventEnd > 0 ? resolve() : setTimeout(poll, 5));
    poll();
  }).then(() => ({
    picture: sulamPage.timing.firstPictureAt,
    load: performance.getEntriesByType('navigation')[0].loadEventEnd,
    interactive: performance.getEntriesByType('navigation')[0].domInteractive,
    marks: Object.fromEntries(performance.getEntriesByType('mark').map((mark) => [mark.name, mark.startTime])),
    redraw: sulamPage.timing.lastRedrawMs,
  }))`;
  const blanks = [];
  const pages = [];
  ({ browser, page } = await Browser.launch());
  await page.send('Network.enable');
  await page.send('Network.setCacheDisabled', { cacheDisabled: true });
  await page.send('Network.setBypassServiceWorker', { bypass: true });
  try {
    for (let i = 0; i < runs; ++i) {
      blanks.push(await visit(blank.url, loadEvent));
      pages.push(await visit(site.url, firstPicture));
    }
  } finally {
    await browser.close();
    site.stop();
    blank.stop();
    fs.rmSync(blankDir, { recursive: true, force: true });
  }
  const ms = (value) => `${value.toFixed(1)} ms`;
  console.log(`medians of ${runs} cold visits over tools/serve_web.py:`);
  console.log(`  blank page from the same server: load event ${ms(median(blanks.map((v) => v.load)))}`);
  console.log(`  the page: first picture ${ms(median(pages.map((v) => v.picture)))}, load event ${ms(median(pages.map((v) => v.load)))}`);
  const marks = Object.keys(pages[0].marks);
  console.log(`  on the way (medians): ${marks.map((name) => `${name} ${ms(median(pages.map((v) => v.marks[name])))}`).join(', ')}; ` +
    `the first redraw itself ${ms(median(pages.map((v) => v.redraw)))}`);
  const last = pages.at(-1);
  console.log(`  transferred before the first picture: ${last.sent} bytes as sent, ${last.raw} raw`);
  for (const file of last.files) console.log(`    ${path.basename(new URL(file.url).pathname) || '/'}: ${file.sent} sent, ${file.raw} raw`);
})();
