'use strict';
// The page of kora-web: the schedule, cancel, add from an event file, the journal.
// Every text from the scheduler goes in as text, never as markup, in an element that keeps
// its own direction (dir=auto isolates it), and inside sentences between U+2068 and
// U+2069: a title with a right-to-left override turns itself around, never the page.

const STATES = ['expired', 'on', 'off', 'active'];
const POLL_MS = 3000;
// Where the session's key is kept: the origin's own storage, which a browser keeps apart
// per port, unlike the cookies of a host.
const SESSION = 'kora-web-session';
// What became of a recording, by how it went.
const OUTCOMES = {
  'recorded': 'good',
  'recorded with gaps': 'partial',
  'cut': 'partial',
  'interrupted': 'partial',
  'failed': 'bad',
  'missed': 'bad',
};
let revision = null;
let sessionKey = null; // when the storage cannot be used

const $ = (id) => document.getElementById(id);
// A text from elsewhere inside a sentence of the page's own.
const isolated = (text) => `\u2068${text}\u2069`;
// A sentence kora-web or the scheduler made, with outside texts in it that the page cannot
// isolate: their explicit direction marks go, so they cannot turn the rest around.
const calm = (text) => String(text).replace(/[\u202a-\u202e\u2066-\u2069]/g, '');

// Made once: a formatter made for every call is what costs with a long list.
const BOX_TIME = new Intl.DateTimeFormat(undefined, {
  timeZone: 'UTC', weekday: 'short', day: 'numeric', month: 'short', year: 'numeric',
  hour: '2-digit', minute: '2-digit',
});
const LOCAL_TIME = new Intl.DateTimeFormat(undefined, {
  year: 'numeric', month: 'numeric', day: 'numeric',
  hour: '2-digit', minute: '2-digit', second: '2-digit',
});

function say(text, problem) {
  const status = $('status');
  status.textContent = text || '';
  status.classList.toggle('problem', Boolean(problem));
}

function storedKey() {
  try {
    return window.localStorage.getItem(SESSION) || sessionKey;
  } catch (error) {
    return sessionKey;
  }
}

function storeKey(key) {
  sessionKey = key;
  try {
    if (key) {
      window.localStorage.setItem(SESSION, key);
    } else {
      window.localStorage.removeItem(SESSION);
    }
  } catch (error) {
    // Kept in memory only: the page asks for the token again after a reload.
  }
}

// An event's date-time: days since 30 December 1899 as the scheduler keeps them, the
// fraction of the day taken without its sign, as local time on the recording box.
function wallTime(value) {
  if (!value || value.status !== 0 || typeof value.dt !== 'number') {
    return null;
  }
  const days = Math.trunc(value.dt);
  const seconds = Math.round(Math.abs(value.dt - days) * 86400);
  return new Date(Date.UTC(1899, 11, 30) + (days * 86400 + seconds) * 1000);
}

const two = (n) => String(n).padStart(2, '0');

function stamp(date) {
  return `${date.getUTCFullYear()}-${two(date.getUTCMonth() + 1)}-${two(date.getUTCDate())} ` +
         `${two(date.getUTCHours())}:${two(date.getUTCMinutes())}:${two(date.getUTCSeconds())}`;
}

function shown(date) {
  return date ? BOX_TIME.format(date) : 'not a valid time';
}

async function call(path, options) {
  const headers = Object.assign({}, options && options.headers);
  const key = storedKey();
  if (key) {
    headers.Authorization = `Bearer ${key}`;
  }
  const response = await fetch(path, Object.assign({ cache: 'no-store', credentials: 'omit' },
                                                   options, { headers }));
  let body = null;
  if (response.status !== 204) {
    try {
      body = await response.json();
    } catch (error) {
      body = null;
    }
  }
  return { status: response.status, body };
}

function problemOf(answer) {
  return calm((answer.body && answer.body.error) || `kora-web answered ${answer.status}.`);
}

function signInNeeded() {
  revision = null;
  storeKey(null);
  $('schedule').hidden = true;
  $('sign-in').hidden = false;
  $('token').focus();
}

