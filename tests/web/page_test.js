// The page in headless Chromium: node page_test.js SITE_DIR SULAM_PROGRAM
// The page is served by the server of `tools/setup.sh web` (tools/serve_web.py). Its picture,
// tally and Unicode must be what the command-line tool makes of the same text; typing, pasting,
// links, the zoom, loading, storage, offline use and the keyboard-only use are driven as a user
// would drive them.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { Browser } = require('./devtools.js');
const { SulamCli, pictureDifference, longText } = require('./sulam_cli.js');

const [siteDir, sulamProgram] = process.argv.slice(2);
const cli = new SulamCli(sulamProgram);
const serverScript = path.resolve(__dirname, '../../tools/serve_web.py');
const InitialText = 'bis#####mi [@l]llaAHi [@l]rrahmaAni [@l]rrahii#####mi';

// The page's server, on a free port; resolves with its address and a way to stop it.
function serve(directory) {
  const server = spawn('python3', [serverScript, directory, '--port', '0'], {
    stdio: ['ignore', 'pipe', 'inherit'], env: { ...process.env, SULAM_SERVE_QUIET: '1' },
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.once('exit', (status) => reject(new Error(`serve_web.py exited with ${status}`)));
    server.stdout.once('data', (line) => {
      const exited = new Promise((done) => server.once('exit', done));
      resolve({ url: String(line).trim(), stop: () => { server.kill(); return exited; } });
    });
  });
}

let server;
let browser;
let page;

test.before(async () => {
  server = await serve(siteDir);
  ({ browser, page } = await Browser.launch());
  // The service worker is tested in a browser of its own; here every request reaches the server.
  await page.send('Network.enable');
  await page.send('Network.setBypassServiceWorker', { bypass: true });
});

test.after(async () => {
  await browser?.close();
  await server?.stop();
  cli.remove();
});

// The page at this fragment or query, opened afresh (a new document, not a jump inside the old
// one), once the module has drawn (or the page has given up). `forget` empties its storage first.
async function open(address = '', { forget = true, on = page, url = server.url } = {}) {
  await on.navigate('about:blank');  // the page before keeps its text as it goes: then forgotten
  if (forget) await clearStorage(on, url);
  await on.navigate(url + address);
  await waitUntilReady(on);
}

function clearStorage(on, url) {
  return on.send('Storage.clearDataForOrigin', { origin: new URL(url).origin, storageTypes: 'local_storage' });
}

function waitUntilReady(on = page) {
  return on.evaluate(`new Promise((resolve) => {
    const ready = () => sulamPage.timing.redraws > 0 || document.getElementById('status').classList.contains('error');
    const poll = () => (ready() ? resolve() : setTimeout(poll, 10));
    poll();
  })`);
}

const link = (text, zoom) => `#text=${encodeURIComponent(text)}${zoom ? `&zoom=${zoom}` : ''}`;

// What the page shows: its input, the picture's size and pixels ('0' white, '1' black), the
// document's height, the tally and the Unicode text.
function shown(on = page) {
  return on.evaluate(`sulamPage.settled().then(() => {
    const canvas = document.getElementById('picture');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let bits = '';
    for (let i = 0; i < pixels.length; i += 4) bits += pixels[i] === 0 ? '1' : '0';
    return {
      latin: document.getElementById('latin').value,
      readOnly: document.getElementById('latin').readOnly,
      width: canvas.width, height: canvas.height, bits, firstRow: sulamPage.shownRows().firstRow,
      rows: Number(canvas.dataset.rows), dataWidth: Number(canvas.dataset.width),
      cssWidth: canvas.getBoundingClientRect().width,
      tally: document.getElementById('tally').textContent,
      unicode: document.getElementById('unicode').textContent,
      status: document.getElementById('status').textContent,
      statusIsError: document.getElementById('status').classList.contains('error'),
      address: location.href,
    };
  })`);
}

// What the page shows with its frame scrolled to the top: for a text taller than the 16384 rows
// the tool draws.
async function shownAtTop(on = page) {
  await on.evaluate(`document.getElementById('frame').scrollTop = 0`);
  return shown(on);
}

// The bytes the reader sees of the page's text: each character up to U+00FF as itself.
const readerBytes = (text) => [...text].map((c) => (c.charCodeAt(0) <= 0xff ? c : '\x7f')).join('');

