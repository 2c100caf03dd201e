// One game in one browser context: opens the page with its options, reads window.gyrolume, maps
// design units to page pixels through the letterboxing, and touches or clicks as a player does.
// Every console error and page error of the session is kept; close() fails on any.
//
// The page is read through the DevTools protocol without a user gesture: playwright's own
// evaluate() counts as one, which would let the page start its sound before any touch.
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';

const kReadyTimeoutMs = 30000;
const kPollMs = 20;

export class GameSession {
  // Opens /play/ with `options` ({ seed, scene, frame: 'WxH', config }) in a new context of
  // `device` (playwright's viewport, deviceScaleFactor, isMobile, hasTouch) and waits for the
  // first picture.
  static async open({ server, browser }, device, options = {}) {
    const context = await browser.newContext(device);
    const page = await context.newPage();
    const session = new GameSession(context, page, await context.newCDPSession(page), device, options);
    const query = new URLSearchParams(Object.entries(options).map(([key, value]) => [key, String(value)]));
    await page.goto(`${server.url}play/?${query}`);
    await session.waitUntilReady();
    return session;
  }

  constructor(context, page, protocol, device, options) {
    this.context = context;
    this.page = page;
    this.protocol = protocol;
    this.device = device;
    this.problems = [];
    page.on('console', (message) => {
      if (message.type() !== 'error') return;
      this.problems.push(`console error: ${message.text()} (${message.location().url})`);
    });
    page.on('pageerror', (error) => this.problems.push(`page error: ${error.message}`));
    const { width, height } = device.viewport;
    const ratio = device.deviceScaleFactor || 1;
    const [frameWidth, frameHeight] = options.frame ? options.frame.split('x').map(Number)
                                                    : [Math.round(width * ratio), Math.round(height * ratio)];
    this.frameSize = { width: frameWidth, height: frameHeight };
  }

  // The value of `fn(arg)` run in the page (a promise is awaited); no user gesture.
  async evaluate(fn, arg) {
    const { result, exceptionDetails } = await this.protocol.send('Runtime.evaluate', {
      expression: `(${fn})(${JSON.stringify(arg)})`, returnByValue: true, awaitPromise: true, userGesture: false });
    if (exceptionDetails)
      throw new Error(`in the page: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    return result.value;
  }

  // Polls `fn(arg)` in the page until it is true; fails naming `what` after `timeout` ms.
  async waitFor(fn, arg, what, timeout = 30000) {
    for (const end = Date.now() + timeout; !(await this.evaluate(fn, arg));) {
      assert.ok(Date.now() < end, `${what}: not so after ${timeout} ms`);
      await sleep(kPollMs);
    }
  }

  waitUntilReady() {
    return this.waitFor(() => Boolean(window.gyrolume && window.gyrolume.ready), null, 'the first picture',
                        kReadyTimeoutMs);
  }

  // window.gyrolume's plain fields: { ready, frame, audio }.
  state() { return this.evaluate(() => ({ ready: gyrolume.ready, frame: gyrolume.frame, audio: gyrolume.audio })); }

  async frame() { return (await this.state()).frame; }

  // The parsed dump(): { frame, scene, settings }.
  async dump() { return JSON.parse(await this.evaluate(() => gyrolume.dump())); }

  waitForFrame(frame) { return this.waitFor((target) => gyrolume.frame >= target, frame, `frame ${frame}`); }

  async waitFrames(count) { await this.waitForFrame((await this.frame()) + count); }

  // The first dump for which `holds(dump)` is true, polled every few frames; fails naming `what`.
  async waitForDump(holds, what, frames = 300) {
    const last = (await this.frame()) + frames;
    for (;;) {
      const dump = await this.dump();
      if (holds(dump)) return dump;
      assert.ok(dump.frame < last, `${what}: not so by frame ${dump.frame}`);
      await this.waitFrames(3);
    }
  }

  async reload() {
    await this.page.reload();
    await this.waitUntilReady();
  }

  // A design point (design units, y up from the design area's bottom left) in CSS pixels of the
  // page: the design area covers the frame (one scale, the larger, centred: the overflow is cut),
  // and the frame is drawn whole in the canvas (the whole window), centred between black bars.
  toPage([x, y], design) {
    const frame = this.frameSize;
    const cover = Math.max(frame.width / design.width, frame.height / design.height);
    const frameX = (frame.width - design.width * cover) / 2 + x * cover;
    const frameY = frame.height - ((frame.height - design.height * cover) / 2 + y * cover);
    const { fit, left, top } = this.letterbox();
    return { x: left + frameX * fit, y: top + frameY * fit };
  }

  // Where the frame lands in the page: its scale (CSS pixels per frame pixel) and its top left.
  letterbox() {
    const { width, height } = this.device.viewport;
    const fit = Math.min(width / this.frameSize.width, height / this.frameSize.height);
    return { fit, left: (width - this.frameSize.width * fit) / 2, top: (height - this.frameSize.height * fit) / 2 };
  }

  // A touch on a touch device, a mouse click elsewhere, at a point of the page in CSS pixels.
  async tap({ x, y }) {
    if (this.device.hasTouch) await this.page.touchscreen.tap(x, y);
    else await this.page.mouse.click(x, y);
  }

  // Closes the context; fails when the page logged an error or threw during the session.
  async close() {
    await this.context.close();
    assert.deepEqual(this.problems, [], 'the page reported errors');
  }
}

// The first node named `name` in the dump tree, depth first; null when there is none.
export function findNode(node, name) {
  if (node.name === name) return node;
  for (const child of node.children || []) {
    const found = findNode(child, name);
    if (found) return found;
  }
  return null;
}

// Every node of the tree as "kind:name", depth first: the tree's shape without its animated values.
export function treeShape(node) {
  return [`${node.kind}:${node.name}`, ...(node.children || []).flatMap(treeShape)];
}

// The design area's size: the running scene's own box.
export function designSize(dump) {
  const [, , width, height] = dump.scene.box;
  return { width, height };
}

export function centre([x, y, width, height]) { return [x + width / 2, y + height / 2]; }
