// Browser tests of the web build: Debian's Chromium, headless with software WebGL 2, driven by
// playwright-core against build/web/ served on a loopback port. Prints one line per case and the
// closing "N passed, N failed" line; exits non-zero when any case failed. GW_WEB_SHOTS=DIR keeps
// the pictures the cases look at in DIR; GW_WEB_ONLY=WORDS runs only the cases whose name holds
// WORDS.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { decodePng } from './png.mjs';
import {
  startBrowser, openGame, waitStarted, storeInt, storeString, setStoreInt, playLevel, waitScene,
  waitWidget, waitAdBreak, waitNoAd, until, tilt, axis, playerPosition, Fingers, frames,
  pastLevelDialogs, gameTime, soundSilenced, widget, toMainMenu, scene,
} from './harness.mjs';

const shots = process.env.GW_WEB_SHOTS;
async function keepShot(page, name) {
  if (!shots) return;
  mkdirSync(shots, { recursive: true });
  await page.screenshot({ path: path.join(shots, name) });
}

const cases = [];
function test(name, body) { cases.push({ name, body }); }

// The page has written everything to the browser's storage.
const saved = (page) => page.waitForFunction(
  () => !(Module.gwPersist && (Module.gwPersist.busy || Module.gwPersist.again)), null, { timeout: 10000 });

test('the page loads and the game starts with no error in the console', async ({ browser, url }) => {
  const lines = [];
  const { context } = await openGame(browser, url, lines);
  const errors = lines.filter((l) => l.type === 'error');
  await context.close();
  if (errors.length) throw new Error('console errors: ' + errors.map((e) => e.text).join(' | '));
  if (!lines.some((l) => l.text.includes('groundworks: started'))) {
    throw new Error('the game did not say it started; console: ' + lines.map((l) => l.text).join(' | '));
  }
});

test('the launch screen is drawn in the canvas: sky above, darker ground below', async ({ browser, url }) => {
  const lines = [];
  const { context, page } = await openGame(browser, url, lines);
  // A few frames for the first picture.
  await page.waitForTimeout(1500);
  const picture = decodePng(await page.screenshot());
  await keepShot(page, 'launch.png');
  await context.close();
  const top = picture.pixel(Math.floor(picture.width / 2), 5);
  const bottom = picture.pixel(Math.floor(picture.width / 2), picture.height - 5);
  if (!(top[2] > top[0] + 30)) throw new Error(`the top of the canvas is not sky blue: ${top}`);
  const brightness = (p) => p[0] + p[1] + p[2];
  if (!(brightness(bottom) < brightness(top))) {
    throw new Error(`the bottom (${bottom}) is not darker than the sky (${top})`);
  }
});

test('progress written survives a reload of the page', async ({ browser, url }) => {
  const lines = [];
  const { context, page } = await openGame(browser, url, lines, { hasTouch: false });
  const before = await storeInt(page, 'webtest');
  const written = before + 7;
  await setStoreInt(page, 'webtest', written);
  await saved(page);
  await page.reload();
  await waitStarted(page);
  const after = await storeInt(page, 'webtest');
  await context.close();
  if (after !== written) throw new Error(`wrote ${written}, read ${after} after the reload`);
});

// The player's heading in degrees, from a read-out's change: wrapped into -180..180.
const turned = (a, b) => ((b.heading - a.heading + 540) % 360) - 180;
const moved = (a, b) => Math.hypot(b.x - a.x, b.z - a.z);

test('taps go from the launch screen through the menus into level 1; fingers on the pedal and a turn button drive the dumper', async ({ browser, url }) => {
  const lines = [];
  const { context, page } = await openGame(browser, url, lines);
  const fingers = await Fingers.on(page);
  try {
    await toMainMenu(page, fingers);
    await waitWidget(page, 'PlayButton', 10000);
    await keepShot(page, 'main_menu.png');
    await fingers.tap(page, 'PlayButton');
    await waitScene(page, 'ModeSelection', 15000);
    await waitWidget(page, 'CareerButton', 10000);
    await fingers.tap(page, 'CareerButton');
    await until('career mode chosen', async () => (await storeString(page, 'Mode_selection')) === 'CareerMode',
                5000, page);
    await fingers.tap(page, 'PlayButton');
    await waitScene(page, 'LevelSelection', 15000);
    await waitWidget(page, 'Level1', 10000);
    await keepShot(page, 'level_selection.png');
    await fingers.tap(page, 'Level1');
    await waitWidget(page, 'Continuebutton', 60000);
    await fingers.tap(page, 'Continuebutton');
    await waitScene(page, 'Gameplay', 15000);
    if ((await storeInt(page, 'levelno')) !== 1) throw new Error('level selection did not save level 1');
    await waitAdBreak(page);
    await waitWidget(page, 'ObjectiveOk', 15000);
    await fingers.tap(page, 'ObjectiveOk');
    await waitWidget(page, 'ButtonsSteer', 10000);
    await fingers.tap(page, 'ButtonsSteer');
    const pedal = await waitWidget(page, 'RaceButton', 10000);
    const right = await waitWidget(page, 'RightButton', 10000);

    // One finger on the pedal: the dumper rolls forward without turning.
    const start = await playerPosition(page);
    await fingers.press(1, pedal.cx, pedal.cy);
    const rolled = await until('the dumper 1.5 m on with the pedal held', async () => {
      const p = await playerPosition(page);
      return moved(start, p) > 1.5 && p;
    }, 60000, page);
    await keepShot(page, 'level1_pedal.png');
    if (Math.abs(turned(start, rolled)) > 2) {
      throw new Error(`the dumper turned ${turned(start, rolled).toFixed(1)} degrees with only the pedal held`);
    }
    // A second finger on the right turn button while the first stays on the pedal.
    await fingers.press(2, right.cx, right.cy);
    const steered = await until('the dumper turning right with both fingers down', async () => {
      const p = await playerPosition(page);
      return turned(rolled, p) > 5 && p;
    }, 60000, page);
    await keepShot(page, 'level1_two_fingers.png');
    await fingers.release(2);
    await fingers.release(1);
    if (!(moved(rolled, steered) > 0.5)) throw new Error('the dumper stopped when the second finger came down');
  } finally {
    await context.close();
  }
  const errors = lines.filter((l) => l.type === 'error');
  if (errors.length) throw new Error('console errors: ' + errors.map((e) => e.text).join(' | '));
});