// The page's picture (the rows in view), tally and Unicode against the tool's.
function assertShowsAsTool(state, what) {
  const bytes = readerBytes(state.latin);
  const expected = cli.render(bytes, state.width, state.firstRow + state.height).slice(state.firstRow * state.width);
  assert.equal(pictureDifference(state.bits, expected, state.width), '', `${what}: picture`);
  assert.ok(state.bits.includes('1') || bytes.trim() === '', `${what}: the picture is blank`);
  // The document's tally is that of all its lines; its Unicode keeps the lines.
  assert.equal(state.tally, cli.line('tally', bytes.replace(/\n/g, ' ')), `${what}: tally`);
  const finalBreak = bytes.endsWith('\n') ? '\n' : '';  // the tool's last line end is dropped
  assert.equal(state.unicode, cli.line('unicode', bytes) + finalBreak, `${what}: Unicode`);
}

test('the picture, tally and Unicode are the command-line tool\'s, for texts given in the link', async () => {
  const cases = [
    ['', InitialText],
    [link('kitaabun @a kkh 12,345 (bba~) {x} qaala^Q ^N12^R +-/='), null],
    [link(longText(900), 1), null],  // wraps over many lines
    [link('b\u00e9\u20ac\u{1f600}t', 5), null],  // nothing beyond ASCII draws
    [`?text=${encodeURIComponent('baab nuur')}&zoom=3`, 'baab nuur'],  // an old link
    ['#text=', ''],
  ];
  for (const [address, latin] of cases) {
    await open(address);
    if (address === '') {
      const { loadMs, firstPictureAt } = await page.evaluate('sulamPage.timing');
      console.log(`# module loaded in ${loadMs.toFixed(1)} ms; first picture ${firstPictureAt.toFixed(1)} ms after navigation start`);
    }
    const state = await shown();
    if (latin !== null) assert.equal(state.latin, latin, address);
    assertShowsAsTool(state, address || 'the initial text');
    assert.equal(new URL(state.address).hash + new URL(state.address).search, '', 'the text left the address');
  }
  assert.deepEqual(page.consoleErrors, []);
});

test('a link made by Share opens exactly, whatever characters the text holds', async () => {
  const texts = ['a#b+c&d%e f=g?h/i', "bis#####mi ++ && %20 %zz #text=x&zoom=9", 'kitaabun\nqalamun\n\n#'];
  for (const text of texts) {
    await open(link('x'));
    const shared = await page.evaluate(`(() => {
      const input = document.getElementById('latin');
      input.value = ${JSON.stringify(text)};
      input.dispatchEvent(new Event('input'));
      return sulamPage.shareLink();
    })()`);
    assert.ok(shared.startsWith(`${server.url}#text=`), shared);
    await open(new URL(shared).hash);
    assert.equal((await shown()).latin, text);
  }
  // A "+" typed by hand into a link reads as a space, as in any address's parameters.
  await open('#text=a+b');
  assert.equal((await shown()).latin, 'a b');
});

test('a link opened over a kept text keeps that text and offers it back', async () => {
  await open(link('kitaabun\nqalamun'));
  await open(link('baab'), { forget: false });
  let state = await shown();
  assert.equal(state.latin, 'baab');
  assert.match(state.status, /the text you had before is kept/);
  await page.evaluate(`document.getElementById('status-action').click()`);
  state = await shown();
  assert.equal(state.latin, 'kitaabun\nqalamun');
  assertShowsAsTool(state, 'brought back');

  // A link opened on the open page puts its text in, as an edit that Ctrl+Z takes back.
  await page.evaluate(`location.hash = ${JSON.stringify(link('nuur'))}`);
  await page.evaluate(`new Promise((resolve) => {
    const poll = () => (document.getElementById('latin').value === 'nuur' ? resolve() : setTimeout(poll, 10));
    poll();
  })`);
  state = await shown();
  assert.equal(new URL(state.address).hash, '');
  assertShowsAsTool(state, 'a link on the open page');
  await page.press('z', 2);
  assert.equal((await shown()).latin, 'kitaabun\nqalamun');
});

test('the zoom scales the picture by whole pixels and is kept for the next visit', async () => {
  await open(link('baab', 3));
  let state = await shown();
  assert.equal(state.cssWidth, state.width * 3);
  const frameWidth = await page.evaluate(`document.getElementById('frame').clientWidth`);
  assert.equal(state.width, Math.floor(frameWidth / 3), 'the picture fills the frame');
  await page.evaluate(`(() => {
    const zoom = document.getElementById('zoom');
    zoom.value = '6';
    zoom.dispatchEvent(new Event('change'));
  })()`);
  state = await shown();
  assert.equal(state.cssWidth, state.width * 6);
  assert.equal(state.width, Math.floor(frameWidth / 6));
  assertShowsAsTool(state, 'at 6x');
  await open('', { forget: false });
  assert.equal(await page.evaluate(`document.getElementById('zoom').value`), '6');
  assert.equal((await shown()).latin, 'baab');
});

