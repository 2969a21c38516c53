// The web module's exported functions under Node: node module_test.js SITE_DIR SULAM_PROGRAM
// Each conversion must give exactly what the command-line tool gives for the same text.
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const fs = require('node:fs');
const { SulamCli, rgbaBits, pictureDifference, longText } = require('./sulam_cli.js');

const [siteDir, sulamProgram] = process.argv.slice(2);
const cli = new SulamCli(sulamProgram);
// The module's bytes are handed over: Node's fetch takes no file names (a single-file build has
// them inside sulam.js).
const wasmFile = path.resolve(siteDir, 'sulam.wasm');
const loading = require(path.resolve(siteDir, 'sulam.js'))(
  fs.existsSync(wasmFile) ? { wasmBinary: fs.readFileSync(wasmFile) } : {});

// Typed texts: letters, marks, long vowels, doubling, tilde, brackets, separator, signs, digits.
const Texts = [
  'bis#####mi [@l]llaAHi [@l]rrahmaAni [@l]rrahii#####mi',
  'kitaabun @a kkh baw 12, 3.14 (bba~) {x} qaala^Q ^N12^R',
  "'alaY @ilaY w`Y` `@ @` sy sh dz ts zh th gh kh",
  '',
  longText(3000),
];

test('tally, Unicode and canonical transliteration are the command-line tool\'s', async () => {
  const module = await loading;
  const view = new module.SulamView();
  for (const text of Texts) {
    view.readLatin(text);
    const tally = cli.line('tally', text);
    assert.equal(view.tally(), tally, text);
    assert.equal(view.tallyHead(), tally.slice(0, tally.indexOf('=sum(') + 5), text);
    assert.equal(view.unicode(), cli.line('unicode', text), text);
    assert.equal(view.latin(), cli.line('latin', text), text);
  }
  view.delete();
});

test('the picture is the one sulam render draws, at any size', async () => {
  const module = await loading;
  const view = new module.SulamView();
  const sizes = [[328, 174], [97, 61], [1, 1], [640, 30]];
  for (const text of Texts) {
    view.readLatin(text);
    for (const [width, height] of sizes) {
      const picture = view.draw(width, height);
      assert.deepEqual([picture.width, picture.height], [width, height]);
      const difference = pictureDifference(rgbaBits(picture.pixels), cli.render(text, width, height), width);
      assert.equal(difference, '', `${text.slice(0, 40)} at ${width} x ${height}`);
    }
  }
  view.delete();
});

test('sizes out of range are held to 1..16384 instead of failing', async () => {
  const module = await loading;
  const view = new module.SulamView();
  view.readLatin('kitaabun');
  for (const [asked, got] of [[[0, -5], [1, 1]], [[20000, 2], [16384, 2]], [[NaN, 3], [1, 3]]]) {
    const picture = view.draw(...asked);
    assert.deepEqual([picture.width, picture.height], got, String(asked));
    assert.equal(picture.pixels.length, got[0] * got[1] * 4);
  }
  view.delete();
});

test('characters beyond Latin-1 are dropped, never read as "?"', async () => {
  const module = await loading;
  const view = new module.SulamView();
  const inkOf = (text) => {
    view.readLatin(text);
    return rgbaBits(view.draw(60, 30).pixels).split('1').length - 1;
  };
  assert.equal(inkOf('\u4e2d\u{1f600}\u0628\u20ac'), 0);
  assert.ok(inkOf('?') > 0);
  view.readLatin('b\u4e2dt');
  assert.equal(view.tally(), cli.line('tally', 'b\x7ft'));
  view.delete();
});

test('pasted Unicode Arabic reads as `sulam translit` reads it, counting what it drops', async () => {
  const module = await loading;
  const view = new module.SulamView();
  const cases = [
    ['\u0628\u0650\u0633\u0652\u0645\u0650 \u0627\u0644\u0644\u0651\u0670\u0647\u0650', 0],
    ['\ufe8d\ufedf\ufef4\ufeee\ufee1 \u0661\u0662', 0],  // presentation forms, digits
    ['abc \u0643\u062a\u0627\u0628 \u{1f600}', 4],
  ];
  for (const [unicode, dropped] of cases) {
    assert.equal(view.readUnicode(unicode), dropped, unicode);
    assert.equal(view.latin(), cli.translit(unicode), unicode);
  }
  view.delete();
});

