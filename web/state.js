// The page's one state: what the page is doing, with what belongs to it.
// Only moveTo() changes it; every other part of the page reads it through
// state(), so no two parts can disagree about what is going on.
//
//   loading   the library is not ready yet
//   empty     no names file is in use
//   reading   the worker counts the names file {file, request, quiet,
//             available, sums}; quiet is a count again after a stopped run,
//             while the counts shown (available) stay good, and the blocks'
//             sums made by the first count (sums) are checked
//   waiting   as reading, with Generate pressed: the teams are made as soon
//             as the file is counted
//   refused   the names file was refused, with its message shown {file}
//   ready     the names file is counted {file, available, sums}
//   checking  Generate reads the file's first byte before a run {file,
//             available, sums, probe}, probe being this read's own token
//   running   the worker makes the teams {file, available, sums, run}
//   done      the teams are shown and offered {file, available, sums}

// In every state, `says` is what the status line is about, where it is
// about the answers: 'mend' (some answer needs mending), 'unreadable' (the
// names file could not be read), or ''.
//
// What each state holds besides its name; a move keeps only these.
const heldBy = {
  loading: [],
  empty: [],
  reading: ['file', 'request', 'quiet', 'available', 'sums'],
  waiting: ['file', 'request', 'quiet', 'available', 'sums'],
  refused: ['file'],
  ready: ['file', 'available', 'sums'],
  checking: ['file', 'available', 'sums', 'probe'],
  running: ['file', 'available', 'sums', 'run'],
  done: ['file', 'available', 'sums'],
};

let current = Object.freeze({ phase: 'loading', says: '' });

export function state() {
  return current;
}

// Moves to `phase`, with `changes` to what it holds; what the new state
// holds is kept from the old one where not changed, and what it does not
// hold is dropped.
export function moveTo(phase, changes = {}) {
  if (!heldBy[phase]) throw new Error(`the page has no state ${phase}`);
  const next = { phase };
  for (const key of [...heldBy[phase], 'says']) next[key] = key in changes ? changes[key] : current[key] ?? null;
  current = Object.freeze(next);
  return current;
}

// Whether the state is one of `phases`.
export function isIn(...phases) {
  return phases.includes(current.phase);
}
