// The browser build in a real browser: Debian's chromium, headless, WebGL2 on SwiftShader, a touch
// screen. The page is played with fingers as a phone would be (a level's files fetched when it is
// chosen, and a failed fetch recovered from), the bot wins the first trolley level through an
// automation script passed in the address, then the progress must survive a reload of the page;
// and a phone-sized page at three device pixels to the CSS pixel starts and takes a touch; on its
// side with a notch, a level is driven to its end with two thumbs on the on-screen controls.
//
// Usage: node --test browser.test.mjs   (TV_WEB_SITE names the built site; build/web/site by default)
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { PNG } from 'pngjs';

import { launchBrowser, openGame, PHONE, serveSite, siteDir, sleep } from './harness.mjs';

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
// PLAY's green, told from sunlit grass by its red.
const isPlayGreen = (p) => isGreenButton(p) && p.r < 110;
const isLevelBlue = (p) => p.b > 120 && p.b > p.r + 50 && p.b > p.g + 10;

// The runs of pixels passing `test` along row y (at least `min` wide), as [x0, x1] pairs.
function runs(png, y, test, min = 20) {
  const out = [];
  let from = -1;
  for (let x = 0; x <= png.width; x++) {
    const hit = x < png.width && test(pixel(png, x, y));
    if (hit && from < 0) from = x;
    if (!hit && from >= 0) {
      if (x - from >= min) out.push([from, x]);
      from = -1;
    }
  }
  return out;
}

