// Figures of the browser build, printed as `name: value unit` lines (./run bench web):
// download sizes gzipped (what the first visit fetches, and each level's package fetched when it
// is chosen), the first frame after navigation at 1280x720 and on a phone-sized page, a level's
// download, and the median frame time of the second trolley level with the bot driving, all on
// SwiftShader.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { launchBrowser, openGame, PHONE, serveSite, siteDir } from './harness.mjs';

const site = siteDir();
const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(site, f)), { level: 9 }).length;
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const first = ['index.html', 'tillverra.js', 'tillverra.wasm', 'tillverra.data'];
console.log(`web.wasm_gz: ${gz('tillverra.wasm')} bytes`);
console.log(`web.data_gz: ${gz('tillverra.data')} bytes`);
console.log(`web.js_gz: ${gz('tillverra.js')} bytes`);
console.log(`web.first_download_gz: ${first.reduce((sum, f) => sum + gz(f), 0)} bytes`);
const levels = fs.readdirSync(path.join(site, 'levels')).map((f) => gz(path.join('levels', f)));
console.log(`web.level_packages: ${levels.length} count`);
console.log(`web.level_gz_median: ${median(levels)} bytes`);
console.log(`web.level_gz_max: ${Math.max(...levels)} bytes`);

const server = await serveSite(site);
const browser = await launchBrowser();
try {
  // Each load in a fresh profile, so no cache helps; the median of three.
  for (const [name, view] of [['first_frame', { width: 1280, height: 720 }], ['phone_first_frame', PHONE]]) {
    const firsts = [];
    for (let i = 0; i < 3; i++) {
      const context = await browser.createBrowserContext();
      const game = await openGame(context, server.url, '', view);
      await game.waitForFrames(1, 120_000);
      firsts.push(await game.page.evaluate(() => Module.tvFirstFrame));
      await context.close();
    }
    console.log(`web.${name}: ${median(firsts).toFixed(0)} ms`);
  }

  // A level chosen from the running game: from the ask to its package unpacked (loopback server).
  {
    const context = await browser.createBrowserContext();
    const game = await openGame(context, server.url, `?script=${encodeURIComponent('wait-frames 2\nload-scene Trolley3\nwait-frames 100000')}`);
    await game.waitForLine(/^content: Trolley3 arrived/, 120_000);
    const ms = await game.page.evaluate(() => Module.tvPackageTimes.Trolley3);
    console.log(`web.level_fetch: ${ms.toFixed(0)} ms`);
    await context.close();
  }

  const drive = ['wait-frames 2', 'tap Kit/Canvas/SelectionPanel/Start', 'wait-frames 2', 'bot-drive', 'wait-frames 100000'];
  const context = await browser.createBrowserContext();
  const game = await openGame(context, server.url, `?scene=Trolley2&script=${encodeURIComponent(drive.join('\n'))}`);
  // Past loading and the start, then 256 frames of driving.
  await game.waitForFrames(60 + 256, 300_000);
  const times = await game.page.evaluate(() => {
    const n = Module.tvFrames, ring = Module.tvFrameTimes, out = [];
    for (let k = n - 256; k < n; k++) out.push(ring[k % 256]);
    return out;
  });
  const deltas = times.slice(1).map((t, i) => t - times[i]);
  console.log(`web.level_frame: ${median(deltas).toFixed(1)} ms`);
  await context.close();
} finally {
  await browser.close();
  await server.close();
}