test("two thumbs on the excavator's sticks: each rests where it lands and follows its own thumb", async ({ browser, url }) => {
  const lines = [];
  const { context, page } = await openGame(browser, url, lines,
    { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true });
  const fingers = await Fingers.on(page);
  try {
    await playLevel(page, 3);
    await waitScene(page, 'Gameplay', 30000);
    await pastLevelDialogs(page, fingers);
    const left = await waitWidget(page, 'LeftStick', 10000);
    const right = await waitWidget(page, 'RightStick', 10000);
    const sticks = async () => [await axis(page, 'Horizontal1'), await axis(page, 'Vertical1'),
                                await axis(page, 'Horizontal'), await axis(page, 'Vertical')];
    const near = (want) => until(`stick axes ${want}`, async () => {
      const got = await sticks();
      return got.every((v, i) => Math.abs(v - want[i]) < 0.1);
    }, 5000, page).catch(async (err) => { throw new Error(`${err.message}: ${await sticks()}`); });
    // The pads' radius is half their side; a thumb moved a quarter of the side goes half way.
    await fingers.press(1, left.cx, left.cy);
    await fingers.press(2, right.cx, right.cy);
    await near([0, 0, 0, 0]);
    await fingers.move(1, left.cx, left.cy - left.height / 4);
    await near([0, 0.5, 0, 0]);
    await fingers.move(2, right.cx + right.width / 4, right.cy);
    await near([0, 0.5, 0.5, 0]);
    await fingers.release(1);
    await near([0, 0, 0.5, 0]);
    await fingers.release(2);
    await near([0, 0, 0, 0]);
  } finally {
    await context.close();
  }
});

test("the game's sound plays through the page's audio, resumed by a tap", async ({ browser, url }) => {
  const lines = [];
  const { context, page } = await openGame(browser, url, lines);
  const state = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
  const fingers = await Fingers.on(page);
  try {
    const open = await page.evaluate(() => !!(Module.SDL2 && Module.SDL2.audio && Module.SDL2.audio.scriptProcessorNode));
    if (!open) throw new Error('the mixer has no audio output in the page');
    // Headless Chromium lets sound start without a tap; a phone's browser holds it suspended
    // until one, as here. Twice: the page keeps trying on later taps, not only the first.
    for (let round = 1; round <= 2; round++) {
      await page.evaluate(() => Module.SDL2.audioContext.suspend());
      await until('the sound suspended', async () => (await state()) === 'suspended', 5000);
      // A tap on the launch screen's backdrop, away from any button.
      await fingers.press(1, 60, 60);
      await page.waitForTimeout(100);
      await fingers.release(1);
      await until(`the sound running after tap ${round}`, async () => (await state()) === 'running', 5000);
    }
  } finally {
    await context.close();
  }
});

test('the first tap puts the page in full screen, and the canvas fills it', async ({ browser, url }) => {
  const lines = [];
  const { context, page } = await openGame(browser, url + '?scale=1', lines,
    { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, isMobile: true });
  const fingers = await Fingers.on(page);
  try {
    if (await page.evaluate(() => !!document.fullscreenElement)) throw new Error('full screen before any tap');
    await fingers.press(1, 60, 60);
    await fingers.release(1);
    await until('full screen after the first tap', () => page.evaluate(() => !!document.fullscreenElement), 5000);
    const size = await page.evaluate(() => [Module.canvas.clientWidth, Module.canvas.clientHeight,
                                            innerWidth, innerHeight].join(' '));
    const [cw, ch, w, h] = size.split(' ').map(Number);
    if (cw !== w || ch !== h) throw new Error(`canvas ${cw}x${ch} on a ${w}x${h} screen in full screen`);
    await until('the drawing buffer at two pixels per CSS pixel', () => page.evaluate(
      ([w, h]) => Module.canvas.width === 2 * w && Module.canvas.height === 2 * h, [w, h]), 5000);
  } finally {
    await context.close();
  }
});

