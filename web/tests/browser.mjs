// A small driver for headless Chromium over its DevTools pipe: open a page, type, press keys,
// click, read the page, and collect every console error, uncaught exception and request to
// another origin, so that a test can fail on any of them.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export class Browser {
  static async launch(program) {
    const profile = mkdtempSync(join(tmpdir(), 'kavrel-page-'));
    const child = spawn(program, ['--headless', '--no-sandbox', '--remote-debugging-pipe',
                                  '--no-first-run', '--disable-gpu', '--disable-extensions',
                                  `--user-data-dir=${profile}`, 'about:blank'],
                        { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] });
    const browser = new Browser(child, profile);
    await browser.send('Target.setDiscoverTargets', { discover: true });
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = new Set();
    let pending = '';
    child.stdio[4].on('data', (data) => {
      pending += data.toString('utf8');
      let end;
      while ((end = pending.indexOf('\0')) >= 0) {
        const message = JSON.parse(pending.slice(0, end));
        pending = pending.slice(end + 1);
        this.receive(message);
      }
    });
  }

  receive(message) {
    if (message.id !== undefined) {
      const { resolve, reject } = this.waiting.get(message.id);
      this.waiting.delete(message.id);
      if (message.error) reject(new Error(`${message.error.message} (${message.error.data ?? ''})`));
      else resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    this.child.stdio[3].write(`${JSON.stringify({ id, method, params, sessionId })}\0`);
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }

  async newPage(url, { width = 1000, height = 800 } = {}) {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, sessionId, targetId);
    await page.setSize(width, height);
    await Promise.all(['Runtime.enable', 'Log.enable', 'Page.enable', 'Network.enable']
      .map((m) => page.send(m)));
    await page.goto(url);
    return page;
  }

  // Where downloads go from now on.
  downloadTo(directory) {
    return this.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: directory });
  }

  async close() {
    await this.send('Browser.close').catch(() => {});
    await new Promise((done) => (this.child.exitCode !== null ? done() : this.child.once('exit', done)));
    rmSync(this.profile, { recursive: true, force: true });
  }
}

export class Page {
  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
    this.problems = [];  // console errors, exceptions, failed or foreign requests
    this.origin = null;
    browser.listeners.add((m) => {
      if (m.sessionId !== sessionId) return;
      const p = m.params;
      if (m.method === 'Runtime.consoleAPICalled' && (p.type === 'error' || p.type === 'assert'))
        this.problems.push(`console.${p.type}: ${p.args.map((a) => a.value ?? a.description).join(' ')}`);
      else if (m.method === 'Runtime.exceptionThrown')
        this.problems.push(`exception: ${p.exceptionDetails.exception?.description ?? p.exceptionDetails.text}`);
      else if (m.method === 'Log.entryAdded' && p.entry.level === 'error')
        this.problems.push(`log: ${p.entry.text} ${p.entry.url ?? ''}`);
      else if (m.method === 'Network.requestWillBeSent') {
        const u = new URL(p.request.url);
        if (this.origin && !['data:', 'blob:'].includes(u.protocol) && u.origin !== this.origin)
          this.problems.push(`request to another origin: ${p.request.url}`);
      } else if (m.method === 'Network.loadingFailed' && !p.canceled)
        this.problems.push(`request failed: ${p.errorText}`);
    });
  }

  send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }

  setSize(width, height) {
    return this.send('Emulation.setDeviceMetricsOverride',
                     { width, height, deviceScaleFactor: 1, mobile: width < 500 });
  }

  // Loads url as a new document, by way of a blank one so that a change of fragment alone
  // loads anew too, and waits for the page to say it is ready.
  async goto(url) {
    this.origin = new URL(url).origin;
    await this.send('Page.navigate', { url: 'about:blank' });
    await this.waitFor("location.href === 'about:blank'");
    await this.send('Page.navigate', { url });
    await this.waitFor('document.documentElement?.dataset.ready !== undefined');
  }

  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate',
      { expression, returnByValue: true, awaitPromise: true });
    if (exceptionDetails)
      throw new Error(`${expression}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    return result.value;
  }

  // Polls an expression until it is true, or fails after the timeout.
  async waitFor(expression, timeout = 10000) {
    const end = Date.now() + timeout;
    for (;;) {
      if (await this.evaluate(`Boolean(${expression})`)) return;
      if (Date.now() > end) throw new Error(`timed out waiting for ${expression}`);
      await new Promise((r) => setTimeout(r, 20));
    }
  }

  async press(key, { code = key, keyCode = 0, text } = {}) {
    const base = { key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode };
    await this.send('Input.dispatchKeyEvent', { type: text ? 'keyDown' : 'rawKeyDown', ...base, text });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...base });
  }

  tab() { return this.press('Tab', { keyCode: 9 }); }
  space() { return this.press(' ', { code: 'Space', keyCode: 32, text: ' ' }); }

  // Replaces an entry's text as a person would: click into it, select all, type.
  async type(selector, text) {
    await this.click(selector);
    await this.evaluate(`document.querySelector(${JSON.stringify(selector)}).select()`);
    if (text === '') await this.press('Backspace', { keyCode: 8 });
    else await this.send('Input.insertText', { text });
  }

  async click(selector) {
    const box = await this.evaluate(`(() => {
      const e = document.querySelector(${JSON.stringify(selector)});
      e.scrollIntoView({ block: 'center' });
      const r = e.getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    })()`);
    for (const type of ['mousePressed', 'mouseReleased'])
      await this.send('Input.dispatchMouseEvent', { type, ...box, button: 'left', clickCount: 1 });
  }

  text(selector) {
    return this.evaluate(`document.querySelector(${JSON.stringify(selector)}).textContent`);
  }

  close() { return this.browser.send('Target.closeTarget', { targetId: this.targetId }); }
}
