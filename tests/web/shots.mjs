// Pictures of the browser build as a phone shows it, for a person to look at (asserts nothing):
// the launch screen, the menus, a level's opening dialogs, driving with the pedal held, the pause
// menu, the "turn your phone" hint and the picture after the phone is turned mid-level, the level
// complete dialog, the excavator's sticks held by two fingers, the settings, a rainy level and its
// full-screen map, on phone-sized landscape screens at 2 and 3 device pixels per CSS pixel, on one
// with a notch and on an upright one. Each line printed names a picture with the canvas's
// drawing-buffer size, its CSS size and the page's device pixel ratio.
// Usage: node shots.mjs [DIR] (default build/web-shots);
// GW_SHOTS_ONLY=portrait,notch,menus,excavator,extras picks the runs.
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import {
  startBrowser, openGame, scene, playLevel, waitScene, waitWidget, widget, waitAdBreak, until, Fingers,
  pastLevelDialogs, toMainMenu,
} from './harness.mjs';

const outDir = path.resolve(process.argv[2] || new URL('../../build/web-shots', import.meta.url).pathname);
mkdirSync(outDir, { recursive: true });

const phones = [
  { name: 'p844', viewport: { width: 844, height: 390 }, deviceScaleFactor: 3 },
  { name: 'p740', viewport: { width: 740, height: 360 }, deviceScaleFactor: 2 },
];

async function shot(page, phone, what) {
  const file = path.join(outDir, `${phone.name}_${what}.png`);
  await page.waitForTimeout(400);
  await page.screenshot({ path: file });
  const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height, Module.canvas.clientWidth,
    Module.canvas.clientHeight, window.devicePixelRatio].join(' '));
  console.log(`${file}  (canvas backing, css, dpr: ${size}; scene ${await scene(page)})`);
}

// Past a level's opening dialogs, each photographed once before it is answered.
async function pastTheDialogs(page, fingers, phone, prefix) {
  const seen = new Set();
  await pastLevelDialogs(page, fingers, async (name) => {
    if (seen.has(name)) return;
    seen.add(name);
    await shot(page, phone, `${prefix}_${name}`);
  });
}

async function menusAndLevel1(browser, url, phone) {
  const lines = [];
  const { context, page } = await openGame(browser, url, lines,
    { viewport: phone.viewport, deviceScaleFactor: phone.deviceScaleFactor, isMobile: true, hasTouch: true });
  const fingers = await Fingers.on(page);
  try {
    await page.waitForTimeout(1500);
    await shot(page, phone, '01_launch');
    await waitWidget(page, 'tapToContinueBtn', 40000);
    await shot(page, phone, '02_tap_button');
    await fingers.tap(page, 'tapToContinueBtn');
    await waitScene(page, 'MainMenu', 10000);
    await waitAdBreak(page);
    await waitWidget(page, 'PlayButton', 10000);
    await shot(page, phone, '03_main_menu');
    await fingers.tap(page, 'PlayButton');
    await waitScene(page, 'ModeSelection', 15000);
    await waitWidget(page, 'CareerButton', 10000);
    await shot(page, phone, '04_mode_selection');
    await fingers.tap(page, 'CareerButton');
    await page.waitForTimeout(300);
    await fingers.tap(page, 'PlayButton');
    await waitScene(page, 'LevelSelection', 15000);
    await waitWidget(page, 'Level1', 10000);
    await shot(page, phone, '05_level_selection');
    await fingers.tap(page, 'Level1');
    await waitWidget(page, 'Continuebutton', 60000);
    await shot(page, phone, '06_loading_continue');
    await fingers.tap(page, 'Continuebutton');
    await waitScene(page, 'Gameplay', 15000);
    await pastTheDialogs(page, fingers, phone, '07_level1');
    const pedal = await waitWidget(page, 'RaceButton', 10000);
    await fingers.press(1, pedal.cx, pedal.cy);
    await page.waitForTimeout(1500);
    await shot(page, phone, '08_level1_pedal');
    await fingers.release(1);
    await fingers.tap(page, 'PauseButton');
    await waitWidget(page, 'Resume', 5000);
    await shot(page, phone, '09_pause_ad_break');
    await waitAdBreak(page);
    await shot(page, phone, '09_pause');
    await fingers.tap(page, 'Resume');
    // Turned upright mid-level, then back, then a smaller screen.
    await page.setViewportSize({ width: phone.viewport.height, height: phone.viewport.width });
    await page.waitForTimeout(1000);
    await shot(page, phone, '10_portrait_hint_midlevel');
    await page.setViewportSize(phone.viewport);
    await page.waitForTimeout(1000);
    // The hint paused the level as a lost focus does: back in its pause dialog.
    await shot(page, phone, '11_turned_back');
    await waitAdBreak(page);
    await shot(page, phone, '11_turned_back_paused');
    await fingers.tap(page, 'Resume');
    await page.setViewportSize({ width: 640, height: 360 });
    await page.waitForTimeout(1000);
    await shot(page, phone, '12_resized_640x360');
    await page.setViewportSize(phone.viewport);
    await page.waitForTimeout(1000);
    // On to the parking place and the level's end (straight on from the start; a run that
    // misses it takes no pictures of the end).
    const again = await waitWidget(page, 'RaceButton', 10000);
    await fingers.press(1, again.cx, again.cy);
    const parked = await until('the parking', async () => (await widget(page, 'NextLevel')) ||
      !(await widget(page, 'RaceButton')), 60000, page).catch((err) => { console.log(err.message); return false; });
    await fingers.release(1);
    if (parked) {
      await shot(page, phone, '13_parking');
      await waitWidget(page, 'NextLevel', 60000);
      await shot(page, phone, '14_level_complete');
      await waitAdBreak(page);
      await shot(page, phone, '15_level_complete_after_ad');
    }
  } finally {
    await context.close();
  }
  const errors = lines.filter((l) => l.type === 'error');
  if (errors.length) console.log('console errors: ' + errors.map((e) => e.text).join(' | '));
}