test('a player who leaves full screen is put back on the next tap; a tap in full screen asks nothing; a refused request leaves no error', async ({ browser, url }) => {
  const lines = [];
  const { context, page } = await openGame(browser, url, lines,
    { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, isMobile: true });
  const fingers = await Fingers.on(page);
  const fullScreen = () => page.evaluate(() => !!document.fullscreenElement);
  // The page's requests counted; `refuse` makes the next ones fail as a browser refuses them
  // (a promise rejected, or a throw from an older browser).
  await page.evaluate(() => {
    const root = document.documentElement;
    const real = root.requestFullscreen;
    window.gwFullScreen = { asked: 0, refuse: '' };
    root.requestFullscreen = function (options) {
      gwFullScreen.asked++;
      if (gwFullScreen.refuse === 'reject') return Promise.reject(new TypeError('refused'));
      if (gwFullScreen.refuse === 'throw') throw new TypeError('refused');
      return real.call(this, options);
    };
  });
  const asked = () => page.evaluate(() => gwFullScreen.asked);
  const refuse = (how) => page.evaluate((how) => { gwFullScreen.refuse = how; }, how);
  const tap = async () => {
    await fingers.press(1, 60, 60);
    await fingers.release(1);
    await page.waitForTimeout(300);
  };
  const leave = async () => {
    await page.evaluate(() => document.exitFullscreen());
    await until('out of full screen', async () => !(await fullScreen()), 5000);
  };
  try {
    await tap();
    await until('full screen after the first tap', fullScreen, 5000);
    await tap();
    if ((await asked()) !== 1) throw new Error(`asked for full screen ${await asked()} times, in full screen after the first`);
    // The back gesture or Esc: out of full screen, and the next tap puts the page back.
    await leave();
    await tap();
    await until('full screen again on the tap after leaving it', fullScreen, 5000);
    for (const how of ['reject', 'throw']) {
      await leave();
      await refuse(how);
      const before = await asked();
      await tap();
      if ((await asked()) !== before + 1) throw new Error(`the tap after leaving full screen asked ${(await asked()) - before} times (refused by ${how})`);
      if (await fullScreen()) throw new Error(`full screen although the request was refused (${how})`);
      await refuse('');
      await tap();
      await until(`full screen on the tap after a refusal (${how})`, fullScreen, 5000);
    }
  } finally {
    await context.close();
  }
  const errors = lines.filter((l) => l.type === 'error');
  if (errors.length) throw new Error('console errors: ' + errors.map((e) => e.text).join(' | '));
});

test('a hidden page is silent and its sound comes back with it', async ({ browser, url }) => {
  const lines = [];
  const { context, page } = await openGame(browser, url, lines);
  const state = () => page.evaluate(() => Module.SDL2.audioContext.state);
  // The page told that it is hidden or shown again, as a phone's browser tells it when another
  // app comes to the front and when the player comes back.
  const visibility = (v) => page.evaluate((v) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => v });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => v === 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  }, v);
  const fingers = await Fingers.on(page);
  try {
    await fingers.press(1, 60, 60);
    await fingers.release(1);
    await until('the sound running after a tap', async () => (await state()) === 'running', 5000);
    await visibility('hidden');
    await until('the sound suspended while the page is hidden', async () => (await state()) === 'suspended', 5000);
    // A touch that ends as the page goes (the finger on the screen while another app comes up)
    // does not start the sound behind it.
    await fingers.press(1, 60, 60);
    await fingers.release(1);
    await page.waitForTimeout(500);
    if ((await state()) !== 'suspended') throw new Error(`the sound is ${await state()} after a touch on the hidden page`);
    await visibility('visible');
    await until('the sound running again with the page', async () => (await state()) === 'running', 5000);
  } finally {
    await context.close();
  }
});

test('the tilt sensor reaches the game as gravity along the screen, turned with the screen', async ({ browser, url }) => {
  const lines = [];
  const { context, page } = await openGame(browser, url, lines);
  const cdp = await context.newCDPSession(page);
  const orientation = (beta, gamma) => page.evaluate(([b, g]) => window.dispatchEvent(
    new DeviceOrientationEvent('deviceorientation', { alpha: 0, beta: b, gamma: g })), [beta, gamma]);
  const screenTurned = (angle) => cdp.send('Emulation.setDeviceMetricsOverride', {
    width: 1280, height: 720, deviceScaleFactor: 1, mobile: true,
    screenOrientation: { type: angle === 0 ? 'landscapePrimary' : angle === 90 ? 'landscapeSecondary' : 'portraitPrimary', angle } });
  const near = (want) => until(`tilt ${want.toFixed(3)}`, async () => Math.abs((await tilt(page)) - want) < 0.01, 5000);
  try {
    // Angles in degrees: beta leans the top towards the player, gamma lowers the right edge.
    const cases = [
      { angle: 0, beta: 0, gamma: 30, want: 0.5 },        // flat, right edge lower
      { angle: 0, beta: 60, gamma: -30, want: -0.25 },    // raised, left edge lower
      { angle: 90, beta: 20, gamma: 0, want: Math.sin(20 * Math.PI / 180) },  // turned a quarter: its bottom is on the right
      { angle: 90, beta: -20, gamma: 0, want: -Math.sin(20 * Math.PI / 180) },
    ];
    for (const c of cases) {
      await screenTurned(c.angle);
      await orientation(c.beta, c.gamma);
      await near(c.want);
    }
  } finally {
    await context.close();
  }
});

test('without an orientation sensor the accelerometer gives the tilt', async ({ browser, url }) => {
  const lines = [];
  const { context, page } = await openGame(browser, url, lines);
  try {
    // At rest the accelerometer reads the push against gravity: up, 9.81 m/s².
    await page.evaluate(() => window.dispatchEvent(new DeviceMotionEvent('devicemotion', {
      accelerationIncludingGravity: { x: -4.903, y: 0, z: 8.496 } })));
    await until('tilt 0.5', async () => Math.abs((await tilt(page)) - 0.5) < 0.01, 5000);
  } finally {
    await context.close();
  }
});

test('the canvas fills the page in device pixels (at most two per CSS pixel) and follows resizes', async ({ browser, url }) => {
  const lines = [];
  const canvasSize = (page) => page.evaluate(() => [Module.canvas.width, Module.canvas.height].join('x'));
  const cases = [
    { scale: 1, width: 1280, height: 720, want: '1280x720' },
    { scale: 2, width: 800, height: 400, want: '1600x800' },
    { scale: 3, width: 800, height: 400, want: '1600x800' },
  ];
  for (const c of cases) {
    // All the pixels: a slow frame rate would otherwise draw fewer (index.html?scale pins it).
    const { context, page } = await openGame(browser, url + '?scale=1', lines,
      { viewport: { width: c.width, height: c.height }, deviceScaleFactor: c.scale });
    try {
      await until(`canvas ${c.want} at ${c.width}x${c.height} and ${c.scale} pixels per CSS pixel`,
                  async () => (await canvasSize(page)) === c.want, 5000);
      // Turned or resized: the canvas follows at the next frames.
      await page.setViewportSize({ width: c.height, height: c.width });
      const turnedWant = c.want.split('x').reverse().join('x');
      await until(`canvas ${turnedWant} after the turn`, async () => (await canvasSize(page)) === turnedWant, 5000);
    } finally {
      await context.close();
    }
  }
});

