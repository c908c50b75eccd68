// The page's side of its worker (web/worker.js), which counts the names file
// and makes the teams with an instance of the library of its own, so that
// the page stays responsive at any size of file and run.
//
// The worker's script is the text of two functions of the page's script (the
// library's and the worker's own, put there by the build) made into a Blob,
// since a browser starts no worker from a file:// address.
/* global teamgenLibrary, teamgenWorker */

let workerUrl = null;
let worker = null;
let lastId = 0;
let busyWith = 0;  // the id of the request the worker is at, or 0
let handlers = null;

// Starts the worker; `hear(data)` hears each of its messages, `fail(words)`
// its end by an error.
export function startWorker(hear, fail) {
  workerUrl ??= URL.createObjectURL(new Blob(
    [`(${teamgenWorker})((${teamgenLibrary})());`], { type: 'text/javascript' }));
  handlers = { hear, fail };
  freshWorker();
}

function freshWorker() {
  worker?.terminate();
  worker = new Worker(workerUrl);
  worker.onmessage = ({ data }) => {
    if (data.id === busyWith && ['counted', 'made', 'failed'].includes(data.kind)) busyWith = 0;
    handlers.hear(data);
  };
  worker.onerror = (event) => {
    busyWith = 0;
    handlers.fail(event.message || 'no reason given');
  };
  busyWith = 0;
}

// Sends `message` to the worker as a new request and returns its id. A
// worker that is busy with an older request is ended and replaced, since
// what it makes is no longer wanted.
export function ask(message) {
  if (busyWith !== 0) freshWorker();
  busyWith = ++lastId;
  worker.postMessage({ ...message, id: busyWith });
  return busyWith;
}

// Ends the worker's current request, if any, with a fresh worker; returns
// whether there was one.
export function endRequest() {
  if (busyWith === 0) return false;
  freshWorker();
  return true;
}
