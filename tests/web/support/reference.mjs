// The desktop game's own headless screenshots, the reference the page's pictures are held to:
// the same scene, seed and frame size, one picture per application frame asked for.
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { paths } from './harness.mjs';
import { readPng } from './pixels.mjs';

const run = promisify(execFile);

// Map of frame number to decoded picture, for every frame of `frames`, from
// `gyrolume --headless --scene SCENE --seed SEED --frame WxH` in an empty data folder, its host's
// overlays waiting for the player as the page's do (so that the host's gear shows in both).
export async function referencePictures({ scene, seed, frame }, frames) {
  const folder = await mkdtemp(path.join(tmpdir(), 'gyrolume-reference-'));
  try {
    const shot = (number) => path.join(folder, `${number}.png`);
    const script = frames.map((number) => `${number} screenshot ${shot(number)}\n`).join('');
    await writeFile(path.join(folder, 'script.txt'), script);
    await run(paths.game, ['--headless', '--host-overlays', 'wait', '--scene', scene, '--seed', String(seed),
                           '--frame', frame,
                           '--data-dir', path.join(folder, 'data'), '--input', path.join(folder, 'script.txt')]);
    const pictures = new Map();
    for (const number of frames) pictures.set(number, readPng(await readFile(shot(number))));
    return pictures;
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}