test("on a phone with a notch the canvas fills the screen's safe area in device pixels, and taps land where they are shown", async ({ browser, url }) => {
  const lines = [];
  const { context, page } = await openGame(browser, url + '?scale=1', lines,
    { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true });
  const cdp = await context.newCDPSession(page);
  const box = () => page.evaluate(() => {
    const b = Module.canvas.getBoundingClientRect();
    return [b.left, b.top, b.width, b.height, Module.canvas.width, Module.canvas.height].map(Math.round).join(' ');
  });
  // A phone turned on its side: the notch and the rounded corners left and right, the home bar
  // along the bottom; then a smaller phone with the same insets.
  const cases = [
    { width: 844, height: 390, want: '47 0 750 369 1500 738' },
    { width: 740, height: 360, want: '47 0 646 339 1292 678' },
  ];
  const fingers = await Fingers.on(page);
  try {
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { left: 47, right: 47, top: 0, bottom: 21 } });
    for (const c of cases) {
      await page.setViewportSize({ width: c.width, height: c.height });
      await until(`canvas at ${c.want} (left top width height, drawing buffer) on ${c.width}x${c.height}`,
                  async () => (await box()) === c.want, 5000)
        .catch(async (err) => { throw new Error(`${err.message}: ${await box()}`); });
    }
    await waitWidget(page, 'tapToContinueBtn', 40000);
    await fingers.tap(page, 'tapToContinueBtn');
    await waitScene(page, 'MainMenu', 10000);
  } finally {
    await context.close();
  }
});

test('a phone held upright shows the "turn your phone" hint, and not in landscape', async ({ browser, url }) => {
  const lines = [];
  const hint = (page) => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
  const { context, page } = await openGame(browser, url, lines,
    { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true });
  try {
    if (!(await hint(page))) throw new Error('no hint on an upright phone');
    await keepShot(page, 'portrait_hint.png');
    await page.setViewportSize({ width: 844, height: 390 });
    await until('the hint gone in landscape', async () => !(await hint(page)), 5000);
  } finally {
    await context.close();
  }
});

test('a phone turned upright mid-level: the hint takes the focus as another window would (the level pauses, silent); turned back the focus returns and the level waits in its pause dialog', async ({ browser, url }) => {
  const lines = [];
  const { context, page } = await openGame(browser, url, lines,
    { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, isMobile: true });
  const fingers = await Fingers.on(page);
  const hint = () => page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
  // The game's clock over a second of frames.
  const clockRuns = async () => {
    const t = await gameTime(page);
    await page.waitForTimeout(1000);
    return (await gameTime(page)) > t;
  };
  try {
    await playLevel(page, 1);
    await waitScene(page, 'Gameplay', 30000);
    await pastLevelDialogs(page, fingers);
    const pedal = await waitWidget(page, 'RaceButton', 10000);
    const start = await playerPosition(page);
    await fingers.press(1, pedal.cx, pedal.cy);
    await until('the dumper driving', async () => moved(start, await playerPosition(page)) > 1.5, 60000, page);
    if (await soundSilenced(page)) throw new Error('silent while driving');

    // Held upright with the thumb still on the pedal.
    await page.setViewportSize({ width: 390, height: 844 });
    await until('the hint shown', hint, 5000);
    await until('the game silenced under the hint', () => soundSilenced(page), 5000, page);
    await until('the pause dialog up under the hint', () => widget(page, 'PauseDialoge'), 5000, page);
    await until("the game's clock stopped under the hint", async () => !(await clockRuns()), 10000, page);
    const parked = await playerPosition(page);
    await page.waitForTimeout(1000);
    if (moved(parked, await playerPosition(page)) > 0.01) throw new Error('the dumper moves under the hint');
    await keepShot(page, 'upright_mid_level.png');
    await fingers.release(1);

    // Turned back: the focus returns (the sound), the level stays paused until the player resumes.
    await page.setViewportSize({ width: 844, height: 390 });
    await until('the hint gone', async () => !(await hint()), 5000);
    await until('the sound back with the focus', async () => !(await soundSilenced(page)), 5000, page);
    if (await clockRuns()) throw new Error("the game's clock runs again without the player resuming");
    await waitNoAd(page);
    await keepShot(page, 'landscape_after_hint.png');
    await fingers.tap(page, 'Resume');
    await until("the game's clock running after Resume", clockRuns, 10000, page);
  } finally {
    await context.close();
  }
  const errors = lines.filter((l) => l.type === 'error');
  if (errors.length) throw new Error('console errors: ' + errors.map((e) => e.text).join(' | '));
});

test('leaving full screen mid-level (the back gesture) pauses the level as a focus loss does', async ({ browser, url }) => {
  const lines = [];
  const { context, page } = await openGame(browser, url, lines,
    { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, isMobile: true });
  const fingers = await Fingers.on(page);
  const fullScreen = () => page.evaluate(() => !!document.fullscreenElement);
  const clockRuns = async () => {
    const t = await gameTime(page);
    await page.waitForTimeout(1000);
    return (await gameTime(page)) > t;
  };
  try {
    await playLevel(page, 1);
    await waitScene(page, 'Gameplay', 30000);
    await pastLevelDialogs(page, fingers);
    await until('full screen after the taps', fullScreen, 5000);
    await until("the game's clock running", clockRuns, 10000, page);
    if (await widget(page, 'PauseDialoge')) throw new Error('paused before leaving full screen');
    await page.evaluate(() => document.exitFullscreen());
    await until('out of full screen', async () => !(await fullScreen()), 5000);
    await until('the pause dialog up after leaving full screen', () => widget(page, 'PauseDialoge'), 5000, page);
    await until("the game's clock stopped", async () => !(await clockRuns()), 10000, page);
    await waitNoAd(page);
    await fingers.tap(page, 'Resume');
    await until("the game's clock running after Resume", clockRuns, 10000, page);
  } finally {
    await context.close();
  }
  const errors = lines.filter((l) => l.type === 'error');
  if (errors.length) throw new Error('console errors: ' + errors.map((e) => e.text).join(' | '));
});