// A cell; `text` from outside keeps its own direction.
function cell(row, text, label, className) {
  const td = row.insertCell();
  if (text !== null) {
    td.textContent = text;
    td.dir = 'auto';
  }
  if (label) {
    td.dataset.label = label;
  }
  if (className) {
    td.className = className;
  }
  return td;
}

function span(className, text) {
  const element = document.createElement('span');
  element.className = className;
  element.textContent = text;
  return element;
}

// What became of a recording, marked by how it went; its reason and file below it.
function outcomeMark(outcome) {
  const kind = OUTCOMES[outcome] || 'partial';
  const mark = span(`outcome outcome-${kind}`, outcome);
  mark.dir = 'auto';
  return mark;
}

function showEvents(events, conflicts) {
  const clashing = new Set();
  for (const conflict of conflicts) {
    for (const event of [conflict.first, conflict.second]) {
      clashing.add(`${event.station}\u0000${event.start}`);
    }
  }
  const body = $('events').tBodies[0];
  body.replaceChildren();
  for (const event of events) {
    const start = wallTime(event.start);
    const end = wallTime(event.end);
    const row = body.insertRow();
    const conflict = start && clashing.has(`${event.station}\u0000${stamp(start)}`);
    row.classList.toggle('conflict', Boolean(conflict));
    const state = STATES[event.status] || `state ${event.status}`;
    const stateCell = cell(row, null, 'State', `state state-${state}`);
    stateCell.append(span('state-word', state));
    if (conflict) {
      const mark = span('mark', 'Conflict');
      mark.title = 'It overlaps another event: only one of them is recorded.';
      stateCell.append(mark);
    }
    if (event.outcome) {
      stateCell.append(outcomeMark(event.outcome));
      row.classList.add(`outcome-row-${OUTCOMES[event.outcome] || 'partial'}`);
      appendDetails(stateCell, event.outcome, event.reason);
    }
    cell(row, event.station, 'Station', 'text');
    cell(row, event.title, 'Title', 'text');
    cell(row, shown(start), 'Start', 'when');
    cell(row, shown(end), 'End', 'when');
    const actions = cell(row, null, null, 'actions');
    if (event.status !== 0) { // an expired event is over: nothing to cancel
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = 'Cancel';
      button.className = 'cancel';
      button.addEventListener('click', () => cancel(event, button));
      actions.append(button);
    }
  }
  $('empty').hidden = events.length !== 0;
  $('events').hidden = events.length === 0;
}

// An outcome's reason holds the recording's file for some outcomes: "3600 s into FILE"
// for a recording, "... (FILE)" for one with gaps or one that failed.
function detailsOf(outcome, text) {
  const reason = text || '';
  if (outcome === 'recorded') {
    const into = /^(\d+) s into (\/.*?)(?:; (.*))?$/s.exec(reason);
    if (into) {
      return { reason: `${into[1]} s recorded${into[3] ? `; ${into[3]}` : ''}`, file: into[2] };
    }
  }
  const inFile = /^(.*) \((\/.*)\)$/s.exec(reason);
  if (inFile) {
    return { reason: inFile[1], file: inFile[2] };
  }
  return { reason, file: '' };
}

// The reason in words, and the recording's file as a file.
function appendDetails(element, outcome, text) {
  const { reason, file } = detailsOf(outcome, text);
  if (reason) {
    const words = span('reason', reason);
    words.dir = 'auto';
    element.append(words);
  }
  if (file) {
    const line = span('file', '');
    const path = document.createElement('code');
    path.dir = 'auto';
    path.textContent = file;
    line.append(span('file-label', 'File'), path);
    element.append(line);
  }
}

function showJournal(outcomes) {
  const body = $('journal').tBodies[0];
  body.replaceChildren();
  for (const outcome of outcomes.slice().reverse()) { // the newest first
    const row = body.insertRow();
    cell(row, LOCAL_TIME.format(new Date(outcome.time * 1000)), 'Noted', 'when');
    cell(row, null, 'Outcome').append(outcomeMark(outcome.outcome));
    cell(row, outcome.station, 'Station', 'text');
    cell(row, outcome.title, 'Title', 'text');
    const time = cell(row, null, 'Time', 'times');
    time.append(span('nowrap', outcome.start), ' – ', span('nowrap', outcome.end));
    appendDetails(cell(row, null, 'Details', 'text'), outcome.outcome, outcome.reason);
  }
  $('journal-empty').hidden = outcomes.length !== 0;
  $('journal').hidden = outcomes.length === 0;
}

