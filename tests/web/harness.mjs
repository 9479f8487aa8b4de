// What the browser test and the browser benchmark share: Debian's Chromium headless with
// software WebGL 2, build/web/ served on a loopback port, and the page's hooks (Module.ccall)
// to read what the game shows and to touch it with real touch events.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const webDir = process.env.GW_WEB_DIR || path.resolve(here, '../../build/web');

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (set CHROMIUM to its path)');
}

// A static server on 127.0.0.1 and a port the system picks; resolves with its address.
export function serve(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '0'],
                         { cwd: dir, stdio: ['ignore', 'pipe', 'pipe'] });
    const timer = setTimeout(() => reject(new Error('the static server did not start')), 10000);
    server.stdout.on('data', (chunk) => {
      const m = /port (\d+)/.exec(String(chunk));
      if (m) {
        clearTimeout(timer);
        resolve({ server, url: `http://127.0.0.1:${m[1]}/` });
      }
    });
    server.on('error', reject);
  });
}

// The built page served and a headless browser; `close` ends both.
export async function startBrowser() {
  if (!existsSync(path.join(webDir, 'groundworks.wasm'))) {
    throw new Error(`no web build in ${webDir} (run make web first)`);
  }
  const { server, url } = await serve(webDir);
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
                '--autoplay-policy=user-gesture-required'];
  const browser = await chromium.launch({ executablePath: findChromium(), headless: true, args });
  return {
    browser, url,
    async close() { await browser.close(); server.kill(); },
  };
}

// A new page on the game (a touch screen unless told otherwise), its console lines collected in
// `consoleLines`, resolved once the game has started.
export async function openGame(browser, url, consoleLines, contextOptions = {}) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true,
                                             ...contextOptions });
  const page = await context.newPage();
  page.on('console', (msg) => consoleLines.push({ type: msg.type(), text: msg.text() }));
  page.on('pageerror', (err) => consoleLines.push({ type: 'error', text: String(err) }));
  await page.goto(url);
  await waitStarted(page);
  return { context, page };
}

export async function waitStarted(page) {
  await page.waitForFunction(() => window.gwStarted === true, null, { timeout: 30000 });
}

const call = (page, fn, ret, types, args) =>
  page.evaluate(([f, r, t, a]) => Module.ccall(f, r, t, a), [fn, ret, types, args]);

export const scene = (page) => call(page, 'gw_test_scene', 'string', [], []);
export const frames = (page) => call(page, 'gw_frames', 'number', [], []);
export const tilt = (page) => call(page, 'gw_test_tilt', 'number', [], []);
export const axis = (page, name) => call(page, 'gw_test_axis', 'number', ['string'], [name]);
export const storeInt = (page, key) => call(page, 'gw_test_store_int', 'number', ['string'], [key]);
export const storeString = (page, key) => call(page, 'gw_test_store_string', 'string', ['string'], [key]);
export const setStoreInt = (page, key, v) =>
  call(page, 'gw_test_set_store_int', null, ['string', 'number'], [key, v]);
export const gameTime = (page) => call(page, 'gw_test_game_time', 'number', [], []);
export const soundSilenced = async (page) => (await call(page, 'gw_test_sound_silenced', 'number', [], [])) === 1;
export const adOnScreen = async (page) => (await call(page, 'gw_test_ad_on_screen', 'number', [], [])) === 1;
export const playLevel = (page, level, rain = false) =>
  call(page, 'gw_test_play_level', 'number', ['number', 'number'], [level, rain ? 1 : 0]);

// The player's vehicle {x, y, z, heading} (world metres; degrees, 0 along +z, 90 along +x), or
// null outside a level.
export async function playerPosition(page) {
  const text = await call(page, 'gw_test_player', 'string', [], []);
  if (!text) return null;
  const [x, y, z, heading] = text.split(' ').map(Number);
  return { x, y, z, heading };
}

// The active widget named `name` in page (CSS) pixels {x, y, width, height, cx, cy}, or null.
export async function widget(page, name) {
  const text = await call(page, 'gw_test_widget', 'string', ['string'], [name]);
  if (!text) return null;
  const [l, t, w, h] = text.split(' ').map(Number);
  // The canvas may stand inside the screen's safe area, not at the page's corner.
  const c = await page.evaluate(() => {
    const b = Module.canvas.getBoundingClientRect();
    return { x: b.left, y: b.top, width: b.width, height: b.height };
  });
  const r = { x: c.x + l * c.width, y: c.y + t * c.height, width: w * c.width, height: h * c.height };
  return { ...r, cx: r.x + r.width / 2, cy: r.y + r.height / 2 };
}

