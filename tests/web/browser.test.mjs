// The browser build in a real browser: Debian's chromium, headless, WebGL2 on SwiftShader, a touch
// screen. The page is played with fingers as a phone would be, and the bot wins the first trolley
// level through an automation script passed in the address; then the progress must survive a
// reload of the page.
//
// Usage: node --test browser.test.mjs   (TV_WEB_SITE names the built site; build/web/site by default)
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { PNG } from 'pngjs';

import { launchBrowser, openGame, serveSite, siteDir, sleep } from './harness.mjs';

// Generous: SwiftShader draws a level at a dozen frames a second, slower still on a busy machine.
const START_MS = 120_000;
const WIN_MS = 600_000;

let server;
let browser;

before(async () => {
  server = await serveSite(siteDir());
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

async function screenshot(page) {
  return PNG.sync.read(await page.screenshot({ type: 'png' }));
}

function pixel(png, x, y) {
  const i = (png.width * Math.round(y) + Math.round(x)) * 4;
  return { r: png.data[i], g: png.data[i + 1], b: png.data[i + 2] };
}

// How many pixels of a box pass `test`, as a fraction of the box.
function share(png, [x0, y0, x1, y1], test) {
  let hits = 0, all = 0;
  for (let y = y0; y < y1; y += 2)
    for (let x = x0; x < x1; x += 2) {
      all++;
      if (test(pixel(png, x, y))) hits++;
    }
  return hits / all;
}

const isGreenButton = (p) => p.g > 130 && p.g > p.r + 50 && p.g > p.b + 50;
const isSlate = (p) => p.r < 80 && p.g < 90 && p.b < 100 && p.b >= p.r;
const isSky = (p) => p.b > 150 && p.b > p.r + 30;
const isTitleGold = (p) => p.r > 200 && p.g > 150 && p.b < 110;
const isBrakeRed = (p) => p.r > 170 && p.g < 100 && p.b < 100;
const isChoiceBlue = (p) => p.b > 130 && p.b > p.r + 70 && p.g > p.r + 30;
const isAdvertCream = (p) => p.r > 200 && p.g > 200 && p.b > 160 && p.b < p.r - 10;
const isLevelBlue = (p) => p.b > 120 && p.b > p.r + 50 && p.b > p.g + 10;

// Waits until the screen shows what `check` looks for; the last picture is in the failure.
async function waitForPicture(page, what, check, timeout = START_MS) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    last = await screenshot(page);
    if (await check(last)) return last;
    await sleep(500);
  }
  const file = `/tmp/tillverra-web-${what.replace(/\W+/g, '-')}.png`;
  (await import('node:fs')).writeFileSync(file, PNG.sync.write(last));
  assert.fail(`the screen never showed ${what} within ${timeout / 1000} s (last picture: ${file})`);
}

// The home menu at 1280x720: the reference layout, so buttons sit where the scene puts them.
const PLAY = { x: 180, y: 400 };
const ARROWS = { x: 640, y: 370 };
const CLOSE_AD = { x: 1220, y: 60 };
const TROLLEY_1 = { x: 235, y: 170 };
const START = { x: 1165, y: 595 };

