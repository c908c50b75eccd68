// The web page's figures in headless Chromium (make bench-web), each against
// its floor: a run of 100,000 seeded teams (time to the download, the longest
// task on the page's thread, the renderer's memory), the same on a phone's
// screen with the processor slowed 4 times (when the form takes input, and
// the longest task or frame of the page's thread from Generate to the teams
// shown),
// 1,000,000 teams from a 100 MB names file (completes, progress moving,
// memory), and a 2 GB sparse names file (counted and used, memory).
//
// Memory is the resident size of the browser's renderer processes, which run
// the page and its worker, from /proc: its peak during the measured part
// (VmHWM, reset through clear_refs where the system allows it, and sampled
// every 20 ms besides) less its size with the page loaded and at rest.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import {
  closeSync, mkdtempSync, openSync, readFileSync, readSync, readdirSync, rmSync, statSync, writeFileSync, writeSync,
} from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..', '..');
// playwright-core as the page's tests install it.
const { chromium } = createRequire(join(root, 'tests', 'web', 'package.json'))('playwright-core');

const webDir = process.env.TEAMGEN_WEB_DIR ?? join(root, 'build', 'web');
const consoleProgram = process.env.TEAMGEN_EXE;
const pageUrl = pathToFileURL(join(webDir, 'index.html')).href;
const MB = 1024 * 1024;

const floors = {
  downloadSeconds: 3,
  longestTaskMs: 200,
  memoryMB: 300,
  progressGapSeconds: 1,
  // On a phone, the processor slowed 4 times.
  phoneInputSeconds: 0.5,
  phoneLongestTaskMs: 50,
};

const codes = ['N_T', 'A_T', 'L_T', 'COM', 'IND', 'ROC', 'NUK', 'L_D', 'A_D', 'N_D'];

// `perCategory` names of each code in turn, each line `lineLength` bytes.
function namesText(perCategory, lineLength = 24, prefix = '') {
  const lines = [];
  for (let i = 0; i < perCategory; ++i) {
    for (const code of codes) {
      const line = `${code} ${prefix}${code} team ${String(i).padStart(7, '0')} `;
      lines.push(`${line.padEnd(lineLength - 1, 'x')}\n`);
    }
  }
  return lines.join('');
}

// ---- The renderer's memory, from /proc ----

function childrenOf(pid) {
  const kids = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (parent === pid) kids.push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  return kids;
}

function renderers(ownerPid) {
  const found = [];
  const walk = (pid) => {
    for (const kid of childrenOf(pid)) {
      try {
        if (readFileSync(`/proc/${kid}/cmdline`, 'utf8').includes('--type=renderer')) found.push(kid);
      } catch {
        // gone meanwhile
      }
      walk(kid);
    }
  };
  walk(ownerPid);
  return found;
}

