// The browser build in a real browser: Debian's chromium, headless on its software GL, a touch
// phone held sideways. From a fresh profile: the page loads, the splash and the main menu draw,
// the first-run dialog and tutorial are passed by taps, a tap on a mode card starts a match, a drag
// on the stick moves the player, a tap on the far court throws, and what the store keeps survives
// a reload; a browser without WebGL 2 gets a message.
// Usage: node play.test.mjs URL [SHOTS_DIR]. Prints figures as "figure: name value".
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const require = createRequire(import.meta.url);
const { chromium } = require('playwright-core');

const url = process.argv[2] || 'http://127.0.0.1:8019/';
const shots = process.argv[3] || '';
const kPhone = { width: 844, height: 390 };  // a phone held sideways, CSS pixels
const kEvents = '/vexhurl-events.jsonl';
const address = `${url}?arg=--log-events&arg=${encodeURIComponent(kEvents)}`;
// Where the first-run screens and the menu put their buttons on this screen.
const kTap = { random: [335, 257], letsGo: [505, 257], skipTutorial: [770, 33], oneVsOne: [600, 335] };

let failures = 0;
function check(pOk, pWhat) {
  console.log(`${pOk ? 'ok  ' : 'FAIL'} ${pWhat}`);
  if (!pOk) failures++;
  return pOk;
}

const browser = await chromium.launch({
  executablePath: process.env.VEXHURL_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required'],
});
const context = await browser.newContext({ viewport: kPhone, hasTouch: true, isMobile: true, deviceScaleFactor: 1 });
const page = await context.newPage();
const errors = [];
page.on('pageerror', (e) => errors.push(e.message));
const touch = await context.newCDPSession(page);

const probe = () => page.evaluate(() => window.Module.vxProbe());
const events = () =>
  page.evaluate((f) => {
    try {
      return window.Module.FS.readFile(f, { encoding: 'utf8' });
    } catch (e) {
      return '';
    }
  }, kEvents).then((t) => t.split('\n').filter(Boolean).map((l) => JSON.parse(l)));
const tap = async ([x, y]) => {
  await page.touchscreen.tap(x, y);
  await page.waitForTimeout(400);
};

/// Touches down at pFrom, moves to pTo in steps, holds for pHoldMs, lifts.
async function drag(pFrom, pTo, pHoldMs) {
  const at = (p) => [{ x: p[0], y: p[1], id: 1 }];
  await touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(pFrom) });
  for (let i = 1; i <= 8; i++) {
    const p = [pFrom[0] + ((pTo[0] - pFrom[0]) * i) / 8, pFrom[1] + ((pTo[1] - pFrom[1]) * i) / 8];
    await touch.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(p) });
    await page.waitForTimeout(30);
  }
  await page.waitForTimeout(pHoldMs);
  await touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

/// Pixels of a PNG as the browser writes its screenshots (8 bits a channel, not interlaced).
function decodePng(pPng) {
  let at = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (at < pPng.length) {
    const length = pPng.readUInt32BE(at);
    const type = pPng.toString('ascii', at + 4, at + 8);
    const body = pPng.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[body[9]];
      if (body[8] !== 8 || !channels || body[12] !== 0) throw new Error('unexpected PNG format');
    } else if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 3);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = previous[i], c = i >= channels ? previous[i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const guess = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      line[i] = (line[i] + guess) & 255;
    }
    for (let x = 0; x < width; x++) line.copy(out, (y * width + x) * 3, x * channels, x * channels + 3);
    previous = line;
  }
  return { width, height, rgb: out };
}

