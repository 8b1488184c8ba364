'use strict';
// The page of kora-web: the schedule, cancel, add from an event file, the journal.
// Every text from the scheduler goes in as text, never as markup.

const STATES = ['expired', 'on', 'off', 'active'];
const POLL_MS = 3000;
let revision = null;
let polling = null;

const $ = (id) => document.getElementById(id);

function say(text, problem) {
  const status = $('status');
  status.textContent = text || '';
  status.classList.toggle('problem', Boolean(problem));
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
  if (!date) {
    return 'not a valid time';
  }
  return date.toLocaleString(undefined, {
    timeZone: 'UTC', weekday: 'short', day: 'numeric', month: 'short', year: 'numeric',
    hour: '2-digit', minute: '2-digit',
  });
}

async function call(path, options) {
  const response = await fetch(path, Object.assign({ cache: 'no-store', credentials: 'same-origin' }, options));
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
  return (answer.body && answer.body.error) || `kora-web answered ${answer.status}.`;
}

function signInNeeded() {
  revision = null;
  $('schedule').hidden = true;
  $('sign-in').hidden = false;
  $('token').focus();
}

function cell(row, text, label, className) {
  const td = row.insertCell();
  td.textContent = text;
  if (label) {
    td.dataset.label = label;
  }
  if (className) {
    td.className = className;
  }
  return td;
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
    const stateCell = cell(row, state, 'State', `state state-${state}`);
    if (conflict) {
      const mark = document.createElement('span');
      mark.className = 'mark';
      mark.textContent = 'Conflict';
      mark.title = 'It overlaps another event: only one of them is recorded.';
      stateCell.append(mark);
    }
    cell(row, event.station, 'Station');
    cell(row, event.title, 'Title');
    cell(row, shown(start), 'Start', 'when');
    cell(row, shown(end), 'End', 'when');
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = 'Cancel';
    button.className = 'cancel';
    button.addEventListener('click', () => cancel(event, button));
    cell(row, '', null).append(button);
  }
  $('empty').hidden = events.length !== 0;
  $('events').hidden = events.length === 0;
}

function showJournal(outcomes) {
  const body = $('journal').tBodies[0];
  body.replaceChildren();
  for (const outcome of outcomes.slice().reverse()) { // the newest first
    const row = body.insertRow();
    cell(row, new Date(outcome.time * 1000).toLocaleString(), 'Noted', 'when');
    cell(row, outcome.outcome, 'Outcome');
    cell(row, outcome.station, 'Station');
    cell(row, outcome.title, 'Title');
    cell(row, `${outcome.start} – ${outcome.end}`, 'Time', 'when');
    cell(row, outcome.reason, 'Why');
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
    ? `Next wake-up: ${new Date(wakeup * 1000).toLocaleString()}` : 'No wake-up to come';
  const journal = await call('/api/journal');
  if (journal.status === 200) {
    showJournal(journal.body.outcomes);
  }
  // A problem said before (no answer, no scheduler) is over; a refused file's stays.
  if ($('status').classList.contains('problem') && $('refusal').hidden) {
    say('');
  }
}

async function poll() {
  try {
    const answer = await call('/api/revision');
    if (answer.status === 401) {
      signInNeeded();
    } else if (answer.status !== 200) {
      say(problemOf(answer), true);
    } else if (answer.body.revision !== revision) {
      await refresh();
    }
  } catch (error) {
    say('kora-web does not answer.', true);
  }
}

async function cancel(event, button) {
  if (!window.confirm(`Cancel "${event.title}" on ${event.station}?`)) {
    return;
  }
  button.disabled = true;
  const answer = await call('/api/cancel', {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ station: event.station, start: event.start.dt }),
  });
  if (answer.status === 200) {
    say(answer.body.removed ? `Cancelled "${event.title}" on ${event.station}.`
                            : `"${event.title}" was no longer in the schedule.`);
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
  say(`Adding ${file.name}…`);
  const answer = await call('/api/events', {
    method: 'POST',
    headers: { 'Content-Type': 'application/xml' },
    body: file,
  });
  if (answer.status === 200) {
    say(answer.body.message);
    await refresh();
  } else if (answer.status === 422) {
    say(`${file.name} is not an event file the scheduler can take:`, true);
    $('refusal').textContent = answer.body.error;
    $('refusal').hidden = false;
  } else {
    say(problemOf(answer), true);
  }
}

async function signIn(submitted) {
  submitted.preventDefault();
  const answer = await call('/api/session', { method: 'POST', body: $('token').value.trim() });
  if (answer.status === 204) {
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
  refresh().catch(() => say('kora-web does not answer.', true));
  polling = setInterval(poll, POLL_MS);
}

document.addEventListener('DOMContentLoaded', start);