// tests/data/paste.tests, the cases that the core and the window run too: each line three JSON
// strings (pasted | put in | notice).
function pasteCases() {
  const file = path.resolve(__dirname, '../data/paste.tests');
  return require('node:fs').readFileSync(file, 'utf8').split('\n')
    .map((line, index) => ({ line, number: index + 1 }))
    .filter(({ line }) => line.trim() !== '' && !line.trimStart().startsWith('#'))
    .map(({ line, number }) => {
      const fields = line.match(/"(?:[^"\\]|\\.)*"/g).map((field) => JSON.parse(field));
      assert.equal(fields.length, 3, `paste.tests:${number}`);
      return { number, pasted: fields[0], putIn: fields[1], notice: fields[2] };
    });
}

test('a paste becomes what the core makes of it', async () => {
  const module = await loading;
  const view = new module.SulamView();
  const cases = pasteCases();
  assert.ok(cases.length > 10);
  for (const c of cases) {
    assert.deepEqual(view.paste(c.pasted), { text: c.putIn, notice: c.notice },
      `paste.tests:${c.number}`);
  }
  view.delete();
});

test('the reference rows are the tables\' own, their samples written as the writer writes', async () => {
  const module = await loading;
  const view = new module.SulamView();
  const rows = view.reference();
  const letters = rows.filter((row) => row.kind === 'letter');
  assert.equal(letters.length, view.lastLetterCode());
  assert.deepEqual(letters.find((row) => row.spelling === 'b'), {
    kind: 'letter', code: 8, spelling: 'b', sample: 'b', codes: [0x88, 0xc0], unicode: '\u0628',
    codePoints: 'U+0628', name: 'ARABIC LETTER BEH', abjad: 2,
    forms: [[0x88, 0xc0], [0x88, 0xc0, 0xa5, 0xc0], [0xa5, 0xc0, 0x88, 0xc0, 0xa5, 0xc0],
      [0xa5, 0xc0, 0x88, 0xc0]],
  });
  for (const row of rows.filter((r) => r.kind !== 'letter')) {
    view.readCodes(Uint8Array.from(row.codes));
    assert.equal(view.latin(), row.sample, row.name);
    assert.ok(row.name !== '' && row.unicode !== '', row.sample);
  }
  view.delete();
});

test('any codes, any typed or pasted string, convert and draw without failing', async () => {
  const module = await loading;
  const view = new module.SulamView();
  let seed = 12345;
  const random = () => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed >> 8; };
  // Any UTF-16 units: Latin-1, Arabic, lone surrogates, anything.
  const randomString = () => String.fromCharCode(...Array.from({ length: random() % 41 },
    () => (random() % 3 === 0 ? random() & 0xffff : random() & 0xff)));
  const readers = [
    () => view.readCodes(Uint8Array.from({ length: random() % 41 }, () => random() & 0xff)),
    () => view.readLatin(randomString()),
    () => view.readUnicode(randomString()),
    () => view.readLatin(view.paste(randomString()).text),
  ];
  for (let round = 0; round < 800; ++round) {
    readers[round % 4]();
    assert.equal(typeof view.latin(), 'string');
    assert.equal(typeof view.unicode(), 'string');
    assert.match(view.tally(), /^\(\d+\)\d+=sum\(/);
    assert.equal(view.draw(50, 40).pixels.length, 50 * 40 * 4);
  }
  view.delete();
});

test('views are independent', async () => {
  const module = await loading;
  const [first, second] = [new module.SulamView(), new module.SulamView()];
  first.readLatin('kitaabun');
  second.readLatin('baab');
  assert.equal(first.tally(), cli.line('tally', 'kitaabun'));
  assert.equal(second.tally(), cli.line('tally', 'baab'));
  first.delete();
  second.delete();
});