/// The screen now: the share of the whole screen in the splash's and the first-run dialog's
/// colours, and of the lower third in each of the menu's card colours.
async function look(pName) {
  const png = await page.screenshot();
  if (shots) fs.writeFileSync(path.join(shots, `browser-${pName}.png`), png);
  const { width, height, rgb: d } = decodePng(png);
  const kinds = {
    yellow: (r, g, b) => r > 200 && g > 180 && b < 110,  // the splash's ball
    white: (r, g, b) => r > 225 && g > 225 && b > 225,  // titles, the name field
    violet: (r, g, b) => r > 90 && r < 150 && g < 110 && b > 200,  // the dialog's RANDOM
    green: (r, g, b) => r < 110 && g > 160 && b > 80 && b < 150,  // the dialog's LET'S GO
  };
  const cards = {
    orange: (r, g, b) => r > 200 && g > 110 && g < 190 && b < 100,  // league
    red: (r, g, b) => r > 180 && g < 100 && b < 120,  // death match
    teal: (r, g, b) => r < 130 && g > 160 && b > 130,  // 1v1
  };
  const share = {};
  for (const k of [...Object.keys(kinds), ...Object.keys(cards)]) share[k] = 0;
  const lowerFrom = Math.floor((height * 2) / 3) * width;
  for (let i = 0; i < width * height; i++) {
    const [r, g, b] = [d[3 * i], d[3 * i + 1], d[3 * i + 2]];
    for (const k in kinds) if (kinds[k](r, g, b)) share[k] += 1 / (width * height);
    if (i >= lowerFrom) for (const k in cards) if (cards[k](r, g, b)) share[k] += 1 / (width * height - lowerFrom);
  }
  return share;
}
const splashShown = (s) => s.yellow > 0.01 && s.white > 0.005;
// (the menu has violet and green buttons too, but no dialog has the mode cards)
const dialogShown = (s) => s.violet > 0.005 && s.green > 0.005 && s.white > 0.02 && !menuShown(s);
const menuShown = (s) => s.orange > 0.02 && s.red > 0.01 && s.teal > 0.02;