test("installable: the manifest and the game's icon pass the browser's checks, and once visited the game starts and plays level 1 offline", async ({ browser, url }) => {
  const lines = [];
  const { context, page } = await openGame(browser, url, lines,
    { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, isMobile: true });
  const fingers = await Fingers.on(page);
  try {
    const cdp = await context.newCDPSession(page);
    const manifest = await cdp.send('Page.getAppManifest');
    if (manifest.errors && manifest.errors.length) throw new Error('manifest errors: ' + JSON.stringify(manifest.errors));
    const parsed = JSON.parse(manifest.data);
    for (const [key, want] of [['display', 'standalone'], ['orientation', 'landscape'], ['theme_color', '#1d2733']]) {
      if (parsed[key] !== want) throw new Error(`manifest ${key} ${JSON.stringify(parsed[key])}, not ${want}`);
    }
    // The service worker has cached this build and controls the page.
    await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, null, { timeout: 30000 });
    const installability = await cdp.send('Page.getInstallabilityErrors');
    // The test's browser profile is a private one, which no page can be installed from.
    const errors = installability.installabilityErrors.map((e) => e.errorId).filter((e) => e !== 'in-incognito');
    if (errors.length) throw new Error('not installable: ' + errors.join(', '));
    const caches = await page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('groundworks-')));
    if (caches.length !== 1) throw new Error(`the game's caches: ${caches.join(', ')}`);

    await context.setOffline(true);
    if (await page.evaluate(() => fetch('groundworks.wasm?nocache=' + Date.now(), { cache: 'no-store' }).then(() => 'cached', () => 'offline')) !== 'cached') {
      throw new Error("the build's files are not served while offline");
    }
    await page.reload();
    await waitStarted(page);
    await playLevel(page, 1);
    await waitScene(page, 'Gameplay', 30000);
    await pastLevelDialogs(page, fingers);
    const pedal = await waitWidget(page, 'RaceButton', 10000);
    const start = await playerPosition(page);
    await fingers.press(1, pedal.cx, pedal.cy);
    await until('the dumper driving offline', async () => moved(start, await playerPosition(page)) > 1.5, 60000, page);
    await fingers.release(1);
    await keepShot(page, 'offline_level1.png');
  } finally {
    await context.setOffline(false).catch(() => {});
    await context.close();
  }
});

// The analytics stand-in's records, in the player's home as on the desktop.
const analyticsFile = '/home/web_user/.local/state/groundworks/analytics.jsonl';
const readAnalytics = (page) => page.evaluate((f) => {
  try { return FS.readFile(f, { encoding: 'utf8' }); } catch { return ''; }
}, analyticsFile);

test("analytics records reach the browser's storage without a progress write after them", async ({ browser, url }) => {
  const lines = [];
  const { context, page } = await openGame(browser, url, lines, { hasTouch: false });
  await playLevel(page, 1);
  await waitScene(page, 'Gameplay', 30000);
  await until('the level-start record in the analytics file',
              async () => (await readAnalytics(page)).includes('Level_Start'), 10000, page);
  await saved(page);
  // A record appended as the stand-in appends them, with no store write after it: the page
  // sees the file change at the end of the frame and saves.
  const marker = '{"category":"webtest","n":' + Date.now() + '}\n';
  await page.evaluate(([f, line]) => {
    FS.writeFile(f, FS.readFile(f, { encoding: 'utf8' }) + line);
  }, [analyticsFile, marker]);
  await page.waitForFunction((f) => Module._gw_frames() > f + 2, await frames(page));
  await saved(page);
  const written = await readAnalytics(page);
  await page.reload();
  await waitStarted(page);
  const after = await readAnalytics(page);
  await context.close();
  if (!after.startsWith(written) || !after.includes(marker)) {
    throw new Error(`the analytics file held ${written.length} bytes with the level start and the ` +
                    `appended record, ${after.length} after the reload`);
  }
});

// Another page on the game in the same browser profile (the same saved files), started.
async function openTab(context, url, lines) {
  const page = await context.newPage();
  page.on('console', (msg) => lines.push({ type: msg.type(), text: msg.text() }));
  page.on('pageerror', (err) => lines.push({ type: 'error', text: String(err) }));
  await page.goto(url);
  await waitStarted(page);
  return page;
}
const notices = (page) => page.evaluate(() => window.gwNotices.slice());
const kOtherTab = 'The game is open in another tab, which keeps the progress: this tab plays without saving';
const kCannotSave = 'Progress cannot be saved in this browser';

