// The run, from the pick of the names file to the teams shown, as moves of
// the page's one state; and what is never stale: any change of an answer
// withdraws the teams made from the old ones.
import {
  checkAfterCounts, checkAll, checkCounts, countFields, countInputs, fieldsToMend, firstIdInput, mark, markCounts,
  namesInput, seedInput, tagInput,
} from './fields.js';
import { forgetKept, keepNamesFile, showLink } from './kept.js';
import { lib } from './library.js';
import { askForNames, clearPickedNote, showCounted, showNoCount, showPicked, showRefused } from './names.js';
import { hideResult, showResult } from './results.js';
import { isIn, moveTo, state } from './state.js';
import { endWork, plural, setStatus, showGenerate, showWork, startWork, statusKind } from './status.js';
import { ask, endRequest } from './worker_client.js';

const generateButton = document.getElementById('generate');
const stopButton = document.getElementById('stop');

const mendWords = 'Some answers need mending: see the messages beside them.';

// Whether the keyboard is on Generate or Stop, where a finished run may take it.
function focusOnButtons() {
  return document.activeElement === generateButton || document.activeElement === stopButton;
}

// Says what a change of an answer ended, given the state before it: a run,
// or a generation waiting for the file or for Generate's read of it, is
// stopped; teams on show are withdrawn.
function sayWithdrawn(before) {
  if (before === 'done') hideResult();
  if (['waiting', 'checking', 'running'].includes(before)) {
    setStatus('An answer changed, so the run was stopped: press Generate to make teams for the answers as they are now.');
  } else if (before === 'done') {
    setStatus('An answer changed, so the teams made before were withdrawn: press Generate to make teams for the answers as they are now.');
  }
}

// Ends the run under way; its file is counted again in the fresh worker,
// quietly, as the counts shown stay good.
function stopRun() {
  endRequest();
  const { file, sums } = state();
  moveTo('reading', { request: ask({ kind: 'count', file, sums }), quiet: true });
  endWork();
}

// An answer changed: what was made or under way for the old answers goes.
export function withdraw() {
  const before = state().phase;
  if (before === 'running') stopRun();
  else if (before === 'waiting') moveTo('reading');
  else if (before === 'checking' || before === 'done') moveTo('ready');
  sayWithdrawn(before);
}

// The names file in use is given up.
function giveUpNames() {
  if (isIn('reading', 'waiting', 'running')) endRequest();
  moveTo('empty');
  showNoCount();
  endWork();
}

// Every pick is a change, the same file or not (see chooseNames()); no
// `file` is a cleared field.
export function pickNames(file) {
  const before = state().phase;
  giveUpNames();
  sayWithdrawn(before);
  if (statusKind() === 'unreadable') setStatus('');
  mark(namesInput, '');
  if (!file) {
    askForNames();
    return;
  }
  moveTo('reading', { file, request: ask({ kind: 'count', file }), quiet: false, available: null, sums: null });
  showPicked(file);
  keepNamesFile(file.name);
  startWork(file.size, 'bytes');
  showGenerate();
}

// A picked file that changed since it was picked, or that the browser
// refuses to read (saved again, moved or removed since), is given up, and
// asked for again, naming it; `browserError` is the worker's readError, or
// the name of the browser's error.
function unreadableNames(browserError) {
  const { file } = state();
  moveTo('refused');
  showRefused(lib().pickedFileRefusal(file.name, browserError));
  setStatus('The names file could not be read: see the message beside it.', 'unreadable');
}

function counted(result, sums) {
  const { phase, quiet } = state();
  if (!quiet) endWork();
  const waited = phase === 'waiting';
  if (!result.ok && result.readError) {
    const onButtons = focusOnButtons();
    unreadableNames(result.readError);
    if (waited && onButtons) namesInput.focus();
    return;
  }
  if (!result.ok) {
    moveTo('refused');
    showRefused(result.message);
    if (waited) setStatus(mendWords, 'mend');
    if (waited && focusOnButtons()) namesInput.focus();
    return;
  }
  moveTo('ready', { available: result.value, sums });
  showCounted(result.value, result.notes);
  checkCounts();
  checkAfterCounts();
  if (waited) generate();
}

function newSeed() {
  if (seedInput.value !== '') return lib().checkSeed(seedInput.value).value;
  return crypto.getRandomValues(new BigUint64Array(1))[0].toString();
}