test('a 40-line text is drawn whole: data-rows holds its 40 lines, the frame scrolls over them, Download PNG holds them', async () => {
  const lines = Array.from({ length: 40 }, (_, i) => (i % 5 === 2 ? '' : `kitaabun ${i} qalamun`));
  const text = lines.join('\n');
  await open(link(text, 2));
  let state = await shown();
  const pitch = 30;  // rows from one picture line to the next
  assert.equal(state.rows, 40 * pitch, 'data-rows');
  assert.equal(state.dataWidth, state.width);
  assertShowsAsTool(state, '40 lines, the top');

  // The caret on the last line brings the frame to it.
  await page.evaluate(`(() => {
    const input = document.getElementById('latin');
    input.focus();
    input.setSelectionRange(input.value.length, input.value.length);
    input.dispatchEvent(new KeyboardEvent('keyup'));
  })()`);
  const scrolled = await page.evaluate(`sulamPage.settled().then(() => {
    const frame = document.getElementById('frame');
    return { top: frame.scrollTop, height: frame.clientHeight, total: frame.scrollHeight };
  })`);
  assert.equal(scrolled.total, 40 * pitch * 2, 'the frame scrolls over the whole document');
  assert.equal(scrolled.top + scrolled.height, scrolled.total, 'the last line is in view');

  // A click on the picture puts the caret at the start of the word there: here a line's first.
  const box = await page.evaluate(`(() => {
    const box = document.getElementById('frame').getBoundingClientRect();
    return { right: box.right, top: box.top };
  })()`);
  const clickedRow = scrolled.top / 2 + 40;  // picture rows: 2 screen pixels each
  for (const type of ['mousePressed', 'mouseReleased']) {
    await page.send('Input.dispatchMouseEvent', {
      type, x: box.right - 40, y: box.top + 1 + (clickedRow - scrolled.top / 2) * 2, button: 'left', clickCount: 1,
    });
  }
  const line = Math.floor(clickedRow / pitch);
  const lineStart = lines.slice(0, line).reduce((sum, text) => sum + text.length + 1, 0);
  assert.deepEqual(await page.evaluate(`(() => {
    const input = document.getElementById('latin');
    return [document.activeElement.id, input.selectionStart, input.selectionEnd];
  })()`), ['latin', lineStart, lineStart], `the caret at line ${line + 1}`);

  const png = await downloaded('download-png', 'sulam32.png');
  const saved = await pngBits(`fetch('data:image/png;base64,${png.toString('base64')}').then((response) => response.blob())`);
  assert.deepEqual([saved.width, saved.height], [state.width * 2, 40 * pitch * 2]);
  const expected = cli.render(readerBytes(text), state.width, 40 * pitch);
  assert.equal(pictureDifference(unzoomed(saved, 2), expected, state.width), '', 'the PNG');
  state = await shown();
  assert.equal(state.status, '');
});

// A picture's bits with each zoom x zoom block taken as one pixel (its top left one).
function unzoomed(picture, zoom) {
  let bits = '';
  for (let y = 0; y < picture.height; y += zoom) {
    for (let x = 0; x < picture.width; x += zoom) bits += picture.bits[y * picture.width + x];
  }
  return bits;
}

test('typing redraws on every keystroke', async () => {
  await open('#text=');
  await page.evaluate(`document.getElementById('latin').focus()`);
  let before = await shown();
  for (const key of 'kitaabun') {
    await page.press(key);
    const after = await shown();
    assert.notEqual(after.bits, before.bits, `the picture did not change for "${key}"`);
    before = after;
  }
  await page.press('Backspace');
  await page.press('Enter');
  for (const key of 'baab') await page.press(key);
  const state = await shown();
  assert.equal(state.latin, 'kitaabu\nbaab');
  assertShowsAsTool(state, 'typed');
});

