// The page in headless Chromium: node page_test.js SITE_DIR SULAM_PROGRAM
// The page is opened as a local file, as someone who saved it would open it. Its picture, tally
// and Unicode must be what the command-line tool makes of the same text; typing, pasting, links,
// the zoom and the keyboard-only use are driven as a user would drive them.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { Browser } = require('./devtools.js');
const { SulamCli, pictureDifference, longText } = require('./sulam_cli.js');

const [siteDir, sulamProgram] = process.argv.slice(2);
const cli = new SulamCli(sulamProgram);
const pageUrl = pathToFileURL(path.resolve(siteDir, 'index.html')).href;
const InitialText = 'bis#####mi [@l]llaAHi [@l]rrahmaAni [@l]rrahii#####mi';

let browser;
let page;

test.before(async () => {
  ({ browser, page } = await Browser.launch());
});

test.after(async () => {
  await browser?.close();
  cli.remove();
});

// Opens the page and waits until the module has drawn (or the page has given up).
async function open(query = '') {
  await page.navigate(pageUrl + query);
  await page.evaluate(`new Promise((resolve) => {
    const ready = () => sulamPage.timing.redraws > 0 || document.getElementById('status').classList.contains('error');
    const poll = () => (ready() ? resolve() : setTimeout(poll, 10));
    poll();
  })`);
}

// What the page shows: its input, the picture's size and pixels ('0' white, '1' black), the
// tally and the Unicode text.
function shown() {
  return page.evaluate(`sulamPage.settled().then(() => {
    const canvas = document.getElementById('picture');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let bits = '';
    for (let i = 0; i < pixels.length; i += 4) bits += pixels[i] === 0 ? '1' : '0';
    return {
      latin: document.getElementById('latin').value,
      width: canvas.width, height: canvas.height, bits,
      cssWidth: canvas.getBoundingClientRect().width,
      tally: document.getElementById('tally').textContent,
      unicode: document.getElementById('unicode').textContent,
      status: document.getElementById('status').textContent,
      address: location.search,
    };
  })`);
}

// The page's picture, tally and Unicode against the command-line tool's for the text it holds.
function assertShowsAsTool(state, what) {
  const bytes = [...state.latin].map((c) => (c.charCodeAt(0) <= 0xff ? c : '\x7f')).join('');
  const expected = cli.render(bytes, state.width, state.height);
  assert.equal(pictureDifference(state.bits, expected, state.width), '', `${what}: picture`);
  assert.ok(state.bits.includes('1') || bytes.trim() === '', `${what}: the picture is blank`);
  assert.equal(state.tally, cli.line('tally', bytes), `${what}: tally`);
  assert.equal(state.unicode, cli.line('unicode', bytes), `${what}: Unicode`);
}

test('the picture, tally and Unicode are the command-line tool\'s, for texts given in the link', async () => {
  const cases = [
    ['', InitialText],
    [`?text=${encodeURIComponent('kitaabun @a kkh 12,345 (bba~) {x} qaala^Q ^N12^R +-/=')}`, null],
    [`?text=${encodeURIComponent(longText(900))}&zoom=1`, null],  // wraps over many lines
    [`?text=${encodeURIComponent('b\u00e9\u20ac\u{1f600}t')}&zoom=5`, null],  // nothing beyond ASCII draws
    ['?text=', ''],
  ];
  for (const [query, latin] of cases) {
    await open(query);
    if (query === '') {
      const { loadMs, firstPictureAt } = await page.evaluate('sulamPage.timing');
      console.log(`# module loaded in ${loadMs.toFixed(1)} ms; first picture ${firstPictureAt.toFixed(1)} ms after the page was opened`);
    }
    const state = await shown();
    if (latin !== null) assert.equal(state.latin, latin, query);
    assertShowsAsTool(state, query || 'the initial text');
  }
  assert.deepEqual(page.consoleErrors, []);
});