export function generate(event) {
  event?.preventDefault();
  if (isIn('loading', 'running', 'checking')) return;
  if (!checkAll()) {
    if (isIn('waiting')) moveTo('reading');
    setStatus(isIn('empty') ? 'Pick a names file first.' : mendWords, 'mend');
    fieldsToMend()[0]?.focus();
    return;
  }
  if (isIn('reading', 'waiting')) {
    moveTo('waiting');
    setStatus('Waiting for the names file to be read; the teams are made as soon as it is.');
    if (document.activeElement === generateButton) stopButton.focus();
    return;
  }
  // The teams of an earlier run make way for the new run's at once, so that
  // nothing on offer belongs to another run while the file is looked at.
  hideResult();
  // A picked file is the file as it was when picked: a read of its first
  // byte tells whether the browser still reads it, before anything is made.
  const probe = {};
  const { file } = moveTo('checking', { probe });
  file.slice(0, 1).arrayBuffer().then(() => {
    if (state().probe === probe) startRun();
  }, (error) => {
    if (state().probe !== probe) return;
    const onButtons = focusOnButtons();
    unreadableNames(error?.name ?? 'Error');
    if (onButtons) namesInput.focus();
  });
}

function startRun() {
  const seed = newSeed();
  const counts = countFields();
  const { teams } = lib().planRun(tagInput.value, counts, firstIdInput.value).value;
  const id = ask({ kind: 'generate', tag: tagInput.value, counts, firstId: firstIdInput.value, seed });
  moveTo('running', { run: { id, parts: [], rows: [], seed, teams } });
  showGenerate();
  setStatus(`Making ${plural(teams, 'team')}…`);
  startWork(teams, 'teams');
  if (document.activeElement === generateButton) stopButton.focus();
}

function made(result) {
  const { run } = state();
  // Focus goes to the outcome only from Generate or Stop, never out of a field.
  const onButtons = focusOnButtons();
  if (!result.ok) {
    if (result.readError) {
      unreadableNames(result.readError);
      endWork();
      if (onButtons) namesInput.focus();
    } else {
      moveTo('ready');
      endWork();
      setStatus(`The teams could not be made: ${result.message ?? result.error}`);
      if (onButtons) generateButton.focus();
    }
    return;
  }
  moveTo('done');
  endWork();
  showResult(run, result, onButtons);
}

// Stop: ends the run, or the reading of the file picked, which then leaves no file.
export function stop() {
  if (isIn('running')) {
    stopRun();
    setStatus('Stopped: no teams were made.');
  } else if (isIn('reading', 'waiting') && state().quiet) {
    // The file counted again after a stopped run stays: only the wait ends.
    if (isIn('waiting')) {
      moveTo('reading');
      setStatus('Stopped: no teams were made.');
    }
  } else if (isIn('reading', 'waiting')) {
    giveUpNames();
    namesInput.value = '';
    askForNames();
    setStatus('Stopped reading the names file.');
  } else if (isIn('checking')) {
    moveTo('ready');
  }
  generateButton.focus();
}

// What the worker says, for the request the state awaits.
export function heard(data) {
  const { phase, request, quiet, run } = state();
  const counting = (phase === 'reading' || phase === 'waiting') && data.id === request;
  const making = phase === 'running' && data.id === run.id;
  switch (data.kind) {
    case 'reading':
      if (counting && !quiet) showWork(data.done, data.total, 'bytes');
      break;
    case 'counted':
      if (counting) counted(data.result, data.sums);
      break;
    case 'progress':
      if (making) showWork(data.made, run.teams, 'teams');
      break;
    case 'chunk':
      if (making) run.parts.push(data.part);
      break;
    case 'preview':
      if (making) run.rows = data.rows;
      break;
    case 'made':
      if (making) made(data.result);
      break;
    case 'failed':
      workerEnded(`The page's worker could not start: ${data.message}`);
      break;
    default:
      break;
  }
}

// The worker ended without its answer: a run under way is over.
export function workerEnded(words) {
  if (isIn('running')) moveTo('ready');
  endWork();
  setStatus(words);
}

// Forget: the kept answers go, and the fields are emptied at once.
export function forget() {
  forgetKept();
  withdraw();
  tagInput.value = '';
  for (const input of countInputs) input.value = '0';
  firstIdInput.value = '';
  seedInput.value = '';
  for (const input of [tagInput, firstIdInput, seedInput, ...countInputs]) mark(input, '');
  markCounts('');
  if (isIn('empty')) clearPickedNote();
  showLink();
  setStatus('The answers kept in this browser are forgotten.');
}