test('typed Arabic is read into transliteration at once, a vowel going on the letter before it', async () => {
  await open('#text=');
  await page.evaluate(`document.getElementById('latin').focus()`);
  const arabic = '\u0628\u0650\u0633\u0652\u0645\u0650';  // bismi, a letter or a mark a key
  for (const key of 'kitaab ') await page.press(key);
  for (const key of arabic) await page.press(key);
  let state = await shown();
  assert.equal(state.latin, `kitaab ${cli.translit(arabic)}`);
  assertShowsAsTool(state, 'typed Arabic');
  for (const key of ' \u0643') await page.press(key);
  state = await shown();
  assert.equal(state.latin, `kitaab ${cli.translit(arabic)} ${cli.translit('\u0643')}`);
  assertShowsAsTool(state, 'typed Arabic after a space');
});

async function paste(text, on = page) {
  await on.evaluate(`(() => {
    const data = new DataTransfer();
    data.setData('text/plain', ${JSON.stringify(text)});
    const input = document.getElementById('latin');
    input.focus();
    input.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
  })()`);
  return shown(on);
}

test('a paste keeps its lines; Arabic becomes transliteration and Latin words stay as typed', async () => {
  await open('#text=');
  const arabic = '\u0628\u0650\u0633\u0652\u0645\u0650 \u0627\u0644\u0644\u0651\u0670\u0647\u0650';
  let state = await paste(arabic);
  assert.equal(state.latin, cli.translit(arabic));
  assert.equal(state.status, 'Arabic read into transliteration');
  assertShowsAsTool(state, 'pasted Arabic');

  await page.evaluate(`document.getElementById('latin').select()`);
  state = await paste('baab\nnuur\r\nbiir\tbait\u00a0yaum\u2028qalamun');
  assert.equal(state.latin, 'baab\nnuur\nbiir bait yaum\nqalamun');

  await page.evaluate(`document.getElementById('latin').select()`);
  state = await paste(`kitaabun ${arabic} qalamun`);
  assert.equal(state.latin, `kitaabun ${cli.translit(arabic)} qalamun`);
  assertShowsAsTool(state, 'a mixed paste');
});

// The shared table of paste cases (tests/data/paste.tests), as the core and the window run it.
function pasteCases() {
  const field = '\\s*("(?:[^"\\\\]|\\\\.)*")\\s*';
  const row = new RegExp(`^${field}\\|${field}\\|${field}$`);
  return fs.readFileSync(path.resolve(__dirname, '../data/paste.tests'), 'utf8').split('\n')
    .filter((line) => line.trim() !== '' && !line.startsWith('#'))
    .map((line) => {
      const found = row.exec(line);
      if (!found) throw new Error(`paste.tests: not a case: ${line}`);
      return found.slice(1).map((text) => JSON.parse(text));
    });
}

test('every case of the shared paste table puts in its text and says its notice', async () => {
  await open('#text=');
  const cases = pasteCases();
  assert.ok(cases.length > 10, 'the table is read');
  for (const [pasted, put, notice] of cases) {
    await page.evaluate(`document.getElementById('latin').select()`);
    const state = await paste(pasted);
    assert.equal(state.latin, put, JSON.stringify(pasted));
    assert.equal(state.status, notice, JSON.stringify(pasted));
  }
});

// Keystrokes at the end of the text, timed: the module's redraw; the key event to the redrawn
// picture (the text box's own editing included); and the work of the frame that shows it: that
// time plus the browser's style, layout and paint after it, not counting the wait for the frame.
// The figures go in the log, not in an assertion.
async function timeKeystrokes(what, count = 21) {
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
  for (let i = 0; i < count; ++i) {
    await page.press(i % 2 ? 'a' : 'b');
    await page.evaluate(`new Promise((resolve) => {
      const poll = () => (window.keystrokes.length > ${i} ? resolve() : setTimeout(poll, 1));
      poll();
    })`);
  }
  const times = await page.evaluate('window.keystrokes');
  const median = (key) => times.map((t) => t[key]).sort((a, b) => a - b)[Math.floor(times.length / 2)];
  const max = (key) => Math.max(...times.map((t) => t[key]));
  console.log(`# keystroke with ${what}, median (max) of ${count} in ms: ` +
    `module redraw ${median('redraw').toFixed(2)} (${max('redraw').toFixed(2)}), ` +
    `key to redrawn picture ${median('redrawn').toFixed(2)} (${max('redrawn').toFixed(2)}), ` +
    `work of the frame that shows it ${median('frame').toFixed(2)} (${max('frame').toFixed(2)})`);
}

