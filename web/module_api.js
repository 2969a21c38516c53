// The module's JavaScript face: a SulamDocument holds the page's text as the core's document of
// lines and draws any rows of its picture, gives its tally, Unicode and canonical transliteration
// and its whole picture as PNG or SVG; a SulamView holds one text as letter codes (the paste
// normalisation, the reference and its pictures). Strings go in and out; each object owns every
// buffer it uses in the module's memory, so callers never allocate there.
const utf8Decoder = new TextDecoder();
const utf8Encoder = new TextEncoder();

// What the Latin reader can see of a typed string: each UTF-16 unit up to U+00FF as its own byte
// (Latin-1), every other unit as 0x7F, which no spelling uses, so that it is dropped rather than
// read as some other character.
function readerBytes(text, room) {
  for (let i = 0; i < text.length; ++i) {
    const unit = text.charCodeAt(i);
    room[i] = unit <= 0xff ? unit : 0x7f;
  }
}

class SulamView {
  constructor() {
    this.view = _sulam_view_new();
  }

  delete() {
    _sulam_view_delete(this.view);
    this.view = 0;
  }

  room(size) {
    const at = _sulam_view_input(this.view, size);
    return HEAPU8.subarray(at, at + size);  // after the call: the memory may have grown
  }

  // Reads typed transliteration, as the window's input line does.
  readLatin(text) {
    readerBytes(text, this.room(text.length));
    _sulam_view_read_latin(this.view);
  }

  // Reads Unicode Arabic (pasted text); returns how many characters and bytes were dropped.
  readUnicode(text) {
    const bytes = utf8Encoder.encode(text);
    this.room(bytes.length).set(bytes);
    return _sulam_view_read_unicode(this.view) >>> 0;
  }

  // Takes letter codes (a Uint8Array of pairs) as they stand.
  readCodes(codes) {
    this.room(codes.length).set(codes);
    _sulam_view_take_codes(this.view);
  }

  output(size) {
    const at = _sulam_view_output(this.view);
    return utf8Decoder.decode(HEAPU8.subarray(at, at + size));
  }

  tally() { return this.output(_sulam_view_write_tally(this.view) >>> 0); }

  // The tally's head, "(count)sum=sum(", without decoding the list of values after it.
  tallyHead() {
    const size = _sulam_view_write_tally(this.view) >>> 0;
    const at = _sulam_view_output(this.view);
    const values = HEAPU8.subarray(at, at + size).indexOf(0x28, 1);  // the "(" of "sum("
    return utf8Decoder.decode(HEAPU8.subarray(at, values < 0 ? at + size : at + values + 1));
  }
  unicode() { return this.output(_sulam_view_write_unicode(this.view) >>> 0); }
  latin() { return this.output(_sulam_view_write_latin(this.view) >>> 0); }

  // What a paste puts into the text (sulam::NormalisePastedText): line breaks as LF, tabs and
  // no-break spaces as spaces, Unicode Arabic read into transliteration beside the Latin words of
  // a mixed paste kept as typed. Returns { text, notice }; notice is '' when nothing was read
  // from Arabic.
  paste(given) {
    const bytes = utf8Encoder.encode(given);
    this.room(bytes.length).set(bytes);
    const text = this.output(_sulam_view_paste(this.view) >>> 0);
    const notice = this.output(_sulam_view_write_paste_notice(this.view) >>> 0);
    return { text, notice };
  }

  // The transliteration reference, built by the module from its tables: an array of rows
  // { kind: 'letter'|'mark'|'sign'|'digit', code, spelling, sample, codes, unicode, codePoints,
  // name, abjad, forms }; codes (and each of a letter's four forms, isolated, initial, medial,
  // final, [] where it has none) are letter-code bytes for readCodes() and draw().
  reference() { return JSON.parse(this.output(_sulam_view_write_reference(this.view) >>> 0)); }

  // The highest letter code and sign code there are.
  lastLetterCode() { return _sulam_last_letter_code(); }
  lastSignCode() { return _sulam_last_sign_code(); }