export async function until(what, check, timeoutMs, page) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await check();
    if (v) return v;
    if (Date.now() > end) {
      const where = page ? ` (scene ${await scene(page)})` : '';
      throw new Error(`${what} not within ${timeoutMs / 1000} s${where}`);
    }
    await new Promise((r) => setTimeout(r, 100));
  }
}

export const waitScene = (page, name, timeoutMs) =>
  until(`scene ${name}`, async () => (await scene(page)) === name, timeoutMs, page);
export const waitWidget = (page, name, timeoutMs) =>
  until(`widget ${name} on screen`, () => widget(page, name), timeoutMs, page);
// An ad break that may come (an interstitial shown within a few seconds), waited out.
export async function waitAdBreak(page) {
  try {
    await until('an ad', () => adOnScreen(page), 4000);
  } catch { return; }
  await waitNoAd(page);
}
// The stand-in's full-screen ads close by themselves after a few seconds.
export const waitNoAd = (page, timeoutMs = 20000) =>
  until('the full-screen ad closed', async () => !(await adOnScreen(page)), timeoutMs, page);

// Fingers through the DevTools protocol's touch events, as a phone's screen sends them: down,
// held for as long as the caller likes, up.
export class Fingers {
  constructor(cdp) { this.cdp = cdp; this.down = new Map(); }
  static async on(page) { return new Fingers(await page.context().newCDPSession(page)); }
  points() { return [...this.down.entries()].map(([id, p]) => ({ x: p.x, y: p.y, id })); }
  async press(id, x, y) {
    this.down.set(id, { x, y });
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: this.points() });
  }
  async move(id, x, y) {
    this.down.set(id, { x, y });
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: this.points() });
  }
  // One finger lifted while the others stay down: a touch end naming only that finger (a touch
  // move that leaves it out lifts nothing); the last one lifted ends the touch.
  async release(id) {
    const at = this.down.get(id);
    if (!at) return;
    this.down.delete(id);
    const lifted = this.down.size ? [{ x: at.x, y: at.y, id }] : [];
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: lifted });
  }
  // A short tap at the middle of a widget; the frames in between let the game see it held.
  async tap(page, name, id = 1) {
    const w = await widget(page, name);
    if (!w) throw new Error(`no widget ${name} on screen to tap (scene ${await scene(page)})`);
    await this.press(id, w.cx, w.cy);
    await page.waitForTimeout(120);
    await this.release(id);
  }
}

// From the launch screen to the main menu as a player gets there: the tap button (shown once the
// main menu has loaded behind it, about 13 s after the start), the tap, and the ad break it may
// bring.
export async function toMainMenu(page, fingers) {
  await waitWidget(page, 'tapToContinueBtn', 40000);
  await fingers.tap(page, 'tapToContinueBtn');
  await waitScene(page, 'MainMenu', 10000);
  await waitAdBreak(page);
}

// Past what stands between a level's start and play, answered as a player answers it, the
// dialog on top first: the ad break's Continue (should a script have opened it), the excavator's
// tool help, the steering choice (the buttons), the objective; a full-screen ad is
// waited out. Done once nothing more comes for a few seconds. `seen(name)` is called before each
// answer ('ad' for a full-screen ad).
const kLevelAnswers = ['AdBreakClose', 'HelpClose', 'ButtonsSteer', 'ObjectiveOk'];
export async function pastLevelDialogs(page, fingers, seen = async () => {}) {
  let quiet = Date.now();
  while (Date.now() - quiet < 3000) {
    if (await adOnScreen(page)) {
      await seen('ad');
      await waitNoAd(page);
      quiet = Date.now();
      continue;
    }
    let answered = false;
    for (const name of kLevelAnswers) {
      if (!(await widget(page, name))) continue;
      await seen(name);
      await fingers.tap(page, name);
      await page.waitForTimeout(300);
      answered = true;
      break;
    }
    if (answered) quiet = Date.now();
    else await page.waitForTimeout(100);
  }
}
