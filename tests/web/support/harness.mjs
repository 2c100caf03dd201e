// What every browser test runs against: the built page served by the configuration server (its
// request log kept), Debian's chromium launched headless with SwiftShader's WebGL, and a game
// session per browser context that records every console error and page error.
//
// Where things are (environment, else this source tree's default):
//   GYROLUME_WEB_SITE  the built page (build-web/site)
//   GYROLUME_SERVER    the configuration server binary (build/gyrolume-server)
//   GYROLUME_GAME      the desktop game binary (build/gyrolume), for reference screenshots
//   GYROLUME_CHROMIUM  the browser (chromium on PATH)
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const sourceRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');

export const paths = {
  site: process.env.GYROLUME_WEB_SITE || path.join(sourceRoot, 'build-web/site'),
  server: process.env.GYROLUME_SERVER || path.join(sourceRoot, 'build/gyrolume-server'),
  game: process.env.GYROLUME_GAME || path.join(sourceRoot, 'build/gyrolume'),
};

// A missing page is a failure, not a skip: CI builds it before these tests run.
export function requireBuiltPage() {
  const index = path.join(paths.site, 'index.html');
  if (!existsSync(index))
    throw new Error(`the game's page is not built: ${index} is missing (build it with tools/web/build, ` +
                    'or point GYROLUME_WEB_SITE at a built site)');
}

function findChromium() {
  if (process.env.GYROLUME_CHROMIUM) return process.env.GYROLUME_CHROMIUM;
  for (const folder of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(folder, 'chromium');
    if (folder && existsSync(candidate)) return candidate;
  }
  throw new Error('no chromium on PATH (install Debian\'s chromium: tools/setup tools/web/packages), ' +
                  'or set GYROLUME_CHROMIUM');
}

// SwiftShader gives WebGL without a GPU; the rest keeps the browser from reaching out on its own.
const kBrowserFlags = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
                       '--disable-component-update', '--no-first-run', '--disable-sync'];

// A headless chromium with a fresh temporary profile of its own (playwright makes one per launch
// and removes it at close).
export function launchBrowser() {
  return chromium.launch({ executablePath: findChromium(), args: kBrowserFlags });
}

// The configuration server serving the page at /play/ on a free loopback port. requests() are its
// log lines so far ("GET /path STATUS BYTES").
export async function startServer() {
  const child = spawn(paths.server, ['--web', paths.site, '--listen', '127.0.0.1:0'],
                      { stdio: ['ignore', 'pipe', 'pipe'] });
  const log = [];
  let pending = '';
  child.stderr.setEncoding('utf8').on('data', (text) => {
    const lines = (pending + text).split('\n');
    pending = lines.pop();
    log.push(...lines);
  });
  let timer;
  const url = await new Promise((resolve, reject) => {
    let out = '';
    timer = setTimeout(() => reject(new Error(`${paths.server} said nothing in 10 s`)), 10000);
    child.on('error', (error) => reject(new Error(`${paths.server}: ${error.message}`)));
    child.on('exit', (code) => reject(new Error(`${paths.server} exited with ${code}: ${log.join('\n')}`)));
    child.stdout.setEncoding('utf8').on('data', (text) => {
      out += text;
      const first = out.match(/^listening on (\S+)\n/);
      if (first) resolve(first[1]);
    });
  }).finally(() => {
    clearTimeout(timer);
    child.removeAllListeners('exit');
  });
  return {
    url,
    requests: () => [...log],
    stop: () => new Promise((resolve) => {
      if (child.exitCode !== null) return resolve();
      child.once('exit', resolve);
      child.kill('SIGTERM');
    }),
  };
}

// The page's server and a browser for one test file; stop() ends both.
export async function startEnvironment() {
  requireBuiltPage();
  const server = await startServer();
  try {
    const browser = await launchBrowser();
    return { server, browser, stop: async () => { await browser.close(); await server.stop(); } };
  } catch (error) {
    await server.stop();
    throw error;
  }
}

export const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const DESKTOP = { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 };
