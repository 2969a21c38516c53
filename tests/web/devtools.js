// Headless Chromium driven through the DevTools protocol over a pipe (--remote-debugging-pipe):
// messages are JSON, each ended by a NUL byte, written to the browser's fd 3 and read from its
// fd 4. No WebSocket client and nothing from npm is needed.
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

class Browser {
  static async launch(executable = process.env.CHROMIUM || 'chromium') {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'sulam-chromium-'));
    const args = [
      '--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--disable-extensions', '--mute-audio',
      '--disable-dev-shm-usage',  // containers often have a small /dev/shm
      '--remote-debugging-pipe', `--user-data-dir=${profile}`, '--window-size=1000,800',
    ];
    // Chromium's sandbox refuses to start as root; as any other user it stays on.
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    args.push('about:blank');
    const child = spawn(executable, args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const browser = new Browser(child, profile);
    const page = await browser.firstPage();
    return { browser, page };
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.errors = '';
    let pending = Buffer.alloc(0);
    child.stdio[4].on('data', (chunk) => {
      pending = Buffer.concat([pending, chunk]);
      for (let end = pending.indexOf(0); end >= 0; end = pending.indexOf(0)) {
        this.receive(JSON.parse(pending.subarray(0, end).toString('utf8')));
        pending = pending.subarray(end + 1);
      }
    });
    child.stderr.on('data', (chunk) => { this.errors = (this.errors + chunk).slice(-4000); });
    this.exited = new Promise((resolve) => child.on('exit', resolve));
    this.exited.then(() => {
      for (const { reject } of this.waiting.values()) {
        reject(new Error(`chromium exited; its last messages:\n${this.errors}`));
      }
      this.waiting.clear();
    });
  }

  receive(message) {
    if (message.id !== undefined) {
      const call = this.waiting.get(message.id);
      if (!call) return;
      this.waiting.delete(message.id);
      if (message.error) call.reject(new Error(`${call.method}: ${message.error.message}`));
      else call.resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject, method });
      this.child.stdio[3].write(`${JSON.stringify(message)}\0`);
    });
  }

  // Resolves with the first event of this name (in this session) for which `test` holds.
  event(name, sessionId, test = () => true) {
    return new Promise((resolve) => {
      const listener = (message) => {
        if (message.method === name && message.sessionId === sessionId && test(message.params)) {
          this.listeners.splice(this.listeners.indexOf(listener), 1);
          resolve(message.params);
        }
      };
      this.listeners.push(listener);
    });
  }

  async firstPage() {
    const { targetInfos } = await this.send('Target.getTargets');
    const target = targetInfos.find((info) => info.type === 'page');
    const { sessionId } = await this.send('Target.attachToTarget', { targetId: target.targetId, flatten: true });
    const page = new Page(this, sessionId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    return page;
  }

  async close() {
    try {
      await Promise.race([this.send('Browser.close'), this.exited]);
    } catch (error) {
      // already gone
    }
    const killer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
    await this.exited;
    clearTimeout(killer);
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

const Ctrl = 2;
const Meta = 4;

class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.consoleErrors = [];
    browser.listeners.push((message) => {
      if (message.sessionId !== sessionId) return;
      if (message.method === 'Runtime.exceptionThrown') {
        this.consoleErrors.push(message.params.exceptionDetails.exception?.description
          ?? message.params.exceptionDetails.text);
      }
    });
  }

  send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }

  async navigate(url) {
    const loaded = this.browser.event('Page.loadEventFired', this.sessionId);
    const { errorText } = await this.send('Page.navigate', { url });
    if (errorText) throw new Error(`cannot open ${url}: ${errorText}`);
    await loaded;
  }

  // The value of a JavaScript expression in the page (awaited when it is a promise).
  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', {
      expression, returnByValue: true, awaitPromise: true,
    });
    if (exceptionDetails) {
      throw new Error(`in the page: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    }
    return result.value;
  }

  // A key pressed and released, as the keyboard sends it: `key` is a DOM key name ("b", "Tab",
  // "Enter", "End"); a printable key also types its character, unless Ctrl or Meta is held (a
  // shortcut). `modifiers` is the protocol's: Alt 1, Ctrl 2, Meta 4, Shift 8.
  async press(key, modifiers = 0) {
    const named = {
      Tab: [9, 'Tab'], Enter: [13, 'Enter', '\r'], End: [35, 'End'], Home: [36, 'Home'],
      Backspace: [8, 'Backspace'],
    };
    let params;
    if (named[key]) {
      const [code, name, text] = named[key];
      params = { key: name, code: name, windowsVirtualKeyCode: code, text };
    } else {
      params = { key, text: key, windowsVirtualKeyCode: key.toUpperCase().charCodeAt(0) };
    }
    if (modifiers & (Ctrl | Meta)) params.text = undefined;
    await this.send('Input.dispatchKeyEvent', { type: params.text ? 'keyDown' : 'rawKeyDown', modifiers, ...params });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', modifiers, ...params, text: undefined });
  }
}

module.exports = { Browser };