test('two tabs: the second says the first keeps the progress and saves nothing, so nothing the first saved is lost', async ({ browser, url }) => {
  const lines = [];
  // With the browser's Web Locks, and where a browser has none (the tabs then ask each other).
  for (const c of [{ how: 'web locks', locks: true }, { how: 'a broadcast channel', locks: false }]) {
    const context = await browser.newContext({ viewport: { width: 844, height: 390 } });
    if (!c.locks) await context.addInitScript(() => { Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined }); });
    try {
      const first = await openTab(context, url, lines);
      const second = await openTab(context, url, lines);
      const [n1, n2] = [await notices(first), await notices(second)];
      if (n1.length) throw new Error(`${c.how}: the first tab told ${JSON.stringify(n1)}`);
      if (JSON.stringify(n2) !== JSON.stringify([kOtherTab])) throw new Error(`${c.how}: the second tab told ${JSON.stringify(n2)}`);
      // A level unlocked in the first tab; the second, still at its start, toggles the sound.
      await setStoreInt(first, 'unlocklevelno', 6);
      await saved(first);
      await setStoreInt(second, 'unlocklevelno', 1);
      await setStoreInt(second, 'sound', 1);
      await second.waitForTimeout(500);
      await second.close();
      await first.reload();
      await waitStarted(first);
      const got = [await storeInt(first, 'unlocklevelno'), await storeInt(first, 'sound')];
      if (got[0] !== 6 || got[1] === 1) throw new Error(`${c.how}: after the second tab wrote, the first reloaded reads unlocklevelno ${got[0]}, sound ${got[1]}`);
      if ((await notices(first)).length) throw new Error(`${c.how}: the first tab, reloaded, no longer owns the progress`);
      // Once the first tab is closed, a new tab keeps the progress.
      await first.close();
      const third = await openTab(context, url, lines);
      if ((await notices(third)).length) throw new Error(`${c.how}: a tab opened after the first closed told ${JSON.stringify(await notices(third))}`);
      if ((await storeInt(third, 'unlocklevelno')) !== 6) throw new Error(`${c.how}: the third tab does not read the progress`);
      await setStoreInt(third, 'cash', 2500);
      await saved(third);
      await third.reload();
      await waitStarted(third);
      if ((await storeInt(third, 'cash')) !== 2500) throw new Error(`${c.how}: the third tab's write did not survive its reload`);
    } finally {
      await context.close();
    }
  }
});

const kTookOver = 'The other tab closed: this tab keeps the progress from now on';

test('a tab playing without saving takes over when the owner closes: it reads what was saved, says so once and saves', async ({ browser, url }) => {
  const lines = [];
  for (const c of [{ how: 'web locks', locks: true }, { how: 'a broadcast channel', locks: false }]) {
    const context = await browser.newContext({ viewport: { width: 844, height: 390 } });
    if (!c.locks) await context.addInitScript(() => { Object.defineProperty(Navigator.prototype, 'locks', { get: () => undefined }); });
    try {
      const first = await openTab(context, url, lines);
      const second = await openTab(context, url, lines);
      await setStoreInt(first, 'unlocklevelno', 7);
      await saved(first);
      // Played in the second tab meanwhile, not saved (as it was told).
      await setStoreInt(second, 'unlocklevelno', 2);
      await first.close({ runBeforeUnload: true });
      await until(`${c.how}: the second tab takes over`,
                  async () => (await notices(second)).includes(kTookOver), 15000, second);
      const told = await notices(second);
      if (JSON.stringify(told) !== JSON.stringify([kOtherTab, kTookOver])) throw new Error(`${c.how}: the second tab told ${JSON.stringify(told)}`);
      if ((await storeInt(second, 'unlocklevelno')) !== 7) throw new Error(`${c.how}: the second tab, taking over, reads unlocklevelno ${await storeInt(second, 'unlocklevelno')}, not what the first saved`);
      // It saves now: a tab opened next plays without saving and reads what the second wrote.
      await setStoreInt(second, 'cash', 4200);
      await saved(second);
      const third = await openTab(context, url, lines);
      const n3 = await notices(third);
      if (JSON.stringify(n3) !== JSON.stringify([kOtherTab])) throw new Error(`${c.how}: a tab opened after the takeover told ${JSON.stringify(n3)}`);
      const got = [await storeInt(third, 'cash'), await storeInt(third, 'unlocklevelno')];
      if (got[0] !== 4200 || got[1] !== 7) throw new Error(`${c.how}: the next tab reads cash ${got[0]}, unlocklevelno ${got[1]}`);
      // The game goes on in the tab that took over: its frames run.
      const f = await frames(second);
      await second.waitForFunction((n) => Module._gw_frames() > n + 2, f);
    } finally {
      await context.close();
    }
  }
});