// A document edited anywhere, a line or many at a time, is the document of its new text read
// afresh: only the lines an edit touched are read again, and they must be the right ones.
test('a document edited piece by piece is the document of its whole new text', async () => {
  const module = await loading;
  const edited = new module.SulamDocument();
  let seed = 7;
  const random = (n) => { seed = (seed * 1103515245 + 12345) % 2147483648; return (seed >> 8) % n; };
  const pieces = ['\n', '\n\n', 'kitaabun', ' ', 'qalamun\nbaab', 'b', 'a', '\r\n', '[@l]', '12,3', ''];
  let text = 'bis#####mi\n\nkitaabun qalamun\nbaab';
  for (let round = 0; round < 300; ++round) {
    const start = random(text.length + 1);
    const end = Math.min(text.length, start + random(12));
    text = text.slice(0, start) + pieces[random(pieces.length)] + text.slice(end);
    edited.setText(text);
    edited.setWidth(round % 50 === 0 ? 40 + random(200) : edited.width());
    const fresh = new module.SulamDocument();
    fresh.setWidth(edited.width());
    fresh.setText(text);
    const what = JSON.stringify(text);
    assert.equal(edited.lineCount(), text.split('\n').length, what);
    assert.equal(edited.rows(), fresh.rows(), what);
    assert.equal(edited.latin(), fresh.latin(), what);
    assert.equal(edited.tally(), fresh.tally(), what);
    const rows = Math.max(1, fresh.rows());
    assert.equal(rgbaBits(edited.draw(edited.width(), rows, 0).pixels), rgbaBits(fresh.draw(fresh.width(), rows, 0).pixels), what);
    fresh.delete();
  }
  edited.delete();
});

test('a document\'s lines, tally and Unicode are the tool\'s, and its picture is drawn from any row', async () => {
  const module = await loading;
  const document = new module.SulamDocument();
  const text = 'kitaabun qalamun\n\nbis#####mi [@l]llaAHi\r\n12,345 baab';
  document.setText(text);
  document.setWidth(120);
  assert.equal(document.unicode(), cli.line('unicode', text).replace(/\r/g, ''));
  assert.equal(document.tally(), cli.line('tally', text.replace(/\r?\n/g, ' ')));
  assert.equal(document.latin(), cli.line('latin', text).replace(/\r/g, ''));
  const whole = rgbaBits(document.draw(120, document.rows(), 0).pixels);
  for (const first of [0, 1, 29, 30, 45, document.rows() - 1]) {
    const part = rgbaBits(document.draw(120, 17, first).pixels);
    const expected = whole.slice(first * 120, (first + 17) * 120).padEnd(17 * 120, '0');
    assert.equal(pictureDifference(part, expected, 120), '', `from row ${first}`);
  }
  document.delete();
});

test('a picture of the whole document holds as many whole lines as its rows allow, at the zoom', async () => {
  const module = await loading;
  const document = new module.SulamDocument();
  document.setWidth(90);
  document.setText(Array.from({ length: 100 }, (_, i) => `kitaabun ${i}`).join('\n'));
  const pngSize = (png) => [png.readUInt32BE(16), png.readUInt32BE(20)];  // IHDR's width, height
  const cases = [  // [zoom, most rows, lines held]
    [1, 16384, 100], [2, 1000, 16], [3, 16384, 100], [8, 16384, 68], [2, 59, 1],
  ];
  for (const [zoom, rows, lines] of cases) {
    const png = document.picture('png', zoom, rows);
    assert.equal(png.lines, lines, `${zoom}x, ${rows} rows`);
    assert.deepEqual(pngSize(Buffer.from(png.data)), [90 * zoom, Math.min(lines * 30, Math.floor(rows / zoom)) * zoom]);
    const svg = document.picture('svg', zoom, rows);
    assert.equal(svg.lines, lines);
    assert.match(svg.data, new RegExp(`^<\\?xml[^]*<svg [^>]*width="${90 * zoom}"`));
  }
  document.delete();
});

test.after(() => cli.remove());
