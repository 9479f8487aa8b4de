// Figures of the browser build, printed, never asserted: the download's gzip size, the time
// from opening the page to the launch screen and from the tap to the main menu, and frames per
// second while driving each level, counted by the game's own frame counter (gw_frames) in
// headless Chromium with software WebGL, on a phone's screen (844 x 390 CSS pixels at two device
// pixels each) with every pixel drawn and as the page plays (the world at fewer pixels while
// frames are slow, the widgets at every pixel), and in a 1280 x 720 window.
// Usage: node web_bench.mjs [LEVEL...] (default: all).
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { loadavg } from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import {
  startBrowser, webDir, openGame, frames, scene, playLevel, waitScene, waitWidget, widget, Fingers,
  pastLevelDialogs,
} from './harness.mjs';

const levels = process.argv.slice(2).map(Number).filter((n) => n >= 1 && n <= 15);
if (!levels.length) for (let n = 1; n <= 15; n++) levels.push(n);
const load = () => loadavg()[0].toFixed(1);

function sizes() {
  let raw = 0, gz = 0;
  for (const name of readdirSync(webDir).sort()) {
    const file = path.join(webDir, name);
    if (!statSync(file).isFile()) continue;
    const bytes = readFileSync(file);
    const z = gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    gz += z;
    console.log(`size  ${name.padEnd(20)} ${(bytes.length / 1e6).toFixed(2)} MB, gzip ${(z / 1e6).toFixed(2)} MB`);
  }
  console.log(`size  total ${(raw / 1e6).toFixed(2)} MB, gzip ${(gz / 1e6).toFixed(2)} MB (goal: under 8 MB)`);
}

async function frameRate(page, seconds) {
  const f0 = await frames(page), t0 = Date.now();
  await page.waitForTimeout(seconds * 1000);
  const f1 = await frames(page), t1 = Date.now();
  return (f1 - f0) / ((t1 - t0) / 1000);
}

async function startup(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
  const page = await context.newPage();
  const t0 = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.gwStarted === true && Module._gw_frames() > 0, null,
                             { polling: 10, timeout: 60000 });
  const launch = Date.now() - t0;
  await waitWidget(page, 'tapToContinueBtn', 60000);
  const tapShown = Date.now() - t0;
  const fingers = await Fingers.on(page);
  const t1 = Date.now();
  await fingers.tap(page, 'tapToContinueBtn');
  let menu = 'not reached';
  try {
    await waitScene(page, 'MainMenu', 10000);
    await page.waitForFunction((f) => Module._gw_frames() > f, await frames(page), { polling: 10 });
    menu = `${((Date.now() - t1) / 1000).toFixed(2)} s`;
  } catch { /* no touch input in this build */ }
  console.log(`start launch screen drawn ${(launch / 1000).toFixed(2)} s after opening the page; ` +
              `tap button ${(tapShown / 1000).toFixed(2)} s (the launch scene holds 12.5 s by design); ` +
              `main menu ${menu} after the tap (goal: 5 s)  [load ${load()}]`);
  await context.close();
}

// A phone held sideways: 844 x 390 CSS pixels, two device pixels to each.
const phone = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, hasTouch: true };

async function levelRates(browser, url, label, contextOptions = {}) {
  console.log(`fps   ${label}`);
  const lines = [];
  const { context, page } = await openGame(browser, url, lines, contextOptions);
  const fingers = await Fingers.on(page);
  for (const level of levels) {
    await playLevel(page, level);
    await waitScene(page, 'Gameplay', 30000);
    await pastLevelDialogs(page, fingers);
    // The pedal held down; where the level starts with the excavator's tools, its left stick
    // pushed forward and to the side (the arm swings and lowers).
    let doing = 'standing';
    const pedal = await widget(page, 'RaceButton');
    const stick = pedal ? null : await widget(page, 'LeftStick');
    if (pedal) {
      await fingers.press(1, pedal.cx, pedal.cy);
      doing = 'pedal held';
    } else if (stick) {
      await fingers.press(1, stick.cx, stick.cy);
      await fingers.move(1, stick.cx + stick.width * 0.3, stick.cy - stick.height * 0.3);
      doing = 'left stick held';
    }
    await page.waitForTimeout(1500);
    const fps = await frameRate(page, 5);
    const stats = await page.evaluate(() => Module.ccall('gw_test_render_stats', 'string', [], []));
    const scale = await page.evaluate(() => Module._gw_render_scale());
    const detail = await page.evaluate(() => Module.ccall('gw_test_render_detail_now', 'string', [], []));
    // Each pass's draw calls (the browser's own drawing runs after the frame, so its time is not
    // the frame's to measure; the frame rate is).
    const passes = (await page.evaluate(() => Module.ccall('gw_test_render_pass_stats', 'string', [], [])))
      .split(' ');
    const draws = [];
    for (let k = 0; k + 2 < passes.length; k += 3) draws.push(`${passes[k]} ${passes[k + 1]}`);
    if (pedal || stick) await fingers.release(1);
    console.log(`fps   level ${String(level).padStart(2)}: ${fps.toFixed(1)} fps (meshes tiles particles: ` +
                `${stats}; world's scale ${scale.toFixed(2)}, simple/terrain/shadow-every ${detail}; ` +
                `${doing}; scene ${await scene(page)}; draws: ${draws.join(', ')})  [load ${load()}]`);
  }
  await context.close();
}

sizes();
const env = await startBrowser();
try {
  await startup(env.browser, env.url);
  await levelRates(env.browser, env.url + '?scale=1',
                   'a phone, 844x390 CSS px at 2 device px, every pixel drawn (index.html?scale=1)', phone);
  await levelRates(env.browser, env.url,
                   'a phone, as the page plays: the world at fewer pixels while frames are slow, the widgets at every pixel',
                   phone);
  await levelRates(env.browser, env.url + '?scale=1', 'a 1280x720 window, every pixel drawn');
} finally {
  await env.close();
}
