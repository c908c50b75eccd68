// The answers kept in this browser (localStorage, never sent) for the next
// visit, each field on its own, so that an edit keeps that field's answer
// only and edits made in two tabs both last; and the link to the answers in
// the page's address, in the command line's names and forms
// (?tag=GER&teams=N_T%3D5%2CL_T%3D3&first-id=100&seed=7), whose answers are
// the whole of what a page opened from it starts with.
import {
  checkSeed, countFields, countInputs, firstIdInput, markCounts, markVerdict, seedInput, tagInput,
} from './fields.js';
import { lib } from './library.js';
import { setStatus } from './status.js';

const answersLink = document.getElementById('answers-link');
const namesFileNote = document.getElementById('names-file');
const linkNote = document.getElementById('from-link');

// Each field's answer is kept under its own key: "teamgen answer: tag",
// "teamgen answer: count-3", "teamgen answer: names-file" (the name of the
// last file picked) and so on.
const keyOf = (field) => `teamgen answer: ${field}`;
// The answers a browser may hold all in one entry: read for a field with no
// key of its own, and removed by Forget.
const setKey = 'teamgen answers';

function store(field, value) {
  try {
    localStorage.setItem(keyOf(field), value);
  } catch {
    // A browser that keeps nothing for this page: the answers last this visit.
  }
}

// The answer kept for `field` (a string), or undefined.
function kept(field) {
  try {
    const own = localStorage.getItem(keyOf(field));
    if (own !== null) return own;
    const set = JSON.parse(localStorage.getItem(setKey) ?? '{}');
    const count = /^count-(\d+)$/.exec(field);
    const value = count ? set?.counts?.[Number(count[1])]
      : set?.[{ tag: 'tag', 'first-id': 'firstId', seed: 'seed', 'names-file': 'namesFile' }[field]];
    return typeof value === 'string' ? value : undefined;
  } catch {
    return undefined;
  }
}

// Keeps the answer of `input` as typed (an empty seed stays empty, so that
// the next visit draws new teams), and the link follows it.
export function keep(input) {
  store(input.id, input.value);
  showLink();
}

export function keepNamesFile(name) {
  store('names-file', name);
}

export function forgetKept() {
  try {
    for (const field of ['tag', 'first-id', 'seed', 'names-file', ...countInputs.map((input) => input.id)]) {
      localStorage.removeItem(keyOf(field));
    }
    localStorage.removeItem(setKey);
  } catch {
    // nothing was kept
  }
  linkNote.hidden = true;
}

// The link to the answers as they stand; an answer that is not good yet is left out.
export function showLink() {
  const given = new URLSearchParams();
  const tag = lib().checkTag(tagInput.value);
  if (tag.ok) given.set('tag', tag.value);
  const teams = lib().teamsValue(countFields());
  if (teams !== null) given.set('teams', teams);
  const firstId = lib().checkFirstId(firstIdInput.value, countFields());
  if (firstId.ok) given.set('first-id', String(firstId.value));
  if (seedInput.value !== '' && lib().checkSeed(seedInput.value).ok) given.set('seed', seedInput.value);
  answersLink.href = `?${given}`;
}

// "Link to these answers" keeps the page as it is: the link goes in the
// address bar and, where the browser lets the page, on the clipboard.
export function copyLink(event) {
  event.preventDefault();
  const url = new URL(answersLink.getAttribute('href'), location.href).href;
  history.replaceState(null, '', url);
  const copied = navigator.clipboard?.writeText(url) ?? Promise.reject(new Error('no clipboard'));
  return copied.then(() => setStatus('The link to these answers is copied, and in the address bar.'),
    () => setStatus('The link to these answers is in the address bar: copy it from there.'));
}

// The names of the link's answers.
const linkNames = ['tag', 'teams', 'first-id', 'seed'];

// Fills the fields: from the page's address where it holds any answer (what
// the link leaves out is empty, or 0 for a count), its values checked in the
// command line's forms and refused beside their fields; else from the
// answers kept on the last visit.
export function fillAnswers() {
  const names = kept('names-file');
  if (names) namesFileNote.textContent = `last used: ${names}: pick it again`;
  const given = new URLSearchParams(location.search);
  if (linkNames.some((name) => given.has(name))) fillFromLink(given);
  else fillFromKept();
  showLink();
}

function fillFromKept() {
  for (const input of [tagInput, ...countInputs, firstIdInput, seedInput]) {
    const value = kept(input.id);
    if (value !== undefined) input.value = value;
  }
  if (seedInput.value !== '') checkSeed();
}

// What was typed before the page was ready (its fields take input at once,
// before the library has loaded) stands, over the link's and the kept
// answers alike, and is kept.
export function fillAnswersAround(typed) {
  fillAnswers();
  for (const [input, value] of typed) {
    input.value = value;
    markVerdict(input, { ok: true });
    keep(input);
  }
}

function fillFromLink(given) {
  linkNote.hidden = false;
  // The one value of `name`, or null; one given twice is refused beside `show`.
  const once = (name, show) => {
    const values = given.getAll(name);
    if (values.length > 1) show(lib().linkGivenTwice(name));
    return values.length === 1 ? values[0] : null;
  };
  const refuseBeside = (input) => (message) => markVerdict(input, { ok: false, message });

  tagInput.value = once('tag', refuseBeside(tagInput)) ?? '';
  if (given.getAll('tag').length === 1) markVerdict(tagInput, lib().checkTagValue(tagInput.value));

  for (const input of countInputs) input.value = '0';
  const teams = once('teams', markCounts);
  if (teams !== null) {
    const read = lib().readTeams(teams);
    if (read.ok) read.value.forEach((n, i) => { countInputs[i].value = String(n); });
    markCounts(read.ok ? '' : read.message);
  }

  firstIdInput.value = once('first-id', refuseBeside(firstIdInput)) ?? '';
  if (given.getAll('first-id').length === 1) markVerdict(firstIdInput, lib().checkFirstIdValue(firstIdInput.value, countFields()));

  seedInput.value = once('seed', refuseBeside(seedInput)) ?? '';
  if (given.getAll('seed').length === 1) checkSeed();
}
