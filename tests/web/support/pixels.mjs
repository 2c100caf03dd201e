// Pictures compared as a person would see them differ: the mean difference over the whole
// picture, and the worst square block, so that a small region drawn wrong (a missing button, a
// shifted label) shows even where the mean stays low.
import { PNG } from 'pngjs';

export const kBlockSize = 48;

export function readPng(bytes) { return PNG.sync.read(bytes); }

// { mean, worst: { x, y, mean } }: mean absolute difference per colour channel (0..255, alpha
// left out) over the picture and over its worst block of kBlockSize pixels. Same sizes only.
export function difference(a, b) {
  if (a.width !== b.width || a.height !== b.height)
    throw new Error(`pictures of different sizes: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  const columns = Math.ceil(a.width / kBlockSize);
  const rows = Math.ceil(a.height / kBlockSize);
  const blockSums = new Float64Array(columns * rows);
  const blockCounts = new Uint32Array(columns * rows);
  let total = 0;
  for (let y = 0; y < a.height; ++y) {
    const rowBlock = Math.floor(y / kBlockSize) * columns;
    for (let x = 0; x < a.width; ++x) {
      const at = (y * a.width + x) * 4;
      const sum = Math.abs(a.data[at] - b.data[at]) + Math.abs(a.data[at + 1] - b.data[at + 1]) +
                  Math.abs(a.data[at + 2] - b.data[at + 2]);
      const block = rowBlock + Math.floor(x / kBlockSize);
      blockSums[block] += sum;
      blockCounts[block] += 3;
      total += sum;
    }
  }
  let worst = { x: 0, y: 0, mean: 0 };
  for (let block = 0; block < blockSums.length; ++block) {
    const mean = blockSums[block] / blockCounts[block];
    if (mean > worst.mean)
      worst = { x: (block % columns) * kBlockSize, y: Math.floor(block / columns) * kBlockSize, mean };
  }
  return { mean: total / (a.width * a.height * 3), worst };
}