test('a 100 KB paste is kept whole, drawn, tallied and kept over a reload; the keystrokes after it are timed', async () => {
  await open('#text=');
  const big = longText(100 * 1024);
  const state = await paste(big);
  assert.equal(state.latin.length, big.length);
  assert.ok(state.latin === big, 'the pasted text changed');
  assertShowsAsTool(await shownAtTop(), '100 KB');
  const Keystrokes = 21;
  await timeKeystrokes('100 KB in one line', Keystrokes);
  const after = await shown();
  assert.equal(after.latin.length, big.length + Keystrokes);
  // The caret's word is on the line's last picture line, and the frame shows it.
  const inView = await page.evaluate(`(() => {
    const frame = document.getElementById('frame');
    const rows = Number(document.getElementById('picture').dataset.rows);
    const perRow = Number(document.getElementById('zoom').value) / (window.devicePixelRatio || 1);
    return (rows - 30) * perRow >= frame.scrollTop && rows * perRow <= frame.scrollTop + frame.clientHeight;
  })()`);
  assert.ok(inView, 'the frame follows the caret to the last picture line of a long line');
  assertShowsAsTool(await shownAtTop(), '100 KB and typed');

  await open('', { forget: false });  // a reload: the text comes back from storage
  const reloaded = await shown();
  assert.ok(reloaded.latin === after.latin, `${reloaded.latin.length} characters after the reload`);

  // The same 100 KB in lines of about 80 characters: an edit reads and measures one line.
  const lines = big.replace(/(.{70,80}?) /g, '$1\n');
  await open('#text=');
  await paste(lines);
  await timeKeystrokes('100 KB in lines of 80 characters');
  assertShowsAsTool(await shownAtTop(), '100 KB of lines, typed');
});

test('keys typed while the module is held back are kept and drawn when it arrives', async () => {
  await page.navigate('about:blank');
  await clearStorage(page, server.url);
  await page.send('Fetch.enable', { patterns: [{ urlPattern: '*sulam.wasm*', requestStage: 'Request' }] });
  try {
    const held = browser.event('Fetch.requestPaused', page.sessionId);
    await page.navigate(`${server.url}${link('kitaab')}`);
    const { requestId } = await held;
    const before = await page.evaluate(`(() => {
      const input = document.getElementById('latin');
      input.focus();
      input.setSelectionRange(input.value.length, input.value.length);
      return { latin: input.value, readOnly: input.readOnly, status: document.getElementById('status').textContent };
    })()`);
    assert.deepEqual(before, { latin: 'kitaab', readOnly: false, status: 'Loading the program…' });
    for (const key of 'un qalam') await page.press(key);
    await page.send('Fetch.continueRequest', { requestId });
    await waitUntilReady();
  } finally {
    await page.send('Fetch.disable');
  }
  const state = await shown();
  assert.equal(state.latin, 'kitaabun qalam');
  assertShowsAsTool(state, 'typed while loading');
});

test('a long paste over typed text is taken back with Ctrl+Z and put again with Ctrl+Shift+Z', async () => {
  const Ctrl = 2;
  const Shift = 8;
  await open('#text=');
  await page.evaluate(`document.getElementById('latin').focus()`);
  for (const key of 'kitaabun') await page.press(key);
  const typed = await shown();
  await page.evaluate(`document.getElementById('latin').select()`);
  const big = longText(10 * 1024);  // too long for the browser's own undoable insertion
  await paste(big);
  await page.press('d');
  const selection = `(() => { const input = document.getElementById('latin');
    return [input.selectionStart, input.selectionEnd]; })()`;

  await page.press('z', Ctrl);  // the browser's own step: the typed "d"
  assert.ok((await shown()).latin === big, 'the typed "d" is not undone');
  await page.press('z', Ctrl);  // the page's: the paste
  let state = await shown();
  assert.ok(state.latin === 'kitaabun', 'the typed text is not back');
  assert.deepEqual(await page.evaluate(selection), [0, 8], 'the selection the paste replaced');
  assert.equal(state.bits, typed.bits, 'the picture is redrawn');
  assertShowsAsTool(state, 'undone');

  // The browser's steps from before the page put the text back no longer fit it: not let run,
  // Ctrl+Z changes nothing more and Ctrl+Y puts no stray characters in.
  await page.press('z', Ctrl);
  assert.equal((await shown()).latin, 'kitaabun');
  await page.press('z', Ctrl | Shift);
  assert.ok((await shown()).latin === big, 'the paste is not redone');
  assert.deepEqual(await page.evaluate(selection), [big.length, big.length]);
  await page.press('y', Ctrl);
  state = await shown();
  assert.ok(state.latin === big, `the text changed: ${state.latin.length} characters, not ${big.length}`);
  assertShowsAsTool(state, 'redone');
  assert.deepEqual(page.consoleErrors, []);
});

