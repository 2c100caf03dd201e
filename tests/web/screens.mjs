// Makes the README's pictures of the page, in headless chromium against the built page:
//   docs/screens/web-phone.png    the menu on a phone (390x844 CSS pixels, saved at that size)
//   docs/screens/web-desktop.png  the menu in a desktop browser window (1280x800), at a phone's
//                                 frame (720x1280) between black bars
// Run from anywhere after tools/web/build and the desktop build: node tests/web/screens.mjs
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { GameSession } from './support/game.mjs';
import { DESKTOP, PHONE, startEnvironment } from './support/harness.mjs';

const screens = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../docs/screens');
// The menu's entrance is over and its title has settled by then.
const kSettledFrame = 150;

const environment = await startEnvironment();
try {
  for (const [device, name, frame] of [[PHONE, 'web-phone.png'], [DESKTOP, 'web-desktop.png', '720x1280']]) {
    const game = await GameSession.open(environment, device, { scene: 'menu', seed: 1, ...(frame && { frame }) });
    await game.waitForFrame(kSettledFrame);
    await game.page.screenshot({ path: path.join(screens, name), scale: 'css' });
    await game.close();
    console.log(`screens: ${path.join(screens, name)}`);
  }
} finally {
  await environment.stop();
}
