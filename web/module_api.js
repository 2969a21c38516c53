// The module's JavaScript face: one SulamView holds a text as letter codes and turns it into the
// picture, the tally, Unicode or canonical transliteration. Strings go in and out; the view owns
// every buffer in the module's memory, so callers never allocate there.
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

  // The picture of the text at the given size, as canvas pixels (RGBA). The pixels lie in the
  // module's memory and are good until the next call on this view.
  draw(width, height) {
    const at = _sulam_view_draw(this.view, width, height);
    width = _sulam_view_width(this.view);
    height = _sulam_view_height(this.view);
    return { width, height, pixels: new Uint8ClampedArray(HEAPU8.buffer, at, width * height * 4) };
  }
}

Module['SulamView'] = SulamView;
Module['onRuntimeInitialized'] = () => _sulam_start();