describe('playing with a finger', () => {
  let game;

  before(async () => {
    game = await openGame(browser, server.url, '', { width: 1280, height: 720 });
  });

  after(async () => {
    await game?.page.close();
  });

  test('the page loads and the home menu draws', async () => {
    await game.waitForFrames(10, START_MS);
    const { page } = game;
    const state = await page.evaluate(() => ({
      width: document.getElementById('canvas').width,
      height: document.getElementById('canvas').height,
      overlay: getComputedStyle(document.getElementById('overlay')).display,
      audio: Module.tvAudioState(),
    }));
    assert.deepEqual({ width: state.width, height: state.height }, { width: 1280, height: 720 });
    assert.equal(state.overlay, 'none', 'the loading screen still covers the game');
    assert.notEqual(state.audio, 'none', 'no audio context was made');

    // A first visit asks how to steer, over the menu; a touch on ARROWS answers.
    const first = await waitForPicture(page, 'the home menu or the steering question', (p) =>
      share(p, [60, 350, 300, 380], isGreenButton) > 0.9 || share(p, [520, 280, 760, 320], isChoiceBlue) > 0.8);
    if (share(first, [520, 280, 760, 320], isChoiceBlue) > 0.8) await page.touchscreen.tap(ARROWS.x, ARROWS.y);
    const png = await waitForPicture(page, 'the home menu', (p) => share(p, [60, 350, 300, 380], isGreenButton) > 0.9);
    assert.ok(share(png, [60, 500, 300, 560], isSlate) > 0.8, 'QUIT button not drawn');
    assert.ok(share(png, [80, 75, 470, 140], isTitleGold) > 0.08, 'title not drawn');
    assert.ok(share(png, [700, 0, 1000, 40], isSky) > 0.8, 'sky not drawn');
    game.assertNoErrors();
  });

  test('a touch on PLAY opens the level list and unlocks sound', async () => {
    const { page } = game;
    // A phone's browser holds sound until the page is touched. Headless chromium lets it play
    // anyway, so the hold is put on here.
    await page.evaluate(() => Promise.all(Module.tvAudioContexts.map((c) => c.suspend())));
    assert.equal(await page.evaluate(() => Module.tvAudioState()), 'suspended');
    await page.touchscreen.tap(PLAY.x, PLAY.y);
    await waitForPicture(page, 'the level list', (p) =>
      share(p, [130, 135, 340, 205], isLevelBlue) > 0.5 && share(p, [60, 350, 300, 380], isGreenButton) < 0.2);
    assert.equal(await page.evaluate(() => Module.tvAudioState()), 'running', 'the first touch did not start sound');
  });

  test('touching the first trolley level and START starts the level', async () => {
    const { page } = game;
    await page.touchscreen.tap(TROLLEY_1.x, TROLLEY_1.y);
    await waitForPicture(page, 'the tractor selection', (p) => share(p, [1090, 520, 1240, 560], isGreenButton) > 0.9);
    await page.touchscreen.tap(START.x, START.y);
    // The selection panel and its START button make way for the drive panel; an advert may come
    // first, closed by its X as a player would.
    let closed = false;
    await waitForPicture(page, 'the drive panel', async (p) => {
      if (!closed && share(p, [280, 500, 1000, 570], isAdvertCream) > 0.8) {
        closed = true;
        await page.touchscreen.tap(CLOSE_AD.x, CLOSE_AD.y);
        return false;
      }
      return share(p, [995, 540, 1075, 670], isBrakeRed) > 0.4 && share(p, [20, 480, 1040, 500], isSlate) < 0.5;
    });
    game.assertNoErrors();
  });

  test('the canvas follows the window and its pixel ratio without stretching', async () => {
    const { page } = game;
    for (const view of [{ width: 900, height: 500, deviceScaleFactor: 2 }, { width: 640, height: 360, deviceScaleFactor: 1 }]) {
      await page.setViewport({ ...view, hasTouch: true, isMobile: false });
      const expected = { width: view.width * view.deviceScaleFactor, height: view.height * view.deviceScaleFactor };
      await page.waitForFunction(
        (w, h) => { const c = document.getElementById('canvas'); return c.width === w && c.height === h; },
        { timeout: 20_000 }, expected.width, expected.height,
      ).catch(async () => {
        const got = await page.evaluate(() => [canvas.width, canvas.height]);
        assert.fail(`canvas is ${got.join('x')} for a ${view.width}x${view.height} window at ratio ${view.deviceScaleFactor}`);
      });
      const before = await page.evaluate(() => Module.tvFrames);
      await page.waitForFunction((n) => Module.tvFrames > n + 5, { timeout: START_MS }, before);
    }
    game.assertNoErrors();
  });
});

