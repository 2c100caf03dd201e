// The page on a phone shows the whole frame as the game draws it: its screenshot in device pixels
// matches the desktop game's own headless screenshot of the same scene, seed and frame size at
// the same application frame, within what WebGL and Mesa may differ by.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { GameSession } from './support/game.mjs';
import { PHONE, startEnvironment } from './support/harness.mjs';
import { difference, readPng } from './support/pixels.mjs';
import { referencePictures } from './support/reference.mjs';

// The menu's entrance (buttons growing in) is over by frame 90; its glow, emblem and title keep
// moving every frame, so the screenshot is held to the reference of the frame it shows, found
// among the frames that ran while it was taken.
const kSettledFrame = 150;
const kFramesAround = 2;
// Held to its own frame the page differs by about 0.1 level on the mean, by 1 on the worst block
// of pictures (WebGL against Mesa) and by up to 16 on a block of the banner's text (glyphs placed a
// pixel apart). One frame of the menu's motion makes a block differ by about 45 levels (1.7 on the
// mean), a 2-pixel shift by about 30 (2.6), a missing label by 50, a blank canvas by 250 (80).
const kMaxMean = 1.5;
const kMaxBlockMean = 24;

let environment;
before(async () => { environment = await startEnvironment(); });
after(async () => { await environment?.stop(); });

test('the phone page shows the frame the game draws, whole and at its scale', async () => {
  const options = { scene: 'menu', seed: 1 };
  const game = await GameSession.open(environment, PHONE, options);
  await game.waitForFrame(kSettledFrame);
  const first = await game.frame();
  const shot = readPng(await game.page.screenshot());
  const last = await game.frame();
  await game.close();

  // The page's default frame is the canvas in device pixels: the reference is made at that size.
  const frame = `${game.frameSize.width}x${game.frameSize.height}`;
  const frames = [];
  for (let number = first - kFramesAround; number <= last + kFramesAround; ++number) frames.push(number);
  const references = await referencePictures({ ...options, frame }, frames);
  const [best, closest] = [...references].map(([number, picture]) => [number, difference(shot, picture)])
                                         .reduce((a, b) => (b[1].mean < a[1].mean ? b : a));
  const seen = `frame ${best} of ${first}..${last}: mean ${closest.mean.toFixed(2)}, worst block ` +
               `${closest.worst.mean.toFixed(1)} at (${closest.worst.x}, ${closest.worst.y})`;
  assert.ok(closest.mean < kMaxMean, `the picture differs from the game's: ${seen}`);
  assert.ok(closest.worst.mean < kMaxBlockMean, `a region differs from the game's picture: ${seen}`);
});
