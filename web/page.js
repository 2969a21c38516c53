// The page: the input line, the picture redrawn from the module on every change, the tally and the
// Unicode text, and the commands. Everything the program computes comes from the module (sulam.js);
// this file only moves text and pixels between it and the page.
'use strict';

const sulamPage = (() => {
  const element = (id) => document.getElementById(id);
  const latin = element('latin');
  const canvas = element('picture');
  const frame = element('frame');
  const zoomControl = element('zoom');
  const tallyLine = element('tally');
  const unicodeLine = element('unicode');
  const statusLine = element('status');
  const commandButtons = ['copy-unicode', 'copy-picture', 'download-png', 'rewrite'].map(element);
  const context = canvas.getContext('2d');

  const DefaultRows = 174;  // the window's picture as designed
  const MaxZoom = 8;
  // Pasted text with an Arabic letter (presentation forms included) is read as Unicode Arabic.
  const ArabicLetter = /(?=\p{Script=Arabic})\p{L}/u;
  const LineBreak = /\r\n|[\n\r\v\f\u0085\u2028\u2029]/g;
  const OtherSpace = /[\t\u00a0\u2007\u202f]/g;  // look like a space, but are not the word break

  let view = null;          // the module's SulamView, once loaded
  let zoom = 2;             // screen pixels per picture pixel, each way
  let zoomFromAddress = false;
  let picture = { width: 328, height: DefaultRows };
  let addressPending = false;
  const timing = { lastRedrawMs: 0, redraws: 0 };

  function say(text, isError = false) {
    statusLine.textContent = text;
    statusLine.classList.toggle('error', isError);
  }

  function failed(reason) {
    view = null;
    commandButtons.forEach((button) => { button.disabled = true; });
    say(`Sulam32 could not start: ${reason}. Reload the page to try again.`, true);
  }

  function devicePixels() { return window.devicePixelRatio || 1; }

  // The picture's size follows the frame, as the window's picture follows the window.
  function pictureSizeOfFrame() {
    const scale = devicePixels() / zoom;
    return {
      width: Math.max(1, Math.floor(frame.clientWidth * scale)),
      height: Math.max(1, Math.floor(frame.clientHeight * scale)),
    };
  }

  // Whole screen pixels per picture pixel, the browser's nearest-neighbour scaling (page.css).
  function placeCanvas() {
    const scale = zoom / devicePixels();
    canvas.style.width = `${canvas.width * scale}px`;
    canvas.style.height = `${canvas.height * scale}px`;
  }

  function redraw() {
    if (!view) return;
    const start = performance.now();
    view.readLatin(latin.value);
    const { width, height, pixels } = view.draw(picture.width, picture.height);
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      placeCanvas();
    }
    context.putImageData(new ImageData(pixels, width, height), 0, 0);
    showTallyAndUnicode();
    timing.lastRedrawMs = performance.now() - start;
    timing.redraws += 1;
    if (timing.redraws === 1) timing.firstPictureAt = performance.now();  // since the page was opened
    followInAddress();
  }

  // The browser lays a long text out again from scratch whenever it changes: for the Unicode of
  // 100 KB that takes it several frames, for the tally's list of values a few milliseconds. Long
  // texts are therefore shown when typing pauses, so that each keystroke still redraws the
  // picture, the count and the sum within its frame.
  const LongText = 8000;
  const TypingPause = 250;
  const later = new Map();  // node -> timer of the text it is still to show
  function showWhenTypingPauses(node, text) {
    clearTimeout(later.get(node));
    later.delete(node);
    if (latin.value.length <= LongText || node.data === '') {
      node.data = text();
      return;
    }
    later.set(node, setTimeout(() => {
      later.delete(node);
      view.readLatin(latin.value);
      node.data = text();
    }, TypingPause));
  }

  // The values in a box of their own (page.css), so that a new count or sum does not make the
  // browser lay out the whole list again.
  const tallyHead = tallyLine.appendChild(document.createTextNode(''));
  const tallyValues = tallyLine.appendChild(document.createElement('span')).appendChild(document.createTextNode(''));
  const unicodeText = unicodeLine.appendChild(document.createTextNode(''));

  // The count and the sum at once, the values and the Unicode (for a long text) when typing pauses.
  function showTallyAndUnicode() {
    const head = view.tallyHead();
    tallyHead.data = head;
    showWhenTypingPauses(tallyValues, () => {
      const tally = view.tally();
      return tally.slice(tally.indexOf('(', 1) + 1);
    });
    showWhenTypingPauses(unicodeText, () => view.unicode());
  }

  // Resolves once the page shows everything about the present text.
  function settled() {
    return new Promise((resolve) => {
      const check = () => (later.size > 0 ? setTimeout(check, 20) : resolve());
      check();
    });
  }

  // The address holds the text and the zoom, so that a link shows the same picture. It is
  // written after the redraw, once for a burst of keystrokes.
  function followInAddress() {
    if (addressPending) return;
    addressPending = true;
    // Writing a long address costs a few milliseconds: for a long text, once typing pauses.
    setTimeout(() => {
      addressPending = false;
      let query = `?text=${encodeURIComponent(latin.value)}`;
      if (zoomFromAddress || zoom !== defaultZoom()) query += `&zoom=${zoom}`;
      try {
        history.replaceState(null, '', query);
      } catch (error) {
        // A file page in some browsers, or an address past the browser's limit: keep the old one.
      }
    }, latin.value.length > LongText ? TypingPause : 0);
  }

  function defaultZoom() { return Math.min(MaxZoom, Math.max(1, Math.round(2 * devicePixels()))); }

  function setZoom(value) {
    const rows = picture.height;
    zoom = value;
    zoomControl.value = String(zoom);
    // Keep the rows and let the width follow the frame.
    frame.style.height = `${(rows * zoom) / devicePixels()}px`;
    resizePicture();
  }

  function resizePicture() {
    const size = pictureSizeOfFrame();
    if (size.width === picture.width && size.height === picture.height && canvas.width === size.width) {
      placeCanvas();
      return;
    }
    picture = size;
    redraw();
  }

  // What a paste puts in the line, as in the window: line breaks and other spaces become plain
  // spaces, so that the words stay apart as they looked; a text with Arabic letters is then read
  // as `sulam translit` reads it and given back in canonical transliteration.
  function pastedText(given) {
    const notes = [];
    const spaced = given.replace(OtherSpace, ' ');
    let text = spaced.replace(LineBreak, ' ');
    if (text !== spaced) notes.push('line breaks became spaces');
    if (ArabicLetter.test(text)) {
      const dropped = view.readUnicode(text);
      text = view.latin();
      notes.push(`Arabic read into transliteration${dropped === 1 ? ', 1 character dropped'
        : dropped > 1 ? `, ${dropped} characters dropped` : ''}`);
    }
    const notice = notes.join('; ');
    say(notice && notice[0].toUpperCase() + notice.slice(1));
    return text;
  }

  // The long edits, as the line was before and after each, for the page's own undo and redo. The
  // browser keeps its steps from before a line the page put in, but they no longer fit it: undone
  // they move the caret, redone they put characters in the wrong place. So where the line is as
  // the page put it, the browser's older steps are not let run.
  const KeptLongEdits = 20;
  const longEdits = {
    undo: [], redo: [],
    pageValue: null,   // the line as the page last put it in
    browserRedos: 0,   // the browser's steps undone since then, which it can still redo
  };

  // Inserted where the caret is, as typing would, so that the browser's undo takes it back. A long
  // text goes in with setRangeText instead, which the browser cannot undo (after an insertText of
  // 100 KB, Chromium takes twice as long over every later keystroke in the line: 5-7 ms against
  // 3); the page takes that edit back itself.
  function insertAtCaret(text) {
    latin.focus();
    if (text.length <= LongText && document.execCommand('insertText', false, text)) return;
    const before = lineState();
    latin.setRangeText(text, latin.selectionStart, latin.selectionEnd, 'end');
    longEdits.undo.push({ before, after: lineState() });
    if (longEdits.undo.length > KeptLongEdits) longEdits.undo.shift();
    longEdits.redo = [];
    putByPage();
    latin.dispatchEvent(new Event('input', { bubbles: true }));
  }

  function lineState() {
    return { value: latin.value, start: latin.selectionStart, end: latin.selectionEnd,
             direction: latin.selectionDirection };
  }

  function putByPage() {
    longEdits.pageValue = latin.value;
    longEdits.browserRedos = 0;
  }

  function countBrowserSteps(event) {
    if (!event.isTrusted) return;  // the page's own
    if (event.inputType === 'historyUndo') longEdits.browserRedos += 1;
    else if (event.inputType === 'historyRedo') longEdits.browserRedos -= 1;
    else longEdits.browserRedos = 0;  // a new edit: the browser forgets what it could redo
  }

  // Undoes or redoes the last long edit where the line is as that edit left it (or found it).
  // Says whether the browser is to be kept from its own step: when the page took one, or when the
  // browser's step would be one of those that no longer fit.
  function undoOrRedo(redo) {
    const [from, to] = redo ? [longEdits.redo, longEdits.undo] : [longEdits.undo, longEdits.redo];
    const edit = from.at(-1);
    if (edit && latin.value === (redo ? edit.before : edit.after).value) {
      to.push(from.pop());
      const state = redo ? edit.after : edit.before;
      latin.value = state.value;
      latin.setSelectionRange(state.start, state.end, state.direction);
      putByPage();
      const inputType = redo ? 'historyRedo' : 'historyUndo';
      latin.dispatchEvent(new InputEvent('input', { bubbles: true, inputType }));
      return true;
    }
    if (longEdits.pageValue === null) return false;
    return redo ? longEdits.browserRedos === 0 : latin.value === longEdits.pageValue;
  }

  // Ctrl+Z, and Ctrl+Shift+Z or Ctrl+Y (Cmd on a Mac); and the browser's Undo and Redo commands
  // from its menus.
  function onUndoKey(event) {
    if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
    const key = event.key.toLowerCase();
    if ((key === 'z' || key === 'y') && undoOrRedo(key === 'y' || event.shiftKey)) event.preventDefault();
  }

  function onHistoryInput(event) {
    const redo = event.inputType === 'historyRedo';
    if ((redo || event.inputType === 'historyUndo') && undoOrRedo(redo)) event.preventDefault();
  }

  function onPaste(event) {
    const data = event.clipboardData;
    if (!data || !view) return;  // the browser pastes by itself
    event.preventDefault();
    insertAtCaret(pastedText(data.getData('text/plain')));
  }

  function rewrite() {
    view.readLatin(latin.value);
    const canonical = view.latin();
    if (canonical === latin.value) return;  // the same text: nothing to redraw
    latin.select();
    insertAtCaret(canonical);
  }

  function pictureBlob() {
    return new Promise((resolve, reject) => {
      canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error('no picture'))), 'image/png');
    });
  }

  async function copyUnicode() {
    view.readLatin(latin.value);
    const text = view.unicode();
    try {
      await navigator.clipboard.writeText(text);
      say('Unicode text copied.');
    } catch (error) {
      // Without the clipboard API (an insecure page, an older browser): copy the selection.
      clearTimeout(later.get(unicodeText));  // shown at once, whatever its length
      later.delete(unicodeText);
      unicodeText.data = text;
      const range = document.createRange();
      range.selectNodeContents(unicodeLine);
      const selection = window.getSelection();
      selection.removeAllRanges();
      selection.addRange(range);
      say(document.execCommand('copy') ? 'Unicode text copied.'
        : 'The browser did not allow copying; the Unicode text is selected, copy it with the keyboard.');
    }
  }

  async function copyPicture() {
    if (!navigator.clipboard || !navigator.clipboard.write || typeof ClipboardItem === 'undefined') {
      say('This browser cannot put pictures on the clipboard; use Download PNG.', true);
      return;
    }
    try {
      await navigator.clipboard.write([new ClipboardItem({ 'image/png': pictureBlob() })]);
      say('Picture copied.');
    } catch (error) {
      say(`The browser did not allow copying the picture (${error.message}); use Download PNG.`, true);
    }
  }

  async function downloadPicture() {
    const url = URL.createObjectURL(await pictureBlob());
    const link = document.createElement('a');
    link.href = url;
    link.download = 'sulam32.png';
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  // A command's failure is reported on the page; the page goes on.
  function command(run) {
    return async () => {
      try {
        await run();
      } catch (error) {
        say(`That did not work: ${error.message}`, true);
      }
    };
  }

  // The reference is drawn by the program from its own tables, through the writer: each letter
  // code, mark code and sign code is written as Latin and as Unicode and drawn.
  // The view's pixels are good until its next call; the reference keeps a copy.
  function keptPicture(width, height) {
    const picture = view.draw(width, height);
    return { ...picture, pixels: picture.pixels.slice() };
  }

  function referenceEntry(codes) {
    view.readCodes(Uint8Array.from(codes));
    return { latin: view.latin(), unicode: view.unicode(), picture: keptPicture(36, 34) };
  }

  function referenceTable(caption, rows) {
    const table = document.createElement('table');
    table.createCaption().textContent = caption;
    const head = table.createTHead().insertRow();
    for (const title of ['Type', 'Drawn', 'Unicode']) {
      const cell = document.createElement('th');
      cell.scope = 'col';
      cell.textContent = title;
      head.append(cell);
    }
    const body = table.createTBody();
    for (const row of rows) {
      const line = body.insertRow();
      const typed = document.createElement('code');
      typed.textContent = row.latin;
      line.insertCell().append(typed);
      const drawn = document.createElement('canvas');
      drawn.width = row.picture.width;
      drawn.height = row.picture.height;
      drawn.style.width = `${2 * row.picture.width}px`;
      drawn.style.height = `${2 * row.picture.height}px`;
      drawn.setAttribute('role', 'img');
      drawn.setAttribute('aria-label', row.unicode);
      drawn.getContext('2d').putImageData(
        new ImageData(row.picture.pixels, row.picture.width, row.picture.height), 0, 0);
      line.insertCell().append(drawn);
      const unicode = line.insertCell();
      const text = unicode.appendChild(document.createElement('span'));
      text.lang = 'ar';
      text.className = 'sample';
      text.textContent = row.unicode;
      unicode.append(` ${[...row.unicode]
        .map((c) => `U+${c.codePointAt(0).toString(16).toUpperCase().padStart(4, '0')}`).join(' ')}`);
    }
    return table;
  }

  const Beh = 0x88;
  const SukunByte = 0xc8;
  const NoMarkByte = 0xc0;
  const DoubledBit = 16;
  const TildeBit = 32;

  function buildReference() {
    const place = element('reference-tables');
    if (place.childElementCount > 0 || !view) return;
    const letters = [];
    for (let code = 1; code <= view.lastLetterCode(); ++code) {
      const spelled = referenceEntry([0x80 | code, SukunByte]);
      const bare = referenceEntry([0x80 | code, NoMarkByte]);
      // What is typed for the letter alone: a letter that stands without a mark outside brackets
      // (the tatweel) is typed bare; any other one is typed as it then reads, with its sukun.
      const typed = bare.latin.startsWith('[') ? spelled.latin : bare.latin;
      letters.push({ latin: typed, unicode: bare.unicode, picture: bare.picture });
    }
    const marks = [];
    const markFields = [1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 1 | DoubledBit, 1 | TildeBit];
    for (const field of markFields) {
      const entry = referenceEntry([Beh, 0xc0 | field]);
      marks.push({ ...entry, unicode: entry.unicode.replace('\u0628', '') });
    }
    const signs = [];
    for (let code = 0; code <= view.lastSignCode(); ++code) {
      const entry = referenceEntry([0x80, 0xc0 | code]);
      if (entry.latin !== '') signs.push(code === 0 ? { ...entry, latin: 'space' } : entry);
    }
    const examples = ['baab', 'nuur', 'biir', 'yaum', 'bait', 'bba~', 'kk_h', '[@l]kitaabu', '12,345'].map((text) => {
      view.readLatin(text);
      return { latin: text, unicode: view.unicode(), picture: keptPicture(80, 34) };
    });
    place.append(
      referenceTable('Letters (with nothing after them they carry a sukun)', letters),
      referenceTable('Marks, typed after their letter (here beh, b)', marks),
      referenceTable('Signs and digits', signs),
      referenceTable('Long vowels, doubling, tilde, brackets, separator, numbers', examples));
  }

  function readAddress() {
    const query = new URLSearchParams(location.search);
    const text = query.get('text');
    if (text !== null) latin.value = text.replace(LineBreak, ' ');
    const asked = Number.parseInt(query.get('zoom') ?? '', 10);
    if (asked >= 1 && asked <= MaxZoom) {
      zoom = asked;
      zoomFromAddress = true;
    } else {
      zoom = defaultZoom();
    }
    zoomControl.value = String(zoom);
    frame.style.height = `${(DefaultRows * zoom) / devicePixels()}px`;
  }

  function connect() {
    latin.addEventListener('input', (event) => {
      countBrowserSteps(event);
      try {
        redraw();
      } catch (error) {
        say(`The picture could not be drawn: ${error.message}`, true);
      }
    });
    latin.addEventListener('paste', onPaste);
    latin.addEventListener('keydown', onUndoKey);
    latin.addEventListener('beforeinput', onHistoryInput);
    zoomControl.addEventListener('change', () => {
      zoomFromAddress = true;
      setZoom(Number(zoomControl.value));
      followInAddress();
    });
    element('copy-unicode').addEventListener('click', command(copyUnicode));
    element('copy-picture').addEventListener('click', command(copyPicture));
    element('download-png').addEventListener('click', command(downloadPicture));
    element('rewrite').addEventListener('click', command(rewrite));
    element('reference').addEventListener('toggle', () => buildReference());
    new ResizeObserver(() => resizePicture()).observe(frame);
  }

  async function start() {
    readAddress();
    if (typeof WebAssembly !== 'object') {
      failed('this browser does not run WebAssembly');
      return;
    }
    if (typeof createSulam !== 'function') {
      failed('the program (sulam.js) could not be loaded');
      return;
    }
    const loadStart = performance.now();
    try {
      const module = await createSulam({
        onAbort: (what) => failed(`the program stopped (${what})`),
      });
      view = new module.SulamView();
    } catch (error) {
      failed(error.message || String(error));
      return;
    }
    timing.loadMs = performance.now() - loadStart;
    commandButtons.forEach((button) => { button.disabled = false; });
    say('');
    picture = pictureSizeOfFrame();
    redraw();
    connect();
    if (element('reference').open) buildReference();
  }

  return { start, failed, settled, timing };
})();