function statusField(pid, field) {
  try {
    const match = readFileSync(`/proc/${pid}/status`, 'utf8').match(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm'));
    return match ? Number(match[1]) * 1024 : 0;
  } catch {
    return 0;
  }
}

// Watches the resident size of the renderers that `ownerPid` started (the
// browser is this program's child) from now on: stop() gives the peak
// above the size at the start.
function watchMemory(ownerPid) {
  const pids = renderers(ownerPid);
  const rest = pids.reduce((sum, pid) => sum + statusField(pid, 'VmRSS'), 0);
  let hwmReset = true;
  for (const pid of pids) {
    try {
      writeFileSync(`/proc/${pid}/clear_refs`, '5');
    } catch {
      hwmReset = false;
    }
  }
  let sampled = rest;
  const timer = setInterval(() => {
    const now = renderers(ownerPid).reduce((sum, pid) => sum + statusField(pid, 'VmRSS'), 0);
    sampled = Math.max(sampled, now);
  }, 20);
  return {
    rest,
    stop() {
      clearInterval(timer);
      const hwm = hwmReset ? renderers(ownerPid).reduce((sum, pid) => sum + statusField(pid, 'VmHWM'), 0) : 0;
      return Math.max(sampled, hwm) - rest;
    },
  };
}

// ---- The page ----

let browser;

async function openPage(seed) {
  const context = await browser.newContext({ acceptDownloads: true });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.goto(`${pageUrl}?seed=${seed}`);
  await page.waitForSelector('#version:not(:empty)', { timeout: 10000 });
  return { page, errors, context };
}

async function pickNames(page, path, timeout = 600000) {
  await page.setInputFiles('#names', path);
  await page.waitForSelector('#counts:not([hidden]), #names-error:not(:empty)', { timeout });
  const error = await page.textContent('#names-error');
  assert.equal(error, '', `the names file was refused: ${error}`);
}

// Picks the names file once the page has come to rest, and gives the figures
// of its counting under `label`: its time and the renderer's memory above rest.
async function countNames(page, path, label) {
  await page.waitForTimeout(1000);
  const memory = watchMemory(process.pid);
  const start = Date.now();
  await pickNames(page, path);
  const seconds = (Date.now() - start) / 1000;
  const above = memory.stop();
  figure(`${label}: counted in`, seconds, 's', undefined, true);
  figure(`${label}: renderer memory above rest while counting`, above / MB, 'MB', floors.memoryMB,
    above / MB <= floors.memoryMB);
}

async function fillAnswers(page, tag, counts, firstId) {
  await page.fill('#tag', tag);
  for (let i = 0; i < counts.length; ++i) await page.fill(`#count-${i}`, String(counts[i]));
  await page.fill('#first-id', String(firstId));
}

// Presses Generate and waits for the download link and the preview whole:
// the seconds it took, the longest task and the longest animation frame on
// the page's thread meanwhile, and the longest time the progress bar stood
// still.
async function timedRun(page, timeout) {
  return page.evaluate((wait) => new Promise((resolve, reject) => {
    // Long tasks, and long animation frames (the tasks between two frames
    // and the rendering's work, style and layout, of the frame).
    const tasks = [];
    const observer = new PerformanceObserver((list) => tasks.push(...list.getEntries()));
    observer.observe({ type: 'longtask' });
    const frames = new PerformanceObserver((list) => tasks.push(...list.getEntries()));
    frames.observe({ type: 'long-animation-frame' });
    const longest = (entries, type) => Math.max(0, ...entries.filter((entry) => entry.entryType === type)
      .map((entry) => entry.duration));
    const bar = document.getElementById('work-bar');
    const result = document.getElementById('result');
    let lastMove = 0;
    let longestStill = 0;
    const moves = new MutationObserver(() => {
      const now = performance.now();
      longestStill = Math.max(longestStill, now - lastMove);
      lastMove = now;
    });
    moves.observe(bar, { attributes: true, attributeFilter: ['value'] });
    // The end: the result shown, with its preview whole.
    const shown = new MutationObserver(() => {
      if (result.hidden || result.hasAttribute('aria-busy')) return;
      const end = performance.now();
      longestStill = Math.max(longestStill, end - lastMove);
      shown.disconnect();
      moves.disconnect();
      // Long tasks are reported after they end, and their report may wait:
      // what is not yet handed over is taken.
      setTimeout(() => {
        tasks.push(...observer.takeRecords(), ...frames.takeRecords());
        observer.disconnect();
        frames.disconnect();
        const during = tasks.filter((task) => task.startTime >= start && task.startTime <= end);
        resolve({
          seconds: (end - start) / 1000,
          longestTaskMs: longest(during, 'longtask'),
          longestFrameMs: longest(during, 'long-animation-frame'),
          progressStillSeconds: longestStill / 1000,
          status: document.getElementById('status').textContent,
        });
      }, 500);
    });
    shown.observe(result, { attributes: true, attributeFilter: ['hidden', 'aria-busy'] });
    setTimeout(() => reject(new Error(`no result after ${wait} ms: ${document.getElementById('status').textContent}`)), wait);
    const start = performance.now();
    lastMove = start;
    document.getElementById('generate').click();
  }), timeout);
}

async function download(page) {
  const [file] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  return file.path();
}

// The console program's team file for the same answers, to compare with.
function consoleTeamFile(names, tag, counts, firstId, seed, folder) {
  const run = spawnSync(consoleProgram, ['--seed', String(seed)], {
    cwd: folder, input: `${tag}\n${names}\n${counts.join(' ')}\n${firstId}\n`, maxBuffer: 64 * MB,
  });
  assert.equal(run.status, 0, `console program failed: ${run.stderr}`);
  return join(folder, `teams_${tag}.csv`);
}

function sameFiles(a, b) {
  if (statSync(a).size !== statSync(b).size) return false;
  const chunk = 16 * MB;
  const fa = openSync(a, 'r');
  const fb = openSync(b, 'r');
  try {
    const ba = Buffer.alloc(chunk);
    const bb = Buffer.alloc(chunk);
    for (;;) {
      const na = readSync(fa, ba);
      const nb = readSync(fb, bb);
      if (na !== nb || !ba.subarray(0, na).equals(bb.subarray(0, nb))) return false;
      if (na === 0) return true;
    }
  } finally {
    closeSync(fa);
    closeSync(fb);
  }
}

// ---- The figures ----

const results = [];
function figure(name, value, unit, floor, good) {
  results.push({ name, value, unit, floor, good });
  const shown = typeof value === 'number' ? value.toFixed(unit === 'MB' ? 0 : 2) : value;
  console.log(`${good ? 'ok  ' : 'FAIL'}  ${name}: ${shown} ${unit}${floor === undefined ? '' : ` (floor ${floor} ${unit})`}`);
}

async function hundredThousand(folder) {
  const names = join(folder, 'names.txt');
  writeFileSync(names, namesText(10000));
  const { page, errors, context } = await openPage(2024);
  await pickNames(page, names);
  const counts = Array(10).fill(10000);
  await fillAnswers(page, 'FRA', counts, 1);
  await page.waitForTimeout(1000);
  const memory = watchMemory(process.pid);
  const run = await timedRun(page, 120000);
  const above = memory.stop();
  assert.equal(run.status, '100,000 teams made.');
  figure('100,000 teams: Generate to the download link', run.seconds, 's', floors.downloadSeconds,
    run.seconds <= floors.downloadSeconds);
  figure('100,000 teams: longest task on the page\'s thread', run.longestTaskMs, 'ms', floors.longestTaskMs,
    run.longestTaskMs <= floors.longestTaskMs);
  figure('100,000 teams: renderer memory above the page at rest', above / MB, 'MB', floors.memoryMB,
    above / MB <= floors.memoryMB);
  const same = sameFiles(await download(page), consoleTeamFile('names.txt', 'FRA', counts, 1, 2024, folder));
  figure('100,000 teams: download equal to the console program\'s', same ? 'yes' : 'no', '', undefined, same);
  assert.deepEqual(errors, []);
  await context.close();
}

// The page on a phone's screen (360×740, touch) with the processor slowed
// 4 times: when the form takes input (its first paint, or the end of the
// last long task of the page's thread before the page is ready, whichever is
// later), when it is ready (the library loaded, every field in place), and
// the longest task or animation frame of the page's thread from Generate to
// 100,000 teams shown, the preview whole.
async function phone(folder) {
  const names = join(folder, 'names.txt');
  writeFileSync(names, namesText(10000));
  const context = await browser.newContext({
    acceptDownloads: true, viewport: { width: 360, height: 740 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.addInitScript(() => {
    window.benchTasks = [];
    new PerformanceObserver((list) => window.benchTasks.push(...list.getEntries().map((task) => task.toJSON())))
      .observe({ type: 'longtask', buffered: true });
    new MutationObserver((changes, observer) => {
      if (document.getElementById('version')?.textContent) {
        window.benchReady = performance.now();
        observer.disconnect();
      }
    }).observe(document, { subtree: true, childList: true, characterData: true });
  });
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.goto(`${pageUrl}?seed=2024`);
  await page.waitForSelector('#version:not(:empty)', { timeout: 30000 });
  await page.waitForTimeout(500);
  const start = await page.evaluate(() => ({
    paint: performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? Infinity,
    ready: window.benchReady,
    tasks: window.benchTasks,
  }));
  const lastBlock = Math.max(0, ...start.tasks.filter((task) => task.startTime < start.ready)
    .map((task) => task.startTime + task.duration));
  const input = Math.max(start.paint, lastBlock) / 1000;
  figure('phone, processor 4× slower: the form takes input after', input, 's', floors.phoneInputSeconds,
    input <= floors.phoneInputSeconds);
  figure('phone, processor 4× slower: first paint', start.paint / 1000, 's', undefined, true);
  figure('phone, processor 4× slower: ready to use', start.ready / 1000, 's', undefined, true);
  await pickNames(page, names);
  const counts = Array(10).fill(10000);
  await fillAnswers(page, 'FRA', counts, 1);
  await page.waitForTimeout(1000);
  const run = await timedRun(page, 300000);
  assert.equal(run.status, '100,000 teams made.');
  figure('phone, processor 4× slower: 100,000 teams, Generate to the download link', run.seconds, 's', undefined,
    true);
  // A frame holds the tasks before it and the rendering's work: the longest
  // of either is what the page's thread kept the user waiting.
  const longest = Math.max(run.longestTaskMs, run.longestFrameMs);
  figure('phone, processor 4× slower: 100,000 teams, longest task or frame on the page\'s thread', longest, 'ms',
    floors.phoneLongestTaskMs, longest <= floors.phoneLongestTaskMs);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  const same = sameFiles(await download(page), consoleTeamFile('names.txt', 'FRA', counts, 1, 2024, folder));
  figure('phone: 100,000 teams, download equal to the console program\'s', same ? 'yes' : 'no', '', undefined, same);
  assert.deepEqual(errors, []);
  await context.close();
}

async function million(folder) {
  // 1,000,000 names of 100 bytes: a 100 MB file.
  const names = join(folder, 'names.txt');
  writeFileSync(names, namesText(100000, 100));
  const { page, errors, context } = await openPage(99);
  await countNames(page, names, '100 MB names file');
  const counts = Array(10).fill(100000);
  await fillAnswers(page, 'USA', counts, 1);
  await page.waitForTimeout(1000);
  const memory = watchMemory(process.pid);
  const run = await timedRun(page, 600000);
  const above = memory.stop();
  assert.equal(run.status, '1,000,000 teams made.');
  figure('1,000,000 teams: Generate to the download link', run.seconds, 's', undefined, true);
  figure('1,000,000 teams: longest time the progress stood still', run.progressStillSeconds, 's',
    floors.progressGapSeconds, run.progressStillSeconds <= floors.progressGapSeconds);
  figure('1,000,000 teams: longest task on the page\'s thread', run.longestTaskMs, 'ms', floors.longestTaskMs,
    run.longestTaskMs <= floors.longestTaskMs);
  figure('1,000,000 teams: renderer memory above the page at rest', above / MB, 'MB', floors.memoryMB,
    above / MB <= floors.memoryMB);
  const size = statSync(await download(page)).size;
  figure('1,000,000 teams: team file', size / MB, 'MB', undefined, size > 100 * MB);
  assert.deepEqual(errors, []);
  await context.close();
}

async function sparse(folder) {
  // Names at the start, a hole of zero bytes (which holds no line of a code)
  // to 2 GB, and names at the end.
  const names = join(folder, 'names.txt');
  const head = Buffer.from(`# a names file with a hole\n${namesText(3, 24, 'first ')}# the hole:\n`);
  const tail = Buffer.from(`\n${namesText(2, 24, 'last ')}`);
  const size = 2 * 1024 * MB;
  const fd = openSync(names, 'w');
  writeSync(fd, head, 0, head.length, 0);
  writeSync(fd, tail, 0, tail.length, size - tail.length);
  closeSync(fd);
  const { page, errors, context } = await openPage(5);
  await countNames(page, names, '2 GB sparse names file');
  const note = await page.textContent('#count-0-note');
  figure('2 GB sparse names file: names counted per code', note, '', undefined, note === '5 names in the file');
  const counts = Array(10).fill(5);
  await fillAnswers(page, 'BIG', counts, 1);
  const memory = watchMemory(process.pid);
  const run = await timedRun(page, 600000);
  const above = memory.stop();
  assert.equal(run.status, '50 teams made.');
  figure('2 GB sparse names file: 50 teams made in', run.seconds, 's', undefined, true);
  figure('2 GB sparse names file: renderer memory above rest while making them', above / MB, 'MB', floors.memoryMB,
    above / MB <= floors.memoryMB);
  const made = await download(page);
  const last = readFileSync(made, 'latin1').split('\r\n').slice(-2)[0].split(';')[1];
  figure('2 GB sparse names file: last team named from the file\'s end', last, '', undefined,
    last.startsWith('last N_D team'));
  const same = sameFiles(made, consoleTeamFile('names.txt', 'BIG', counts, 1, 5, folder));
  figure('2 GB sparse names file: download equal to the console program\'s', same ? 'yes' : 'no', '', undefined, same);
  assert.deepEqual(errors, []);
  await context.close();
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      try {
        statSync(join(dir, name));
        return join(dir, name);
      } catch {
        // not here
      }
    }
  }
  throw new Error('no chromium on PATH: install Debian\'s chromium, or set CHROMIUM to its path');
}

const work = mkdtempSync(join(tmpdir(), 'teamgen-web-bench-'));
try {
  browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    chromiumSandbox: process.getuid?.() !== 0,
    args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
      '--disable-sync'],
  });
  // `node page_bench.mjs sparse` measures only the runs named.
  const wanted = process.argv.slice(2);
  for (const [name, measure] of [['100k', hundredThousand], ['phone', phone], ['million', million],
    ['sparse', sparse]]) {
    if (wanted.length > 0 && !wanted.includes(name)) continue;
    const folder = mkdtempSync(join(work, `${name}-`));
    await measure(folder);
    rmSync(folder, { recursive: true, force: true });
  }
} finally {
  await browser?.close();
  rmSync(work, { recursive: true, force: true });
}
const failed = results.filter((result) => !result.good);
if (failed.length > 0) {
  console.log(`${failed.length} figure(s) beyond their floor`);
  process.exitCode = 1;
}