test('a save the browser refuses (quota, security, a closed database) is told once on screen, play goes on, and a later save keeps the progress', async ({ browser, url }) => {
  const lines = [];
  // Each fault comes from the page's start or in the middle of play, and is later lifted.
  const faults = [
    { name: 'a full quota', fromStart: true,
      async start(page, cdp) {
        await cdp.send('Storage.overrideQuotaForOrigin', { origin: new URL(url).origin, quotaSize: 1 });
      },
      async end(page, cdp) { await cdp.send('Storage.overrideQuotaForOrigin', { origin: new URL(url).origin }); } },
    { name: 'a closed database',
      async start(page) { await page.evaluate(() => Module.gwPersist.db && Module.gwPersist.db.close()); },
      async end() {} },
    // Storage refused (as a private window or a blocked site refuses it).
    { name: 'a security error', fromStart: true,
      async start(page) {
        await page.context().addInitScript(() => {
          if (sessionStorage.getItem('gwRefuse') === null) sessionStorage.setItem('gwRefuse', '1');
          const open = IDBFactory.prototype.open;
          IDBFactory.prototype.open = function (...args) {
            if (sessionStorage.getItem('gwRefuse') === '1') throw new DOMException('storage refused', 'SecurityError');
            return open.apply(this, args);
          };
        });
      },
      async end(page) { await page.evaluate(() => sessionStorage.setItem('gwRefuse', '0')); } },
  ];
  for (const f of faults) {
    const context = await browser.newContext({ viewport: { width: 844, height: 390 } });
    try {
      const page = await context.newPage();
      page.on('console', (msg) => lines.push({ type: msg.type(), text: msg.text() }));
      const cdp = await context.newCDPSession(page);
      if (f.fromStart) await f.start(page, cdp);
      await page.goto(url);
      await waitStarted(page);
      if (!f.fromStart) {
        await setStoreInt(page, 'webtest', 1);
        await saved(page);
        if ((await notices(page)).length) throw new Error(`${f.name}: told ${JSON.stringify(await notices(page))} before the fault`);
        await f.start(page, cdp);
      }
      await setStoreInt(page, 'webtest', 2);
      await saved(page);
      if (!(await page.evaluate(() => Module.gwPersist.failed))) throw new Error(`${f.name}: the save did not fail`);
      // A closed database is opened afresh by the next save; the others go on failing,
      // told no more.
      await setStoreInt(page, 'webtest', 3);
      await saved(page);
      if (f.fromStart && !(await page.evaluate(() => Module.gwPersist.failed))) throw new Error(`${f.name}: the second save did not fail`);
      const told = await notices(page);
      if (JSON.stringify(told) !== JSON.stringify([kCannotSave])) throw new Error(`${f.name}: told ${JSON.stringify(told)}`);
      const shown = await page.evaluate(() => getComputedStyle(document.getElementById('notice')).display !== 'none' &&
                                              document.getElementById('notice').textContent);
      if (shown !== kCannotSave) throw new Error(`${f.name}: the notice on screen reads ${JSON.stringify(shown)}`);
      // Play goes on: frames run and a level starts.
      const n = await frames(page);
      await playLevel(page, 1);
      await waitScene(page, 'Gameplay', 30000);
      await until(`${f.name}: frames running after the failed save`, async () => (await frames(page)) > n + 30, 20000, page);
      // The browser lets it again: the next write saves everything written since.
      await f.end(page, cdp);
      await setStoreInt(page, 'webtest', 4);
      await saved(page);
      if (await page.evaluate(() => Module.gwPersist.failed)) throw new Error(`${f.name}: the save after the fault ended failed too`);
      await page.reload();
      await waitStarted(page);
      const after = [await storeInt(page, 'webtest'), await storeInt(page, 'levelno')];
      if (after[0] !== 4 || after[1] !== 1) throw new Error(`${f.name}: after the reload webtest ${after[0]}, levelno ${after[1]}`);
    } finally {
      await context.close();
    }
  }
});

test('Exit then Yes on the main menu leaves to a closing screen, not a frozen game; Play again starts the game afresh', async ({ browser, url }) => {
  const lines = [];
  const { context, page } = await openGame(browser, url, lines,
    { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, isMobile: true });
  const fingers = await Fingers.on(page);
  const thanksShown = () => page.evaluate(() => getComputedStyle(document.getElementById('thanks')).display !== 'none');
  try {
    await toMainMenu(page, fingers);
    await setStoreInt(page, 'webtest', 9);
    await fingers.tap(page, 'ExitButton');
    await waitWidget(page, 'ExitYes', 5000);
    await fingers.tap(page, 'ExitYes');
    await until('the closing screen', thanksShown, 5000, page);
    await keepShot(page, 'thanks_for_playing.png');
    const text = await page.evaluate(() => document.getElementById('thanks').innerText);
    if (!/Thanks for playing/.test(text)) throw new Error(`the closing screen reads ${JSON.stringify(text)}`);
    const button = await page.evaluate(() => {
      const b = document.getElementById('playAgain').getBoundingClientRect();
      return { x: b.left + b.width / 2, y: b.top + b.height / 2, w: b.width, h: b.height };
    });
    if (button.w < 48 || button.h < 48) throw new Error(`Play again is ${button.w}x${button.h} CSS px`);
    const pick = await page.evaluate(() => document.querySelector('#thanks .pick').getBoundingClientRect().height);
    if (pick < 48) throw new Error(`"Watch a replay" is ${pick} CSS px tall`);
    await fingers.press(1, button.x, button.y);
    await fingers.release(1);
    await page.waitForFunction(() => !window.gwStarted, null, { timeout: 10000 }).catch(() => {});
    await waitStarted(page);
    if (await thanksShown()) throw new Error('the closing screen stays after Play again');
    if ((await storeInt(page, 'webtest')) !== 9) throw new Error('what was written before Exit was not saved');
  } finally {
    await context.close();
  }
  const errors = lines.filter((l) => l.type === 'error');
  if (errors.length) throw new Error('console errors: ' + errors.map((e) => e.text).join(' | '));
});

test('the keyboard alone: Enter past the launch screen, the arrows to the settings, Enter and Space turn their toggles, Escape closes them', async ({ browser, url }) => {
  const lines = [];
  const { context, page } = await openGame(browser, url, lines, { hasTouch: false });
  // Each key held for a few frames, and a few more frames for the game to answer it.
  const key = async (k) => { await page.keyboard.press(k, { delay: 60 }); await page.waitForTimeout(200); };
  try {
    await waitWidget(page, 'tapToContinueBtn', 40000);
    await key('Enter');
    await waitScene(page, 'MainMenu', 10000);
    await waitAdBreak(page);
    await until('the menu uncovered', async () => !(await widget(page, 'blackAd')), 10000, page);
    const before = { traction: await storeInt(page, 'traction'), sound: await storeInt(page, 'sound') };
    // From Play: up to the first promoted game, up again to the settings button.
    await key('ArrowUp');
    await key('ArrowUp');
    await key('Enter');
    await waitWidget(page, 'CloseButton');
    await key('ArrowDown');
    await key('Enter');
    await key('ArrowDown');
    await key('Space');
    const after = { traction: await storeInt(page, 'traction'), sound: await storeInt(page, 'sound') };
    if (after.traction === before.traction || after.sound === before.sound) {
      throw new Error(`the toggles did not change: ${JSON.stringify(before)} then ${JSON.stringify(after)}`);
    }
    await key('Escape');
    await until('the settings closed', async () => !(await widget(page, 'CloseButton')), 5000, page);
    if ((await scene(page)) !== 'MainMenu') throw new Error(`left the menu for ${await scene(page)}`);
  } finally {
    await context.close();
  }
});