test('the zoom scales the picture by whole pixels and goes into the address', async () => {
  await open('?text=baab&zoom=3');
  let state = await shown();
  assert.equal(state.cssWidth, state.width * 3);
  const frameWidth = await page.evaluate(`document.getElementById('frame').clientWidth`);
  assert.equal(state.width, Math.floor(frameWidth / 3), 'the picture fills the frame');
  await page.evaluate(`(() => {
    const zoom = document.getElementById('zoom');
    zoom.value = '6';
    zoom.dispatchEvent(new Event('change'));
  })()`);
  await page.evaluate('new Promise((resolve) => setTimeout(resolve, 50))');
  state = await shown();
  assert.equal(state.cssWidth, state.width * 6);
  assert.equal(state.width, Math.floor(frameWidth / 6));
  assert.equal(state.address, '?text=baab&zoom=6');
  assertShowsAsTool(state, 'at 6x');
});

test('typing redraws on every keystroke, and the address follows the text', async () => {
  await open('?text=');
  await page.evaluate(`document.getElementById('latin').focus()`);
  let before = await shown();
  for (const key of 'kitaabun') {
    await page.press(key);
    const after = await shown();
    assert.notEqual(after.bits, before.bits, `the picture did not change for "${key}"`);
    before = after;
  }
  await page.press('Backspace');
  await page.evaluate('new Promise((resolve) => setTimeout(resolve, 20))');
  const state = await shown();
  assert.equal(state.latin, 'kitaabu');
  assertShowsAsTool(state, 'typed');
  assert.equal(state.address, `?text=kitaabu`);
});

async function paste(text) {
  await page.evaluate(`(() => {
    const data = new DataTransfer();
    data.setData('text/plain', ${JSON.stringify(text)});
    const input = document.getElementById('latin');
    input.focus();
    input.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  })()`);
  return shown();
}

test('pasted Arabic becomes its transliteration; line breaks and tabs become spaces', async () => {
  await open('?text=');
  const arabic = '\u0628\u0650\u0633\u0652\u0645\u0650 \u0627\u0644\u0644\u0651\u0670\u0647\u0650';
  let state = await paste(arabic);
  assert.equal(state.latin, cli.translit(arabic));
  assert.equal(state.status, 'Arabic read into transliteration');
  assertShowsAsTool(state, 'pasted Arabic');

  await page.evaluate(`document.getElementById('latin').select()`);
  state = await paste('baab\nnuur\r\nbiir\tbait\u00a0yaum');
  assert.equal(state.latin, 'baab nuur biir bait yaum');
  assert.equal(state.status, 'Line breaks became spaces');
});

test('a 100 KB paste is kept whole, drawn and tallied; the keystrokes after it are timed', async () => {
  await open('?text=');
  const big = longText(100 * 1024);
  const state = await paste(big);
  assert.equal(state.latin.length, big.length);
  assert.ok(state.latin === big, 'the pasted text changed');
  assertShowsAsTool(state, '100 KB');

  // Keystrokes at the end of the text. Measured: the module's redraw; the key event to the redrawn
  // picture (the input line's own editing included); and the work of the frame that shows it: that
  // time plus the browser's style, layout and paint after it, not counting the wait for the frame.
  await page.evaluate(`(() => {
    const input = document.getElementById('latin');
    input.focus();
    input.setSelectionRange(input.value.length, input.value.length);
    window.keystrokes = [];
    input.addEventListener('keydown', (event) => { window.keyDownAt = event.timeStamp; });
    input.addEventListener('input', () => {
      const redrawn = performance.now() - window.keyDownAt;
      const redraw = sulamPage.timing.lastRedrawMs;
      requestAnimationFrame(() => {
        const renderingStart = performance.now();
        setTimeout(() => {
          const rendering = performance.now() - renderingStart;
          window.keystrokes.push({ redraw, redrawn, frame: redrawn + rendering });
        }, 0);
      });
    });
  })()`);
  const Keystrokes = 21;
  for (let i = 0; i < Keystrokes; ++i) {
    await page.press(i % 2 ? 'a' : 'b');
    await page.evaluate(`new Promise((resolve) => {
      const poll = () => (window.keystrokes.length > ${i} ? resolve() : setTimeout(poll, 1));
      poll();
    })`);
  }
  const times = await page.evaluate('window.keystrokes');
  const median = (key) => times.map((t) => t[key]).sort((a, b) => a - b)[Math.floor(times.length / 2)];
  const max = (key) => Math.max(...times.map((t) => t[key]));
  console.log(`# keystroke with 100 KB in the input, median (max) of ${Keystrokes} in ms: ` +
    `module redraw ${median('redraw').toFixed(2)} (${max('redraw').toFixed(2)}), ` +
    `key to redrawn picture ${median('redrawn').toFixed(2)} (${max('redrawn').toFixed(2)}), ` +
    `work of the frame that shows it ${median('frame').toFixed(2)} (${max('frame').toFixed(2)})`);
  const after = await shown();
  assert.equal(after.latin.length, big.length + Keystrokes);
  assertShowsAsTool(after, '100 KB and typed');
});

