// A hidden page sends the game to the background, as a minimised window does on the desktop: the
// game stands still; a visible page brings it back, and the game goes on.
//
// Headless chromium keeps every page visible whatever is in front (another page brought to the
// front, a minimised window, a frozen lifecycle state all leave document.visibilityState
// "visible"), so the page is told it is hidden the way the browser would: document.hidden and
// document.visibilityState changed, then a visibilitychange event.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { designSize, findNode, GameSession } from './support/game.mjs';
import { DESKTOP, startEnvironment } from './support/harness.mjs';

// The colour-match game waits for a first tap; the spinner turns from then on.
const kStartFrame = 60;
// A change of visibility is taken at the next frame; the watch starts a few frames later.
const kSettleMs = 100;
const kStillMs = 600;

let environment;
before(async () => { environment = await startEnvironment(); });
after(async () => { await environment?.stop(); });

function setHidden(game, hidden) {
  return game.evaluate((hide) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => hide });
    const state = hide ? 'hidden' : 'visible';
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => state });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

function spinnerTurn(dump) {
  const spinner = findNode(dump.scene, 'spinner_01');
  assert.ok(spinner, 'no spinner in the colour-match game');
  return spinner.rotation;
}

// Two reads kStillMs apart: whether the frame counter moved and whether the scene tree did.
async function watch(game) {
  await game.page.waitForTimeout(kSettleMs);
  const before = await game.dump();
  await game.page.waitForTimeout(kStillMs);
  const after = await game.dump();
  return { before, after, counted: after.frame > before.frame,
           moved: JSON.stringify(after.scene) !== JSON.stringify(before.scene) };
}

// A colour-match game in play on the desktop, the spinner turning.
async function playing() {
  const game = await GameSession.open(environment, DESKTOP, { scene: 'colormatch', seed: 1, frame: '720x1280' });
  await game.waitForFrame(kStartFrame);
  const design = designSize(await game.dump());
  await game.tap(game.toPage([design.width / 2, design.height / 4], design));
  const seen = await watch(game);
  assert.notEqual(spinnerTurn(seen.after), spinnerTurn(seen.before), 'the spinner does not turn in play');
  return game;
}

test('a hidden page stops the game; a visible one lets it go on', async () => {
  const game = await playing();
  await setHidden(game, true);
  const hidden = await watch(game);
  assert.ok(!hidden.counted || !hidden.moved, 'the game went on while the page was hidden');

  await setHidden(game, false);
  const shown = await watch(game);
  assert.ok(shown.counted, 'the frame counter stands still on a visible page');
  assert.notEqual(spinnerTurn(shown.after), spinnerTurn(shown.before), 'the spinner stands still on a visible page');
  await game.close();
});