  // The reference tables, from the core's rows (as the window's help shows them): what is typed,
  // its picture, its Unicode with code points and names; and worked examples.
  referenceTables() {
    const kept = (width, height) => {
      const picture = this.draw(width, height);
      return { width: picture.width, height: picture.height, pixels: picture.pixels.slice() };
    };
    const tables = {
      letter: { caption: 'Letters (with nothing after them they carry a sukun)', rows: [] },
      mark: { caption: 'Marks, typed after their letter (here beh, b)', rows: [] },
      sign: { caption: 'Signs', rows: [] },
      digit: { caption: 'Digits', rows: [] },
    };
    for (const row of this.reference()) {
      this.readCodes(Uint8Array.from(row.codes));
      tables[row.kind].rows.push({
        latin: row.spelling === ' ' ? 'space' : row.spelling, unicode: row.unicode,
        codePoints: row.codePoints, name: row.name, picture: kept(row.kind === 'sign' ? 44 : 36, 34),
      });
    }
    const examples = ['baab', 'nuur', 'biir', 'yaum', 'bait', 'bba~', 'kk_h', '[@l]kitaabu', '12,345'].map((text) => {
      this.readLatin(text);
      return { latin: text, unicode: this.unicode(), picture: kept(80, 34) };
    });
    return [tables.letter, tables.mark, tables.sign, tables.digit,
      { caption: 'Long vowels, doubling, tilde, brackets, separator, numbers', rows: examples }];
  }

  // The picture of the text at the given size, as canvas pixels (RGBA). The pixels lie in the
  // module's memory and are good until the next call on this view.
  draw(width, height) {
    const at = _sulam_view_draw(this.view, width, height);
    width = _sulam_view_width(this.view);
    height = _sulam_view_height(this.view);
    return { width, height, pixels: new Uint8ClampedArray(HEAPU8.buffer, at, width * height * 4) };
  }
}

// A document of lines: the text typed (lines split at LF), read line by line; only the lines an
// edit changed are read and measured again. Its picture is as wide as setWidth says and as tall as
// all its lines; any rows of it can be drawn.
class SulamDocument {
  constructor() {
    this.document = _sulam_document_new();
    this.text = '';
  }

  delete() {
    _sulam_document_delete(this.document);
    this.document = 0;
  }

  // The new text; the lines from the first that differs to the last that differs are replaced.
  setText(text) {
    const old = this.text;
    if (old === text) return;
    const shorter = Math.min(old.length, text.length);
    // Compared a block at a time first (the engine compares strings natively), then by character.
    const Block = 2048;
    let start = 0;
    while (start + Block <= shorter && old.slice(start, start + Block) === text.slice(start, start + Block)) start += Block;
    while (start < shorter && old.charCodeAt(start) === text.charCodeAt(start)) ++start;
    let end = 0;  // characters the same at the end, not reaching into the start's
    const sameEnd = (size) => old.slice(old.length - end - size, old.length - end) ===
      text.slice(text.length - end - size, text.length - end);
    while (end + Block <= shorter - start && sameEnd(Block)) end += Block;
    while (end < shorter - start &&
           old.charCodeAt(old.length - 1 - end) === text.charCodeAt(text.length - 1 - end)) ++end;
    const lineStart = start === 0 ? 0 : old.lastIndexOf('\n', start - 1) + 1;
    let first = 0;
    for (let at = old.indexOf('\n'); at >= 0 && at < lineStart; at = old.indexOf('\n', at + 1)) ++first;
    let oldEnd = old.indexOf('\n', old.length - end);
    if (oldEnd < 0) oldEnd = old.length;
    let removed = 1;
    for (let at = old.indexOf('\n', lineStart); at >= 0 && at < oldEnd; at = old.indexOf('\n', at + 1)) ++removed;
    const lines = text.slice(lineStart, oldEnd - old.length + text.length);
    const room = _sulam_document_input(this.document, lines.length);
    readerBytes(lines, HEAPU8.subarray(room, room + lines.length));
    _sulam_document_replace_lines(this.document, first, removed);
    this.text = text;
  }