// The middle and size of the biggest patch passing `test` (inside `box`, device pixels, when
// given): the row with the longest run, and its height along a column near the run's left end
// (clear of a label in the middle). Null when nothing passes.
function findButton(png, test, [bx0, by0, bx1, by1] = [0, 0, png.width, png.height]) {
  let best = null;
  for (let y = by0; y < by1; y += 4)
    for (const [x0, x1] of runs(png, y, test))
      if (x0 >= bx0 && x1 <= bx1 && (!best || x1 - x0 > best.x1 - best.x0)) best = { x0, x1, y };
  if (!best) return null;
  const x = Math.round((best.x0 + best.x1) / 2);
  const side = Math.round(best.x0 + (best.x1 - best.x0) / 10);
  let y0 = best.y, y1 = best.y;
  while (y0 > by0 && test(pixel(png, side, y0 - 1))) y0--;
  while (y1 < by1 - 1 && test(pixel(png, side, y1 + 1))) y1++;
  return { x, y: Math.round((y0 + y1) / 2), width: best.x1 - best.x0, height: y1 - y0 };
}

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
const QUIT = { x: 1160, y: 61 };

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
    // Each first download's address carries its build's hash, so no cache mixes two builds.
    const fetched = await page.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name));
    for (const name of ['tillverra.js', 'tillverra.wasm', 'tillverra.data'])
      assert.ok(fetched.some((u) => new RegExp(`/${name.replace('.', '\\.')}\\?v=[0-9a-f]{10}$`).test(u)),
        `${name} fetched without its hash: ${fetched.join(', ')}`);
    // The loading bar followed both first downloads to their last byte, not only the content.
    const loads = await page.evaluate(() => Object.entries(Module.tvLoads).map(([url, l]) => ({ url, ...l })));
    for (const name of ['tillverra.wasm', 'tillverra.data']) {
      const load = loads.find((l) => new URL(l.url, page.url()).pathname.endsWith(name));
      assert.ok(load, `the loading bar never heard of ${name}: ${JSON.stringify(loads)}`);
      assert.ok(load.done && load.total > 0 && load.loaded === load.total, `${name}: ${JSON.stringify(load)}`);
    }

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

  test('a level whose download fails says so; Back and Try again both lead on', async () => {
    const { page } = game;
    // The level's package is refused until the player tries again; then it comes slowly, so the
    // loading bar over the game can be seen.
    let refuse = true;
    const asked = [];
    const route = async (request) => {
      if (new URL(request.url()).pathname.startsWith('/levels/trolley1.')) {
        asked.push(request.url());
        if (refuse) return request.abort('internetdisconnected');
        await sleep(2000);
      }
      return request.continue();
    };
    await page.setRequestInterception(true);
    page.on('request', route);
    const failureShown = async () => {
      await page.waitForFunction(() => window.tvLevelFailure, { timeout: START_MS });
      return page.evaluate(() => ({
        text: window.tvLevelFailure,
        box: getComputedStyle(document.getElementById('levelbox')).display,
        frames: Module.tvFrames,
      }));
    };
    try {
      await page.touchscreen.tap(TROLLEY_1.x, TROLLEY_1.y);
      let shown = await failureShown();
      assert.match(shown.text, /^Could not download Trolley1: the network request failed/);
      assert.equal(shown.box, 'flex');
      // The game runs on under the message: no hang.
      await page.waitForFunction((n) => Module.tvFrames > n + 10, { timeout: START_MS }, shown.frames);

      // Back: the level list again, whose buttons work, and the level is fetched afresh.
      await page.tap('#levelback');
      await page.waitForFunction(() => !window.tvLevelFailure &&
        getComputedStyle(document.getElementById('levelbox')).display === 'none', { timeout: 20_000 });
      await page.touchscreen.tap(TROLLEY_1.x, TROLLEY_1.y);
      shown = await failureShown();
      assert.equal(asked.length, 2, 'the level was not fetched again after Back');

      // Try again, this time served: the bar shows the level coming, then the level opens.
      refuse = false;
      await page.tap('#levelretry');
      await page.waitForFunction(() => getComputedStyle(document.getElementById('levelbox')).display === 'flex' &&
        /^Loading Trolley1/.test(document.getElementById('levelstatus').textContent), { timeout: 20_000 });
      await waitForPicture(page, 'the tractor selection', (p) => share(p, [1090, 520, 1240, 560], isGreenButton) > 0.9);
      assert.equal(asked.length, 3);
      const load = await page.evaluate(() => Object.entries(Module.tvLoads).find(([url]) => url.includes('/trolley1.')));
      assert.ok(load && load[1].done && load[1].loaded === load[1].total, JSON.stringify(load));
      assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('levelbox')).display), 'none');
    } finally {
      page.off('request', route);
      await page.setRequestInterception(false);
    }
    // The refused requests were meant; anything else the page reported is a fault.
    game.reset();
  });

  test('START on the tractor selection starts the level', async () => {
    const { page } = game;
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

// The page's hint to turn the phone: shown, its box, and what a touch in the middle of the page lands on.
async function turnHint(page) {
  return page.evaluate(() => {
    const hint = document.getElementById('turn');
    const r = hint.getBoundingClientRect();
    const hit = document.elementFromPoint(innerWidth / 2, innerHeight / 2);
    return { display: getComputedStyle(hint).display, box: [r.left, r.top, r.width, r.height],
             text: hint.textContent.replace(/\s+/g, ' ').trim(), onTop: hint.contains(hit) };
  });
}

// A phone on its side with a notch: insets as a current phone's, in CSS pixels.
const NOTCH = { left: 47, right: 47, bottom: 21, top: 0 };

// Touches through the browser's own input, by finger, so one can hold while another taps.
async function fingers(page) {
  const cdp = await page.createCDPSession();
  const held = new Map();
  const send = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  return {
    down: (id, x, y) => { held.set(id, { x, y, id }); return send('touchStart', [...held.values()]); },
    up: (id) => { const p = held.get(id); held.delete(id); return send('touchEnd', [p]); },
    notch: (insets) => cdp.send('Emulation.setSafeAreaInsetsOverride', { insets }),
  };
}

// The first patch passing `test` inside `box` (device pixels), scanning rows from the top: its
// middle and size, measured as findButton does.
function firstPatch(png, test, [bx0, by0, bx1, by1], min = 60) {
  for (let y = by0; y < by1; y += 4)
    for (const [x0, x1] of runs(png, y, test, min)) {
      if (x0 < bx0 || x1 > bx1) continue;
      const side = Math.round(x0 + (x1 - x0) / 10);
      let y1 = y;
      while (y1 < png.height - 1 && test(pixel(png, side, y1 + 1))) y1++;
      return { x: Math.round((x0 + x1) / 2), y: Math.round((y + y1) / 2), width: x1 - x0, height: y1 - y, x1 };
    }
  return null;
}

// The steering question's three choices, found on the row that crosses all three widest.
function choiceRow(p) {
  let best = null;
  for (let y = 0; y < p.height; y += 4) {
    const r = runs(p, y, isChoiceBlue, 60);
    const width = r.reduce((sum, [x0, x1]) => sum + x1 - x0, 0);
    if (r.length === 3 && (!best || width > best.width)) best = { y, runs: r, width };
  }
  return best;
}

const isHintGreen = (p) => Math.abs(p.r - 0x1d) < 8 && Math.abs(p.g - 0x2a) < 8 && Math.abs(p.b - 0x17) < 8;

describe('on a phone', () => {
  const SIDEWAYS = { ...PHONE, width: PHONE.height, height: PHONE.width };
  // Upright as phones start (the page asks to turn, then is turned), and on its side from the start.
  for (const [how, view] of [['upright', PHONE], ['on its side', SIDEWAYS]]) {
    test(`held ${how}, the page fills the screen undistorted, the home menu draws and a touch on PLAY works`, async () => {
      const context = await browser.createBrowserContext();
      try {
        const game = await openGame(context, server.url, '', view);
        const { page } = game;
        // The landscape hold is asked for on the first touch; here it is refused, as a phone's
        // browser does outside full screen, and the refusal must not reach the player.
        const locks = [];
        await page.exposeFunction('tvTestLockAsked', (o) => locks.push(o));
        await page.evaluate(() => {
          screen.orientation.lock = (o) => {
            window.tvTestLockAsked(o);
            return Promise.reject(new DOMException('not on this device', 'NotSupportedError'));
          };
        });
        await game.waitForFrames(10, START_MS);
        if (how === 'upright') {
          // The menus are laid out on their side, so the page covers them and asks to turn.
          const hint = await turnHint(page);
          assert.equal(hint.display, 'flex');
          assert.deepEqual(hint.box, [0, 0, view.width, view.height]);
          assert.equal(hint.text, 'Turn your phone sideways to play');
          assert.ok(hint.onTop, 'the hint is under the game');
          assert.deepEqual(await page.evaluate(() => [canvas.width, canvas.height]), [view.width * 3, view.height * 3]);
          const png = await screenshot(page);
          (await import('node:fs')).writeFileSync('/tmp/tillverra-web-phone-upright.png', PNG.sync.write(png));
          assert.ok(share(png, [0, 0, png.width, png.height], isHintGreen) > 0.8, 'the hint does not cover the page');
          // The game runs on under it; a touch on the hint is taken (and asks for the hold).
          const frames = await page.evaluate(() => Module.tvFrames);
          await page.touchscreen.tap(view.width / 2, view.height / 2);
          await page.waitForFunction((n) => Module.tvFrames > n + 10, { timeout: START_MS }, frames);
          assert.deepEqual(locks, ['landscape']);
          // Turned: the hint goes at once, and the same game fills the new shape.
          await page.setViewport({ ...SIDEWAYS, hasTouch: true });
          await page.waitForFunction(() => getComputedStyle(document.getElementById('turn')).display === 'none',
            { timeout: 5000 });
          await page.waitForFunction((w, h) => canvas.width === w && canvas.height === h, { timeout: 20_000 },
            SIDEWAYS.width * 3, SIDEWAYS.height * 3);
        } else {
          assert.equal((await turnHint(page)).display, 'none');
        }
        const shape = how === 'upright' ? SIDEWAYS : view;
        const state = await page.evaluate(() => {
          const c = document.getElementById('canvas');
          const r = c.getBoundingClientRect();
          return { width: c.width, height: c.height, box: [r.left, r.top, r.width, r.height],
                   ratio: devicePixelRatio, startup: window.tvStartup };
        });
        // The canvas covers the page, one canvas pixel to each device pixel: nothing stretched.
        assert.equal(state.ratio, 3);
        assert.deepEqual(state.box, [0, 0, shape.width, shape.height]);
        assert.deepEqual([state.width, state.height], [shape.width * 3, shape.height * 3]);
        console.log(`phone ${how}: first frame ${state.startup.firstFrame.toFixed(0)} ms after navigation, ` +
                    `${state.startup.bytes} bytes downloaded before it`);

        // A fresh profile is asked how to steer first: ARROWS is the middle of the three choices.
        const css = (b) => ({ x: b.x / 3, y: b.y / 3 });
        const question = await waitForPicture(page, 'the steering question', (p) => choiceRow(p));
        const row = choiceRow(question);
        await page.touchscreen.tap((row.runs[1][0] + row.runs[1][1]) / 6, row.y / 3);

        const menu = await waitForPicture(page, 'the home menu', (p) => {
          const play = findButton(p, isPlayGreen);
          return play && play.width > 150 && !choiceRow(p);
        });
        assert.ok(share(menu, [0, 0, menu.width, Math.round(menu.height / 20)], isSky) > 0.5, 'sky not drawn');
        const play = findButton(menu, isPlayGreen);
        // The button keeps its shape: a wide box, not squashed or pulled.
        assert.ok(play.width > play.height && play.width < 4 * play.height, JSON.stringify(play));
        await page.touchscreen.tap(css(play).x, css(play).y);
        const box = [play.x - play.width / 4, play.y - play.height / 4, play.x + play.width / 4, play.y + play.height / 4]
          .map(Math.round);
        const list = await waitForPicture(page, 'the level list', (p) => share(p, box, isPlayGreen) < 0.2 &&
          (findButton(p, isLevelBlue)?.width ?? 0) > 100);
        (await import('node:fs')).writeFileSync(`/tmp/tillverra-web-phone-${how.replace(/\W+/g, '-')}-list.png`,
          PNG.sync.write(list));
        // Sideways from the start, the hold is asked for on the first touch (the steering choice).
        assert.deepEqual(locks, ['landscape'], 'the landscape hold was asked for other than once');
        game.assertNoErrors();
      } finally {
        await context.close();
      }
    });
  }

  test('on its side with a notch, a trolley level is driven to its end with fingers on the controls', async () => {
    const context = await browser.createBrowserContext();
    try {
      // Frames of a fixed 1/20 s, so the fingers' timing in frames drives the same on any machine.
      const view = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true };
      const game = await openGame(context, server.url, '?dt=0.05', view);
      const { page } = game;
      const hand = await fingers(page);
      await hand.notch(NOTCH);
      await game.waitForFrames(10, START_MS);
      const W = view.width * 3, H = view.height * 3;
      const css = (b) => [b.x / 3, b.y / 3];
      const tap = async (b) => { await page.touchscreen.tap(...css(b)); };
      const frames = () => page.evaluate(() => Module.tvFrames);
      const waitFrames = async (n) => {
        const from = await frames();
        await page.waitForFunction((k) => Module.tvFrames >= k, { timeout: START_MS, polling: 'raf' }, from + n);
      };

      const question = await waitForPicture(page, 'the steering question', (p) => choiceRow(p));
      const row = choiceRow(question);
      await tap({ x: (row.runs[1][0] + row.runs[1][1]) / 2, y: row.y });
      const menu = await waitForPicture(page, 'the home menu', (p) => !choiceRow(p) && findButton(p, isPlayGreen)?.width > 150);
      // The notch's strips are kept clear: the menu's buttons start right of the left inset.
      const play = findButton(menu, isPlayGreen);
      assert.ok(play.x - play.width / 2 >= NOTCH.left * 3, `PLAY reaches under the notch: ${JSON.stringify(play)}`);
      await tap(play);
      // The first trolley level: the top left level button.
      const playBox = [play.x - play.width / 4, play.y - play.height / 4, play.x + play.width / 4, play.y + play.height / 4]
        .map(Math.round);
      const inside = [NOTCH.left * 3, 0, W - NOTCH.right * 3, H];
      const list = await waitForPicture(page, 'the level list', (p) => share(p, playBox, isPlayGreen) < 0.2 &&
        firstPatch(p, isLevelBlue, inside, 150));
      await tap(firstPatch(list, isLevelBlue, inside, 150));

      // The tractor selection: START, the big green button at the bottom right.
      const start = (p) => findButton(p, isPlayGreen, [Math.round(W * 0.75), Math.round(H * 0.6), W, H]);
      await tap(start(await waitForPicture(page, 'the tractor selection', (p) => start(p)?.height > 150)));

      // The drive panel (after an advert, closed by its X as a player would): GO and BRAKE.
      const isWhite = (p) => p.r > 235 && p.g > 235 && p.b > 235;
      const go = (p) => findButton(p, isPlayGreen, [Math.round(W * 0.8), Math.round(H * 0.55), W, H]);
      const brake = (p) => findButton(p, isBrakeRed, [Math.round(W * 0.7), Math.round(H * 0.55), W, H]);
      const panel = await waitForPicture(page, 'the drive panel', async (p) => {
        if (share(p, [Math.round(W * 0.3), Math.round(H * 0.72), Math.round(W * 0.7), Math.round(H * 0.8)], isAdvertCream) > 0.8) {
          const x = findButton(p, isWhite, [Math.round(W * 0.85), 0, W, Math.round(H * 0.2)]);
          if (x) await tap(x);
          return false;
        }
        return go(p)?.height > 150 && brake(p)?.height > 100;
      });
      const GO = go(panel), BRAKE = brake(panel);
      assert.ok(GO.x + GO.width / 2 <= W - NOTCH.right * 3, `GO reaches under the notch: ${JSON.stringify(GO)}`);
      assert.ok(GO.height >= 44 * 3 && BRAKE.height >= 44 * 3, `pedals too small for a thumb: ${JSON.stringify({ GO, BRAKE })}`);
      // The gear buttons sit in a row above GO; the chosen one has a gold bar along its top. Sizes
      // here are in the height the panels are laid out in (the screen's, less the notch's strips).
      const h = H - (NOTCH.top + NOTCH.bottom) * 3;
      const gear = (n) => ({ x: GO.x - 0.431 * h + (n - 1) * 0.153 * h, y: GO.y - 0.444 * h });
      const isGold = (p) => p.r > 200 && p.g > 170 && p.b < 120;
      const chosen = (png, n) => share(png, [gear(n).x - 0.03 * h, GO.y - 0.492 * h, gear(n).x + 0.03 * h, GO.y - 0.484 * h]
        .map(Math.round), isGold);
      assert.ok(chosen(panel, 1) > 0.5 && chosen(panel, 2) < 0.2,
        `the drive does not start in first gear: ${JSON.stringify({ GO, one: chosen(panel, 1), two: chosen(panel, 2) })}`);

      // One thumb holds GO; the other picks second gear meanwhile, then first again (slow enough
      // to stop in the barn area however the frames fall), and GO stays held to the end.
      await hand.down(1, ...css(GO));
      await waitFrames(5);
      for (const n of [2, 1]) {
        await hand.down(2, ...css(gear(n)));
        await waitFrames(3);
        await hand.up(2);
        const picked = await screenshot(page);
        assert.ok(chosen(picked, n) > 0.5 && chosen(picked, 3 - n) < 0.2, `the second finger did not pick gear ${n}`);
      }

      // The end panel: MISSION COMPLETE offers a green NEXT in the middle; GAME OVER a red RETRY.
      const middle = [Math.round(W * 0.3), Math.round(H * 0.45), Math.round(W * 0.7), Math.round(H * 0.8)];
      const end = await waitForPicture(page, 'the end panel', (p) =>
        findButton(p, isPlayGreen, middle)?.width > 150 || findButton(p, isBrakeRed, middle)?.width > 150);
      await hand.up(1);
      (await import('node:fs')).writeFileSync('/tmp/tillverra-web-phone-end.png', PNG.sync.write(end));
      assert.ok(findButton(end, isPlayGreen, middle), 'the level ended, but not won (/tmp/tillverra-web-phone-end.png)');

      game.assertNoErrors();
    } finally {
      await context.close();
    }
  });
});

// What the game needs before it starts, refused, never answered (the stall limit cut to 3 s),
// missing or cut short: a start level's package, and the core content every start needs.
const START_FAILURES = [
  ['a start level whose download is refused', '/levels/trolley2.', 'refuse', /^Could not download Trolley2: the network request failed/],
  ['a start level whose download is never answered', '/levels/trolley2.', 'hold', /^Could not download Trolley2: the download stalled/],
  ["the game's data refused", '/tillverra.data', 'refuse', /^Could not download the game's data: the network request failed\.$/],
  ["the game's data never answered", '/tillverra.data', 'hold', /^Could not download the game's data: the download stalled\.$/],
  ["the game's data missing from the server", '/tillverra.data', 'missing', /^Could not download the game's data: the server answered 404 Not Found\.$/],
  ["the game's data cut short", '/tillverra.data', 'short', /^Could not download the game's data: it arrived cut short \(4 of \d+ bytes\)\.$/],
];
for (const [what, path, how, message] of START_FAILURES) {
  test(`${what} is told so before the game starts, with a way to try again`, async () => {
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.evaluateOnNewDocument(() => { window.tvStallMs = 3000; });
      await page.setRequestInterception(true);
      page.on('request', (r) => {
        // A quick failure is told at once, not after the game's code (held back here) arrives.
        if (how !== 'hold' && new URL(r.url()).pathname === '/tillverra.wasm') return;
        if (!new URL(r.url()).pathname.startsWith(path)) return r.continue();
        if (how === 'refuse') return r.abort('connectionrefused');
        if (how === 'missing') return r.respond({ status: 404, contentType: 'text/plain', body: 'gone' });
        if (how === 'short') return r.respond({ status: 200, contentType: 'application/octet-stream', body: 'TVPK' });
      });
      await page.goto(`${server.url}?scene=Trolley2`, { timeout: 60_000 });
      await page.waitForFunction(() => window.tvFailure, { timeout: START_MS });
      const shown = await page.evaluate(() => ({
        text: window.tvFailure,
        page: document.getElementById('status').textContent,
        retry: getComputedStyle(document.getElementById('retry')).display,
        frames: Module.tvFrames,
      }));
      assert.match(shown.text, message);
      assert.equal(shown.page, shown.text);
      assert.equal(shown.retry, 'block');
      assert.equal(shown.frames, 0, 'the game started without what it needs');
    } finally {
      await context.close();
    }
  });
}

test('QUIT on the home menu ends the game with a way to play again', async () => {
  const context = await browser.createBrowserContext();
  try {
    const game = await openGame(context, server.url, '', { width: 1280, height: 720 });
    const { page } = game;
    await game.waitForFrames(10, START_MS);
    const first = await waitForPicture(page, 'the home menu or the steering question', (p) =>
      share(p, [60, 350, 300, 380], isGreenButton) > 0.9 || share(p, [520, 280, 760, 320], isChoiceBlue) > 0.8);
    if (share(first, [520, 280, 760, 320], isChoiceBlue) > 0.8) await page.touchscreen.tap(ARROWS.x, ARROWS.y);
    await waitForPicture(page, 'the home menu', (p) => share(p, [60, 350, 300, 380], isGreenButton) > 0.9);
    await page.touchscreen.tap(QUIT.x, QUIT.y);
    await page.waitForFunction(() => Module.tvExitCode !== undefined, { timeout: START_MS });
    const shown = await page.evaluate(() => ({
      text: document.getElementById('status').textContent,
      overlay: getComputedStyle(document.getElementById('overlay')).display,
      button: getComputedStyle(document.getElementById('retry')).display,
      label: document.getElementById('retry').textContent,
    }));
    assert.deepEqual(shown, { text: 'The game has ended.', overlay: 'flex', button: 'block', label: 'Play again' });
    // The button starts the game afresh.
    await Promise.all([page.waitForNavigation({ timeout: START_MS }), page.tap('#retry')]);
    await game.waitForFrames(10, START_MS);
    game.assertNoErrors();
  } finally {
    await context.close();
  }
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
