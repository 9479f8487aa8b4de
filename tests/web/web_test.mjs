// Browser tests of the web build: Debian's Chromium, headless with software WebGL 2, driven by
// playwright-core against build/web/ served on a loopback port. Prints one line per case and the
// closing "N passed, N failed" line; exits non-zero when any case failed.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { decodePng } from './png.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const webDir = process.env.GW_WEB_DIR || path.resolve(here, '../../build/web');

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (set CHROMIUM to its path)');
}

// A static server on 127.0.0.1 and a port the system picks; resolves with its address.
function serve(dir) {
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

const cases = [];
function test(name, body) { cases.push({ name, body }); }

async function openGame(browser, url, consoleLines) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
  const page = await context.newPage();
  page.on('console', (msg) => consoleLines.push({ type: msg.type(), text: msg.text() }));
  page.on('pageerror', (err) => consoleLines.push({ type: 'error', text: String(err) }));
  await page.goto(url);
  await page.waitForFunction(() => window.gwStarted === true, null, { timeout: 30000 });
  return { context, page };
}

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
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  page.on('console', (msg) => lines.push({ type: msg.type(), text: msg.text() }));
  await page.goto(url);
  await page.waitForFunction(() => window.gwStarted === true, null, { timeout: 30000 });
  const before = await page.evaluate(() => Module.ccall('gw_test_store_int', 'number', ['string'], ['webtest']));
  const written = before + 7;
  await page.evaluate((v) => Module.ccall('gw_test_set_store_int', null, ['string', 'number'], ['webtest', v]), written);
  // The save to the browser's storage finishes in the background.
  await page.waitForFunction(() => !(Module.gwPersist && (Module.gwPersist.busy || Module.gwPersist.again)),
                             null, { timeout: 10000 });
  await page.reload();
  await page.waitForFunction(() => window.gwStarted === true, null, { timeout: 30000 });
  const after = await page.evaluate(() => Module.ccall('gw_test_store_int', 'number', ['string'], ['webtest']));
  await context.close();
  if (after !== written) throw new Error(`wrote ${written}, read ${after} after the reload`);
});

async function main() {
  if (!existsSync(path.join(webDir, 'groundworks.wasm'))) {
    console.error(`web test: no web build in ${webDir} (run make web first)`);
    process.exit(2);
  }
  const { server, url } = await serve(webDir);
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'];
  const browser = await chromium.launch({ executablePath: findChromium(), headless: true, args });
  let passed = 0, failed = 0;
  try {
    for (const c of cases) {
      try {
        await c.body({ browser, url });
        console.log(`PASS ${c.name}`);
        passed++;
      } catch (err) {
        console.log(`FAIL ${c.name}: ${err.message}`);
        failed++;
      }
    }
  } finally {
    await browser.close();
    server.kill();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch((err) => { console.error(`web test: ${err.stack || err}`); process.exit(2); });
