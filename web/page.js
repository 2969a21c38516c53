// The page: the document typed as transliteration, its picture drawn by the module over the part
// of the frame in view, the tally and the Unicode text, and the commands. Everything the program
// computes comes from the module (sulam.js and sulam.wasm); this file only moves text and pixels
// between it and the page, and keeps the text (localStorage) so that nothing typed is lost.
'use strict';

const sulamPage = (() => {
  // The module beside sulam.js, or '' for a build that holds it inside sulam.js (set by the build).
  const ModuleFile = '@SULAM_WEB_MODULE_FILE@';
  const DefaultText = 'bis#####mi [@l]llaAHi [@l]rrahmaAni [@l]rrahii#####mi';
  const Stored = {
    text: 'sulam32.text', zoom: 'sulam32.zoom', digits: 'sulam32.digits',
    quranic: 'sulam32.quranic', marks: 'sulam32.marks',
    before: 'sulam32.before-link',  // the kept text a link's text took the place of
  };
  // The choices of how the Unicode text is written: each a select beside it, filled from the
  // module's list of that name (hidden while the module offers none), kept under Stored[id].
  const UnicodeChoices = [
    { id: 'quranic', list: 'QuranicConventions' },
    { id: 'digits', list: 'DigitSets' },
    { id: 'marks', list: 'Vocalisations' },
  ];
  const DefaultRows = 174;  // the frame's height as the window's picture was designed
  const MaxZoom = 8;
  const MaxPictureSide = 16384;  // rows or columns of one exported picture, as `sulam render`
  const LinkLimit = 8000;  // characters of text that a shared link holds
  const LongText = 8000;   // longer texts show their tally list and Unicode when typing pauses
  const TypingPause = 250;
  const SummaryPause = 1000;  // the spoken summary waits for a longer pause
  // Letters, digits and marks of Arabic (presentation forms included; the vowel marks are of the
  // script Inherited).
  const ArabicCharacter = /[\p{Script=Arabic}\u064b-\u065f\u0670]/u;
  const ArabicRunEnd = /[\p{Script=Arabic}\u064b-\u065f\u0670]+$/u;

  const element = (id) => document.getElementById(id);
  let latin = null;
  let zoom = 2;
  let zoomAsked = false;  // by the link, the control or the last visit
  let keptBeforeLink = false;  // a link's text took the place of a kept one
  const timing = { lastRedrawMs: 0, redraws: 0 };

  // ---- Kept text: localStorage, never only the address ----

  function storage() {
    try {
      return window.localStorage;
    } catch (error) {
      return null;  // storage turned off for this page
    }
  }

  function stored(key) {
    try {
      return storage()?.getItem(key) ?? null;
    } catch (error) {
      return null;
    }
  }

  let saveTimer = 0;
  let saveFailed = false;
  function saveNow() {
    clearTimeout(saveTimer);
    saveTimer = 0;
    const store = storage();
    if (!store || !latin) return;
    try {
      store.setItem(Stored.text, latin.value);
      if (zoomAsked) store.setItem(Stored.zoom, String(zoom));
      if (saveFailed) say('');
      saveFailed = false;
    } catch (error) {
      saveFailed = true;
      say('The browser would not keep this text for the next visit (its storage is full or ' +
          'turned off): use Download Text to keep it.', true);
    }
  }

  function saveSoon() {
    clearTimeout(saveTimer);
    saveTimer = setTimeout(saveNow, latin.value.length > LongText ? 4 * TypingPause : TypingPause);
  }

  // A link: #text=...&zoom=N, which no server sees; old links had ?text= and ?zoom=. A hand-typed
  // "+" reads as a space, as URLSearchParams reads it; links made by Share encode it.
  function linkOf(address) {
    const fragment = new URLSearchParams(address.hash.replace(/^#/, ''));
    const query = new URLSearchParams(address.search);
    const from = fragment.has('text') || fragment.has('zoom') ? fragment : query;
    return { text: from.get('text'), zoom: Number.parseInt(from.get('zoom') ?? '', 10) };
  }

  function zoomOrNull(value) {
    return Number.isInteger(value) && value >= 1 && value <= MaxZoom ? value : null;
  }

  function defaultZoom() {
    return Math.min(MaxZoom, Math.max(1, Math.round(2 * (window.devicePixelRatio || 1))));
  }

  // Called by the page right after the input is parsed, before anything is painted: the link's
  // text, else the text kept from the last visit, else the initial text. The text then leaves the
  // address, so that a reload shows what was typed since, from storage.
  function fill() {
    performance.mark('sulam:fill');
    latin = element('latin');
    const link = linkOf(location);
    const kept = stored(Stored.text);
    const text = link.text ?? kept;
    if (text !== null) latin.value = text;
    if (link.text !== null && kept !== null && kept !== link.text && kept !== DefaultText) {
      // Not lost: kept apart, and offered back once the page has started.
      try {
        storage().setItem(Stored.before, kept);
        keptBeforeLink = true;
      } catch (error) {
        keptBeforeLink = false;
      }
    }
    const asked = zoomOrNull(link.zoom) ?? zoomOrNull(Number.parseInt(stored(Stored.zoom) ?? '', 10));
    zoomAsked = asked !== null;
    zoom = asked ?? defaultZoom();
    if (link.text !== null || Number.isInteger(link.zoom)) {
      try {
        history.replaceState(null, '', location.pathname);
        saveNow();
      } catch (error) {
        // a page opened from the disk in some browsers: the address stays
      }
    }
    // Kept from the first key, whether or not the program loads.
    latin.addEventListener('input', saveSoon);
    window.addEventListener('pagehide', saveNow);
  }

  // ---- Messages ----

  function say(text, isError = false, action = null) {
    const status = element('status');
    if (!status) return;  // not yet parsed (fill runs before it)
    status.textContent = text;
    status.classList.toggle('error', isError);
    if (action) {
      const button = document.createElement('button');
      button.type = 'button';
      button.id = 'status-action';
      button.textContent = action.label;
      button.addEventListener('click', action.run);
      status.append(' ', button);
    }
  }

  const commandIds = ['copy-unicode', 'copy-picture', 'download-png', 'download-svg',
    'download-text', 'print', 'share', 'rewrite'];

  // Loading failed: the input keeps its text (and storage) but is made read-only, since nothing
  // it holds can be drawn; the sentence says what went wrong and what can help.
  function failed(sentence) {
    program = null;
    commandIds.forEach((id) => { element(id).disabled = true; });
    latin.readOnly = true;
    say(sentence, true);
  }

  // ---- The module ----

  let program = null;  // { view, document } once loaded

  function moduleFailure(error) {
    if (location.protocol === 'file:' && ModuleFile) {
      return 'This page was opened from the disk, where the browser does not let it load its ' +
        'program (sulam.wasm). Serve the folder (bash tools/setup.sh web), or build the page with ' +
        '-DSULAM_WEB_SINGLE_FILE=ON to open it as a file.';
    }
    if (error && error.httpStatus) {
      return `The program file sulam.wasm could not be loaded (the server answered ${error.httpStatus}). ` +
        'It must be beside index.html.';
    }
    if (!navigator.onLine || error instanceof TypeError) {
      return 'The program could not be fetched: the network or the server is not reachable. ' +
        'Open the page again once it is; after one visit the page also works offline.';
    }
    return 'The program could not be started in this browser. Try a current version of Chromium, ' +
      'Firefox or Safari.';
  }

  // The module streamed and compiled as it arrives, from the moment this script runs in the
  // page's head, while the rest of the page is still read; a server that sends it with another
  // type than application/wasm gets it compiled from its bytes instead.
  async function fetchedModule() {
    const response = await fetch(ModuleFile, { credentials: 'same-origin' });
    if (!response.ok) throw Object.assign(new Error('sulam.wasm'), { httpStatus: response.status });
    return response;
  }

  async function compileModule() {
    if (!ModuleFile || typeof WebAssembly !== 'object' || location.protocol === 'file:') return null;
    try {
      return await WebAssembly.compileStreaming(fetchedModule());
    } catch (error) {
      if (error.httpStatus || !(error instanceof TypeError)) throw error;
      return WebAssembly.compile(await (await fetchedModule()).arrayBuffer());
    }
  }
  const compiling = compileModule();
  compiling.catch(() => {});  // reported when the page starts

  function instantiateWasm(imports, receive) {
    (async () => {
      const compiled = await compiling;
      if (!compiled) throw new Error('no module');
      receive(await WebAssembly.instantiate(compiled, imports), compiled);
    })().catch((error) => loadFailed(error));
    return {};
  }

  let loadFailed = () => {};

  async function loadModule() {
    if (typeof WebAssembly !== 'object') {
      throw new Error('This browser cannot run WebAssembly, which the page needs to draw: use a ' +
        'current version of Chromium, Firefox or Safari.');
    }
    if (typeof createSulam !== 'function') {
      throw new Error('The program file sulam.js could not be loaded. It must be beside index.html.');
    }
    return new Promise((resolve, reject) => {
      loadFailed = (error) => reject(new Error(moduleFailure(error)));
      createSulam({
        ...(ModuleFile ? { instantiateWasm } : {}),
        onAbort: () => reject(new Error('The program stopped while starting: that is a fault of ' +
          'the page, not of the text. Please report it.')),
        print: () => {},
        printErr: () => {},
      }).then(resolve, (error) => reject(new Error(moduleFailure(error))));
    });
  }

  // ---- The picture: the part of the document in the frame ----

  let canvas;
  let frame;
  let spacer;
  let pictureView;
  let context;
  let picture = { width: 1, height: 1, firstRow: 0 };

  function devicePixels() { return window.devicePixelRatio || 1; }
  function cssPerRow() { return zoom / devicePixels(); }

  // The document's width follows the frame, as the window's picture follows the window.
  function columnsOfFrame() {
    return Math.max(1, Math.min(MaxPictureSide, Math.floor(frame.clientWidth / cssPerRow())));
  }

  function layOutFrame() {
    const doc = program.document;
    doc.setWidth(columnsOfFrame());
    const rows = doc.rows();
    canvas.dataset.rows = String(rows);
    canvas.dataset.width = String(doc.width());
    // The view and the spacer under it are together as tall as the document (or the frame).
    pictureView.style.height = `${frame.clientHeight}px`;
    spacer.style.height = `${Math.max(0, rows * cssPerRow() - frame.clientHeight)}px`;
  }

  // Draws the rows in view: from the first, a fraction of a row shifted so that scrolling is smooth.
  function drawVisible() {
    if (!program) return;
    const perRow = cssPerRow();
    const exactRow = frame.scrollTop / perRow;
    const firstRow = Math.floor(exactRow);
    const width = columnsOfFrame();
    const height = Math.max(1, Math.ceil(frame.clientHeight / perRow) + 1);
    const drawn = program.document.draw(width, height, firstRow);
    if (canvas.width !== drawn.width || canvas.height !== drawn.height) {
      canvas.width = drawn.width;
      canvas.height = drawn.height;
      canvas.style.width = `${drawn.width * perRow}px`;
      canvas.style.height = `${drawn.height * perRow}px`;
      layOutFrame();
    }
    canvas.style.transform = `translateY(${-(exactRow - firstRow) * perRow}px)`;
    context.putImageData(new ImageData(drawn.pixels, drawn.width, drawn.height), 0, 0);
    picture = { width: drawn.width, height: drawn.height, firstRow };
  }

  let drawQueued = false;
  function drawSoon() {
    if (drawQueued) return;
    drawQueued = true;
    requestAnimationFrame(() => {
      drawQueued = false;
      drawVisible();
    });
  }

  // The frame follows the caret: the picture line of the word being edited in view.
  function followCaret() {
    if (!program || document.activeElement !== latin) return;
    const doc = program.document;
    const caret = latin.selectionEnd;
    const lineStart = latin.value.lastIndexOf('\n', caret - 1) + 1;
    let line = 0;
    for (let at = latin.value.indexOf('\n'); at >= 0 && at < lineStart; at = latin.value.indexOf('\n', at + 1)) line += 1;
    const top = doc.rowOf(line, caret - lineStart) * cssPerRow();
    const bottom = top + doc.linePitch() * cssPerRow();
    const seen = frame.clientHeight;
    if (top < frame.scrollTop) frame.scrollTop = top;
    else if (bottom > frame.scrollTop + seen) frame.scrollTop = Math.min(top, bottom - seen);
  }

  // A click on the picture puts the caret at the word under it.
  function placeCaretAt(event) {
    if (!program) return;
    const box = frame.getBoundingClientRect();
    const x = Math.floor((event.clientX - box.left - frame.clientLeft) / cssPerRow());
    const row = Math.floor((event.clientY - box.top - frame.clientTop + frame.scrollTop) / cssPerRow());
    program.document.setText(latin.value);
    const at = program.document.placeAt(x, row);
    latin.focus({ preventScroll: true });
    latin.setSelectionRange(at, at);
  }

  function redraw() {
    if (!program) return;
    const start = performance.now();
    program.document.setText(latin.value);
    layOutFrame();
    followCaret();
    drawVisible();
    showTallyAndUnicode();
    timing.lastRedrawMs = performance.now() - start;
    timing.redraws += 1;
    if (timing.redraws === 1) {
      timing.firstPictureAt = performance.now();  // since navigation start
      performance.mark('sulam:first-picture');
    }
  }

  function setZoom(value) {
    const firstRow = frame.scrollTop / cssPerRow();
    const rows = frame.clientHeight / cssPerRow();
    zoom = value;
    element('zoom').value = String(zoom);
    // The same rows stay in view: the frame keeps its rows and its first row.
    frame.style.height = `${rows * cssPerRow()}px`;
    layOutFrame();
    frame.scrollTop = firstRow * cssPerRow();
    drawVisible();
  }

  // ---- Tally, Unicode and the spoken summary ----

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
      program.document.setText(latin.value);
      node.data = text();
    }, TypingPause));
  }

  let tallyHead;
  let tallyValues;
  let unicodeText;
  let summaryTimer = 0;

  function unicodeOptions() {
    return Object.fromEntries(UnicodeChoices.map(({ id }) => {
      const select = element(id);
      return [id, select && !select.closest('[hidden]') ? select.value : undefined];
    }));
  }

  // The count and the sum at once, the values and the Unicode (for a long text) when typing pauses.
  function showTallyAndUnicode() {
    const doc = program.document;
    const head = doc.tallyHead();
    tallyHead.data = head;
    showWhenTypingPauses(tallyValues, () => {
      const tally = doc.tally();
      return tally.slice(tally.indexOf('(', 1) + 1);
    });
    showWhenTypingPauses(unicodeText, () => doc.unicode(unicodeOptions()));
    clearTimeout(summaryTimer);
    summaryTimer = setTimeout(() => {
      const [, count, sum] = /^\((\d+)\)(\d+)/.exec(head) ?? [];
      element('summary').textContent = count === undefined ? ''
        : `${count} ${count === '1' ? 'letter' : 'letters'} counted, sum ${sum}`;
    }, SummaryPause);
  }

  // Resolves once the page shows everything about the present text and has kept it (after the
  // next frame, whose scroll events may ask for a redraw).
  function settled() {
    return new Promise((resolve) => requestAnimationFrame(resolve)).then(() => new Promise((resolve) => {
      const check = () => {
        if (later.size > 0 || drawQueued) {
          setTimeout(check, 20);
          return;
        }
        if (saveTimer) saveNow();
        resolve();
      };
      check();
    }));
  }

  // ---- Typed and pasted text ----

  // What a paste, a drop or an opened file puts in the input, as in the window: line and paragraph
  // separators become line breaks, tabs and no-break spaces spaces, Arabic is read into
  // transliteration and Latin words are kept as typed (the core's paste normalisation).
  function pastedText(given) {
    const { text, notice } = program.view.paste(given);
    say(notice);
    return text;
  }

  // The long edits, as the input was before and after each, for the page's own undo and redo. The
  // browser keeps its steps from before a text the page put in, but they no longer fit it: undone
  // they move the caret, redone they put characters in the wrong place. So where the input is as
  // the page put it, the browser's older steps are not let run.
  const KeptLongEdits = 20;
  const longEdits = {
    undo: [], redo: [],
    pageValue: null,   // the input as the page last put it in
    browserRedos: 0,   // the browser's steps undone since then, which it can still redo
  };

  // Inserted where the caret is, as typing would, so that the browser's undo takes it back. A long
  // text goes in with setRangeText instead, which the browser cannot undo (after an insertText of
  // 100 KB, Chromium takes twice as long over every later keystroke: 5-7 ms against 3); the page
  // takes that edit back itself.
  function insertAtCaret(text, start = latin.selectionStart, end = latin.selectionEnd) {
    latin.focus();
    latin.setSelectionRange(start, end);
    if (text.length <= LongText && document.execCommand('insertText', false, text)) return;
    const before = lineState();
    latin.setRangeText(text, start, end, 'end');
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

  // Undoes or redoes the last long edit where the input is as that edit left it (or found it).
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

  // Ctrl+Z, and Ctrl+Shift+Z or Ctrl+Y (Cmd on a Mac); and the browser's Undo and Redo commands.
  function onUndoKey(event) {
    if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
    const key = event.key.toLowerCase();
    if ((key === 'z' || key === 'y') && undoOrRedo(key === 'y' || event.shiftKey)) event.preventDefault();
  }

  // The Arabic last typed, and the transliteration it became: a vowel typed next goes on its
  // letter, so the whole run is read again with it, never the vowel alone (onto a new alif).
  let arabicRun = null;  // { start, latin, arabic }

  function typeArabic(typed, start, end) {
    let arabic = typed;
    const run = arabicRun;
    if (run && start === end && start === run.start + run.latin.length &&
        latin.value.slice(run.start, start) === run.latin) {
      arabic = run.arabic + typed;
      start = run.start;
    }
    const { text } = program.view.paste(arabic);
    insertAtCaret(text, start, end);
    arabicRun = { start, latin: text, arabic };
  }

  function onBeforeInput(event) {
    const redo = event.inputType === 'historyRedo';
    if ((redo || event.inputType === 'historyUndo') && undoOrRedo(redo)) {
      event.preventDefault();
      return;
    }
    if (!program) return;  // while loading the browser types by itself; drawn once loaded
    if (event.inputType === 'insertText' && event.data && ArabicCharacter.test(event.data)) {
      event.preventDefault();
      typeArabic(event.data, latin.selectionStart, latin.selectionEnd);
    } else if (event.inputType === 'insertFromDrop' && event.dataTransfer) {
      const text = event.dataTransfer.getData('text/plain');
      if (text) {
        event.preventDefault();
        const at = latin.selectionStart;
        insertAtCaret(pastedText(text), at, latin.selectionEnd);
      }
    }
  }

  // An input method (a phone's keyboard) puts its Arabic in as it composes; once it is done, the
  // Arabic before the caret is read into transliteration.
  function convertComposedArabic(event) {
    if (event.isComposing || !event.data || !ArabicCharacter.test(event.data)) return false;
    const caret = latin.selectionStart;
    const found = ArabicRunEnd.exec(latin.value.slice(0, caret));
    if (!found) return false;
    typeArabic(found[0], caret - found[0].length, caret);
    return true;
  }

  function onInput(event) {
    countBrowserSteps(event);
    if (event.inputType === 'insertCompositionText' && convertComposedArabic(event)) return;
    try {
      redraw();
    } catch (error) {
      say(`The picture could not be drawn: ${error.message}`, true);
    }
  }

  function onPaste(event) {
    const data = event.clipboardData;
    if (!data || !program) return;  // the browser pastes by itself
    event.preventDefault();
    insertAtCaret(pastedText(data.getData('text/plain')));
  }

  function rewrite() {
    program.document.setText(latin.value);
    const canonical = program.document.latin();
    if (canonical === latin.value) return;  // the same text: nothing to redraw
    insertAtCaret(canonical, 0, latin.value.length);
  }

  // ---- Files: opened, dropped, downloaded ----

  // A text file as the window reads one: UTF-8, UTF-16 with its byte order mark, or else
  // Windows-1256 (the older Arabic code page).
  function decodeFile(bytes) {
    const view = new Uint8Array(bytes);
    if (view[0] === 0xff && view[1] === 0xfe) return new TextDecoder('utf-16le').decode(view.subarray(2));
    if (view[0] === 0xfe && view[1] === 0xff) return new TextDecoder('utf-16be').decode(view.subarray(2));
    try {
      return new TextDecoder('utf-8', { fatal: true }).decode(view);
    } catch (error) {
      return new TextDecoder('windows-1256').decode(view);
    }
  }

  async function openFile(file) {
    if (!file) return;
    const text = pastedText(decodeFile(await file.arrayBuffer()));
    const note = element('status').textContent;
    insertAtCaret(text, 0, latin.value.length);
    latin.setSelectionRange(0, 0);
    frame.scrollTop = 0;
    drawVisible();
    // A final line break ends the last line and begins none.
    const lines = text.split('\n').length - (text === '' || text.endsWith('\n') ? 1 : 0);
    say(`Opened ${file.name}: ${lines} ${lines === 1 ? 'line' : 'lines'}${note ? ` (${note.toLowerCase()})` : ''}.`);
  }

  function download(blob, name) {
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  // The whole document as one picture at the chosen zoom: as many whole lines as 16384 rows hold.
  function wholePicture(format) {
    program.document.setText(latin.value);
    const made = program.document.picture(format, zoom, MaxPictureSide);
    if (made.lines < program.document.lineCount()) {
      say(`The document is ${program.document.rows() * zoom} rows tall at ${zoom}x; one picture ` +
          `holds ${MaxPictureSide}, so it has lines 1 to ${made.lines} of ` +
          `${program.document.lineCount()}. Print gives the whole document.`);
    } else {
      say('');
    }
    return made;
  }

  function pngBlob() {
    return new Blob([wholePicture('png').data], { type: 'image/png' });
  }

  async function copyUnicode() {
    program.document.setText(latin.value);
    const text = program.document.unicode(unicodeOptions());
    try {
      await navigator.clipboard.writeText(text);
      say('Unicode text copied.');
    } catch (error) {
      // Without the clipboard API (an insecure page, an older browser): copy the selection.
      clearTimeout(later.get(unicodeText));  // shown at once, whatever its length
      later.delete(unicodeText);
      unicodeText.data = text;
      const range = document.createRange();
      range.selectNodeContents(element('unicode'));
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
      const blob = pngBlob();
      const note = element('status').textContent;
      await navigator.clipboard.write([new ClipboardItem({ 'image/png': blob })]);
      say(note || 'Picture copied.');
    } catch (error) {
      say(`The browser did not allow copying the picture (${error.message}); use Download PNG.`, true);
    }
  }

  function downloadPng() { download(pngBlob(), 'sulam32.png'); }

  function downloadSvg() {
    download(new Blob([wholePicture('svg').data], { type: 'image/svg+xml' }), 'sulam32.svg');
  }

  function downloadUnicode() {
    program.document.setText(latin.value);
    const text = program.document.unicode(unicodeOptions());
    download(new Blob([text, text.endsWith('\n') || text === '' ? '' : '\n'],
      { type: 'text/plain;charset=utf-8' }), 'sulam32.txt');
    say('Unicode text downloaded.');
  }

  function downloadLatin() {
    download(new Blob([latin.value], { type: 'text/plain;charset=utf-8' }), 'sulam32.latin.txt');
    say('The transliteration is downloaded; Open File reads it back.');
  }

  // A link that opens this text: the text and the zoom in the fragment, every character with a
  // meaning in an address percent-encoded, so that it opens exactly.
  function shareLink() {
    const address = new URL(location.href);
    address.search = '';
    address.hash = `text=${encodeURIComponent(latin.value)}&zoom=${zoom}`;
    return address.href;
  }

  async function share() {
    const length = latin.value.length;
    if (length > LinkLimit) {
      say(`This text is ${length.toLocaleString('en')} characters long, too long for a link ` +
          `(${LinkLimit.toLocaleString('en')} at most): keep it as a file instead.`, false,
          { label: 'Download the transliteration', run: downloadLatin });
      return;
    }
    const link = shareLink();
    try {
      await navigator.clipboard.writeText(link);
      say('A link to this text is copied.');
    } catch (error) {
      say(`The browser did not allow copying; the link is: ${link}`);
    }
  }

  // ---- Print: the whole document, pages broken between lines ----

  // CSS pixels of a printed page's text area, margins left out (A4 and Letter): the document is
  // laid out again as wide as that at the chosen zoom, and cut into pictures of whole lines no
  // taller than a page.
  const PrintPageWidth = 680;
  const PrintPageRows = 900;

  function buildPrintPages() {
    const place = element('print-pages');
    place.replaceChildren();
    if (!program) return;
    const doc = program.document;
    doc.setText(latin.value);
    const columns = Math.max(1, Math.floor(PrintPageWidth / zoom));
    doc.setWidth(columns);
    const rows = doc.rows();
    const most = Math.max(doc.linePitch(), Math.floor(PrintPageRows / zoom / doc.linePitch()) * doc.linePitch());
    const lines = doc.lineCount();
    let line = 0;  // the first line not yet printed whole
    for (let top = 0; top < rows;) {
      // As many whole lines as a page holds; a line taller than a page is cut between its
      // picture lines (top is then a line's top plus whole pages, a multiple of the pitch).
      let next = line;
      while (next < lines && doc.lineTop(next + 1) <= top + most) next += 1;
      let bottom;
      if (next > line) {
        bottom = doc.lineTop(next);
        line = next;
      } else {
        bottom = Math.min(top + most, doc.lineTop(line + 1));
        if (bottom === doc.lineTop(line + 1)) line += 1;
      }
      const drawn = doc.draw(columns, bottom - top, top);
      const sheet = document.createElement('canvas');
      sheet.width = drawn.width;
      sheet.height = drawn.height;
      sheet.style.width = `${drawn.width * zoom}px`;
      sheet.style.height = `${drawn.height * zoom}px`;
      sheet.getContext('2d').putImageData(new ImageData(drawn.pixels, drawn.width, drawn.height), 0, 0);
      place.append(sheet);
      top = bottom;
    }
    doc.setWidth(columnsOfFrame());  // the frame's width again, for the next keystroke
  }

  function print() {
    buildPrintPages();
    window.print();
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

  // ---- The transliteration reference, drawn by the program from its own tables ----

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
      text.dir = 'rtl';
      text.className = 'sample';
      text.textContent = row.unicode;
      const codePoints = row.codePoints ?? [...row.unicode]
        .map((c) => `U+${c.codePointAt(0).toString(16).toUpperCase().padStart(4, '0')}`).join(' ');
      unicode.append(` ${codePoints}`);
      if (row.name) {
        const name = unicode.appendChild(document.createElement('span'));
        name.className = 'name';
        name.textContent = ` ${row.name}`;
      }
    }
    return table;
  }

  function buildReference() {
    const place = element('reference-tables');
    if (place.childElementCount > 0 || !program) return;
    place.append(...program.view.referenceTables().map(({ caption, rows }) => referenceTable(caption, rows)));
  }

  // ---- Start ----

  function connect() {
    latin.addEventListener('input', onInput);
    latin.addEventListener('paste', onPaste);
    latin.addEventListener('keydown', onUndoKey);
    latin.addEventListener('beforeinput', onBeforeInput);
    for (const event of ['keyup', 'click', 'focus']) latin.addEventListener(event, followCaret);
    frame.addEventListener('scroll', drawSoon, { passive: true });
    canvas.addEventListener('click', placeCaretAt);
    element('zoom').addEventListener('change', () => {
      zoomAsked = true;
      setZoom(Number(element('zoom').value));
      saveNow();
    });
    for (const { id } of UnicodeChoices) {
      element(id).addEventListener('change', () => {
        try {
          storage()?.setItem(Stored[id], element(id).value);
        } catch (error) {
          // not kept: the choice holds for this visit
        }
        showTallyAndUnicode();
      });
    }
    const commands = {
      'copy-unicode': copyUnicode, 'copy-picture': copyPicture, 'download-png': downloadPng,
      'download-svg': downloadSvg, 'download-text': downloadUnicode, print, share, rewrite,
    };
    for (const [id, run] of Object.entries(commands)) element(id).addEventListener('click', command(run));
    element('open-file').addEventListener('change', command(async () => {
      await openFile(element('open-file').files[0]);
      element('open-file').value = '';
    }));
    // A file dropped on the input or the picture is opened, as the window opens a dropped file.
    for (const target of [latin, frame]) {
      target.addEventListener('dragover', (event) => {
        if (![...event.dataTransfer.types].includes('Files')) return;
        event.preventDefault();
        frame.classList.add('dropping');
      });
      target.addEventListener('dragleave', () => frame.classList.remove('dropping'));
      target.addEventListener('drop', (event) => {
        frame.classList.remove('dropping');
        if (event.dataTransfer.files.length === 0) return;
        event.preventDefault();
        command(() => openFile(event.dataTransfer.files[0]))();
      });
    }
    window.addEventListener('beforeprint', buildPrintPages);
    window.addEventListener('afterprint', () => element('print-pages').replaceChildren());
    window.addEventListener('hashchange', () => {
      // A link opened on this page: its text replaces the input, as an undoable edit.
      const link = linkOf(location);
      if (link.text === null) return;
      history.replaceState(null, '', location.pathname);
      insertAtCaret(link.text, 0, latin.value.length);
      if (zoomOrNull(link.zoom)) setZoom(link.zoom);
    });
    element('reference').addEventListener('toggle', () => buildReference());
    new ResizeObserver(() => {
      layOutFrame();
      drawVisible();
    }).observe(frame);
  }

  function registerServiceWorker() {
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
    navigator.serviceWorker.register('sw.js').catch(() => {
      // No offline copy (a private window, or a browser that allows none): the page still works.
    });
  }

  async function start() {
    performance.mark('sulam:start');
    canvas = element('picture');
    frame = element('frame');
    spacer = element('spacer');
    pictureView = element("view");
    context = canvas.getContext('2d');
    element('zoom').value = String(zoom);
    frame.style.height = `${DefaultRows * cssPerRow()}px`;
    registerServiceWorker();
    const loadStart = performance.now();
    let module;
    try {
      module = await loadModule();
    } catch (error) {
      failed(error.message);
      return;
    }
    timing.loadMs = performance.now() - loadStart;
    performance.mark('sulam:module');
    program = { view: new module.SulamView(), document: new module.SulamDocument() };
    for (const { id, list } of UnicodeChoices) {
      const choices = module[list];
      if (!choices) continue;
      const select = element(id);
      select.replaceChildren(...choices.map(({ value, label }) => new Option(label, value)));
      select.value = stored(Stored[id]) ?? choices[0].value;
      if (select.selectedIndex < 0) select.selectedIndex = 0;
      select.closest('.choice').hidden = false;
    }
    tallyHead = element('tally').appendChild(document.createTextNode(''));
    tallyValues = element('tally').appendChild(document.createElement('span')).appendChild(document.createTextNode(''));
    unicodeText = element('unicode').appendChild(document.createTextNode(''));
    commandIds.forEach((id) => { element(id).disabled = false; });
    if (!element('status').classList.contains('error')) say('');
    connect();
    redraw();  // with whatever was typed while the program loaded
    if (keptBeforeLink) {
      say('This is the text of the link you opened; the text you had before is kept.', false, {
        label: 'Bring it back',
        run: () => {
          const before = stored(Stored.before);
          if (before !== null) insertAtCaret(before, 0, latin.value.length);
          say('');
        },
      });
    }
    if (element('reference').open) buildReference();
  }

  // What the canvas holds: its size and the document's row at its top.
  const shownRows = () => ({ ...picture });

  return { fill, start, settled, timing, shareLink, shownRows };
})();
