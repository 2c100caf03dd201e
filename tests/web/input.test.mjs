// A touch on a phone and a mouse click on a desktop reach the game through the letterboxing: on a
// button's picture they press it, on the black bars they do nothing. The frame's shape differs
// from the window's so that there are bars (above and below on the phone, at the sides on the
// desktop). The button is the store's, one of the menu's small ones: a touch mapped without the
// bars' offset or stretched to the window misses it. The first touch also lets the sound start.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { centre, designSize, findNode, GameSession, treeShape } from './support/game.mjs';
import { DESKTOP, PHONE, startEnvironment } from './support/harness.mjs';

// The menu's buttons take touches once their entrance is over (by frame 90).
const kSettledFrame = 120;
// Frames given to a touch to show.
const kQuietFrames = 30;

let environment;
before(async () => { environment = await startEnvironment(); });
after(async () => { await environment?.stop(); });

// The middle of the bar nearest the design point, on the axis that has bars.
function barPoint(game, point) {
  const { left, top } = game.letterbox();
  const { height } = game.device.viewport;
  if (left >= 1) return { x: left / 2, y: point.y };
  assert.ok(top >= 1, 'the frame fills the window: no bars');
  return { x: point.x, y: point.y < height / 2 ? top / 2 : height - top / 2 };
}

for (const [device, name] of [[PHONE, 'a touch on the phone'], [DESKTOP, 'a mouse click on the desktop']]) {
  test(`${name} presses the button under it and nothing on the bars`, async () => {
    const game = await GameSession.open(environment, device, { scene: 'menu', seed: 1, frame: '720x1280' });
    await game.waitForFrame(kSettledFrame);
    assert.equal((await game.state()).audio, 'suspended', 'the sound before any gesture');

    const menu = await game.dump();
    const button = findNode(menu.scene, 'btn_store');
    assert.ok(button?.visible, 'no store button on the menu');
    const onButton = game.toPage(centre(button.box), designSize(menu));

    await game.tap(barPoint(game, onButton));
    await game.waitFrames(kQuietFrames);
    const afterBar = await game.dump();
    assert.deepEqual(treeShape(afterBar.scene), treeShape(menu.scene), 'a touch on the bars changed the scene');
    await game.waitFor(() => gyrolume.audio === 'running', null, 'the sound runs after the first gesture', 5000);

    await game.tap(onButton);
    await game.waitForDump((dump) => findNode(dump.scene, 'LayerStore'), 'the store opens');
    await game.close();
  });
}
