// The answers kept in this browser (localStorage, never sent) for the next
// visit, and the link to the answers in the page's address, in the command
// line's names and forms (?tag=GER&teams=N_T%3D5%2CL_T%3D3&first-id=100&seed=7).
import {
  checkSeed, countFields, countInputs, firstIdInput, markCounts, markVerdict, seedInput, tagInput,
} from './fields.js';
import { lib } from './library.js';
import { state } from './state.js';
import { setStatus } from './status.js';

const answersLink = document.getElementById('answers-link');
const namesFileNote = document.getElementById('names-file');
const keptKey = 'teamgen answers';

// Keeps the answers as typed (an empty seed stays empty, so that the next
// visit draws new teams), with the name of the last names file picked.
export function keep() {
  const kept = {
    tag: tagInput.value,
    counts: countFields(),
    firstId: firstIdInput.value,
    seed: seedInput.value,
    namesFile: state().file?.name ?? readKept().namesFile ?? '',
  };
  try {
    localStorage.setItem(keptKey, JSON.stringify(kept));
  } catch {
    // A browser that keeps nothing for this page: the answers last this visit.
  }
  showLink();
}

// What is kept: the last visit's answers, until this visit keeps its own.
function readKept() {
  try {
    const kept = JSON.parse(localStorage.getItem(keptKey) ?? '{}');
    return kept && typeof kept === 'object' ? kept : {};
  } catch {
    return {};
  }
}

export function forgetKept() {
  try {
    localStorage.removeItem(keptKey);
  } catch {
    // nothing was kept
  }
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

// Fills the fields from the answers kept on the last visit, then from the
// page's address, whose values are checked in the command line's forms and
// refused beside their fields.
export function fillAnswers() {
  const kept = readKept();
  if (typeof kept.tag === 'string') tagInput.value = kept.tag;
  if (Array.isArray(kept.counts)) {
    kept.counts.slice(0, countInputs.length).forEach((value, i) => {
      if (typeof value === 'string') countInputs[i].value = value;
    });
  }
  if (typeof kept.firstId === 'string') firstIdInput.value = kept.firstId;
  if (typeof kept.seed === 'string') seedInput.value = kept.seed;
  if (kept.namesFile) namesFileNote.textContent = `last used: ${kept.namesFile}: pick it again`;

  const given = new URLSearchParams(location.search);
  if (given.has('tag')) {
    tagInput.value = given.get('tag');
    markVerdict(tagInput, lib().checkTagValue(tagInput.value));
  }
  if (given.has('teams')) {
    const teams = lib().readTeams(given.get('teams'));
    if (teams.ok) teams.value.forEach((n, i) => { countInputs[i].value = String(n); });
    markCounts(teams.ok ? '' : teams.message);
  }
  if (given.has('first-id')) {
    firstIdInput.value = given.get('first-id');
    markVerdict(firstIdInput, lib().checkNumberValue(firstIdInput.value));
  }
  if (given.has('seed')) {
    seedInput.value = given.get('seed');
    checkSeed();
  } else if (seedInput.value !== '') {
    checkSeed();
  }
  showLink();
}
