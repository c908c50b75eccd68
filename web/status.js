// The status line, the progress of the work under way, and whether Generate
// can act, all as the page's state has them.
import { isIn, moveTo, state } from './state.js';

const statusLine = document.getElementById('status');
const generateButton = document.getElementById('generate');
const work = document.getElementById('work');
const workLabel = document.getElementById('work-label');
const workBar = document.getElementById('work-bar');
const workWords = document.getElementById('work-words');
const workSpoken = document.getElementById('work-spoken');

// Fewest milliseconds between two readings of the progress by a screen
// reader, which reads out every change of its words.
const spokenEvery = 3000;

// Shows `text` in the status line; `kind` is what it is about (the state's
// `says`, see state.js).
export function setStatus(text, kind = '') {
  statusLine.textContent = text;
  moveTo(state().phase, { says: kind });
}

export function statusKind() {
  return state().says ?? '';
}

export function plural(n, word) {
  return `${n.toLocaleString('en')} ${word}${n === 1 ? '' : 's'}`;
}

function megabytes(bytes) {
  return `${(bytes / (1024 * 1024)).toLocaleString('en', { maximumFractionDigits: 1 })} MB`;
}

let spokenAt = -Infinity;

// The progress starts again: its first words are read out at once.
export function startWork(total, unit) {
  spokenAt = -Infinity;
  showWork(0, total, unit);
}

// `done` of `total` bytes read or teams made.
export function showWork(done, total, unit) {
  const reading = unit === 'bytes';
  work.hidden = false;
  workLabel.textContent = reading ? 'Reading the names file' : 'Making the teams';
  workBar.max = Math.max(total, 1);
  workBar.value = Math.min(done, total);
  workWords.textContent = reading ? `${megabytes(done)} of ${megabytes(total)} read`
    : `${done.toLocaleString('en')} of ${plural(total, 'team')} made`;
  const now = performance.now();
  if (now - spokenAt >= spokenEvery) {
    spokenAt = now;
    workSpoken.textContent = workWords.textContent;
  }
}

// Generate stays in the keyboard's reach when it cannot run (no file yet, a
// run under way), marked so, and says why when it is pressed.
export function showGenerate() {
  generateButton.setAttribute('aria-disabled', String(isIn('loading', 'empty', 'running')));
}

export function endWork() {
  work.hidden = true;
  // The bar starts empty next time: a value left from reading the file would
  // say the next run had made progress before its first team.
  workBar.value = 0;
  workWords.textContent = '';
  workSpoken.textContent = '';
  showGenerate();
}