test('a long paste over typed text is taken back with Ctrl+Z and put again with Ctrl+Shift+Z', async () => {
  const Ctrl = 2;
  const Shift = 8;
  await open('?text=');
  await page.evaluate(`document.getElementById('latin').focus()`);
  for (const key of 'kitaabun') await page.press(key);
  const typed = await shown();
  await page.evaluate(`document.getElementById('latin').select()`);
  const big = longText(10 * 1024);  // too long for the browser's own undoable insertion
  await paste(big);
  await page.press('d');
  const selection = `(() => { const input = document.getElementById('latin');
    return [input.selectionStart, input.selectionEnd]; })()`;
  const addressIs = (query) => page.evaluate(`new Promise((resolve) => {
    const poll = () => (location.search === ${JSON.stringify(query)} ? resolve() : setTimeout(poll, 10));
    poll();
  })`);

  await page.press('z', Ctrl);  // the browser's own step: the typed "d"
  assert.ok((await shown()).latin === big, 'the typed "d" is not undone');
  await page.press('z', Ctrl);  // the page's: the paste
  let state = await shown();
  assert.ok(state.latin === 'kitaabun', 'the typed text is not back');
  assert.deepEqual(await page.evaluate(selection), [0, 8], 'the selection the paste replaced');
  assert.equal(state.bits, typed.bits, 'the picture is redrawn');
  assertShowsAsTool(state, 'undone');
  await addressIs('?text=kitaabun');

  // The browser's steps from before the page put the line back no longer fit it: not let run,
  // Ctrl+Z changes nothing more and Ctrl+Y puts no stray characters in.
  await page.press('z', Ctrl);
  assert.equal((await shown()).latin, 'kitaabun');
  await page.press('z', Ctrl | Shift);
  assert.ok((await shown()).latin === big, 'the paste is not redone');
  assert.deepEqual(await page.evaluate(selection), [big.length, big.length]);
  await page.press('y', Ctrl);
  state = await shown();
  assert.ok(state.latin === big, `the line changed: ${state.latin.length} characters, not ${big.length}`);
  assertShowsAsTool(state, 'redone');
  assert.deepEqual(page.consoleErrors, []);
});

test('the page works with the keyboard alone: Tab to the rewrite command, Enter runs it', async () => {
  await open();
  await page.evaluate(`document.getElementById('latin').focus()`);
  const order = [];
  for (let i = 0; i < 5; ++i) {
    await page.press('Tab');
    order.push(await page.evaluate('document.activeElement.id'));
  }
  assert.deepEqual(order, ['zoom', 'copy-unicode', 'copy-picture', 'download-png', 'rewrite']);
  await page.press('Enter');
  const state = await shown();
  assert.equal(state.latin, cli.line('latin', InitialText));
  assertShowsAsTool(state, 'rewritten');
});

// The picture in a PNG, read back by the browser, as the same string of bits.
function pngBits(pngExpression) {
  return page.evaluate(`(async () => {
    const picture = await createImageBitmap(await ${pngExpression});
    const canvas = new OffscreenCanvas(picture.width, picture.height);
    const context = canvas.getContext('2d');
    context.drawImage(picture, 0, 0);
    const pixels = context.getImageData(0, 0, picture.width, picture.height).data;
    let bits = '';
    for (let i = 0; i < pixels.length; i += 4) bits += pixels[i] === 0 ? '1' : '0';
    return { width: picture.width, height: picture.height, bits };
  })()`);
}