try {
  const start = Date.now();
  await page.goto(address);
  await page.waitForFunction(() => window.vexhurlFirstFrameMs || window.vexhurlFailed, null, { timeout: 120000 });
  const failed = await page.evaluate(() => window.vexhurlFailed);
  check(!failed, `the page loads and draws a first frame${failed ? ': ' + failed : ''}`);
  console.log(`figure: first-frame-ms ${Math.round(await page.evaluate(() => window.vexhurlFirstFrameMs))}`);
  check(splashShown(await look('splash')), 'the splash draws its title and ball');

  // On a first visit the main menu opens under the dialog that asks for the player's name.
  let menuAt = 0;
  for (let i = 0; i < 60 && !menuAt; i++) {
    await page.waitForTimeout(250);
    if (dialogShown(await look('first-run'))) menuAt = Date.now() - start;
  }
  check(menuAt > 0, 'the main menu opens with the first-run name dialog');
  if (menuAt) console.log(`figure: first-menu-ms ${menuAt}`);

  // Browsers hold sound back until the first gesture; the first tap lets it play.
  const audio = () => page.evaluate(() => (window.Module.SDL2 && window.Module.SDL2.audioContext || {}).state);
  const audioBefore = await audio();
  await tap(kTap.random);
  const audioAfter = await audio();
  // (headless chromium may let it run before: only "running" after the tap is required)
  check(audioAfter === 'running', `sound is on after the first tap (before: ${audioBefore}, after: ${audioAfter})`);
  await tap(kTap.letsGo);
  await page.waitForTimeout(1500);
  await tap(kTap.skipTutorial);
  await page.waitForTimeout(2500);
  check(menuShown(await look('menu')), 'the first-run name and tutorial are passed by taps, back to the menu');

  // A mode card starts a match.
  await tap(kTap.oneVsOne);
  let started = false;
  for (let i = 0; i < 60 && !started; i++) {
    await page.waitForTimeout(250);
    started = (await events()).some((e) => e.event === 'match_start');
  }
  check(started, 'a tap on the 1v1 card starts a match');
  await look('match');

  // A drag on the stick walks the player; the stick sits under the left thumb.
  const before = (await probe()).human;
  await drag([150, 280], [150, 200], 1200);
  const after = (await probe()).human;
  const moved = before && after ? Math.hypot(after[0] - before[0], after[2] - before[2]) : 0;
  check(moved > 0.5, `a touch drag moves the player (${moved.toFixed(2)} world units)`);

  // Taps on the far court throw once the player holds a ball: walk to the balls along the net
  // (to the right on this screen), a little up or down each time, and tap.
  const throwsBefore = (await events()).filter((e) => e.event === 'throw' && e.thrower === 0).length;
  let thrown = false;
  for (let i = 0; i < 16 && !thrown; i++) {
    await drag([150, 280], [230, 280 + ((i % 3) - 1) * 50], 700);
    await tap([620, 170]);
    thrown = (await events()).filter((e) => e.event === 'throw' && e.thrower === 0).length > throwsBefore;
    // Back towards the middle of our half now and then, so the walk does not pin us to the net.
    if (!thrown && i % 4 === 3) await drag([150, 280], [70, 280], 600);
  }
  check(thrown, 'a tap on the far court throws the player\'s ball');

  // Frame rate of the match in this browser.
  const fps = await page.evaluate(
    () =>
      new Promise((done) => {
        let frames = 0;
        const t0 = performance.now();
        const count = () => {
          frames++;
          if (performance.now() - t0 < 3000) requestAnimationFrame(count);
          else done((frames * 1000) / (performance.now() - t0));
        };
        requestAnimationFrame(count);
      }),
  );
  console.log(`figure: match-fps ${fps.toFixed(1)}`);

  // What the store keeps survives a reload: the name given and the tutorial skipped, so the page
  // opens on the menu without the first-run dialog.
  await page.waitForFunction(() => !window.Module.vxSyncing, null, { timeout: 10000 });
  await page.reload();
  await page.waitForFunction(() => window.vexhurlFirstFrameMs || window.vexhurlFailed, null, { timeout: 120000 });
  // The splash passes first; a slow machine may take a while to reach the menu.
  let again = false;
  for (let i = 0; i < 80 && !again; i++) {
    await page.waitForTimeout(250);
    again = menuShown(await look('after-reload'));
  }
  const stored = await page.evaluate(() => window.Module.FS.readdir('/vexhurl'));
  check(again && stored.includes('settings.db'), 'after a reload the menu opens from the stored settings');
  check(errors.length === 0, `no errors on the page${errors.length ? ': ' + errors.join('; ') : ''}`);

  // A desktop browser plays with the mouse: clicks on the dialog's buttons answer it.
  const desk = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  try {
    const mouse = await desk.newPage();
    await mouse.goto(url);
    await mouse.waitForFunction(() => window.vexhurlFirstFrameMs, null, { timeout: 120000 });
    // The green of the dialog's LET'S GO button, beside its label, on this screen.
    const dialogUp = async () => {
      const png = await mouse.screenshot();
      if (shots) fs.writeFileSync(path.join(shots, 'browser-mouse.png'), png);
      const { width, rgb } = decodePng(png);
      const at = (440 * width + 735) * 3;
      return rgb[at] < 110 && rgb[at + 1] > 150 && rgb[at + 2] > 80 && rgb[at + 2] < 150;
    };
    let before = false;
    for (let i = 0; i < 40 && !before; i++) {
      await mouse.waitForTimeout(250);
      before = await dialogUp();
    }
    await mouse.mouse.click(500, 463);  // RANDOM
    await mouse.waitForTimeout(300);
    await mouse.mouse.click(780, 463);  // LET'S GO
    await mouse.waitForTimeout(1500);
    check(before && !(await dialogUp()), 'with a mouse, clicks answer the first-run dialog');
  } finally {
    await desk.close();
  }

  // Without WebGL 2 the page says so instead of staying black.
  const bare = await chromium.launch({
    executablePath: process.env.VEXHURL_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--disable-webgl', '--disable-webgl2'],
  });
  try {
    const plain = await bare.newPage({ viewport: kPhone });
    await plain.goto(url);
    const said = await plain.waitForFunction(() => window.vexhurlFailed, null, { timeout: 10000 }).then((h) => h.jsonValue());
    const shown = await plain.isVisible('#message');
    check(shown && /WebGL 2/.test(said), 'without WebGL 2 the page shows a message naming it');
  } finally {
    await bare.close();
  }
} catch (e) {
  check(false, `the run ended early: ${e.message}`);
} finally {
  await browser.close();
}
console.log(failures ? `browser: ${failures} check(s) failed` : 'browser: all checks passed');
process.exit(failures ? 1 : 0);
