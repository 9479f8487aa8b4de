// Browser tests of the web build: Debian's Chromium, headless with software WebGL 2, driven by
// playwright-core against build/web/ served on a loopback port. Prints one line per case and the
// closing "N passed, N failed" line; exits non-zero when any case failed. GW_WEB_SHOTS=DIR keeps
// the pictures the cases look at in DIR.
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { decodePng } from './png.mjs';
import {
  startBrowser, openGame, waitStarted, storeInt, setStoreInt, playLevel, waitScene, until,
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

// The analytics stand-in's records, in the player's home as on the desktop.
const analyticsFile = '/home/web_user/.local/state/groundworks/analytics.jsonl';
const readAnalytics = (page) => page.evaluate((f) => {
  try { return FS.readFile(f, { encoding: 'utf8' }); } catch { return ''; }
}, analyticsFile);

test('analytics records written in a level survive a reload of the page', async ({ browser, url }) => {
  const lines = [];
  const { context, page } = await openGame(browser, url, lines, { hasTouch: false });
  await playLevel(page, 1);
  await waitScene(page, 'Gameplay', 30000);
  const written = await until('the level-start record in the analytics file',
                              async () => (await readAnalytics(page)).includes('Level_Start') && readAnalytics(page),
                              10000, page);
  await saved(page);
  await page.reload();
  await waitStarted(page);
  const after = await readAnalytics(page);
  await context.close();
  if (!after.startsWith(written)) {
    throw new Error(`the analytics file held ${written.length} bytes with the level start, ` +
                    `${after.length} after the reload`);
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