// The desktop program beside the browser build (make web-test builds both).
const desktop = process.env.GW_DESKTOP || path.resolve(new URL('.', import.meta.url).pathname, '../../build/default/groundworks');

test('a recording made on the desktop plays in the page, a frame per animation frame, to the transcript the desktop prints for it', async ({ browser, url }) => {
  // The operator's run of level 1, recorded by the desktop program, and its transcript there.
  const dir = mkdtempSync(path.join(os.tmpdir(), 'gw-replay-'));
  let recording, expected;
  try {
    const file = path.join(dir, 'level1.scn');
    execFileSync(desktop, ['demo', '--autopilot', '--level', '1', '--record', file], { stdio: 'pipe' });
    recording = readFileSync(file, 'utf8');
    expected = execFileSync(desktop, ['run', file], { encoding: 'utf8' });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
  const frameCount = recording.split('\n').reduce((n, l) => n + (/^frames (\d+)$/.test(l) ? Number(l.slice(7)) : 0), 0);
  const lines = [];
  const { context, page } = await openGame(browser, url + '#replay=' + encodeURIComponent(recording), lines,
    { viewport: { width: 640, height: 360 }, deviceScaleFactor: 1, hasTouch: false });
  try {
    await waitStarted(page);
    // One frame of the run per animation frame of the page, never more.
    const paced = await page.evaluate((total) => new Promise((resolve) => {
      let animationFrames = 0, most = 0, last = Module.gwReplayFrame || 0;
      (function tick() {
        animationFrames++;
        const now = Module.gwReplayFrame || 0;
        most = Math.max(most, now - last);
        last = now;
        if (window.gwReplay || animationFrames >= total + 600) resolve({ animationFrames, most, done: !!window.gwReplay });
        else requestAnimationFrame(tick);
      })();
    }), frameCount);
    if (!paced.done) throw new Error(`the replay of ${frameCount} frames did not end within ${paced.animationFrames} animation frames`);
    if (paced.most !== 1) throw new Error(`the replay ran ${paced.most} frames in one animation frame`);
    const got = await page.evaluate(() => window.gwReplay);
    if (got.passed !== 1 || got.failed !== 0) throw new Error(`the replay ended ${got.passed} passed, ${got.failed} failed:\n${got.transcript.slice(-2000)}`);
    // Line by line the same, the numbers within a millimetre (the ghost's sampled poses come
    // out of the browser's maths library a digit apart); the desktop names the script by its
    // path, the page "replay".
    const transcriptOf = (text) => text.split('\n').filter((l) => l && !/^0 0\.000 script /.test(l) && !/^\d+ passed/.test(l));
    const numbers = /-?\d+(?:\.\d+)?/g;
    const same = (x, y) => {
      if (x === y) return true;
      if (x.replace(numbers, '#') !== y.replace(numbers, '#')) return false;
      const nx = x.match(numbers), ny = y.match(numbers);
      return nx.every((v, i) => Math.abs(Number(v) - Number(ny[i])) <= 0.001);
    };
    const a = transcriptOf(expected), b = transcriptOf(got.transcript);
    const differ = a.findIndex((l, i) => b[i] === undefined || !same(l, b[i]));
    if (differ >= 0 || a.length !== b.length) {
      throw new Error(`the page's transcript (${b.length} lines) differs from the desktop's (${a.length}) at line ${differ}: desktop "${(a[differ] || '').slice(0, 160)}", page "${(b[differ] || '').slice(0, 160)}"`);
    }
    await keepShot(page, 'replay_done.png');
  } finally {
    await context.close();
  }
  // A recording dropped on the page, or picked on its closing screen, plays in place of the game.
  for (const how of ['dropped', 'picked']) {
    const { context, page } = await openGame(browser, url, [], { viewport: { width: 640, height: 360 }, deviceScaleFactor: 1, hasTouch: false });
    try {
      await waitStarted(page);
      const played = page.waitForEvent('console', { predicate: (m) => /playing a replay of \d+ lines/.test(m.text()), timeout: 30000 });
      if (how === 'dropped') {
        const drop = await page.evaluateHandle((text) => {
          const data = new DataTransfer();
          data.items.add(new File([text], 'level1.scn', { type: 'text/plain' }));
          return data;
        }, recording);
        await page.dispatchEvent('canvas', 'drop', { dataTransfer: drop });
      } else {
        await page.setInputFiles('#thanksReplayFile', { name: 'level1.scn', mimeType: 'text/plain', buffer: Buffer.from(recording) });
      }
      await played;
      if (!(await page.evaluate((text) => location.hash === '#replay' && window.Module.gwReplayText === text, recording))) throw new Error(`the ${how} recording is not what the page plays`);
    } finally {
      await context.close();
    }
  }
});

async function main() {
  let env;
  try {
    env = await startBrowser();
  } catch (err) {
    console.error(`web test: ${err.message}`);
    process.exit(2);
  }
  let passed = 0, failed = 0;
  try {
    for (const c of cases) {
      if (process.env.GW_WEB_ONLY && !c.name.includes(process.env.GW_WEB_ONLY)) continue;
      try {
        await c.body(env);
        console.log(`PASS ${c.name}`);
        passed++;
      } catch (err) {
        console.log(`FAIL ${c.name}: ${err.message}`);
        failed++;
      }
    }
  } finally {
    await env.close();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch((err) => { console.error(`web test: ${err.stack || err}`); process.exit(2); });