async function excavator(browser, url, phone, level) {
  const lines = [];
  const { context, page } = await openGame(browser, url, lines,
    { viewport: phone.viewport, deviceScaleFactor: phone.deviceScaleFactor, isMobile: true, hasTouch: true });
  const fingers = await Fingers.on(page);
  try {
    await playLevel(page, level);
    await waitScene(page, 'Gameplay', 30000);
    await pastTheDialogs(page, fingers, phone, `20_level${level}`);
    await until('the excavator sticks', async () => (await widget(page, 'LeftStick')) ||
      (await widget(page, 'SwitchToTools')), 10000, page);
    if (!(await widget(page, 'LeftStick'))) {
      // Driving first: the tools, whose help comes up over them.
      await fingers.tap(page, 'SwitchToTools');
      await pastTheDialogs(page, fingers, phone, `20_level${level}_tools`);
    }
    const left = await waitWidget(page, 'LeftStick', 10000);
    const right = await waitWidget(page, 'RightStick', 10000);
    await shot(page, phone, `21_level${level}_sticks`);
    await fingers.press(1, left.cx, left.cy);
    await fingers.move(1, left.cx + left.width * 0.3, left.cy - left.height * 0.3);
    await fingers.press(2, right.cx, right.cy);
    await fingers.move(2, right.cx - right.width * 0.3, right.cy + right.height * 0.3);
    await page.waitForTimeout(3000);
    await shot(page, phone, `22_level${level}_sticks_held`);
    await fingers.release(2);
    await fingers.release(1);
  } finally {
    await context.close();
  }
}

async function portrait(browser, url) {
  const phone = { name: 'p390', viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 };
  const lines = [];
  const { context, page } = await openGame(browser, url, lines,
    { viewport: phone.viewport, deviceScaleFactor: phone.deviceScaleFactor, isMobile: true, hasTouch: true });
  try {
    await page.waitForTimeout(1500);
    await shot(page, phone, '01_portrait_hint');
    await page.setViewportSize({ width: 844, height: 390 });
    await page.waitForTimeout(1500);
    await shot(page, phone, '02_turned_to_landscape');
  } finally {
    await context.close();
  }
}

// A phone with a notch turned on its side (the safe area's insets emulated): the canvas stands
// inside the safe area.
async function notch(browser, url) {
  const phone = { name: 'notch844', viewport: { width: 844, height: 390 }, deviceScaleFactor: 3 };
  const lines = [];
  const { context, page } = await openGame(browser, url, lines,
    { viewport: phone.viewport, deviceScaleFactor: phone.deviceScaleFactor, isMobile: true, hasTouch: true });
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { left: 47, right: 47, top: 0, bottom: 21 } });
  const fingers = await Fingers.on(page);
  try {
    await playLevel(page, 1);
    await waitScene(page, 'Gameplay', 30000);
    await pastTheDialogs(page, fingers, phone, '01_level1');
    await shot(page, phone, '02_level1');
    await fingers.tap(page, 'PauseButton');
    await waitWidget(page, 'Resume', 5000);
    await waitAdBreak(page);
    await shot(page, phone, '03_pause');
  } finally {
    await context.close();
  }
}

// The main menu's settings and the full-screen map of a level.
async function extras(browser, url) {
  const phone = phones[0];
  const lines = [];
  const { context, page } = await openGame(browser, url, lines,
    { viewport: phone.viewport, deviceScaleFactor: phone.deviceScaleFactor, isMobile: true, hasTouch: true });
  const fingers = await Fingers.on(page);
  try {
    await toMainMenu(page, fingers);
    await waitWidget(page, 'SettingButton', 10000);
    await fingers.tap(page, 'SettingButton');
    await waitWidget(page, 'CloseButton', 5000);
    await page.waitForTimeout(800);
    await shot(page, phone, '30_settings');
    await fingers.tap(page, 'CloseButton');
    await playLevel(page, 1, true);
    await waitScene(page, 'Gameplay', 30000);
    await pastTheDialogs(page, fingers, phone, '31_rain_level1');
    await shot(page, phone, '32_rain_level1');
    await fingers.tap(page, 'MiniMapButton');
    await waitWidget(page, 'MapCross', 5000);
    await shot(page, phone, '33_full_map');
    await fingers.tap(page, 'MapCross');
  } finally {
    await context.close();
  }
}

const only = process.env.GW_SHOTS_ONLY || 'portrait,notch,menus,excavator,extras';
const env = await startBrowser();
try {
  if (only.includes('portrait')) await portrait(env.browser, env.url);
  if (only.includes('notch')) await notch(env.browser, env.url);
  if (only.includes('extras')) await extras(env.browser, env.url);
  for (const phone of phones) {
    if (only.includes('menus')) await menusAndLevel1(env.browser, env.url, phone);
    if (only.includes('excavator')) {
      for (const level of phone === phones[0] ? [3, 12] : [3]) await excavator(env.browser, env.url, phone, level);
    }
  }
} finally {
  await env.close();
}