  setWidth(width) { _sulam_document_set_width(this.document, width); }
  width() { return _sulam_document_width(this.document); }
  lineCount() { return _sulam_document_line_count(this.document) >>> 0; }
  // The first picture row of the line (from 0); of the line after the last, the whole height.
  lineTop(line) { return _sulam_document_line_top(this.document, Math.min(line, this.lineCount())); }
  rows() { return this.lineTop(this.lineCount()); }
  // The top row of the picture line showing the word at character `offset` of the line.
  rowOf(line, offset) { return _sulam_document_row_of(this.document, line, offset); }
  // The character of the text where the word drawn at (x, row) begins, or the nearest one's.
  placeAt(x, row) { return _sulam_document_place_at(this.document, x, row); }
  linePitch() { return _sulam_line_pitch(); }

  // Rows firstRow.. of the picture, height of them, at the document's width, as canvas pixels.
  draw(width, height, firstRow) {
    this.setWidth(width);
    const at = _sulam_document_draw(this.document, height, firstRow);
    width = this.width();
    height = _sulam_document_drawn_height(this.document);
    return { width, height, pixels: new Uint8ClampedArray(HEAPU8.buffer, at, width * height * 4) };
  }

  output(size) {
    const at = _sulam_document_output(this.document);
    return HEAPU8.subarray(at, at + size);
  }

  tally() { return utf8Decoder.decode(this.output(_sulam_document_write_tally(this.document) >>> 0)); }
  // "(count)sum=sum(", at no cost however long the document.
  tallyHead() { return utf8Decoder.decode(this.output(_sulam_document_write_tally_head(this.document) >>> 0)); }
  // options.quranic, options.digits, options.marks: one of the values of QuranicConventions,
  // DigitSets and Vocalisations (the first of each unless said).
  unicode(options = {}) {
    const index = (list, value) => Math.max(0, list.findIndex((choice) => choice.value === value));
    return utf8Decoder.decode(this.output(_sulam_document_write_unicode(this.document,
      index(QuranicConventions, options.quranic), index(DigitSets, options.digits),
      index(Vocalisations, options.marks)) >>> 0));
  }
  latin() { return utf8Decoder.decode(this.output(_sulam_document_write_latin(this.document) >>> 0)); }

  // The whole document as a PNG (bytes) or SVG (text) at zoom, at most maxRows rows: as many
  // whole lines as fit. `lines` says how many it holds.
  picture(format, zoom, maxRows) {
    const size = _sulam_document_write_picture(this.document, format === 'svg' ? 1 : 0, zoom, maxRows) >>> 0;
    const bytes = this.output(size);
    const data = format === 'svg' ? utf8Decoder.decode(bytes) : bytes.slice();
    return { data, lines: _sulam_document_picture_lines(this.document) >>> 0 };
  }
}

// How the Unicode text can be written, each list in the module's order; the values are the
// spellings `sulam unicode` takes (--quranic=a|b, --digits=..., --marks=...).
const QuranicConventions = [
  { value: 'off', label: 'Ordinary spelling' },
  { value: 'a', label: 'Qur\'anic, convention A (\u06e1 sukun)' },
  { value: 'b', label: 'Qur\'anic, convention B (\u0652 sukun)' },
];
const Vocalisations = [
  { value: 'full', label: 'Full vocalisation' },
  { value: 'light', label: 'Light vocalisation' },
  { value: 'none', label: 'No vocalisation' },
];
// The digits the Unicode text can write its numbers in.
const DigitSets = [
  { value: 'arabic', label: 'Arabic-Indic \u0661\u0662\u0663' },
  { value: 'european', label: 'European 123' },
  { value: 'persian', label: 'Persian \u06f1\u06f2\u06f3' },
];

Module['SulamView'] = SulamView;
Module['DigitSets'] = DigitSets;
Module['QuranicConventions'] = QuranicConventions;
Module['Vocalisations'] = Vocalisations;
Module['SulamDocument'] = SulamDocument;
Module['onRuntimeInitialized'] = () => _sulam_start();