test('the page works with the keyboard alone: Tab to the rewrite command, Enter runs it', async () => {
  await open(link(`${InitialText}\nkitab`));
  await page.evaluate(`document.getElementById('latin').focus()`);
  const order = [];
  for (let i = 0; i < 10; ++i) {
    await page.press('Tab');
    order.push(await page.evaluate('document.activeElement.id'));
  }
  assert.deepEqual(order, ['zoom', 'copy-unicode', 'copy-picture', 'download-png', 'download-svg',
    'download-text', 'print', 'share', 'rewrite', 'open-file']);
  await page.evaluate(`document.getElementById('rewrite').focus()`);
  await page.press('Enter');
  const state = await shown();
  assert.equal(state.latin, `${cli.line('latin', InitialText)}\n${cli.line('latin', 'kitab')}`);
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

// Runs a command from the keyboard; with `says`, waits until the status line matches it.
async function run(button, says = null) {
  await page.evaluate(`document.getElementById('${button}').focus()`);
  await page.press('Enter');
  if (says) {
    await page.evaluate(`new Promise((resolve) => {
      const poll = () => (${says}.test(document.getElementById('status').textContent) ? resolve() : setTimeout(poll, 10));
      poll();
    })`);
  }
}

// The file a button downloads.
async function downloaded(button, name) {
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'sulam-downloads-'));
  try {
    await browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
    const done = browser.event('Browser.downloadProgress', undefined, (progress) => progress.state === 'completed');
    await run(button);
    await done;
    assert.deepEqual(fs.readdirSync(downloads), [name]);
    return fs.readFileSync(path.join(downloads, name));
  } finally {
    fs.rmSync(downloads, { recursive: true, force: true });
  }
}

test('Copy Unicode, Copy Picture and the downloads give the text and the picture as drawn', async () => {
  const text = 'qaala^Q kitaabun\n\nbaab';
  await open(link(text, 1));
  await browser.send('Browser.grantPermissions', {
    origin: new URL(server.url).origin, permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'],
  });
  const state = await shown();
  const expected = cli.render(readerBytes(text), state.width, state.rows);

  await run('copy-unicode', /copied/);
  assert.equal(await page.evaluate('navigator.clipboard.readText()'), state.unicode);

  await run('copy-picture', /copied/);
  const copied = await pngBits(`navigator.clipboard.read().then((items) => items[0].getType('image/png'))`);
  assert.deepEqual([copied.width, copied.height], [state.width, state.rows]);
  assert.equal(pictureDifference(copied.bits, expected, state.width), '', 'copied picture');

  const png = await downloaded('download-png', 'sulam32.png');
  const saved = await pngBits(`fetch('data:image/png;base64,${png.toString('base64')}').then((response) => response.blob())`);
  assert.equal(pictureDifference(saved.bits, expected, state.width), '', 'downloaded picture');

  const svg = (await downloaded('download-svg', 'sulam32.svg')).toString('utf8');
  const drawnSvg = await pngBits(`(async () => {
    const image = new Image();
    image.src = 'data:image/svg+xml;base64,${Buffer.from(svg).toString('base64')}';
    await image.decode();
    return createImageBitmap(image);
  })()`);
  assert.deepEqual([drawnSvg.width, drawnSvg.height], [state.width, state.rows]);
  assert.equal(pictureDifference(drawnSvg.bits, expected, state.width), '', 'the SVG');

  const unicode = (await downloaded('download-text', 'sulam32.txt')).toString('utf8');
  assert.equal(unicode, `${state.unicode}\n`);
});