async function refresh() {
  const schedule = await call('/api/schedule');
  if (schedule.status === 401) {
    signInNeeded();
    return;
  }
  if (schedule.status !== 200) {
    say(problemOf(schedule), true);
    return;
  }
  revision = schedule.body.revision;
  $('sign-in').hidden = true;
  $('schedule').hidden = false;
  showEvents(schedule.body.schedule.events, schedule.body.conflicts.conflicts);
  const wakeup = schedule.body.nextWakeup;
  $('wakeup').textContent = wakeup > 0
    ? `Next wake-up: ${LOCAL_TIME.format(new Date(wakeup * 1000))}` : 'No wake-up to come';
  const journal = await call('/api/journal');
  if (journal.status === 200) {
    showJournal(journal.body.outcomes);
  }
  // A problem said before (no answer, no scheduler) is over; a refused file's stays.
  if ($('status').classList.contains('problem') && $('refusal').hidden) {
    say('');
  }
}

// One look at a time: the next is set once this one is answered, so that a scheduler
// that does not answer never has the page's questions pile up.
async function poll() {
  try {
    if (storedKey()) {
      const answer = await call('/api/revision');
      if (answer.status === 401) {
        signInNeeded();
      } else if (answer.status !== 200) {
        say(problemOf(answer), true);
      } else if (answer.body.revision !== revision) {
        await refresh();
      }
    }
  } catch (error) {
    say('kora-web does not answer.', true);
  }
  window.setTimeout(poll, POLL_MS);
}

async function cancel(event, button) {
  const what = `${isolated(event.title)} on ${isolated(event.station)}`;
  if (!window.confirm(`Cancel ${what}?`)) {
    return;
  }
  button.disabled = true;
  const answer = await call('/api/cancel', {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ station: event.station, start: event.start.dt }),
  });
  if (answer.status === 200) {
    say(answer.body.removed ? `Cancelled ${what}.` : `${what} was no longer in the schedule.`);
  } else if (answer.status === 401) {
    signInNeeded();
    return;
  } else {
    say(problemOf(answer), true);
  }
  await refresh();
}

async function upload(file) {
  if (!file) {
    return;
  }
  $('refusal').hidden = true;
  say(`Adding ${isolated(file.name)}…`);
  const answer = await call('/api/events', {
    method: 'POST',
    headers: { 'Content-Type': 'application/xml' },
    body: file,
  });
  if (answer.status === 200) {
    say(calm(answer.body.message), !answer.body.added);
    await refresh();
  } else if (answer.status === 422) {
    // The reason first and whole; the reader's report, where there is one, after it.
    say(`${isolated(file.name)} was not added.`, true);
    $('refusal-reason').textContent = calm(answer.body.error);
    $('refusal-report').textContent = answer.body.report || '';
    $('refusal-report').hidden = !answer.body.report;
    $('refusal').hidden = false;
  } else if (answer.status === 401) {
    signInNeeded();
  } else {
    say(problemOf(answer), true);
  }
}

async function signIn(submitted) {
  submitted.preventDefault();
  const answer = await call('/api/session', { method: 'POST', body: $('token').value.trim() });
  if (answer.status === 200 && answer.body && answer.body.session) {
    storeKey(answer.body.session);
    $('token').value = '';
    say('');
    await refresh();
  } else {
    say(problemOf(answer), true);
  }
}

function start() {
  $('sign-in-form').addEventListener('submit', signIn);
  $('file').addEventListener('change', () => {
    upload($('file').files[0]);
    $('file').value = '';
  });
  const drop = $('drop');
  drop.addEventListener('dragover', (event) => {
    event.preventDefault();
    drop.classList.add('over');
  });
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  drop.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    upload(event.dataTransfer.files[0]);
  });
  if (!storedKey()) {
    signInNeeded();
  }
  const first = storedKey() ? refresh() : Promise.resolve();
  first.catch(() => say('kora-web does not answer.', true)).finally(() => {
    window.setTimeout(poll, POLL_MS);
  });
}

document.addEventListener('DOMContentLoaded', start);