describe('the bot and saved progress', () => {
  let context;

  before(async () => {
    // A fresh profile: the store starts empty, so whatever the reload finds was saved by this run.
    context = await browser.createBrowserContext();
  });

  after(async () => {
    await context?.close();
  });

  test('the bot wins the first trolley level and the progress survives a reload', async () => {
    // The home menu stores the first-run defaults; then the level is played to its end.
    const script = [
      'wait-frames 2',
      'expect-scene Home',
      'load-scene Trolley1',
      'wait-frames 2',
      'expect-active Kit/Canvas/SelectionPanel true',
      'tap Kit/Canvas/SelectionPanel/Start',
      'wait-frames 2',
      'expect-active Kit/Canvas/DrivePanel true',
      'bot-drive',
      'wait-until Kit/Canvas/MissionComplete true 40',
      'expect-active Kit/Canvas/GameOver false',
      'dump-store',
    ].join('\n');
    // Frames of a fixed 1/20 s, so the bot drives the same however slowly SwiftShader draws on a
    // busy machine (a phone's browser draws faster); the frame count only has to outlast the script.
    const fixed = 'frames=10000000&dt=0.05&';
    const first = await openGame(context, server.url, `?${fixed}script=${encodeURIComponent(script)}`);
    try {
      await first.waitForLine(/^FirstRun = /, WIN_MS);
      await sleep(1000);  // the rest of the dump, printed in the same frame, reaches the console
      assert.ok(first.lines().includes('store: no saved progress yet'), 'the fresh profile already had a store');
      const saved = first.storeDump();
      assert.ok(saved.some((l) => l.startsWith('FirstRun = ')), `no first-run keys in the store:\n${first.log()}`);

      // Every commit was copied to the browser's storage without waiting for the tab to close.
      await first.page.waitForFunction(() => Module.tvStoreIdle() && Module.tvStoreSyncs > 0, { timeout: 30_000 });
      const stored = await first.page.evaluate(() => new Promise((resolve, reject) => {
        const open = indexedDB.open('/data');
        open.onerror = () => reject(new Error('cannot open the browser storage'));
        open.onsuccess = () => {
          const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/data/store.sqlite');
          get.onsuccess = () => resolve(get.result ? get.result.contents.length : 0);
          get.onerror = () => reject(new Error('cannot read the saved store'));
        };
      }));
      assert.ok(stored > 0, 'the store file is not in the browser storage');

      // The same page again: the store comes back before the game starts and holds the same keys.
      first.reset();
      await first.page.goto(`${server.url}?script=${encodeURIComponent('wait-frames 2\ndump-store')}`);
      assert.equal(await first.waitForExit(START_MS), 0, `the reloaded run failed:\n${first.log()}`);
      assert.ok(first.lines().includes('store: saved progress restored'), `nothing restored:\n${first.log()}`);
      assert.deepEqual(first.storeDump(), saved);
    } finally {
      await first.page.close();
    }
  });
});

test('a browser without WebGL2 is told so, and the game is not loaded', async () => {
  const page = await browser.newPage();
  try {
    await page.evaluateOnNewDocument(() => {
      const getContext = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
        return type === 'webgl2' ? null : getContext.call(this, type, ...rest);
      };
    });
    const requested = [];
    page.on('request', (r) => requested.push(new URL(r.url()).pathname));
    await page.goto(server.url, { timeout: 60_000 });
    await page.waitForFunction(() => window.tvFailure, { timeout: 20_000 });
    const shown = await page.evaluate(() => ({
      text: document.getElementById('status').textContent,
      overlay: getComputedStyle(document.getElementById('overlay')).display,
    }));
    assert.equal(shown.overlay, 'flex');
    assert.match(shown.text, /needs WebGL 2/);
    assert.ok(!requested.includes('/tillverra.js') && !requested.includes('/tillverra.wasm'),
      `the game was downloaded anyway: ${requested.join(', ')}`);
  } finally {
    await page.close();
  }
});
