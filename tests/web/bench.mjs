// Figures of the browser build, printed as `name: value unit` lines (./run bench web):
// download sizes gzipped, the first frame after navigation, and the median frame time of the
// second trolley level with the bot driving, all on SwiftShader at 1280x720.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { launchBrowser, openGame, serveSite, siteDir } from './harness.mjs';

const site = siteDir();
const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(site, f)), { level: 9 }).length;
console.log(`web.wasm_gz: ${gz('tillverra.wasm')} bytes`);
console.log(`web.data_gz: ${gz('tillverra.data')} bytes`);
console.log(`web.js_gz: ${gz('tillverra.js')} bytes`);

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const server = await serveSite(site);
const browser = await launchBrowser();
try {
  // Each load in a fresh profile, so no cache helps; the median of three.
  const firsts = [];
  for (let i = 0; i < 3; i++) {
    const context = await browser.createBrowserContext();
    const game = await openGame(context, server.url);
    await game.waitForFrames(1, 120_000);
    firsts.push(await game.page.evaluate(() => Module.tvFirstFrame));
    await context.close();
  }
  console.log(`web.first_frame: ${median(firsts).toFixed(0)} ms`);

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
