// The program's library on the page's thread, once it has loaded: every
// check of an answer and every message the page shows comes from it.

let loaded = null;

export function useLibrary(library) {
  loaded = library;
}

export function lib() {
  return loaded;
}
