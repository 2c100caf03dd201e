// The page's storage and its server: the remote configuration comes from the server that serves
// the page, and the stored settings (IndexedDB) survive reloads, even one that comes while a
// write is under way.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { centre, designSize, findNode, GameSession } from './support/game.mjs';
import { DESKTOP, startEnvironment } from './support/harness.mjs';

// Stored keys: the colour aid's switch, the sound switch, the compressed copy of the last remote
// configuration.
const kAidKey = 'gyrolume.colorAid';
const kSoundKey = 'mlksgghdfds';
const kConfigCopyKey = 'vpnmlyfamfq';
const kMenu = { scene: 'menu', seed: 1, frame: '720x1280' };
// The menu's buttons take touches once their entrance is over (by frame 90).
const kSettledFrame = 120;
const kReloadsDuringWrites = 5;

let environment;
before(async () => { environment = await startEnvironment(); });
after(async () => { await environment?.stop(); });

const aidOn = (settings) => settings[kAidKey] === true;
const settings = async (game) => (await game.dump()).settings;
// The settings without the colour aid's switch.
const apartFromAid = (stored) => Object.fromEntries(Object.entries(stored).filter(([key]) => key !== kAidKey));

test('the welcome scene fetches the configuration from the page\'s own server and stores it', async () => {
  const game = await GameSession.open(environment, DESKTOP, { seed: 1 });
  await game.waitForDump((dump) => typeof dump.settings[kConfigCopyKey] === 'string' &&
                                  dump.settings[kConfigCopyKey].length > 0,
                        'the configuration copy is stored', 900);
  const requests = environment.server.requests();
  const asked = requests.filter((line) => /^GET \/getdata\/api_key=\*\*\*&id=\S+ 200 \d+$/.test(line));
  assert.equal(asked.length, 1, `the server's log: ${requests.join('\n')}`);
  await game.close();
});

test('the colour aid and the sound switch stay stored across reloads, even amid a write', async (t) => {
  const game = await GameSession.open(environment, DESKTOP, kMenu);
  await game.waitForFrame(kSettledFrame);
  const menu = await game.dump();
  assert.ok(!aidOn(menu.settings) && menu.settings[kSoundKey] !== false, 'a fresh profile starts from defaults');
  const sound = findNode(menu.scene, 'btn_sound');
  await game.tap(game.toPage(centre(sound.box), designSize(menu)));
  await game.page.keyboard.press('c');
  await game.waitForDump((dump) => aidOn(dump.settings) && dump.settings[kSoundKey] === false,
                         'the aid on and the sound off are stored');
  await game.waitFrames(30);
  await game.reload();
  let stored = await settings(game);
  assert.ok(aidOn(stored) && stored[kSoundKey] === false, `after a reload: ${JSON.stringify(stored)}`);

  // Each reload comes right after the key that writes the switch: the store holds the settings
  // from before the write or from after it, the other settings as they were, never the defaults
  // of a lost store.
  let kept = 0;
  for (let round = 0; round < kReloadsDuringWrites; ++round) {
    await game.waitFrames(5);
    const before = stored;
    await game.page.keyboard.press('c');
    await game.reload();
    stored = await settings(game);
    assert.deepEqual(apartFromAid(stored), apartFromAid(before), `round ${round}: the other settings changed`);
    if (aidOn(stored) !== aidOn(before)) ++kept;
  }
  t.diagnostic(`the switch's write was kept by ${kept} of ${kReloadsDuringWrites} reloads`);
  await game.close();
});