test('Copy Unicode, Copy Picture and Download PNG give the text and the picture as drawn', async () => {
  await open(`?text=${encodeURIComponent('qaala^Q kitaabun')}`);
  await browser.send('Browser.grantPermissions', { permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'] });
  const state = await shown();
  const run = async (button) => {
    await page.evaluate(`document.getElementById('${button}').focus()`);
    await page.press('Enter');
    await page.evaluate(`new Promise((resolve) => setTimeout(resolve, 200))`);
  };

  await run('copy-unicode');
  assert.equal(await page.evaluate('navigator.clipboard.readText()'), state.unicode);

  await run('copy-picture');
  const copied = await pngBits(`navigator.clipboard.read().then((items) => items[0].getType('image/png'))`);
  assert.deepEqual([copied.width, copied.height], [state.width, state.height]);
  assert.equal(pictureDifference(copied.bits, state.bits, state.width), '', 'copied picture');

  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'sulam-downloads-'));
  try {
    await browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
    const done = browser.event('Browser.downloadProgress', undefined, (progress) => progress.state === 'completed');
    await run('download-png');
    await done;
    assert.deepEqual(fs.readdirSync(downloads), ['sulam32.png']);
    const png = fs.readFileSync(path.join(downloads, 'sulam32.png')).toString('base64');
    const saved = await pngBits(`fetch('data:image/png;base64,${png}').then((response) => response.blob())`);
    assert.equal(pictureDifference(saved.bits, state.bits, state.width), '', 'downloaded picture');
  } finally {
    fs.rmSync(downloads, { recursive: true, force: true });
  }
});

test('every control has a name, and the picture is named by its Unicode text', async () => {
  await open('?text=kitaabun');
  await page.send('Accessibility.enable');
  const { root } = await page.send('DOM.getDocument', { depth: 0 });
  const nameOf = async (selector) => {
    const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector });
    const { nodes } = await page.send('Accessibility.getPartialAXTree', { nodeId, fetchRelatives: false });
    return nodes[0].name?.value ?? '';
  };
  const state = await shown();
  assert.equal(await nameOf('#picture'), state.unicode);
  for (const control of ['#latin', '#zoom', '#copy-unicode', '#copy-picture', '#download-png', '#rewrite']) {
    assert.notEqual(await nameOf(control), '', control);
  }
});

test('the reference lists every letter code, each row read back by the tool as its letter', async () => {
  await open();
  const typed = await page.evaluate(`new Promise((resolve) => {
    const reference = document.getElementById('reference');
    reference.addEventListener('toggle', () => {
      const letters = document.querySelector('#reference-tables table');
      resolve([...letters.tBodies[0].rows].map((row) => row.cells[0].textContent));
    }, { once: true });
    reference.open = true;
  })`);
  typed.forEach((latin, i) => {
    const letterByte = Number.parseInt(cli.line('codes', latin).slice(0, 2), 16);
    assert.equal(letterByte, 0x80 | (i + 1), `row ${i + 1}: ${latin}`);
  });
  for (const quranic of ['^@', '^w', '^y', '^`']) assert.ok(typed.includes(quranic), quranic);
  assert.ok(typed.includes('#'), 'the tatweel, as typed: #');
});

test('a module that cannot be loaded is reported on the page', async () => {
  const broken = fs.mkdtempSync(path.join(os.tmpdir(), 'sulam-broken-site-'));
  for (const file of ['index.html', 'page.js', 'page.css']) {
    fs.copyFileSync(path.join(siteDir, file), path.join(broken, file));
  }
  try {
    await page.navigate(pathToFileURL(path.join(broken, 'index.html')).href);
    const status = await page.evaluate(`(() => {
      const status = document.getElementById('status');
      return { text: status.textContent, error: status.classList.contains('error'),
               disabled: document.getElementById('copy-picture').disabled };
    })()`);
    assert.match(status.text, /could not start/);
    assert.ok(status.error && status.disabled);
  } finally {
    fs.rmSync(broken, { recursive: true, force: true });
  }
});