// Each choice beside the Unicode text, alone, as `sulam unicode` writes it; and each is kept.
test('the Unicode text is written as the choices beside it say, and the choices are kept', async () => {
  const text = 'kitaabun 12,345 3.14\n[^@l]rrahma^#aAni baab 7';
  await open(link(text));
  const choose = (id, value) => page.evaluate(`(() => {
    const select = document.getElementById('${id}');
    select.value = '${value}';
    select.dispatchEvent(new Event('change'));
  })()`);
  const rows = [
    ['digits', 'european', '--digits=european'], ['digits', 'persian', '--digits=persian'],
    ['digits', 'arabic', '--digits=arabic'], ['quranic', 'a', '--quranic=a'],
    ['quranic', 'b', '--quranic=b'], ['quranic', 'off', '--digits=arabic'],
    ['marks', 'light', '--marks=light'], ['marks', 'none', '--marks=none'],
    ['marks', 'full', '--marks=full'],
  ];
  for (const [id, value, option] of rows) {
    await choose(id, value);
    const expected = cli.run(['unicode', option], text).toString('utf8').replace(/\n$/, '');
    assert.equal((await shown()).unicode, expected, `${id} ${value}`);
  }
  await choose('quranic', 'b');
  await choose('digits', 'persian');
  await choose('marks', 'none');
  const expected = cli.run(['unicode', '--quranic=b', '--digits=persian', '--marks=none'], text)
    .toString('utf8');
  assert.equal((await downloaded('download-text', 'sulam32.txt')).toString('utf8'), expected);
  await open('', { forget: false });
  assert.deepEqual(await page.evaluate(`['quranic', 'digits', 'marks']
    .map((id) => document.getElementById(id).value)`), ['b', 'persian', 'none']);
});

test('Share copies a link, and for a text too long for one says so and offers a download', async () => {
  await open(link('kitaabun'));
  await browser.send('Browser.grantPermissions', {
    origin: new URL(server.url).origin, permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'],
  });
  await run('share', /copied/);
  assert.equal(await page.evaluate('navigator.clipboard.readText()'), `${server.url}#text=kitaabun&zoom=2`);
  await paste(longText(9000));
  await run('share', /too long/);
  const state = await shown();
  assert.match(state.status, /too long for a link/);
  const latin = await downloaded('status-action', 'sulam32.latin.txt');
  assert.ok(latin.toString('utf8') === state.latin, 'the downloaded transliteration');
});

test('a text file opened by the file input replaces the text, its lines and its Arabic read', async () => {
  await open(link('baab'));
  const file = path.join(os.tmpdir(), `sulam-open-${process.pid}.txt`);
  fs.writeFileSync(file, 'kitaabun\n\u0628\u0650\u0633\u0652\u0645\u0650 qalamun\r\n\nnuur\n');
  try {
    const { root } = await page.send('DOM.getDocument', { depth: 0 });
    const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#open-file' });
    await page.send('DOM.setFileInputFiles', { nodeId, files: [file] });
    await page.evaluate(`new Promise((resolve) => {
      const poll = () => (/^Opened/.test(document.getElementById('status').textContent) ? resolve() : setTimeout(poll, 10));
      poll();
    })`);
  } finally {
    fs.rmSync(file, { force: true });
  }
  const state = await shown();
  assert.equal(state.latin, `kitaabun\n${cli.translit('\u0628\u0650\u0633\u0652\u0645\u0650')} qalamun\n\nnuur\n`);
  assert.match(state.status, /^Opened sulam-open-\d+\.txt: 4 lines/);
  assertShowsAsTool(state, 'opened');
});

test('printing lays the whole document out as wide as a page, in pictures of whole lines', async () => {
  const text = Array.from({ length: 120 }, (_, i) => (i % 7 === 3 ? longText(400) : `kitaabun ${i}`)).join('\n');
  await open(link(text, 3));
  const printed = await page.evaluate(`(() => {
    window.dispatchEvent(new Event('beforeprint'));
    return [...document.querySelectorAll('#print-pages canvas')].map((sheet) => {
      const pixels = sheet.getContext('2d').getImageData(0, 0, sheet.width, sheet.height).data;
      let bits = '';
      for (let i = 0; i < pixels.length; i += 4) bits += pixels[i] === 0 ? '1' : '0';
      return { width: sheet.width, height: sheet.height, cssWidth: sheet.style.width, bits };
    });
  })()`);
  assert.ok(printed.length > 1, 'one picture for a long document');
  const width = printed[0].width;
  assert.equal(width, Math.floor(680 / 3));
  for (const sheet of printed) {
    assert.equal(sheet.height % 30, 0, 'whole picture lines');
    assert.ok(sheet.height * 3 <= 900, 'no taller than a page');
    assert.equal(sheet.cssWidth, `${width * 3}px`, 'at the zoom');
  }
  const rows = printed.reduce((sum, sheet) => sum + sheet.height, 0);
  const expected = cli.render(readerBytes(text), width, rows);
  assert.equal(pictureDifference(printed.map((sheet) => sheet.bits).join(''), expected, width), '', 'the pictures, one under the other');
  assert.equal(cli.render(readerBytes(text), width, rows + 60).slice(rows * width).includes('1'), false, 'nothing left out');
});

