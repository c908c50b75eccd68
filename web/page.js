// The page's form: the console dialogue's questions and checks, answered all
// at once. The checks and their messages are the program's own library,
// whose instance on this thread checks each answer as it is typed; the
// counting of the names file and the making of the teams run in a worker
// with an instance of its own. This module starts the page and wires the
// form to the others: the page's one state (state.js), the status line
// (status.js), the worker's client (worker_client.js), the fields and their
// checks (fields.js), the names file's field (names.js), the kept answers
// and the link (kept.js), the run (run.js) and the results (results.js).
/* global teamgenLibrary */
import {
  buildCountFields, checkAfterCounts, checkCount, checkFirstId, checkSeed, checkTag, countInputs, firstIdInput,
  namesInput, seedInput, tagInput,
} from './fields.js';
import { copyLink, fillAnswersAround, keep } from './kept.js';
import { lib, useLibrary } from './library.js';
import { chooseNames, chooserClosed } from './names.js';
import { forget, generate, heard, pickNames, stop, withdraw, workerEnded } from './run.js';
import { isIn, moveTo } from './state.js';
import { endWork, setStatus } from './status.js';
import { startWorker } from './worker_client.js';

function pickDroppedFile(event) {
  event.preventDefault();
  document.body.classList.remove('dropping');
  const files = event.dataTransfer.files;
  if (files.length === 0) return;
  namesInput.files = files;
  pickNames(files[0]);
}

// An edit of a field: what was made goes, a message shown is taken down as
// soon as the answer is mended (or, with `always`, the field is checked at
// once), and the answers are kept.
function edited(input, check, always = false) {
  input.addEventListener('input', () => {
    withdraw();
    if (always || input.hasAttribute('aria-invalid')) check();
    keep(input);
  });
}

// A press of Generate, or of a link or button below the fields ("Link to
// these answers", Forget), is never lost: a field's check as the field
// loses the keyboard to it (whose message, shown above it, would move it
// from under the pointer before the press ends) waits until the press is
// over, by when Generate has checked every field itself. A field that the
// press changed (Forget empties them) is not checked for its old answer.
let pressing = false;
let afterPress = [];
function checkOnLeaving(input, check) {
  return () => {
    if (pressing) afterPress.push({ input, value: input.value, check });
    else check();
  };
}
function pressStarted(event) {
  if (event.target.closest('button, a')) pressing = true;
}
function pressEnded() {
  if (!pressing) return;
  pressing = false;
  // After the click that ends the press, which runs in this same task.
  setTimeout(() => {
    const checks = afterPress;
    afterPress = [];
    for (const { input, value, check } of checks) if (input.value === value) check();
  }, 0);
}

// Escape closes the help (each part of it open) and stops what is under way: a run, or the reading
// of the names file.
function escape(event) {
  if (event.key !== 'Escape') return;
  for (const help of document.querySelectorAll('details.help[open]')) {
    const inHelp = help.contains(document.activeElement);
    help.open = false;
    if (inHelp) help.querySelector('summary').focus();
  }
  if (isIn('reading', 'waiting', 'checking', 'running')) stop();
}

function setUp(loaded) {
  const typed = [tagInput, firstIdInput, seedInput].filter((input) => input.value !== '')
    .map((input) => [input, input.value]);
  useLibrary(loaded);
  moveTo('empty');
  startWorker(heard, (reason) => workerEnded(`The page's worker stopped: ${reason}.`));
  buildCountFields((i) => {
    withdraw();
    checkCount(i);
    checkAfterCounts();
    keep(countInputs[i]);
  });
  document.getElementById('version').textContent = lib().version();
  document.getElementById('tag-note').textContent = lib().tagNote();
  document.getElementById('line-form').textContent = lib().namesLineForm();
  const sample = document.getElementById('sample-names').textContent.replace(/^\n/, '');
  const sampleLink = document.getElementById('sample-link');
  sampleLink.href = URL.createObjectURL(new Blob([sample], { type: 'text/plain' }));
  sampleLink.download = 'names.txt';
  document.getElementById('sample-start').textContent = sample.split('\n').slice(0, 9).join('\n');

  edited(tagInput, checkTag);
  tagInput.addEventListener('change', checkOnLeaving(tagInput, checkTag));
  edited(firstIdInput, checkFirstId);
  firstIdInput.addEventListener('change', checkOnLeaving(firstIdInput, checkFirstId));
  document.getElementById('answers').addEventListener('pointerdown', pressStarted);
  document.addEventListener('pointerup', pressEnded);
  document.addEventListener('pointercancel', pressEnded);
  edited(seedInput, checkSeed, true);
  namesInput.addEventListener('click', chooseNames);
  namesInput.addEventListener('cancel', () => chooserClosed(false));
  namesInput.addEventListener('change', () => {
    chooserClosed(true);
    pickNames(namesInput.files[0]);
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', pickDroppedFile);
  document.getElementById('answers').addEventListener('submit', generate);
  document.getElementById('stop').addEventListener('click', stop);
  document.getElementById('forget').addEventListener('click', forget);
  document.getElementById('answers-link').addEventListener('click', copyLink);
  document.addEventListener('keydown', escape);

  setStatus('');
  fillAnswersAround(typed);
  // A file the browser kept in the field (going back to the page) is read again.
  if (namesInput.files.length > 0) pickNames(namesInput.files[0]);
  endWork();
}

// The page's policy, which a site that serves the page must allow as well:
// the one in its <meta>, which README.md gives whole.
function neededPolicy() {
  return document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content ?? '';
}

// A policy of the site that refuses what the page needs (most often the
// compile of its WebAssembly), as the browser reports it.
let refusedByPolicy = '';
document.addEventListener('securitypolicyviolation', (event) => {
  refusedByPolicy ||= event.effectiveDirective || event.violatedDirective;
});

// A press of Generate before the library is ready says so, rather than
// sending the form, which the page's policy forbids.
function tooSoon(event) {
  event.preventDefault();
  setStatus('The page is still starting: press Generate again in a moment.');
}
document.getElementById('answers').addEventListener('submit', tooSoon);

function startLibrary() {
  return teamgenLibrary()().then((loaded) => {
    document.getElementById('answers').removeEventListener('submit', tooSoon);
    setUp(loaded);
  });
}

// The library starts after the page's first paint, so that the page shows,
// and its fields take input, at once even on a slow phone.
new Promise((painted) => requestAnimationFrame(() => setTimeout(painted, 0))).then(startLibrary).catch((error) => {
  const compile = /CompileError|unsafe-eval/i.test(String(error));
  if (compile || refusedByPolicy) {
    setStatus('The page could not start: the site that serves it forbids what it needs to run '
      + `(its content security policy refused ${compile ? 'the compile of its WebAssembly' : refusedByPolicy}). `
      + `The site must allow this policy for the page: ${neededPolicy()}`);
  } else {
    setStatus(`The page could not start: ${error}`);
  }
});
