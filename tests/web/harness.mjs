// Serving the built site on the loopback address and driving it in Debian's chromium.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));

// A phone held upright: its screen in CSS pixels, three device pixels to each, touch only.
export const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true };

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export function siteDir() {
  const dir = process.env.TV_WEB_SITE || path.resolve(here, '../../build/web/site');
  for (const f of ['index.html', 'tillverra.js', 'tillverra.wasm', 'tillverra.data', 'levels'])
    if (!fs.existsSync(path.join(dir, f)))
      throw new Error(`${path.join(dir, f)} is missing: build the web version first (./run web --build-only)`);
  return dir;
}

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.pak': 'application/octet-stream',
};

// A static server of `dir` on 127.0.0.1 at a free port.
export async function serveSite(dir) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    const file = path.join(dir, name === '/' ? 'index.html' : name);
    if (!file.startsWith(dir + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, body) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, { 'content-type': TYPES[path.extname(file)] || 'application/octet-stream' });
      res.end(body);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  try {
    return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error('chromium is not installed (./run test installs it)');
  }
}

export async function launchBrowser() {
  const args = [
    // WebGL2 through ANGLE on SwiftShader: no GPU needed.
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--ignore-gpu-blocklist',
    // As on a phone: sound waits for a touch.
    '--autoplay-policy=user-gesture-required',
    '--disable-dev-shm-usage',
    // Every page draws at full rate, even one that is not in front.
    '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows',
    '--mute-audio',
  ];
  // Chromium's sandbox refuses to start as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    args,
    userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), 'tillverra-chromium-')),
    protocolTimeout: 300_000,
  });
}

// Opens the game page in `target` (a browser or a browser context) and records what it prints.
export async function openGame(target, baseUrl, query = '', view = { width: 1280, height: 720 }) {
  const page = await target.newPage();
  await page.setViewport({ ...view, hasTouch: true });
  let lines = [];
  let errors = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('requestfailed', (r) => errors.push(`request failed: ${r.url()}`));
  page.on('response', (r) => {
    if (r.status() >= 400) errors.push(`${r.status()} for ${r.url()}`);
  });
  await page.bringToFront();
  await page.goto(baseUrl + query, { timeout: 120_000 });

  const game = {
    page,
    lines: () => lines,
    log: () => [...lines, ...errors.map((e) => `page error: ${e}`)].join('\n'),
    reset() {
      lines = [];
      errors = [];
    },
    // The store as the game's dump-store command printed it.
    storeDump: () => lines.filter((l) => / = /.test(l) && !l.startsWith('[')),
    assertNoErrors() {
      const failure = errors.length ? errors.join('\n') : null;
      if (failure) throw new Error(`the page reported errors:\n${failure}`);
    },
    async failure() {
      return page.evaluate(() => window.tvFailure || null);
    },
    async waitForFrames(n, timeout) {
      try {
        await page.waitForFunction((k) => window.tvFailure || (window.Module && Module.tvFrames >= k), { timeout }, n);
      } catch {
        throw new Error(`fewer than ${n} frames within ${timeout / 1000} s:\n${game.log()}`);
      }
      const failure = await game.failure();
      if (failure) throw new Error(`the page says: ${failure}\n${game.log()}`);
    },
    // Waits for a printed line matching `pattern`; a run that ends first, or a page that fails,
    // is an error with everything printed so far.
    async waitForLine(pattern, timeout) {
      const end = Date.now() + timeout;
      while (Date.now() < end) {
        if (lines.some((l) => pattern.test(l))) return;
        const state = await page.evaluate(() => ({
          failure: window.tvFailure || null,
          exit: window.Module ? Module.tvExitCode : undefined,
        }));
        if (state.failure) throw new Error(`the page says: ${state.failure}\n${game.log()}`);
        if (state.exit !== undefined && !lines.some((l) => pattern.test(l)))
          throw new Error(`the run ended (code ${state.exit}) before printing ${pattern}:\n${game.log()}`);
        await sleep(250);
      }
      throw new Error(`no line like ${pattern} within ${timeout / 1000} s:\n${game.log()}`);
    },
    // The exit code of a run that ends (an automation script).
    async waitForExit(timeout) {
      try {
        await page.waitForFunction(() => window.tvFailure || (window.Module && Module.tvExitCode !== undefined),
          { timeout, polling: 250 });
      } catch {
        throw new Error(`the run did not end within ${timeout / 1000} s:\n${game.log()}`);
      }
      const failure = await game.failure();
      if (failure) throw new Error(`the page says: ${failure}\n${game.log()}`);
      return page.evaluate(() => Module.tvExitCode);
    },
  };
  return game;
}