test('the controls, the picture, the tally and the Unicode text have names; the summary is spoken', async () => {
  await open(link('kitaabun'));
  await page.send('Accessibility.enable');
  const { root } = await page.send('DOM.getDocument', { depth: 0 });
  const nodeOf = async (selector) => {
    const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector });
    const { nodes } = await page.send('Accessibility.getPartialAXTree', { nodeId, fetchRelatives: false });
    return nodes[0];
  };
  const state = await shown();
  const picture = await nodeOf('#picture');
  assert.equal(picture.name.value, 'Arabic picture of the text');
  assert.equal(picture.description?.value, state.unicode);
  assert.equal((await nodeOf('#tally')).name.value, 'Abjad tally');
  assert.equal((await nodeOf('#unicode')).name.value, 'Unicode');
  for (const control of ['#latin', '#zoom', '#copy-unicode', '#copy-picture', '#download-png',
    '#download-svg', '#download-text', '#print', '#share', '#rewrite', '#open-file']) {
    assert.notEqual((await nodeOf(control)).name?.value ?? '', '', control);
  }
  const summary = await page.evaluate(`new Promise((resolve) => {
    const node = document.getElementById('summary');
    const poll = () => (node.textContent ? resolve({ text: node.textContent, live: node.getAttribute('aria-live') })
      : setTimeout(poll, 20));
    poll();
  })`);
  assert.deepEqual(summary, { text: '5 letters counted, sum 473', live: 'polite' });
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
  assert.equal(await page.evaluate(`document.querySelectorAll('#reference-tables .sample:not([dir=rtl])').length`), 0);
});

test('a module that cannot be loaded is said in a sentence; the text stays, read-only', async () => {
  const broken = fs.mkdtempSync(path.join(os.tmpdir(), 'sulam-broken-site-'));
  for (const file of ['index.html', 'page.js', 'page.css', 'sulam.js']) {
    fs.copyFileSync(path.join(siteDir, file), path.join(broken, file));
  }
  const brokenServer = await serve(broken);
  try {
    const cases = [
      [`${brokenServer.url}${link('kitaabun')}`, /^The program file sulam\.wasm could not be loaded \(the server answered 404\)/],
      [`${pathToFileURL(path.join(siteDir, 'index.html')).href}${link('kitaabun')}`, /^This page was opened from the disk/],
    ];
    for (const [url, sentence] of cases) {
      await page.navigate('about:blank');
      await page.navigate(url);
      await waitUntilReady();
      const state = await page.evaluate(`({
        latin: document.getElementById('latin').value,
        readOnly: document.getElementById('latin').readOnly,
        status: document.getElementById('status').textContent,
        error: document.getElementById('status').classList.contains('error'),
        disabled: document.getElementById('copy-picture').disabled,
      })`);
      assert.match(state.status, sentence);
      assert.ok(state.error && state.disabled && state.readOnly, url);
      assert.equal(state.latin, 'kitaabun');
    }
  } finally {
    await brokenServer.stop();
    fs.rmSync(broken, { recursive: true, force: true });
  }
});

test('after one visit the page opens and works with the server stopped (service worker)', async () => {
  const own = await serve(siteDir);
  const { browser: offlineBrowser, page: offline } = await Browser.launch();
  let stopped = false;
  try {
    await open(link('kitaabun'), { on: offline, url: own.url });
    await offline.evaluate(`navigator.serviceWorker.ready.then(() => new Promise((resolve) => {
      const poll = () => (navigator.serviceWorker.controller ? resolve() : setTimeout(poll, 20));
      poll();
    }))`);
    // Every file of the page has gone through the worker once it controls the page.
    await open('', { on: offline, url: own.url, forget: false });
    await own.stop();
    stopped = true;
    await open('', { on: offline, url: own.url, forget: false });
    const state = await shown(offline);
    assert.equal(state.statusIsError, false, state.status);
    assert.equal(state.latin, 'kitaabun');
    assertShowsAsTool(state, 'offline');
    await offline.evaluate(`(() => {
      const input = document.getElementById('latin');
      input.focus();
      input.setSelectionRange(input.value.length, input.value.length);
    })()`);
    for (const key of ' baab') await offline.press(key);
    assertShowsAsTool(await shown(offline), 'typed offline');
  } finally {
    await offlineBrowser.close();
    if (!stopped) await own.stop();
  }
});
